/*
 * Moves presets in and out of a sound engine by parameter name, plays note phrases through it and
 * measures the resulting audio. Values pass directly to the engine when a preset is applied,
 * whereas a rendering hands timed settings and MIDI to it along with each block of audio. The
 * engine keeps its state between these calls, so a preset has to be applied before the phrase that
 * should sound with it. The measuring functions need only the finished samples.
 */
#include "tools/preset-pack/PresetRender.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Velmora::Tools {

using namespace Processor;

std::vector<std::string> ApplyPresetToEngine(EngineHost& engine, const JuceVelmoraLib::PresetData& preset)
{
    const std::map<std::string, std::uint32_t> ids = engine.ParameterIds();
    std::vector<std::string> unknown;
    // An unknown name does not stop the loop: the remaining values are still set, so a non-empty
    // result means a partly applied preset.
    for (const auto& [name, value] : preset.mValues) {
        const auto found = ids.find(name);
        if (found == ids.end())
            unknown.push_back(name);
        else
            engine.Engine().SetParameter(found->second, value);
    }
    return unknown;
}

bool IsPresetParameter(const std::string& name)
{
    static const char* const kExcluded[] = {
        "NoteColor", "LED_VOIE", "ALL_NOTES_OFF", "PANIC", "PRESET_LOADING", "TOOLTIP_", "AFTERTOUCH_CONTROL",
        "HOLD_CONTROL", "PITCH_WHEEL_CONTROL", "MODULATION_WHEEL_CONTROL", "FOOT_WHEEL_CONTROL",
        "CURRENT_EDITED_PATCH", "PATCH_PROGRAMMER_"};
    // rfind with position 0 can match only at the start of the name, so each entry excludes a
    // whole family of names. The parameter's type is not tested here; ReadPresetValues does that.
    for (const char* prefix : kExcluded)
        if (name.rfind(prefix, 0) == 0)
            return false;
    return true;
}

std::map<std::string, float> ReadPresetValues(EngineHost& engine)
{
    std::map<std::string, float> values;
    for (const auto& [name, id] : engine.ParameterIds()) {
        ParamInfo info;
        float value = 0.0f;
        // The order matters: info.mType is read only after GetParamInfoById has succeeded. A
        // parameter that fails a test is left out of the map, not stored as 0.
        if (IsPresetParameter(name) && engine.Engine().GetParamInfoById(id, info) && info.mType == kType_Float &&
            engine.Engine().GetParameter(id, value))
            values[name] = value;
    }
    return values;
}

float Rendering::Peak() const
{
    float peak = 0.0f;
    // A NaN sample never raises the peak, because std::max keeps its first argument when the
    // comparison fails. Check Finite as well before relying on this number.
    for (const std::vector<float>* channel : {&mLeft, &mRight})
        for (float sample : *channel)
            peak = std::max(peak, std::fabs(sample));
    return peak;
}

bool Rendering::Finite() const
{
    for (const std::vector<float>* channel : {&mLeft, &mRight})
        for (float sample : *channel)
            if (!std::isfinite(sample))
                return false;
    return true;
}

// The caller sets out.mSampleRate beforehand, as it fixes both the buffer lengths and every
// event's frame. After a false return, the blocks rendered so far remain in out.
bool RenderNotes(EngineHost& engine, const std::vector<PhraseNote>& notes, double tail, Rendering& out,
                 const std::vector<TimedSetting>& settings)
{
    struct Timed
    {
        std::int64_t mFrame;
        MIDIPacket mPacket;
    };
    std::vector<Timed> events;
    double end = 0.0;
    for (const PhraseNote& note : notes) {
        const auto key = static_cast<std::uint8_t>(note.mKey);
        events.push_back({std::llround(note.mStart * out.mSampleRate),
                          MakeMidi(0x90, key, static_cast<std::uint8_t>(note.mVelocity), 0)});
        events.push_back({std::llround((note.mStart + note.mLength) * out.mSampleRate), MakeMidi(0x80, key, 64, 0)});
        end = std::max(end, note.mStart + note.mLength);
    }
    // Stability keeps the list order for events on the same frame. When a key ends at 0.5 s and
    // the next note repeats it at 0.5 s, the release still comes before the new strike.
    std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) { return a.mFrame < b.mFrame; });

    const auto total = static_cast<std::int64_t>(std::llround((end + tail) * out.mSampleRate));
    out.mLeft.assign(static_cast<std::size_t>(total), 0.0f);
    out.mRight.assign(static_cast<std::size_t>(total), 0.0f);
    const auto rate = static_cast<float>(out.mSampleRate);
    engine.Engine().SetSampleRate(&rate);
    std::vector<MIDIPacket> midi;
    std::vector<std::pair<std::string, float>> due;
    std::size_t next = 0;
    constexpr std::int64_t kBlock = 512;
    for (std::int64_t start = 0; start < total; start += kBlock) {
        const auto frames = static_cast<int>(std::min(kBlock, total - start));
        midi.clear();
        for (; next < events.size() && events[next].mFrame < start + frames; ++next) {
            MIDIPacket packet = events[next].mPacket;
            // Offsets count from the start of the block. At 44100 Hz an event at 0.3 s is frame
            // 13230, which falls in the block starting at 12800 and gets offset 430.
            packet.mOffset = static_cast<std::int32_t>(events[next].mFrame - start);
            midi.push_back(packet);
        }
        due.clear();
        // The whole list is scanned for each block, so settings need not be sorted by time. They
        // carry no offset within the block.
        for (const TimedSetting& setting : settings) {
            const std::int64_t frame = std::llround(setting.mTime * out.mSampleRate);
            if (frame >= start && frame < start + frames)
                due.emplace_back(setting.mName, setting.mValue);
        }
        if (!engine.Process(out.mLeft.data() + start, out.mRight.data() + start, frames, rate, midi,
                            engine.Packets(due)))
            return false;
    }
    return true;
}

double StrongestFrequency(const std::vector<float>& signal, double sampleRate, std::size_t begin, std::size_t end,
                          double low, double high)
{
    end = std::min(end, signal.size());
    const std::size_t count = end > begin ? end - begin : 0;
    std::vector<double> windowed(count);
    // The Hann window fades both ends to near zero, so that partials cut off mid-cycle leak less
    // into distant frequencies.
    for (std::size_t i = 0; i < count; ++i)
        windowed[i] = signal[begin + i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / count));
    auto magnitude = [&](double frequency) {
        // Goertzel's recurrence for one frequency
        const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / sampleRate);
        double s1 = 0.0;
        double s2 = 0.0;
        for (double x : windowed) {
            const double s0 = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // This is the squared magnitude, which ranks frequencies just as the magnitude would.
        return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    };
    double best = low;
    // Below any real magnitude, so the first candidate is accepted even for silence; an empty
    // range therefore returns low.
    double bestMagnitude = -1.0;
    // Each pass searches 20 steps either side of the last best. A partial at 440.37 Hz is found as
    // 440, then 440.35, then 440.37.
    for (double step : {1.0, 0.05, 0.005}) {
        const double from = bestMagnitude < 0.0 ? low : best - 20.0 * step;
        const double to = bestMagnitude < 0.0 ? high : best + 20.0 * step;
        for (double frequency = from; frequency <= to; frequency += step) {
            const double m = magnitude(frequency);
            if (m > bestMagnitude) {
                bestMagnitude = m;
                best = frequency;
            }
        }
    }
    return best;
}

std::vector<PhraseNote> TestPhrase()
{
    std::vector<PhraseNote> notes;
    const int melody[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i)
        notes.push_back({melody[i], 0.3 * i, 0.25, 100});
    // The chord starts after the last melody note ends at 1.15 s, and the low note after the chord
    // ends at 2.3 s, so the three parts do not overlap while held.
    for (int key : {57, 60, 64})
        notes.push_back({key, 1.3, 1.0, 100});
    notes.push_back({36, 2.5, 0.6, 110});
    return notes;
}

} // namespace Velmora::Tools
