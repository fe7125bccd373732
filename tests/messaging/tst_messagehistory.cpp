/*
 * Runs MessageHistory against real files in a temporary data folder. Messages and replies go in
 * through AddMessage, AttachReply, ReadReplies or AddReplies; the checks then compare the
 * contact's entries in memory, the bytes of its file under Messages and the contact ids sent out
 * by replyFiled. A fresh session with contacts 5 and 6 and a clock the test sets is built before
 * every test, so no test depends on another. The expected bytes come from one golden file that
 * pins the format, and elsewhere from FormatHistory. Later tests let events run in the middle of a
 * batch, or put damaged, unreadable or linked files where a history belongs.
 */
#include "addressbook/answerreaders.h"
#include "messaging/historyfile.h"
#include "messaging/messagehistory.h"
#include "support/atnextwait.h"
#include "support/recordinguserfeedback.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Entry = std::tuple<QString, qint32, quint32, QString>; // key, id, time, text
using Entries = QList<Entry>;

// Takes the key along with the id because the two differ for entries with id 0, whose key is "-1".
// Asking for size() makes a history that waits to be read on demand read its file, so a test that
// looks at isLoaded() must do so before calling this.
Entries entriesOf(const ContactData &contact)
{
    Entries entries;
    for (qsizetype i = 0; i < contact.messages.size(); ++i) {
        const MessageData &message = contact.messages.at(i);
        entries << Entry{contact.messages.keyAt(i), message.id, message.time, message.text};
    }
    return entries;
}

// Ends the whole run with qFatal if the file is missing: QVERIFY expands to a bare return, which
// does not compile in a function that returns a value.
QByteArray golden()
{
    QFile file(QStringLiteral(OVIK_TEST_DATA_DIR "/history.xml"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the golden history file");
    return file.readAll();
}

} // namespace

// A history of 51 entries with ids 1 to 51, in the form the program writes.
QList<MessageData> fiftyOneEntries()
{
    QList<MessageData> messages;
    for (int i = 1; i <= 51; ++i)
        messages << MessageData{i, quint32(1000 + i), QStringLiteral("message %1").arg(i)};
    return messages;
}

// The ids come in stored order, so comparing the lists also catches entries that were read in the
// wrong order.
QList<qint32> idsOf(const ContactData &contact)
{
    QList<qint32> ids;
    for (qsizetype i = 0; i < contact.messages.size(); ++i)
        ids << contact.messages.at(i).id;
    return ids;
}

// QFETCH and addColumn can carry a type only once it is known to the meta-type system. The macro
// specialises a Qt template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(MessageHistory::Loading)

class TestMessageHistory : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot of this name before each test function, and again before each data row.
    void init();

    void addedMessagesWriteTheGoldenFile();
    void loadReadsTheFileBack();
    void missingFileLoadsNothing();
    void lineWithoutTimeReadsBackWithTheTimeOfReading();
    void cutFileKeepsTheEntriesBefore();
    void readContactsLoadsEveryHistory();

    void sameReplyTwiceIsStoredOnce();
    void sameIdWithNewTextReplacesAtTheEnd();
    void sentMessagesAreAlwaysAdded();

    void newReplyIsFlaggedOnce();
    void replyWithoutContact_data();
    void replyWithoutContact();

    void readRepliesRoundTripsTheText();
    void readRepliesStartsAFreshReplyList();
    void replyLines_data();
    void replyLines();
    void knownRepliesAreNeitherFlaggedNorWritten_data();
    void knownRepliesAreNeitherFlaggedNorWritten();
    void addRepliesKeepsTheTextAsReceived();
    void bigAnswerOfReplies();
    void bigAnswerFilesLikeRepliesOneByOne();

    void batchWritesOnceWithTheSameBytes();
    void nestedBatchesWriteAtTheOutermostEnd();
    void bigBatchEndsWithTheNewestBytes();
    void bigBatchThatCannotBeWrittenIsReportedOnce();
    void batchEndingWhileABigBatchIsWrittenLeavesTheNewestBytes();
    void historyReadWhileItsFileIsWrittenHoldsTheNewEntries();
    void failedSaveIsToldWhenNoRecordIsHeld_data();
    void failedSaveIsToldWhenNoRecordIsHeld();

    void unwritableHistoryKeepsTheEntry();
    void noDataFolderTouchesNoFile();

    void damagedFileIsKeptAndReadPastTheDamage_data();
    void damagedFileIsKeptAndReadPastTheDamage();
    void damageIsToldOncePerRun();
    void ownFileIsNeitherKeptNorTold();
    void unreadableFileIsKeptNotWrittenOver_data();
    void unreadableFileIsKeptNotWrittenOver();
    void linkedHistoryIsNotFollowed_data();
    void linkedHistoryIsNotFollowed();
    void linkedMessagesFolderIsNotFollowed();

private:
    // The id must belong to a contact in the session, since the result is dereferenced unchecked.
    // ReadContacts puts new records in place of the old ones, so call this again afterwards
    // instead of keeping the reference.
    ContactData &contact(qint32 id) { return *m_session->findContactById(id); }
    QString pathOf(qint32 id) const { return HistoryFilePath(m_session->DataFolder, id); }
    // Gives an empty array both for a missing file and for an empty one; where the difference
    // matters, tests ask QFile::exists as well.
    QByteArray fileOf(qint32 id) const
    {
        QFile file(pathOf(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The bytes are on disk once this returns, because the QFile closes when it goes out of scope.
    // A failing QVERIFY leaves only this helper: the test is marked as failed, but its remaining
    // lines still run.
    void writeFile(qint32 id, const QByteArray &bytes)
    {
        QDir(m_session->DataFolder).mkpath(QStringLiteral("Messages"));
        QFile file(pathOf(id));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Contacts 1 to count, and an answer with one reply for each.
    QStringList contactsWithAReplyEach(int count)
    {
        // The reply ids start at 101 so that they cannot be mixed up with the contact ids: contact
        // 3 gets the line "103, 100, 3, hello", separated by tabs. The contacts are read with an
        // empty loader, so no history file is looked at.
        QStringList contacts;
        QStringList replies;
        for (int i = 1; i <= count; ++i) {
            contacts << QString::number(i) + QStringLiteral("\t0\t\tName\t555\t1\t0");
            replies << QString::number(100 + i) + QStringLiteral("\t100\t") + QString::number(i) +
                           QStringLiteral("\thello");
        }
        ReadContacts(*m_session, contacts, {});
        return replies;
    }
    // The time is passed as text because ReplyData holds it that way; it becomes a number only
    // when the reply is filed in a history.
    ReplyData reply(qint32 id, const QString &contactId, const QString &text,
                    const QString &time = QStringLiteral("100"))
    {
        return ReplyData{id, time, contactId, text};
    }

    // The damaged copies kept beside contact id's file.
    QStringList keptCopiesOf(qint32 id) const
    {
        // QDir::System is needed for the named pipe: QDir::Files alone lists regular files and
        // would miss a pipe that was moved aside.
        return QDir(m_session->DataFolder + QStringLiteral("/Messages"))
            .entryList({QString::number(id) + QStringLiteral(".xml.damaged-*")},
                       QDir::Files | QDir::System | QDir::Hidden);
    }
    // Gives bytes only if there is exactly one copy. With none, value(0) is an empty name and the
    // size check keeps it from being opened; with two, the empty result makes the caller's
    // comparison fail.
    QByteArray keptCopyOf(qint32 id) const
    {
        const QStringList names = keptCopiesOf(id);
        QFile file(m_session->DataFolder + QStringLiteral("/Messages/") + names.value(0));
        return names.size() == 1 && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order, so the history goes before the session it points
    // into, and the session before the folder that holds its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<MessageHistory> m_history;
    // The time the history sees as now. A message or reply that comes without a usable time is
    // stored with this value.
    quint32 m_now = 0;
    // The contact ids from replyFiled in the order they arrived, one for each signal, so a contact
    // flagged twice is listed twice.
    QList<qint32> m_flagged;
};

void TestMessageHistory::init()
{
    // The history points into the session's contacts: it goes before them.
    m_history.reset();
    // Replacing the old QTemporaryDir deletes the folder of the test before, with everything in
    // it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_session = std::make_unique<Session>();
    m_session->codePage = CodePage(1252);
    m_session->DataFolder = m_dir->path();
    ReadCountries(*m_session, {QStringLiteral("1\tUS\tUnited States\t1")});
    // With an empty loader the contacts start with no history and no file is read. Tests that want
    // the files read call ReadContacts again with historyLoader().
    ReadContacts(
        *m_session,
        {QStringLiteral("5\t0\t\tAnn\t555\t1\t0"), QStringLiteral("6\t0\t\tBob\t556\t1\t0")}, {});
    m_now = 5000;
    m_flagged.clear();
    // The clock is a function that reads m_now at each call, so a test can move the time after the
    // history has been built.
    m_history = std::make_unique<MessageHistory>(*m_session, [this] { return m_now; });
    // The connection ends with its sender. As every test has a new history, one signal appends one
    // id, however many tests ran before.
    connect(m_history.get(), &MessageHistory::replyFiled, this,
            [this](qint32 id) { m_flagged << id; });
}

void TestMessageHistory::addedMessagesWriteTheGoldenFile()
{
    // The folder must not be there yet: the first message saved has to create it.
    QVERIFY(!QDir(m_session->DataFolder).exists(QStringLiteral("Messages")));
    m_now = 1700000000;
    // Id 0 marks a message that was sent, and time 0 asks for the clock's time, so this entry is
    // stored with 1700000000.
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("Hello, world"), 0, 0));
    QVERIFY(m_history->AddMessage(contact(5), QString(), 17, 1700000100));
    // One entry for the awkward cases: characters outside ASCII, characters that XML reserves, a
    // line break, and 4294967295, the largest time a quint32 can hold.
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("Caf\u00e9 \u20ac <&>\r\nbye"), 42,
                                  4294967295u));
    QCOMPARE(fileOf(5), golden());
    QVERIFY(!QFile::exists(pathOf(6)));
}

void TestMessageHistory::loadReadsTheFileBack()
{
    writeFile(5, golden());
    // An entry already in memory stays first and those from the file follow it, so loading adds to
    // the list and does not replace it.
    contact(5).messages.append(MessageData{0, 1, QStringLiteral("held")});
    m_history->LoadHistory(contact(5));
    // Two entries share the key "-1" here: keys need not be unique, and entries with id 0 must not
    // push each other out.
    QCOMPARE(entriesOf(contact(5)),
             (Entries{Entry{QStringLiteral("-1"), 0, 1u, QStringLiteral("held")},
                      Entry{QStringLiteral("-1"), 0, 1700000000u, QStringLiteral("Hello, world")},
                      Entry{QStringLiteral("17"), 17, 1700000100u, QString()},
                      Entry{QStringLiteral("42"), 42, 4294967295u,
                            QStringLiteral("Caf\u00e9 \u20ac <&>\r\nbye")}}));
    // Reading writes nothing back.
    QCOMPARE(fileOf(5), golden());
}

void TestMessageHistory::missingFileLoadsNothing()
{
    m_history->LoadHistory(contact(5));
    QVERIFY(contact(5).messages.isEmpty());
    QVERIFY(!QDir(m_session->DataFolder).exists(QStringLiteral("Messages")));
}

void TestMessageHistory::lineWithoutTimeReadsBackWithTheTimeOfReading()
{
    // The first entry has no time and the second has time 0; both are given the clock's time. The
    // text "(null)" reads back as an empty text, not as those six characters.
    writeFile(5, "<messages>\r\n    <message id=\"3\" text=\"aGk=\" />\r\n"
                 "    <message id=\"4\" time=\"0\" text=\"(null)\" />\r\n</messages>\r\n");
    m_now = 1234567;
    m_history->LoadHistory(contact(5));
    QCOMPARE(entriesOf(contact(5)),
             (Entries{Entry{QStringLiteral("3"), 3, 1234567u, QStringLiteral("hi")},
                      Entry{QStringLiteral("4"), 4, 1234567u, QString()}}));
}

void TestMessageHistory::cutFileKeepsTheEntriesBefore()
{
    const QByteArray whole = golden();
    // The five bytes kept from the match are id="4, so the file ends in the middle of the number.
    // The last entry must be dropped whole, not stored with id 4; the entries before it, ending
    // with 17, stay.
    writeFile(5, whole.left(whole.indexOf("id=\"42\"") + 5));
    m_history->LoadHistory(contact(5));
    QCOMPARE(contact(5).messages.size(), 2);
    QCOMPARE(contact(5).messages.recordAt(1)->id, 17);
}

void TestMessageHistory::readContactsLoadsEveryHistory()
{
    writeFile(5, golden());
    writeFile(6, "<messages><message id=\"9\" time=\"7\" text=\"Ynll\" /></messages>");
    // ReadContacts hands each new record to the loader. Contact 7 has no file and must simply come
    // out empty, without disturbing the other two.
    ReadContacts(*m_session,
                 {QStringLiteral("5\t0\t\tAnn\t555\t1\t0"),
                  QStringLiteral("6\t0\t\tBob\t556\t1\t0"),
                  QStringLiteral("7\t0\t\tCid\t557\t1\t0")},
                 m_history->historyLoader());
    QCOMPARE(contact(5).messages.size(), 3);
    QCOMPARE(entriesOf(contact(6)),
             (Entries{Entry{QStringLiteral("9"), 9, 7u, QStringLiteral("bye")}}));
    QVERIFY(contact(7).messages.isEmpty());
}

void TestMessageHistory::sameReplyTwiceIsStoredOnce()
{
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("hi"), 7, 100));
    // With the file gone, any further write would bring it back, which makes a needless save
    // visible.
    QVERIFY(QFile::remove(pathOf(5)));
    // The id and the text decide whether a reply is known. The later time of 200 does not make it
    // new, and the entry keeps its time of 100.
    QVERIFY(!m_history->AddMessage(contact(5), QStringLiteral("hi"), 7, 200));
    QCOMPARE(entriesOf(contact(5)),
             (Entries{Entry{QStringLiteral("7"), 7, 100u, QStringLiteral("hi")}}));
    QVERIFY(!QFile::exists(pathOf(5))); // not written again
}

void TestMessageHistory::sameIdWithNewTextReplacesAtTheEnd()
{
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("hi"), 7, 100));
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("sent"), 0, 150));
    // The old entry with id 7 is taken out and the new one goes to the end, so the order changes
    // from 7, sent to sent, 7. The key stays the same.
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("hi, corrected"), 7, 200));
    const Entries expected{Entry{QStringLiteral("-1"), 0, 150u, QStringLiteral("sent")},
                           Entry{QStringLiteral("7"), 7, 200u, QStringLiteral("hi, corrected")}};
    QCOMPARE(entriesOf(contact(5)), expected);

    // A record outside the session is enough for reading back: LoadHistory finds the file through
    // the record's id alone. Using a second record keeps the entries in memory from hiding a file
    // that differs.
    ContactData reread(QString(), 0);
    reread.id = 5;
    m_history->LoadHistory(reread);
    QCOMPARE(entriesOf(reread), expected);
}

void TestMessageHistory::sentMessagesAreAlwaysAdded()
{
    m_now = 42;
    // The same text at the same time is stored twice because id 0 is exempt from the check for
    // duplicates; two equal messages may both have been sent.
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("same"), 0, 0));
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("same"), 0, 0));
    QCOMPARE(entriesOf(contact(5)),
             (Entries{Entry{QStringLiteral("-1"), 0, 42u, QStringLiteral("same")},
                      Entry{QStringLiteral("-1"), 0, 42u, QStringLiteral("same")}}));
}

void TestMessageHistory::newReplyIsFlaggedOnce()
{
    QVERIFY(m_history->AttachReply(reply(7, QStringLiteral("5"), QStringLiteral("hi"))));
    QVERIFY(contact(5).hasUnread);
    QCOMPARE(m_flagged, QList<qint32>{5});

    // Clearing the mark by hand shows whether the next call sets it again. AttachReply still
    // returns true for a reply it already holds: the result tells that the reply has a contact,
    // not that something new was stored.
    contact(5).hasUnread = false;
    QVERIFY(m_history->AttachReply(reply(7, QStringLiteral("5"), QStringLiteral("hi"))));
    QVERIFY(!contact(5).hasUnread);
    QCOMPARE(m_flagged, QList<qint32>{5});

    // Another text under a known id counts as news, so the contact is marked and signalled again,
    // while the entry is replaced and the size stays 1.
    QVERIFY(m_history->AttachReply(reply(7, QStringLiteral("5"), QStringLiteral("hi!"))));
    QVERIFY(contact(5).hasUnread);
    QCOMPARE(m_flagged, (QList<qint32>{5, 5}));
    QCOMPARE(contact(5).messages.size(), 1);
    QVERIFY(!contact(6).hasUnread);
}

void TestMessageHistory::replyWithoutContact_data()
{
    QTest::addColumn<qint32>("id");
    QTest::addColumn<QString>("contactId");
    QTest::newRow("unknown contact") << 7 << QStringLiteral("99");
    // The contact exists here, so it is the reply id alone that must cause the refusal.
    QTest::newRow("reply id 0") << 0 << QStringLiteral("5");
    QTest::newRow("contact id not a number") << 7 << QStringLiteral("abc");
    QTest::newRow("unknown contact with trailing letters") << 7 << QStringLiteral("99abc");
    // AttachReply takes the contact id strictly: although contact 5 exists, the blank before the
    // digit is enough to refuse it.
    QTest::newRow("contact id after a blank") << 7 << QStringLiteral(" 5");
    QTest::newRow("a group's id") << 7 << QStringLiteral("8");
}

void TestMessageHistory::replyWithoutContact()
{
    QFETCH(qint32, id);
    QFETCH(QString, contactId);
    // The entry with id 8 is in ContactList for every row, though only the last row names it.
    // Finding that id in the list is not enough to file a reply: a group gets none.
    auto *group = new ContactData(QStringLiteral("Group"), 0);
    group->id = 8;
    m_session->ContactList.append(QStringLiteral("8"), group);

    QVERIFY(!m_history->AttachReply(reply(id, contactId, QStringLiteral("hi"))));
    QVERIFY(m_flagged.isEmpty());
    for (const auto &entry : m_session->ContactList)
        QVERIFY(entry.record->messages.isEmpty());
    QVERIFY(!QDir(m_session->DataFolder).exists(QStringLiteral("Messages")));
}

void TestMessageHistory::readRepliesRoundTripsTheText()
{
    m_history->ReadReplies({QStringLiteral("11\t100\t5\t\u041f\u0440\u0438 \u00e9")});
    QCOMPARE(m_session->ReplyList.size(), 1);
    const ReplyData *stored = m_session->ReplyList.find(QStringLiteral("11"));
    QVERIFY(stored);
    QCOMPARE(stored->text, QStringLiteral("??? \u00e9"));
    QCOMPARE(stored->time, QStringLiteral("100"));
    QCOMPARE(stored->contactId, QStringLiteral("5"));
    QCOMPARE(entriesOf(contact(5)),
             (Entries{Entry{QStringLiteral("11"), 11, 100u, QStringLiteral("??? \u00e9")}}));
}

void TestMessageHistory::readRepliesStartsAFreshReplyList()
{
    // A leftover from an earlier answer. ReadReplies must drop it before listing the new reply,
    // whereas AddReplies appends to what is there.
    m_session->ReplyList.append(QStringLiteral("1"), new ReplyData{1, {}, {}, {}});
    m_history->ReadReplies({QStringLiteral("2\t100\t5\thi")});
    QCOMPARE(m_session->ReplyList.size(), 1);
    QCOMPARE(m_session->ReplyList.keyAt(0), QStringLiteral("2"));
}

void TestMessageHistory::replyLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<Entries>("history");
    // 500 digits overflow every integer type, so converting them has to fail. As a reply id this
    // makes the line invalid; as a time it only means that the time is unknown.
    const QString hugeNumber(500, QLatin1Char('9'));
    QTest::newRow("good line, extra field ignored")
        << QStringList{QStringLiteral("1\t100\t5\thi\textra\n")} << QStringList{QStringLiteral("1")}
        << Entries{Entry{QStringLiteral("1"), 1, 100u, QStringLiteral("hi")}};
    // These lines are neither listed nor filed: too few fields, or an id that is no number, zero,
    // negative or too large. The contact is 5 in each complete line, so the id alone is to blame
    // there.
    QTest::newRow("lines that are no reply")
        << QStringList{QString(),
                       QStringLiteral("1\t100\t5"),
                       QStringLiteral("abc\t100\t5\thi"),
                       QStringLiteral("0\t100\t5\thi"),
                       QStringLiteral("-3\t100\t5\thi"),
                       hugeNumber + QStringLiteral("\t100\t5\thi")}
        << QStringList() << Entries();
    // A bad time does not cost the reply: it is filed with 5000, the time init() sets the clock
    // to.
    QTest::newRow("time that is no number is now")
        << QStringList{QStringLiteral("2\tyesterday\t5\thi"), QStringLiteral("3\t\t5\tho"),
                       QStringLiteral("4\t") + hugeNumber + QStringLiteral("\t5\thu")}
        << QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}
        << Entries{Entry{QStringLiteral("2"), 2, 5000u, QStringLiteral("hi")},
                   Entry{QStringLiteral("3"), 3, 5000u, QStringLiteral("ho")},
                   Entry{QStringLiteral("4"), 4, 5000u, QStringLiteral("hu")}};
    // ReplyList takes a reply even if its contact is unknown or its contact field is empty; only
    // filing it in a history needs a contact.
    QTest::newRow("unknown contacts are listed only")
        << QStringList{QStringLiteral("5\t100\t99\thi"), QStringLiteral("6\t100\t99x\thi"),
                       QStringLiteral("7\t100\t\thi")}
        << QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")} << Entries();
    // As the synchronisation decides whether the contact is known: by the leading digits.
    QTest::newRow("contact field read by its leading digits")
        << QStringList{QStringLiteral("9\t100\t5x\thi")} << QStringList{QStringLiteral("9")}
        << Entries{Entry{QStringLiteral("9"), 9, 100u, QStringLiteral("hi")}};
    // The line has its fourth field, though with nothing in it, which sets it apart from the line
    // above that ends after the contact id and is refused.
    QTest::newRow("empty text") << QStringList{QStringLiteral("8\t100\t5\t")}
                                << QStringList{QStringLiteral("8")}
                                << Entries{Entry{QStringLiteral("8"), 8, 100u, QString()}};
}

void TestMessageHistory::replyLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, listed);
    QFETCH(Entries, history);
    m_history->ReadReplies(lines);
    QStringList keys;
    for (const auto &entry : m_session->ReplyList)
        keys << entry.key;
    QCOMPARE(keys, listed);
    QCOMPARE(entriesOf(contact(5)), history);
    QVERIFY(contact(6).messages.isEmpty());

    // What is in memory is what the file gives back.
    ContactData reread(QString(), 0);
    reread.id = 5;
    m_history->LoadHistory(reread);
    QCOMPARE(entriesOf(reread), history);
}

void TestMessageHistory::knownRepliesAreNeitherFlaggedNorWritten_data()
{
    // AtSignIn reads the histories while the contacts are read; OnDemand leaves each file alone
    // until its entries are needed.
    QTest::addColumn<MessageHistory::Loading>("loading");
    QTest::newRow("read at sign-in") << MessageHistory::Loading::AtSignIn;
    QTest::newRow("read on demand") << MessageHistory::Loading::OnDemand;
}

void TestMessageHistory::knownRepliesAreNeitherFlaggedNorWritten()
{
    QFETCH(MessageHistory::Loading, loading);
    m_history->setLoading(loading);
    // Puts reply 7 into the file. Reading the contacts next gives contact 5 a new record, which
    // can know the reply only through that file.
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("old"), 7, 100));
    ReadContacts(*m_session, {QStringLiteral("5\t0\t\tAnn\t555\t1\t0")},
                 m_history->historyLoader());
    const QByteArray before = fileOf(5);
    // Read already, the history needs no file: without one, a write would show.
    // Read on demand, the file is the history; it is found there, not read whole.
    if (loading == MessageHistory::Loading::AtSignIn)
        QVERIFY(QFile::remove(pathOf(5)));

    // The same id and text as the stored entry, so nothing is new.
    m_history->ReadReplies({QStringLiteral("7\t100\t5\told")});
    QVERIFY(m_flagged.isEmpty());
    QVERIFY(!contact(5).hasUnread);
    if (loading == MessageHistory::Loading::AtSignIn) {
        QVERIFY(!QFile::exists(pathOf(5)));
    } else {
        // Looking up one reply must not load the whole history. Ask isLoaded() before anything
        // that counts the entries, as that would load them.
        QVERIFY(!contact(5).messages.isLoaded());
        QCOMPARE(fileOf(5), before);
    }
    // The known reply is still listed: only the flag, the signal and the save are left out.
    QCOMPARE(m_session->ReplyList.size(), 1);
}

void TestMessageHistory::addRepliesKeepsTheTextAsReceived()
{
    m_history->ReadReplies({QStringLiteral("1\t100\t5\tfirst")});
    const QString cyrillic = QStringLiteral("\u041f\u0440\u0438");
    // AsReceived skips the trip through the code page, so the list and the history in memory keep
    // the Cyrillic letters. The reply lands at index 1, after the one ReadReplies listed.
    m_history->AddReplies({QStringLiteral("2\t200\t6\t") + cyrillic},
                          MessageHistory::ReplyText::AsReceived);
    QCOMPARE(m_session->ReplyList.size(), 2);
    QCOMPARE(m_session->ReplyList.recordAt(1)->text, cyrillic);
    QCOMPARE(contact(6).messages.recordAt(0)->text, cyrillic);
    QCOMPARE(m_flagged, (QList<qint32>{5, 6}));
    // The file keeps what the code page can hold.
    ContactData reread(QString(), 0);
    reread.id = 6;
    m_history->LoadHistory(reread);
    QCOMPARE(reread.messages.recordAt(0)->text, QStringLiteral("???"));
}

void TestMessageHistory::bigAnswerOfReplies()
{
    // Many contacts and many replies: one look-up table, one write per contact.
    QStringList contacts;
    for (int i = 1; i <= 100000; ++i)
        contacts << QString::number(i) + QStringLiteral("\t0\t\tName\t555\t1\t0");
    ReadContacts(*m_session, contacts, {});
    QStringList replies;
    // The last digit of i picks the contact, so 20000 replies spread evenly over the ten contacts
    // 99990 to 99999, 2000 each; reply 11 goes to 99991. These contacts sit at the end of the
    // list, where searching it from the start for each reply would cost the most.
    for (int i = 1; i <= 20000; ++i)
        replies << QString::number(i) + QStringLiteral("\t100\t") +
                       QString::number(99990 + i % 10) + QStringLiteral("\thi");
    m_history->ReadReplies(replies);

    QCOMPARE(m_session->ReplyList.size(), 20000);
    QCOMPARE(m_flagged.size(), 20000);
    QCOMPARE(contact(99990).messages.size(), 2000);
    const QStringList files =
        QDir(m_session->DataFolder + QStringLiteral("/Messages")).entryList(QDir::Files);
    // One file for each contact with replies, and nothing else left in the folder.
    QCOMPARE(files.size(), 10);
    QCOMPARE(fileOf(99991), FormatHistory(contact(99991).messages, m_session->codePage));
}

// A big answer has the history files asked about its replies on a worker thread
// before it files them. What it files, flags, marks, reads and writes is what the
// same replies filed one at a time give: replies held already, held under another
// text, new, and two in a row for one contact.
void TestMessageHistory::bigAnswerFilesLikeRepliesOneByOne()
{
    constexpr int count = 90; // more than the files are asked about beforehand from
    QStringList contacts;
    QStringList answer;
    for (int i = 1; i <= count; ++i) {
        contacts << QStringLiteral("%1\t0\t\tName\t555\t1\t0").arg(i);
        const int held = 1000 + i;
        // Each contact holds one reply, 1000 + i with the text "old". Contact 3 is sent 1003 "old"
        // once more, which is known; contact 4 is sent 2004, a new id; contact 5 is sent 1005
        // "changed", a known id with another text.
        if (i % 3 == 0)
            answer << QStringLiteral("%1\t100\t%2\told").arg(held).arg(i);
        else if (i % 3 == 1)
            answer << QStringLiteral("%1\t200\t%2\tnew").arg(2000 + i).arg(i);
        else
            answer << QStringLiteral("%1\t100\t%2\tchanged").arg(held).arg(i);
        // Contact 6 first gets 1006, which it holds, and right after it 3006, which is new. What
        // was learnt from its file about the first reply must not make the second pass as known.
        if (i == 6)
            answer << QStringLiteral("3006\t300\t6\tagain");
    }
    struct Outcome {
        QList<qint32> flagged;
        QList<qint32> unread;
        QList<qint32> read;
        QList<QByteArray> files;
        qsizetype replies = 0;
    };
    // Runs the same scenario from the start for either way of filing. Calling init() gives a new
    // folder, session and history and clears m_flagged, so the second run sees nothing of the
    // first.
    const auto file = [&](bool oneByOne) {
        init();
        // Without a loader the histories are empty and held in memory; adding the old replies then
        // creates the files that the second ReadContacts leaves to be read on demand.
        ReadContacts(*m_session, contacts, {});
        for (int i = 1; i <= count; ++i)
            m_history->AddMessage(contact(i), QStringLiteral("old"), 1000 + i, 100);
        // Signed in anew: every history waits to be read on demand.
        ReadContacts(*m_session, contacts, m_history->historyLoader());
        if (oneByOne) {
            // ReadReplies starts with an empty reply list and AddReplies does not, so the list is
            // cleared here to give both ways the same start. RoundTrip likewise matches what
            // ReadReplies does to the text.
            m_session->ReplyList.clear();
            for (const QString &line : answer)
                m_history->AddReplies({line}, MessageHistory::ReplyText::RoundTrip);
        } else {
            m_history->ReadReplies(answer);
        }
        Outcome outcome;
        outcome.flagged = m_flagged;
        outcome.replies = m_session->ReplyList.size();
        for (int i = 1; i <= count; ++i) {
            if (contact(i).hasUnread)
                outcome.unread << i;
            // This must be noted without asking for the entries, as that would load the history
            // and spoil the comparison.
            if (contact(i).messages.isLoaded())
                outcome.read << i;
            outcome.files << fileOf(i);
        }
        return outcome;
    };
    const Outcome oneByOne = file(true);
    const Outcome whole = file(false);
    QCOMPARE(whole.flagged, oneByOne.flagged);
    QCOMPARE(whole.unread, oneByOne.unread);
    QCOMPARE(whole.read, oneByOne.read);
    QCOMPARE(whole.replies, oneByOne.replies);
    QCOMPARE(whole.files, oneByOne.files);
    // The held ones were found in their files, without reading those histories.
    QVERIFY(!whole.read.contains(3));
    QVERIFY(whole.read.contains(1));
    QVERIFY(whole.read.contains(6));
    // One reply for each contact plus the extra one for contact 6: 90 + 1 = 91.
    QCOMPARE(whole.replies, count + 1);
}

void TestMessageHistory::batchWritesOnceWithTheSameBytes()
{
    // The third reply replaces the first and the fourth repeats the second, so each contact ends
    // with 2 "b" followed by 1 "a again". The contact id stays empty here and is filled in by each
    // loop, on its own copy.
    const QList<ReplyData> replies{
        reply(1, {}, QStringLiteral("a")), reply(2, {}, QStringLiteral("b")),
        reply(1, {}, QStringLiteral("a again")), reply(2, {}, QStringLiteral("b"))};
    // One write per reply for Ann.
    for (ReplyData r : replies) {
        r.contactId = QStringLiteral("5");
        QVERIFY(m_history->AttachReply(r));
    }
    // The same replies for Bob, writes deferred.
    {
        // While a SaveBatch exists, changes stay in memory; its destructor does the writing. The
        // inner braces end the batch before the files are compared.
        const MessageHistory::SaveBatch batch(*m_history);
        for (ReplyData r : replies) {
            r.contactId = QStringLiteral("6");
            QVERIFY(m_history->AttachReply(r));
        }
        QVERIFY(!QFile::exists(pathOf(6)));
    }
    QVERIFY(!fileOf(5).isEmpty());
    QCOMPARE(fileOf(6), fileOf(5));
    // Three signals for each contact, not four: the repeated "b" is no news. Deferring the writes
    // changes nothing about the signals.
    QCOMPARE(m_flagged, (QList<qint32>{5, 5, 5, 6, 6, 6}));
}

void TestMessageHistory::nestedBatchesWriteAtTheOutermostEnd()
{
    {
        const MessageHistory::SaveBatch outer(*m_history);
        {
            // Ending the inner batch must not write, because the outer one still holds saves back.
            // Only when the last open batch ends does the file appear.
            const MessageHistory::SaveBatch inner(*m_history);
            QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("x"), 0, 1));
        }
        QVERIFY(!QFile::exists(pathOf(5)));
    }
    QCOMPARE(fileOf(5), FormatHistory(contact(5).messages, m_session->codePage));
}

// Many contacts' files are written on a worker thread while events go on; a
// contact saved again meanwhile is written once more afterwards.
void TestMessageHistory::bigBatchEndsWithTheNewestBytes()
{
    const QStringList replies = contactsWithAReplyEach(40);
    // The contacts were read without a loader, so contact 7's history counts as held in memory and
    // this content is simply replaced. No copy of it may be kept aside, which the count of files
    // at the end checks.
    writeFile(7, "not even a history");

    bool sentMeanwhile = false;
    // A timer of 0 ms fires as soon as an event loop runs, which is meant to be the wait inside
    // AddReplies. The flag is set only after the QVERIFY, which on failure leaves just the lambda,
    // so a failed send also shows up in QTRY_VERIFY below.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(m_history->AddMessage(contact(7), QStringLiteral("sent meanwhile"), 0, 1));
        sentMeanwhile = true;
    });
    m_history->AddReplies(replies, MessageHistory::ReplyText::AsReceived);
    QTRY_VERIFY(sentMeanwhile);

    for (int i = 1; i <= 40; ++i)
        QCOMPARE(fileOf(i), FormatHistory(contact(i).messages, m_session->codePage));
    // The reply and the message sent meanwhile. The loop above has already checked that contact
    // 7's file holds both, so bytes prepared before the message did not win.
    QCOMPARE(contact(7).messages.size(), 2);
    const QStringList names =
        QDir(m_session->DataFolder + QStringLiteral("/Messages")).entryList(QDir::Files);
    // 40 histories and no other file: neither a temporary file nor a damaged copy stays behind.
    QCOMPARE(names.size(), 40);
}

void TestMessageHistory::bigBatchThatCannotBeWrittenIsReportedOnce()
{
    const QStringList replies = contactsWithAReplyEach(20);
    RecordingUserFeedback feedback;
    m_history->setFeedback(&feedback);
    // A file where the folder should be: nothing can be written.
    QFile blocker(m_session->DataFolder + QStringLiteral("/Messages"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    m_history->AddReplies(replies, MessageHistory::ReplyText::AsReceived);
    // A failed write does not take back the filing: the reply stays in memory.
    QCOMPARE(contact(20).messages.size(), 1);
    // Twenty files fail, yet the user sees one notice for the whole batch.
    QCOMPARE(feedback.notices.size(), 1);
    // The blocking file is still empty, so nothing was written into it either.
    QCOMPARE(QFileInfo(blocker).size(), 0);
}

void TestMessageHistory::batchEndingWhileABigBatchIsWrittenLeavesTheNewestBytes()
{
    OVIK_NEEDS_WAIT_HOOK();
    const QStringList replies = contactsWithAReplyEach(12);
    // While the first batch's twelve files wait for their thread, a second batch
    // files a newer text for each of the same replies and ends.
    QStringList newer;
    for (int i = 1; i <= 12; ++i) {
        newer << QString::number(100 + i) + QStringLiteral("\t200\t") + QString::number(i) +
                     QStringLiteral("\tnewer");
    }
    // Must be set up before the call whose wait it is to catch. The second batch then starts and
    // ends while the first is still busy with the same twelve files.
    AtNextWait wait([&] { m_history->AddReplies(newer, MessageHistory::ReplyText::AsReceived); });
    m_history->AddReplies(replies, MessageHistory::ReplyText::AsReceived);
    // Confirms that the second batch really ran inside the first one's wait, and only once.
    QCOMPARE(wait.ran, 1);

    for (int i = 1; i <= 12; ++i) {
        // Reply 103, say, was filed as "hello" and then as "newer", which replaces it and leaves
        // one entry. The file must match that: the first batch's older bytes may not land on top
        // of the newer ones.
        QCOMPARE(contact(i).messages.size(), 1);
        QCOMPARE(contact(i).messages.at(0).text, QStringLiteral("newer"));
        QCOMPARE(fileOf(i), FormatHistory(contact(i).messages, m_session->codePage));
    }
}

void TestMessageHistory::historyReadWhileItsFileIsWrittenHoldsTheNewEntries()
{
    OVIK_NEEDS_WAIT_HOOK();
    // The same contact lines that contactsWithAReplyEach reads. They are built beforehand so that
    // the hook has only to read them again.
    const QStringList lines = [] {
        QStringList contacts;
        for (int i = 1; i <= 12; ++i)
            contacts << QString::number(i) + QStringLiteral("\t0\t\tName\t555\t1\t0");
        return contacts;
    }();
    const QStringList replies = contactsWithAReplyEach(12);
    // While the files wait for their thread, the contacts are read again: the new
    // records' histories (read on demand) must hold the replies just filed, and a
    // message sent to one of them must not lose them.
    qsizetype readMeanwhile = -1;
    AtNextWait wait([&] {
        ReadContacts(*m_session, lines, m_history->historyLoader());
        // Asking for the size makes the new record read its history at this moment, while the
        // batch may not have its file on disk yet. The starting value of -1 would show that the
        // hook never ran.
        readMeanwhile = contact(3).messages.size();
    });
    m_history->AddReplies(replies, MessageHistory::ReplyText::AsReceived);
    QCOMPARE(wait.ran, 1);
    QCOMPARE(readMeanwhile, 1);
    // Still one after the batch has ended: the reply must not be added a second time to the new
    // record.
    QCOMPARE(contact(3).messages.size(), 1);
    // This save writes the whole history from the new record. Had that record missed the reply,
    // the reply would now be gone from the file too; 1 + 1 = 2 entries show that it is not.
    QVERIFY(m_history->AddMessage(contact(3), QStringLiteral("sent"), 0, 1));
    QCOMPARE(contact(3).messages.size(), 2);
    QCOMPARE(fileOf(3), FormatHistory(contact(3).messages, m_session->codePage));
}

void TestMessageHistory::failedSaveIsToldWhenNoRecordIsHeld_data()
{
    QTest::addColumn<int>("contacts");
    // Three files are few enough to be written directly, twelve are enough to go to a worker
    // thread. The notice has to survive the loss of the records on both paths.
    QTest::newRow("written in place") << 3;
    QTest::newRow("written on a worker thread") << 12;
}

void TestMessageHistory::failedSaveIsToldWhenNoRecordIsHeld()
{
    OVIK_NEEDS_WAIT_HOOK();
    QFETCH(int, contacts);
    const QStringList replies = contactsWithAReplyEach(contacts);
    QStringList lines;
    for (int i = 1; i <= contacts; ++i)
        lines << QString::number(i) + QStringLiteral("\t0\t\tName\t555\t1\t0");
    RecordingUserFeedback feedback;
    m_history->setFeedback(&feedback);
    // A file where the folder should be: nothing can be written.
    QFile blocker(m_session->DataFolder + QStringLiteral("/Messages"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The notice runs a loop of its own (the only wait here: no folder, no thread),
    // in which the contacts are read again: every record the batch knew is freed
    // while it shows.
    AtNextWait wait([&] { ReadContacts(*m_session, lines, m_history->historyLoader()); });
    m_history->AddReplies(replies, MessageHistory::ReplyText::AsReceived);
    // Proves that the contacts were read again while the notice was showing; without it, the
    // single notice counted below would say nothing about records freed in between.
    QCOMPARE(wait.ran, 1);
    QCOMPARE(feedback.notices.size(), 1);
    QCOMPARE(QFileInfo(blocker).size(), 0);
}

void TestMessageHistory::unwritableHistoryKeepsTheEntry()
{
    // A file where the folder should be: nothing can be written.
    QFile blocker(m_session->DataFolder + QStringLiteral("/Messages"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // True means that the entry was stored in memory, even though saving it failed. SaveHistory
    // below is the call whose result tells about the file.
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("kept"), 0, 1));
    QCOMPARE(contact(5).messages.size(), 1);
    QVERIFY(!m_history->SaveHistory(contact(5)));
    QCOMPARE(QFileInfo(blocker).size(), 0);
}

void TestMessageHistory::noDataFolderTouchesNoFile()
{
    // With an empty data folder there is nowhere to keep histories: messages are still taken,
    // saving returns false, and loading leaves the entries in memory as they are, neither dropped
    // nor doubled.
    m_session->DataFolder.clear();
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("kept"), 0, 1));
    QVERIFY(!m_history->SaveHistory(contact(5)));
    m_history->LoadHistory(contact(5));
    QCOMPARE(contact(5).messages.size(), 1);
}

void TestMessageHistory::damagedFileIsKeptAndReadPastTheDamage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<qint32>>("ids");
    const QByteArray whole = FormatHistory(fiftyOneEntries(), CodePage(1252));
    // The offset of the "<" that opens entry 12, so bytes inserted here fall between entries 11
    // and 12.
    const qsizetype line12 = whole.indexOf("<message id=\"12\"");
    // text=" is six characters long, so an offset of 8 lies two characters into the value: the
    // damage falls inside the encoded text of entry 12.
    const qsizetype text12 = whole.indexOf("text=", line12) + 8;
    QList<qint32> all;
    for (qint32 i = 1; i <= 51; ++i)
        all << i;
    QList<qint32> allBut12 = all;
    allBut12.removeOne(12);
    // Inserts and does not overwrite, so every original byte is still there and only the added
    // ones disturb the reader. Each call works on its own copy of the whole file.
    const auto damaged = [&](qsizetype at, const QByteArray &bytes) {
        QByteArray copy = whole;
        return copy.insert(at, bytes);
    };
    QTest::newRow("0xFF in an entry") << damaged(text12, "\xff") << allBut12;
    // The length is given explicitly because a plain "\0" literal would convert to an empty array
    // and damage nothing.
    QTest::newRow("NUL in an entry") << damaged(text12, QByteArray(1, '\0')) << allBut12;
    QTest::newRow("stray < in an entry") << damaged(text12, "<") << allBut12;
    QTest::newRow("stray < between entries") << damaged(line12, "< ") << all;
    QTest::newRow("NUL between entries") << damaged(line12, QByteArray(1, '\0')) << all;
    // A strict XML reader would take the rest of the file for a comment. All 51 entries are
    // expected, so reading has to pick up again at the next entry.
    QTest::newRow("unclosed comment") << damaged(line12, "<!-- ") << all;
    QTest::newRow("closing tag too early") << damaged(line12, "</messages>") << all;
    // The opening <message id="30" takes 16 characters, so 20 cut the file just after the id.
    // Entry 30 is incomplete and dropped, which leaves ids 1 to 29.
    QTest::newRow("cut in entry 30")
        << whole.left(whole.indexOf("<message id=\"30\"") + 20) << all.mid(0, 29);
}

void TestMessageHistory::damagedFileIsKeptAndReadPastTheDamage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<qint32>, ids);
    writeFile(5, bytes);
    m_history->LoadHistory(contact(5));
    QCOMPARE(idsOf(contact(5)), ids);
    // The damaged file is kept whole beside the new one, which holds what was read.
    QCOMPARE(keptCopyOf(5), bytes);
    QCOMPARE(fileOf(5), FormatHistory(contact(5).messages, m_session->codePage));
    // The next message writes the file without touching the copy.
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("new"), 0, 1));
    QCOMPARE(keptCopyOf(5), bytes);
    // The entries that were rescued plus the new message, so saving after a rescue loses none of
    // them.
    QCOMPARE(ParseHistory(fileOf(5), m_session->codePage).size(), ids.size() + 1);
}

void TestMessageHistory::damageIsToldOncePerRun()
{
    RecordingUserFeedback feedback;
    m_history->setFeedback(&feedback);
    QByteArray bytes = FormatHistory(fiftyOneEntries(), CodePage(1252));
    // The stray "<" goes in front of entry 12, the kind of damage from which all entries can still
    // be read; even so it has to be kept aside and told.
    bytes.insert(bytes.indexOf("<message id=\"12\""), "<");
    writeFile(5, bytes);
    writeFile(6, bytes);
    m_history->LoadHistory(contact(5));
    // Told from the event loop, never from inside the read.
    QVERIFY(feedback.notices.isEmpty());
    // QTRY_COMPARE runs the event loop while it waits, which gives the posted notice its chance to
    // appear.
    QTRY_COMPARE(feedback.notices.size(), 1);
    const QString notice = feedback.notices.at(0);
    // The notice has to name both the history's path, with the separators of the platform, and the
    // file name of the kept copy, so that the user can find it.
    QVERIFY2(notice.contains(QDir::toNativeSeparators(pathOf(5))), qPrintable(notice));
    QVERIFY2(notice.contains(keptCopiesOf(5).value(0)), qPrintable(notice));
    m_history->LoadHistory(contact(6));
    // The second damaged file is still kept aside; only telling the user is limited to once.
    QCOMPARE(keptCopiesOf(6).size(), 1);
    // A notice would come from the event loop, so let the loop run for a moment before concluding
    // that there is none.
    QTest::qWait(20);
    QCOMPARE(feedback.notices.size(), 1);
}

void TestMessageHistory::ownFileIsNeitherKeptNorTold()
{
    RecordingUserFeedback feedback;
    m_history->setFeedback(&feedback);
    const QByteArray bytes = FormatHistory(fiftyOneEntries(), CodePage(1252));
    writeFile(5, bytes);
    // An empty file holds no entries but is not damage: no copy is made of it and nothing is told.
    writeFile(6, QByteArray());
    m_history->LoadHistory(contact(5));
    m_history->LoadHistory(contact(6));
    QCOMPARE(contact(5).messages.size(), 51);
    QVERIFY(contact(6).messages.isEmpty());
    QCOMPARE(fileOf(5), bytes);
    QVERIFY(keptCopiesOf(5).isEmpty());
    QVERIFY(keptCopiesOf(6).isEmpty());
    QTest::qWait(20);
    QVERIFY(feedback.notices.isEmpty());
}

void TestMessageHistory::unreadableFileIsKeptNotWrittenOver_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("no right to read it") << false;
    QTest::newRow("a named pipe") << true;
}

void TestMessageHistory::unreadableFileIsKeptNotWrittenOver()
{
    QFETCH(bool, pipe);
    const QByteArray bytes = FormatHistory(fiftyOneEntries(), CodePage(1252));
    if (pipe) {
        QDir(m_session->DataFolder).mkpath(QStringLiteral("Messages"));
        // Opening a named pipe for reading normally blocks until someone opens it for writing, so
        // a history that simply opened its file would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(pathOf(5)).constData(), 0600), 0);
    } else {
        // Permission bits do not stop root from reading, so under root the file would be read like
        // any other and the case could not arise.
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        writeFile(5, bytes);
        QVERIFY(QFile::setPermissions(pathOf(5), QFileDevice::Permissions()));
    }
    // The file is first met when AddMessage needs the old entries. They cannot be read, and saving
    // just the new one over the file would destroy them, so the file has to be moved aside first.
    m_history->setLoading(MessageHistory::Loading::OnDemand);
    ReadContacts(*m_session, {QStringLiteral("5\t0\t\tAnn\t555\t1\t0")},
                 m_history->historyLoader());
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("new"), 0, 1));
    QCOMPARE(contact(5).messages.size(), 1);
    const QStringList kept = keptCopiesOf(5);
    QCOMPARE(kept.size(), 1);
    const QString keptPath = m_session->DataFolder + QStringLiteral("/Messages/") + kept.at(0);
    if (pipe) {
        // Only its presence is checked, since opening the pipe to read it could block the test.
        QVERIFY(QFileInfo(keptPath).exists());
    } else {
        // The rights were taken away above, so they are given back before the content can be
        // compared.
        QVERIFY(QFile::setPermissions(keptPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(keptCopyOf(5), bytes);
    }
    QCOMPARE(ParseHistory(fileOf(5), m_session->codePage).size(), 1);
}

void TestMessageHistory::linkedHistoryIsNotFollowed_data()
{
    QTest::addColumn<bool>("readFirst");
    // With a loader the link is met while the history is read. Without one, contact 5 keeps the
    // empty history from init() and the link is met only when the file is written.
    QTest::newRow("found when read") << true;
    QTest::newRow("found when written") << false;
}

void TestMessageHistory::linkedHistoryIsNotFollowed()
{
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("elsewhere.xml"));
    const QByteArray bytes = FormatHistory(fiftyOneEntries(), CodePage(1252));
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The right for others to read is set on purpose: if a save changed permissions through the
    // link, the check on the target below would notice it missing.
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadOther));
    QDir(m_session->DataFolder).mkpath(QStringLiteral("Messages"));
    QVERIFY(QFile::link(target, pathOf(5)));
    QFETCH(bool, readFirst);
    if (readFirst) {
        m_history->setLoading(MessageHistory::Loading::OnDemand);
        ReadContacts(*m_session, {QStringLiteral("5\t0\t\tAnn\t555\t1\t0")},
                     m_history->historyLoader());
    }

    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("new"), 0, 1));
    // Nothing read through the link, nothing written through it, its target's
    // rights as they were; the link itself is kept aside.
    QCOMPARE(contact(5).messages.size(), 1);
    QFile again(target);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), bytes);
    QVERIFY(QFileInfo(target).permissions() & QFileDevice::ReadOther);
    // The path now holds a file of the history's own, with only the new message in it.
    QVERIFY(!QFileInfo(pathOf(5)).isSymLink());
    QCOMPARE(ParseHistory(fileOf(5), m_session->codePage).size(), 1);
    const QStringList kept = keptCopiesOf(5);
    QCOMPARE(kept.size(), 1);
    // What is kept is the link, still pointing at the same target, and not a copy of the content
    // it led to.
    QCOMPARE(QFileInfo(m_session->DataFolder + QStringLiteral("/Messages/") + kept.at(0))
                 .symLinkTarget(),
             target);
}

void TestMessageHistory::linkedMessagesFolderIsNotFollowed()
{
    QTemporaryDir outside;
    // Here the whole folder is a link, so every history path below it would lead outside the data
    // folder.
    QVERIFY(QFile::link(outside.path(), m_session->DataFolder + QStringLiteral("/Messages")));
    QVERIFY(m_history->AddMessage(contact(5), QStringLiteral("new"), 0, 1));
    QVERIFY(QDir(outside.path()).isEmpty());
    const QFileInfo folder(m_session->DataFolder + QStringLiteral("/Messages"));
    // isDir() follows links and would also be true for a link to a folder, so isSymLink() must be
    // asked too to show that a real folder has taken its place.
    QVERIFY(folder.isDir() && !folder.isSymLink());
    QCOMPARE(ParseHistory(fileOf(5), m_session->codePage).size(), 1);
}

// Runs on QCoreApplication, so timers and waits have an event loop but no display is needed. The
// moc file is included after it because the class with Q_OBJECT is declared in a source file, not
// in a header.
QTEST_GUILESS_MAIN(TestMessageHistory)
#include "tst_messagehistory.moc"
