/*
 * Sends made-up mouse moves to widgets in a small window and checks which hint appears, where,
 * with what text and when it goes. A move reaches the manager through its filter on the
 * application; the manager settles on a control, waits for the pause and emits aboutToShowHint,
 * where a handler may alter or refuse the hint before its window shows. Before each slot init
 * builds a fresh window and manager, and cleanup destroys them. The pauses need a running event
 * loop, so appearances are awaited with bounded waits, while effects that must be immediate are
 * checked straight after the call.
 */
#include "ui/widgets/hintmanager.h"
#include "ui/widgets/hintwindow.h"
#include "ui/widgets/infohintwindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestHintManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithTheProgramsTimings();
    void hintAppearsAfterThePause();
    void qtToolTipsAreSwallowed();
    void widgetWithoutHintUsesItsParentsHint();
    void noHintWithoutText();
    void handlerChoosesClassPositionAndData();
    void handlerCanRefuse();
    void clickHidesTheHint();
    void cancelHintRestartsOnNextMove();
    void movingToAnotherControlSwitchesHint();
    void hidePauseHidesUntilTheControlChanges();

private:
    void moveOver(QWidget *widget, const QPoint &pos = QPoint(5, 5));

    // Owns the three widgets below as their Qt parent, so those plain pointers are valid only from
    // init to cleanup.
    std::unique_ptr<QWidget> m_window;
    QLabel *m_first = nullptr;
    QLabel *m_second = nullptr;
    QWidget *m_plain = nullptr;
    std::unique_ptr<HintManager> m_manager;
};

void TestHintManager::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->setGeometry(100, 100, 300, 200);
    m_first = new QLabel(QStringLiteral("first"), m_window.get());
    m_first->setObjectName(QStringLiteral("EditFilter"));
    m_first->setGeometry(10, 10, 100, 20);
    m_first->setToolTip(QStringLiteral("Enter name or phone number"));
    m_second = new QLabel(QStringLiteral("second"), m_window.get());
    m_second->setObjectName(QStringLiteral("more"));
    m_second->setGeometry(10, 50, 100, 20);
    m_second->setToolTip(QStringLiteral("Show user list"));
    m_plain = new QWidget(m_window.get());
    m_plain->setGeometry(10, 100, 100, 20);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Made only after the window is exposed, so the events of showing it do not reach this
    // manager. If the exposure fails, init returns before this point, and Qt Test does not run the
    // slot.
    m_manager = std::make_unique<HintManager>();
    // Short pauses keep the tests quick; the waits below are bounded.
    m_manager->setHintPause(20);
    m_manager->setHintShortPause(10);
}

void TestHintManager::cleanup()
{
    // The manager goes first because it may still have one of the window's widgets as its hint
    // control.
    m_manager.reset();
    m_window.reset();
}

// Delivers the move synchronously and leaves the real mouse pointer where it is. The global
// position is worked out from the widget, since the manager places the hint by it.
void TestHintManager::moveOver(QWidget *widget, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), widget->mapToGlobal(QPointF(pos)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    move.setTimestamp(0);
    QApplication::sendEvent(widget, &move);
}

void TestHintManager::startsWithTheProgramsTimings()
{
    // A manager of its own is needed, because init has already shortened the pauses of m_manager.
    HintManager manager;
    QCOMPARE(manager.hintPause(), 300);
    QCOMPARE(manager.hintHidePause(), 1000000);
    QCOMPARE(manager.hintWindowClass(), &HintWindow::staticMetaObject);
    QCOMPARE(manager.hintWindow(), nullptr);
}

void TestHintManager::hintAppearsAfterThePause()
{
    moveOver(m_first, QPoint(7, 9));
    // No event loop has run since the move, so the pause cannot have ended yet, however short it
    // is.
    QVERIFY(!m_manager->isHintShown());
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown(), 2000);
    HintWindow *window = m_manager->hintWindow();
    // Comparing meta-objects demands exactly this class; a qobject_cast would also accept the
    // derived InfoHintWindow.
    QCOMPARE(window->metaObject(), &HintWindow::staticMetaObject);
    QCOMPARE(window->hintText(), QStringLiteral("Enter name or phone number"));
    // Below the mouse by the cursor's height.
    const QPoint cursor = m_first->mapToGlobal(QPoint(7, 9));
    QCOMPARE(window->pos(), cursor + QPoint(0, HintManager::CursorHeight));
    QCOMPARE(m_manager->hintControl(), m_first);
}

void TestHintManager::qtToolTipsAreSwallowed()
{
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), m_first->mapToGlobal(QPoint(5, 5)));
    // The application's filter takes the event before the label could show Qt's tool tip.
    QVERIFY(QApplication::sendEvent(m_first, &help));
}

void TestHintManager::widgetWithoutHintUsesItsParentsHint()
{
    auto *inner = new QWidget(m_first);
    inner->setGeometry(0, 0, 20, 20);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    inner->show();
    moveOver(inner);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown(), 2000);
    QCOMPARE(m_manager->hintControl(), m_first);
    QCOMPARE(m_manager->hintWindow()->hintText(), m_first->toolTip());
}

void TestHintManager::noHintWithoutText()
{
    QSignalSpy asked(m_manager.get(), &HintManager::aboutToShowHint);
    moveOver(m_plain);
    // The control is settled during the move, not after the pause: neither the plain widget nor
    // its window has a hint text, so it is null at once.
    QCOMPARE(m_manager->hintControl(), nullptr);
    // A hinted control afterwards proves the pause ran: only that one asked.
    moveOver(m_first);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown(), 2000);
    QCOMPARE(asked.count(), 1);
}

void TestHintManager::handlerChoosesClassPositionAndData()
{
    // The handler writes its choices into the HintInfo that the manager passes. For other controls
    // it returns early and leaves the manager's values alone. The connection ends with the manager
    // in cleanup, so it does not reach later slots.
    connect(m_manager.get(), &HintManager::aboutToShowHint, this, [this](HintInfo *info) {
        if (info->control != m_second)
            return;
        info->hintWindowClass = &InfoHintWindow::staticMetaObject;
        info->hintPos = m_second->mapToGlobal(QPoint(0, m_second->height() + 1));
        info->hintData = QVariant::fromValue<QWidget *>(m_second);
        info->hintText = QStringLiteral("one\ntwo\nthree");
    });
    moveOver(m_second);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown(), 2000);
    auto *info = qobject_cast<InfoHintWindow *>(m_manager->hintWindow());
    QVERIFY(info);
    QCOMPARE(info->lines().size(), 3);
    // Its right edge under the control's right edge, just below it.
    const QPoint below = m_second->mapToGlobal(QPoint(0, m_second->height() + 1));
    // QRect::right() is the last column inside, hence the + 1. With the window at (100, 100), the
    // label's left edge is at 110 and it is 100 wide, so both sides come to 210.
    QCOMPARE(info->geometry().right() + 1, below.x() + m_second->width());
    QCOMPARE(info->y(), below.y());

    // Another control gets the application's class again.
    moveOver(m_first);
    // The shown state is tested first, so hintWindow() is dereferenced only while there is a hint.
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown() && m_manager->hintWindow()->metaObject() ==
                                                             &HintWindow::staticMetaObject,
                             2000);
}

void TestHintManager::handlerCanRefuse()
{
    QSignalSpy asked(m_manager.get(), &HintManager::aboutToShowHint);
    connect(m_manager.get(), &HintManager::aboutToShowHint, this,
            [](HintInfo *info) { info->canShow = false; });
    moveOver(m_first);
    // The wait returns once the event loop has unwound from the emission, so the handler's refusal
    // has been dealt with by the time the next line looks.
    QVERIFY(asked.wait(2000));
    QVERIFY(!m_manager->isHintShown());
}

void TestHintManager::clickHidesTheHint()
{
    moveOver(m_first);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown(), 2000);
    QTest::mousePress(m_first, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!m_manager->isHintShown());
    QCOMPARE(m_manager->hintControl(), nullptr);
    QTest::mouseRelease(m_first, Qt::LeftButton, {}, QPoint(5, 5));
}

void TestHintManager::cancelHintRestartsOnNextMove()
{
    moveOver(m_first);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown(), 2000);
    // Changed while the hint is shown; after cancelHint, a move within the same control is enough
    // to start again and read the new text.
    m_first->setToolTip(QStringLiteral("changed"));
    m_manager->cancelHint();
    QVERIFY(!m_manager->isHintShown());
    moveOver(m_first, QPoint(6, 6));
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown(), 2000);
    QCOMPARE(m_manager->hintWindow()->hintText(), QStringLiteral("changed"));
}

void TestHintManager::movingToAnotherControlSwitchesHint()
{
    moveOver(m_first);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown(), 2000);
    moveOver(m_second);
    // The old hint goes at once; the new one follows after the short pause.
    QVERIFY(!m_manager->isHintShown());
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown(), 2000);
    QCOMPARE(m_manager->hintWindow()->hintText(), QStringLiteral("Show user list"));
    // Moving on to a control without a hint ends it.
    moveOver(m_plain);
    QVERIFY(!m_manager->isHintShown());
}

void TestHintManager::hidePauseHidesUntilTheControlChanges()
{
    m_manager->setHintHidePause(30);
    moveOver(m_first);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->isHintShown(), 2000);
    // Created after the first hint has come and gone, so it counts only requests caused by the two
    // moves below.
    QSignalSpy asked(m_manager.get(), &HintManager::aboutToShowHint);
    moveOver(m_first, QPoint(8, 8));
    moveOver(m_second);
    QVERIFY(asked.wait(2000));
    QCOMPARE(asked.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->isHintShown(), 2000);
    QCOMPARE(m_manager->hintWindow()->hintText(), QStringLiteral("Show user list"));
}

QTEST_MAIN(TestHintManager)
#include "tst_hintmanager.moc"
