#pragma once
// Cutting the service's answer lines into fields and reading their values. The
// service is outside input: every reader here says "no" rather than guess.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

// Drops one line feed at the end, then cuts at every TAB: n TABs give n + 1
// fields, empty ones included; an empty line gives one empty field.
QStringList SplitFields(QStringView line);

// The same fields as views into line, without a text made for each: what a reader
// of many lines keeps of a line it makes into texts itself.
using FieldViews = QVarLengthArray<QStringView, 8>;
FieldViews SplitFieldViews(QStringView line);

// A decimal integer written as an optional "-" and ASCII digits only, nothing
// else (no blanks, no "+"), within the target range. Anything else is no value.
std::optional<qint32> ParseInt32(QStringView text);
std::optional<quint32> ParseUInt32(QStringView text);

// A yes/no field: "true" or "false" in any letter case, or a decimal number of
// any length (all zeros = no, anything else = yes). Anything else is no value.
std::optional<bool> ParseYesNo(QStringView text);
