#pragma once
// InstrumentParamDesc: the parameter descriptors of one instrument, as read from its content XML:
// the host-visible ("VST") descriptors and the internal descriptors in index order, with the
// lookups built beside them (by name, by engine parameter index, by VST3 MIDI controller
// number), the engine-listener set, the MIDI CC helper block and the content's version.
//
// Identifiers within a set carry no slot offset: a VST index, or an internal index with bit 31
// set (InternalParamIds). The content reader fills a set once per process; afterwards only the
// engine binding, the MIDI controller binding and ClearMidiAssignable change it, on the message
// thread. The audio thread only reads descriptors. No lock of its own.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Velmora::WrapperLib {

class InstrumentParamDesc
{
public:
    static constexpr std::uint32_t kNoMidiHelper = ~std::uint32_t(0); ///< mFirstMIDIHelper unset
    static constexpr std::uint32_t kNbMidiChannels = 16;
    static constexpr std::uint32_t kNbMidiControllers = 130; ///< 0-127 CC, 128 after-touch, 129 pitch bend
    static constexpr std::uint32_t kNbMidiCCHelpers = kNbMidiChannels * kNbMidiControllers; ///< 2080
    static constexpr std::uint8_t kVersionUnset = 255; ///< each version part of a new set

    /** Answers of GetMidiControllerParamId (the VST3 result codes). */
    static constexpr std::int32_t kResultOk = 0;
    static constexpr std::int32_t kResultFalse = 1;

    /** Empty: no descriptors, no helper block, version 255.255.255. */
    InstrumentParamDesc() = default;

    /** The descriptor of `paramId`: internal index in the low 31 bits when bit 31 is set, else the
        VST index. Out of range: an error report (category "internal") and the default descriptor. */
    const ParamDescriptor& GetDescriptor(std::uint32_t inId) const;

    /** Appends the descriptor (a copy, or the one moved in) as the next VST index and records its
        name. The first descriptor added as a MIDI CC helper becomes mFirstMIDIHelper. */
    void AddVstDescriptor(ParamDescriptor descriptor, bool isMidiCCHelper);

    /** Appends the descriptor (a copy, or the one moved in) as the next internal index and
        records its name (bit 31 set). */
    void AddInternalDescriptor(ParamDescriptor descriptor);

    /** Capacity only. */
    void ReserveVstDescriptors(std::size_t count) { mVstParamDescriptors.reserve(count); }
    void ReserveInternalDescriptors(std::size_t count) { mInternalParamDescriptors.reserve(count); }

    std::uint32_t GetNbVstParams() const { return static_cast<std::uint32_t>(mVstParamDescriptors.size()); }
    std::uint32_t GetNbInternalParams() const
    {
        return static_cast<std::uint32_t>(mInternalParamDescriptors.size());
    }

    /** The identifier (within the set) of the parameter of exactly that name. */
    bool FindParamIndexByName(const std::string& name, std::uint32_t& outParamId) const;

    /** Binds the descriptor `paramId` (bit 31 for internal) to the engine parameter index
        `engineIndex` (>= 0): stored in its mPlugInsBinding and in the engine-index map. An
        identifier out of range: an error report (category "parameters"), false, nothing stored. */
    bool SetDescriptorPlugInsBinding(std::uint32_t paramId, std::int32_t engineIndex);

    /** The identifier (within the set) bound to an engine parameter index. */
    bool GetParamIdFromEngineIndex(std::int32_t engineIndex, std::uint32_t& outParamId) const;

    /** The identifiers (within the set) whose engine-side value is listened to. */
    void AddEngineListener(std::uint32_t paramId) { mEngineListeners.insert(paramId); }
    const std::set<std::uint32_t>& GetEngineListeners() const { return mEngineListeners; }

    /** Makes the parameter of that name, if any, the receiver of VST3 controller
        `controllerNumber` (0-129); a VST parameter so bound gets no host flags and is not MIDI
        assignable. An unknown name changes nothing. */
    void BindMidiControllerParam(const std::string& name, std::int32_t controllerNumber);

    /** BindMidiControllerParam for each of the 13 names of kMidiControllerParamNames. */
    void BindMidiControllerParams();

    /** kResultOk and the identifier (within the set) bound to VST3 controller `controllerNumber`;
        kResultFalse (logged at level 1, category "midi") when none is bound. */
    std::int32_t GetMidiControllerParamId(std::int32_t controllerNumber, std::uint32_t& outParamId) const;

    /** Appends the MIDI helper block of the main instrument after its own VST parameters: the
        program-change parameter "VST_ProgramChange", then 16 x 130 MIDI CC helpers, channel by
        channel, controller by controller; the first helper becomes mFirstMIDIHelper. */
    void AddMidiHelperParams();

    /** The VST index of the first MIDI CC helper. Without a helper block: a failed assertion in
        category "internal" (throws std::logic_error unless it is configured at "assert"), then -1. */
    std::int32_t GetFirstMIDICCHelperVstIndex() const;

    /** -1 without a helper block; otherwise mFirstMIDIHelper + n - 1: n = 0 is the program-change
        parameter, n >= 1 the (n-1)-th helper (channel x 130 + controller). */
    std::int32_t GetMIDICCHelperVstIndex(std::int32_t n) const;

    /** Makes no VST descriptor MIDI assignable (an instrument loaded into a slot other than 0). */
    void ClearMidiAssignable();

    /** The content's "version" x.y.z, each part 0-255. */
    void SetVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch);
    /** major x 65536 + minor x 256 + patch; 0xFFFFFF when unset. */
    std::uint32_t GetVersion() const;
    void GetVersion(std::uint8_t& outMajor, std::uint8_t& outMinor, std::uint8_t& outPatch) const;

    /** The content root's "instrument_version_generated" text; empty when absent. */
    void SetGeneratedVersion(const std::string& text) { mGeneratedVersion = text; }
    const std::string& GetGeneratedVersion() const { return mGeneratedVersion; }

private:
    std::vector<ParamDescriptor> mVstParamDescriptors;      ///< position = VST index
    std::map<std::int32_t, std::uint32_t> mMidiControllerToParam; ///< VST3 controller -> identifier
    std::vector<ParamDescriptor> mInternalParamDescriptors; ///< position = internal index
    std::set<std::uint32_t> mEngineListeners;
    std::string mGeneratedVersion;
    ParamDescriptor mDefaultDescriptor;                     ///< answered for a wrong identifier
    std::uint32_t mFirstMIDIHelper = kNoMidiHelper;         ///< VST index of the first helper
    std::uint8_t mVersionMajor = kVersionUnset;
    std::uint8_t mVersionMinor = kVersionUnset;
    std::uint8_t mVersionPatch = kVersionUnset;
    std::map<std::string, std::uint32_t> mNameToParamId;    ///< name -> identifier within the set
    /** Engine index -> identifier: read by the audio thread for every parameter the engine
        reports, so the indexes the engine uses (0 up to kDenseEngineIndexes) are a table;
        any other index is kept in the map. */
    static constexpr std::int32_t kDenseEngineIndexes = 1 << 16;
    static constexpr std::uint32_t kNoParamId = 0xFFFFFFFFu;
    std::vector<std::uint32_t> mParamIdByEngineIndex;
    std::map<std::int32_t, std::uint32_t> mEngineIndexToParamId;
};

/** True when first <= id < first + 2080 (unsigned 32-bit arithmetic, so an unset first helper,
    ~0, matches nothing): `paramId` is one of the MIDI CC helpers starting at `firstHelperId`. */
constexpr bool IsMidiCCHelperParam(std::uint32_t firstHelperId, std::uint32_t paramId)
{
    return firstHelperId <= paramId && paramId < firstHelperId + InstrumentParamDesc::kNbMidiCCHelpers;
}

/** major x 65536 + minor x 256 + patch. */
constexpr std::uint32_t MakeVersionNumber(std::uint8_t major, std::uint8_t minor, std::uint8_t patch)
{
    return (std::uint32_t(major) << 16) | (std::uint32_t(minor) << 8) | std::uint32_t(patch);
}

} // namespace Velmora::WrapperLib
