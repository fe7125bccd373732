/*
 * Tests the readers that turn the tab-separated lines of an answer into the balance, countries,
 * groups and contacts of a session. Each test starts from an empty session, reads one or more
 * answers and compares the lists with what the lines should give: unusable lines are skipped,
 * surplus fields ignored, and a new answer replaces the list of the one before. Countries are
 * usually read first, since contacts point at country records. Large answers and raw UTF-8 bytes
 * are checked against the same results as small texts.
 */
#include "addressbook/addressbooklookup.h"
#include "addressbook/answerreaders.h"

#include <QTest>
#include <QThread>

#include <memory>

namespace {

// Travels as a column of malformedAnswers_data(), so that one test body can serve three readers.
enum Reader { Countries, Groups, Contacts };

// Gives the keys in list order with duplicates kept, so a comparison also notices a wrong order or
// a record too many.
template <class T> QStringList keysOf(const KeyedList<T> &list)
{
    QStringList keys;
    for (const auto &entry : list)
        keys << entry.key;
    return keys;
}

QStringList countryLines()
{
    // The fields are id, code, name and phone prefix. "183" stands last on purpose: a fall-back to
    // it can then be told from a fall-back to the first record.
    return {QStringLiteral("1\tUS\tUnited States\t1"), QStringLiteral("44\tGB\tUnited Kingdom\t44"),
            QStringLiteral("183\tAM\tArmenia\t374")};
}

} // namespace

// QTest keeps column values in a QVariant, which needs the types declared as metatypes. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(LoaderThreads)

class TestAnswerReaders : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void readBalance();
    void unusableBalanceKeepsTheOld_data();
    void unusableBalanceKeepsTheOld();

    void readCountries();
    void rereadCountriesMovesContactsOver();
    void readGroups();
    void twoGroupsWithTheSameParent();

    void readContacts();
    void sevenFieldsReadSixSkipped();
    void countryFallBack_data();
    void countryFallBack();
    void historiesLoadedInAnswerOrder();
    void bigAnswerReadsLikeASmallOne_data();
    void bigAnswerReadsLikeASmallOne();

    void malformedAnswers_data();
    void malformedAnswers();
    void answerBytesReadAsTheirText_data();
    void answerBytesReadAsTheirText();

private:
    std::unique_ptr<Session> m_session;
};

void TestAnswerReaders::init()
{
    // Runs before each data row too, so no row sees the records of another.
    m_session = std::make_unique<Session>();
    m_session->codePage = CodePage(1252);
}

void TestAnswerReaders::readBalance()
{
    // Only the first line counts. "True" is accepted despite its capital letter.
    QVERIFY(ReadBalance(*m_session, {QStringLiteral("120\t5\tTrue"), QStringLiteral("ignored")}));
    QVERIFY(m_session->Balance);
    QCOMPARE(m_session->Balance->smsLeft, 120);
    QCOMPARE(m_session->Balance->broadcastCount, 5);
    QCOMPARE(m_session->Balance->replyService, true);

    // A count may be negative, "0" means false, and a fourth field does no harm.
    QVERIFY(ReadBalance(*m_session, {QStringLiteral("-3\t0\t0\textra")}));
    QCOMPARE(m_session->Balance->smsLeft, -3);
    QCOMPARE(m_session->Balance->replyService, false);
}

void TestAnswerReaders::unusableBalanceKeepsTheOld_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("no line") << QStringList();
    QTest::newRow("empty line") << QStringList{QString()};
    QTest::newRow("two fields") << QStringList{QStringLiteral("10\t2")};
    QTest::newRow("count not a number") << QStringList{QStringLiteral("ten\t2\ttrue")};
    // 99999999999 is above 2147483647, the largest signed 32-bit value, so the line is refused
    // rather than cut down to some other number.
    QTest::newRow("count beyond 32 bits") << QStringList{QStringLiteral("10\t99999999999\ttrue")};
    QTest::newRow("reply service unknown") << QStringList{QStringLiteral("10\t2\tmaybe")};
    // A usable second line does not make up for a bad first one.
    QTest::newRow("good line second")
        << QStringList{QStringLiteral("garbage"), QStringLiteral("10\t2\ttrue")};
}

void TestAnswerReaders::unusableBalanceKeepsTheOld()
{
    QFETCH(QStringList, lines);
    QVERIFY(ReadBalance(*m_session, {QStringLiteral("7\t8\t1")}));
    // The address is kept to show that a refused answer leaves the very same record in place, not
    // a new one with equal values.
    const BalanceData *before = m_session->Balance.get();

    QVERIFY(!ReadBalance(*m_session, lines));
    QCOMPARE(m_session->Balance.get(), before);
    QCOMPARE(m_session->Balance->smsLeft, 7);
    QCOMPARE(m_session->Balance->broadcastCount, 8);
    QCOMPARE(m_session->Balance->replyService, true);
}

void TestAnswerReaders::readCountries()
{
    // The key stays "007" while the id is the number 7, so a look-up has to use the text exactly
    // as it was sent.
    ReadCountries(*m_session, {QStringLiteral("007\tRU\tRussia\t7\textra"),
                               QStringLiteral("44\tGB\tUnited Kingdom\t44")});
    QCOMPARE(keysOf(m_session->CountryList),
             (QStringList{QStringLiteral("007"), QStringLiteral("44")}));
    const CountryData *russia = m_session->CountryList.recordAt(0);
    QCOMPARE(russia->id, 7);
    QCOMPARE(russia->code, QStringLiteral("RU"));
    QCOMPARE(russia->name, QStringLiteral("Russia"));
    QCOMPARE(russia->phonePrefix, QStringLiteral("7"));
    // Keys are the texts as sent.
    QCOMPARE(FindCountry(*m_session, QStringLiteral("007")), russia);
    QCOMPARE(FindCountry(*m_session, QStringLiteral("7")), nullptr);
}

void TestAnswerReaders::rereadCountriesMovesContactsOver()
{
    ReadCountries(*m_session, countryLines());
    ReadContacts(
        *m_session,
        {QStringLiteral("1\t0\t\tAnn\t555\t44\t0"), QStringLiteral("2\t0\t\tBob\t556\t1\t0")}, {});
    // Contacts point straight at country records, so replacing the list has to point them at the
    // new ones. Key 44 keeps its place but changes its name, and key 1 disappears, which makes an
    // old pointer show.
    ReadCountries(*m_session,
                  {QStringLiteral("183\tAM\tArmenia\t374"), QStringLiteral("44\tGB\tBritain\t44")});

    const ContactData *ann = m_session->ContactList.recordAt(0);
    const ContactData *bob = m_session->ContactList.recordAt(1);
    QCOMPARE(ann->country, m_session->CountryList.recordAt(1));
    QCOMPARE(ann->country->name, QStringLiteral("Britain"));
    // Country 1 is gone: the fall-back "183".
    QCOMPARE(bob->country, m_session->CountryList.recordAt(0));
}

void TestAnswerReaders::readGroups()
{
    ReadGroups(*m_session,
               {QStringLiteral("10\t0\tFriends"), QStringLiteral("11\t10\tWork\textra")});
    QCOMPARE(keysOf(m_session->GroupList),
             (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    // Here the key is the parent's id, not the group's own: "Friends" sits under "0" and "Work"
    // under "10".
    QCOMPARE(keysOf(m_session->GroupsByParent),
             (QStringList{QStringLiteral("0"), QStringLiteral("10")}));
    const ContactData *work = m_session->GroupList.recordAt(1);
    QVERIFY(work->isGroup);
    QCOMPARE(work->id, 11);
    QCOMPARE(work->parentId, 10);
    QCOMPARE(work->name, QStringLiteral("Work"));
    QCOMPARE(work->country, nullptr);
    // Both lists hold the same record, not two copies, so a change made through one is seen
    // through the other.
    QCOMPARE(m_session->GroupsByParent.recordAt(1), work);
}

void TestAnswerReaders::twoGroupsWithTheSameParent()
{
    // The two children of 10 are separated by another group and are not in order of name, so the
    // result has to follow the answer.
    ReadGroups(*m_session, {QStringLiteral("10\t0\tTop"), QStringLiteral("21\t10\tZeta"),
                            QStringLiteral("20\t0\tOther"), QStringLiteral("22\t10\tAlpha")});
    const QList<ContactData *> children = ChildrenOfGroup(*m_session, 10);
    QCOMPARE(children.size(), 2);
    QCOMPARE(children.at(0)->name, QStringLiteral("Zeta"));
    QCOMPARE(children.at(1)->name, QStringLiteral("Alpha"));
    // Both sit under the same key; the key look-up gives the first.
    QCOMPARE(m_session->GroupsByParent.find(QStringLiteral("10")), children.at(0));
}

void TestAnswerReaders::readContacts()
{
    ReadCountries(*m_session, countryLines());
    // The fields are id, parent id, one that shows up in none of the checked members, name, phone,
    // country key and blocked. The second line has an eighth field, which is ignored.
    ReadContacts(*m_session,
                 {QStringLiteral("5\t10\tunused\tAnn\t5551234\t44\t1"),
                  QStringLiteral("6\t0\t\t\t555\t1\t0\tmore")},
                 {});
    QCOMPARE(keysOf(m_session->ContactList),
             (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    const ContactData *ann = m_session->ContactList.recordAt(0);
    QVERIFY(!ann->isGroup);
    QCOMPARE(ann->id, 5);
    QCOMPARE(ann->parentId, 10);
    QCOMPARE(ann->name, QStringLiteral("Ann"));
    QCOMPARE(ann->phone, QStringLiteral("5551234"));
    QCOMPARE(ann->country->code, QStringLiteral("GB"));
    QVERIFY(ann->blocked);
    // No field of the line sets these two; a contact just read starts without flags and without
    // unread messages.
    QCOMPARE(ann->nodeFlags, 0);
    QVERIFY(!ann->hasUnread);
    QVERIFY(!m_session->ContactList.recordAt(1)->blocked);
    // Goes through the whole path: the name field is empty, country key 1 was found in the list,
    // and its prefix "1" goes before the phone.
    QCOMPARE(ContactCaption(*m_session->ContactList.recordAt(1)), QStringLiteral("+1 555"));
}

void TestAnswerReaders::sevenFieldsReadSixSkipped()
{
    // No countries were read here, yet the two lines with seven fields are kept: a contact without
    // a country is still a contact.
    ReadContacts(*m_session,
                 {QStringLiteral("1\t0\t\tSix\t555\t1"), QStringLiteral("2\t0\t\tSeven\t555\t1\t0"),
                  QStringLiteral("3\t0\t\tBlockedYes\t555\t1\tyes")},
                 {});
    QCOMPARE(keysOf(m_session->ContactList),
             (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    // Only "1" blocks.
    QVERIFY(!m_session->ContactList.recordAt(1)->blocked);
}

// The rows follow the order of the choice: the key itself, then "183", then the first country in
// the list, then none.
void TestAnswerReaders::countryFallBack_data()
{
    QTest::addColumn<QStringList>("countries");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("code"); // empty: no country
    QTest::newRow("known key") << countryLines() << QStringLiteral("44") << QStringLiteral("GB");
    QTest::newRow("unknown key gives 183")
        << countryLines() << QStringLiteral("999") << QStringLiteral("AM");
    QTest::newRow("empty field gives 183") << countryLines() << QString() << QStringLiteral("AM");
    // Neither 999 nor 183 is in the list, so its first record wins, although 44 is not the lowest
    // key.
    QTest::newRow("no 183 gives the first")
        << QStringList{QStringLiteral("44\tGB\tUK\t44"), QStringLiteral("1\tUS\tUSA\t1")}
        << QStringLiteral("999") << QStringLiteral("GB");
    QTest::newRow("no countries") << QStringList() << QStringLiteral("44") << QString();
}

void TestAnswerReaders::countryFallBack()
{
    QFETCH(QStringList, countries);
    QFETCH(QString, field);
    QFETCH(QString, code);
    ReadCountries(*m_session, countries);
    // An empty field still leaves its two tabs, so the line keeps seven fields and is not skipped
    // as too short.
    ReadContacts(*m_session, {QStringLiteral("1\t0\t\tAnn\t555\t") + field + QStringLiteral("\t0")},
                 {});
    QCOMPARE(m_session->ContactList.size(), 1);
    const CountryData *country = m_session->ContactList.recordAt(0)->country;
    // A null country is compared as an empty code, which works because QString treats null and
    // empty strings as equal.
    QCOMPARE(country ? country->code : QString(), code);
}

void TestAnswerReaders::historiesLoadedInAnswerOrder()
{
    QList<qint32> loaded;
    // The loader is handed the record that ends up in the list, with its name already set: the
    // message it appends is found again there with the text "Bob".
    const HistoryLoader loader = [&](ContactData &contact) {
        loaded << contact.id;
        contact.messages.append(MessageData{0, 1, contact.name});
    };
    ReadContacts(*m_session,
                 {QStringLiteral("8\t0\t\tAnn\t1\t1\t0"), QStringLiteral("short"),
                  QStringLiteral("3\t0\t\tBob\t2\t1\t0")},
                 loader);
    // Answer order, not id order: 8 comes before 3. The line "short" makes no contact and so no
    // call.
    QCOMPARE(loaded, (QList<qint32>{8, 3}));
    QCOMPARE(m_session->ContactList.recordAt(1)->messages.size(), 1);
    QCOMPARE(m_session->ContactList.recordAt(1)->messages.recordAt(0)->text, QStringLiteral("Bob"));
}

// A big address book is read on a worker thread: the records, their countries, the
// skipped lines and the order of the history loads are those of the plain reading.
void TestAnswerReaders::bigAnswerReadsLikeASmallOne_data()
{
    QTest::addColumn<LoaderThreads>("loaderThreads");
    QTest::newRow("loader on the caller's thread") << LoaderThreads::Caller;
    QTest::newRow("loader on any thread") << LoaderThreads::Any;
}

// Read on a worker thread, a big answer gives what a small one read in place gives;
// a loader that must stay on the caller's thread does.
void TestAnswerReaders::bigAnswerReadsLikeASmallOne()
{
    QFETCH(LoaderThreads, loaderThreads);
    ReadCountries(*m_session, countryLines());
    const QStringList countryKeys{QStringLiteral("1"), QStringLiteral("44"), QStringLiteral("183"),
                                  QStringLiteral("999")};
    // Goes by the same index as countryKeys. Key 999 is not among the countries read, so its code
    // is that of the fall-back 183, "AM".
    const QStringList codes{QStringLiteral("US"), QStringLiteral("GB"), QStringLiteral("AM"),
                            QStringLiteral("AM")};
    QStringList lines;
    QStringList keys;
    // Every thousandth line is too short: 12 of the 12000 are skipped and 11988 contacts remain.
    for (int i = 1; i <= 12000; ++i) {
        const QString id = QString::number(i);
        if (i % 1000 == 0) {
            lines << id + QStringLiteral("\tshort");
            continue;
        }
        keys << id;
        // For i = 5 the parent is 5, the name "Name 5", the phone "5555", the country key "44" (5
        // % 4 = 1) and the blocked field "1" (5 % 2 = 1).
        lines << id + QLatin1Char('\t') + QString::number(i % 7) + QStringLiteral("\t\tName ") +
                     id + QStringLiteral("\t555") + id + QLatin1Char('\t') + countryKeys.at(i % 4) +
                     QLatin1Char('\t') + QString::number(i % 2);
    }
    // The loader writes both variables without a lock. That relies on its calls coming one after
    // another and being over when ReadContacts returns.
    QList<qint32> loaded;
    bool elsewhere = false;
    ReadContacts(
        *m_session, lines,
        [&](ContactData &contact) {
            loaded << contact.id;
            // Once set it stays set, so a single call away from the test's own thread is enough to
            // be noticed.
            elsewhere = elsewhere || QThread::currentThread() != thread();
        },
        loaderThreads);
    // Checks both directions: with Any the loader must have left this thread, which also proves
    // that the answer was big enough for a worker; with Caller it must not have left it.
    QCOMPARE(elsewhere, loaderThreads == LoaderThreads::Any);

    QCOMPARE(keysOf(m_session->ContactList), keys);
    // Has to hold before the loop, which indexes loaded with positions taken from keys.
    QCOMPARE(loaded.size(), keys.size());
    for (qsizetype n = 0; n < keys.size(); ++n) {
        // Position and id drift apart after each skipped line: position 998 holds id 999, position
        // 999 holds id 1001. The expected values are therefore worked out from the id.
        const int i = keys.at(n).toInt();
        const ContactData &contact = *m_session->ContactList.recordAt(n);
        QCOMPARE(loaded.at(n), i);
        QCOMPARE(contact.id, i);
        QCOMPARE(contact.parentId, i % 7);
        QCOMPARE(contact.name, QStringLiteral("Name ") + keys.at(n));
        QCOMPARE(contact.phone, QStringLiteral("555") + keys.at(n));
        QCOMPARE(contact.country->code, codes.at(i % 4));
        QCOMPARE(contact.blocked, i % 2 == 1);
        QVERIFY(!contact.isGroup);
    }
}

void TestAnswerReaders::malformedAnswers_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("keys");

    const QString hugeNumber(5000, QLatin1Char('9'));
    const QString hugeText(1 << 20, QLatin1Char('x'));
    // The last entry has eight tabs and so nine empty fields, enough for any reader; it fails
    // because an empty id is no number.
    const QStringList garbage{QString(), QStringLiteral("\t"), QStringLiteral("E_OK"), hugeNumber,
                              QStringLiteral("\t\t\t\t\t\t\t\t")};

    QTest::newRow("countries: empty answer") << Countries << QStringList() << QStringList();
    QTest::newRow("countries: only garbage") << Countries << garbage << QStringList();
    QTest::newRow("countries: bad lines among good")
        << Countries
        << QStringList{QStringLiteral("1\tUS\tUSA\t1"),
                       QStringLiteral("2\tGB\tUK"),
                       QStringLiteral("x\tGB\tUK\t44"),
                       hugeNumber + QStringLiteral("\tZZ\tZ\t1"),
                       QStringLiteral("3\tFR\t") + hugeText + QStringLiteral("\t33"),
                       QString()}
        << QStringList{QStringLiteral("1"), QStringLiteral("3")};

    QTest::newRow("groups: empty answer") << Groups << QStringList() << QStringList();
    QTest::newRow("groups: only garbage") << Groups << garbage << QStringList();
    // The parent id has to be a usable number just like the id: 12 and 13 are dropped for their
    // parents alone.
    QTest::newRow("groups: bad lines among good")
        << Groups
        << QStringList{QStringLiteral("10\t0\tFriends"),
                       QStringLiteral("11\t0"),
                       QStringLiteral("abc\t0\tX"),
                       QStringLiteral("12\tnone\tY"),
                       QStringLiteral("13\t") + hugeNumber + QStringLiteral("\tZ"),
                       QString(),
                       QStringLiteral("14\t10\tWork\textra")}
        << QStringList{QStringLiteral("10"), QStringLiteral("14")};

    QTest::newRow("contacts: empty answer") << Contacts << QStringList() << QStringList();
    QTest::newRow("contacts: only garbage") << Contacts << garbage << QStringList();
    // Contact 2 has six fields, and 4 has "-" for a parent. Contact 6 is kept in spite of its huge
    // name and its surplus field.
    QTest::newRow("contacts: bad lines among good")
        << Contacts
        << QStringList{QStringLiteral("1\t0\tx\tAnn\t555\t1\t0"),
                       QStringLiteral("2\t0\tx\tBob\t555\t1"),
                       QStringLiteral("three\t0\tx\tC\t5\t1\t0"),
                       QStringLiteral("4\t-\tx\tD\t5\t1\t0"),
                       hugeNumber + QStringLiteral("\t0\tx\tE\t5\t1\t0"),
                       QString(),
                       QStringLiteral("6\t0\tx\t") + hugeText + QStringLiteral("\t5\t1\t0\tmore")}
        << QStringList{QStringLiteral("1"), QStringLiteral("6")};

    // A big answer with a bad line every tenth line: read in one pass.
    for (Reader reader : {Countries, Groups, Contacts}) {
        QStringList lines;
        QStringList keys;
        // Leaves 90000 keys out of 100000 lines, for each of the three readers.
        for (int i = 1; i <= 100000; ++i) {
            const QString id = QString::number(i);
            if (i % 10 == 0) {
                lines << id + QStringLiteral("\tshort");
                continue;
            }
            keys << id;
            switch (reader) {
            case Countries: lines << id + QStringLiteral("\tXX\tLand\t") + id; break;
            case Groups: lines << id + QStringLiteral("\t0\tGroup"); break;
            case Contacts:
                lines << id + QStringLiteral("\t0\t\tName\t555\t") + id + QStringLiteral("\t0");
                break;
            }
        }
        // The number in the row name is the enum value: 0 for countries, 1 for groups, 2 for
        // contacts.
        QTest::addRow("huge answer %d", int(reader)) << reader << lines << keys;
    }
}

void TestAnswerReaders::malformedAnswers()
{
    QFETCH(Reader, reader);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, keys);

    // What an earlier answer left.
    ReadCountries(*m_session, {QStringLiteral("900\tOL\tOld\t9")});
    ReadGroups(*m_session, {QStringLiteral("900\t0\tOld")});
    ReadContacts(*m_session, {QStringLiteral("900\t0\t\tOld\t9\t900\t0")}, {});

    switch (reader) {
    case Countries:
        // Contact 900 is still in the session and points at the old country, so this also runs the
        // moving over of contacts when the new answer has no usable country at all.
        ReadCountries(*m_session, lines);
        QCOMPARE(keysOf(m_session->CountryList), keys);
        break;
    case Groups:
        ReadGroups(*m_session, lines);
        QCOMPARE(keysOf(m_session->GroupList), keys);
        // A skipped line must be absent from both lists, and the records have to be the same ones
        // in the same order.
        QCOMPARE(m_session->GroupsByParent.size(), keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i)
            QCOMPARE(m_session->GroupsByParent.recordAt(i), m_session->GroupList.recordAt(i));
        break;
    case Contacts:
        ReadContacts(*m_session, lines, {});
        QCOMPARE(keysOf(m_session->ContactList), keys);
        // Catches a record filed under the key of another line, which comparing the keys alone
        // would miss.
        for (const auto &entry : m_session->ContactList)
            QCOMPARE(entry.record->id, entry.key.toString().toInt());
        break;
    }
}

void TestAnswerReaders::answerBytesReadAsTheirText_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << QByteArray("5\t0\tx\tAnn\t555\t44\t0");
    // Characters of two, three and four bytes; the last one takes two UTF-16 units in a QString.
    QTest::newRow("beyond ASCII") << QByteArray(
        "5\t0\tx\t\xc3\x85se \xe4\xb8\xad\xf0\x9f\x98\x80\t555\t44\t1");
    // The literal is split because a hex escape takes in all hex digits that follow: the "5" would
    // otherwise become part of it. QString::fromUtf8 drops a mark at the very start, so the id
    // still has to read as 5.
    QTest::newRow("byte order mark at the line's start") << QByteArray("\xef\xbb\xbf"
                                                                       "5\t0\tx\tAnn\t555\t44\t0");
    // Inside the line the mark is ordinary text and stays. Decoding each field separately would
    // drop it, because it would then stand at a start.
    QTest::newRow("byte order mark in a field") << QByteArray("5\t0\tx\t\xef\xbb\xbf"
                                                              "Ann\t\xef\xbb\xbf"
                                                              "555\t44\t0");
    // The unfinished sequence must end at the tab. If the decoder took the tab as part of it, two
    // fields would merge and the rest would move up.
    QTest::newRow("cut sequence before a tab") << QByteArray("5\t0\tx\tAnn\xe2\x82\t55\xd0\t44\t0");
    QTest::newRow("bytes that are never UTF-8")
        << QByteArray("5\t0\tx\t\xff\xfe\xc0\x80\t\xed\xa0\x80\t44\t0");
    QTest::newRow("empty name and phone") << QByteArray("5\t0\tx\t\t\t44\t0");
}

// The contacts of an answer are read from its bytes, a line at a time: the names and
// phones are the fields of each line's text as a whole.
void TestAnswerReaders::answerBytesReadAsTheirText()
{
    QFETCH(QByteArray, line);
    ReadCountries(*m_session, countryLines());
    // The carriage return must not reach the last field, or "1" would no longer match and the
    // contact would not be blocked. The second copy has no line end and still counts as a line. In
    // the row with the leading mark, it also shows that each line gets its own start.
    const AnswerLines lines = AnswerLines::fromUtf8(line + "\r\n" + line);
    QCOMPARE(lines.size(), 2);
    ReadContacts(*m_session, lines, {});
    // The expected texts come from decoding the line in one go and splitting afterwards,
    // replacement characters for broken bytes included.
    const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
    QCOMPARE(m_session->ContactList.size(), 2);
    // Both copies have id 5 and both are kept: a repeated key does not replace the earlier record.
    for (const auto &entry : m_session->ContactList) {
        const ContactData &contact = *entry.record;
        QCOMPARE(contact.id, 5);
        QCOMPARE(contact.name, fields.at(3));
        QCOMPARE(contact.phone, fields.at(4));
        QCOMPARE(contact.blocked, fields.at(6) == QLatin1String("1"));
        QCOMPARE(contact.country, m_session->CountryList.find(QStringLiteral("44")));
    }
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestAnswerReaders)
#include "tst_answerreaders.moc"
