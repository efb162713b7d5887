/*
 * Drives a hosted controller through its parameters and checks what comes out: the colour sent for
 * each key, and the presets and display text reached by browsing. Each fixture writes a product
 * folder first and initializes the controller over it in SetUp, so the content decides which
 * reserved parameters exist. The colour tests change a parameter and then read what the recording
 * notifier kept. The browsing tests need the preset files on disk before initialization and the
 * database update finished before the first move.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "ControllerTestSupport.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"
#include "wrapperlib/src/VST3/PresetManager.h"

namespace {

using namespace Steinberg;
using namespace ControllerTest;
using Velmora::WrapperLib::ParamValue;

/** Keeps the last colour each key was given instead of asking a host. */
class RecordingNotifier : public Velmora::NKSHostNotifier
{
public:
    // Colours arrive as unsigned bytes, so -1 can only mean that a key was never painted.
    RecordingNotifier() : NKSHostNotifier(nullptr, nullptr) { mColours.fill(-1); }
    bool NotifyValue(std::uint8_t index, std::uint8_t value) override
    {
        mColours[index] = value;
        return true;
    }
    bool NotifyFlag(std::uint8_t, bool) override { return true; }

    /** The keys from `from` to `to` (exclusive) all have `colour`. */
    bool Range(int from, int to, int colour) const
    {
        // The upper end is left out so that neighbouring ranges share one number: Range(0, 64, 1)
        // and Range(64, 128, 6) together cover all 128 keys once.
        for (int key = from; key < to; ++key)
            if (mColours[static_cast<std::size_t>(key)] != colour)
                return false;
        return true;
    }
    std::array<int, 128> mColours;
};

/** A controller over content with the keyboard's reserved parameters and a notifier. */
class ControllerKeyLights : public ParamsTest::FreshSingletons
{
protected:
    explicit ControllerKeyLights(const ContentOptions& options) : mProduct(options) {}
    void SetUp() override
    {
        ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text();
        // Attached after initialization, so colours painted while the controller starts up are not
        // recorded.
        mHosted.controller->SetNKSHostNotifier(&mNotifier);
    }
    void Set(std::int32_t id, float value) { mHosted.controller->SetParamFromX(2, id, ParamValue(value)); }

    // Members are built in this order: the product folder has to be there before the controller is
    // made.
    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
    RecordingNotifier mNotifier;
};

class ControllerSplitKeys : public ControllerKeyLights
{
protected:
    // The options are picked by position alone: the second flag gives the content for split and
    // bass, the third the one for the MIDI mode.
    ControllerSplitKeys() : ControllerKeyLights({false, true, false}) {}
};

TEST_F(ControllerSplitKeys, SplitAndBassPaintTheKeyboard)
{
    Set(kSplitMode, 1.0f);
    Set(kSplitPoint, 0.5f);
    EXPECT_TRUE(mNotifier.Range(0, 64, 1));
    EXPECT_TRUE(mNotifier.Range(64, 128, 6)) << "the split key itself ends with 6";
    // Switching the split off repaints the whole keyboard with 16; neither side keeps its split
    // colour.
    Set(kSplitMode, 0.0f);
    EXPECT_TRUE(mNotifier.Range(0, 128, 16));

    Set(kBass, 1.0f);
    EXPECT_TRUE(mNotifier.Range(0, 48, 1));
    EXPECT_TRUE(mNotifier.Range(48, 128, 6));
    // The border moves at once while bass is on: from key 48 without grey keys to key 60 with
    // them.
    Set(kGreyKeys, 1.0f);
    EXPECT_TRUE(mNotifier.Range(0, 60, 1));
    EXPECT_TRUE(mNotifier.Range(60, 128, 6));
    Set(kBass, 0.0f);
    EXPECT_TRUE(mNotifier.Range(0, 128, 16));
}

TEST_F(ControllerSplitKeys, WithoutANotifierNothingIsSent)
{
    // The changes that follow are the ones that paint the keyboard in the test above, so the
    // untouched -1 values come from the missing notifier and not from idle parameters.
    mHosted.controller->SetNKSHostNotifier(nullptr);
    Set(kSplitMode, 1.0f);
    Set(kSplitPoint, 0.5f);
    EXPECT_TRUE(mNotifier.Range(0, 128, -1));
}

class ControllerMidiMode : public ControllerKeyLights
{
protected:
    ControllerMidiMode() : ControllerKeyLights({false, false, true}) {}
};

TEST_F(ControllerMidiMode, TheModeRepaintsEveryKeyFirst)
{
    struct Case
    {
        float value;
        int from, to, colour;
    };
    // For 0.5 the coloured keys are 36 to 48 and everything from 49 up gets 17; the other values
    // colour 36 to 84.
    const Case cases[] = {
        {0.0f, 36, 85, 6}, {0.5f, 36, 49, 10}, {0.75f, 36, 85, 1}, {1.0f, 36, 85, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Without this reset, a key left at 17 by the case before would pass even if the mode had
        // not repainted it.
        mNotifier.mColours.fill(-1);
        Set(kMidiModeAlone, c.value);
        EXPECT_TRUE(mNotifier.Range(0, c.from, 17));
        EXPECT_TRUE(mNotifier.Range(c.from, c.to, c.colour));
        EXPECT_TRUE(mNotifier.Range(c.to, 128, 17));
    }
}

} // namespace

namespace {

using Velmora::JuceVelmoraLib::PresetBrowserController;
using Velmora::JuceVelmoraLib::PresetData;

/** A controller with a preset database over three presets, and the hardware browsing parameters. */
class ControllerHardwareBrowsing : public ParamsTest::FreshSingletons
{
protected:
    ControllerHardwareBrowsing() : mProduct(Options())
    {
        // Each preset has its own volume, so the Volume parameter alone tells which one was
        // loaded: 0.3 is Charlie.
        for (const auto& [name, volume] : {std::pair<const char*, float>{"Alpha", 0.1f}, {"Bravo", 0.2f}, {"Charlie", 0.3f}})
        {
            PresetData preset;
            preset.mId.mName = name;
            preset.mId.mPack = "Pack";
            preset.mId.mInstrumentId = 4;
            preset.mValues = {{"Volume", volume}};
            const std::string path = Velmora::JuceVelmoraLib::GetPresetsFolder() + "/Harven 3/User/Pack/" + name;
            boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
            EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        }
    }
    // Static because it runs in the initializer list, before any member exists.
    static ContentOptions Options()
    {
        ContentOptions options;
        options.hardwareBrowsing = true;
        return options;
    }
    void SetUp() override
    {
        ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text();
        PresetBrowserController* browser = Browser();
        ASSERT_NE(browser, nullptr) << mLog.Text();
        // The update timer's callback is called by hand until the database is ready. The loop
        // gives up after 500 waits of 10 ms, about 5 seconds, and the assertion below then reports
        // it.
        for (int i = 0; i < 500 && browser->IsUpdatePending(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            browser->timerCallback(PresetBrowserController::kUpdateTimer);
        }
        ASSERT_FALSE(browser->IsUpdatePending());
        browser->filterPresetList("", false, 1, false, 0, false);
        ASSERT_EQ(browser->GetResultCount(), 3u);
    }
    PresetBrowserController* Browser()
    {
        return mHosted.controller->GetPresetManager()->FindPresetBrowserController();
    }
    std::int32_t Id(const char* name)
    {
        std::uint32_t id = 0;
        EXPECT_TRUE(mHosted.controller->GetInstrumentParamDesc(0).FindParamIndexByName(name, id)) << name;
        return static_cast<std::int32_t>(id);
    }
    float Value(std::int32_t id) { return mHosted.controller->GetParamInterface(id)->GetValue().GetFloat(); }
    std::string Display()
    {
        const ParamValue value = mHosted.controller->GetParamInterface(Id("Hardware Display"))->GetValue();
        const void* bytes = nullptr;
        std::int32_t size = 0;
        value.GetData(bytes, size);
        std::string text(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
        // With nothing but zeros find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole text is erased.
        text.erase(text.find_last_not_of('\0') + 1); // the parameter's initial value is all zeros
        return text;
    }
    void Move(const char* name, float value)
    {
        mHosted.controller->SetParamFromX(5, Id(name), ParamValue(value));
    }

    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
};

} // namespace

TEST_F(ControllerHardwareBrowsing, BrowsingShowsTheNameAndValidatingLoadsThePreset)
{
    const float volume = Value(kVolume);
    Move("Browse Preset", 64.0f / 127.0f);
    Move("Browse Preset", 0.0f);
    EXPECT_EQ(Display(), "") << "the centre and 0 do nothing";
    // The first step forward lands on Bravo, the second result, and the next one on Charlie.
    Move("Browse Preset", 1.0f);
    EXPECT_EQ(Display(), "Preset:\nBravo");
    EXPECT_FLOAT_EQ(Value(Id("Browse Preset")), 64.0f / 127.0f) << "the encoder returns to its centre";
    Move("Browse Preset", 1.0f);
    EXPECT_EQ(Display(), "Preset:\nCharlie");
    EXPECT_FLOAT_EQ(Value(kVolume), volume) << "browsing alone loads nothing";
    // A value of 0.4 does not count as a press; only the full 1.0 below loads the preset.
    Move("Validate Preset", 0.4f);
    EXPECT_FLOAT_EQ(Value(kVolume), volume);
    Move("Validate Preset", 1.0f);
    EXPECT_FLOAT_EQ(Value(kVolume), 0.3f);
    EXPECT_EQ(Browser()->GetModel().mCurrentPreset.mName, "Charlie");

    // The delayed browse loads when its timer runs out.
    Move("Select Preset Timeout", 1.0f / 127.0f); // one step back
    EXPECT_EQ(Browser()->GetTimerInterval(PresetBrowserController::kBrowseTimer), 1000);
    // Running the callback directly spares the test the one-second wait. One step back from
    // Charlie is Bravo, hence the volume of 0.2.
    Browser()->timerCallback(PresetBrowserController::kBrowseTimer);
    EXPECT_FLOAT_EQ(Value(kVolume), 0.2f);
}

TEST_F(ControllerHardwareBrowsing, WithoutFilterListsFilterBrowsingShowsNothingAndTheStandaloneHostHearsRequests)
{
    Move("Browse Filter", 1.0f);
    Move("Validate Filter", 1.0f);
    EXPECT_EQ(Display(), "");
    Move("Select Multi Filter", 1.0f);
    EXPECT_FLOAT_EQ(Value(Id("Select Multi Filter")), 0.0f) << "nothing added: the switch goes back off";

    struct Host : Velmora::JuceVelmoraLib::IStandaloneHost
    {
        void OnPluginRequest(std::int32_t code, const std::string& text) override { requests.push_back({code, text}); }
        std::vector<std::pair<std::int32_t, std::string>> requests;
    } host;
    // The listener is attached after the filter moves, so the single request counted below can
    // only come from Notify.
    mHosted.controller->SetListener(&host);
    EXPECT_TRUE(host.requests.empty()) << "no hardware controller in use";
    mHosted.controller->Notify(0, "");
    ASSERT_EQ(host.requests.size(), 1u);
    mHosted.controller->OnHostEvent(0, "No Such Port");
    // The host is a local that dies before the fixture's controller, so the controller must let go
    // of it here. The final count of 1 covers both the unknown port and the Notify after this
    // call.
    mHosted.controller->ClearListener();
    mHosted.controller->Notify(0, "");
    EXPECT_EQ(host.requests.size(), 1u);
}
