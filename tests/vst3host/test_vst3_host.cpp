// The plug-in bundle as a stock host sees it: JUCE's own VST3 hosting scans it, plays it headless,
// automates it and saves and restores its state.
#include <gtest/gtest.h>

#include <cmath>

#include "vst3host/BundleTestSupport.h"

namespace {

using Velmora::Tools::HostAutomation;
using Velmora::Tools::HostNote;
using Velmora::Tools::Vst3TestHost;

using BundleTest::kBlock;
using BundleTest::kRate;

/** The low-pass cutoffs of the first patch's two halves. */
const char* const kFilterParameter = "Patch1_CUTOFF_LOW1";
const char* const kSecondFilterParameter = "Patch1_CUTOFF_LOW2";

class Vst3HostTest : public BundleTest::BundleFixture
{
protected:
    static std::vector<HostNote> Phrase() { return {{48, 0.0, 0.6, 100}, {60, 0.1, 0.5, 90}, {67, 0.2, 0.4, 80}}; }

    /** Energy of the audio between two times, in seconds. */
    static double Energy(const juce::AudioBuffer<float>& audio, double from, double to)
    {
        double sum = 0.0;
        const int start = static_cast<int>(from * kRate);
        const int end = std::min(audio.getNumSamples(), static_cast<int>(to * kRate));
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = start; i < end; ++i)
                sum += static_cast<double>(audio.getSample(channel, i)) * audio.getSample(channel, i);
        return sum;
    }

};

TEST_F(Vst3HostTest, ScanFindsTheInstrumentNamedHarven3)
{
    ASSERT_EQ(mDescriptions.size(), 1u); // JUCE lists the processor class; the controller goes with it
    const juce::PluginDescription& description = mDescriptions.front();
    EXPECT_EQ(description.name, "Harven 3");
    EXPECT_EQ(description.category, "Instrument|Synth");
    EXPECT_EQ(description.manufacturerName, "Velmora");
    EXPECT_EQ(description.version, "3.0.4.1095");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 0);
    EXPECT_EQ(description.numOutputChannels, 2);
}

TEST_F(Vst3HostTest, PlaysAPhraseIntoAWavFile)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    const auto audio = Vst3TestHost::Render(*instance, Phrase(), {}, 0.5, kBlock);
    const float peak = audio.getMagnitude(0, audio.getNumSamples());
    EXPECT_GT(peak, 0.01f);
    EXPECT_LE(peak, 1.0f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(audio.getSample(channel, i)));
    // Silence before the first note is played would mean the notes did not arrive where they should.
    EXPECT_GT(Energy(audio, 0.0, 0.1), 0.0);

    const juce::File wav = juce::File::createTempFile(".wav");
    EXPECT_TRUE(Vst3TestHost::WriteWav(audio, kRate, wav.getFullPathName().toStdString()));
    EXPECT_GT(wav.getSize(), 44 + 3 * 2 * audio.getNumSamples() - 1);
    wav.deleteFile();
    instance->releaseResources();
}

TEST_F(Vst3HostTest, AutomatingTheFilterChangesTheSound)
{
    auto open = Create();
    auto closed = Create();
    ASSERT_NE(open, nullptr);
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(Vst3TestHost::FindParameter(*closed, kFilterParameter), nullptr);

    std::vector<std::string> missing;
    const auto bright = Vst3TestHost::Render(*open, Phrase(), {{kFilterParameter, 0.0, 1.0f}, {kSecondFilterParameter, 0.0, 1.0f}},
                                             0.3, kBlock, &missing);
    // The filters close while the notes play.
    const auto dark = Vst3TestHost::Render(*closed, Phrase(), {{kFilterParameter, 0.1, 0.05f}, {kSecondFilterParameter, 0.1, 0.05f}},
                                           0.3, kBlock, &missing);
    EXPECT_TRUE(missing.empty());
    // Up to the change both play alike; after it the nearly closed filters take a good part away.
    for (int i = 0; i < 4000; ++i)
        ASSERT_EQ(dark.getSample(0, i), bright.getSample(0, i)) << i;
    EXPECT_GT(Energy(dark, 0.2, 0.8), 0.0);
    EXPECT_LT(Energy(dark, 0.2, 0.8), 0.85 * Energy(bright, 0.2, 0.8));
    EXPECT_NEAR(Vst3TestHost::FindParameter(*closed, kFilterParameter)->getValue(), 0.05f, 1e-6f);
}

TEST_F(Vst3HostTest, StateRestoredIntoAFreshInstanceRendersTheSameAudio)
{
    const std::vector<HostAutomation> settings = {{kFilterParameter, 0.0, 0.2f}, {"Patch1_ATTACK_TEMPS_VCA1", 0.0, 0.4f}};
    auto original = Create();
    auto restored = Create();
    auto fresh = Create();
    ASSERT_NE(original, nullptr);
    ASSERT_NE(restored, nullptr);
    ASSERT_NE(fresh, nullptr);

    // The processor sees a change only through a block: change, render, then save.
    Vst3TestHost::Render(*original, {}, settings, 0.05, kBlock);
    juce::MemoryBlock state;
    original->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_NEAR(Vst3TestHost::FindParameter(*restored, kFilterParameter)->getValue(), 0.2f, 1e-6f);
    // Every instance has run the same number of blocks before the phrase.
    Vst3TestHost::Render(*restored, {}, {}, 0.05, kBlock);
    Vst3TestHost::Render(*fresh, {}, {}, 0.05, kBlock);

    const auto reference = Vst3TestHost::Render(*original, Phrase(), {}, 0.3, kBlock);
    const auto fromState = Vst3TestHost::Render(*restored, Phrase(), {}, 0.3, kBlock);
    const auto defaults = Vst3TestHost::Render(*fresh, Phrase(), {}, 0.3, kBlock);
    ASSERT_EQ(fromState.getNumSamples(), reference.getNumSamples());
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < reference.getNumSamples(); ++i)
            ASSERT_EQ(fromState.getSample(channel, i), reference.getSample(channel, i)) << channel << " " << i;
    // The restored state is not the default sound.
    EXPECT_NE(Energy(fromState, 0.0, 0.6), Energy(defaults, 0.0, 0.6));
}

} // namespace
