#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include "log/LogLocation.h"

namespace Velmora::WrapperLib {

ProcessDataManager::ProcessDataManager() : mWake([this] { OnWake(); })
{
    startTimer(kTimerPeriodMs);
}

ProcessDataManager::~ProcessDataManager()
{
    HARVEN_LOG_IN("exit", CLog::kLevelDebug);
    stopTimer();
    HARVEN_LOG_OUT("exit", CLog::kLevelDebug);
}

void ProcessDataManager::timerCallback()
{
    DeliverOutputs();
    // Without a wake-up the timer keeps running, as nothing could start it again.
    if (mWake.IsValid() && RestIfIdle())
        stopTimer();
}

void ProcessDataManager::WakeDelivery() noexcept
{
    mWake.Signal();
}

void ProcessDataManager::OnWake()
{
    // What woke the delivery goes out now; the timer then runs until nothing is left.
    DeliverOutputs();
    if (RestIfIdle())
        return;
    if (!isTimerRunning())
        startTimer(kTimerPeriodMs);
}

} // namespace Velmora::WrapperLib
