// The keyboard zones panel of the plug-in's editor in a stock host under Xvfb: a person drags a
// zone's key-range corner with the mouse and the host sees the zone's key parameters change.
#include <cmath>

#include "vst3host/EditorLayout.h"
#include "vst3host/HostedEditorTestSupport.h"

namespace {

class ZonesPanelOnDisplay : public HostedEditorTest
{
protected:
    juce::AudioProcessorParameter& Parameter(const char* name)
    {
        juce::AudioProcessorParameter* parameter = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, name);
        EXPECT_NE(parameter, nullptr) << name;
        return *parameter;
    }
};

TEST_F(ZonesPanelOnDisplay, DraggingAZoneRangeChangesItsKeyParameters)
{
    const juce::Rectangle<int> range = EditorLayout::Bounds("Zone 2 Key Range");
    ASSERT_FALSE(range.isEmpty()) << "the editor description has the zones panel";
    juce::AudioProcessorParameter& lower = Parameter("ZONE2_INF");
    juce::AudioProcessorParameter& upper = Parameter("ZONE2_SUP");
    juce::AudioProcessorParameter& otherZone = Parameter("ZONE1_INF");
    lower.setValue(0.0f);
    upper.setValue(1.0f);
    const float otherBefore = otherZone.getValue();

    ASSERT_NE(OpenEditor(), nullptr);
    const juce::Point<int> origin = mEditor->getScreenPosition();
    const juce::Point<int> tab = origin + EditorLayout::Centre("Cards Tab");
    const juce::Rectangle<int> shown = range + origin;
    const auto rangePixels = [&] {
        return ScreenGrab::Grab(shown.getX(), shown.getY(), shown.getWidth(), shown.getHeight()).rgb;
    };
    const std::vector<std::uint32_t> beforeTab = rangePixels();
    OnDisplay::Click(tab);
    EXPECT_TRUE(PumpUntil([&] { return rangePixels() != beforeTab; })) << "the zones page shows";
    // The page's painting may take more than one frame in the bundle's toolkit.
    WaitUntilStill(shown);

    // The lower corner at the range's bottom left, dragged 20 keys right: the range spans the
    // engine's keys 24..120 (width / 97 a key), so the engine's key becomes 44.
    const float keyWidth = static_cast<float>(range.getWidth()) / 97.0f;
    const juce::Point<int> corner = origin + range.getBottomLeft() + juce::Point<int>(2, -3);
    OnDisplay::Drag(corner, corner + juce::Point<int>(juce::roundToInt(20.0f * keyWidth), 0), 10);
    PumpUntil([&] { return static_cast<int>(96.0f * lower.getValue() + 24.0f) == 44; });
    EXPECT_EQ(static_cast<int>(96.0f * lower.getValue() + 24.0f), 44) << lower.getValue();
    EXPECT_FLOAT_EQ(upper.getValue(), 1.0f);
    // The upper corner at the bottom right, dragged left past the lower key: it stops there.
    const juce::Point<int> right = origin + range.getBottomRight() + juce::Point<int>(-2, -3);
    OnDisplay::Drag(right, right - juce::Point<int>(range.getWidth() - 4, 0), 10);
    PumpUntil([&] { return std::abs(upper.getValue() - lower.getValue()) <= 1e-6f; });
    EXPECT_NEAR(upper.getValue(), lower.getValue(), 1e-6f);
    EXPECT_FLOAT_EQ(otherZone.getValue(), otherBefore) << "the other zones keep their keys";

    WaitUntilStill(shown);
    const ScreenGrab::Pixels screen = GrabEditor();
    SaveScreenshot(screen, "harven_editor_zones.png");
    const juce::Rectangle<int> zone1 = EditorLayout::Bounds("Zone 1 Key Range");
    EXPECT_NE(screen.At(zone1.getCentreX(), zone1.getCentreY()), 0x202328u) << "zone 1's range drawn";
}

} // namespace
