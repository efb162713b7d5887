#pragma once
// Presets on the sound engine for the tools and their tests: a preset's values applied to the
// engine by parameter name, the engine's values read back into a preset, and a phrase rendered.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "jucevelmoralib/src/Preset/PresetData.h"
#include "tools/enginehost/EngineHost.h"

namespace Velmora::Tools {

/** Sets each value of the preset that names an engine parameter. Returns the names the engine
    does not know. */
std::vector<std::string> ApplyPresetToEngine(EngineHost& engine, const JuceVelmoraLib::PresetData& preset);

/** True for engine parameters that belong in a preset: named, float, not a per-note value, a
    meter, a trigger or a controller position. */
bool IsPresetParameter(const std::string& name);

/** The engine's current value of every preset parameter, by name. */
std::map<std::string, float> ReadPresetValues(EngineHost& engine);

struct PhraseNote
{
    int mKey = 60;
    double mStart = 0.0;  ///< seconds
    double mLength = 0.5; ///< seconds
    int mVelocity = 100;
};

struct Rendering
{
    double mSampleRate = 44100.0;
    std::vector<float> mLeft;
    std::vector<float> mRight;

    float Peak() const;
    bool Finite() const;
};

/** An engine parameter set to a normalised value at a time of the rendering. */
struct TimedSetting
{
    double mTime = 0.0; ///< seconds; the setting reaches the engine with the call that holds it
    std::string mName;
    float mValue = 0.0f;
};

/** Renders the notes (and `tail` seconds after the last one ends) in 512-frame calls, with the
    settings at their times. False when the engine refuses a call. */
bool RenderNotes(EngineHost& engine, const std::vector<PhraseNote>& notes, double tail, Rendering& out,
                 const std::vector<TimedSetting>& settings = {});

/** The frequency of the strongest partial between `low` and `high` Hz in samples
    [`begin`, `end`) of `signal`, to within a hundredth of a hertz (a Hann-windowed spectrum,
    searched coarsely, then finely around the peak). */
double StrongestFrequency(const std::vector<float>& signal, double sampleRate, std::size_t begin, std::size_t end,
                          double low, double high);

/** A short phrase of single notes, a chord and a low note, that every preset is heard with. */
std::vector<PhraseNote> TestPhrase();

} // namespace Velmora::Tools
