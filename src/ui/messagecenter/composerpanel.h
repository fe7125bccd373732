#pragma once
// The composer under the conversation: the message box with its counters, the
// Message (file), Send and Refresh buttons and the Account Features link. It keeps
// the current user's unsent text and loads and saves message files; sending and
// refreshing are the page's, asked for through the signals.
// ButtonSend = Message (file), JButton2 = Send, JButtonRefresh = Refresh,
// Label2 = Account Features, MemoMessage = the message box.

#include "messaging/messagefile.h"
#include "ui/uicontext.h"

#include <QUrl>
#include <QWidget>

class FileDialogs;
class JButton;
class JDropDownButton;
class LinkLabel;
class MessageMemo;
class QLabel;

class ComposerPanel : public QWidget
{
    Q_OBJECT

public:
    // fileDialogs: the questions of the message files.
    ComposerPanel(UiContext &context, FileDialogs &fileDialogs, QWidget *parent = nullptr);

    JDropDownButton *messageButton() const { return m_messageButton; }
    // The text as the box holds it, line breaks as LF.
    QString messageText() const;
    void setSendEnabled(bool enabled);
    bool sendEnabled() const;

    // The counter before anything is typed.
    void resetCounter();
    // The current user's kept message back in the box, when it differs.
    void restoreMessage(const QString &stored);
    // The balance labels, from the session's Balance.
    void UpdateAccountLabels();

    // The message menu's items.
    void Loadfromfile1Click();
    void Savetofile1Click();
    void ClearMessageForm1Click();

    // The account page: the web site's "/login.html" with the action, the user id and
    // the session token as query values, each percent-encoded.
    static QUrl accountPageUrl(const QUrl &webUrl, const QString &userId,
                               const QString &sessionSequence);

signals:
    // The text changed; the counter and the kept message already follow it.
    void messageChanged();
    // Send was clicked, or Enter pressed while Send is enabled.
    void sendRequested();
    void refreshRequested();

private:
    QWidget *buildCounters(QWidget *box);
    QWidget *buildButtons();
    void MemoMessageChange();
    void MemoMessageEnter();
    void Label2Click();

    UiContext &m_context;
    FileDialogs &m_fileDialogs;
    MessageFile m_messageFile;
    MessageMemo *m_memo = nullptr;
    QLabel *m_symbols = nullptr;
    QLabel *m_send = nullptr;
    QLabel *m_broadcast = nullptr;
    QLabel *m_receive = nullptr;
    QLabel *m_lost = nullptr;
    JDropDownButton *m_messageButton = nullptr;
    JButton *m_sendButton = nullptr;
    JButton *m_refreshButton = nullptr;
    LinkLabel *m_accountFeatures = nullptr;
};
