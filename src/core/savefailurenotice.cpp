/*
 * Words the notice about a failed save and hands it to the feedback port at most once per object.
 */
#include "core/savefailurenotice.h"

#include "core/userfeedback.h"

#include <QCoreApplication>
#include <QDir>

#include <utility>

SaveFailureNotice::SaveFailureNotice(QString what, QString consequence)
    : m_what(std::move(what)), m_consequence(std::move(consequence))
{
}

void SaveFailureNotice::report(const QString &path, const QString &reason)
{
    if (m_told || !m_feedback)
        return;
    // Set before the notice: while that modal box is open, another failed save may report here.
    m_told = true;
    m_feedback->ShowNotice(nullptr, text(path, reason));
}

QString SaveFailureNotice::text(const QString &path, const QString &reason) const
{
    QString why = reason.trimmed();
    if (!why.endsWith(QLatin1Char('.')))
        why += QLatin1Char('.');
    // One arg() call fills all four places, so a "%1" inside a path stays literal.
    return QCoreApplication::translate("SaveFailureNotice",
                                       "OvikClient could not save %1 to the file %2: %3 %4")
        .arg(m_what, QDir::toNativeSeparators(path), why, m_consequence);
}
