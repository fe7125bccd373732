#pragma once
// The account's counters as the service last reported them.

#include <QtGlobal>

struct BalanceData {
    qint32 smsLeft = 0;
    qint32 broadcastCount = 0;
    bool replyService = false;
};
