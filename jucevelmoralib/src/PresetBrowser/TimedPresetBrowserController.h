#pragma once
// The browser controller with real timers: JUCE's numbered timers, delivered on the message
// thread, drive the controller's update poll and its pending browse position.

#include <juce_events/juce_events.h>

#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"

namespace Velmora::JuceVelmoraLib {

class TimedPresetBrowserController : public PresetBrowserController, private juce::MultiTimer
{
public:
    TimedPresetBrowserController(const std::string& databasePath, const std::vector<std::string>& instrumentNames,
                                 const std::string& multiInstrument, bool runUpdate, bool asynchronous,
                                 IPlaylistFile* playlistFile = nullptr);
    /** Stops the timers before the controller ends its update. */
    ~TimedPresetBrowserController() override;

    void timerCallback(int timerId) override { PresetBrowserController::timerCallback(timerId); }

protected:
    /** For a subclass, which calls Constructed() at the end of its constructor. */
    TimedPresetBrowserController(DeferredUpdate, const std::string& databasePath,
                                 const std::vector<std::string>& instrumentNames, const std::string& multiInstrument,
                                 bool runUpdate, bool asynchronous, IPlaylistFile* playlistFile);
    void ApplyTimer(std::int32_t timerId, std::int32_t intervalMs) override;
};

} // namespace Velmora::JuceVelmoraLib
