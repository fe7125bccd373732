#include "trichediturl.h"

#include <QScrollBar>

TRichEditURL::TRichEditURL(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setUndoRedoEnabled(false);
    // Read as a read-only text by screen readers; this says which text it is.
    setAccessibleName(tr("Conversation"));
    connect(this, &QTextBrowser::anchorClicked, this, &TRichEditURL::urlClicked);
}

void TRichEditURL::showDocument(const QString &html)
{
    // setHtml rather than setSource: the document is ours, and links stay links.
    setHtml(html);
    moveCursor(QTextCursor::End);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QVariant TRichEditURL::loadResource(int, const QUrl &)
{
    return {};
}
