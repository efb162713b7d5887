// A state chunk of any size and content, restored into the engine, then three notes played for
// a few calls: nothing crashes, and every sample is finite and within the loudest output a
// program whose values lie in their ranges can give.
//
// The loudest output. An amplifier's gain is 10^(3 m): every unit of its modulation sum m adds
// 60 dB. With these notes (velocity 127, no pressure, wheel or controller events) m of one line
// is at most
//     0.25  vibrato: the vibrato oscillator (within +-1) times its depth (at most 1) x 0.25
//   + 1     initial level (at most 1) times the velocity (127 / 127)
//   + 1     after level (at most 1) times the pressure, which the stored wheel position (at most
//           1) makes when the wheel drives the vibrato
//   + 1     keyboard level scaling, held to +-1
//   + 6     the six sources of the amplifier's group: modulation slots, each an amount within
//           +-1 times a source within +-1 (LFOs, vibrato, envelopes, velocity, pressure, wheels,
//           key position)
//   = 9.25, a gain of 10^27.75 = 5.6e27. At most 32 voices of two lines sound (3.6e29); a line's
// signal before its amplifier (oscillator waves and noise of level 1 at most, filters whose
// feedback saturates) stays below 100, and the card and main volumes, the chorus and the delay
// (feedback below 1) at most double the sum: 7.2e31, below kLoudestInRange. So a program inside
// its ranges can reach far beyond full scale; that is the documented gain law, not a fault
// (corpus/engine_state/amplifier-exponent-at-top, five touch and key level values at the top and
// ten slots into the amplifiers, reaches 4.5e23 within 100 calls; loud-extremes about 5000;
// loud-extremes-noise-no-low-pass and every-card-one-patch, all eight cards on one patch,
// about 1e5 within these four calls). Anything beyond the bound, or not finite, is a value that
// passed unchecked or a runaway. Each input starts from silence: the restore clears what the
// input before it left sounding, so loud-after-others-1 and -2, which once passed alone and failed
// after other inputs, meet the same engine either way.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/fuzz/EngineFuzzSupport.h"

using namespace Velmora::Processor;

namespace {

/** See above: the loudest output a program inside its ranges gives these notes stays below. */
constexpr float kLoudestInRange = 1e32f;

} // namespace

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
        Fuzz::CheckOutput(outputs, kFrames, kLoudestInRange);
    }
    return 0;
}
