#include "addressbook/addressbooklookup.h"
#include "addressbook/answerreaders.h"
#include "addressbook/contacttreemodel.h"
#include "core/flowgate.h"
#include "settings/oviksettings.h"
#include "support/sampleaddressbook.h"
#include "support/treepath.h"

#include <QAbstractItemModelTester>
#include <QCollator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <tuple>

// The address book of every test is the sample one (support/sampleaddressbook.h).
class TestContactTreeModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void filter_data();
    void filter();
    void filterFoldsCaseBeyondAscii_data();
    void filterFoldsCaseBeyondAscii();
    void narrowingGivesTheFreshTree_data();
    void narrowingGivesTheFreshTree();
    void bigAddressBookSortsLikeASmallOne();
    void bigAddressBookSearchesLikeASmallOne();
    void bigAddressBookChangedWhileItIsLaidOut_data();
    void bigAddressBookChangedWhileItIsLaidOut();
    void bigAddressBookBetweenRebuilds_data();
    void bigAddressBookBetweenRebuilds();
    void siblingOrder();
    void labelsAndHints_data();
    void labelsAndHints();

    void partlyTickedGroupAndItsParent();
    void iconClickOnAGroup();
    void selectAllAndClear();
    void rebuildWorksOutGroupStatesFromWhatIsShown();

    void unreadSortsFirstUntilClicked();
    void flagNewReplyByIdSkipsGroups();
    void soundFollowsQuietAndTheOption();

    void expansionIsRememberedPerUser();

    void recipientsOfATickedGroup();
    void recipientsHiddenByTheFilterAreLeftOut();
    void recipientsListEachIdOnce();
    void findContactNode();
    void indexesFollowEdits_data();
    void indexesFollowEdits();

    void groupUnderItsOwnIdEndsTheTree();
    void deepNestingIsNoProblem();

private:
    QModelIndex node(const QString &path) const;
    int image(const QString &path) const;
    QStringList childLabels(const QString &path) const;
    QStringList contactLabels() const;
    static QStringList treeLines(const ContactTreeModel &model);
    void addContact(const QString &line);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<OvikSettings> m_settings;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ContactTreeModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestContactTreeModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<OvikSettings>(m_dir->path(), CodePage(1252), nullptr, false);
    m_settings->SelectUser(QStringLiteral("alice"));
    m_session = std::make_unique<Session>();
    m_session->codePage = CodePage(1252);
    ReadSampleAddressBook(*m_session);

    m_model = std::make_unique<ContactTreeModel>(*m_session, *m_settings,
                                                 QCollator(QLocale(QLocale::English)));
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_model->RebuildTree(QString());
}

void TestContactTreeModel::cleanup()
{
    m_tester.reset();
    m_model.reset();
    m_session.reset();
    m_settings.reset();
    m_dir.reset();
}

QModelIndex TestContactTreeModel::node(const QString &path) const
{
    return NodeAt(m_model.get(), path);
}

int TestContactTreeModel::image(const QString &path) const
{
    return node(path).data(ContactTreeModel::ImageRole).toInt();
}

QStringList TestContactTreeModel::childLabels(const QString &path) const
{
    return ChildLabelsAt(m_model.get(), path);
}

QStringList TestContactTreeModel::contactLabels() const
{
    QStringList labels;
    m_model->forEachNode([&](const QModelIndex &index, ContactData &record) {
        if (!record.isGroup)
            labels << index.data().toString();
        return true;
    });
    return labels;
}

// Every node in display order with its parent's label, so order and place count.
QStringList TestContactTreeModel::treeLines(const ContactTreeModel &model)
{
    QStringList lines;
    model.forEachNode([&](const QModelIndex &index, ContactData &) {
        lines << index.parent().data().toString() + QLatin1Char('/') + index.data().toString();
        return true;
    });
    return lines;
}

void TestContactTreeModel::addContact(const QString &line)
{
    auto *contact = new ContactData;
    const QStringList fields = line.split(QLatin1Char('\t'));
    contact->isGroup = false;
    contact->id = fields.at(0).toInt();
    contact->parentId = fields.at(1).toInt();
    contact->name = fields.at(2);
    m_session->ContactList.append(fields.at(0), contact);
}

// --- building ---------------------------------------------------------------------

void TestContactTreeModel::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("contacts");
    QTest::newRow("empty shows all")
        << QString() << QStringList{QStringLiteral("+47 98765"), QStringLiteral("anneli"),
                                    QStringLiteral("Eve"),       QStringLiteral("Zed"),
                                    QStringLiteral("Anna"),      QStringLiteral("ANNA"),
                                    QStringLiteral("Bob"),       QStringLiteral("carl"),
                                    QStringLiteral("Dora")};
    QTest::newRow("name in any case")
        << QStringLiteral("anna") << QStringList{QStringLiteral("Anna"), QStringLiteral("ANNA")};
    QTest::newRow("typed in upper case")
        << QStringLiteral("ANN")
        << QStringList{QStringLiteral("anneli"), QStringLiteral("Anna"), QStringLiteral("ANNA")};
    // The country prefix is not part of the phone: "+47 98765" is not found by +47.
    QTest::newRow("plus: phone begins with")
        << QStringLiteral("+47") << QStringList{QStringLiteral("Anna"), QStringLiteral("carl")};
    QTest::newRow("digits: anywhere in the phone")
        << QStringLiteral("47")
        << QStringList{QStringLiteral("Anna"), QStringLiteral("ANNA"), QStringLiteral("carl")};
    QTest::newRow("plus alone finds every phone")
        << QStringLiteral("+") << QStringList{QStringLiteral("+47 98765"), QStringLiteral("anneli"),
                                              QStringLiteral("Eve"),       QStringLiteral("Zed"),
                                              QStringLiteral("Anna"),      QStringLiteral("ANNA"),
                                              QStringLiteral("Bob"),       QStringLiteral("carl"),
                                              QStringLiteral("Dora")};
    QTest::newRow("nothing matches") << QStringLiteral("zzz") << QStringList{};
}

void TestContactTreeModel::filter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, contacts);
    m_model->RebuildTree(typed);
    QCOMPARE(contactLabels(), contacts);
    // Groups are never filtered out, the empty ones included.
    for (const QString &group :
         {QStringLiteral("Root/Archive"), QStringLiteral("Root/Family/Cousins"),
          QStringLiteral("Root/Friends/Empty"), QStringLiteral("Root/Friends/Work")}) {
        QVERIFY2(node(group).isValid(), qPrintable(group));
    }
}

// Names outside ASCII are found in any case, as QString::toLower folds them, also
// where the lower case is longer than the name or lies outside the basic plane.
void TestContactTreeModel::filterFoldsCaseBeyondAscii_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("contacts");
    const auto u = [](const char *text) { return QString::fromUtf8(text); };
    QTest::newRow("umlaut, typed small") << u("ä") << QStringList{u("Ärger")};
    QTest::newRow("umlaut, typed capital") << u("ÄR") << QStringList{u("Ärger")};
    QTest::newRow("greek") << u("σοφ") << QStringList{u("ΣΟΦΙΑ")};
    QTest::newRow("cyrillic mixed case") << u("иВаН") << QStringList{u("Иван")};
    QTest::newRow("dotted capital I grows") << u("İpe") << QStringList{u("İpek")};
    QTest::newRow("dotted capital I, then more") << u("i\u0307pek") << QStringList{u("İpek")};
    QTest::newRow("outside the basic plane") << u("\U00010428") << QStringList{u("\U00010400x")};
    QTest::newRow("and the ASCII after it") << u("X") << QStringList{u("\U00010400x")};
}

void TestContactTreeModel::filterFoldsCaseBeyondAscii()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, contacts);
    const QStringList names{QString::fromUtf8("Ärger"), QString::fromUtf8("ΣΟΦΙΑ"),
                            QString::fromUtf8("Иван"), QString::fromUtf8("İpek"),
                            QString::fromUtf8("\U00010400x")};
    for (qsizetype i = 0; i < names.size(); ++i)
        addContact(QStringLiteral("%1\t0\t%2").arg(100 + i).arg(names.at(i)));
    m_model->RebuildTree(typed);
    QCOMPARE(contactLabels(), contacts);
}

// Typing on from an earlier search text looks only at what that one matched; going
// back or typing something else starts afresh. Either way the tree is the one a
// fresh model builds for the last text, also when the lists changed in between.
void TestContactTreeModel::narrowingGivesTheFreshTree_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("change"); // made before the last text
    const auto texts = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *text : list)
            out << QString::fromUtf8(text);
        return out;
    };
    QTest::newRow("extending") << texts({"a", "an", "ann", "anne"}) << QString();
    QTest::newRow("extending in front") << texts({"nn", "ann"}) << QString();
    QTest::newRow("extending a phone") << texts({"+", "+4", "+47", "+479"}) << QString();
    QTest::newRow("shortening") << texts({"anne", "ann", "an", "a", ""}) << QString();
    QTest::newRow("replacing") << texts({"ann", "bo", "b", "zed"}) << QString();
    QTest::newRow("to nothing and back") << texts({"zzz", "zz", "ann"}) << QString();
    QTest::newRow("phone edited") << texts({"+4", "+47"}) << QStringLiteral("phone");
    QTest::newRow("name edited") << texts({"a", "an"}) << QStringLiteral("name");
    QTest::newRow("contact added") << texts({"a", "an"}) << QStringLiteral("add");
    QTest::newRow("contact removed") << texts({"a", "an"}) << QStringLiteral("remove");
}

void TestContactTreeModel::narrowingGivesTheFreshTree()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, change);
    for (qsizetype i = 0; i + 1 < typed.size(); ++i)
        m_model->RebuildTree(typed.at(i));
    if (change == QLatin1String("phone")) {
        // Bob's phone did not match "+4"; now it matches "+47".
        m_session->findContactById(3)->phone = QStringLiteral("4700");
    } else if (change == QLatin1String("name")) {
        m_session->findContactById(9)->name = QStringLiteral("Zander");
    } else if (change == QLatin1String("add")) {
        addContact(QStringLiteral("30\t12\tJoanna"));
    } else if (change == QLatin1String("remove")) {
        m_model->ClearTree();
        m_session->ContactList.removeAt(0);
    }
    m_model->RebuildTree(typed.last());

    ContactTreeModel fresh(*m_session, *m_settings, QCollator(QLocale(QLocale::English)));
    fresh.RebuildTree(typed.last());
    QCOMPARE(treeLines(*m_model), treeLines(fresh));
}

// The sort keys of a big address book are made on a worker thread: the order is the
// collator's all the same, equal labels in list order, unread contacts first.
void TestContactTreeModel::bigAddressBookSortsLikeASmallOne()
{
    m_model->ClearTree();
    QStringList lines;
    static const char *const names[] = {"anna", "Bob", "ANNA", "zed", "Émile", "eve", "", "Dora"};
    for (int i = 1; i <= 12000; ++i) {
        lines << QStringLiteral("%1\t11\t\t%2\t%3\t47\t0")
                     .arg(i)
                     .arg(QString::fromUtf8(names[i % 8]) + QString::number(i % 50))
                     .arg(1000 + i);
    }
    ReadContacts(*m_session, lines, {});
    for (qsizetype i = 0; i < m_session->ContactList.size(); i += 97)
        m_session->ContactList.recordAt(i)->hasUnread = true;
    m_model->RebuildTree(QString());

    const QModelIndex work = node(QStringLiteral("Root/Friends/Work"));
    QCOMPARE(m_model->rowCount(work), 12000);
    QCollator collator{QLocale(QLocale::English)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto place = [&](int row) {
        const ContactData *record = m_model->record(m_model->index(row, 0, work));
        return std::make_tuple(record, ContactCaption(*record));
    };
    for (int row = 1; row < 12000; ++row) {
        const auto [before, beforeLabel] = place(row - 1);
        const auto [after, afterLabel] = place(row);
        if (before->hasUnread != after->hasUnread) {
            QVERIFY(before->hasUnread);
            continue;
        }
        const int order = collator.compare(beforeLabel, afterLabel);
        QVERIFY2(order < 0 || (order == 0 && before->id < after->id),
                 qPrintable(beforeLabel + QStringLiteral(" / ") + afterLabel));
    }
}

// A big address book's labels and search texts are made on two threads, each for a
// part of the slots, and joined: every row still shows its own record's caption, and
// every search finds exactly what a look at each record finds, in both parts alike.
void TestContactTreeModel::bigAddressBookSearchesLikeASmallOne()
{
    m_model->ClearTree();
    const QStringList names{
        QString::fromUtf8("İpek"),  QStringLiteral("anna"), QString(),
        QString::fromUtf8("Ärger"), QStringLiteral("Bob"),  QString::fromUtf8("\U00010400x")};
    QStringList lines;
    constexpr int count = 24000; // well above where the work is shared
    for (int i = 1; i <= count; ++i) {
        const QString name = names.at(i % names.size()).isEmpty()
                                 ? QString()
                                 : names.at(i % names.size()) + QString::number(i % 97);
        lines << QStringLiteral("%1\t11\t\t%2\t%3\t47\t0").arg(i).arg(name).arg(100000 + i);
    }
    ReadContacts(*m_session, lines, {});

    const auto shown = [this] {
        const QModelIndex work = node(QStringLiteral("Root/Friends/Work"));
        QList<const ContactData *> records;
        for (int row = 0; row < m_model->rowCount(work); ++row) {
            const QModelIndex index = m_model->index(row, 0, work);
            const ContactData *record = m_model->record(index);
            if (record && !record->isGroup)
                records << record;
            if (record && index.data().toString() != ContactCaption(*record))
                return QList<const ContactData *>{nullptr}; // a label that is not its record's
        }
        return records;
    };
    m_model->RebuildTree(QString());
    QCOMPARE(shown().size(), count);

    const QStringList filters{QString::fromUtf8("pek1"),        QString::fromUtf8("i\u0307pek"),
                              QString::fromUtf8("ÄRG"),         QStringLiteral("anna4"),
                              QStringLiteral("+1002"),          QStringLiteral("2399"),
                              QString::fromUtf8("\U00010428x9")};
    for (const QString &filter : filters) {
        m_model->RebuildTree(filter);
        QList<qint32> found;
        for (const ContactData *record : shown()) {
            QVERIFY2(record, qPrintable(filter));
            found << record->id;
        }
        QList<qint32> expected;
        const QString lower = filter.toLower();
        for (const auto &entry : m_session->ContactList) {
            const ContactData &record = *entry.record;
            if (record.name.toLower().contains(lower) ||
                (QLatin1Char('+') + record.phone).contains(filter)) {
                expected << record.id;
            }
        }
        std::sort(found.begin(), found.end());
        QVERIFY2(!expected.isEmpty(), qPrintable(filter));
        QCOMPARE(found, expected);
    }
}

void TestContactTreeModel::bigAddressBookChangedWhileItIsLaidOut_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("turn"); // the turn of the event loop that reads or rebuilds
    QTest::newRow("renamed and moved") << QStringLiteral("edit") << 0;
    for (int turn = 1; turn <= 4; ++turn) {
        QTest::addRow("read again and rebuilt, turn %d", turn) << QStringLiteral("reread") << turn;
        QTest::addRow("rebuilt with a filter, turn %d", turn) << QStringLiteral("rebuild") << turn;
        // As a sign-in does: the tree emptied and the book read, no rebuild.
        QTest::addRow("read again only, turn %d", turn) << QStringLiteral("read") << turn;
    }
    // The book was shown, then read again with the same texts (as a reply from a
    // stranger makes it): the table fits, the slots are laid out anew on a worker.
    QTest::newRow("same texts, renamed and moved") << QStringLiteral("same edit") << 0;
    for (int turn = 1; turn <= 3; ++turn) {
        QTest::addRow("same texts, read again and rebuilt, turn %d", turn)
            << QStringLiteral("same reread") << turn;
        QTest::addRow("same texts, rebuilt with a filter, turn %d", turn)
            << QStringLiteral("same rebuild") << turn;
        QTest::addRow("same texts, read again only, turn %d", turn)
            << QStringLiteral("same read") << turn;
    }
}

// A big book's sort table and slots are made on worker threads while events go on;
// whatever those events change (records edited, the book read again and the tree
// rebuilt in the middle), the tree that comes out is the one a fresh model makes of
// the lists as they end up.
void TestContactTreeModel::bigAddressBookChangedWhileItIsLaidOut()
{
    QFETCH(QString, change);
    QFETCH(int, turn);
    const auto book = [](int count, int shift) {
        QStringList lines;
        for (int i = 1; i <= count; ++i) {
            lines << QStringLiteral("%1\t%2\t\tName %3\t%4\t47\t0")
                         .arg(i)
                         .arg(i % 3 == 0 ? 12 : 11)
                         .arg((i * 7919 + shift) % count)
                         .arg(1000 + i);
        }
        return lines;
    };
    // On a busy machine the worker can finish before the event loop turns even once,
    // and then nothing happened in between: the scene is played again (a few times at
    // most) until something did.
    const bool sameTexts = change.startsWith(QLatin1String("same "));
    if (sameTexts)
        change = change.mid(5);
    int turns = 0;
    for (int attempt = 0; attempt < 5 && turns == 0; ++attempt) {
        m_model->ClearTree();
        ReadContacts(*m_session, book(12000, 0), {});
        if (sameTexts) {
            m_model->RebuildTree(QString());
            m_model->ClearTree();
            QStringList again = book(12000, 0);
            again.append(QStringLiteral("12001\t11\t\tNewcomer\t555\t47\t0"));
            ReadContacts(*m_session, again, {});
        }
        QTimer meanwhile;
        meanwhile.setInterval(0);
        connect(&meanwhile, &QTimer::timeout, this, [&] {
            ++turns;
            if (change == QLatin1String("edit")) {
                ContactData *record = m_session->ContactList.recordAt((turns * 101) % 12000);
                record->name = QStringLiteral("Edited %1").arg(turns);
                record->parentId = turns % 2 == 0 ? 12 : 11;
            } else if (turns == turn) {
                meanwhile.stop();
                m_model->ClearTree();
                if (change != QLatin1String("rebuild"))
                    ReadContacts(*m_session, book(9000, 5), {});
                if (change != QLatin1String("read")) {
                    m_model->RebuildTree(
                        change == QLatin1String("rebuild") ? QStringLiteral("name 1") : QString());
                }
            }
        });
        meanwhile.start();
        m_model->RebuildTree(QString());
        meanwhile.stop();

        ContactTreeModel fresh(*m_session, *m_settings, QCollator(QLocale(QLocale::English)));
        fresh.RebuildTree(QString());
        QCOMPARE(treeLines(*m_model), treeLines(fresh));
    }
    QVERIFY(turns > 0);
}

void TestContactTreeModel::bigAddressBookBetweenRebuilds_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("group ticked, then a search") << QStringLiteral("tick");
    QTest::newRow("contact ticked by a click") << QStringLiteral("toggle");
    QTest::newRow("renamed and moved inside a flow") << QStringLiteral("flow");
    QTest::newRow("renamed and moved, then told") << QStringLiteral("told");
    QTest::newRow("reply for a contact the search hides") << QStringLiteral("reply");
    QTest::newRow("contact added") << QStringLiteral("added");
}

// A big book's rebuild does not look at every record when nothing could have changed
// them since the last one (TrustedFrom): whatever did change them through the model,
// a flow or recordsEdited shows in the next rebuild exactly as a fresh model shows it.
void TestContactTreeModel::bigAddressBookBetweenRebuilds()
{
    QFETCH(QString, change);
    const int count = int(ContactTreeModel::TrustedFrom) + 2000;
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        lines << QStringLiteral("%1\t%2\t\tName %3\t%4\t47\t0")
                     .arg(i)
                     .arg(i % 3 == 0 ? 12 : 11)
                     .arg((i * 7919) % count)
                     .arg(1000 + i);
    }
    m_model->ClearTree();
    ReadContacts(*m_session, lines, {});
    m_model->RebuildTree(QString());
    ContactData *renamed = m_session->ContactList.recordAt(17);
    ContactData *moved = m_session->ContactList.recordAt(4001);
    if (change == QLatin1String("tick")) {
        m_model->SetCheckState(node(QStringLiteral("Root/Friends/Work")), true);
    } else if (change == QLatin1String("toggle")) {
        m_model->toggleCheck(m_model->FindContactNode(moved));
    } else if (change == QLatin1String("flow")) {
        const FlowGate::Scope flow(m_session->Flows);
        renamed->name = QStringLiteral("Aaron");
        moved->parentId = 20;
    } else if (change == QLatin1String("told")) {
        renamed->name = QStringLiteral("Aaron");
        moved->parentId = 20;
        m_model->recordsEdited();
    } else if (change == QLatin1String("reply")) {
        m_model->RebuildTree(QStringLiteral("name 1"));
        m_model->FlagNewReplyById(moved->id); // "Name 23838": hidden
    } else if (change == QLatin1String("added")) {
        addContact(QStringLiteral("%1\t12\tAdded").arg(count + 1));
    }
    const auto shownWithImages = [](const ContactTreeModel &model) {
        QStringList shown;
        model.forEachNode([&](const QModelIndex &index, ContactData &) {
            shown << index.parent().data().toString() + QLatin1Char('/') + index.data().toString() +
                         QLatin1Char(' ') +
                         QString::number(index.data(ContactTreeModel::ImageRole).toInt());
            return true;
        });
        return shown;
    };
    for (const QString &filter : {QStringLiteral("name 2"), QString()}) {
        m_model->ClearTree();
        m_model->RebuildTree(filter);
        ContactTreeModel fresh(*m_session, *m_settings, QCollator(QLocale(QLocale::English)));
        fresh.RebuildTree(filter);
        QCOMPARE(shownWithImages(*m_model), shownWithImages(fresh));
        QCOMPARE(m_model->recipientIds(), fresh.recipientIds());
    }
}

void TestContactTreeModel::siblingOrder()
{
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->rootIndex().data().toString(), QStringLiteral("Root"));
    // Contacts first, then groups; each by label without regard to case, equal labels
    // in list order.
    QCOMPARE(childLabels(QStringLiteral("Root")),
             (QStringList{QStringLiteral("+47 98765"), QStringLiteral("Archive"),
                          QStringLiteral("Family"), QStringLiteral("Friends")}));
    QCOMPARE(
        childLabels(QStringLiteral("Root/Family")),
        (QStringList{QStringLiteral("anneli"), QStringLiteral("Eve"), QStringLiteral("Cousins")}));
    QCOMPARE(childLabels(QStringLiteral("Root/Friends")),
             (QStringList{QStringLiteral("Anna"), QStringLiteral("ANNA"), QStringLiteral("Bob"),
                          QStringLiteral("Empty"), QStringLiteral("Work")}));
    QCOMPARE(image(QStringLiteral("Root/Friends")), int(ContactTreeModel::GroupNoneTicked));
    QCOMPARE(image(QStringLiteral("Root/Friends/Bob")), int(ContactTreeModel::ContactUnticked));
}

void TestContactTreeModel::labelsAndHints_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("hint");
    QTest::newRow("named") << QStringLiteral("Root/Friends/Anna")
                           << QStringLiteral("Anna\n47 4712345\n\nCountry: Norway\nGroup: Friends");
    QTest::newRow("nameless") << QStringLiteral("Root/+47 98765")
                              << QStringLiteral("47 98765\n\nCountry: Norway\nGroup: Root");
}

void TestContactTreeModel::labelsAndHints()
{
    QFETCH(QString, path);
    QFETCH(QString, hint);
    QVERIFY(node(path).isValid());
    QCOMPARE(node(path).data(ContactTreeModel::HintRole).toString(), hint);
    QVERIFY(node(QStringLiteral("Root/Friends")).data(ContactTreeModel::HintRole).isNull());
}

// --- ticks ------------------------------------------------------------------------

void TestContactTreeModel::partlyTickedGroupAndItsParent()
{
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy ticks(m_model.get(), &ContactTreeModel::ticksChanged);

    m_model->toggleCheck(node(QStringLiteral("Root/Family/Cousins/Zed")));
    QCOMPARE(image(QStringLiteral("Root/Family/Cousins/Zed")),
             int(ContactTreeModel::ContactTicked));
    QCOMPARE(image(QStringLiteral("Root/Family/Cousins")), int(ContactTreeModel::GroupAllTicked));
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupPartlyTicked));

    m_model->toggleCheck(node(QStringLiteral("Root/Family/Eve")));
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupPartlyTicked));

    // The last one of the group: the group, then its parent, are all ticked now.
    changed.clear();
    m_model->toggleCheck(node(QStringLiteral("Root/Family/anneli")));
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupAllTicked));
    QCOMPARE(image(QStringLiteral("Root")), int(ContactTreeModel::GroupPartlyTicked));
    QCOMPARE(m_session->GroupList.find(QStringLiteral("20"))->nodeFlags,
             qint32(ContactData::CheckedFlag));
    QCOMPARE(ticks.size(), 3);

    // The view hears about every picture that changed.
    QSet<QString> repainted;
    for (const QList<QVariant> &signal : std::as_const(changed)) {
        const auto first = signal.at(0).value<QModelIndex>();
        const auto last = signal.at(1).value<QModelIndex>();
        for (int row = first.row(); row <= last.row(); ++row)
            repainted << first.siblingAtRow(row).data().toString();
    }
    QCOMPARE(repainted, (QSet<QString>{QStringLiteral("anneli"), QStringLiteral("Family")}));
}

void TestContactTreeModel::iconClickOnAGroup()
{
    const QStringList below{QStringLiteral("Root/Family/Eve"), QStringLiteral("Root/Family/anneli"),
                            QStringLiteral("Root/Family/Cousins/Zed")};
    m_model->toggleCheck(node(QStringLiteral("Root/Family/Eve")));
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupPartlyTicked));

    m_model->toggleCheck(node(QStringLiteral("Root/Family")));
    for (const QString &path : below)
        QCOMPARE(image(path), int(ContactTreeModel::ContactTicked));
    QCOMPARE(image(QStringLiteral("Root/Family/Cousins")), int(ContactTreeModel::GroupAllTicked));
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupAllTicked));
    QCOMPARE(image(QStringLiteral("Root")), int(ContactTreeModel::GroupPartlyTicked));

    m_model->toggleCheck(node(QStringLiteral("Root/Family")));
    for (const QString &path : below)
        QCOMPARE(image(path), int(ContactTreeModel::ContactUnticked));
    QCOMPARE(image(QStringLiteral("Root/Family/Cousins")), int(ContactTreeModel::GroupNoneTicked));
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupNoneTicked));
    QCOMPARE(image(QStringLiteral("Root")), int(ContactTreeModel::GroupNoneTicked));
    // The root keeps its own mark whatever the ticks do.
    QCOMPARE(m_model->record(m_model->rootIndex())->nodeFlags, qint32(ContactData::RootFlag));
}

void TestContactTreeModel::selectAllAndClear()
{
    m_session->ContactList.find(QStringLiteral("7"))->hasUnread = true;
    m_model->RebuildTree(QString());

    m_model->SetCheckState(m_model->rootIndex(), true);
    QCOMPARE(image(QStringLiteral("Root")), int(ContactTreeModel::GroupAllTicked));
    QCOMPARE(image(QStringLiteral("Root/Archive")), int(ContactTreeModel::GroupAllTicked));
    QCOMPARE(image(QStringLiteral("Root/Friends/Work/Dora")), int(ContactTreeModel::ContactTicked));
    QCOMPARE(image(QStringLiteral("Root/Family/Eve")), int(ContactTreeModel::UnreadTicked));
    QVERIFY(m_model->hasTickedContact());
    QCOMPARE(m_model->tickedContacts().size(), 9);

    m_model->SetCheckState(m_model->rootIndex(), false);
    QCOMPARE(image(QStringLiteral("Root")), int(ContactTreeModel::GroupNoneTicked));
    QCOMPARE(image(QStringLiteral("Root/Family/Eve")), int(ContactTreeModel::UnreadUnticked));
    QVERIFY(!m_model->hasTickedContact());
}

void TestContactTreeModel::rebuildWorksOutGroupStatesFromWhatIsShown()
{
    // Ticks live in the records; a group's mark left from an earlier state does not
    // count, only the children the tree shows.
    m_session->ContactList.find(QStringLiteral("7"))->nodeFlags = ContactData::CheckedFlag;
    m_session->GroupList.find(QStringLiteral("21"))->nodeFlags = ContactData::CheckedFlag;
    m_model->RebuildTree(QString());
    QCOMPARE(image(QStringLiteral("Root/Family/Eve")), int(ContactTreeModel::ContactTicked));
    QCOMPARE(image(QStringLiteral("Root/Family/Cousins")), int(ContactTreeModel::GroupNoneTicked));
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupPartlyTicked));
    QCOMPARE(image(QStringLiteral("Root")), int(ContactTreeModel::GroupPartlyTicked));

    // Filtered down to the ticked contact, anneli no longer counts; the empty
    // subgroup still does.
    m_model->RebuildTree(QStringLiteral("eve"));
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupPartlyTicked));
    m_model->toggleCheck(node(QStringLiteral("Root/Family/Cousins")));
    QCOMPARE(image(QStringLiteral("Root/Family/Cousins")), int(ContactTreeModel::GroupAllTicked));
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupAllTicked));
    // A group that shows nothing keeps its own tick through a rebuild.
    m_model->RebuildTree(QStringLiteral("eve"));
    QCOMPARE(image(QStringLiteral("Root/Family")), int(ContactTreeModel::GroupAllTicked));
}

// --- unread marks -----------------------------------------------------------------

void TestContactTreeModel::unreadSortsFirstUntilClicked()
{
    QSignalSpy flagged(m_model.get(), &ContactTreeModel::replyFlagged);
    QSignalSpy cleared(m_model.get(), &ContactTreeModel::unreadCleared);
    QSignalSpy sound(m_model.get(), &ContactTreeModel::soundRequested);
    const QPersistentModelIndex anneli = node(QStringLiteral("Root/Family/anneli"));
    QCOMPARE(anneli.row(), 0);

    m_session->ContactList.find(QStringLiteral("7"))->hasUnread = true;
    m_model->FlagNewReplyById(7);
    QCOMPARE(
        childLabels(QStringLiteral("Root/Family")),
        (QStringList{QStringLiteral("Eve"), QStringLiteral("anneli"), QStringLiteral("Cousins")}));
    QCOMPARE(image(QStringLiteral("Root/Family/Eve")), int(ContactTreeModel::UnreadUnticked));
    QCOMPARE(flagged.size(), 1);
    QCOMPARE(flagged.at(0).at(0).value<QModelIndex>().data().toString(), QStringLiteral("Eve"));
    QCOMPARE(sound.size(), 1);
    // What the view holds follows the move.
    QCOMPARE(anneli.row(), 1);
    QCOMPARE(anneli.data().toString(), QStringLiteral("anneli"));

    // The mark lives in the record: a rebuild keeps the order and the blinking.
    m_model->RebuildTree(QString());
    QCOMPARE(childLabels(QStringLiteral("Root/Family")).first(), QStringLiteral("Eve"));
    QCOMPARE(flagged.size(), 2);
    QCOMPARE(sound.size(), 1);

    QVERIFY(m_model->clearUnread(node(QStringLiteral("Root/Family/Eve"))));
    QCOMPARE(
        childLabels(QStringLiteral("Root/Family")),
        (QStringList{QStringLiteral("anneli"), QStringLiteral("Eve"), QStringLiteral("Cousins")}));
    QCOMPARE(image(QStringLiteral("Root/Family/Eve")), int(ContactTreeModel::ContactUnticked));
    QVERIFY(!m_session->ContactList.find(QStringLiteral("7"))->hasUnread);
    QCOMPARE(cleared.size(), 1);
    QVERIFY(!m_model->clearUnread(node(QStringLiteral("Root/Family/Eve"))));
    QCOMPARE(cleared.size(), 1);
}

void TestContactTreeModel::flagNewReplyByIdSkipsGroups()
{
    // Group 8 (Archive) comes before contact 8 (anneli) in display order.
    m_model->toggleCheck(node(QStringLiteral("Root/Family/anneli")));
    m_model->FlagNewReplyById(8);
    QCOMPARE(image(QStringLiteral("Root/Family/anneli")), int(ContactTreeModel::UnreadTicked));
    QCOMPARE(image(QStringLiteral("Root/Archive")), int(ContactTreeModel::GroupNoneTicked));
    QVERIFY(!m_session->GroupList.find(QStringLiteral("8"))->hasUnread);

    // A contact the filter hides has no node, yet its new reply blinks and rings as
    // any other; the mark shows once the filter lets the contact through.
    m_model->RebuildTree(QStringLiteral("bob"));
    QSignalSpy flagged(m_model.get(), &ContactTreeModel::replyFlagged);
    QSignalSpy sound(m_model.get(), &ContactTreeModel::soundRequested);
    m_model->FlagNewReplyById(1);
    QCOMPARE(flagged.size(), 1);
    QVERIFY(!flagged.at(0).at(0).value<QModelIndex>().isValid());
    QCOMPARE(sound.size(), 1);
    QVERIFY(m_session->ContactList.find(QStringLiteral("1"))->hasUnread);
    QCOMPARE(contactLabels(), QStringList{QStringLiteral("Bob")});
    m_model->RebuildTree(QString());
    QCOMPARE(image(QStringLiteral("Root/Friends/Anna")), int(ContactTreeModel::UnreadUnticked));

    // An id that no contact has is no reply of the address book: nothing happens.
    flagged.clear();
    sound.clear();
    m_model->FlagNewReplyById(4242);
    QVERIFY(flagged.isEmpty());
    QVERIFY(sound.isEmpty());

    // While the tree is cleared for new lists, the rebuild that follows tells.
    m_model->ClearTree();
    m_model->FlagNewReplyById(3);
    QVERIFY(flagged.isEmpty());
    QVERIFY(sound.isEmpty());
    QVERIFY(m_session->ContactList.find(QStringLiteral("3"))->hasUnread);
    m_model->RebuildTree(QString());
    QCOMPARE(flagged.size(), 1);
    QCOMPARE(image(QStringLiteral("Root/Friends/Bob")), int(ContactTreeModel::UnreadUnticked));
}

void TestContactTreeModel::soundFollowsQuietAndTheOption()
{
    QSignalSpy sound(m_model.get(), &ContactTreeModel::soundRequested);
    m_model->FlagNewReply(QModelIndex(), false);
    QCOMPARE(sound.size(), 1);
    m_model->FlagNewReply(node(QStringLiteral("Root/Friends/Bob")), true);
    QCOMPARE(sound.size(), 1);
    m_settings->generalSettings.sound = false;
    m_model->FlagNewReply(QModelIndex(), false);
    QCOMPARE(sound.size(), 1);
}

// --- expansion --------------------------------------------------------------------

void TestContactTreeModel::expansionIsRememberedPerUser()
{
    const auto labels = [this] {
        QStringList result;
        for (const QModelIndex &index : m_model->nodesToExpand())
            result << index.data().toString();
        return result;
    };
    QCOMPARE(labels(), QStringList{QStringLiteral("Root")});

    m_model->TreeExpanded(node(QStringLiteral("Root")));
    m_model->TreeExpanded(node(QStringLiteral("Root/Friends")));
    m_model->TreeExpanded(node(QStringLiteral("Root/Friends/Work")));
    m_model->TreeExpanded(node(QStringLiteral("Root/Friends")));
    m_model->TreeExpanded(node(QStringLiteral("Root/Friends/Bob"))); // not a group
    m_model->TreeCollapsed(node(QStringLiteral("Root/Friends")));
    m_model->TreeCollapsed(node(QStringLiteral("Root")));
    QCOMPARE(m_settings->currentUser()->expanded, QStringList{QStringLiteral("11")});

    m_settings->SelectUser(QStringLiteral("bob"));
    m_model->RebuildTree(QString());
    QCOMPARE(labels(), QStringList{QStringLiteral("Root")});

    m_settings->SelectUser(QStringLiteral("alice"));
    m_model->RebuildTree(QString());
    // The root always, though alice collapsed it.
    QCOMPARE(labels(), (QStringList{QStringLiteral("Root"), QStringLiteral("Work")}));
}

// --- walks ------------------------------------------------------------------------

void TestContactTreeModel::recipientsOfATickedGroup()
{
    m_model->toggleCheck(node(QStringLiteral("Root/Family")));
    QCOMPARE(m_model->recipientIds(), (QList<qint32>{8, 7, 9}));
    QCOMPARE(m_model->tickedContacts().size(), 3);
}

void TestContactTreeModel::recipientsHiddenByTheFilterAreLeftOut()
{
    m_model->toggleCheck(node(QStringLiteral("Root/Friends/Anna")));
    m_model->toggleCheck(node(QStringLiteral("Root/Friends/Bob")));
    m_model->RebuildTree(QStringLiteral("bob"));
    QCOMPARE(m_model->recipientIds(), QList<qint32>{3});
    m_model->RebuildTree(QString());
    QCOMPARE(m_model->recipientIds(), (QList<qint32>{1, 3}));
}

void TestContactTreeModel::recipientsListEachIdOnce()
{
    addContact(QStringLiteral("3\t20\tBob again"));
    m_model->RebuildTree(QString());
    m_model->SetCheckState(m_model->rootIndex(), true);
    QCOMPARE(m_model->tickedContacts().size(), 10);
    QCOMPARE(m_model->recipientIds(), (QList<qint32>{6, 8, 3, 7, 9, 1, 2, 4, 5}));
}

void TestContactTreeModel::findContactNode()
{
    ContactData *dora = m_session->ContactList.find(QStringLiteral("5"));
    QCOMPARE(m_model->FindContactNode(dora), node(QStringLiteral("Root/Friends/Work/Dora")));
    m_model->RebuildTree(QStringLiteral("anna"));
    QVERIFY(!m_model->FindContactNode(dora).isValid());
    m_model->ClearTree();
    QCOMPARE(m_model->rowCount(m_model->rootIndex()), 0);
    QVERIFY(!m_model->FindContactNode(m_session->ContactList.find(QStringLiteral("1"))).isValid());
}

// A contact's index names its row in its group: whatever an edit does, every index a
// view holds must still name the same node, or none when the node went.
void TestContactTreeModel::indexesFollowEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("tree");
    const QStringList head{QStringLiteral("/Root"), QStringLiteral("Root/+47 98765"),
                           QStringLiteral("Root/Archive"), QStringLiteral("Root/Family")};
    const QStringList family{QStringLiteral("Family/anneli"), QStringLiteral("Family/Eve"),
                             QStringLiteral("Family/Cousins"), QStringLiteral("Cousins/Zed")};
    const QStringList work{QStringLiteral("Friends/Work"), QStringLiteral("Work/carl"),
                           QStringLiteral("Work/Dora")};
    const QString friends = QStringLiteral("Root/Friends");
    const QString anna = QStringLiteral("Friends/Anna");
    const QString annaCaps = QStringLiteral("Friends/ANNA");
    const QString bob = QStringLiteral("Friends/Bob");
    const QString empty = QStringLiteral("Friends/Empty");

    QTest::newRow("contact added, then sorted")
        << QStringLiteral("add")
        << head + family +
               QStringList{friends, QStringLiteral("Friends/Aaron"), anna, annaCaps, bob, empty} +
               work;
    QTest::newRow("contact removed")
        << QStringLiteral("remove Anna")
        << head + family + QStringList{friends, annaCaps, bob, empty} + work;
    QTest::newRow("contact moved to another group")
        << QStringLiteral("move Bob")
        << head + family +
               QStringList{QStringLiteral("Family/Bob"), friends, anna, annaCaps, empty} + work;
    QTest::newRow("contact moved to the end of its group")
        << QStringLiteral("move Anna")
        << head + family + QStringList{friends, annaCaps, bob, empty} + work + QStringList{anna};
    QTest::newRow("group moved with its contacts") << QStringLiteral("move Work")
                                                   << head + family +
                                                          QStringList{QStringLiteral("Family/Work"),
                                                                      QStringLiteral("Work/carl"),
                                                                      QStringLiteral("Work/Dora"),
                                                                      friends,
                                                                      anna,
                                                                      annaCaps,
                                                                      bob,
                                                                      empty};
    QTest::newRow("group removed with its contacts")
        << QStringLiteral("remove Work")
        << head + family + QStringList{friends, anna, annaCaps, bob, empty};
    QTest::newRow("children removed")
        << QStringLiteral("remove children") << head + family + QStringList{friends};
    QTest::newRow("reply sorts the contact first")
        << QStringLiteral("reply")
        << head + family + QStringList{friends, bob, anna, annaCaps, empty} + work;
    QTest::newRow("contact relabelled, then sorted")
        << QStringLiteral("relabel")
        << head + family +
               QStringList{friends,
                           anna,
                           annaCaps,
                           bob,
                           empty,
                           QStringLiteral("Friends/Work"),
                           QStringLiteral("Work/Ada"),
                           QStringLiteral("Work/carl")};
}

void TestContactTreeModel::indexesFollowEdits()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, tree);
    QList<std::pair<ContactData *, QPersistentModelIndex>> held;
    m_model->forEachNode([&](const QModelIndex &index, ContactData &record) {
        held.append({&record, QPersistentModelIndex(index)});
        return true;
    });
    const auto at = [this](const char *path) { return node(QString::fromLatin1(path)); };

    if (edit == QLatin1String("add")) {
        auto *aaron = new ContactData(QStringLiteral("Aaron"), 10);
        aaron->isGroup = false;
        aaron->id = 50;
        m_session->ContactList.append(QStringLiteral("50"), aaron);
        QVERIFY(m_model->addNode(at("Root/Friends"), aaron).isValid());
        m_model->sortTree();
    } else if (edit == QLatin1String("remove Anna")) {
        m_model->removeNode(at("Root/Friends/Anna"));
    } else if (edit == QLatin1String("move Bob")) {
        QVERIFY(m_model->moveNode(at("Root/Friends/Bob"), at("Root/Family")));
    } else if (edit == QLatin1String("move Anna")) {
        QVERIFY(m_model->moveNode(at("Root/Friends/Anna"), at("Root/Friends")));
    } else if (edit == QLatin1String("move Work")) {
        QVERIFY(m_model->moveNode(at("Root/Friends/Work"), at("Root/Family")));
    } else if (edit == QLatin1String("remove Work")) {
        m_model->removeNode(at("Root/Friends/Work"));
    } else if (edit == QLatin1String("remove children")) {
        m_model->removeChildren(at("Root/Friends"));
    } else if (edit == QLatin1String("reply")) {
        m_model->FlagNewReplyById(3);
    } else if (edit == QLatin1String("relabel")) {
        const QModelIndex dora = at("Root/Friends/Work/Dora");
        m_model->record(dora)->name = QStringLiteral("Ada");
        m_model->relabel(dora);
        m_model->sortTree();
    }
    QCOMPARE(treeLines(*m_model), tree);

    for (const auto &[record, index] : std::as_const(held)) {
        const QModelIndex now = m_model->nodeOfRecord(record);
        QCOMPARE(QModelIndex(index), now);
        if (now.isValid()) {
            QCOMPARE(m_model->record(index), record);
            QCOMPARE(index.parent(), now.parent());
        }
    }
    // What the tree shows now is found again, node by node, from its own indexes.
    m_model->forEachNode([&](const QModelIndex &index, ContactData &record) {
        [&] { QCOMPARE(m_model->nodeOfRecord(&record), index); }();
        return !QTest::currentTestFailed();
    });
}

// --- outside input ----------------------------------------------------------------

void TestContactTreeModel::groupUnderItsOwnIdEndsTheTree()
{
    ReadGroups(*m_session, {QStringLiteral("30\t0\tLoop"), QStringLiteral("30\t30\tLoop again"),
                            QStringLiteral("31\t31\tSelf")});
    addContact(QStringLiteral("40\t30\tInside"));
    m_model->RebuildTree(QString());
    QCOMPARE(childLabels(QStringLiteral("Root")),
             (QStringList{QStringLiteral("+47 98765"), QStringLiteral("Loop")}));
    QCOMPARE(childLabels(QStringLiteral("Root/Loop")),
             (QStringList{QStringLiteral("Inside"), QStringLiteral("Loop again")}));
    QCOMPARE(m_model->rowCount(node(QStringLiteral("Root/Loop/Loop again"))), 0);
}

void TestContactTreeModel::deepNestingIsNoProblem()
{
    m_tester.reset(); // its own checks walk the tree recursively
    QStringList lines;
    constexpr int depth = 50000;
    for (int id = 1; id <= depth; ++id)
        lines << QStringLiteral("%1\t%2\tLevel %1").arg(id).arg(id - 1);
    ReadGroups(*m_session, lines);
    m_session->ContactList.clear();
    addContact(QStringLiteral("1\t%1\tBottom").arg(depth));
    m_model->RebuildTree(QString());
    m_model->SetCheckState(m_model->rootIndex(), true);
    QCOMPARE(m_model->recipientIds(), QList<qint32>{1});
    int nodes = 0;
    m_model->forEachNode([&](const QModelIndex &, ContactData &) { return ++nodes, true; });
    QCOMPARE(nodes, depth + 2);
}

QTEST_GUILESS_MAIN(TestContactTreeModel)
#include "tst_contacttreemodel.moc"
