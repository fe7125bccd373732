/*
 * Keeps the text of the first report until there is a feedback to show it and the event loop comes
 * round. Reports from other threads are queued to m_context, which lives on the thread that made
 * the notice, so m_pending is touched on that thread only. Several queued calls may end in
 * showPending(); the first one that can show the text empties it, and the others do nothing.
 */
#include "core/damagedfilenotice.h"

#include "core/userfeedback.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QThread>

#include <utility>

DamagedFileNotice::DamagedFileNotice(QString what, QString later)
    : m_what(std::move(what)), m_later(std::move(later)), m_context(std::make_unique<QObject>())
{
}

// Destroying m_context discards the calls still queued to it, so none runs with a dangling this.
DamagedFileNotice::~DamagedFileNotice() = default;

void DamagedFileNotice::setFeedback(UserFeedback *feedback)
{
    m_feedback = feedback;
    if (m_feedback && !m_pending.isEmpty())
        QMetaObject::invokeMethod(
            m_context.get(), [this] { showPending(); }, Qt::QueuedConnection);
}

void DamagedFileNotice::report(const QString &path, const QString &keptAs)
{
    // Testing and setting in one step lets only one of two threads reporting at once go on.
    if (m_reported.exchange(true))
        return;
    const QString message = text(path, keptAs);
    if (QThread::currentThread() == m_context->thread()) {
        // Stored at once rather than in the queued call, so a direct showPending() before the
        // event loop runs already finds it.
        m_pending = message;
        QMetaObject::invokeMethod(
            m_context.get(), [this] { showPending(); }, Qt::QueuedConnection);
        return;
    }
    // Set on the notice's own thread: the report came from a worker.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, message] {
            m_pending = message;
            showPending();
        },
        Qt::QueuedConnection);
}

void DamagedFileNotice::showPending()
{
    if (!m_feedback || m_pending.isEmpty())
        return;
    // The text is taken out before ShowNotice() runs, so a queued call delivered during it finds
    // nothing left to show.
    m_feedback->ShowNotice(nullptr, std::exchange(m_pending, QString()));
}

QString DamagedFileNotice::text(const QString &path, const QString &keptAs) const
{
    // The box does not wrap its text: the paths stand on lines of their own.
    QString message =
        keptAs.isEmpty()
            ? QCoreApplication::translate("DamagedFileNotice",
                                          "OvikClient found %1 damaged or unreadable:\n%2\n"
                                          "It could not be moved aside, so OvikClient leaves it "
                                          "as it is and does not write it.\nEverything that "
                                          "could be read from it is used.")
                  .arg(m_what, QDir::toNativeSeparators(path))
            : QCoreApplication::translate("DamagedFileNotice",
                                          "OvikClient found %1 damaged or unreadable:\n%2\n"
                                          "It is kept unchanged as\n%3\nEverything that could "
                                          "be read from it is used.")
                  .arg(m_what, QDir::toNativeSeparators(path), QDir::toNativeSeparators(keptAs));
    if (!m_later.isEmpty())
        message += QLatin1Char('\n') + m_later;
    return message;
}
