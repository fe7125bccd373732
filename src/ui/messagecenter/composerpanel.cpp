/*
 * Builds the message box with its counters, buttons and link, and keeps the current user's unsent
 * text in step with the box. A change of the text runs through MemoMessageChange, which refreshes
 * the counter, the marks for characters the code page lacks and the user's kept message before
 * messageChanged goes out. Text from files or from the settings passes through asMemoText on its
 * way in. Send and Refresh just raise signals, and the Send button's enabled state also decides
 * whether Enter sends.
 */
#include "ui/messagecenter/composerpanel.h"

#include "core/filedialogs.h"
#include "core/session.h"
#include "core/userfeedback.h"
#include "messaging/composerrules.h"
#include "settings/oviksettings.h"
#include "ui/messagecenter/bevelpanel.h"
#include "ui/messagecenter/messagememo.h"
#include "ui/messagecenter/panelparts.h"
#include "ui/widgets/codepagemarks.h"
#include "ui/widgets/jdropdownbutton.h"
#include "ui/widgets/labelbuddy.h"
#include "ui/widgets/linklabel.h"
#include "ui/widgets/uicolors.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace PanelParts;

namespace {

QString textFileFilter()
{
    // A free function has no tr(), so the class name is given as context to keep the text among
    // the panel's translations.
    return QCoreApplication::translate("ComposerPanel", "Text files (*.txt);;All files (*)");
}

// The text box hands out LF; a stored message may hold CR LF from earlier runs.
QString asMemoText(const QString &text)
{
    // Going through CR LF first and then down to LF gives one form that restoreMessage can compare
    // with messageText().
    QString result = WithCrLfBreaks(text);
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return result;
}

} // namespace

ComposerPanel::ComposerPanel(UiContext &context, FileDialogs &fileDialogs, QWidget *parent)
    : QWidget(parent), m_context(context), m_fileDialogs(fileDialogs),
      m_messageFile(context.session.codePage)
{
    setObjectName(QStringLiteral("PanelMessage"));
    // A plain child widget does not paint its own background; without this the white set below
    // would not show.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setMinimumHeight(50);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QLabel *heading = label(this, QStringLiteral("Label1"), tr("Message:"), true);
    heading->setContentsMargins(0, 2, 0, 3);
    layout->addWidget(heading);

    BevelPanel *box = bevelPanel(this, QStringLiteral("Panel1"), UiColors::lightFill());
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->setSpacing(0);
    m_memo = new MessageMemo(box);
    m_memo->setObjectName(QStringLiteral("MemoMessage"));
    m_memo->setFrameShape(QFrame::NoFrame);
    m_memo->setMinimumHeight(30);
    setLightBase(m_memo);
    boxLayout->addWidget(m_memo, 1);
    LabelBuddy::bind(heading, m_memo);
    boxLayout->addWidget(buildCounters(box));
    // Under the counters: how many characters the code page cannot carry.
    m_lost = label(box, QStringLiteral("LabelLostCharacters"), QString());
    m_lost->setContentsMargins(4, 0, 4, 2);
    QPalette red = m_lost->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_lost->setPalette(red);
    // Stays hidden until MemoMessageChange counts a character that would be lost.
    m_lost->hide();
    boxLayout->addWidget(m_lost);
    layout->addWidget(box, 1);
    layout->addWidget(buildButtons());

    // Connected last, because buildCounters and buildButtons above create the widgets these lines
    // use.
    connect(m_memo, &MessageMemo::messageChanged, this, &ComposerPanel::MemoMessageChange);
    connect(m_memo, &MessageMemo::enterPressed, this, &ComposerPanel::MemoMessageEnter);
    connect(m_sendButton, &QAbstractButton::clicked, this, &ComposerPanel::sendRequested);
    connect(m_messageButton, &QAbstractButton::clicked, this, &ComposerPanel::Loadfromfile1Click);
    connect(m_refreshButton, &QAbstractButton::clicked, this, &ComposerPanel::refreshRequested);
    connect(m_accountFeatures, &LinkLabel::clicked, this, &ComposerPanel::Label2Click);
}

QWidget *ComposerPanel::buildCounters(QWidget *box)
{
    QWidget *counters = panel(box, QStringLiteral("Panel3"), UiColors::lightFill());
    counters->setFixedHeight(67);
    auto *grid = new QGridLayout(counters);
    grid->setContentsMargins(0, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    // Each row carries the address of the member that is to hold its value label, so the loop
    // creates the label and stores it in one go. The captions become Label5 to Label8, from 5 +
    // row.
    const struct {
        const char *caption;
        const char *name;
        QLabel **value;
    } rows[] = {
        {QT_TR_NOOP("  Character count:"), "lSymbols", &m_symbols},
        {QT_TR_NOOP("  SMS left to send:"), "lSend", &m_send},
        {QT_TR_NOOP("  Broadcast messages count:"), "lBroadcast", &m_broadcast},
        {QT_TR_NOOP("  Reply-to-Ovik: "), "lRecieve", &m_receive},
    };
    int row = 0;
    for (const auto &counter : rows) {
        grid->addWidget(
            label(counters, QStringLiteral("Label%1").arg(5 + row), tr(counter.caption)), row, 0);
        *counter.value = label(counters, QString::fromLatin1(counter.name), QString(), true);
        grid->addWidget(*counter.value, row, 1);
        ++row;
    }
    // An empty third column takes the spare width, so the values stay next to their captions.
    grid->setColumnStretch(2, 1);
    return counters;
}

QWidget *ComposerPanel::buildButtons()
{
    QWidget *buttons = panel(this, QStringLiteral("PanelMessageButtons"));
    buttons->setFixedHeight(28);
    m_messageButton = button<JDropDownButton>(buttons, QStringLiteral("ButtonSend"), tr("&Message"),
                                              {0, 6, 84, 22});
    m_sendButton =
        button<JButton>(buttons, QStringLiteral("JButton2"), tr("&Send"), {94, 6, 70, 22});
    QFont bold = m_sendButton->font();
    bold.setBold(true);
    m_sendButton->setFont(bold);
    // Send starts disabled and waits for setSendEnabled; until then Enter in the box sends nothing
    // either.
    m_sendButton->setEnabled(false);
    m_refreshButton = button<JButton>(buttons, QStringLiteral("JButtonRefresh"), tr("&Refresh"),
                                      {170, 6, 70, 22});

    m_accountFeatures = new LinkLabel(tr("Account Features"), buttons, LinkLabel::AlwaysUnderlined);
    m_accountFeatures->setObjectName(QStringLiteral("Label2"));
    // Anchored to the top right, beside the buttons.
    auto *buttonRow = new QHBoxLayout(buttons);
    // The buttons sit at fixed rectangles outside this layout, the last one ending at 170 + 70 =
    // 240. The left margin of 244 keeps the link 4 pixels clear of them on a narrow panel.
    buttonRow->setContentsMargins(244, 10, 4, 0);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_accountFeatures, 0, Qt::AlignTop);
    return buttons;
}

QString ComposerPanel::messageText() const
{
    return m_memo->messageText();
}

void ComposerPanel::setSendEnabled(bool enabled)
{
    m_sendButton->setEnabled(enabled);
}

bool ComposerPanel::sendEnabled() const
{
    return m_sendButton->isEnabled();
}

void ComposerPanel::resetCounter()
{
    // Changes the label alone; the text in the box and the user's kept message stay as they are.
    m_symbols->setText(QStringLiteral("0"));
}

void ComposerPanel::restoreMessage(const QString &stored)
{
    // Put back only when it differs, as the text box would: the same text is no change,
    // and the counter keeps showing "0" until there is one.
    if (asMemoText(stored) != m_memo->messageText())
        m_memo->setPlainText(asMemoText(stored));
}

void ComposerPanel::UpdateAccountLabels()
{
    // Without a balance in the session a default BalanceData stands in, so the labels are still
    // filled.
    const BalanceData balance =
        m_context.session.Balance ? *m_context.session.Balance : BalanceData{};
    // Shown as an unsigned 32-bit number: a value of -1 would read 4294967295.
    m_send->setText(QString::number(quint32(balance.smsLeft)));
    m_broadcast->setText(QString::number(quint32(balance.broadcastCount)));
    m_receive->setText(balance.replyService ? tr("enabled") : tr("disabled"));
}

void ComposerPanel::MemoMessageChange()
{
    const QString text = m_memo->messageText();
    // There may be no current user. The count then runs with an empty name, and the text is not
    // kept below.
    UserSettings *user = m_context.settings.currentUser();
    m_symbols->setText(CounterText(CountMessage(text, user ? user->name : QString())));
    // One call both marks the characters in the box and returns their number, which picks the
    // singular or plural text and decides whether the label shows.
    const int lost = CodePageMarks::mark(m_memo, m_context.session.codePage);
    m_lost->setText(lost == 1 ? tr("1 character will arrive as \"?\"")
                              : tr("%1 characters will arrive as \"?\"").arg(lost));
    m_lost->setVisible(lost > 0);
    if (user)
        user->message = WithCrLfBreaks(text);
    // Sent last, so that a receiver reading the counter or the kept message finds them up to date.
    emit messageChanged();
}

void ComposerPanel::MemoMessageEnter()
{
    if (m_sendButton->isEnabled())
        emit sendRequested();
}

QUrl ComposerPanel::accountPageUrl(const QUrl &webUrl, const QString &userId,
                                   const QString &sessionSequence)
{
    QUrl page = webUrl;
    QString path = page.path();
    // Drops trailing slashes so that exactly one precedes the page name: "/shop//" becomes
    // "/shop/login.html", and an empty path becomes "/login.html".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    page.setPath(path + QLatin1String("/login.html"));
    // Encodes the characters that would otherwise split the query: an id of "a&b=c" becomes
    // "a%26b%3Dc" and stays one value.
    const auto encoded = [](const QString &value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    // StrictMode takes the query as already encoded, without trying to repair percent signs. That
    // holds because both values went through the encoding above.
    page.setQuery(QLatin1String("action=login_confirm&id=") + encoded(userId) +
                      QLatin1String("&seq=") + encoded(sessionSequence),
                  QUrl::StrictMode);
    return page;
}

void ComposerPanel::Label2Click()
{
    // The id and the session token are read at the click, so the link follows the session of that
    // moment.
    m_context.feedback.OpenWebAddress(accountPageUrl(m_context.webUrl, m_context.session.UserId,
                                                     m_context.session.SessionSequence));
}

void ComposerPanel::Loadfromfile1Click()
{
    const QString path =
        m_fileDialogs.chooseFileToOpen(window(), tr("Load Message"), textFileFilter());
    if (path.isEmpty())
        return;
    // No value means the load failed: the notice shows the reason and the box keeps its text. An
    // empty text that did load is not a failure and empties the box.
    const std::optional<QString> text = m_messageFile.load(path);
    if (!text) {
        m_context.feedback.ShowNotice(window(), m_messageFile.errorString());
        return;
    }
    m_memo->setPlainText(asMemoText(*text));
}

void ComposerPanel::Savetofile1Click()
{
    const QString path = m_fileDialogs.chooseFileToSave(window(), tr("Save Message"),
                                                        textFileFilter(), QStringLiteral("txt"));
    // An empty path means no file was chosen, which ends the command without a notice.
    if (path.isEmpty())
        return;
    if (!m_messageFile.save(path, m_memo->messageText()))
        m_context.feedback.ShowNotice(window(), m_messageFile.errorString());
}

void ComposerPanel::ClearMessageForm1Click()
{
    m_memo->clear();
    m_memo->setFocus();
}
