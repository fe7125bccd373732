#pragma once
// The control panel's controls, made and placed on the page with their names,
// captions and geometry; the page binds them.

#include <QCoreApplication>
#include <QString>

class JButton;
class JDropDownButton;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QWidget;
class UpDown;

class ControlPanelControls
{
    Q_DECLARE_TR_FUNCTIONS(ControlPanelControls)

public:
    explicit ControlPanelControls(QWidget *page);

    // The autorun button's caption for the present state.
    static QString autorunCaption(bool autorun);

    // General options.
    QCheckBox *autoSavePresets;
    QCheckBox *autoSaveMessage;
    QCheckBox *windowOnTop;
    QCheckBox *minimizeToTray;
    QCheckBox *checkReply;
    QLineEdit *editReplyMinute;
    UpDown *upDown;
    QCheckBox *sound;
    QCheckBox *updates;
    QCheckBox *emailOnResponse;
    // Security options.
    QCheckBox *savePassword;
    JButton *changePassword;
    QCheckBox *forwardReplies;
    QLineEdit *repliesNumber;
    QCheckBox *incomingAll;
    // Other settings.
    JDropDownButton *shortcuts;
    QMenu *shortcutMenu;
    QAction *allShortcuts;
    QAction *desktopShortcut;
    QAction *startMenuShortcut;
    QAction *programsShortcut;
    JButton *autorun;
    JButton *connection;
    QCheckBox *welcome;
    JButton *checkUpdates;
    // Popup windows.
    QCheckBox *popupLostConnection;
    QCheckBox *popupMessageSent;
    QCheckBox *popupMessageNotSent;
};
