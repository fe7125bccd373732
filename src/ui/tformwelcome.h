#pragma once
// The welcome dialog: the first steps with the program, shown by the sign-in window
// once per run while the user keeps it switched on.

#include <QDialog>

class TFormWelcome : public QDialog
{
    Q_OBJECT

public:
    TFormWelcome(const QString &appVersion, QWidget *parent = nullptr);
};
