/*
 * Checks that a conversation can be taken once and then turned into HTML range by range. The
 * measure is ConversationDocument: whatever take() reports, html() over a range must equal the
 * document made directly from a contact holding just those messages. take() answers Grown when the
 * messages it already has are still the beginning of the same conversation, and otherwise starts
 * anew.
 */
#include "messaging/conversationbuild.h"

#include <QTest>

namespace {

const QUrl webUrl(QStringLiteral("https://web.example"));

} // namespace

class TestConversationBuild : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rangesAreDocumentsOfTheirMessages();
    void grownOnlyWhenTheSameConversationContinues_data();
    void grownOnlyWhenTheSameConversationContinues();
    void takenMessagesOutliveTheRecord();

private:
    // Gives a new document on each call, so the expected HTML owes nothing to the state of the
    // build under test.
    ConversationDocument document() const { return ConversationDocument(webUrl, QTimeZone::utc()); }

    std::unique_ptr<ContactData> m_contact;
    QDateTime m_now;
};

// Five messages one minute apart on the day before m_now. Even ones have id 0 and odd ones 101 and
// 103, so both kinds of sender occur.
void TestConversationBuild::init()
{
    m_contact = std::make_unique<ContactData>(QStringLiteral("Anna"), 0);
    m_contact->isGroup = false;
    m_contact->id = 7;
    m_now = QDateTime(QDate(2026, 12, 15), QTime(12, 0), QTimeZone::utc());
    const quint32 morning =
        QDateTime(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc()).toSecsSinceEpoch();
    for (int i = 0; i < 5; ++i)
        m_contact->messages.append({i % 2 == 0 ? 0 : 100 + i, morning + quint32(i) * 60,
                                    QStringLiteral("Message %1 https://example.com/%1").arg(i)});
}

void TestConversationBuild::rangesAreDocumentsOfTheirMessages()
{
    ConversationBuild build(document());
    QCOMPARE(build.take(*m_contact, m_now), ConversationBuild::Taken::Anew);
    QCOMPARE(build.size(), 5);
    QCOMPARE(build.html(0, 5), document().html(*m_contact, m_now));

    // Messages 2 to 4 alone, as a contact holding only those shows them.
    ContactData tail(m_contact->name, 0);
    tail.isGroup = false;
    for (qsizetype i = 2; i < 5; ++i)
        tail.messages.append(m_contact->messages.at(i));
    QCOMPARE(build.html(2, 5), document().html(tail, m_now));
    // An empty range gives the same document as a contact without messages, not an empty string.
    QCOMPARE(build.html(3, 3), document().html(ContactData(m_contact->name, 0), m_now));
}

// Growing is allowed only if nothing already built can look different: contact, name, calendar day
// and the earlier messages must be unchanged. The day counts because the time shown depends on
// whether a message is from today.
void TestConversationBuild::grownOnlyWhenTheSameConversationContinues_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("grown");
    QTest::addColumn<int>("size");
    QTest::newRow("nothing new") << QString() << true << 5;
    QTest::newRow("a reply added") << QStringLiteral("append") << true << 6;
    QTest::newRow("another contact") << QStringLiteral("id") << false << 5;
    QTest::newRow("renamed") << QStringLiteral("name") << false << 5;
    QTest::newRow("the next day") << QStringLiteral("day") << false << 5;
    QTest::newRow("later the same day") << QStringLiteral("later") << true << 5;
    // One message goes and one comes, so the size stays 5. Comparing counts alone would miss this.
    QTest::newRow("an old message replaced") << QStringLiteral("replace") << false << 5;
    QTest::newRow("a message removed") << QStringLiteral("remove") << false << 4;
}

void TestConversationBuild::grownOnlyWhenTheSameConversationContinues()
{
    QFETCH(QString, change);
    QFETCH(bool, grown);
    QFETCH(int, size);
    ConversationBuild build(document());
    build.take(*m_contact, m_now);
    QDateTime now = m_now;
    if (change == QLatin1String("append"))
        m_contact->messages.append({55, 1765800000, QStringLiteral("Back soon")});
    else if (change == QLatin1String("id"))
        m_contact->id = 8;
    else if (change == QLatin1String("name"))
        m_contact->name = QStringLiteral("Anne");
    else if (change == QLatin1String("day"))
        now = now.addDays(1);
    else if (change == QLatin1String("later"))
        now = now.addSecs(3600);
    else if (change == QLatin1String("replace")) {
        // Takes out the message with id 101; the one appended has the same id but another time and
        // text.
        m_contact->messages.removeAt(1);
        m_contact->messages.append({101, 1765800000, QStringLiteral("Changed")});
    } else if (change == QLatin1String("remove"))
        m_contact->messages.removeAt(4);
    QCOMPARE(build.take(*m_contact, now) == ConversationBuild::Taken::Grown, grown);
    QCOMPARE(build.size(), size);
    // Checked for each row, since a wrong Grown would show here as stale HTML.
    QCOMPARE(build.html(0, build.size()), document().html(*m_contact, now));
}

// The build must hold its own messages and name, because the contact may be deleted while its
// conversation is still being shown.
void TestConversationBuild::takenMessagesOutliveTheRecord()
{
    ConversationBuild build(document());
    build.take(*m_contact, m_now);
    const QString before = build.html(0, 5);
    m_contact.reset();
    QCOMPARE(build.html(0, 5), before);
    build.clear();
    QCOMPARE(build.size(), 0);
}

QTEST_GUILESS_MAIN(TestConversationBuild)
#include "tst_conversationbuild.moc"
