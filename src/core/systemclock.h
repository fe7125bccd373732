#pragma once
// The system's clock.

#include "core/clock.h"

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
};
