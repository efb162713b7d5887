// The resizable corner: the limits (free, height only, kept aspect ratio), limits scaled with the
// parent's width, and the grip following its parent's corner. The limit from the screen space
// below the parent is shown on a display (test_layout_widgets_on_display.cpp).

#include "jucevelmoralib/widgets/FreshBuildTest.h"

#include <climits>

#include "jucevelmoralib/src/widgets/ResizableCornerComponent.h"

using Velmora::JuceVelmoraLib::ResizableCornerComponent;
using Velmora::JuceVelmoraLib::ResizeLimits;

// CheckBounds corrects its first argument in place, comparing it with the previous rectangle. With
// the ratio 4/3, a change of width sets the height (900 / (4/3) = 675) and a change of height
// alone sets the width (700 * 4/3 = 933.3, kept as 933).
TEST(ResizeLimitsTest, CheckBounds)
{
    struct Case
    {
        ResizeLimits limits;
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> previous;
        juce::Point<int> size;
    };
    ResizeLimits ratio;
    ratio.aspectRatio = 800.0 / 600.0;
    // The minimum lies above the maximum here. A requested height of 100 ends at 500, so the
    // minimum wins such a conflict.
    ResizeLimits pinned;
    pinned.minHeight = 500;
    pinned.maxHeight = 300;
    // The ratio still holds after a minimum applies: 600 is raised to 700, and the height becomes
    // 700 * 3/4 = 525.
    ResizeLimits ratioWithMinimum = ratio;
    ratioWithMinimum.minWidth = 700;
    const std::vector<Case> cases = {
        {ratio, {0, 0, 900, 600}, {0, 0, 800, 600}, {900, 675}},
        {ratio, {0, 0, 800, 700}, {0, 0, 800, 600}, {933, 700}},
        {ResizeLimits{}, {0, 0, 900, 650}, {0, 0, 800, 600}, {900, 650}},
        {pinned, {0, 0, 900, 100}, {0, 0, 800, 600}, {900, 500}},
        {ratioWithMinimum, {0, 0, 600, 300}, {0, 0, 800, 600}, {700, 525}},
    };
    for (const Case& c : cases) {
        juce::Rectangle<int> bounds = c.bounds;
        c.limits.CheckBounds(bounds, c.previous);
        EXPECT_EQ(bounds.getWidth(), c.size.x) << c.bounds.toString();
        EXPECT_EQ(bounds.getHeight(), c.size.y) << c.bounds.toString();
    }
}

class ResizableCornerTest : public FreshBuildTest
{
protected:
    /** A panel of 800 x 600 with the grip in its corner. */
    ResizableCornerComponent* Grip(const std::string& attributes)
    {
        // The grip ends at 780 + 20 and 580 + 20, exactly the panel's lower right corner. EXPECT
        // is used because a fatal assertion can't stand in a function that returns a value.
        EXPECT_EQ(BuildAlone(R"(<smartcomponent title="panel" x="0" y="0" w="800" h="600">
                                  <resizablecornercomponent title="grip" x="780" y="580" w="20" h="20" )" +
                             attributes + "/></smartcomponent>"),
                  "built");
        return Get<ResizableCornerComponent>("grip");
    }
};

TEST_F(ResizableCornerTest, DragsResizeTheParentInTheirModeAndTheGripFollows)
{
    struct Case
    {
        std::string mode;
        juce::Point<int> drag;
        juce::Point<int> size;
    };
    for (const Case& c : {Case{"uniform", {100, 0}, {900, 675}}, Case{"vertical", {100, 50}, {800, 650}},
                          Case{"free", {-100, 50}, {700, 650}}})
    {
        // The panel is built again for each mode, so every drag starts from 800 x 600.
        ResizableCornerComponent* grip = Grip(R"(mode=")" + c.mode + R"(")");
        ASSERT_NE(grip, nullptr);
        ui::SmartComponent* panel = Get("panel");
        grip->BeginDrag();
        grip->DragResize(c.drag.x, c.drag.y);
        EXPECT_EQ(panel->getWidth(), c.size.x) << c.mode;
        EXPECT_EQ(panel->getHeight(), c.size.y) << c.mode;
        EXPECT_EQ(grip->getBounds().getBottomRight(), c.size) << c.mode << ": the grip in the new corner";
    }
}

TEST_F(ResizableCornerTest, LimitsScaleWithTheParentsWidthSinceTheGuiWasBuilt)
{
    ResizableCornerComponent* grip = Grip(R"(min-width="400" min-height="300" max-height="900")");
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->GetInitialWidth(), 800);
    // The width grows from 800 to 1200, a factor of 1.5, and the height limits take that same
    // factor although the height stays 600: 300 becomes 450 and 900 becomes 1350.
    Get("panel")->setSize(1200, 600);
    grip->BeginDrag();
    EXPECT_EQ(grip->GetLimits().minWidth, 600);
    EXPECT_EQ(grip->GetLimits().minHeight, 450);
    // Where a display is there (under xvfb-run) the screen below the panel also limits it.
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    // Without a display INT_MAX drops out of the std::min below, which leaves the scaled 1350.
    const int below = displays.displays.isEmpty() ? INT_MAX : displays.getTotalBounds(true).getBottom();
    EXPECT_EQ(grip->GetLimits().maxHeight, std::min(1350, below));
    // Unlimited, this drag would ask for 200 x -400; the scaled minimums stop it.
    grip->DragResize(-1000, -1000);
    EXPECT_EQ(Get("panel")->getWidth(), 600);
    EXPECT_EQ(Get("panel")->getHeight(), 450);
    EXPECT_EQ(grip->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor));
}
