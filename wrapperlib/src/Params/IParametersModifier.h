#pragma once
// IParametersModifier: what the audio processor and the edit controller have in common, so that
// code serving either side (the preset manager, the engine host, the audio-thread exchange) holds
// one pointer to this base and nothing else. It reads and sets values by parameter id for VST and
// internal parameters alike, keeps the slots' descriptor proxy, the owner's initialised flag and,
// per slot, the ids of the reserved parameters found by name (ReservedParamNames.h).
//
// Parameter ids are slot x 60000 + index, bit 31 set for internal parameters (InternalParamIds).
// No lock: the table and the flag are written on the message thread while a slot is prepared and
// read there and on the audio thread; each table entry is one 32-bit word, written and read whole.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "wrapperlib/src/Params/ChangeOrigin.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"

namespace Velmora::WrapperLib {

class IParametersModifier
{
public:
    /** `slotCount` slots: a proxy of that many slots, every reserved id -1, not initialised. */
    explicit IParametersModifier(std::uint32_t slotCount);
    virtual ~IParametersModifier();

    IParametersModifier(const IParametersModifier&) = delete;
    IParametersModifier& operator=(const IParametersModifier&) = delete;

    // ---------------------------------------------------------------------------------------------
    // Values, implemented by each owner

    /** The current value of a VST parameter; -1.0 for an id that does not exist. */
    virtual float GetVstParameterValue(std::int32_t id) = 0;

    /** Sets a VST parameter's value; `changeType` is a change type of ChangeOrigin. */
    virtual void SetVstValue(std::int32_t id, float value, std::int32_t changeType) = 0;

    /** An internal parameter's value bytes, still owned by the implementation: a float value gives
        size 4 and a pointer to the float, a data value its byte count and block; an id that does
        not exist gives 0 and null. */
    virtual void GetInternalValue(std::int32_t id, std::int32_t& outSize, const void*& outData) = 0;

    /** Sets an internal parameter from `size` bytes; true when the value was taken. */
    virtual bool SetInternalValue(std::int32_t id, std::uint32_t size, const void* data,
                                  std::int32_t changeType) = 0;

    /** Any parameter's value as a float: a VST value, or an internal value of 4 bytes; -1.0 for an
        internal parameter that is unknown or holds a data block. */
    float GetFloatValue(std::int32_t id);

    // ---------------------------------------------------------------------------------------------
    // Descriptors

    /** The descriptor of a full id; the proxy's default descriptor for an unknown one. */
    const ParamDescriptor& GetDescriptor(std::int32_t id) const;

    /** The descriptor set of the slot's instrument (throws std::out_of_range, as the proxy does,
        for an empty or unknown slot). */
    const InstrumentParamDesc& GetInstrumentParamDesc(std::uint32_t slot) const;
    InstrumentParamDesc& GetInstrumentParamDesc(std::uint32_t slot);

    const InstrumentParamDescProxy& GetDescProxy() const { return mDescProxy; }
    InstrumentParamDescProxy& GetDescProxy() { return mDescProxy; }

    std::uint32_t GetNbSlots() const { return mSlotCount; }

    // ---------------------------------------------------------------------------------------------
    // Reserved parameters

    /** Looks up the slot's reserved names in its instrument: each kind gets the id of the
        parameter of exactly that name when it lies in this slot, else -1. An empty slot gets -1
        everywhere; a slot not below the slot count is left alone. */
    void InitReservedParamIds(std::uint32_t slot);

    /** The slot's id of a reserved kind (ReservedParamKind) into `outId`, also when it is -1;
        true when it is not -1. A slot or kind out of range: false, `outId` untouched. */
    bool GetReservedParamId(std::uint32_t kind, std::int32_t& outId, std::uint32_t slot) const;

    // ---------------------------------------------------------------------------------------------
    // Owner's state

    /** True from the end of a complete initialise until terminate (read on the audio thread). */
    bool IsInitialized() const { return mInitialized.load(std::memory_order_acquire); }
    void SetInitialized(bool initialized) { mInitialized.store(initialized, std::memory_order_release); }

private:
    using ReservedIdRow = std::array<std::atomic<std::int32_t>, kNbReservedParams>;

    std::atomic<bool> mInitialized{false};
    std::uint32_t mSlotCount;
    std::vector<ReservedIdRow> mReservedParamIds; ///< per slot, per kind: id or -1
    InstrumentParamDescProxy mDescProxy;
};

} // namespace Velmora::WrapperLib
