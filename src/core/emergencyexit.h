#pragma once
// The end of a run that runs out of memory, or meets an exception nothing catches:
// quietly, with exit code 0, after the settings are written. A reserve of memory
// kept from the start is given back first, so that the writing has room.

#include <functional>

class EmergencyExit
{
public:
    // Keeps the reserve and takes over the new handler and the terminate handler.
    static void install();
    // What is written before the end (the settings); none: nothing. The saver must
    // stay valid until it is replaced or cleared.
    static void setSaver(std::function<void()> saver);
    // Gives the reserve back, runs the saver (once in a run, whichever thread gets
    // here first) and ends the process with code 0.
    [[noreturn]] static void end();
};
