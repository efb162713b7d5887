// A state chunk of any size and content, restored into the engine, then three notes played for
// a few calls: nothing crashes, and every sample is finite and bounded.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/fuzz/EngineFuzzSupport.h"

using namespace Velmora::Processor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HarvenProcessor& processor = Fuzz::SharedProcessor();
    // Setting the rate frees every voice and clears the modules' buffers: each input starts
    // from silence, so a failing input fails again alone.
    const float rate = 44100.0f;
    processor.SetSampleRate(&rate);
    processor.SetState(data, size);

    constexpr std::int32_t kFrames = 512;
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[2] = {left.data(), right.data()};
    MIDIPacket notes[3];
    const std::uint8_t keys[3] = {36, 60, 96};
    for (std::int32_t n = 0; n < 3; ++n) {
        notes[n].mStatus = 0x90;
        notes[n].mData1 = keys[n];
        notes[n].mData2 = 127;
        notes[n].mOffset = 7 * n;
        notes[n].mLength = 3;
    }
    for (std::int32_t call = 0; call < 4; ++call) {
        ProcessData block;
        block.mOutputs = outputs;
        block.mNumOutputs = 2;
        block.mNumFrames = kFrames;
        block.mMidiIn = call == 0 ? notes : nullptr;
        block.mNumMidiIn = call == 0 ? 3 : 0;
        processor.Process(block);
        Fuzz::CheckOutput(outputs, kFrames);
    }
    return 0;
}
