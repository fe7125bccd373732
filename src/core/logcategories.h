#pragma once
// The program's logging categories. Every one is silent unless switched on with
// Qt's logging rules, e.g. QT_LOGGING_RULES="ovik.*.debug=true" (see the README):
//   ovik.protocol  each command: its name, its result code, the time it took
//   ovik.sync      the reply synchronisation: replies read, contacts read again
//   ovik.files     each data file read or written, and what failed
// Routine lines go out as debug, failures as info; nothing is written as a warning,
// so a run without rules logs nothing.
//
// What is logged never holds a password, a session token, a phone number or a
// message's text: a command is named, never shown with its values, and a result that
// is not a result code (a request given back undelivered holds its values) is only
// described.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcProtocol)
Q_DECLARE_LOGGING_CATEGORY(lcSync)
Q_DECLARE_LOGGING_CATEGORY(lcFiles)
