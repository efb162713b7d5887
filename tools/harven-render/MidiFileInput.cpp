/*
 * Turns a Standard MIDI File into one list of timed engine inputs. ReadMidiFile parses the file
 * with JUCE and checks its tracks and timing while the times are still in ticks, then converts
 * them to seconds and goes through the events track by track. Notes and key pressure become MIDI
 * packets; bend, channel pressure and the bound controllers become named parameter values scaled
 * to 0..1. SortByTime finally merges the tracks into playing order, and a caller that adds inputs
 * must sort again. After a failure the list may be partly filled, so it is only meaningful when
 * the reader returns true.
 */
#include "tools/harven-render/MidiFileInput.h"

#include <algorithm>
#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

#include "tools/enginehost/EngineHost.h"

namespace Velmora::Tools {
namespace {

/** Host controllers and the engine parameters the plug-in's content binds them to. */
struct ControllerBinding
{
    int mController;
    const char* mParameter;
};
// A controller without a row here is counted but not sent. The render tool looks these names up
// among the engine's parameters and stops if one isn't found, so they must match exactly.
constexpr ControllerBinding kControllerBindings[] = {
    {1, "MODULATION_WHEEL_CONTROL"},
    {64, "HOLD_CONTROL"},
};
constexpr const char* kPitchBendParameter = "PITCH_WHEEL_CONTROL";
constexpr const char* kChannelPressureParameter = "AFTERTOUCH_CONTROL";

// Leaves mIsMidi at its default of true. The offset stays 0 until the render loop knows the block.
TimedInput Midi(double seconds, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    TimedInput input;
    input.mSeconds = seconds;
    input.mMidi = MakeMidi(status, data1, data2, 0);
    return input;
}

// Clearing mIsMidi is what makes the render loop read the name and value instead of the packet.
TimedInput Parameter(double seconds, const char* name, float value)
{
    TimedInput input;
    input.mSeconds = seconds;
    input.mIsMidi = false;
    input.mParameter = name;
    input.mValue = value;
    return input;
}

/** Every track must close with its end-of-track event: JUCE stops reading a track silently at
    the first byte it can't parse (data cut short, a wrong chunk size, running status with no
    status byte before it), and the missing end marker is what shows it. */
bool TracksAreWhole(const juce::MidiFile& file, std::string& error)
{
    for (int track = 0; track < file.getNumTracks(); ++track) {
        const juce::MidiMessageSequence& events = *file.getTrack(track);
        const int count = events.getNumEvents();
        // The count is tested first because an empty track has no last event to look at.
        if (count == 0 || !events.getEventPointer(count - 1)->message.isEndOfTrackMetaEvent()) {
            error = "track " + std::to_string(track + 1) +
                    " ends before its end-of-track event (cut short, a wrong chunk size or a data byte with no status)";
            return false;
        }
    }
    return true;
}

// Has to run before the ticks are converted to seconds, since that step divides by the time
// division and scales by the tempos.
bool TimingIsUsable(const juce::MidiFile& file, std::string& error)
{
    if (file.getTimeFormat() == 0) {
        error = "the header gives a time division of 0";
        return false;
    }
    juce::MidiMessageSequence tempos;
    file.findAllTempoEvents(tempos);
    for (int i = 0; i < tempos.getNumEvents(); ++i) {
        const double secondsPerQuarter = tempos.getEventPointer(i)->message.getTempoSecondsPerQuarterNote();
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // tempos.
        if (!(secondsPerQuarter > 0.0)) {
            error = "a tempo event sets a quarter note of " + std::to_string(secondsPerQuarter) + " s";
            return false;
        }
    }
    return true;
}

/** True when a channel message's data bytes all lie in 0..127. JUCE's reader takes the bytes
    after a status byte as they stand, so a damaged file can hand on notes, velocities and
    controller values outside MIDI's range. */
bool DataBytesInRange(const juce::MidiMessage& message)
{
    const std::uint8_t* bytes = message.getRawData();
    const int size = message.getRawDataSize();
    // System and meta messages, from 0xF0 up, are let through: their payload isn't made of channel
    // data bytes, and a system exclusive message ends with 0xF7. A note-on 0x90 0x3C 0xC8 does go
    // on to the check and fails, as its velocity byte is 200.
    if (size == 0 || bytes[0] < 0x80 || bytes[0] >= 0xF0)
        return true;
    return std::all_of(bytes + 1, bytes + size, [](std::uint8_t byte) { return byte < 0x80; });
}

} // namespace

void SortByTime(std::vector<TimedInput>& inputs)
{
    // At equal times a note-off goes first, so a note that ends where another starts on the same
    // key (in another track) does not cut the new one off.
    const auto isNoteOff = [](const TimedInput& input) { return input.mIsMidi && (input.mMidi.mStatus & 0xF0) == 0x80; };
    // Stability matters: inputs of equal rank keep the order they were added in, which lets a
    // single setting follow a preset's value at the same time. A note-on, a parameter and a
    // note-off, all at 1.0 s, come out as note-off, note-on, parameter.
    std::stable_sort(inputs.begin(), inputs.end(), [&](const TimedInput& a, const TimedInput& b) {
        return a.mSeconds < b.mSeconds || (a.mSeconds == b.mSeconds && isNoteOff(a) && !isNoteOff(b));
    });
}

bool ReadMidiFile(const std::string& path, MidiFileInput& input, std::string& error)
{
    input = {};
    // A relative path is taken from the working directory; an absolute one is used as it is.
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(path));
    juce::FileInputStream stream(file);
    if (!stream.openedOk()) {
        error = "cannot open " + path;
        return false;
    }
    juce::MidiFile midi;
    // The false keeps JUCE from adding note-offs to match the note-ons, so the list holds just the
    // ones in the file.
    if (!midi.readFrom(stream, false)) {
        error = path + " is not a Standard MIDI File (bad header or chunk sizes)";
        return false;
    }
    if (!TracksAreWhole(midi, error) || !TimingIsUsable(midi, error)) {
        error = path + ": " + error;
        return false;
    }
    // Applies the tempo events to the time stamps of every track; from here on they are seconds.
    midi.convertTimestampTicksToSeconds();

    for (int track = 0; track < midi.getNumTracks(); ++track) {
        const juce::MidiMessageSequence& events = *midi.getTrack(track);
        for (int i = 0; i < events.getNumEvents(); ++i) {
            const juce::MidiMessage& message = events.getEventPointer(i)->message;
            const double seconds = message.getTimeStamp();
            // The limit also bounds how much audio the file can make the render tool allocate.
            // Infinity and NaN are refused before the comparisons.
            if (!std::isfinite(seconds) || seconds < 0.0 || seconds > kMaxMidiFileSeconds) {
                error = path + ": an event lies at " + std::to_string(seconds) +
                        " s (the time division or tempo map is not usable)";
                return false;
            }
            if (!DataBytesInRange(message)) {
                error = path + ": track " + std::to_string(track + 1) + " has an event at " + std::to_string(seconds) +
                        " s with a data byte above 127 (a damaged file)";
                return false;
            }
            // Taken before the event's type is known, so a closing meta event can make the length
            // greater than the time of the last input.
            input.mLength = std::max(input.mLength, seconds);
            // JUCE counts channels from 1 and gives 0 for messages without one; the clamp keeps
            // those from becoming -1. Channel 10 becomes 9, which makes its note-on status 0x99.
            const auto channel = static_cast<std::uint8_t>(std::clamp(message.getChannel() - 1, 0, 15));
            // JUCE doesn't count a note-on with velocity 0 as a note-on but as a note-off. It
            // therefore goes out with status 0x80, and SortByTime ranks it as a release.
            if (message.isNoteOn()) {
                input.mInputs.push_back(Midi(seconds, 0x90 | channel, static_cast<std::uint8_t>(message.getNoteNumber()),
                                             message.getVelocity()));
            } else if (message.isNoteOff()) {
                input.mInputs.push_back(Midi(seconds, 0x80 | channel, static_cast<std::uint8_t>(message.getNoteNumber()),
                                             message.getVelocity()));
            } else if (message.isAftertouch()) {
                input.mInputs.push_back(Midi(seconds, 0xA0 | channel, static_cast<std::uint8_t>(message.getNoteNumber()),
                                             static_cast<std::uint8_t>(message.getAfterTouchValue())));
            } else if (message.isPitchWheel()) {
                // The 14-bit wheel value runs from 0 to 16383, so the centre, 8192, becomes about
                // 0.50003. The channel is dropped, as a parameter input has no place for it.
                input.mInputs.push_back(
                    Parameter(seconds, kPitchBendParameter, static_cast<float>(message.getPitchWheelValue()) / 16383.0f));
            } else if (message.isChannelPressure()) {
                input.mInputs.push_back(Parameter(seconds, kChannelPressureParameter,
                                                  static_cast<float>(message.getChannelPressureValue()) / 127.0f));
            } else if (message.isController()) {
                const auto binding = std::find_if(std::begin(kControllerBindings), std::end(kControllerBindings),
                                                  [&](const ControllerBinding& b) {
                                                      return b.mController == message.getControllerNumber();
                                                  });
                if (binding == std::end(kControllerBindings))
                    ++input.mUnboundControllers;
                else
                    input.mInputs.push_back(Parameter(seconds, binding->mParameter,
                                                      static_cast<float>(message.getControllerValue()) / 127.0f));
            } else if (message.isProgramChange()) {
                ++input.mProgramChanges;
            }
        }
    }
    SortByTime(input.mInputs);
    return true;
}

} // namespace Velmora::Tools
