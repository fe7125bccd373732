// Every caption in its room: each window, page and dialog of the program is walked,
// and a label's, check box's or button's text must fit its rectangle and stay clear
// of the controls beside it. Once with the Tahoma the geometry was drawn for (Wine's,
// where the system has none) and once with the Liberation Sans fallback.

#include "core/countrydata.h"
#include "settings/proxysettings.h"
#include "support/sandboxfixture.h"
#include "support/windowsclient.h"
#include "ui/controlpanel/tframecontrolpanel.h"
#include "ui/dialogs/tformaddcontact.h"
#include "ui/dialogs/tformchangepassword.h"
#include "ui/dialogs/tformgroup.h"
#include "ui/dialogs/tforminternetoptions.h"
#include "ui/dialogs/tformpresets.h"
#include "ui/dialogs/tformsavepresets.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/tformlogin.h"
#include "ui/tformmain.h"
#include "ui/tformprogress.h"
#include "ui/tformwelcome.h"
#include "ui/tframehome.h"
#include "ui/widgets/toolbar.h"
#include "ui/widgets/uifont.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

QString shownText(const QString &caption)
{
    // An accelerator's "&" takes no room; "&&" shows one "&".
    QString text = caption;
    // Pairs are parked as a control character first, or the next line would strip them too: "Save
    // && E&xit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Where a caption's letters lie, in its parent's coordinates; empty for controls
// without a caption of their own.
QRect captionRect(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            !label->pixmap().isNull())
            return {};
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
        // QLabel treats "&" as an accelerator only when it has a buddy; without one the character
        // is drawn and must be measured.
        const QString text = label->buddy() ? shownText(label->text()) : label->text();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // The result may be larger than the room, which is how an overflow shows. Wrapped text
        // grows in height, unwrapped text in width.
        const QRect used = label->fontMetrics().boundingRect(room, flags, text);
        return used.translated(label->pos());
    }
    // This has to come before the QAbstractButton case: a check box is one as well, and would be
    // measured as if its text were centred.
    if (const auto *box = qobject_cast<const QCheckBox *>(widget)) {
        if (box->text().isEmpty())
            return {};
        // The letters start where the style puts the contents beside the indicator.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect contents =
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const int width = box->fontMetrics().horizontalAdvance(shownText(box->text()));
        const int height = box->fontMetrics().height();
        // The width is that of the full text, not cut to the contents rectangle, so a caption that
        // is too long reaches past the box.
        return QRect(box->x() + contents.x(), box->y() + (box->height() - height) / 2, width,
                     height);
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        const QString text = shownText(button->text());
        if (text.isEmpty())
            return {};
        const int width = button->fontMetrics().horizontalAdvance(text);
        const int height = button->fontMetrics().height();
        // The text is taken as centred. On a button 75 wide, a text of 91 starts at (75 - 91) / 2
        // = -8, left of the button, so misfits sees it stick out.
        return QRect(button->x() + (button->width() - width) / 2,
                     button->y() + (button->height() - height) / 2, width, height);
    }
    return {};
}

// Walks up to the top window and puts each parent in front, using the class name where a widget
// has no object name, so a failure line can be traced to one control.
QString nameOf(const QWidget *widget)
{
    QString path;
    for (const QWidget *w = widget; w; w = w->parentWidget())
        path.prepend(QLatin1Char('/') + (w->objectName().isEmpty()
                                             ? QString::fromLatin1(w->metaObject()->className())
                                             : w->objectName()));
    return path;
}

// What does not fit, one line each.
QStringList misfits(QWidget *window)
{
    QStringList found;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        // Widgets on hidden pages are passed over, so a page is measured only while it is showing.
        // The parent is needed for the sibling search below.
        if (!widget->isVisibleTo(window) || !widget->parentWidget())
            continue;
        const QRect text = captionRect(widget);
        if (text.isEmpty())
            continue;
        const auto *label = qobject_cast<QLabel *>(widget);
        // Room and text are both in the parent's coordinates. A button has its whole geometry; a
        // label has only the part inside its frame.
        QRect room = widget->geometry();
        if (label) {
            room = label->contentsRect().translated(label->pos());
        }
        if (!room.contains(text))
            found << QStringLiteral("%1 \"%2\": text %3x%4 does not fit %5x%6")
                         .arg(nameOf(widget), shownText(widget->property("text").toString()))
                         .arg(text.width())
                         .arg(text.height())
                         .arg(room.width())
                         .arg(room.height());
        // Only direct children of the same parent are compared, because their rectangles share one
        // coordinate system.
        for (QWidget *sibling : widget->parentWidget()->findChildren<QWidget *>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (sibling == widget || !sibling->isVisibleTo(window))
                continue;
            // Plain containers behind the captions (panels, pages) are no neighbours.
            const bool control = qobject_cast<QAbstractButton *>(sibling) ||
                                 qobject_cast<QLabel *>(sibling) ||
                                 sibling->focusPolicy() != Qt::NoFocus;
            if (!control)
                continue;
            // A label is its letters; a push button its whole face; a check box its
            // indicator and letters.
            QRect other = sibling->geometry();
            // A label with a picture or no text gives an empty rectangle here and is dropped by
            // the check below. A check box without text still counts with its indicator, since
            // uniting with an empty rectangle keeps the other one.
            if (qobject_cast<QLabel *>(sibling))
                other = captionRect(sibling);
            else if (qobject_cast<QCheckBox *>(sibling))
                other = captionRect(sibling).united(
                    QRect(sibling->pos(), QSize(13, sibling->height())));
            // A label lying wholly inside a sibling's geometry is taken as placed on top of it and
            // is not reported. The exception holds for labels only: a button or check box whose
            // text meets a sibling is always listed.
            if (!other.isEmpty() && other.intersects(text) &&
                (!label || !sibling->geometry().contains(widget->geometry())))
                found << QStringLiteral("%1 \"%2\" runs into %3")
                             .arg(nameOf(widget), shownText(widget->property("text").toString()),
                                  nameOf(sibling));
        }
    }
    // Siblings that share a name or class produce identical lines.
    found.removeDuplicates();
    return found;
}

} // namespace

// Runs one walk over the windows twice, once per font row. The sandbox is started once and serves
// both rows, while the fonts, the client and the windows are set up anew in each. check shows a
// window and fails with the list that misfits returns.
class TestCaptionFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyWindow_data();
    void everyWindow();

private:
    void useFonts(bool wine);
    void check(QWidget *window);

    SandboxFixture m_sandbox;
    // Ids of the application fonts now registered, kept so that useFonts can take them out again;
    // empty during the fallback row.
    QList<int> m_wineFonts;
};

void TestCaptionFit::initTestCase()
{
    // Test mode sends Qt's standard writable locations to separate test directories, away from the
    // user's own files.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    // useFonts can remove only fonts it added itself. A Tahoma installed in the system would stay
    // and be picked in the second row, so the run stops here.
    QVERIFY2(!QFontDatabase::families().contains(QStringLiteral("Tahoma")),
             "a system Tahoma: the fallback cannot be tried here");
}

void TestCaptionFit::cleanupTestCase()
{
    useFonts(false);
}

void TestCaptionFit::useFonts(bool wine)
{
    // Fonts of the previous row go first; otherwise Tahoma would still be found when the fallback
    // is wanted.
    for (int id : std::as_const(m_wineFonts))
        QFontDatabase::removeApplicationFont(id);
    m_wineFonts.clear();
    if (wine)
        m_wineFonts = UiFont::addWineFonts();
}

void TestCaptionFit::everyWindow_data()
{
    QTest::addColumn<bool>("wine");
    QTest::newRow("Wine's Tahoma") << true;
    QTest::newRow("Liberation Sans") << false;
}

void TestCaptionFit::check(QWidget *window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QStringList found = misfits(window);
    // A failure leaves only this function. everyWindow carries on with the next window, so one run
    // can report the misfits of several.
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestCaptionFit::everyWindow()
{
    QFETCH(bool, wine);
    // Fonts are switched before any window of the row is built, so each one is created with the
    // family under test.
    useFonts(wine);
    // QFontInfo tells which family was really matched, whereas QFont would repeat the one asked
    // for. Without this check a row could pass while measuring the wrong font.
    if (wine)
        QVERIFY2(QFontInfo(UiFont::tahoma()).family() == QStringLiteral("Tahoma"),
                 "fonts-wine is not installed (scripts/bootstrap installs it)");
    else
        QCOMPARE(QFontInfo(UiFont::tahoma()).family(), QStringLiteral("Liberation Sans"));

    // Declared ahead of the windows because they are built from its context, session and feedback;
    // being destroyed in reverse order, they go before it.
    WindowsClient client(&m_sandbox);
    QCOMPARE(client.signInAsDemo(this), QStringLiteral("E_OK"));
    {
        TFormLogin login(*client.context, *client.signIn);
        check(&login);
    }
    {
        TFormMain main(*client.context, *client.flows);
        main.RequestExtData();
        main.show();
        // Each page is checked separately, as misfits skips whatever is hidden at the time.
        for (int page = 0; page < 3; ++page) {
            main.pageToolBar()->selectItem(page);
            check(&main);
        }
    }
    TFormAddContact contact(client.session);
    ContactData record;
    contact.LoadContact(record);
    check(&contact);
    TFormGroup group;
    check(&group);
    TFormChangePassword password(client.feedback);
    check(&password);
    ProxySettings proxy;
    proxy.proxy = true;
    proxy.auth = true;
    TFormInternetOptions connection(proxy);
    check(&connection);
    TFormPresets presets(client.feedback);
    check(&presets);
    TFormSavePresets savePresets;
    check(&savePresets);
    TFormWelcome welcome(QStringLiteral("1.0.0.0"));
    check(&welcome);
    TFormProgress progress;
    // Empty captions are not measured, so the window is given a text before the check.
    progress.SetBusyText(QStringLiteral("Receiving information about countries..."));
    check(&progress);
}

QTEST_MAIN(TestCaptionFit)
#include "tst_captionfit.moc"
