#pragma once
// Rebufferize: cuts one host call of any length into fixed blocks of kBlockLength frames.
//
// The output runs exactly one block late: each span of host frames is filled from the channel
// blocks (the block rendered last) before the block that completes in that span is rendered, so
// host frame t carries the sample rendered for frame t - kBlockLength. MIDI events and parameter
// changes of the call travel with the block they fall into, their offsets made block-relative;
// events of a block that the call leaves incomplete wait in the block lists for a later call.
// Runs on the caller's thread; allocates nothing (the block lists are sized by the caller).

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <stdexcept>

#include "processor/shell/ProcessorInterfaces.h"

namespace Velmora {
namespace Processor {

/** Entries of each block list (MIDI events, parameter changes, data values). */
constexpr std::uint32_t kBlockListCapacity = 16384;

/** Copies the entries of `source` that belong to one span of host frames into the block list.
    An entry at offset o inside [spanStart, spanStart + spanLength) goes in at o - spanStart +
    fill; an entry at or beyond the end of the call (o >= callFrames) goes in at the position of
    the call's last frame when this span reaches the end of the call; others are skipped (earlier
    spans took them; negative offsets are never taken). Entries beyond kBlockListCapacity are
    dropped. */
template <class Packet>
void GatherSpan(const Packet* source, std::uint32_t sourceCount, Packet* blockList,
                std::uint32_t& blockCount, std::int32_t callFrames, std::int32_t spanStart,
                std::int32_t spanLength, std::int32_t fill)
{
    if (source == nullptr || sourceCount == 0)
        return;
    if (sourceCount >= kBlockListCapacity) {
        std::printf("/=====================================================\n");
        std::printf("/============%u==%u===\n", sourceCount, kBlockListCapacity);
        std::printf("/=====================================================\n");
    }
    const std::int32_t spanEnd = spanStart + spanLength;
    const bool reachesCallEnd = spanEnd >= callFrames;
    for (std::uint32_t i = 0; i < sourceCount; ++i) {
        const std::int32_t offset = source[i].mOffset;
        std::int32_t blockOffset;
        if (offset >= spanStart && offset < spanEnd)
            blockOffset = offset - spanStart + fill;
        else if (offset >= callFrames && reachesCallEnd)
            blockOffset = fill + (callFrames - 1 - spanStart);
        else
            continue;
        if (blockCount >= kBlockListCapacity)
            continue;
        Packet& entry = blockList[blockCount++];
        entry = source[i];
        entry.mOffset = blockOffset;
    }
}

/** Runs one host call (`host`) through the block machinery: `block` is the record handed to
    each completed block (its mMidiIn and mParamsIn lists hold kBlockListCapacity entries, its
    mOutputs array kOutputs entries), `holder` holds in mOutputs the kOutputs channel blocks of
    kBlockLength samples, `fill` (0 .. kBlockLength - 1) the frames of the current block already
    gathered. `onBlock(ProcessData&)` returns false to stop the call. Returns false on wrong
    channel counts (nothing rendered, fill unchanged) or when a block stopped the call.
    An exception from `onBlock` leaves as a standard runtime error. */
template <std::int32_t kInputs, std::int32_t kOutputs, std::int32_t kBlockLength, class BlockCallback>
bool Rebufferize(ProcessData& host, ProcessData& block, ProcessData& holder, std::int32_t& fill,
                 BlockCallback&& onBlock)
{
    static_assert(kInputs == 0, "input channels are not gathered");

    if (host.mNumInputs != static_cast<std::uint32_t>(kInputs)) {
        std::printf("Data input (%u) bigger than rebufferize init (%d) in Utilities\n", host.mNumInputs, kInputs);
        std::fflush(stdout);
        return false;
    }
    if (host.mNumOutputs != static_cast<std::uint32_t>(kOutputs)) {
        std::printf("Data output (%u) not equal to rebufferize init (%d) in Utilities\n", host.mNumOutputs,
                    kOutputs);
        std::fflush(stdout);
        return false;
    }

    for (ProcessData* record : {&block, &holder}) {
        record->mOffline = host.mOffline;
        record->mSampleRate = host.mSampleRate;
        record->mTempo = host.mTempo;
        record->mPlaying = host.mPlaying;
        record->mNumInputs = kInputs;
        record->mNumOutputs = kOutputs;
        record->mNumFrames = kBlockLength;
    }
    block.mInputs = nullptr;

    const std::int32_t callFrames = host.mNumFrames;
    std::int32_t remaining = callFrames;
    std::int32_t position = 0;

    auto gather = [&](std::int32_t spanLength) {
        GatherSpan(host.mMidiIn, host.mNumMidiIn, block.mMidiIn, block.mNumMidiIn, callFrames, position,
                   spanLength, fill);
        GatherSpan(host.mParamsIn, host.mNumParamsIn, block.mParamsIn, block.mNumParamsIn, callFrames,
                   position, spanLength, fill);
    };
    auto copyOut = [&](std::int32_t spanLength) {
        for (std::int32_t c = 0; c < kOutputs; ++c)
            std::memcpy(host.mOutputs[c] + position, holder.mOutputs[c] + fill,
                        sizeof(float) * static_cast<std::size_t>(spanLength));
    };

    while (remaining > 0) {
        const std::int32_t space = kBlockLength - fill;
        if (remaining < space) {
            gather(remaining);
            copyOut(remaining);
            fill += remaining;
            break;
        }

        gather(space);
        copyOut(space);
        for (std::int32_t c = 0; c < kOutputs; ++c)
            block.mOutputs[c] = holder.mOutputs[c];

        bool proceed;
        try {
            proceed = onBlock(block);
        } catch (const std::exception& error) {
            throw std::runtime_error(error.what());
        } catch (...) {
            throw std::runtime_error(
                "Uknown error occured in call to process function callback from Rebufferize, in Utilities");
        }
        block.mNumParamsIn = 0;
        block.mNumMidiIn = 0;
        if (!proceed)
            return false;

        fill = 0;
        remaining -= space;
        position += space;
    }
    return true;
}

} // namespace Processor
} // namespace Velmora
