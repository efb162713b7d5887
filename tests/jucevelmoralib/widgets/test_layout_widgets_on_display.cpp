// The list, the zoomable view and the resizable corner in a real window under Xvfb, used through
// XTest: the list in the view selects by click and by the arrow and page keys, the wheel scrolls
// the view, a control-drag zooms it and a control-double-click resets it; the corner resizes the
// window within the screen space below it. Skipped without a display.

#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"

#include "jucevelmoralib/src/widgets/ResizableCornerComponent.h"
#include "jucevelmoralib/src/widgets/SCList.h"
#include "jucevelmoralib/src/widgets/ZoomableComponent.h"

using namespace OnDisplay;
using Velmora::JuceVelmoraLib::ResizableCornerComponent;
using Velmora::JuceVelmoraLib::SCList;
using Velmora::JuceVelmoraLib::ZoomableComponent;

class LayoutWidgetsOnDisplay : public DisplayWidgetTest
{
protected:
    void ShowBuilt(const std::string& components)
    {
        mRoot->SetBackgroundColor(juce::Colour(0xFF202428u));
        ASSERT_TRUE(Build(components)) << BuildError();
        Show();
        SettleWindow(*mRoot, {395, 295});
    }
};

TEST_F(LayoutWidgetsOnDisplay, TheListInTheViewSelectsScrollsAndZooms)
{
    std::string items;
    for (int n = 1; n <= 15; ++n)
        items += R"(<smartcomponent title="list_Item_)" + std::to_string(n) + R"(" x="0" y=")" +
                 std::to_string(20 * (n - 1)) + R"(" w="200" h="19" bg-color=")" + (n % 2 ? "FF384050" : "FF404858") +
                 R"("/>)";
    ShowBuilt(R"(<zoomablecomponent title="zoom" x="20" y="20" w="200" h="120" attached_comp="list">
                   <sclist title="list" check-bounds="0" x="0" y="0" w="200" h="300" active-color="FF3F9FE0">)" +
              items + "</sclist></zoomablecomponent>");
    auto* zoom = Get<ZoomableComponent>("zoom");
    auto* list = Get<SCList>("list");
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(list, nullptr);

    Click(At(*list->GetItem(1), 50, 10));
    EXPECT_EQ(list->GetSelection(), std::vector<int>{1});
    Tap("Down");
    Tap("Down");
    EXPECT_EQ(list->GetActiveIndex(), 3);
    Tap("Page_Down");
    EXPECT_EQ(list->GetActiveIndex(), 5) << "a tenth of 15 items, rounded up";
    Tap("Up");
    EXPECT_EQ(list->GetActiveIndex(), 4);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{4});

    // The wheel scrolls the view down the list.
    Move(At(*zoom, 100, 60));
    for (int i = 0; i < 4; ++i)
        Click(At(*zoom, 100, 60), 5);
    PumpUntil([&] { return zoom->GetViewArea().getY() > 0; });
    EXPECT_GT(zoom->GetViewArea().getY(), 0);
    Screenshot(*mRoot, "list_in_zoomable_view");

    // A control-drag downwards zooms the list wider; a control-double-click puts it back.
    Key("Control_L", true);
    Drag(At(*zoom, 100, 30), At(*zoom, 100, 90), 6);
    EXPECT_GT(list->getWidth(), 200);
    Screenshot(*mRoot, "zoomed_list_in_zoomable_view");
    Click(At(*zoom, 100, 60));
    Click(At(*zoom, 100, 60));
    Key("Control_L", false);
    PumpUntil([&] { return list->getWidth() <= 200; });
    EXPECT_LE(list->getWidth(), 200) << "back to the view's size";
    EXPECT_LE(list->getHeight(), 120);
}

TEST_F(LayoutWidgetsOnDisplay, TheCornerResizesTheWindowWithinTheScreenBelowIt)
{
    ShowBuilt(R"(<resizablecornercomponent title="grip" x="380" y="280" w="20" h="20" min-width="200" min-height="100"/>)");
    auto* grip = Get<ResizableCornerComponent>("grip");
    ASSERT_NE(grip, nullptr);
    // The window's top 300 pixels above the bottom of the screen, whatever its size.
    const int screenBottom = juce::Desktop::getInstance().getDisplays().getTotalBounds(true).getBottom();
    ASSERT_GT(screenBottom, 400);
    mRoot->setTopLeftPosition(40, screenBottom - 300);
    Settle();

    Drag(At(*grip, 10, 10), At(*grip, 10 - 60, 10 - 50));
    PumpUntil([&] { return mRoot->getWidth() == 340 && mRoot->getHeight() == 250; });
    EXPECT_EQ(mRoot->getWidth(), 340);
    EXPECT_EQ(mRoot->getHeight(), 250);
    EXPECT_EQ(grip->getBounds().getBottomRight(), juce::Point<int>(340, 250)) << "the grip follows the corner";
    Drag(At(*grip, 5, 5), At(*grip, 5 + 40, 5 + 200));
    PumpUntil([&] { return mRoot->getHeight() == 300 && mRoot->getWidth() == 380; });
    EXPECT_EQ(mRoot->getHeight(), 300) << "no taller than the screen below the window";
    EXPECT_EQ(mRoot->getWidth(), 380);
    Screenshot(*mRoot, "resizable_corner");
}
