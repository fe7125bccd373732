#pragma once
// How many SMS a text costs one recipient, counted exactly like the client's
// counter, so the balance the client predicts is the balance charged.

#include <string_view>

struct MessageSize {
    int characters = 0;   // UTF-16 code units of the text
    bool unicode = false; // a character above 127: limits 70 / 67
    int parts = 1;
};

// text: UTF-8; senderNameLength: the characters of the signed-in login, which
// the service adds to every message together with two more characters.
MessageSize messageSize(std::string_view utf8Text, int senderNameLength);

// UTF-16 code units of a UTF-8 text (a code point above U+FFFF counts 2).
int utf16Length(std::string_view utf8Text);
