#pragma once
// What you see is what is sent: the characters of an edit that the code page cannot
// hold (they arrive, and come back after a restart, as "?") get a red wavy underline.

#include <QTextCharFormat>

class CodePage;
class QLineEdit;
class QPlainTextEdit;

class CodePageMarks
{
public:
    static QTextCharFormat markFormat();
    // Marks them in the text box, replacing its earlier marks; returns how many
    // characters there are.
    static int mark(QPlainTextEdit *edit, const CodePage &page);
    // The same for a line edit, once.
    static int mark(QLineEdit *edit, const CodePage &page);
    // Keeps a line edit marked as its text changes. The code page must outlive it.
    static void watch(QLineEdit *edit, const CodePage &page);
};
