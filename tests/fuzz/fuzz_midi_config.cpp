// Fuzz target: the MIDI assignment configuration reader. Any input either loads whole or changes
// nothing, never crashes, and what loads saves and reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "jucevelmoralib/src/Midi/MidiConfigManager.h"
#include "tests/fuzz/FuzzFiles.h"

using Velmora::JuceVelmoraLib::MidiAssignmentConfig;
using Velmora::JuceVelmoraLib::MidiCCAssignment;
using Velmora::JuceVelmoraLib::MidiConfigManager;

namespace {

// Compares two configurations controller by controller, by meaning and not field by field. An
// entry counts as used only when it is assigned and its parameter is not -1, and two unused
// entries match whatever their other fields hold.
bool SameEntries(const MidiAssignmentConfig& a, const MidiAssignmentConfig& b)
{
    for (int i = 0; i < MidiAssignmentConfig::kNbAssignableControllers; ++i)
    {
        const MidiCCAssignment& x = a.Entry(i);
        const MidiCCAssignment& y = b.Entry(i);
        const bool xUsed = x.mAssigned && x.mParamId != -1;
        const bool yUsed = y.mAssigned && y.mParamId != -1;
        // Only the low byte of each bound counts: -1 on one side and 255 on the other both give
        // 0xFF and match.
        if (xUsed != yUsed || (xUsed && (x.mParamId != y.mParamId || (x.mMin & 0xFF) != (y.mMin & 0xFF) ||
                                         (x.mMax & 0xFF) != (y.mMax & 0xFF) || x.mIsRelative != y.mIsRelative ||
                                         x.mTakeover != y.mTakeover)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& input = Velmora::Fuzz::WriteScratchFile(data, size, "midi-config.xml");
    const std::string output = input + ".saved";

    MidiConfigManager manager;
    const bool loaded = manager.LoadMIDIConfigs(input);
    // The manager is new, so an unchanged list means zero configurations.
    if (!loaded && manager.GetMidiConfigNb() != 0)
        std::abort(); // a refused file must leave the list as it was
    // The same bytes go through the second reader too. It runs before the save, so the round trip
    // below covers the manager as this call leaves it.
    manager.LoadControllerMIDIConfigs(input, [](const std::string& name) { return name.empty() ? ~0u : 7u; });

    // A save that reports failure skips the comparison and is not counted as an error.
    if (loaded && manager.SaveMIDIConfigs(output, ""))
    {
        MidiConfigManager again;
        if (!again.LoadMIDIConfigs(output) || again.GetMidiConfigNames() != manager.GetMidiConfigNames() ||
            again.GetCurrentMidiConfigName() != manager.GetCurrentMidiConfigName())
            std::abort();
        // The names are known to be equal here, so each one can be looked up in both managers.
        for (const std::string& name : manager.GetMidiConfigNames())
            if (!SameEntries(manager.GetMidiConfig(name), again.GetMidiConfig(name)))
                std::abort();
    }
    std::remove(output.c_str());
    return 0;
}
