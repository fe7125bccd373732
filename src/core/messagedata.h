#pragma once
// One entry of a contact's message history: a reply (id > 0) or a sent message (id 0).

#include <QString>

struct MessageData {
    qint32 id = 0;
    quint32 time = 0; // seconds since 1970-01-01 00:00 UTC
    QString text;
};
