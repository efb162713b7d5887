#pragma once
// IMidiAssignmentManager: the MIDI CC assignments together with what only their owner (the
// audio processor or the edit controller) knows about controllers and parameters.

#include <cstdint>
#include <string>

#include "jucevelmoralib/src/Midi/MidiConfigManager.h"

namespace Velmora::JuceVelmoraLib {

class IMidiAssignmentManager : public MidiConfigManager
{
public:
    /** The controller number stands for channel aftertouch. */
    virtual bool IsAftertouch(int controller) = 0;
    /** The controller number stands for pitch bend. */
    virtual bool IsPitchBend(int controller) = 0;
    /** The table dimensions are those of the host side. */
    virtual bool CheckMidiDimensions(int nbChannels, int nbControllers) = 0;
    /** MIDI learn is switched on. */
    virtual bool IsMidiAssignOn() = 0;
    /** Id of the internal parameter "MIDI Assign". */
    virtual std::int32_t GetMidiAssignParamId() = 0;
    /** Id of the internal parameter "ParamIdMidiAssignmentChanged". */
    virtual std::int32_t GetMidiAssignmentChangedParamId() = 0;
    /** Display name of a parameter. */
    virtual std::string GetParamName(int paramId) = 0;
    /** Saves the user's plug-in configurations now, as the close does. Empty when saved, else
        why not: the configurations stay in use, and every later save tries again. A manager
        that keeps no user file has nothing to save. */
    virtual std::string SaveUserMidiConfigs() { return std::string(); }
};

} // namespace Velmora::JuceVelmoraLib
