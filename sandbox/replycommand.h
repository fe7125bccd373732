#pragma once
// "ovik-sandbox reply": stores one reply from a contact, as if the contact had
// answered by SMS. Works beside a running server on the same data folder.

#include <iosfwd>

struct ReplyOptions;

// Returns the process exit code; the reply id goes to out, problems to err.
int runReplyCommand(const ReplyOptions &options, std::ostream &out, std::ostream &err);
