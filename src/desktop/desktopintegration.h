#pragma once
// The program's place on the desktop: starting with the user's session and the
// shortcuts that start it. A port; each platform has its back end.

#include <QString>

class DesktopIntegration
{
public:
    enum ShortcutKind { Desktop = 1, StartMenu = 2, ProgramsMenu = 3 };

    virtual ~DesktopIntegration() = default;

    // Whether the program starts with the user's session.
    virtual bool AutorunValueExists() const = 0;
    // Makes the program start with the session (on) or not (off); false when that
    // could not be done, errorString() then says why.
    virtual bool SetAutorun(bool on) = 0;
    // Creates or replaces one shortcut of the kind; false when it could not be
    // written (errorString()). A kind the desktop has no place for is no failure.
    virtual bool CreateShortcut(int kind) = 0;
    virtual QString errorString() const = 0;
};
