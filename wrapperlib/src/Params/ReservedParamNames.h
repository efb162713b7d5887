#pragma once
// The 42 reserved parameter names: parameters through which the processor and the edit controller
// drive preset selection and loading, engine loading, state synchronisation, slots, MIDI and the
// keyboard ranges. A content XML that wants one of these roles names the parameter exactly so
// (case included). Each slot's ids of them are looked up once by name
// (IParametersModifier::InitReservedParamIds) and then asked for by kind (GetReservedParamId).

#include <cstdint>

#include "basictools/SharedNames.h"

namespace Velmora::WrapperLib {

/** Reserved kinds: the position of a name in kReservedParamNames. */
enum ReservedParamKind : std::uint32_t {
    kReservedKeyboardNote = 0,      ///< first keyboard-note parameter ("KeyboardNote1")
    kReservedNoteColor = 1,         ///< first note-colour parameter ("NoteColor1")
    kReservedSlotChoice = 2,        ///< slot instrument selection ("SlotChoice1")
    kReservedControllerTabSelect = 3,
    kReservedPresetLoading = 4,
    kReservedBuildNumber = 5,
    kReservedPresetMode = 6,
    kReservedEngineLoading = 7,
    kReservedStateSynchronisation = 8,
    kReservedSize = 9,
    kReservedMapAssignModeOn = 10,
    kReservedMapControllerTab = 11,
    kReservedMidiController = 12,
    kReservedMacroEdited = 13,
    kReservedMacroAssignIndex = 14,
    kReservedCurrentMapAssignTargetParamId = 15,
    kReservedFirstPlayableNote = 16,
    kReservedSelectPresetTimeout = 17,
    kReservedBrowsePreset = 18,
    kReservedValidatePreset = 19,
    kReservedBrowseFilter = 20,
    kReservedValidateFilter = 21,
    kReservedHardwareDisplay = 22,
    kReservedSelectMultiFilter = 23,
    kReservedClearFilters = 24,
    kReservedSplitMode = 25,
    kReservedSplitPoint = 26,
    kReservedBassOnOff = 27,
    kReservedGreyKeys = 28,
    kReservedLowerSplit = 29,
    kReservedUpperSplit = 30,
    kReservedMidiMode = 31,
    kReservedSlot1LowNote = 32,
    kReservedSlot1HighNote = 33,
    kReservedSlot1MidiChannel = 34,
    kReservedSlot1Transpose = 35,
    kReservedSlot1TransposeOctave = 36,
    kReservedSlot2LowNote = 37,
    kReservedSlot2HighNote = 38,
    kReservedSlot2MidiChannel = 39,
    kReservedSlot2Transpose = 40,
    kReservedSlot2TransposeOctave = 41,
    kNbReservedParams = 42
};

/** The reserved names by kind. Kinds 0-2 and 32-41 are the shared "KeyboardNote", "NoteColor",
    "SlotChoice" and "Slot" texts followed by a slot number (and a suffix). */
inline constexpr const char* kReservedParamNames[kNbReservedParams] = {
    "KeyboardNote1",
    "NoteColor1",
    "SlotChoice1",
    "ControllerTabSelect1",
    "PresetLoading",
    "BuildNumber",
    "PresetMode",
    "EngineLoading",
    "StateSynchronisation",
    "Size",
    "MapAssignModeOn",
    "MapControllerTab",
    "MIDI Controller",
    "Macro Edited",
    "MacroAssignIndex",
    "CurrentMapAssignTargetParamId",
    "FirstPlayableNote",
    "Select Preset Timeout",
    "Browse Preset",
    "Validate Preset",
    "Browse Filter",
    "Validate Filter",
    "Hardware Display",
    "Select Multi Filter",
    "Clear Filters",
    "Split Mode",
    "Split Point",
    "Bass On/Off",
    "Grey Keys",
    "Lower Split",
    "Upper Split",
    "MIDI Mode",
    "Slot1_LowNote",
    "Slot1_HighNote",
    "Slot1_MidiChannel",
    "Slot1_Transpose",
    "Slot1_TransposeOctave",
    "Slot2_LowNote",
    "Slot2_HighNote",
    "Slot2_MidiChannel",
    "Slot2_Transpose",
    "Slot2_TransposeOctave",
};

} // namespace Velmora::WrapperLib
