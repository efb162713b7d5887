// The zoomable view without a window: the content moved into the viewport, scrolling and zooming
// it, the zoom buttons, stretching to the view's width and the auto-scroll of a dragged child.

#include "jucevelmoralib/widgets/FreshBuildTest.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"

#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "jucevelmoralib/src/widgets/ZoomableComponent.h"

using Velmora::JuceVelmoraLib::ZoomableComponent;
using Velmora::JuceVelmoraLib::ZoomableComponentNames;

// Builds a view from markup in each test and calls the component's methods, click handler and slot
// directly, so the results depend on numbers passed in and not on real mouse input.
class ZoomableTest : public FreshBuildTest
{
protected:
    /** A view of `width` x 200 over a content `contentWidth` x `contentHeight`. */
    ZoomableComponent* View(int width, int contentWidth, int contentHeight, const std::string& attributes = {})
    {
        // The value of attached_comp must stay equal to the title of the smartcomponent, because
        // that is how the view finds its content. The extra attributes are pasted into the opening
        // tag, so they have to be complete name="value" pairs. A failed build is recorded here
        // without ending the method.
        EXPECT_EQ(BuildAlone(R"(<zoomablecomponent title="zoom" x="0" y="0" w=")" + std::to_string(width) +
                             R"(" h="200" attached_comp="content" )" + attributes +
                             R"(><smartcomponent title="content" check-bounds="0" x="0" y="0" w=")" + std::to_string(contentWidth) +
                             R"(" h=")" + std::to_string(contentHeight) +
                             R"("/><button title="h_zoom_in" x="0" y="0" w="20" h="20" bg-color="FF808080"/>
                                <button title="h_zoom_out" x="20" y="0" w="20" h="20" bg-color="FF808080"/>
                                </zoomablecomponent>)"),
                  "built");
        return Get<ZoomableComponent>("zoom");
    }
};

TEST_F(ZoomableTest, TheContentMovesIntoTheViewportAndScrollsWithinTheView)
{
    // The content is 1000 wide in a view of 800, so its x can run from 800 - 1000 = -200 to 0.
    ZoomableComponent* zoom = View(800, 1000, 200, R"(show-scrollbar="0")");
    ASSERT_NE(zoom, nullptr);
    ui::SmartComponent* content = zoom->GetAttachedComponent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(zoom->GetViewport().getViewedComponent(), content);
    EXPECT_EQ(zoom->GetAttachedComponentName(), "content");
    struct Step
    {
        int axis;
        int delta;
        int x;
    };
    // The steps add up on one content: 0 - 50 = -50, then -550 is held at -200, then -200 + 100 =
    // -100. Axis 2 leaves x alone, and -100 + 150 = 50 is held at 0.
    for (const Step& step : {Step{1, -50, -50}, Step{1, -500, -200}, Step{1, 100, -100}, Step{2, 100, -100},
                             Step{1, 150, 0}})
    {
        zoom->ScrollContent(step.axis, step.delta);
        EXPECT_EQ(content->getX(), step.x) << step.axis << " " << step.delta;
    }
    // A narrower content cannot leave the view's left edge: the viewport holds it there.
    ZoomableComponent* narrow = View(800, 400, 200, R"(show-scrollbar="0")");
    narrow->ScrollContent(1, -30);
    EXPECT_EQ(narrow->GetAttachedComponent()->getX(), 0);
}

TEST_F(ZoomableTest, ZoomingKeepsThePointUnderThePointerAndNeverNarrowsBelowTheView)
{
    ZoomableComponent* zoom = View(400, 400, 200, R"(show-scrollbar="0")");
    ASSERT_NE(zoom, nullptr);
    ui::SmartComponent* content = zoom->GetAttachedComponent();
    // Axis 1 is the width. The content point at 100 moves to 200 when the width doubles, so x
    // becomes 100 - 200 = -100 to keep it under the pointer.
    zoom->ZoomContent(1, 2.0f, {100, 50});
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(-100, 0, 800, 200)) << "x 100 stays at x 100";
    // 800 * 0.25 = 200 would be narrower than the view, so the width stops at 400.
    zoom->ZoomContent(1, 0.25f, {0, 0});
    EXPECT_EQ(content->getWidth(), 400);
    // Axis 0 is the height: 200 * 1.5 = 300, and the 100 left over is shared above and below,
    // which gives y = -50.
    zoom->ZoomContent(0, 1.5f, {0, 0});
    EXPECT_EQ(content->getHeight(), 300);
    EXPECT_EQ(content->getY(), -50) << "centred vertically";
    // An axis other than the known ones changes nothing; taken as a height zoom this would give
    // 900.
    zoom->ZoomContent(7, 3.0f, {0, 0});
    EXPECT_EQ(content->getHeight(), 300);
    zoom->ResetZoom();
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(0, 0, 400, 200));

    // The zoom buttons: a tenth wider or narrower about the click.
    auto* in = Get<Velmora::JuceVelmoraLib::Button>("h_zoom_in");
    ASSERT_NE(in, nullptr);
    // The button sits at x 0, so the click is at x 10 of the view. That point moves to 11 when 400
    // grows to 440, hence x = 10 - 11 = -1.
    zoom->onSmartComponentClicked(in, MouseEventOn(*in, 10, 10));
    EXPECT_EQ(content->getWidth(), 440);
    EXPECT_EQ(content->getX(), -1);
    auto* out = Get<Velmora::JuceVelmoraLib::Button>("h_zoom_out");
    zoom->onSmartComponentClicked(out, MouseEventOn(*out, 10, 10));
    EXPECT_EQ(content->getWidth(), 400) << "not narrower than the view";
}

TEST_F(ZoomableTest, StretchWidthKeepsTheContentsAspectRatio)
{
    ZoomableComponent* zoom = View(800, 400, 100, R"(stretch-width="1" show-scrollbar="0")");
    ASSERT_NE(zoom, nullptr);
    // 400 x 100 is a ratio of 4, so a width of 800 needs a height of 800 / 4 = 200.
    EXPECT_EQ(zoom->GetAttachedComponent()->getBounds().getWidth(), 800);
    EXPECT_EQ(zoom->GetAttachedComponent()->getHeight(), 200);
    ZoomableComponent* close = View(800, 400, 99, R"(stretch-width="1" show-scrollbar="0")");
    EXPECT_EQ(close->GetAttachedComponent()->getHeight(), 200) << "800 / 4.04 = 198 is within 2 of the view";
}

TEST_F(ZoomableTest, ADraggedChildBelowTheBottomScrollsUntilTheEnd)
{
    // With 1000 of content in a view 200 high, the view area's y can go up to 800.
    ZoomableComponent* zoom = View(400, 400, 1000, R"(show-scrollbar="0")");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->GetViewArea().getY(), 0);
    // 250 lies below the view's bottom edge at 200, which starts the auto-scroll. It moves on a
    // timer, so nothing happens until Pump lets time pass.
    CallSlot<void(int)>(*zoom, ZoomableComponentNames::kChildDraggedY, 250);
    Pump(100);
    // The distance covered by now depends on how many timer ticks ran, so the test asks for
    // movement and not for an exact value.
    const int partway = zoom->GetViewArea().getY();
    EXPECT_GT(partway, 0);
    Pump(1000);
    EXPECT_EQ(zoom->GetViewArea().getY(), 800) << "the end of the content";
    // No end of the drag is reported, so reaching the end of the content is what stops the timer.
    EXPECT_FALSE(zoom->isTimerRunning());

    // Bringing a content point into view.
    zoom->SetContentBounds(0, 0, 60, 0x7fffffff);
    // The requested height is the largest 32-bit int and cannot fit in the view, so the top of the
    // range decides and the view returns from 800 to 0.
    EXPECT_EQ(zoom->GetViewArea().getY(), 0);
}
