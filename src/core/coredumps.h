#pragma once
// A running client holds the account's and the proxy's passwords in memory; a core
// file of it would keep them on disk for anyone who can read it. Builds made with
// OVIK_CORE_DUMPS=ON (for debugging) leave core dumps as the system has them.

class CoreDumps
{
public:
    // Unless the build allows them: no core file (RLIMIT_CORE 0) and not dumpable
    // (no core through a pipe handler either, and no ptrace by other processes of
    // the user). True when that took effect.
    static bool forbid();
    // Whether this build leaves core dumps alone.
    static bool allowedByBuild();
};
