#pragma once
// ParamDescriptor: the description of one parameter of one instrument, as read from a "param"
// node of the content XML: names, storage and transmission flags, default value, range and
// curve, unit, items of a discrete parameter, host flags and the engine parameter it drives.
// The content reader fills it starting from a default-constructed record; everyone else only
// reads it. A default-constructed record is also what lookups answer for a wrong identifier.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basictools/math/mapping/Mapping.h"
#include "wrapperlib/src/Params/ParamValue.h"

namespace Velmora::WrapperLib {

class ParamDescriptor
{
public:
    /** Bits of mFlags. */
    enum Flags : std::uint8_t {
        kSavedInState = 1u << 0,           ///< stored in the host state
        kSavedInPreset = 1u << 1,          ///< stored in presets
        kSavedInPrefFile = 1u << 2,        ///< stored in the preferences file
        kTransmittedToProcessor = 1u << 3, ///< value changes go to the processor side
        kResetOnLoad = 1u << 4,            ///< reset on load
        kSendAtEndLoading = 1u << 5,       ///< sent at the end of loading
        kNotSetModified = 1u << 6,         ///< a change does not set the modified state
        kIgnoreOnLoad = 1u << 7,           ///< ignored on load; not sent to the engine after binding
    };
    static constexpr std::uint8_t kDefaultFlags = kSavedInState | kSavedInPreset | kTransmittedToProcessor;

    /** Values of mVstFlags (the VST3 parameter flags shown to the host). */
    static constexpr std::int32_t kVstNoFlags = 0;             ///< internal parameters, "vstnoflag"
    static constexpr std::int32_t kVstCanAutomate = 1;         ///< the default
    static constexpr std::int32_t kVstIsReadOnly = 2;          ///< "automatable" = "0"
    static constexpr std::int32_t kVstIsList = 8;              ///< a list of named items
    static constexpr std::int32_t kVstMidiCCHelper = 16;       ///< a MIDI CC helper parameter
    static constexpr std::int32_t kVstIsProgramChange = 0x8000;
    static constexpr std::int32_t kVstIsBypass = 0x10000;

    /** mUnit of a parameter without unit ("noUnit"). */
    static constexpr std::int32_t kUnitNone = 9;

    /** The engine name of a parameter that is not bound to an engine parameter. */
    static constexpr const char* kDontTransmitToEngine = "DONT_TRANSMIT_TO_ENGINE";

    /** Unit names of the "unit" attribute → mUnit: "Hz" 0, "%" 1, "ms" 2, "dB" 3, "semitones" 4,
        "cents" 5, "octaves" 6, "s" 7, "s-ms" 8, "noUnit" 9. */
    static const std::map<std::string, std::int32_t>& GetUnitTable();

    /** Value type numbers → names: 1 "float", 0 "data". */
    static const std::map<std::int32_t, std::string>& GetTypeTable();

    /** The type number of a type name; kUnknownType for an unknown name. */
    static std::int32_t GetTypeFromName(const std::string& name);
    static constexpr std::int32_t kUnknownType = 2;

    /** Every field at its default (see the members). */
    ParamDescriptor() = default;
    /** Deep copies; the mapping curve is shared (curves are process-wide). */
    ParamDescriptor(const ParamDescriptor&) = default;
    /** Texts and vectors move; mData is copied. */
    ParamDescriptor(ParamDescriptor&&) = default;
    ParamDescriptor& operator=(const ParamDescriptor&) = default;
    ParamDescriptor& operator=(ParamDescriptor&&) = default;

    /** "Name " mName " , Bind {" mProcessorIndex ", " mProcessorParamName ": " mPlugInsBinding "}". */
    std::string Dump() const;

    bool mMidiAssignable = true;          ///< may be assigned to a MIDI controller; false for internals
    bool mMappable = false;
    std::string mMappingParamName;        ///< name of the mapping parameter (when mappable)
    std::string mAmountParamName;         ///< name of the amount parameter (when mappable)
    std::int32_t mNbMapping = 1;          ///< number of mappings
    std::int32_t mMappedSlot = -1;
    bool mMapAssignable = false;
    bool mIsMappingParam = false;
    bool mIsMappingAmountParam = false;
    bool mIsMacroNameParam = false;
    bool mIsDiscrete = false;             ///< the parameter has items
    std::vector<std::string> mItemTexts;  ///< item texts (UTF-8, at most 256 characters each)
    std::vector<std::int32_t> mItemValues; ///< engine value of each item
    ParamValue mData{0.5f};               ///< default value: normalised float 0..1, or data bytes
    bool mResetable = false;
    float mResetValue = 0.5f;             ///< normalised value 0..1 used on reset
    std::int32_t mVstFlags = kVstCanAutomate; ///< one of the kVst... values
    std::string mName;                    ///< full parameter name, unique in its instrument
    std::string mDisplayName;             ///< name shown to users
    std::int32_t mUnit = kUnitNone;       ///< unit number 0-9 (GetUnitTable)
    std::string mUnitText;                ///< the unit's name; empty for "noUnit"
    MappingTools::Mapping mMapping;       ///< normalised 0..1 <-> plain value; linear over 0..1
    std::int32_t mSingleId = -1;
    std::int32_t mVstUnitId = 0;          ///< VST3 unit the parameter belongs to
    std::uint8_t mFlags = kDefaultFlags;  ///< Flags bits
    bool mEngineListener = false;         ///< the engine's value of this parameter is listened to
    std::int32_t mProcessorIndex = -1;    ///< index of the engine library ("processor" node), -1 none
    std::string mProcessorParamName;      ///< bound engine parameter name, or kDontTransmitToEngine
    std::int32_t mPlugInsBinding = -1;    ///< engine parameter index found for the name, -1 unbound
    bool mTransmittedToEngine = true;     ///< false when mProcessorParamName is kDontTransmitToEngine

    /** How a continuous parameter's words (mValueTexts) name its values. The parameter stays
        continuous: the engine, hosts and presets get and keep its value as it is; only what the
        editor shows, and the values its list sends, follow the words. */
    enum class ValueTextRule : std::uint8_t {
        kNone,        ///< the value shows as a number
        kStretches,   ///< word i stands for the normalised values [i / n, (i + 1) / n), 1 for the last
        kExactValues, ///< word i for the plain value mValueTextValues[i] exactly, the last for any other
    };
    ValueTextRule mValueTextRule = ValueTextRule::kNone;
    std::vector<std::string> mValueTexts;       ///< the words ("value_texts", "exact_value_texts")
    std::vector<std::int32_t> mValueTextValues; ///< the plain value each word names (exact rule)

    /** How the value reads while another parameter of the same list is on (0.5 or more): a speed
        that the engine takes as a tempo division while its sync is on. Null when the value always
        reads one way. */
    std::shared_ptr<const ParamDescriptor> mWhenOn;
    std::string mOnParamName;     ///< the other parameter ("on_param")
    std::int32_t mOnParamId = -1; ///< its identifier within the set (bit 31 for internal), once stored
};

} // namespace Velmora::WrapperLib
