// The busy window: its width for the text, its place over the owner, the owner
// disabled meanwhile, and closing only through HideBusy.

#include "ui/tformprogress.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Qt Test calls init and cleanup around each test function and each data row, so every case starts
// with a shown owner and a new TFormProgress that has not been shown yet. The tests drive that
// window through ShowBusy, SetBusyText, SetBusyCancel and HideBusy, then read back its geometry,
// its visibility and the owner's enabled state. The two pointers are the only shared state, and no
// test relies on another having run.
class TestFormProgress : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void widthFollowsText_data();
    void widthFollowsText();
    void staysCentredOverOwner();
    void ownerDisabledWhileBusy();
    void hideOnHiddenWindowChangesNothing();
    void userCannotCloseWhileBusy();
    void cancelButtonRunsOnceAndGoesWithTheWindow();

private:
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<TFormProgress> m_busy;
};

void TestFormProgress::init()
{
    m_owner = std::make_unique<QWidget>();
    m_owner->setGeometry(100, 80, 500, 400);
    m_owner->show();
    m_busy = std::make_unique<TFormProgress>();
}

void TestFormProgress::cleanup()
{
    // Some tests end without HideBusy, so the window can still be busy here. It goes before the
    // owner, which is thus still alive while the window is destroyed.
    m_busy.reset();
    m_owner.reset();
}

void TestFormProgress::widthFollowsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("atMinimum");
    QTest::newRow("short") << QStringLiteral("Loading...") << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("long") << QStringLiteral("Receiving information about user balance...") << false;
}

void TestFormProgress::widthFollowsText()
{
    QFETCH(QString, text);
    QFETCH(bool, atMinimum);
    m_busy->ShowBusy(m_owner.get(), text);
    const int textWidth = m_busy->findChild<QLabel *>(QStringLiteral("Panel1"))
                              ->fontMetrics()
                              .horizontalAdvance(text);
    // Checks the row itself: with the font in use, the short texts must fit the minimum and the
    // long one must exceed it, or one side of the max below would go untested.
    QCOMPARE(textWidth + 64 <= TFormProgress::MinimumWidth, atMinimum);
    // A text 100 pixels wide gives 164 and so the floor of 170; one of 200 gives 264.
    QCOMPARE(m_busy->width(), std::max(170, textWidth + 64));
    QCOMPARE(m_busy->text(), text);
}

void TestFormProgress::staysCentredOverOwner()
{
    m_busy->ShowBusy(m_owner.get(), QStringLiteral("Loading..."));
    // Reads both frames anew on each call, so the check after the text change uses the new width.
    // With frames of 500 and 170 and the owner at 100, the left edge is 100 + 330 / 2 = 265.
    const auto centredLeft = [this] {
        return m_owner->frameGeometry().left() +
               (m_owner->frameGeometry().width() - m_busy->frameGeometry().width()) / 2;
    };
    QCOMPARE(m_busy->frameGeometry().left(), centredLeft());
    QCOMPARE(m_busy->frameGeometry().top(),
             m_owner->frameGeometry().top() +
                 (m_owner->frameGeometry().height() - m_busy->frameGeometry().height()) / 2);

    const int narrow = m_busy->width();
    m_busy->SetBusyText(QStringLiteral("Receiving information about countries... and much more"));
    // Without real growth the centring check below would pass even if the window were never moved.
    QVERIFY(m_busy->width() > narrow);
    QCOMPARE(m_busy->frameGeometry().left(), centredLeft());
}

void TestFormProgress::ownerDisabledWhileBusy()
{
    m_busy->ShowBusy(m_owner.get(), QStringLiteral("Loading..."));
    QVERIFY(m_busy->isVisible());
    QVERIFY(!m_owner->isEnabled());
    QCOMPARE(m_busy->busyOwner(), m_owner.get());

    m_busy->HideBusy();
    QVERIFY(!m_busy->isVisible());
    QVERIFY(m_owner->isEnabled());
    QCOMPARE(m_busy->busyOwner(), nullptr);
}

void TestFormProgress::hideOnHiddenWindowChangesNothing()
{
    // Someone else disabled the window: a stray HideBusy must not enable it.
    m_owner->setEnabled(false);
    // ShowBusy was not called in this test, so the busy window was never given this owner.
    m_busy->HideBusy();
    QVERIFY(!m_owner->isEnabled());
    QVERIFY(!m_busy->isVisible());
    QVERIFY(m_busy->canClose());
}

void TestFormProgress::userCannotCloseWhileBusy()
{
    m_busy->ShowBusy(m_owner.get(), QStringLiteral("Loading..."));
    // QWidget::close returns false when the window refuses the close event.
    QVERIFY(!m_busy->close());
    QVERIFY(m_busy->isVisible());
    m_busy->HideBusy();
    QVERIFY(!m_busy->isVisible());
}

void TestFormProgress::cancelButtonRunsOnceAndGoesWithTheWindow()
{
    m_busy->ShowBusy(m_owner.get(), QStringLiteral("Appending contacts... 1 of 3"));
    QPushButton *cancel = m_busy->cancelButton();
    QVERIFY(!cancel->isVisible());
    // The height without a button, compared again once a later ShowBusy has to come up without
    // one.
    const int plainHeight = m_busy->height();
    int pressed = 0;
    m_busy->SetBusyCancel([&pressed] { ++pressed; });
    QVERIFY(cancel->isVisible());
    QVERIFY(m_busy->height() > plainHeight);
    // The owner is disabled, the busy window is not: the button can be pressed.
    QVERIFY(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(pressed, 1);
    QCOMPARE(cancel->text(), QStringLiteral("Stopping..."));
    m_busy->HideBusy();
    // isVisible would be false for any child of a hidden window; isVisibleTo tells whether the
    // button itself was hidden.
    QVERIFY(!cancel->isVisibleTo(m_busy.get()));
    // The next busy text comes without one.
    m_busy->ShowBusy(m_owner.get(), QStringLiteral("Sending message..."));
    QVERIFY(!cancel->isVisible());
    QCOMPARE(m_busy->height(), plainHeight);
    m_busy->SetBusyCancel([&pressed] { ++pressed; });
    // An empty function takes the button away again while the window stays busy.
    m_busy->SetBusyCancel({});
    QVERIFY(!cancel->isVisible());
    m_busy->HideBusy();
    // Still the one click from the first round: neither replacing the callback nor hiding the
    // window runs it.
    QCOMPARE(pressed, 1);
}

QTEST_MAIN(TestFormProgress)
#include "tst_formprogress.moc"
