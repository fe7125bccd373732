#include "trichediturl.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

// What one turn of the event loop may spend on the whole of a long conversation.
constexpr qint64 SliceNanoseconds = 12'000'000;

// Adds a document of paragraphs at the end of doc, so that doc ends as setHtml of
// both documents' paragraphs together would have made it: setHtml reads the line
// break after the last paragraph as a blank at its end, which only the document's
// last paragraph keeps.
void appendParagraphs(QTextDocument &doc, const QString &html)
{
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    if (!doc.isEmpty()) {
        if (doc.characterAt(cursor.position() - 1) == QLatin1Char(' '))
            cursor.deletePreviousChar();
        cursor.insertBlock();
    }
    cursor.insertFragment(QTextDocumentFragment::fromHtml(html));
}

void scrollToEndOf(QTextBrowser &view)
{
    view.moveCursor(QTextCursor::End);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
}

// The cover: the same look, links reported to the view, nothing loaded.
class CoverView : public QTextBrowser
{
public:
    explicit CoverView(TRichEditURL *view) : QTextBrowser(view)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setReadOnly(true);
        setFrameShape(QFrame::NoFrame);
        setUndoRedoEnabled(false);
        setAccessibleName(view->accessibleName());
        connect(this, &QTextBrowser::anchorClicked, view, &TRichEditURL::urlClicked);
    }
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

TRichEditURL::TRichEditURL(const ConversationDocument &document, QWidget *parent)
    : QTextBrowser(parent), m_build(document)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setUndoRedoEnabled(false);
    // Read as a read-only text by screen readers; this says which text it is.
    setAccessibleName(tr("Conversation"));
    connect(this, &QTextBrowser::anchorClicked, this, &TRichEditURL::urlClicked);
    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &TRichEditURL::buildSlice);
}

void TRichEditURL::showDocument(const QString &html)
{
    stopBuild();
    m_build.clear();
    // setHtml rather than setSource: the document is ours, and links stay links.
    setHtml(html);
    scrollToEnd();
}

void TRichEditURL::scrollToEnd()
{
    scrollToEndOf(*this);
}

void TRichEditURL::showConversation(const ContactData &contact, const QDateTime &now)
{
    const qsizetype before = m_build.size();
    if (m_build.take(contact, now) == ConversationBuild::Taken::Grown) {
        // While the whole is made, the cover shows them now and the whole takes them
        // with its next slices.
        QTextBrowser &shown = m_building ? *m_cover : *this;
        if (m_build.size() > before)
            appendParagraphs(*shown.document(), m_build.html(before, m_build.size()));
        scrollToEndOf(shown);
        return;
    }
    stopBuild();
    const qsizetype count = m_build.size();
    if (count <= ShownAtOnce) {
        setHtml(m_build.html(0, count));
        scrollToEnd();
        return;
    }
    startBuild();
}

void TRichEditURL::clearConversation()
{
    stopBuild();
    m_build.clear();
    clear();
}

void TRichEditURL::startBuild()
{
    if (!m_cover) {
        m_cover = new CoverView(this);
        m_cover->setFont(font());
    }
    const qsizetype count = m_build.size();
    m_cover->setGeometry(rect());
    m_cover->setHtml(m_build.html(count - ShownAtOnce, count));
    m_cover->show();
    m_cover->raise();
    scrollToEndOf(*m_cover);
    // The whole is laid out under the cover as it grows, so that showing it costs
    // nothing; nobody sees it drawn meanwhile.
    clear();
    viewport()->setUpdatesEnabled(false);
    m_building = true;
    m_builtUpTo = 0;
    m_sliceTimer.start();
}

void TRichEditURL::stopBuild()
{
    m_sliceTimer.stop();
    if (!m_building)
        return;
    m_building = false;
    m_cover->hide();
    m_cover->clear();
    viewport()->setUpdatesEnabled(true);
}

void TRichEditURL::buildSlice()
{
    if (!m_building)
        return;
    QElapsedTimer clock;
    clock.start();
    while (m_builtUpTo < m_build.size()) {
        const qint64 pieceStart = clock.nsecsElapsed();
        const qsizetype to = std::min(m_build.size(), m_builtUpTo + m_pieceMessages);
        appendParagraphs(*document(), m_build.html(m_builtUpTo, to));
        const qint64 perMessage =
            std::max<qint64>(1, (clock.nsecsElapsed() - pieceStart) / (to - m_builtUpTo));
        m_pieceMessages = std::clamp<qsizetype>(SliceNanoseconds / 3 / perMessage, 8, 2000);
        m_builtUpTo = to;
        if (clock.nsecsElapsed() >= SliceNanoseconds)
            break;
    }
    if (m_builtUpTo < m_build.size())
        m_sliceTimer.start();
    else
        finishBuild();
}

void TRichEditURL::finishBuild()
{
    // The reader stays as far from the end as on the cover.
    const QScrollBar *coverBar = m_cover->verticalScrollBar();
    const int fromEnd = coverBar->maximum() - coverBar->value();
    scrollToEnd();
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->maximum() - fromEnd);
    stopBuild();
    emit conversationComplete();
}

void TRichEditURL::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    if (m_cover)
        m_cover->setGeometry(rect());
}

QVariant TRichEditURL::loadResource(int, const QUrl &)
{
    return {};
}
