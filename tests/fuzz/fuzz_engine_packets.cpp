// A sequence of host calls of uneven lengths, each with parameter packets (any id, offset and
// value bits), MIDI events, data packets, tempo and sample rate, and sample-rate and parameter
// calls between them, from the default program: nothing crashes, and every sample is finite and
// bounded.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/fuzz/EngineFuzzSupport.h"

using namespace Velmora::Processor;

namespace {

/** Any float, NaN and the infinities included. */
float AnyFloat(FuzzedDataProvider& input)
{
    // Drawn as raw bits because the provider's floating-point ranges yield finite values only;
    // memcpy keeps the pattern without an aliasing violation.
    const std::uint32_t bits = input.ConsumeIntegral<std::uint32_t>();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/** Usually a value a host sends (0..1), sometimes any float. */
float ParameterValue(FuzzedDataProvider& input)
{
    return input.ConsumeBool() ? input.ConsumeProbability<float>() : AnyFloat(input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> defaults;
    HarvenProcessor& processor = Fuzz::SharedProcessor(&defaults);
    const float rate = 44100.0f;
    processor.SetSampleRate(&rate); // frees every voice and clears the buffers, as in fuzz_engine_state
    // The processor is shared by all inputs, so parameters changed by the previous one are put
    // back here; otherwise a failure could depend on what ran before.
    processor.SetState(defaults.data(), defaults.size());

    FuzzedDataProvider input(data, size);
    // Both the largest call and the size of each output buffer, so a drawn frame count always
    // fits.
    constexpr std::int32_t kMaxFrames = 2048;
    std::vector<float> left(kMaxFrames), right(kMaxFrames);
    float* outputs[2] = {left.data(), right.data()};
    std::uint8_t blob[64] = {};

    // At most 24 steps, fewer when the bytes run out. If they run out within a step, the remaining
    // draws return the low end of their range, so the step still completes.
    for (std::int32_t step = 0; step < 24 && input.remaining_bytes() > 0; ++step) {
        // 0 changes the rate, 1 sets a parameter, and 2 to 5 all render, so four of the six values
        // lead to a rendered call.
        switch (input.ConsumeIntegralInRange<std::int32_t>(0, 5)) {
        case 0: {
            float value = input.ConsumeBool() ? AnyFloat(input) : input.ConsumeFloatingPointInRange<float>(0.0f, 9e5f);
            processor.SetSampleRate(&value);
            break;
        }
        case 1:
            processor.SetParameter(input.ConsumeIntegralInRange<std::uint32_t>(0, 2300), ParameterValue(input));
            break;
        default: {
            // Zero frames is a legal draw: the engine is still called, and the output check then
            // has nothing to read.
            const std::int32_t frames = input.ConsumeIntegralInRange<std::int32_t>(0, kMaxFrames);
            std::vector<ParameterPacket> packets(input.ConsumeIntegralInRange<std::size_t>(0, 8));
            for (ParameterPacket& packet : packets) {
                packet.mId = input.ConsumeIntegralInRange<std::uint32_t>(0, 2300);
                // The bounded draw includes `frames` itself: with 5 frames, offset 5 lies one past
                // the last sample. The other draw gives any int32, negative ones included.
                packet.mOffset = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::int32_t>(0, frames)
                                                     : input.ConsumeIntegral<std::int32_t>();
                packet.mValue = ParameterValue(input);
            }
            std::vector<MIDIPacket> events(input.ConsumeIntegralInRange<std::size_t>(0, 6));
            for (MIDIPacket& event : events) {
                // Any byte, so data bytes above 127 and arbitrary status values reach the engine
                // as well.
                event.mStatus = input.ConsumeIntegral<std::uint8_t>();
                event.mData1 = input.ConsumeIntegral<std::uint8_t>();
                event.mData2 = input.ConsumeIntegral<std::uint8_t>();
                event.mOffset = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::int32_t>(0, frames)
                                                    : input.ConsumeIntegral<std::int32_t>();
                // 0 to 4, so the length can disagree with the three bytes the event carries.
                event.mLength = input.ConsumeIntegralInRange<std::uint32_t>(0, 4);
            }
            DataPacket blobPacket;
            blobPacket.mId = input.ConsumeIntegralInRange<std::uint32_t>(0, 2300);
            // Limited to the array's size, so the packet never claims more bytes than `blob`
            // holds.
            blobPacket.mSize = input.ConsumeIntegralInRange<std::uint64_t>(0, sizeof blob);
            blobPacket.mData = blob;

            ProcessData block;
            // Independent of the rate given through SetSampleRate, so the two may disagree or this
            // one may be NaN.
            block.mSampleRate = AnyFloat(input);
            block.mTempo = input.ConsumeBool() ? AnyFloat(input) : input.ConsumeFloatingPointInRange<float>(20.0f, 300.0f);
            block.mPlaying = input.ConsumeIntegral<std::uint8_t>();
            block.mOutputs = outputs;
            block.mNumOutputs = 2;
            block.mNumFrames = frames;
            block.mParamsIn = packets.data();
            block.mNumParamsIn = static_cast<std::uint32_t>(packets.size());
            block.mMidiIn = events.data();
            block.mNumMidiIn = static_cast<std::uint32_t>(events.size());
            block.mDataIn = input.ConsumeBool() ? &blobPacket : nullptr;
            // The count follows the pointer: a null packet list always goes with 0.
            block.mNumDataIn = block.mDataIn != nullptr ? 1 : 0;
            processor.Process(block);
            // Reads just the frames of this call. The buffers are not cleared between steps, so
            // samples beyond `frames` may be left over from a longer call.
            Fuzz::CheckOutput(outputs, frames);
            break;
        }
        }
    }
    return 0;
}
