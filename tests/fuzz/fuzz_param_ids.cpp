// Parameter identifiers and names of any value through the identifier helpers and the
// descriptor proxy: every identifier decodes back to itself, and no conversion crashes.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/InternalParamIds.h"

using namespace Velmora::WrapperLib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built once and shared by every input, so only the first call pays for it.
    static InstrumentParamDescProxy proxy(3);
    FuzzedDataProvider input(data, size);
    const std::uint32_t id = input.ConsumeIntegral<std::uint32_t>();
    // The narrow range makes both negative and small positive slots frequent, which a full 32-bit
    // draw would seldom give.
    const std::int32_t slot = input.ConsumeIntegralInRange<std::int32_t>(-2, 5);
    const std::uint32_t index = input.ConsumeIntegral<std::uint32_t>();
    const bool isVst = input.ConsumeBool();
    const std::int32_t number = input.ConsumeIntegral<std::int32_t>();
    // Takes all that is left, so it has to be the last draw. Short input is no problem: with no
    // bytes at all, id and index are 0, slot is -2, number is INT32_MIN and the name is empty.
    const std::string name = input.ConsumeRemainingBytesAsString();

    namespace Ids = InternalParamIds;
    // Slot, index and internal flag together must hold all 32 bits of the identifier; a bit lost
    // between them would let two identifiers fall together.
    if (Ids::MakeParamId(Ids::GetSlot(id), Ids::GetSlotParamIndex(id), Ids::IsInternalParam(id)) != id) {
        std::fprintf(stderr, "identifier %u does not decode back to itself\n", id);
        std::abort();
    }

    std::uint32_t outIndex = 0;
    std::uint32_t outId = 0;
    std::int32_t outSlot = 0;
    // The results of these calls are ignored on purpose: an arbitrary identifier may be refused,
    // and only surviving the call counts.
    proxy.SplitParamId(id, outIndex, outSlot);
    proxy.GetSlotIdFromParamId(id, outSlot);
    proxy.GetDescriptor(id);
    proxy.GetDescriptor(slot, index);
    proxy.IsOutOfRange(slot, index, isVst);
    // MakeParamId may refuse the pair, and then nothing is checked. The order matters: outId is
    // filled by the first call before SplitParamId reads it.
    if (proxy.MakeParamId(slot, index, isVst, outId) && (!proxy.SplitParamId(outId, outIndex, outSlot) ||
                                                          outIndex != index || outSlot != slot)) {
        std::fprintf(stderr, "slot %d index %u made %u, which splits into slot %d index %u\n", slot, index, outId,
                     outSlot, outIndex);
        std::abort();
    }
    proxy.FindParamIndexByName(slot, name, outId);
    proxy.FindParamIdByName(slot, name, outId);
    proxy.FindParamIdBySlotPrefixedName(name, outId);
    // Random bytes rarely form a valid slot prefix, so one is built here to get the lookup past
    // it.
    proxy.FindParamIdBySlotPrefixedName(MakeSlotParamName(slot, name), outId);
    proxy.GetParamIdFromEngineIndex(slot, number, outId);
    proxy.GetMidiControllerParamId(slot, number, outId);
    proxy.GetNbVstParams(slot);
    proxy.GetNbInternalParams(slot);
    // Only out_of_range is an accepted answer for a slot; any other exception escapes and ends the
    // run as a failure.
    try {
        proxy.GetInstrumentParamDesc(slot);
    } catch (const std::out_of_range&) {
    }
    return 0;
}
