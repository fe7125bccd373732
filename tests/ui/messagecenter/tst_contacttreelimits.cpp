// The contact tree with an address book no person would build but a service may
// send: a chain of groups thousands deep, all remembered as open, and a name of
// millions of characters. Nothing crashes; the view opens groups by itself only
// down to its depth limit, and a label is drawn from a bounded prefix.

#include "addressbook/answerreaders.h"
#include "addressbook/contacttreemodel.h"
#include "settings/oviksettings.h"
#include "ui/messagecenter/contacttreedelegate.h"
#include "ui/messagecenter/contacttreeview.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestContactTreeLimits : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deepChainOfRememberedGroups();
    void starOpensDownToTheLimit();
    void hugeLabel();

private:
    // Groups 1 to depth, each inside the one before, all remembered as open.
    void chain(int depth);
    QModelIndex groupAtDepth(int depth) const;

    QTemporaryDir m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<OvikSettings> m_settings;
    std::unique_ptr<ContactTreeModel> m_model;
    std::unique_ptr<ContactTreeView> m_view;
};

void TestContactTreeLimits::init()
{
    m_session = std::make_unique<Session>();
    m_session->codePage = CodePage(1252);
    m_settings = std::make_unique<OvikSettings>(m_dir.path(), m_session->codePage, nullptr, false);
    m_settings->SelectUser(QStringLiteral("demo"));
    m_model = std::make_unique<ContactTreeModel>(*m_session, *m_settings);
    m_view = std::make_unique<ContactTreeView>();
    m_view->resize(400, 300);
}

void TestContactTreeLimits::cleanup()
{
    m_view.reset();
    m_model.reset();
    m_settings.reset();
    m_session.reset();
}

void TestContactTreeLimits::chain(int depth)
{
    QStringList groups;
    QStringList expanded;
    for (int i = 1; i <= depth; ++i) {
        groups << QStringLiteral("%1\t%2\tLevel %1").arg(i).arg(i - 1);
        expanded << QString::number(i);
    }
    ReadGroups(*m_session, groups);
    ReadContacts(*m_session, {QStringLiteral("900000\t%1\t\tDeepest\t555\t1\t0").arg(depth)}, {});
    m_settings->currentUser()->expanded = expanded;
    m_model->RebuildTree(QString());
}

QModelIndex TestContactTreeLimits::groupAtDepth(int depth) const
{
    // The root node is at depth 0, group 1 at depth 1.
    QModelIndex node = m_model->rootIndex();
    for (int i = 0; i < depth && node.isValid(); ++i)
        node = m_model->index(0, 0, node);
    return node;
}

void TestContactTreeLimits::deepChainOfRememberedGroups()
{
    chain(30000);
    m_view->setModel(m_model.get());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->scrollToBottom();
    QTest::qWait(50);
    const int limit = ContactTreeView::MaxAutoExpandDepth;
    QVERIFY(m_view->isExpanded(groupAtDepth(limit)));
    QVERIFY(!m_view->isExpanded(groupAtDepth(limit + 1)));
    // The remembered list is left as it was: the deeper groups are still open for
    // the user's book, only not opened here.
    QCOMPARE(m_settings->currentUser()->expanded.size(), 30000);
    // A reset opens them again the same way.
    m_model->RebuildTree(QString());
    QTest::qWait(50);
    QVERIFY(m_view->isExpanded(groupAtDepth(limit)));
    QVERIFY(!m_view->isExpanded(groupAtDepth(limit + 1)));
}

void TestContactTreeLimits::starOpensDownToTheLimit()
{
    chain(30000);
    m_settings->currentUser()->expanded.clear();
    m_model->RebuildTree(QString());
    m_view->setModel(m_model.get());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->setCurrentIndex(m_model->rootIndex());
    QTest::keyClick(m_view.get(), Qt::Key_Asterisk);
    QTest::qWait(50);
    const int limit = ContactTreeView::MaxAutoExpandDepth;
    QVERIFY(m_view->isExpanded(m_model->rootIndex()));
    QVERIFY(m_view->isExpanded(groupAtDepth(limit)));
    QVERIFY(!m_view->isExpanded(groupAtDepth(limit + 1)));
    // A group beyond the limit still opens by hand.
    m_view->expand(groupAtDepth(limit + 1));
    QVERIFY(m_view->isExpanded(groupAtDepth(limit + 1)));
}

void TestContactTreeLimits::hugeLabel()
{
    const QString name(qsizetype(20) * 1000 * 1000, QLatin1Char('W'));
    ReadGroups(*m_session, {QStringLiteral("1\t0\tFriends")});
    ReadContacts(*m_session, {QStringLiteral("7\t1\t\t") + name + QStringLiteral("\t555\t1\t0")},
                 {});
    m_settings->currentUser()->expanded = {QStringLiteral("1")};
    m_model->RebuildTree(QString());
    m_view->setModel(m_model.get());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    const QImage shot = m_view->grab().toImage();
    QVERIFY(!shot.isNull());
    const QString shown = ContactTreeDelegate::shownLabel(name);
    QCOMPARE(shown.size(), ContactTreeDelegate::MaxShownChars + 1);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QCOMPARE(ContactTreeDelegate::shownLabel(QStringLiteral("Ann")), QStringLiteral("Ann"));
    // Never half of a character outside the basic plane.
    QString pairs;
    for (qsizetype i = 0; i < ContactTreeDelegate::MaxShownChars; ++i)
        pairs += QString::fromUcs4(U"\U0001F600", 1);
    QVERIFY(!ContactTreeDelegate::shownLabel(pairs).chopped(1).back().isHighSurrogate());
}

QTEST_MAIN(TestContactTreeLimits)
#include "tst_contacttreelimits.moc"
