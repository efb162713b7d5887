#pragma once
// Names by which the content XML declares the parameters of the host's MIDI controllers and
// of program changes. An instrument that wants a host MIDI controller as a parameter declares a
// VST parameter with exactly one of these names.

#include <cstdint>

namespace Velmora::WrapperLib {

/** A controller parameter name and the VST3 controller number it receives (0-127 control
    changes, 128 channel after-touch, 129 pitch bend). */
struct MidiControllerParamName
{
    const char* mName;
    std::int32_t mControllerNumber;
};

inline constexpr MidiControllerParamName kMidiControllerParamNames[] = {
    {"VST3_PitchBend", 129},
    {"VST3_AfterTouch", 128},
    {"VST3_CtrlSustainOnOff", 64},
    {"VST3_CtrlSustenutoOnOff", 66},
    {"VST3_CtrlSoftPedalOnOff", 67},
    {"VST3_CtrlExpression", 11},
    {"VST3_CtrlModWheel", 1},
    {"VST3_CtrlAllNotesOff", 123},
    {"VST3_CtrlAllSoundsOff", 120},
    {"VST3_CtrlOmniModeOff", 124},
    {"VST3_CtrlOmniModeOn", 125},
    {"VST3_CtrlPolyModeOnOff", 126},
    {"VST3_CtrlPolyModeOn", 127},
};

/** The program-change parameter that precedes the MIDI CC helper block of the main instrument. */
inline constexpr char kProgramChangeParamName[] = "VST_ProgramChange";

/** Start of the MIDI CC helper names: "MIDI CC helper " controller " [" channel 1-16 "]". */
inline constexpr char kMidiCCHelperParamName[] = "MIDI CC helper ";

} // namespace Velmora::WrapperLib
