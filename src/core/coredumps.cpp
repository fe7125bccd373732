/*
 * Applies two separate process settings against core files, trying the second even when the first
 * fails, and reports success only for both.
 */
#include "core/coredumps.h"

#include "core/buildconfig.h"

#include <sys/prctl.h>
#include <sys/resource.h>

bool CoreDumps::allowedByBuild()
{
    return BuildConfig::coreDumps;
}

bool CoreDumps::forbid()
{
    if (allowedByBuild())
        return false;
    const struct rlimit none = {0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    const bool hidden = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && hidden;
}
