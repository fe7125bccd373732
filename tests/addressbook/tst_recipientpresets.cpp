// Recipient presets on the contact tree model: the entry built from the ticks,
// every rule of applying one (toggles, colons in names, hidden and unknown
// contacts), the Load and Save actions through scripted dialogs, and the automatic
// "<last preset>".

#include "addressbook/contacttreemodel.h"
#include "addressbook/presetentry.h"
#include "addressbook/recipientpresets.h"
#include "settings/oviksettings.h"
#include "support/recordinguserfeedback.h"
#include "support/sampleaddressbook.h"
#include "support/scriptedpresetdialogs.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The address book of every test is the sample one (support/sampleaddressbook.h).
class TestRecipientPresets : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test function, and for data-driven tests
    // around each row, so no ticks or presets carry over from one row to the next.
    void init();
    void cleanup();

    // Qt Test pairs a slot ending in _data with the slot of the same name without it and runs that
    // one once per row.
    void build_data();
    void build();
    void apply_data();
    void apply();
    void groupsFollowTheAppliedTicks();

    void loadWithoutPresetsTellsSo();
    void loadOkAppliesAndKeepsWhatTheDialogKept();
    void loadCancelledChangesNothing();
    void saveKeepsEntriesOfTheSameName();
    void saveCancelledAddsNothing();
    void lastPresetReplacesTheFirstAutomaticEntry();
    void lastPresetAppliedOnlyWhenKept_data();
    void lastPresetAppliedOnlyWhenKept();

private:
    // Toggles rather than sets: an id that is already ticked becomes unticked, which
    // saveKeepsEntriesOfTheSameName relies on.
    void tick(const QList<qint32> &ids);
    QList<qint32> tickedIds() const;
    // Dereferences the current user, so it may only be used after init has called SelectUser.
    UserSettings &user() const { return *m_settings->currentUser(); }

    // Declared in the order init builds them, since later objects are constructed from earlier
    // ones; cleanup releases them in reverse.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<OvikSettings> m_settings;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ContactTreeModel> m_model;
    RecordingUserFeedback m_feedback;
    ScriptedPresetDialogs m_dialogs;
    std::unique_ptr<RecipientPresets> m_presets;
    // Ids handed to the show-conversation callback, in call order.
    QList<qint32> m_shown;
};

void TestRecipientPresets::init()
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
    m_model->RebuildTree(QString());

    // One test object serves all the test functions, so these members must be emptied by hand, or
    // notices and scripted answers left by an earlier test would show up in the next.
    m_feedback = RecordingUserFeedback();
    m_dialogs = ScriptedPresetDialogs();
    m_shown.clear();
    m_presets = std::make_unique<RecipientPresets>(*m_session, *m_settings, m_feedback, *m_model);
    m_presets->setDialogs(&m_dialogs);
    m_presets->setShowConversation([this](ContactData &contact) { m_shown << contact.id; });
}

void TestRecipientPresets::cleanup()
{
    m_presets.reset();
    m_model.reset();
    m_session.reset();
    m_settings.reset();
    m_dir.reset();
}

void TestRecipientPresets::tick(const QList<qint32> &ids)
{
    for (const qint32 id : ids) {
        const QModelIndex node = m_model->FindContactNode(m_session->findContactById(id));
        // A failed QVERIFY returns from this helper only; the calling test function carries on.
        QVERIFY(node.isValid());
        m_model->toggleCheck(node);
    }
}

// The order is the one tickedContacts gives, and the tests compare it too, so expected lists must
// follow display order and not the order of ticking.
QList<qint32> TestRecipientPresets::tickedIds() const
{
    QList<qint32> ids;
    for (const ContactData *contact : m_model->tickedContacts())
        ids << contact->id;
    return ids;
}

void TestRecipientPresets::build_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<qint32>>("ticks");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entry");

    // The id list starts with a fixed 0, so an entry without contacts still has "0" after the
    // colon.
    QTest::newRow("nothing ticked") << QString() << QList<qint32>{} << "Family"
                                    << "Family:0";
    // Ticked as 5, 1, 8, 6 but written as 6, 8, 1, 5 behind the leading 0.
    QTest::newRow("display order, not tick order")
        << QString() << QList<qint32>{5, 1, 8, 6} << "Mix"
        << "Mix:0,6,8,1,5";
    // The name goes in verbatim: the outer blanks and the inner colon both survive.
    QTest::newRow("colon and blanks in the name") << QString() << QList<qint32>{9} << " a:b "
                                                  << " a:b :0,9";
    QTest::newRow("no name, no entry") << QString() << QList<qint32>{9} << ""
                                       << "";
    // Both 5 and 8 are ticked, but only 5 is still in the tree after filtering by "dora".
    QTest::newRow("what the search hides is left out") << "dora" << QList<qint32>{5, 8} << "Shown"
                                                       << "Shown:0,5";
}

void TestRecipientPresets::build()
{
    QFETCH(QString, filter);
    QFETCH(QList<qint32>, ticks);
    QFETCH(QString, name);
    QFETCH(QString, entry);

    // Ticking comes before filtering here, so that a row can hold a contact that is ticked and
    // then hidden.
    tick(ticks);
    m_model->RebuildTree(filter);
    QCOMPARE(m_presets->BuildPresetEntry(name), entry);
}

void TestRecipientPresets::apply_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<qint32>>("before");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QList<qint32>>("ticked");
    QTest::addColumn<QList<qint32>>("shown");

    // The earlier ticks 1 and 2 are cleared first. Only 7, the first contact found from the list,
    // is passed to the show callback, not 5.
    QTest::newRow("ticks exactly the listed contacts")
        << QString() << QList<qint32>{1, 2} << "Family:0,7,5" << QList<qint32>{7, 5}
        << QList<qint32>{7};
    QTest::newRow("nothing listed unticks everything")
        << QString() << QList<qint32>{1, 3, 9} << "Empty:0" << QList<qint32>{} << QList<qint32>{};
    // 7 goes on, 4 goes on, then 7 goes off again, leaving 4. The conversation shown is still that
    // of 7, as it was the first one found.
    QTest::newRow("an id twice toggles back")
        << QString() << QList<qint32>{} << "Twice:0,7,4,7" << QList<qint32>{4} << QList<qint32>{7};
    QTest::newRow("name with colons")
        << QString() << QList<qint32>{} << "a:b:0,9,4" << QList<qint32>{9, 4} << QList<qint32>{9};
    // The 3 before the colon is the name, so contact 3 must stay unticked.
    QTest::newRow("name of the same text as an id")
        << QString() << QList<qint32>{} << "3:0,1" << QList<qint32>{1} << QList<qint32>{1};
    // 7 and 9 are not in the tree filtered by "a", so 1 is both the only tick and the first
    // contact to show.
    QTest::newRow("contacts hidden by the search are skipped")
        << "a" << QList<qint32>{} << "Some:0,7,9,1" << QList<qint32>{1} << QList<qint32>{1};
    QTest::newRow("unknown ids and the fixed 0 are skipped")
        << QString() << QList<qint32>{} << "Gone:0,999,abc,,3" << QList<qint32>{3}
        << QList<qint32>{3};
    // 10 and 20 are ids of groups in the sample book, as groupsFollowTheAppliedTicks shows; they
    // neither tick their members nor show a conversation.
    QTest::newRow("group ids are not contacts")
        << QString() << QList<qint32>{} << "Groups:0,20,10" << QList<qint32>{} << QList<qint32>{};
    // The list splits into 0, 4 and 5: the blank after 4 ends that item, and the quotes are
    // dropped.
    QTest::newRow("blanks and quotes separate as in comma text")
        << QString() << QList<qint32>{} << "Q:0, 4 \"5\"" << QList<qint32>{4, 5}
        << QList<qint32>{4};
    // The 12 is not taken as an id, yet the earlier tick on 6 is still cleared.
    QTest::newRow("an entry without a colon ticks nothing")
        << QString() << QList<qint32>{6} << "12" << QList<qint32>{} << QList<qint32>{};
}

void TestRecipientPresets::apply()
{
    QFETCH(QString, filter);
    QFETCH(QList<qint32>, before);
    QFETCH(QString, entry);
    QFETCH(QList<qint32>, ticked);
    QFETCH(QList<qint32>, shown);

    // The filter is set before ticking, the reverse of build(), so the entry is applied to a tree
    // that is already filtered.
    m_model->RebuildTree(filter);
    tick(before);
    m_presets->ApplyPresetEntry(entry);
    QCOMPARE(tickedIds(), ticked);
    QCOMPARE(m_shown, shown);
}

void TestRecipientPresets::groupsFollowTheAppliedTicks()
{
    // Ticking 4, 5 and 7 must fill group 11 completely, but groups 10 and 20 and the root only in
    // part.
    m_presets->ApplyPresetEntry(QStringLiteral("Work:0,4,5,7"));
    const auto imageOf = [this](qint32 groupId) {
        for (const auto &entry : m_session->GroupList) {
            if (entry.record->id == groupId)
                return m_model->FindContactNode(entry.record)
                    .data(ContactTreeModel::ImageRole)
                    .toInt();
        }
        // Reached when no group has the id.
        return -1;
    };
    QCOMPARE(imageOf(11), int(ContactTreeModel::GroupAllTicked));
    QCOMPARE(imageOf(10), int(ContactTreeModel::GroupPartlyTicked));
    QCOMPARE(imageOf(20), int(ContactTreeModel::GroupPartlyTicked));
    QCOMPARE(m_model->rootIndex().data(ContactTreeModel::ImageRole).toInt(),
             int(ContactTreeModel::GroupPartlyTicked));
}

void TestRecipientPresets::loadWithoutPresetsTellsSo()
{
    m_presets->LoadExecute(this);
    QCOMPARE(m_feedback.notices, QStringList{QStringLiteral("Presets list is emptry.")});
    QVERIFY(m_dialogs.entriesShown.isEmpty());
}

void TestRecipientPresets::loadOkAppliesAndKeepsWhatTheDialogKept()
{
    user().presets = {QStringLiteral("B:0,1"), QStringLiteral("A:0,5"), QStringLiteral("C:0,9")};
    // The choice carries the entry to apply and the entries to keep; B is missing from the second
    // list, as if deleted in the dialog.
    m_dialogs.choices << PresetDialogs::Choice{QStringLiteral("A:0,5"),
                                               {QStringLiteral("A:0,5"), QStringLiteral("C:0,9")}};
    m_presets->LoadExecute(this);
    QCOMPARE(
        m_dialogs.entriesShown.value(0),
        (QStringList{QStringLiteral("B:0,1"), QStringLiteral("A:0,5"), QStringLiteral("C:0,9")}));
    QCOMPARE(user().presets, (QStringList{QStringLiteral("A:0,5"), QStringLiteral("C:0,9")}));
    QCOMPARE(tickedIds(), QList<qint32>{5});
    QVERIFY(m_feedback.notices.isEmpty());
}

void TestRecipientPresets::loadCancelledChangesNothing()
{
    const QStringList presets{QStringLiteral("B:0,1"), QStringLiteral("A:0,5")};
    user().presets = presets;
    tick({3});
    // An empty optional scripts a cancelled dialog.
    m_dialogs.choices << std::nullopt;
    m_presets->LoadExecute(this);
    QCOMPARE(m_dialogs.entriesShown.size(), 1);
    QCOMPARE(user().presets, presets);
    QCOMPARE(tickedIds(), QList<qint32>{3});
}

void TestRecipientPresets::saveKeepsEntriesOfTheSameName()
{
    tick({9, 1});
    m_dialogs.names << QStringLiteral("Team") << QStringLiteral("Team");
    m_presets->SaveExecute();
    // Toggles 1 off again, so the second entry lists only 9. It is appended beside the first
    // "Team" and does not replace it.
    tick({1});
    m_presets->SaveExecute();
    QCOMPARE(user().presets,
             (QStringList{QStringLiteral("Team:0,9,1"), QStringLiteral("Team:0,9")}));
}

void TestRecipientPresets::saveCancelledAddsNothing()
{
    tick({9});
    // No name has been scripted, which stands for cancelling; namesAsked proves that the dialog
    // was still reached.
    m_presets->SaveExecute();
    QCOMPARE(m_dialogs.namesAsked, 1);
    QVERIFY(user().presets.isEmpty());
}

void TestRecipientPresets::lastPresetReplacesTheFirstAutomaticEntry()
{
    // Two automatic entries are set up: saving removes the first, 0,2, leaves 0,3 alone and
    // appends the new one at the end.
    user().presets = {QStringLiteral("A:0,1"), QStringLiteral("<last preset>:0,2"),
                      QStringLiteral("<last preset>:0,3")};
    tick({4, 8});
    m_presets->SaveLastPreset();
    QCOMPARE(user().presets,
             (QStringList{QStringLiteral("A:0,1"), QStringLiteral("<last preset>:0,3"),
                          QStringLiteral("<last preset>:0,8,4")}));
}

void TestRecipientPresets::lastPresetAppliedOnlyWhenKept_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QList<qint32>>("ticked");
    QTest::newRow("kept") << true << QList<qint32>{2, 5};
    QTest::newRow("not kept") << false << QList<qint32>{};
}

void TestRecipientPresets::lastPresetAppliedOnlyWhenKept()
{
    QFETCH(bool, keep);
    QFETCH(QList<qint32>, ticked);
    user().autoSavePresets = keep;
    // With two automatic entries the first one counts, giving ticks 2 and 5 and not 3.
    user().presets = {QStringLiteral("A:0,1"), QStringLiteral("<last preset>:0,2,5"),
                      QStringLiteral("<last preset>:0,3")};
    m_presets->ApplyLastPreset();
    QCOMPARE(tickedIds(), ticked);
}

// The guiless main creates a QCoreApplication only, so no widget can be opened here and the
// dialogs have to be scripted. The .moc include below is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRecipientPresets)
#include "tst_recipientpresets.moc"
