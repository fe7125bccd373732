#include "core/damagedfilenotice.h"

#include "core/userfeedback.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

#include <utility>

DamagedFileNotice::DamagedFileNotice(QString what, QString later)
    : m_what(std::move(what)), m_later(std::move(later)), m_context(std::make_unique<QObject>())
{
}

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
    if (m_reported.exchange(true))
        return;
    const QString message = text(path, keptAs);
    // Set on the notice's own thread: the report may come from a worker.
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
    m_feedback->ShowNotice(nullptr, std::exchange(m_pending, QString()));
}

QString DamagedFileNotice::text(const QString &path, const QString &keptAs) const
{
    QString message =
        keptAs.isEmpty()
            ? QCoreApplication::translate("DamagedFileNotice",
                                          "OvikClient found %1, %2, damaged or unreadable. It "
                                          "could not be moved aside, so OvikClient leaves it as "
                                          "it is and does not write it; everything that could be "
                                          "read from it is used.")
                  .arg(m_what, QDir::toNativeSeparators(path))
            : QCoreApplication::translate("DamagedFileNotice",
                                          "OvikClient found %1, %2, damaged or unreadable. It is "
                                          "kept unchanged as %3; everything that could be read "
                                          "from it is used.")
                  .arg(m_what, QDir::toNativeSeparators(path), QDir::toNativeSeparators(keptAs));
    if (!m_later.isEmpty())
        message += QLatin1Char(' ') + m_later;
    return message;
}
