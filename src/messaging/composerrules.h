#pragma once
// The composer's rules: the character and part counter under the message box, when
// Send may be pressed, and the CR LF form in which a message is counted, sent and kept.

#include <QString>
#include <QStringView>

// What the counter shows for one text.
struct MessageCount {
    int length = 0; // characters, a line break counting two (CR LF)
    int limit = 0;  // the number after the slash
    int parts = 1;  // messages the service will send
};

// The text with every line break (CR LF, CR or LF) written as CR LF, the form the
// text box hands out.
QString WithCrLfBreaks(QStringView text);

// Counts the text as one UTF-16 code unit per character, line breaks as CR LF.
// The service adds the sender's name and two more characters to every message, so
// they count against the limits too. Any code unit above 127 switches to the
// limits of the Unicode alphabet (70 alone, 67 per part); otherwise 160 and 153.
MessageCount CountMessage(QStringView text, QStringView userName);

// "148/148", or "149/153 (2 messages will be sent)".
QString CounterText(const MessageCount &count);

// True when something is left of the text once white space and control characters
// are cut from both ends.
bool HasMessageText(QStringView text);

// Send is enabled when a ticked contact exists and the text is not blank.
bool SendButtonEnabled(bool tickedContactExists, QStringView text);
