#pragma once
// One user's own options, unsent message, recipient presets and expanded groups.

#include <QString>
#include <QStringList>

struct UserSettings {
    explicit UserSettings(const QString &name = QString()) : name(name) {}

    // The login name as first stored.
    QString name;
    bool autoSavePresets = true;
    bool autoSaveMessage = true;
    bool windowOnTop = false;
    QString message;
    bool savePassword = false;
    // Minutes between automatic reply synchronisations; 0 is off.
    int syncReplies = 3;
    // The password of the last successful sign-in. Kept between runs only in the
    // password store and only while savePassword is on.
    QString password;
    QStringList presets;
    // Decimal ids of the groups whose tree nodes are expanded.
    QStringList expanded;

    bool operator==(const UserSettings &) const = default;
};
