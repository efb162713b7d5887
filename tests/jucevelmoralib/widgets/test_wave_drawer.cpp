// The wave drawer headless: slider placement from the values, the nearest slider to a press, the
// value from the press height, the inert bank, and the scaling on a resize.

#include "jucevelmoralib/widgets/WidgetsTestBench.h"

#include "jucevelmoralib/src/widgets/TrindleWaveDrawer.h"

using vj::TrindleWaveDrawer;

namespace {

juce::MouseEvent At(juce::Component& target, int x, int y)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                            {static_cast<float>(x), static_cast<float>(y)}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target,
                            &target, now, {static_cast<float>(x), static_cast<float>(y)}, now, 1, false);
}

} // namespace

class WaveDrawerTest : public BenchTest
{
protected:
    /** A bank of eight sliders over 200 x 100, bound to parameters 1..8 (or to `single` alone). */
    TrindleWaveDrawer* Bank(bool single = false)
    {
        std::string params;
        for (int i = 1; i <= 8 && !single; ++i)
            params += R"(<multiple_params param=")" + std::to_string(i) + R"("/>)";
        for (std::uint32_t id = 1; id <= 8; ++id)
            mParams[id] = MakeParam("Point " + std::to_string(id), 0.5f);
        const std::string element = R"(<trindle-wavedrawer title="w" x="0" y="0" w="200" h="100" param="1" nb-sliders="8"
                                          image="bitmap/wavedrawer/1.png">)" + params + "</trindle-wavedrawer>";
        if (!Build(element)) {
            ADD_FAILURE() << BuildError();
            return nullptr;
        }
        return Get<TrindleWaveDrawer>("w");
    }
};

TEST_F(WaveDrawerTest, PressesSetTheNearestSliderToThePointerHeight)
{
    TrindleWaveDrawer* bank = Bank();
    ASSERT_NE(bank, nullptr);
    ASSERT_FALSE(bank->IsInert());
    // Slider i starts at 200 x 0.98 x i / 8: 0, 25 (24.5 rounded), 49, ...
    EXPECT_EQ(bank->GetSlider(1)->getX(), static_cast<int>(1.0075f * 25.0f)) << "half-way down, 0.75 % to the right";
    EXPECT_EQ(bank->GetSlider(1)->getY(), 45);

    const struct
    {
        int x, y;
        std::uint32_t id;
        float value;
    } presses[] = {{0, 0, 1, 1.0f}, {26, 100, 2, 0.0f}, {49, 130, 3, 0.0f}, {74, -20, 4, 1.0f}, {250, 25, 8, 0.75f},
                   {-30, 50, 1, 0.5f}};
    for (const auto& press : presses) {
        bank->mouseDown(At(*bank, press.x, press.y));
        EXPECT_FLOAT_EQ(mParams[press.id].value, press.value) << press.x << "," << press.y;
    }
    EXPECT_EQ(bank->GetSlider(3)->getY(), 0) << "value 1 at the top";
    EXPECT_EQ(mParams[4].begins, mParams[4].ends);

    // A sweep draws: every slider passed takes the pointer's height.
    for (int x = 0; x <= 172; x += 4)
        bank->mouseDrag(At(*bank, x, 100 - x / 2));
    for (std::uint32_t id = 2; id <= 8; ++id)
        EXPECT_GT(mParams[id].value, mParams[id - 1].value) << id;

    // A double-click resets the nearest slider.
    mParams[5].defaultValue = 0.25f;
    bank->mouseDoubleClick(At(*bank, 98, 40));
    EXPECT_FLOAT_EQ(mParams[5].value, 0.25f);

    // At 150 %, the images are scaled and the places stay in unscaled units.
    bank->setSize(300, 150);
    EXPECT_EQ(bank->GetSlider(2)->getTransform(), juce::AffineTransform::scale(1.5f));
    EXPECT_EQ(bank->GetSlider(2)->getX(), static_cast<int>((1.0f + 0.015f * (1.0f - mParams[3].value)) * 49.0f));
    SaveScreenshot(PaintOn(*bank), "wave_drawer");
}

TEST_F(WaveDrawerTest, OneParameterForEightSlidersLeavesTheBankInert)
{
    TrindleWaveDrawer* bank = Bank(true);
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->IsInert());
    bank->mouseDown(At(*bank, 0, 0));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.5f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bank->GetSlider(i)->getY(), 45) << i;

    NewBuilder();
    EXPECT_FALSE(Build(R"(<trindle-wavedrawer title="a" x="0" y="0" w="200" h="100" param="1" nb-sliders="8"/>)"));
    EXPECT_TRUE(mLog.Contains("Attribute (image) required not defined"));
    NewBuilder();
    EXPECT_FALSE(Build(R"(<trindle-wavedrawer title="b" x="0" y="0" w="200" h="100" param="1" nb-sliders="9" image="bitmap/wavedrawer/x.png"/>)"));
    EXPECT_TRUE(mLog.Contains("Can't find image bitmap/wavedrawer/9.png for trindle-wavedrawer b"));
}
