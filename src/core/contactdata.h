#pragma once
// One group or one contact of the address book; the same record serves both.

#include "core/keyedlist.h"
#include "core/messagedata.h"

#include <QString>

struct CountryData;

struct ContactData {
    enum NodeFlag : qint32 { RootFlag = 1, CheckedFlag = 2, PartlyCheckedFlag = 4 };

    ContactData() = default;
    ContactData(const QString &name, qint32 parentId) : parentId(parentId), name(name) {}

    bool isGroup = true;
    qint32 id = 0;
    qint32 parentId = 0;
    QString name;
    QString phone;
    bool blocked = false;
    const CountryData *country = nullptr; // not owned
    qint32 nodeFlags = 0;
    // Keyed by the reply id, or "-1" for messages the user sent.
    KeyedList<MessageData> messages{KeyedList<MessageData>::Owns};
    bool hasUnread = false;
};
