#pragma once
// Calendar time as text, for file names and log lines that carry the moment they were made.

#include <cstdint>
#include <string>

/** The local calendar time of `seconds` since 1970-01-01 UTC in the classic fixed form
    "Sun Dec 27 03:40:12 2026\n" (weekday, month, day right-aligned in two characters, time,
    year, line feed); empty when the time cannot be converted. */
std::string TimeToString(std::int64_t seconds);
