#pragma once
// The file questions as the desktop's file dialogs, modal over the owner's window.

#include "core/filedialogs.h"

class WidgetFileDialogs : public FileDialogs
{
public:
    QString chooseFileToOpen(QObject *owner, const QString &caption,
                             const QString &filter) override;
    QString chooseFileToSave(QObject *owner, const QString &caption, const QString &filter,
                             const QString &defaultSuffix) override;
};
