#pragma once
// The account options that the service keeps for the user.

#include <QString>

struct ExtData {
    bool forwardReplies = false;
    QString repliesNumber;
    bool incomingAll = false;
    bool emailOnResponse = false;
};
