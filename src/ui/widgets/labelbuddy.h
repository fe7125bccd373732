#pragma once
// Binds a dialog's label to the field it names, so a screen reader names the field by the
// label and the label's mnemonic, when it has one, moves the focus there.

class QLabel;
class QWidget;

class LabelBuddy
{
public:
    static void bind(QLabel *label, QWidget *field);
    // The label is the child of `window` with that object name; nothing when there is none.
    static void bind(QWidget *window, const char *labelName, QWidget *field);
};
