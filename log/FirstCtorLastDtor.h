#pragma once
// FirstCtorLastDtor: the process-wide count of living audio processors and edit controllers.
// The first of them reads log.conf into the logger; the last one destroys the logger, so a later
// generation of plug-in objects starts with a fresh logger and reads log.conf again.

#include <cstdint>
#include <string>

class FirstCtorLastDtor
{
public:
    /** Counts one more living object. At the first (count 0) it looks for "log.conf" over the
        resource folders and, when found, loads it into the logger. Writes "FirstCtor " and the new
        count to standard output. */
    static void FirstCtor();

    /** The current count (0 or more), read without the lock. */
    static std::int32_t Id();

    /** Counts one fewer and writes `text`, " " and the new count to standard output; below 1 it
        also writes " KILL" and destroys the logger. */
    static void LastDtor(const std::string& text);
};
