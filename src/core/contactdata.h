#pragma once
// One group or one contact of the address book; the same record serves both.

#include "core/messagelist.h"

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
    // In the order added; read from the history file on first need.
    MessageList messages;
    bool hasUnread = false;
};
