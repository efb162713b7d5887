/*
 * Reads the system clock at construction and afresh at each request, so calling Elapsed does not
 * end the measurement: the destructor still logs the whole lifetime.
 */
#include "basictools/Timing.h"

#include "log/Log.h"
#include "platform/Platform.h"

namespace Velmora
{

CTiming::CTiming(const std::string& inName, bool inMilliseconds)
    : mName(inName)
    , mMilliseconds(inMilliseconds)
    , mStart(Platform::SystemTime100ns())
    , mStop(0)
{
}

CTiming::~CTiming()
{
    const int64_t elapsed = ElapsedUntilNow();
    CLog::Instance()->Log("timing", CLog::kLevelNotice, mName, " : ", elapsed, " ", CTiming::UnitText());
}

int64_t CTiming::Elapsed()
{
    return ElapsedUntilNow();
}

std::string CTiming::UnitText() const
{
    return mMilliseconds ? "ms" : "micros";
}

int64_t CTiming::ElapsedUntilNow()
{
    mStop = Platform::SystemTime100ns();
    const int64_t ticks = mStop - mStart;
    // Integer division drops the remainder: 25,999 ticks give 2 ms or 2599 micros.
    return mMilliseconds ? ticks / 10000 : ticks / 10;
}

} // namespace Velmora
