#pragma once
// The conversation view: read-only rich text of one conversation whose links are
// reported, never followed, and which never loads anything the document names.
//
// A long conversation shows its newest messages at once, in a short document laid
// over the view, while the whole is made into the view's own document a slice at a
// time in later turns of the event loop; the cover goes once the whole is there, with
// the reader where they were. Messages added to the conversation shown are added at
// its end, not shown anew.

#include "messaging/conversationbuild.h"

#include <QTextBrowser>
#include <QTimer>

class TRichEditURL : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TRichEditURL(const ConversationDocument &document, QWidget *parent = nullptr);

    // Replaces the content with the document and scrolls to its end, where the
    // newest message is.
    void showDocument(const QString &html);

    // Shows the contact's conversation as of now, scrolled to its end: the same text
    // as showDocument() of the whole conversation's document.
    void showConversation(const ContactData &contact, const QDateTime &now);
    // Empties the view.
    void clearConversation();
    // Whether the whole of a long conversation is still being made.
    bool isBuilding() const { return m_building; }
    // What the reader sees: the cover while the whole is made, else the view itself.
    QTextBrowser *shownText() { return m_building ? m_cover : this; }

    // Nothing is fetched: not images, not style sheets, not other documents.
    QVariant loadResource(int type, const QUrl &name) override;

    // A conversation of up to this many messages is shown whole at once; a longer one
    // shows this many of its newest first.
    static constexpr qsizetype ShownAtOnce = 150;

signals:
    // A left click on a link; what to do with the address is the owner's choice.
    void urlClicked(const QUrl &url);
    // The whole of a long conversation is shown.
    void conversationComplete();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scrollToEnd();
    void startBuild();
    void stopBuild();
    void buildSlice();
    void finishBuild();

    ConversationBuild m_build;
    // The newest messages of a long conversation while the whole is being made.
    QTextBrowser *m_cover = nullptr;
    // The whole is being made, and holds this many messages so far.
    bool m_building = false;
    qsizetype m_builtUpTo = 0;
    // Messages per piece, set from the time the last piece took.
    qsizetype m_pieceMessages = 32;
    QTimer m_sliceTimer;
};
