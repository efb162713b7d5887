#pragma once
// A stand-in for the edit controller's MIDI assignment manager, shared by the tests of the
// MIDI-learn overlays and of the widgets that carry them.

#include <string>

#include "jucevelmoralib/src/Midi/IMidiAssignmentManager.h"

/** The edit controller's assignment manager as far as the overlays use it: the tables, with one
    current configuration. */
class TestMidiManager : public Velmora::JuceVelmoraLib::IMidiAssignmentManager
{
public:
    TestMidiManager()
    {
        Velmora::JuceVelmoraLib::MidiAssignmentConfig config;
        config.SetName("Default");
        SetMidiConfig("Default", config);
        SetCurrentMidiConfig("Default");
    }
    bool IsAftertouch(int controller) override { return controller == 128; }
    bool IsPitchBend(int controller) override { return controller == 129; }
    bool CheckMidiDimensions(int channels, int controllers) override { return channels == 16 && controllers == 130; }
    bool IsMidiAssignOn() override { return false; }
    std::int32_t GetMidiAssignParamId() override { return static_cast<std::int32_t>(0x80000001u); }
    std::int32_t GetMidiAssignmentChangedParamId() override { return static_cast<std::int32_t>(0x80000004u); }
    std::string GetParamName(int) override { return {}; }

    /** What "ParamIdMidiAssignmentChanged" carries to the manager after a learn or a clear. */
    bool Apply(std::int32_t paramId, std::int32_t controller, std::int32_t channel)
    {
        const auto change = Velmora::JuceVelmoraLib::MidiAssignment::Make(paramId, controller, channel, false);
        return ApplyMidiAssignmentChange(&change, sizeof change);
    }
};
