/*
 * Gets one file path from the user through a modal Qt file dialog; both public methods go through
 * one helper, which returns an empty string when the user cancels or the dialog is destroyed while
 * it runs.
 */
#include "ui/widgets/widgetfiledialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

namespace {

QWidget *windowOf(QObject *owner)
{
    if (auto *widget = qobject_cast<QWidget *>(owner))
        return widget->window();
    // An owner that is null or not a widget falls back to the active window, which may itself be
    // null.
    return QApplication::activeWindow();
}

QString run(QObject *owner, const QString &caption, const QString &filter,
            const QString &defaultSuffix, bool save)
{
    // Freed here even when the owner goes while the dialog shows.
    QPointer<QFileDialog> dialog = new QFileDialog(windowOf(owner), caption);
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(defaultSuffix);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening takes only an existing file.
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return {};
    const QStringList files = dialog->selectedFiles();
    delete dialog;
    return accepted && !files.isEmpty() ? files.constFirst() : QString();
}

} // namespace

QString WidgetFileDialogs::chooseFileToOpen(QObject *owner, const QString &caption,
                                            const QString &filter)
{
    return run(owner, caption, filter, QString(), false);
}

QString WidgetFileDialogs::chooseFileToSave(QObject *owner, const QString &caption,
                                            const QString &filter, const QString &defaultSuffix)
{
    return run(owner, caption, filter, defaultSuffix, true);
}
