#pragma once
// What a Standard MIDI File plays, as the engine receives it through the plug-in: notes and
// polyphonic pressure as MIDI events; pitch bend, channel pressure, the modulation wheel and the
// sustain pedal as the engine parameters the plug-in's content binds those host controllers to. The file is read with JUCE's MidiFile and its tempo map.

#include <cstdint>
#include <string>
#include <vector>

#include "processor/shell/ProcessorInterfaces.h"

namespace Velmora::Tools {

/** One input to the engine at a time in seconds: a MIDI event, or a parameter value by name. */
struct TimedInput
{
    double mSeconds = 0.0;
    bool mIsMidi = true;
    Processor::MIDIPacket mMidi{};  ///< when mIsMidi (offset filled in per host call)
    std::string mParameter;         ///< engine parameter name, when not mIsMidi
    float mValue = 0.0f;            ///< normalised 0..1
};

struct MidiFileInput
{
    std::vector<TimedInput> mInputs;  ///< in time order
    double mLength = 0.0;             ///< seconds, time of the last event
    int mProgramChanges = 0;          ///< the plug-in hands these to its preset list, not the engine
    int mUnboundControllers = 0;      ///< controllers no parameter is bound to without a MIDI assignment
};

/** The longest file rendered: more points at a broken tempo map rather than music. */
constexpr double kMaxMidiFileSeconds = 3600.0;

/** Orders inputs by time; at equal times note-offs come first. */
void SortByTime(std::vector<TimedInput>& inputs);

/** Reads the file at `path`. False with a one-line reason in `error` for a file that is missing,
    not a Standard MIDI File, cut short, damaged (a data byte above 127) or whose timing is not
    usable. */
bool ReadMidiFile(const std::string& path, MidiFileInput& input, std::string& error);

} // namespace Velmora::Tools
