/*
 * Estimates when a press was made from recent clock gaps, and compares that with the list's
 * closing time.
 */
#include "jucevelmoralib/src/widgets/ListPresses.h"

#include <algorithm>

namespace Velmora::JuceVelmoraLib {

PressClock& PressClock::Shared()
{
    static PressClock clock;
    return clock;
}

void PressClock::Learn(std::int64_t eventMs, double arrivedMs)
{
    mGaps[mNext] = arrivedMs - static_cast<double>(eventMs);
    mNext = (mNext + 1) % kGaps;
    mCount = std::min(mCount + 1, kGaps);
}

double PressClock::MadeAt(std::int64_t eventMs, double arrivedMs)
{
    // Learning first keeps the range below non-empty. With gaps 1000 and 1300, event time 50 gives
    // 1050, though it arrived at 1350.
    Learn(eventMs, arrivedMs);
    const double gap = *std::min_element(mGaps.begin(), mGaps.begin() + static_cast<std::ptrdiff_t>(mCount));
    return static_cast<double>(eventMs) + gap;
}

bool ListPresses::Opens(std::int64_t eventMs, double arrivedMs)
{
    const double made = mClock.MadeAt(eventMs, arrivedMs);
    return !mShowing && made > mClosedAt;
}

} // namespace Velmora::JuceVelmoraLib
