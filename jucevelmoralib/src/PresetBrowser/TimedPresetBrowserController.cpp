/*
 * Connects the timer requests of the base controller to JUCE's numbered timers. A request reaches
 * ApplyTimer, which starts or stops the timer of that number, and its ticks go back to the base
 * through timerCallback.
 */
#include "jucevelmoralib/src/PresetBrowser/TimedPresetBrowserController.h"

namespace Velmora::JuceVelmoraLib {

TimedPresetBrowserController::TimedPresetBrowserController(const std::string& databasePath,
                                                           const std::vector<std::string>& instrumentNames,
                                                           const std::string& multiInstrument, bool runUpdate,
                                                           bool asynchronous, IPlaylistFile* playlistFile)
    : TimedPresetBrowserController(DeferredUpdate{}, databasePath, instrumentNames, multiInstrument, runUpdate,
                                   asynchronous, playlistFile)
{
    // Runs once the delegated constructor has finished, timers included; a subclass goes through
    // the protected constructor and makes this call itself.
    Constructed();
}

TimedPresetBrowserController::TimedPresetBrowserController(DeferredUpdate, const std::string& databasePath,
                                                           const std::vector<std::string>& instrumentNames,
                                                           const std::string& multiInstrument, bool runUpdate,
                                                           bool asynchronous, IPlaylistFile* playlistFile)
    : PresetBrowserController(DeferredUpdate{}, databasePath, instrumentNames, multiInstrument, runUpdate,
                              asynchronous, playlistFile)
{
    // The base asked for its timers while it was being built; start them now.
    for (std::int32_t id : {kUpdateTimer, kBrowseTimer})
        ApplyTimer(id, GetTimerInterval(id));
}

TimedPresetBrowserController::~TimedPresetBrowserController()
{
    // Called here because virtual calls made from the base destructor would no longer reach this
    // class's ApplyTimer.
    Shutdown();
}

void TimedPresetBrowserController::ApplyTimer(std::int32_t timerId, std::int32_t intervalMs)
{
    // Zero or less stops the timer; starting one that already runs restarts it with the new
    // interval.
    if (intervalMs > 0)
        startTimer(timerId, intervalMs);
    else
        stopTimer(timerId);
}

} // namespace Velmora::JuceVelmoraLib
