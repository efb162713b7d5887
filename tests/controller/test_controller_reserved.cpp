#include <gtest/gtest.h>

#include <array>

#include "ControllerTestSupport.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"

namespace {

using namespace Steinberg;
using namespace ControllerTest;
using Velmora::WrapperLib::ParamValue;

/** Keeps the last colour each key was given instead of asking a host. */
class RecordingNotifier : public Velmora::NKSHostNotifier
{
public:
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
        mHosted.controller->SetNKSHostNotifier(&mNotifier);
    }
    void Set(std::int32_t id, float value) { mHosted.controller->SetParamFromX(2, id, ParamValue(value)); }

    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
    RecordingNotifier mNotifier;
};

class ControllerSplitKeys : public ControllerKeyLights
{
protected:
    ControllerSplitKeys() : ControllerKeyLights({false, true, false}) {}
};

TEST_F(ControllerSplitKeys, SplitAndBassPaintTheKeyboard)
{
    Set(kSplitMode, 1.0f);
    Set(kSplitPoint, 0.5f);
    EXPECT_TRUE(mNotifier.Range(0, 64, 1));
    EXPECT_TRUE(mNotifier.Range(64, 128, 6)) << "the split key itself ends with 6";
    Set(kSplitMode, 0.0f);
    EXPECT_TRUE(mNotifier.Range(0, 128, 16));

    Set(kBass, 1.0f);
    EXPECT_TRUE(mNotifier.Range(0, 48, 1));
    EXPECT_TRUE(mNotifier.Range(48, 128, 6));
    Set(kGreyKeys, 1.0f);
    EXPECT_TRUE(mNotifier.Range(0, 60, 1));
    EXPECT_TRUE(mNotifier.Range(60, 128, 6));
    Set(kBass, 0.0f);
    EXPECT_TRUE(mNotifier.Range(0, 128, 16));
}

TEST_F(ControllerSplitKeys, WithoutANotifierNothingIsSent)
{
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
    const Case cases[] = {
        {0.0f, 36, 85, 6}, {0.5f, 36, 49, 10}, {0.75f, 36, 85, 1}, {1.0f, 36, 85, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        mNotifier.mColours.fill(-1);
        Set(kMidiModeAlone, c.value);
        EXPECT_TRUE(mNotifier.Range(0, c.from, 17));
        EXPECT_TRUE(mNotifier.Range(c.from, c.to, c.colour));
        EXPECT_TRUE(mNotifier.Range(c.to, 128, 17));
    }
}

} // namespace
