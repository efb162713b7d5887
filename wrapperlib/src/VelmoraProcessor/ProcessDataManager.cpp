#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include "log/LogLocation.h"

namespace Velmora::WrapperLib {

ProcessDataManager::ProcessDataManager()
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
}

} // namespace Velmora::WrapperLib
