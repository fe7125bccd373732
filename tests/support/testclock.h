#pragma once
// A Clock for tests: the system's time until the test fixes one.

#include "core/clock.h"

class TestClock : public Clock
{
public:
    QDateTime now() const override
    {
        return fixed.isValid() ? fixed : QDateTime::currentDateTime();
    }

    QDateTime fixed;
};
