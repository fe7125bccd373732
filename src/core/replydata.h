#pragma once
// One reply as the service handed it out.

#include <QString>

struct ReplyData {
    qint32 id = 0;
    QString time; // seconds since 1970-01-01 00:00 UTC, as sent
    QString contactId;
    QString text;
};
