#pragma once
// Texts and identifiers that several parts of the plug-in module share with each other and with
// files and hosts: the plug-in's class identifiers, the GUI's signal signature and layout
// variable names, parameter and file names, the mapping curve names and the characters allowed
// in names users type. Constant-initialised, so they exist before any code of the module runs.
// The parameter names the wrapper recognises are in wrapperlib/src/Params (MidiControllerParamNames.h,
// ReservedParamNames.h).

#include <array>
#include <cstddef>
#include <cstdint>

#include "basictools/math/mapping/MappingNames.h"

namespace Velmora::SharedNames {

/** Four characters as one 32-bit word, the first in the most significant byte ('Velm'). */
constexpr std::uint32_t FourCharWord(const char (&text)[5])
{
    return (std::uint32_t(static_cast<unsigned char>(text[0])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(text[1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(text[2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(text[3]));
}

/** The four words of a 16-byte VST3 class identifier. */
using ClassIdWords = std::array<std::uint32_t, 4>;

inline constexpr ClassIdWords kProcessorClassId = {FourCharWord("Velm"), FourCharWord("VIZI"),
                                                   FourCharWord("HRV3"), FourCharWord("Proc")};
inline constexpr ClassIdWords kControllerClassId = {FourCharWord("Velm"), FourCharWord("VIZI"),
                                                    FourCharWord("HRV3"), FourCharWord("Ctrl")};

/** Names of the GUI signal and slot signatures, indexed by signature kind. */
inline constexpr std::size_t kNbSignalSignatures = 9;
inline constexpr const char* kSignalSignatureNames[kNbSignalSignatures] = {
    "e_void_void",   "e_void_int",           "e_void_int_int",    "e_void_int_float",    "e_void_string",
    "e_void_string_string", "e_void_string_int", "e_void_double", "e_void_double_double"};

/** Layout variables that size and position expressions of a GUI description may use. */
inline constexpr char kLayoutParentWidth[] = "PW";        ///< the parent's width
inline constexpr char kLayoutParentHeight[] = "PH";       ///< the parent's height
inline constexpr char kLayoutPreviousXBegin[] = "PXB";    ///< left edge of the previous component
inline constexpr char kLayoutPreviousXEnd[] = "PXE";      ///< its right edge (x + width)
inline constexpr char kLayoutPreviousYBegin[] = "PYB";    ///< its top edge
inline constexpr char kLayoutPreviousYEnd[] = "PYE";      ///< its bottom edge (y + height)
inline constexpr char kLayoutFill[] = "FILL";             ///< the parent's size left from the position

inline constexpr char kEmptySlot[] = "Empty Slot";
inline constexpr char kNoteColor[] = "NoteColor";         ///< note-colour parameter family
inline constexpr char kKeyboardNote[] = "KeyboardNote";   ///< keyboard-note parameter family
inline constexpr char kNewMulti[] = "New Multi";          ///< name of a new or converted multi preset
inline constexpr char kPanic[] = "Panic";
inline constexpr char kMappingPrefFile[] = "/mapping.pref.xml";   ///< appended to the resources folder
inline constexpr char kUnassigned[] = "-";                        ///< shown for an unassigned entry
inline constexpr char kPreferencesFile[] = "/tmp/plugin.pref.xml"; ///< appended to the user folder
inline constexpr char kMidiConfigFile[] = "/plugin.prefmidi.xml";  ///< resources copy; the user's in kUserTmpFolder
inline constexpr char kUserTmpFolder[] = "/tmp";                   ///< appended to the user folder
inline constexpr char kFactoryEdit[] = "FactoryEdit";
inline constexpr char kFactory[] = "Factory";
inline constexpr char kUser[] = "User";
inline constexpr char kSlot[] = "Slot";
inline constexpr char kSlotChoice[] = "SlotChoice";       ///< kSlot + "Choice"
inline constexpr char kSlotTransfer[] = "SlotTransfer";   ///< kSlot + "Transfer"; + slot + "_" + controller name

/** The curve names of the mapping library, in their order of definition. */
inline constexpr std::size_t kNbMappingCurveNames = 11;
inline constexpr const char* kMappingCurveNames[kNbMappingCurveNames] = {
    MappingTools::kMappingBipolarExp, MappingTools::kMappingBipolarVariableCenterInvPow,
    MappingTools::kMappingBipolarX,   MappingTools::kMappingEnveloppeTime,
    MappingTools::kMappingExp,        MappingTools::kMappingInvX,
    MappingTools::kMappingLinear,     MappingTools::kMappingMixerTime,
    MappingTools::kMappingPotA,       MappingTools::kMappingQuenlarTable,
    MappingTools::kMappingX};

/** The characters text fields accept where users type names and search texts: letters, digits,
    the blank and . _ - ( ) { } [ ] & ' (nothing that could make a path or a pattern). */
inline constexpr char kFileNameCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

} // namespace Velmora::SharedNames
