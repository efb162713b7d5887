// The CPU meter built from a description: its bars follow a load change through the fake
// controller, painted headless, one repaint per change.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/DeclarativeUI/CpuMeter.h"

namespace {

using Velmora::JuceVelmoraLib::CpuMeter;

class CpuMeterTest : public WidgetTest
{
protected:
    CpuMeterTest() { mParams[0x80000005u].name = "CPU"; }
    CpuMeter* Meter(int width)
    {
        if (!Build(R"(<cpumeter title="cpu" x="0" y="0" w=")" + std::to_string(width) +
                   R"(" h="20" param="CPU" bg-color="FF000000" fg-color="FF00FF00"/>)"))
            return nullptr;
        return Get<CpuMeter>("cpu");
    }
    /** Columns of the middle row that are lit. */
    static std::string LitColumns(const juce::Image& image)
    {
        std::string lit;
        for (int x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt(x, image.getHeight() / 2).getGreen() > 128 ? '#' : '.';
        return lit;
    }
    void SetLoad(float load) { mMeter->SetParamValue(load, true); }
    CpuMeter* mMeter = nullptr;
};

TEST_F(CpuMeterTest, TheBarsFollowTheLoad)
{
    mMeter = Meter(63);
    ASSERT_NE(mMeter, nullptr) << BuildError();
    const std::pair<float, int> cases[] = {{0.04f, 0}, {0.05f, 1}, {0.5f, 5}, {1.0f, 10}, {0.0f, 0}};
    for (const auto& [load, level] : cases) {
        SetLoad(load);
        EXPECT_EQ(mMeter->GetLevel(), level) << load;
    }
    SetLoad(0.3f);
    const juce::Image image = SaveScreenshot(Paint(*mMeter), "cpumeter_0_3");
    // Bars of 2 pixels with gaps of 2, from x = 3: four lit bars for level 3.
    EXPECT_EQ(LitColumns(image), "...##..##..##..##" + std::string(46, '.'));
    EXPECT_EQ(image.getPixelAt(4, 1).getGreen(), 0) << "the margin is background";
    SetLoad(1.0f);
    EXPECT_EQ(LitColumns(Paint(*mMeter)).substr(41, 6), "..##..") << "the eleventh bar at x = 43";
}

TEST_F(CpuMeterTest, ANarrowMeterDrawsOnlyItsBackground)
{
    mMeter = Meter(32);
    ASSERT_NE(mMeter, nullptr) << BuildError();
    SetLoad(1.0f);
    EXPECT_EQ(LitColumns(Paint(*mMeter)), std::string(32, '.'));
}

} // namespace
