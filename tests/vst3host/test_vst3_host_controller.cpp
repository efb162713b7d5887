// The edit controller as a stock host sees it: the parameters it lists, their value texts both
// ways, and the values it shows after a state restored into a fresh instance.
#include <gtest/gtest.h>

#include "vst3host/BundleTestSupport.h"

namespace {

using Velmora::Tools::HostAutomation;
using Velmora::Tools::Vst3TestHost;

using BundleTest::kBlock;
using BundleTest::kRate;

/** The content's host-visible parameters, then the program change and the 16 x 130 MIDI CC helpers. */
constexpr int kContentParameters = 1009;
// The sum is 3090: content parameters at indices 0 to 1008, the program change at 1009, the
// helpers from 1010 to 3089.
constexpr int kListed = kContentParameters + 1 + 2080;

using Vst3HostController = BundleTest::BundleFixture;

TEST_F(Vst3HostController, ListsEveryHostVisibleParameterByName)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    const auto& parameters = instance->getParameters();
    // Ends the test on a wrong count, because the checks below use fixed indices up to 3089 and
    // JUCE's array answers null past its end.
    ASSERT_EQ(parameters.size(), kListed);
    EXPECT_EQ(parameters[6]->getName(128), "Patch 1 Line 1 Low-pass cutoff");
    // One parameter has two names: the host shows the first, while FindParameter in the other
    // tests is given the content's own.
    EXPECT_EQ(Vst3TestHost::ContentName(*instance, *parameters[6]), "Patch1_CUTOFF_LOW1");
    EXPECT_EQ(parameters[kContentParameters]->getName(128), "VST_ProgramChange");
    EXPECT_EQ(parameters[kContentParameters]->getNumSteps(), 128);
    // The first and last helper pin both ends of the block: 130 numbers counted from 0, 16
    // bracketed numbers counted from 1.
    EXPECT_EQ(parameters[kContentParameters + 1]->getName(128), "MIDI CC helper 0 [1]");
    EXPECT_EQ(parameters[kListed - 1]->getName(128), "MIDI CC helper 129 [16]");
    EXPECT_FLOAT_EQ(parameters[6]->getValue(), 1.0f) << "the content's default";
}

TEST_F(Vst3HostController, ValueTextsRoundTrip)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* cutoff = Vst3TestHost::FindParameter(*instance, "Patch1_CUTOFF_LOW1");
    ASSERT_NE(cutoff, nullptr);
    for (float value : {0.0f, 0.25f, 0.6f, 1.0f})
    {
        const juce::String text = cutoff->getText(value, 128);
        EXPECT_FALSE(text.isEmpty());
        // The text keeps four decimals, so the way back is compared with a tolerance and not for
        // equality.
        EXPECT_NEAR(cutoff->getValueForText(text), value, 1e-4f) << text;
    }
    juce::AudioProcessorParameter* program = instance->getParameters()[kContentParameters];
    // The 128 steps are the programs 0 to 127, so a program's normalised value is its number over
    // 127: 1.0 reads "127", and "64" gives about 0.504.
    EXPECT_EQ(program->getText(1.0f, 128), "127");
    EXPECT_NEAR(program->getValueForText("64"), 64.0f / 127.0f, 1e-6f);
}

TEST_F(Vst3HostController, AHostsGenericViewReadsPlainValuesWithUnitsAndItemNames)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    struct Case
    {
        const char* mName;
        float mValue;
        const char* mText;  ///< the plug-in's text of the value: the plain value with four decimals, or the item
        const char* mLabel; ///< the units the host shows beside it
    };
    // Values are normalised, texts are what the user reads. In the last row 2/7 is the third
    // position after 0/7 and 1/7, and reads "3".
    const Case cases[] = {
        {"Patch1_CUTOFF_LOW1", 0.5f, "350.0000", "Hz"},
        {"Patch1_ATTACK_TEMPS_VCA1", 0.5f, "50.0000", "ms"},
        {"VOLUME", 1.0f, "9.5400", "dB"},
        {"Patch1_LFO1_WAVE", 0.9f, "Sine", ""},
        {"Patch1_FILTRE1_TYPE", 0.5f, "-24dB", ""},
        {"Patch1_MODULATION01_INPUT", 0.0f, "LFO 1", ""},
        {"NUM_PATCH_VOIE3", 2.0f / 7.0f, "3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        juce::AudioProcessorParameter* parameter = Vst3TestHost::FindParameter(*instance, c.mName);
        ASSERT_NE(parameter, nullptr);
        // The value is handed to getText, so the parameter itself is never moved and the rows
        // don't affect one another.
        EXPECT_EQ(parameter->getText(c.mValue, 128), c.mText);
        EXPECT_EQ(parameter->getLabel(), c.mLabel);
    }
    // Typed back, the text gives the same value.
    juce::AudioProcessorParameter* cutoff = Vst3TestHost::FindParameter(*instance, "Patch1_CUTOFF_LOW1");
    // The unit and the decimals may be left out: "350" is read like "350.0000".
    EXPECT_NEAR(cutoff->getValueForText("350"), 0.5f, 1e-4f);
}

TEST_F(Vst3HostController, RestoredStateShowsTheSameValuesOnTheControllerSide)
{
    const std::vector<HostAutomation> settings = {
        {"Patch1_CUTOFF_LOW1", 0.0, 0.2f}, {"Patch1_RES_LOW1", 0.0, 0.7f}, {"Patch1_ATTACK_TEMPS_VCA1", 0.0, 0.4f}};
    auto original = Create();
    // A second instance starts from the defaults, such as 1.0 for the cutoff, so a 0.2 read from
    // it can only have come with the state.
    auto restored = Create();
    ASSERT_NE(original, nullptr);
    ASSERT_NE(restored, nullptr);
    // No notes are needed, but blocks are: they carry the settings to the processor, whose state
    // is saved next.
    Vst3TestHost::Render(*original, {}, settings, 0.05, kBlock);
    juce::MemoryBlock state;
    original->getStateInformation(state);
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    for (const HostAutomation& setting : settings)
    {
        juce::AudioProcessorParameter* parameter = Vst3TestHost::FindParameter(*restored, setting.mParameterName);
        ASSERT_NE(parameter, nullptr) << setting.mParameterName;
        EXPECT_NEAR(parameter->getValue(), setting.mValue, 1e-6f) << setting.mParameterName;
    }
    const auto& before = original->getParameters();
    const auto& after = restored->getParameters();
    // Goes beyond the three settings, to catch a restore that shifts some other parameter. The
    // loop stops before the program change and the helpers.
    for (int i = 0; i < kContentParameters; ++i)
        EXPECT_NEAR(after[i]->getValue(), before[i]->getValue(), 1e-6f) << before[i]->getName(128);
}

} // namespace
