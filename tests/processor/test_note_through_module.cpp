// A played note through the whole engine, loaded by path as the plug-in loads it: with the default
// program on one voice card, a held key sounds, and a released one decays to silence and frees its
// voice. (Pitch, band-limiting and each module's response are measured on the modules themselves.)

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "processor/LoadedModule.h"
#include "processor/shell/ProcessorInterfaces.h"

using namespace Velmora::Processor;

namespace {

constexpr float kRate = 44100.0f;
constexpr std::int32_t kCall = 512;
constexpr std::uint32_t kFirstCardZoneId = 2008; // AFFECTE_VOIE1 .. AFFECTE_VOIE8
constexpr std::uint32_t kFirstCardActivityId = 2107; // LED_VOIE1 .. LED_VOIE8
constexpr float kNoZone = 1.0f;

class NoteThroughModule : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mModule.Load(HARVEN_PROCESSOR_MODULE_PATH));
        mFactory = &mModule.Factory();
        mProcessor = mFactory->CreateProcessor();
        ASSERT_TRUE(mProcessor->Initialize(nullptr));
        ASSERT_TRUE(mProcessor->SetSampleRate(&kRate));
        // The default program reaches the engine as a restored state does; then only card 0
        // stays on a zone, so a key plays exactly one voice.
        std::vector<std::uint8_t> state(5408);
        std::uint64_t size = state.size();
        ASSERT_TRUE(mProcessor->GetState(state.data(), size));
        ASSERT_TRUE(mProcessor->SetState(state.data(), size));
        for (std::uint32_t card = 1; card < 8; ++card)
            ASSERT_TRUE(mProcessor->SetParameter(kFirstCardZoneId + card, kNoZone));
    }

    void TearDown() override
    {
        if (mProcessor != nullptr) {
            mProcessor->Terminate();
            delete mProcessor;
        }
    }

    /** Renders `seconds` of the left channel, starting the calls with `midi` (offset 0). Keeps
        the last call's card activity. */
    std::vector<float> Render(double seconds, std::vector<MIDIPacket> midi = {})
    {
        std::vector<float> left(kCall), right(kCall), all;
        float* outputs[2] = {left.data(), right.data()};
        const auto calls = static_cast<std::int32_t>(std::ceil(seconds * kRate / kCall));
        for (std::int32_t call = 0; call < calls; ++call) {
            ProcessData data;
            data.mSampleRate = kRate;
            data.mOutputs = outputs;
            data.mNumOutputs = 2;
            data.mNumFrames = kCall;
            if (call == 0) {
                data.mMidiIn = midi.data();
                data.mNumMidiIn = static_cast<std::uint32_t>(midi.size());
            }
            EXPECT_TRUE(mProcessor->Process(data));
            for (std::uint32_t i = 0; i < data.mNumParamsOut; ++i) {
                const ParameterPacket& packet = data.mParamsOut[i];
                if (packet.mId >= kFirstCardActivityId && packet.mId < kFirstCardActivityId + 8)
                    mCardActivity[packet.mId - kFirstCardActivityId] = packet.mValue;
            }
            all.insert(all.end(), left.begin(), left.end());
        }
        return all;
    }

    static MIDIPacket Note(std::uint8_t status, std::uint8_t key, std::uint8_t velocity)
    {
        MIDIPacket packet;
        packet.mStatus = status;
        packet.mData1 = key;
        packet.mData2 = velocity;
        packet.mLength = 3;
        return packet;
    }

    static double Rms(const std::vector<float>& signal, std::size_t begin, std::size_t end)
    {
        double sum = 0.0;
        for (std::size_t i = begin; i < end; ++i)
            sum += static_cast<double>(signal[i]) * signal[i];
        return std::sqrt(sum / static_cast<double>(end - begin));
    }

    LoadedModule mModule;
    IProcessorFactory* mFactory = nullptr;
    IProcessor* mProcessor = nullptr;
    float mCardActivity[8] = {};
};

} // namespace

TEST_F(NoteThroughModule, AHeldKeySoundsAndAReleasedOneDecaysAndFreesItsVoice)
{
    const std::vector<float> held = Render(1.0, {Note(0x90, 69, 100)});
    const double heldLevel = Rms(held, 22050, 44100);
    EXPECT_GT(heldLevel, 0.005) << "a held key must sound";
    EXPECT_GT(mCardActivity[0], 0.0f);
    for (int card = 1; card < 8; ++card)
        EXPECT_EQ(mCardActivity[card], 0.0f) << "card " << card << " is on no zone";

    const std::vector<float> released = Render(4.0, {Note(0x80, 69, 64)});
    const double tailLevel = Rms(released, released.size() - 22050, released.size());
    EXPECT_LT(tailLevel, heldLevel * 1e-3) << "the released note must have decayed";
    EXPECT_EQ(mCardActivity[0], 0.0f) << "the voice must be free again";
}
