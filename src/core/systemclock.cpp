/*
 * Reads the current time anew at each call, as local time.
 */
#include "core/systemclock.h"

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}
