#pragma once
// One group or one contact of the address book; the same record serves both.

#include "core/messagelist.h"

#include <QString>

struct CountryData;

struct ContactData {
    enum NodeFlag : qint32 { RootFlag = 1, CheckedFlag = 2, PartlyCheckedFlag = 4 };

    ContactData() = default;
    ContactData(const QString &name, qint32 parentId) : name(name), parentId(parentId) {}

    // The members go largest first: a big address book holds many of these.
    QString name;
    QString phone;
    const CountryData *country = nullptr; // not owned
    // In the order added; read from the history file on first need.
    MessageList messages;
    qint32 id = 0;
    qint32 parentId = 0;
    qint32 nodeFlags = 0;
    bool isGroup = true;
    bool blocked = false;
    bool hasUnread = false;
};
