#pragma once
// InstrumentParamDescProxy: the translator between parameter identifiers (InternalParamIds) and
// descriptors for a fixed number of instrument slots. It keeps which descriptor set of the
// InstrumentParamDescArray singleton each slot shows and offers every conversion between
// identifier, slot, index, name and engine parameter.
//
// Slots are 0 .. slot count - 1 (3 in the processor and the controller); slot 0 is always mapped
// to set 0. Indices are positions in a slot's VST or internal list, without bit 31, unless a
// comment says "with flag". Conversions that fail log why and answer a neutral result.
// No lock: the slot map changes only on the message thread; the audio thread reads through it.

#include <cstdint>
#include <string>
#include <vector>

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Velmora::WrapperLib {

class InstrumentParamDescProxy
{
public:
    /** `slotCount` slots, slot 0 showing set 0 (created when the array is still empty), the
        others showing nothing. */
    explicit InstrumentParamDescProxy(std::int32_t slotCount);

    // ---------------------------------------------------------------------------------------------
    // Slots and descriptor sets

    /** The set a slot shows. A slot outside the list or unmapped is reported (category
        "parameters"), the logger's flush thread is stopped, and std::out_of_range is thrown
        ("out of range slot id", "empty slot"); a set index beyond the array also throws it. */
    const InstrumentParamDesc& GetInstrumentParamDesc(std::int32_t inSlotId) const;
    InstrumentParamDesc& GetInstrumentParamDesc(std::int32_t inSlotId);

    /** Makes the slot show set `instrumentIndex` (-1: no instrument); false with a report when the
        slot is outside the list. */
    bool SetInstrumentIndexForSlot(std::int32_t inSlotId, std::int32_t instrumentIndex);

    /** The set index stored for a slot (-1: no instrument); -1 for a slot outside the list. */
    std::int32_t GetInstrumentIndexForSlot(std::int32_t slot) const;

    /** The slot is inside the list and shows a set. */
    bool IsSlotUsed(std::int32_t slot) const;

    /** The number of VST / internal descriptors of the slot's set; 0 when it cannot be reached. */
    std::uint32_t GetNbVstParams(std::int32_t slot) const;
    std::uint32_t GetNbInternalParams(std::int32_t slot) const;

    /** The slot's set's first MIDI CC helper index (asserting that it has one); -1 when the set
        cannot be reached. */
    std::int32_t GetFirstMIDICCHelperVstIndex(std::int32_t slot) const;

    /** Set `instrumentIndex` of the array, independent of the slots; null for index 0 (the main
        instrument) and for an index outside the array. */
    const InstrumentParamDesc* GetInstrumentParamDescByIndex(std::int32_t instrumentIndex) const;
    InstrumentParamDesc* GetInstrumentParamDescByIndex(std::int32_t instrumentIndex);

    // ---------------------------------------------------------------------------------------------
    // Identifiers

    /** Writes the slot an identifier decodes to; false with a report (category "internal") when
        it is outside the list. */
    bool GetSlotIdFromParamId(std::uint32_t paramId, std::int32_t& outSlotId) const;

    /** True, with a report, when the slot's set cannot be reached or `inSlotParamIdx` is not below
        its VST (isVst) or internal count. */
    bool IsOutOfRange(std::int32_t inSlotId, std::uint32_t inSlotParamIdx, bool isVst) const;

    /** slot x 60000 + index, bit 31 set when not VST; false (nothing written) when out of range. */
    bool MakeParamId(std::int32_t slot, std::uint32_t index, bool isVst, std::uint32_t& outParamId) const;

    /** Writes the decoded index and slot; true when they are in range. */
    bool SplitParamId(std::uint32_t paramId, std::uint32_t& outIndex, std::int32_t& outSlot) const;

    /** The descriptor of an identifier; the default descriptor when it is out of range. */
    const ParamDescriptor& GetDescriptor(std::uint32_t paramId) const;

    /** The descriptor of an identifier, or null when it is out of range: writes nothing and
        throws nothing, so the audio thread may ask. */
    const ParamDescriptor* FindDescriptor(std::uint32_t paramId) const;

    /** The descriptor of an index with flag (bit 31 for internal) in a slot's set; the default
        descriptor when the set cannot be reached or the index is out of range. */
    const ParamDescriptor& GetDescriptor(std::int32_t slot, std::uint32_t indexWithFlag) const;

    // ---------------------------------------------------------------------------------------------
    // Names and engine bindings

    /** The identifier within the slot's set (no slot offset) of the parameter of exactly `name`. */
    bool FindParamIndexByName(std::int32_t slot, const std::string& name, std::uint32_t& outParamId) const;

    /** The same with the slot offset added: a full identifier. */
    bool FindParamIdByName(std::int32_t slot, const std::string& name, std::uint32_t& outParamId) const;

    /** The full identifier of a slot-prefixed name ("_Slot" slot "_" name; any other name is
        looked up whole in slot 0). */
    bool FindParamIdBySlotPrefixedName(const std::string& name, std::uint32_t& outParamId) const;

    /** The full identifier of the slot's parameter bound to engine parameter `engineIndex`. */
    bool GetParamIdFromEngineIndex(std::int32_t slot, std::int32_t engineIndex, std::uint32_t& outParamId) const;

    /** InstrumentParamDesc::kResultOk and the identifier (no slot offset) bound to VST3
        controller `controllerNumber` (0-129) in the slot's set; kResultFalse when none is bound or
        the set cannot be reached. */
    std::int32_t GetMidiControllerParamId(std::int32_t slot, std::int32_t controllerNumber,
                                          std::uint32_t& outParamId) const;

    /** Binds the descriptor of a full identifier to engine parameter `engineIndex`; false when the
        identifier is out of range or the set refuses. */
    bool SetDescriptorPlugInsBinding(std::uint32_t paramId, std::int32_t engineIndex);

private:
    std::vector<std::int32_t> mSlotToDescriptorsIndex; ///< per slot: set index in the array, -1 none
    ParamDescriptor mDefaultDescriptor;                ///< answered by lookups that cannot fail
};

/** The name under which a slot's parameter is stored in presets and states: the name itself for
    slot 0, "_Slot" + slot + "_" + name otherwise. */
std::string MakeSlotParamName(std::int32_t slot, const std::string& name);

} // namespace Velmora::WrapperLib
