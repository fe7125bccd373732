#pragma once
// What the main window takes from the answer to "exdata": the country list's
// address, the built-in banner's click address and hint, the Plus flag and the
// account options. Lines are used by position; a short answer applies what it has.

#include "core/extdata.h"

#include <QString>
#include <QStringList>

struct ExtDataAnswer {
    // The hint of the built-in banner when the service gives none.
    static QString builtInHint() { return QStringLiteral("OvikClient"); }

    // Line 1 was there (the link shows only when it is also not empty).
    bool countriesApplied = false;
    QString countriesUrl;
    QString defaultClickUrl;
    QString defaultHint;
    bool plusAccount = false;
    ExtData accountExtData;

    // result and lines of the command; current: the options before the answer;
    // webSite: the built-in click address.
    static ExtDataAnswer read(const QString &result, const QStringList &lines,
                              const ExtData &current, const QString &webSite);
};
