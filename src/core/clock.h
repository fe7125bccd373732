#pragma once
// The time as the program reads it: the system's, or one a test fixes.

#include <QDateTime>

class Clock
{
public:
    virtual ~Clock() = default;

    // The local date and time now.
    virtual QDateTime now() const = 0;
};
