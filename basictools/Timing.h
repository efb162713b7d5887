#pragma once

#include <cstdint>
#include <string>

namespace Velmora
{

// Measures the time between its construction and its destruction and logs it in the
// category "timing" at level 2: name + " : " + elapsed + " " + unit ("ms" or "micros").
// Lives on the stack of the function it measures; used by one thread at a time.
class CTiming
{
public:
    // inName starts the log line; inMilliseconds selects milliseconds (true) or
    // microseconds (false) as the reported unit.
    CTiming(const std::string& inName, bool inMilliseconds);
    virtual ~CTiming();

    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;

    // Stops the clock and returns the time since construction in the selected unit,
    // truncated toward zero.
    virtual int64_t Elapsed();

    // "ms" in milliseconds mode, "micros" otherwise.
    virtual std::string UnitText() const;

private:
    int64_t ElapsedUntilNow();

    std::string mName;
    bool mMilliseconds;
    int64_t mStart; // system clock, 100-ns units
    int64_t mStop;  // system clock, 100-ns units; 0 until stopped
};

} // namespace Velmora
