/*
 * Builds a reproducible account on disk, the service's database together with the client's history
 * files, and reuses it on later calls. prepare() looks for a marker file first; without a matching
 * one it empties the folder, lets seedStore() fill the database and then
 * writeHistoriesAndReplies() add the files and the replies that go with them. Both work out
 * contact ids from the same constants, so they agree without passing ids along. The marker is
 * written last, so an account left half made is built again.
 */
#include "signinaccount.h"

#include "sandboxprocess.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <random>
#include <sqlite3.h>

namespace {

// Bump when the generated account changes, so old folders are made again.
constexpr const char *AccountVersion = "signin-account 1";
constexpr qint64 FirstGroupId = 101;
// Contact number i has the id 1001 + i in the store and in the name of its history file; both
// places must use the same sum.
constexpr qint64 FirstContactId = 1001;
constexpr qint64 FirstReplyId = 5001;
constexpr quint32 FirstTime = 1700000000;
// One contact in this many has a reply waiting on the service.
constexpr int ReplyEvery = 100;

QByteArray randomWord(std::mt19937 &random)
{
    static const char *const syllables[] = {"an", "na", "el", "ri", "ko", "sa", "mi", "to",
                                            "la", "ve", "da", "ni", "or", "us", "be", "jo"};
    std::uniform_int_distribution<int> count(1, 4);
    // The upper bound is the last index of the sixteen syllables and has to change with the table.
    std::uniform_int_distribution<int> pick(0, 15);
    QByteArray word;
    for (int i = count(random); i > 0; --i)
        word += syllables[pick(random)];
    return word;
}

QByteArray randomName(std::mt19937 &random)
{
    QByteArray name = randomWord(random) + randomWord(random);
    // Works because each syllable starts with a lower-case ASCII letter: 'k' (107) becomes 107 -
    // 97 + 65 = 75, 'K'.
    name[0] = char(name[0] - 'a' + 'A');
    return name;
}

// A message of 60 to 140 characters in Latin-1, now and then with an accented
// letter, so the code page has something to do.
QByteArray randomText(std::mt19937 &random)
{
    std::uniform_int_distribution<int> length(60, 140);
    const int wanted = length(random);
    QByteArray text;
    // The length is checked only between words, so a text can pass the wanted length by up to 10
    // bytes: at 139 of 140, a comma and space, eight letters and an accent give 150.
    while (text.size() < wanted) {
        if (!text.isEmpty())
            text += random() % 11 == 0 ? ", " : " ";
        text += randomWord(random);
        if (random() % 17 == 0)
            text += '\xe9'; // e acute
    }
    return text;
}

QByteArray randomPhone(std::mt19937 &random)
{
    std::uniform_int_distribution<int> digit(0, 9);
    QByteArray phone;
    for (int i = 0; i < 9; ++i)
        phone += char('0' + digit(random));
    return phone;
}

// One SQLite connection with the statements prepared on it. The first failure is printed and
// clears m_ok, after which exec(), prepare() and run() do nothing, so a caller can issue a whole
// series and ask ok() once at the end. Statements from prepare() belong to this object and must
// not be finalized by the caller.
class Database
{
public:
    explicit Database(const QString &path)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
            fail("open");
    }
    ~Database()
    {
        // Statements go first, because sqlite3_close() refuses to close a connection that still
        // has some.
        for (sqlite3_stmt *statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool ok() const { return m_ok; }

    void exec(const char *sql)
    {
        if (m_ok && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }

    sqlite3_stmt *prepare(const char *sql)
    {
        // Stays null on failure; run() never touches it then, as m_ok is already false.
        sqlite3_stmt *statement = nullptr;
        if (m_ok && sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail(sql);
        if (statement)
            m_statements.push_back(statement);
        return statement;
    }

    // Binds the values in order, runs the statement and resets it.
    template <class... Values> void run(sqlite3_stmt *statement, const Values &...values)
    {
        if (!m_ok)
            return;
        // SQLite counts parameters from 1, and the fold over the comma operator binds strictly
        // from left to right, so the values must come in the order of the question marks.
        int column = 0;
        (bind(statement, ++column, values), ...);
        // Only statements that return no rows fit here: a SELECT would give SQLITE_ROW and count
        // as a failure.
        if (sqlite3_step(statement) != SQLITE_DONE)
            fail("step");
        // A reset keeps the old bindings, so each call has to pass a value for every placeholder.
        sqlite3_reset(statement);
    }

    qint64 accountId(const char *login)
    {
        sqlite3_stmt *statement = prepare("SELECT id FROM accounts WHERE login = ?");
        if (!m_ok)
            return 0;
        bind(statement, 1, QByteArray(login));
        // 0 means that no such login exists; the callers treat it as a failure.
        const qint64 id =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        sqlite3_reset(statement);
        return id;
    }

private:
    static void bind(sqlite3_stmt *statement, int column, qint64 value)
    {
        sqlite3_bind_int64(statement, column, value);
    }
    static void bind(sqlite3_stmt *statement, int column, int value)
    {
        sqlite3_bind_int64(statement, column, value);
    }
    static void bind(sqlite3_stmt *statement, int column, const QByteArray &text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. accountId() needs that: its
        // temporary QByteArray is gone before the statement is stepped.
        sqlite3_bind_text(statement, column, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }

    void fail(const char *what)
    {
        std::fprintf(stderr, "bench: sandbox store: %s: %s\n", what,
                     m_db ? sqlite3_errmsg(m_db) : "no database");
        m_ok = false;
    }

    sqlite3 *m_db = nullptr;
    bool m_ok = true;
    std::vector<sqlite3_stmt *> m_statements;
};

// 200 groups three deep: 8 at the top, 4 below each, the rest below those.
QList<qint64> groupParents()
{
    // Entry i is the parent of the group with the id FirstGroupId + i, so ids and entries must be
    // handed out in step. Group 101 is at the top with 102 to 105 below it, 106 is the next top
    // one, and so on up to 140. From 141 on the groups go round the 32 middle ones: 141 lies below
    // 102, 142 below 103, and 173 below 102 again. A parent always comes before its children.
    QList<qint64> parents;
    QList<qint64> middle;
    qint64 id = FirstGroupId;
    for (int top = 0; top < 8; ++top) {
        const qint64 topId = id++;
        parents << 0;
        for (int below = 0; below < 4; ++below) {
            middle << id++;
            parents << topId;
        }
    }
    for (int i = 0; parents.size() < SignInAccount::GroupCount; ++i, ++id)
        parents << middle.at(i % middle.size());
    return parents;
}

// An id of 0 marks a sent message, another one a reply; the text is held as Latin-1 bytes.
struct HistoryEntry {
    qint64 id;
    quint32 time;
    QByteArray text;
};

QByteArray historyDocument(const QList<HistoryEntry> &entries)
{
    QByteArray out;
    // Only an estimate to avoid regrowing: 100 characters of text take 136 in Base64, plus the
    // markup around them.
    out.reserve(entries.size() * 200 + 200);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    out += "<!-- IMPORTANT: THIS FILE IS GENERATED BY OvikClient! DO NOT MODIFY IT! -->\r\n";
    out += "<messages>\r\n";
    for (const HistoryEntry &entry : entries) {
        // Base64 keeps the Latin-1 bytes out of a document declared as UTF-8 and spares the text
        // any XML escaping.
        out += "    <message id=\"" + QByteArray::number(entry.id) + "\" time=\"" +
               QByteArray::number(entry.time) + "\" text=\"" + entry.text.toBase64() + "\" />\r\n";
    }
    out += "</messages>\r\n";
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile puts the file in place only on commit(), so a failed write leaves no partial file
    // under this name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool seedStore(const SignInAccount &account)
{
    // The sandbox makes its store, the countries and the account itself.
    {
        // The inner block ends the sandbox process before the database is opened here, so the two
        // do not work on it at the same time.
        SandboxProcess sandbox;
        if (!sandbox.start(account.serviceFolder,
                           {QStringLiteral("--demo-login"), QString::fromLatin1(account.login),
                            QStringLiteral("--demo-password"),
                            QString::fromLatin1(account.password)})) {
            std::fprintf(stderr, "bench: %s\n", qPrintable(sandbox.errorString()));
            return false;
        }
    }

    Database db(account.serviceFolder + QStringLiteral("/sandbox.db"));
    const qint64 accountId = db.accountId(account.login);
    if (!db.ok() || accountId == 0)
        return false;
    // One transaction spares a disk sync for each row. After a failure the COMMIT is skipped, and
    // closing the connection rolls everything back.
    db.exec("BEGIN");
    // Clears whatever the sandbox put into this account, replies and contacts before the groups
    // they hang on, so that only generated rows remain.
    const QByteArray clear =
        "DELETE FROM replies WHERE account_id = " + QByteArray::number(accountId) +
        "; DELETE FROM contacts WHERE account_id = " + QByteArray::number(accountId) +
        "; DELETE FROM groups WHERE account_id = " + QByteArray::number(accountId) +
        "; UPDATE accounts SET sms_balance = 1000000, reply_service = 1 WHERE id = " +
        QByteArray::number(accountId);
    db.exec(clear.constData());

    // The fixed seed makes the same build produce the same account again; an added or moved draw
    // changes all the data after it.
    std::mt19937 random(4711);
    sqlite3_stmt *group =
        db.prepare("INSERT INTO groups (id, account_id, parent_id, name) VALUES (?, ?, ?, ?)");
    const QList<qint64> parents = groupParents();
    for (int i = 0; i < parents.size(); ++i)
        db.run(group, FirstGroupId + i, accountId, parents.at(i), randomName(random));

    sqlite3_stmt *contact =
        db.prepare("INSERT INTO contacts (id, account_id, group_id, name, phone, country_id, "
                   "blocked) VALUES (?, ?, ?, ?, ?, ?, 0)");
    // Used in turn, so the 5 in the index below must match the length: contact 7 gets entry 2,
    // which is 4.
    static constexpr int countries[] = {66, 183, 4, 32, 34};
    std::uniform_int_distribution<int> groupPick(0, SignInAccount::GroupCount); // 0: the root
    for (int i = 0; i < account.contacts; ++i) {
        // The range includes both ends: 0 is the root, 1 is group 101, and GroupCount is the last
        // group.
        const int pick = groupPick(random);
        const qint64 groupId = pick == 0 ? 0 : FirstGroupId + pick - 1;
        // One in a hundred has no name and shows its number.
        const QByteArray name = i % 100 == 42 ? QByteArray() : randomName(random);
        db.run(contact, FirstContactId + i, accountId, groupId, name, randomPhone(random),
               countries[i % 5]);
    }
    db.exec("COMMIT");
    return db.ok();
}

// The histories, and the replies the service still holds: each such reply is also
// the last entry of its contact's history, as after an earlier sign-in, so signing
// in finds nothing new to write and every run sees the same files.
bool writeHistoriesAndReplies(SignInAccount &account)
{
    const QString messages = account.clientFolder + QStringLiteral("/Messages");
    if (!QDir().mkpath(messages))
        return false;
    // An account without histories (the million) has no files and no replies waiting.
    if (account.messagesPerHistory == 0)
        return true;
    Database db(account.serviceFolder + QStringLiteral("/sandbox.db"));
    const qint64 accountId = db.accountId(account.login);
    if (!db.ok() || accountId == 0)
        return false;
    db.exec("BEGIN");
    sqlite3_stmt *reply = db.prepare("INSERT INTO replies (id, account_id, contact_id, time, "
                                     "text, handed_out) VALUES (?, ?, ?, ?, ?, 1)");
    std::mt19937 random(815);
    qint64 replyId = FirstReplyId;
    // Summed up below and kept in the marker, so a reused account knows its size without reading
    // the files.
    account.historyBytes = 0;
    for (int i = 0; i < account.contacts; ++i) {
        const qint64 contactId = FirstContactId + i;
        QList<HistoryEntry> entries;
        entries.reserve(account.messagesPerHistory);
        for (int m = 0; m < account.messagesPerHistory; ++m) {
            // Sent messages (id 0) and replies alternate; reply ids in the files are
            // far from those the service hands out.
            const qint64 id = m % 2 == 0 ? 0 : 100000000 + qint64(i) * 100 + m;
            // Messages are an hour apart and contacts a second: message 2 of contact 3 has the
            // time 1700000000 + 7200 + 3. Message 5 of that contact is a reply with the id
            // 100000305; such ids stay distinct up to 100 messages per contact.
            entries.append({id, FirstTime + quint32(m) * 3600 + quint32(i), randomText(random)});
        }
        // Picks contacts 7, 107, 207 and so on, which get the reply ids 5001, 5002, 5003.
        if (i % ReplyEvery == 7 && !entries.isEmpty()) {
            HistoryEntry &last = entries.last();
            // This turns the last entry into a reply even where its place in the alternation made
            // it a sent one.
            last.id = replyId++;
            // The store gets the text as UTF-8, the history file the Latin-1 bytes. The cast of
            // the time is needed because a quint32 would fit the int and the qint64 overload of
            // bind() equally well.
            db.run(reply, last.id, accountId, contactId, qint64(last.time),
                   QString::fromLatin1(last.text).toUtf8());
        }
        const QByteArray document = historyDocument(entries);
        account.historyBytes += document.size();
        if (!writeFile(messages + QLatin1Char('/') + QString::number(contactId) +
                           QStringLiteral(".xml"),
                       document)) {
            // Leaving here without the COMMIT drops the replies inserted so far.
            return false;
        }
    }
    db.exec("COMMIT");
    return db.ok();
}

} // namespace

bool SignInAccount::prepare(SignInAccount &account, const QString &workFolder, int contacts,
                            int messagesPerHistory)
{
    account.contacts = contacts;
    account.messagesPerHistory = messagesPerHistory;
    // Both sizes are part of the name, so accounts of different sizes lie side by side, such as
    // account-1000-20.
    account.folder =
        workFolder + QStringLiteral("/account-%1-%2").arg(contacts).arg(messagesPerHistory);
    account.serviceFolder = account.folder + QStringLiteral("/service");
    account.clientFolder = account.folder + QStringLiteral("/client");

    const QString marker = account.folder + QStringLiteral("/ready");
    QFile ready(marker);
    if (ready.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = ready.readAll().split('\n');
        // Another version or a cut-off marker falls through to a full rebuild.
        if (lines.size() >= 2 && lines.at(0) == AccountVersion) {
            account.historyBytes = lines.at(1).toLongLong();
            return true;
        }
        ready.close();
    }

    std::fprintf(stderr, "bench: making the account of %d contacts with %d messages each...\n",
                 contacts, messagesPerHistory);
    // removeRecursively() also succeeds when the folder does not exist yet, as on the first run.
    if (!QDir(account.folder).removeRecursively() || !QDir().mkpath(account.serviceFolder) ||
        !QDir().mkpath(account.clientFolder)) {
        std::fprintf(stderr, "bench: cannot make %s\n", qPrintable(account.folder));
        return false;
    }
    // The order matters: seedStore() creates the database and deletes the account's replies, which
    // the second step then inserts.
    if (!seedStore(account) || !writeHistoriesAndReplies(account))
        return false;
    return writeFile(marker, QByteArray(AccountVersion) + '\n' +
                                 QByteArray::number(account.historyBytes) + '\n');
}
