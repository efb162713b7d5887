// The real engine module through the engine host, as the plug-in drives it: found over the
// resource folders, placed in slot 0, its parameters bound by name, a note played through the
// handler's block processing; a block allocates nothing and takes no lock but the handler's.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "EngineHostTestSupport.h"
#include "wrapperlib/Params/ParamsTestSupport.h"
#include "processor/RealTimeProbe.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

using namespace Velmora;
using namespace Velmora::WrapperLib;

namespace {

constexpr float kRate = 44100.0f;
// Frames in each Process call. Durations are rounded up to whole blocks of this size, so one
// second at 44100 Hz becomes 87 blocks, or 44544 frames.
constexpr std::int32_t kBlock = 512;

// The status byte carries the MIDI channel in its low four bits, so 0x90 and 0x80 are note-on and
// note-off on the first channel. All three bytes count, hence the length of 3.
Processor::MIDIPacket Note(std::uint8_t status, std::uint8_t key, std::uint8_t velocity)
{
    Processor::MIDIPacket packet;
    packet.mStatus = status;
    packet.mData1 = key;
    packet.mData2 = velocity;
    packet.mLength = 3;
    return packet;
}

// Root mean square over the half-open range [begin, end). The range must be non-empty and lie
// within the signal, since the sum is divided by its length.
double Rms(const std::vector<float>& signal, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += static_cast<double>(signal[i]) * signal[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

} // namespace

namespace {

class EngineThroughHost : public ParamsTest::FreshSingletons
{
};

} // namespace

TEST_F(EngineThroughHost, ANoteBoundByNameSoundsAndDecaysWithoutAllocatingOrLocking)
{
    EngineHostTest::EngineFolder folder;
    folder.Link("harvenProcessor.so", HARVEN_PROCESSOR_MODULE_PATH);
    ASSERT_TRUE(ProcessorDescriptors::Instance()->Add("harvenProcessor.so", "Harven", true));

    // Cards 2 to 8 are put on no zone, so the key plays one voice card.
    InstrumentParamDescArray::Instance()->Resize(1);
    // Held by reference to the end of the test: the bindings checked after loading are read back
    // through this same set.
    InstrumentParamDesc& set = InstrumentParamDescArray::Instance()->At(0);
    // Seven descriptors result, card 2 at index 0 and card 8 at index 6; the later loops over 0 to
    // 6 rely on that order.
    for (int card = 2; card <= 8; ++card) {
        ParamDescriptor zone = ParamsTest::Named("Card" + std::to_string(card) + " Zone");
        zone.mProcessorIndex = 0;
        zone.mProcessorParamName = "AFFECTE_VOIE" + std::to_string(card);
        set.AddVstDescriptor(zone, false);
    }
    EngineHostTest::TableModifier modifier;
    for (std::int32_t id = 0; id < 7; ++id)
        modifier.SetVstValue(id, 1.0f, 0);

    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&modifier));
    ASSERT_EQ(manager.GetNbSlots(), 1u);
    ParamsTest::LogCapture log;
    // The log level is set before LoadPlugins because the binding message looked for below is
    // written during loading.
    ParamsTest::ConfigureLog("parameters notice\n");
    ASSERT_TRUE(manager.LoadPlugins());
    EXPECT_TRUE(log.Contains("[XML] Binding between vst3 and engine parameters OK")) << log.Text();
    ASSERT_TRUE(manager.SetUpProcessing(&kRate));
    PlugInHandler* handler = manager.GetPlugInHandler(0);
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler->IsInitialized());
    EXPECT_EQ(handler->GetInfo()->mOutputNumber, 2);
    // Each binding must equal the id the engine itself gives for that name, so a binding to the
    // wrong parameter fails here even when the log reports success.
    for (std::uint32_t i = 0; i < 7; ++i) {
        std::uint32_t engineId = 0;
        ASSERT_TRUE(handler->FindProcessorParamId(set.GetDescriptor(i).mProcessorParamName, engineId));
        EXPECT_EQ(set.GetDescriptor(i).mPlugInsBinding, static_cast<std::int32_t>(engineId));
    }

    // The default program reaches the engine as a restored state does; the zone values follow in
    // the first block as the host's changes do.
    std::vector<std::uint8_t> state(5408);
    void* buffer = state.data();
    // Starts as the buffer's capacity and is passed by address; whatever GetState leaves in it is
    // the length handed to SetState.
    std::uint64_t size = state.size();
    ASSERT_TRUE(handler->GetState(buffer, &size));
    ASSERT_TRUE(handler->SetState(state.data(), size));
    std::vector<Processor::ParameterPacket> zones(7);
    for (std::uint32_t i = 0; i < 7; ++i)
        ASSERT_TRUE(manager.CreateParameterPacket(0, set.GetDescriptor(i), 1.0f, zones[i]));

    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    // Successive calls continue on the same handler, so a note held in one call is still held when
    // the next begins. Checks inside are EXPECT, as a fatal ASSERT needs a function returning
    // void.
    auto render = [&](double seconds, std::vector<Processor::MIDIPacket> midi,
                      std::vector<Processor::ParameterPacket> params) {
        std::vector<float> all;
        const auto blocks = static_cast<int>(std::ceil(seconds * kRate / kBlock));
        all.reserve(static_cast<std::size_t>(blocks) * kBlock);
        for (int block = 0; block < blocks; ++block) {
            Processor::ProcessData data;
            data.mSampleRate = kRate;
            data.mOutputs = outputs;
            data.mNumOutputs = 2;
            data.mNumFrames = kBlock;
            // Events go in with the first block only; repeating them would strike the note again
            // every 512 frames.
            if (block == 0) {
                data.mMidiIn = midi.data();
                data.mNumMidiIn = static_cast<std::uint32_t>(midi.size());
                data.mParamsIn = params.data();
                data.mNumParamsIn = static_cast<std::uint32_t>(params.size());
            }
            // The probe's scope covers little more than Process, which keeps the growth of the
            // collected signal out of the counts. Without probe support the audio is still
            // rendered and its levels checked.
            if (RealTimeProbe::Available()) {
                RealTimeProbe probe;
                EXPECT_TRUE(handler->Process(&data));
                EXPECT_EQ(probe.NewCalls() + probe.MallocCalls(), 0u) << "block " << block;
                EXPECT_EQ(probe.Locks(), 0u) << "block " << block;
            } else {
                EXPECT_TRUE(handler->Process(&data));
            }
            // Process overwrites both buffers on every block, so the left one is copied out now;
            // the right channel is not measured.
            all.insert(all.end(), left.begin(), left.end());
        }
        return all;
    };

    const std::vector<float> held = render(1.0, {Note(0x90, 69, 100)}, zones);
    // Measuring only the second half, frames 22272 to 44544, leaves the note's onset out of the
    // level.
    const double heldLevel = Rms(held, held.size() / 2, held.size());
    EXPECT_GT(heldLevel, 0.005) << "a held key must sound";

    // The empty parameter list sends no new zone values; the note-off for the same key is the only
    // event.
    const std::vector<float> released = render(4.0, {Note(0x80, 69, 64)}, {});
    // Covers the last half second of about four. The limit is relative, 60 dB below the held
    // level: a held level of 0.1 requires a tail under 0.0001.
    const double tailLevel = Rms(released, released.size() - 22050, released.size());
    EXPECT_LT(tailLevel, heldLevel * 1e-3) << "the released note must have decayed";
}
