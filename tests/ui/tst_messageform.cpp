// The notice box's size and layout, the modal notice of the feedback port, and the
// web addresses the port lets through.

#include "desktop/privateredirect.h"
#include "protocol/messagetexts.h"
#include "ui/tmessageform.h"
#include "ui/widgets/jbutton.h"
#include "ui/windowfeedback.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cstdlib>

// The size tests put a text straight into a TMessageForm and compare label, button and box with
// font metrics taken from the label itself, so they hold for whatever font is installed. The other
// tests go through WindowFeedback, built with a callback that stands in for the desktop: it
// returns true and, in the address tests, keeps the URL it is handed, so no browser starts. Each
// test builds its own objects, and nothing is shared but the widestLine helper and the list of
// notices.
class TestMessageForm : public QObject
{
    Q_OBJECT
private slots:
    void widthFollowsLongestLine_data();
    void widthFollowsLongestLine();
    void twoLineMessageMakesTwoLineLabel();
    void noticeIsModalAndClosesWithOk();
    void onlyWebAddressesAreOpened_data();
    void onlyWebAddressesAreOpened();
    void addressWithAQueryGoesThroughAPrivatePage();
};

// Measures each line by itself, because horizontalAdvance on the whole text would add the lines
// together. Lines of 120 and 90 pixels give 120, and an empty text gives 0.
static int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Every notice the program shows for a command's result.
static const MessageText::Entry notices[] = {
    MessageText::LostSession,         MessageText::Connection,
    MessageText::Suspended,           MessageText::WrongPassword,
    MessageText::RepliesDisabled,     MessageText::MessageSent,
    MessageText::MessageNotSent,      MessageText::SmsLimitOut,
    MessageText::MassSendingDisabled, MessageText::TooManyRecipients,
    MessageText::MustBeOneRecipient,  MessageText::NewestVersion,
};

void TestMessageForm::widthFollowsLongestLine_data()
{
    QTest::addColumn<QString>("text");
    // Marks the row whose text is also held against every entry of notices.
    QTest::addColumn<bool>("longest");
    QTest::newRow("short") << QStringLiteral("Done.") << false;
    QTest::newRow("two lines") << QString(MessageText::SmsLimitOut) << false;
    QTest::newRow("broadcast add-on") << QString(MessageText::TooManyRecipients) << false;
    QTest::newRow("longest") << QString(MessageText::LostSession) << true;
}

void TestMessageForm::widthFollowsLongestLine()
{
    QFETCH(QString, text);
    QFETCH(bool, longest);
    TMessageForm box;
    box.setMessage(text);
    // Proves that the row deserves its name: if some notice were wider in this font, the width
    // checks below would no longer cover the widest case.
    if (longest) {
        const QFontMetrics metrics = box.label()->fontMetrics();
        for (const MessageText::Entry &notice : notices)
            QVERIFY2(widestLine(metrics, notice) <= widestLine(metrics, text), notice.source);
    }
    QVERIFY(box.label()->width() >= widestLine(box.label()->fontMetrics(), text));
    // A label 150 pixels wide gives 182 and so the floor of 200; one of 300 gives 332.
    QCOMPARE(box.width(), std::max(200, box.label()->width() + 32));
    // Text and button stay centred.
    QCOMPARE(box.label()->x(), (box.width() - box.label()->width()) / 2);
    QCOMPARE(box.okButton()->x(), (box.width() - box.okButton()->width()) / 2);
    QVERIFY(box.okButton()->geometry().bottom() < box.height());
    // With the check above, this keeps the button wholly between the text and the lower edge of
    // the box.
    QVERIFY(box.okButton()->y() > box.label()->geometry().bottom());
}

void TestMessageForm::twoLineMessageMakesTwoLineLabel()
{
    TMessageForm one;
    one.setMessage(QStringLiteral("Your sms limit has finished."));
    TMessageForm two;
    two.setMessage(MessageText::SmsLimitOut);
    // One line taller: the line spacing, give or take the pixel a face's fractional
    // ascent and descent round to.
    const int lineHeight = two.label()->fontMetrics().lineSpacing();
    const int grown = two.label()->height() - one.label()->height();
    QVERIFY2(std::abs(grown - lineHeight) <= 1, qPrintable(QString::number(grown)));
    // The box grows by exactly what the label grew, so the margins and the button's room stay the
    // same for any number of lines.
    QCOMPARE(two.height() - one.height(), grown);
    // As wide as the longer line, not as both lines side by side.
    const QFontMetrics metrics = two.label()->fontMetrics();
    QVERIFY(two.label()->width() < metrics.horizontalAdvance(QString(MessageText::SmsLimitOut)));
    QVERIFY(two.label()->width() >= widestLine(metrics, QString(MessageText::SmsLimitOut)));
    QCOMPARE(two.width(), std::max(200, two.label()->width() + 32));
}

// ShowNotice returns only after the box is closed, so the test cannot look at the box after the
// call. A timer queued beforehand fires inside the box's own event loop, copies the texts out and
// presses OK.
void TestMessageForm::noticeIsModalAndClosesWithOk()
{
    QWidget owner;
    owner.show();
    WindowFeedback feedback([](const QUrl &) { return true; });
    QString shownText;
    QString caption;
    // Must be started before ShowNotice, which blocks. Capturing the locals by reference works
    // because they live until the call has returned.
    QTimer::singleShot(0, &owner, [&] {
        auto *box = qobject_cast<TMessageForm *>(QApplication::activeModalWidget());
        if (!box) {
            // Whatever holds the call up is closed, so that the checks below fail now
            // instead of the test running out of time.
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QDialog *>(window))
                    dialog->reject();
            }
            // Both strings stay empty here, so the comparison of the shown text fails.
            return;
        }
        shownText = box->label()->text();
        caption = box->windowTitle();
        QTest::mouseClick(box->okButton(), Qt::LeftButton);
    });
    feedback.ShowNotice(&owner, MessageText::WrongPassword);
    QCOMPARE(shownText, QString(MessageText::WrongPassword));
    QCOMPARE(caption, QStringLiteral("OvikClient Notice"));
    // The box is gone once the call returns.
    QVERIFY(owner.findChildren<TMessageForm *>().isEmpty());
}

void TestMessageForm::onlyWebAddressesAreOpened_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << QStringLiteral("https://localhost:8443/countries.html") << true;
    QTest::newRow("http") << QStringLiteral("http://example.com/a?b=c") << true;
    // QUrl turns the scheme into lower case when parsing, so this row must pass like the plain
    // https one.
    QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://example.com/") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("program") << QStringLiteral("ftp://example.com/OvikSetup.exe") << false;
    // The scheme is allowed, but three slashes leave the host empty, and that alone must be enough
    // to refuse it.
    QTest::newRow("no host") << QStringLiteral("https:///path") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestMessageForm::onlyWebAddressesAreOpened()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QList<QUrl> handed;
    WindowFeedback feedback([&handed](const QUrl &url) {
        handed.append(url);
        return true;
    });
    feedback.OpenWebAddress(QUrl(address));
    // Compares only the number of calls, which also catches an address opened twice. What is
    // handed over may differ from the address given: one with a query can arrive as a local page,
    // as the next test shows.
    QCOMPARE(handed.size(), opened ? 1 : 0);
}

void TestMessageForm::addressWithAQueryGoesThroughAPrivatePage()
{
    QList<QUrl> handed;
    WindowFeedback feedback([&handed](const QUrl &url) {
        handed.append(url);
        return true;
    });
    const QUrl account(QStringLiteral(
        "https://web.example/login.html?action=login_confirm&id=7&seq=SECRETtoken42"));
    feedback.OpenWebAddress(account);
    QCOMPARE(handed.size(), 1);
    const QUrl page = handed.at(0);
    // Neither the address handed to the desktop nor anything else on a command line
    // holds the token; the page, readable by the user alone, leads on to the address.
    QVERIFY(page.isLocalFile());
    QVERIFY(!page.toString().contains(QStringLiteral("SECRET")));
    const QString path = page.toLocalFile();
    // The added slash keeps a sibling folder whose name merely begins the same from passing.
    QVERIFY(path.startsWith(PrivateRedirect::folder() + QLatin1Char('/')));
    // Masks out the two read bits and expects none left: mode 0600 passes, while 0640 leaves
    // ReadGroup and fails.
    QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    // On a folder the execute bit is the right to enter it, so other users may neither list the
    // folder nor reach a page by its name.
    QCOMPARE(QFileInfo(PrivateRedirect::folder()).permissions() &
                 (QFileDevice::ReadOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    // Inside an HTML attribute each & is written as &amp;, which the browser turns back, so the
    // site receives the original query. The closing quote in the expected text proves that nothing
    // was cut off or added after the token.
    QVERIFY(html.contains("url=https://web.example/login.html?action=login_confirm&amp;id=7&amp;"
                          "seq=SECRETtoken42\""));
}

QTEST_MAIN(TestMessageForm)
#include "tst_messageform.moc"
