/*
 * Checks how the preset manager holds back a multi-instrument preset until the processor has
 * loaded the engines of its children. Preload is meant to be called again until it returns true:
 * the first call sends the engine count to the processor, and a count of zero coming back lets a
 * later call succeed. The loading state lives in controller parameters, so the tests watch both
 * the stored values and what the peer received. Preferences are followed from the manager into the
 * file written at termination.
 */
#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "wrapperlib/src/VST3/PresetManager.h"

namespace {

using namespace Steinberg;
using namespace ControllerTest;
using Velmora::JuceVelmoraLib::PresetData;
using Velmora::JuceVelmoraLib::PresetDataId;
using Velmora::WrapperLib::PresetManager;

// The literal has its top bit set and does not fit a signed 32-bit integer, hence the cast to the
// id type. The value is a count of engines: 2.0 for two to load, 0.0 when done.
constexpr std::int32_t kEngineLoading = static_cast<std::int32_t>(0x80000007u);

class ControllerPresetManager : public ParamsTest::FreshSingletons
{
protected:
    void SetUp() override
    {
        ParamsTest::ConfigureLog("audio_engine notice\n");
        ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text();
        mManager = mHosted.controller->GetPresetManager();
        ASSERT_NE(mManager, nullptr);
        // Drops what the processor was sent during initialisation, so the exact counts in the
        // tests cover their own calls only.
        mHosted.peer->mValues.clear();
    }

    /** A preset of the multi-instrument host with two children. */
    static PresetData Multi(std::int32_t first, std::int32_t second)
    {
        PresetData preset;
        preset.mId.mInstrumentId = 1;
        preset.mId.mName = "Split";
        preset.mId.mPack = "Mine";
        preset.mChildren.resize(2);
        preset.mChildren[0].mInstrumentId = first;
        preset.mChildren[1].mInstrumentId = second;
        return preset;
    }

    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
    // Borrowed from the controller and not deleted here; it is set only once Initialize has
    // succeeded.
    PresetManager* mManager = nullptr;
};

TEST_F(ControllerPresetManager, ASinglePresetNeedsNoPreload)
{
    // Without children there is no engine to wait for, so the first call already returns true and
    // nothing is sent.
    PresetData single;
    single.mId.mInstrumentId = 5;
    EXPECT_TRUE(mManager->Preload(single, 0));
    EXPECT_FALSE(mManager->IsPreloadPending());
    EXPECT_TRUE(mHosted.peer->ValuesOf(kEngineLoading).empty());
}

TEST_F(ControllerPresetManager, AMultiPresetWaitsForTheProcessorToLoadItsEngines)
{
    const PresetData multi = Multi(2, 3);
    EXPECT_FALSE(mManager->Preload(multi, 0));
    EXPECT_TRUE(mManager->IsPreloadPending());
    EXPECT_TRUE(mManager->IsPresetLoading());
    ASSERT_EQ(mHosted.peer->ValuesOf(kEngineLoading).size(), 1u);
    EXPECT_FLOAT_EQ(mHosted.peer->ValuesOf(kEngineLoading)[0].AsFloat(), 2.0f) << "two engines to load";
    EXPECT_TRUE(mLog.Contains("[Controller] Preload on preset p : Split"));

    // While the preload is pending a host change is refused, not queued: the volume keeps its
    // default of 0.5.
    EXPECT_EQ(mHosted.controller->setParamNormalized(kVolume, 0.9), kResultFalse) << "host events wait";
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 0.5f);
    EXPECT_FALSE(mManager->Preload(multi, 0)) << "still loading";

    // Stands for the processor reporting that no engine is left to load; the next call with the
    // same preset then returns true and ends the wait.
    EXPECT_EQ(mHosted.FromProcessor(kEngineLoading, 0.0f), kResultOk);
    EXPECT_TRUE(mManager->Preload(multi, 0));
    EXPECT_TRUE(mLog.Contains("[Controller] Preload done."));
    EXPECT_FALSE(mManager->IsPreloadPending());

    // Another preset whose children use other instruments starts a new preload.
    mManager->ResetEngineLoading();
    mManager->SetPresetLoading(false, 0);
    EXPECT_FALSE(mManager->Preload(multi, 0));
    mHosted.FromProcessor(kEngineLoading, 0.0f);
    // Children 2 and 4 differ from the 2 and 3 just loaded, so the finished load does not count
    // for this preset and the answer is false again.
    EXPECT_FALSE(mManager->Preload(Multi(2, 4), 0));
    EXPECT_TRUE(mLog.Contains("[Controller] Another preload has been asked."));
}

TEST_F(ControllerPresetManager, APreloadWaitsWhileAPresetIsLoading)
{
    mManager->SetPresetLoading(true, 0);
    EXPECT_FALSE(mManager->Preload(Multi(2, 3), 0));
    EXPECT_TRUE(mLog.Contains("[Controller] Preset loading in progress, waiting..."));
}

TEST_F(ControllerPresetManager, PresetLoadingGoesToTheProcessorAndEngineLoadingResetsLocally)
{
    mManager->SetPresetLoading(true, 2);
    ASSERT_EQ(mHosted.peer->ValuesOf(kPresetLoading).size(), 1u);
    EXPECT_FLOAT_EQ(mHosted.peer->ValuesOf(kPresetLoading)[0].AsFloat(), 1.0f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kPresetLoading), 1.0f);
    mManager->SetPresetLoading(false, 0);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kPresetLoading), 0.0f);

    mHosted.FromProcessor(kEngineLoading, 2.0f);
    // Emptied after the count of 2 has arrived and before the reset, so anything found for this id
    // afterwards could only come from the reset.
    mHosted.peer->mValues.clear();
    mManager->ResetEngineLoading();
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kEngineLoading), 0.0f);
    EXPECT_TRUE(mHosted.peer->ValuesOf(kEngineLoading).empty()) << "the reset stays on the controller side";
}

TEST_F(ControllerPresetManager, PreferenceValuesGoToTheControllersPreferences)
{
    mManager->SetPreferenceValue("Zoom", 1.5f);
    float value = 0.0f;
    EXPECT_TRUE(mManager->GetPreferenceValue("Zoom", value));
    EXPECT_FLOAT_EQ(value, 1.5f);
    EXPECT_FALSE(mManager->GetPreferenceValue("Other", value));
    // The preference file is read only after Terminate, which has it written; the float 1.5
    // appears there with six decimals.
    ASSERT_EQ(mHosted.Terminate(), kResultOk);
    EXPECT_NE(ReadTextFile(mProduct.Tmp() + "/plugin.pref.xml").find("<gui name=\"Zoom\" value=\"1.500000\"/>"),
              std::string::npos);

    PresetManager processorSide(nullptr, nullptr);
    EXPECT_FALSE(processorSide.GetPreferenceValue("Zoom", value)) << "a manager without a controller";
    // With no controller there is nothing to wait for, so even a preset with children is ready at
    // once.
    EXPECT_TRUE(processorSide.Preload(Multi(2, 3), 0));
}

} // namespace
