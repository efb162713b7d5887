// The actions section's layouts, animated layout and view links built from descriptions: items
// stacked and re-stacked when one is hidden or the container resized, a fixed-length layout
// sharing its length, the slide of an animated layout under a test clock, parameters linked in
// both modes, and the description errors.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/DeclarativeUI/AnimatedLayout.h"
#include "jucevelmoralib/src/DeclarativeUI/Layout.h"
#include "jucevelmoralib/src/DeclarativeUI/ViewLinked.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using ::testing::HasSubstr;

/** A box and three items of heights 40, 60 and 100 in it. */
const char* kColumn = R"(<smartcomponent title="box" x="0" y="0" w="100" h="300">
                           <smartcomponent title="a" x="0" y="0" w="100" h="40"/>
                           <smartcomponent title="b" x="0" y="0" w="100" h="60"/>
                           <smartcomponent title="c" x="0" y="0" w="100" h="100"/>
                         </smartcomponent>)";
// The order of these nodes is the stacking order. The string has no layout element around it, so a
// test picks its own opening tag and attributes and adds the closing tag after it.
const char* kItems = R"(<smartcomponent title="a"/><smartcomponent title="b"/><smartcomponent title="c"/>)";

class LayoutTest : public WidgetTest
{
protected:
    // Joins the three tops into one string, so a single comparison checks the whole stack and a
    // failure prints all of it. A hidden item still reports the place it was given. The
    // description must have built a, b and c, because the pointers are used unchecked.
    std::string Ys()
    {
        return std::to_string(Get("a")->getY()) + " " + std::to_string(Get("b")->getY()) + " " +
               std::to_string(Get("c")->getY());
    }
};

TEST_F(LayoutTest, AVerticalLayoutStacksItsItemsAndFollowsAHiddenOne)
{
    // All three items are described at y 0, so the tops checked below can only come from the
    // layout. Their heights give 40 + 60 + 100 = 200, which also replaces the 300 the box was
    // described with.
    ASSERT_TRUE(Build(kColumn, {}, std::string(R"(<layout title="col" component="box">)") + kItems + "</layout>"))
        << BuildError();
    ASSERT_EQ(mBuilder->GetLayouts().size(), 1u);
    EXPECT_EQ(Get("box")->getHeight(), 200);
    EXPECT_EQ(Ys(), "0 40 100");
    // Hiding b takes its 60 pixels out of the stack: c moves up to 40 and the box shrinks to 40 +
    // 100 = 140. The hidden b keeps its old top of 40, which is why 40 appears twice.
    Get("b")->setVisible(false);
    EXPECT_EQ(Ys(), "0 40 40");
    EXPECT_EQ(Get("box")->getHeight(), 140);
    Get("b")->setVisible(true);
    // With b back in the stack, a at 50 high puts b at 50 and c at 50 + 60 = 110, and the box ends
    // at 210. No call asks for a new layout: the resize of the item is enough.
    Get("a")->setSize(100, 50);
    EXPECT_EQ(Ys(), "0 50 110") << "a grown item pushes the others";
    EXPECT_EQ(Get("box")->getHeight(), 210);
}

TEST_F(LayoutTest, AFixedWidthLayoutSharesTheContainerOnResize)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bar" x="0" y="0" w="300" h="40">
                           <smartcomponent title="a" x="0" y="0" w="100" h="40"/>
                           <smartcomponent title="b" x="0" y="0" w="100" h="40"/>
                           <smartcomponent title="c" x="0" y="0" w="100" h="40"/>
                         </smartcomponent>)",
                      {},
                      R"(<layout title="row" component="bar" horizontal="1" fixed-width="1">
                           <smartcomponent title="a" fixed-length="1"/><smartcomponent title="b"/>
                           <smartcomponent title="c" min-length="60"/></layout>)"))
        << BuildError();
    // The fixed a keeps its 100 pixels and the remaining 400 are shared by b and c, 200 each.
    Get("bar")->setSize(500, 40);
    EXPECT_EQ(Get("a")->getBounds(), juce::Rectangle<int>(0, 0, 100, 40)) << "the fixed item keeps its width";
    EXPECT_EQ(Get("b")->getBounds(), juce::Rectangle<int>(100, 0, 200, 40));
    EXPECT_EQ(Get("c")->getBounds(), juce::Rectangle<int>(300, 0, 200, 40));
    // Now 100 pixels remain, 50 each for b and c. The minimum raises c to 60 without taking
    // anything from b, so the row ends at 210, 10 pixels past the bar. The new height of 60 is
    // given to the items too.
    Get("bar")->setSize(200, 60);
    EXPECT_EQ(Get("b")->getBounds(), juce::Rectangle<int>(100, 0, 50, 60)) << "shrunk, stretched across";
    EXPECT_EQ(Get("c")->getBounds(), juce::Rectangle<int>(150, 0, 60, 60)) << "not below its minimum";
}

TEST_F(LayoutTest, RestoredPositionsAreStackedAgain)
{
    ASSERT_TRUE(Build(kColumn, {}, std::string(R"(<layout title="col" component="box">)") + kItems + "</layout>"))
        << BuildError();
    Get("c")->SetShouldSaveBounds(true);
    // This place differs from the stacked one (0, 100) in both coordinates, so the check at the
    // end shows that x is put back as well as y after the saved tree is loaded.
    Get("c")->setTopLeftPosition(30, 250);
    const std::string tree = mFiles.Path() + "/tree.xml";
    ASSERT_TRUE(mBuilder->SaveComponentsTree(tree));
    ASSERT_TRUE(mBuilder->LoadComponentsState(tree));
    EXPECT_EQ(Get("c")->getPosition(), juce::Point<int>(0, 100)) << "the layout keeps its stack";
}

TEST_F(LayoutTest, DescriptionErrors)
{
    // Each case pairs an actions section with a part of the error it must give. The message is
    // matched as a substring, so the builder may put more text around it.
    const struct
    {
        std::string actions;
        const char* message;
    } cases[] = {
        {R"(<layout title="l" component="box"><smartcomponent title="a" fixed-width="1"/></layout>)",
         "Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead of fixed-width "
         "or fixed-height."},
        {R"(<layout title="l" component="box" horizontal="1"><smartcomponent title="a" min-height="3"/></layout>)",
         "Can't have items with min-height in an horizontal layout. Prefer to use min-length instead of min-width or "
         "min-height."},
        {R"(<layout title="l" component="box"><smartcomponent title="a" keep-ratio="1" min-length="10"/></layout>)",
         "Layout item  a: can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")"},
        {R"(<layout title="l" component="nobox"/>)", "The layout component nobox has not been found."},
        {R"(<layout title="l" component="box"><smartcomponent title="z"/></layout>)",
         "The layout child component z has not been found."},
        {R"(<animated-layout title="l" component="box"><item/></animated-layout>)", "[LAYOUT] Unknown node item"},
        {R"(<layout title="l" tabbed-group="none"/>)", "The layout component none has not been found."},
        {R"(<view_linked title="v" param="1" mode="Increasing"/>)", "Unknown mode Increasing for ViewLinked"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Build(kColumn, {}, c.actions)) << c.actions;
        EXPECT_THAT(BuildError(), HasSubstr(c.message)) << c.actions;
    }
    EXPECT_TRUE(mBuilder->GetLayouts().empty()) << "a refused build keeps none of its layouts";
    // The same pair of attributes was refused above with a min-length of 10. A min-length of 0
    // counts as not given, so it may stand beside keep-ratio.
    EXPECT_TRUE(Build(kColumn, {},
                      R"(<layout title="l" component="box"><smartcomponent title="a" keep-ratio="1" min-length="0"/></layout>)"))
        << BuildError();
}

TEST_F(LayoutTest, AnUnknownActionIsLoggedAndTheOthersAreStillBuilt)
{
    // The unknown node comes first on purpose: the layout after it can only exist if the builder
    // carried on. The build still returns false, so a false result does not mean that nothing was
    // built.
    EXPECT_FALSE(Build(kColumn, {}, std::string(R"(<nothing title="n"/><layout title="l" component="box">)") +
                                        kItems + "</layout>"));
    EXPECT_EQ(mBuilder->GetLayouts().size(), 1u);
    bool logged = false;
    for (const std::string& line : mLog.Lines())
        logged = logged || line.find("[XML] Actions - Node not existing nothing") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(LayoutTest, AnAnimatedLayoutSlidesAndShrinksAtTheEnd)
{
    ASSERT_TRUE(Build(kColumn, {},
                      R"(<animated-layout title="col" component="box"><smartcomponent title="a"/>
                           <smartcomponent title="b"/><smartcomponent title="c" time-ms="400" nb-step="8"/>
                         </animated-layout>)"))
        << BuildError();
    // The listener is looked up by the title of the layout. The cast gives null if the title is
    // unknown or belongs to another type, so it is checked before use.
    auto* layout = dynamic_cast<AnimatedLayout*>(mBuilder->GetComponentListener("col"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetDuration(), 400);
    EXPECT_EQ(Ys(), "0 40 100") << "nothing slides while the GUI loads";
    EXPECT_EQ(Get("box")->getHeight(), 200);
    // The clock counts in nanoseconds. The lambda holds a reference to this variable, so adding to
    // it moves the layout's time on without any waiting, and the test calls the timer callback
    // itself.
    std::int64_t now = 1'000'000'000;
    layout->SetClock([&now] { return now; });
    // The components must be visible first, otherwise hiding b would change nothing and the check
    // that it is no longer visible would prove nothing.
    for (const char* name : {"box", "a", "b", "c"})
        Get(name)->setVisible(true);
    Get("b")->setVisible(false);
    ASSERT_TRUE(layout->IsAnimating());
    EXPECT_FALSE(Get("b")->isVisible()) << "without a tab group the hide itself is not held back";
    // No time has passed yet, so c is still at its starting place of 100. It has to travel to 40:
    // after 200 of the 400 ms it is at 100 - 60 / 2 = 70.
    layout->timerCallback();
    EXPECT_EQ(Get("c")->getY(), 100);
    now += 200'000'000;
    layout->timerCallback();
    EXPECT_EQ(Get("c")->getY(), 70) << "half way after half the time";
    EXPECT_EQ(Get("box")->getHeight(), 200) << "the container keeps its height while sliding";
    // This brings the total to 450 ms, past the 400 ms duration. The slide stops at its target of
    // 40 and does not overshoot. One more callback follows before the animation and its timer are
    // expected to have ended.
    now += 250'000'000;
    layout->timerCallback();
    EXPECT_EQ(Get("c")->getY(), 40);
    EXPECT_EQ(Get("box")->getHeight(), 140) << "and shrinks when the slide ends";
    layout->timerCallback();
    EXPECT_FALSE(layout->IsAnimating());
    EXPECT_FALSE(layout->isTimerRunning());
}

// The mode text is pasted straight after the title attribute, so it must be empty or start with a
// space. The order p1, p2, p3 matters, both for the increasing mode and for the index passed to
// Parameter_NotifyIdx.
std::string kLink(const std::string& mode)
{
    return R"(<view_linked title="link")" + mode +
           R"(><multiple_params param="p1"/><multiple_params param="p2"/><multiple_params param="p3"/></view_linked>)";
}

TEST_F(LayoutTest, WithATabGroupTheHiddenPageStaysUntilTheSlideEnds)
{
    ASSERT_TRUE(Build(std::string(kColumn) + R"(<button title="tb" x="200" y="0" w="40" h="20"/>
                                                <button title="tc" x="240" y="0" w="40" h="20"/>)",
                      {},
                      R"(<tabbed_group title="pages"><controller control="tb" component="b"/>
                           <controller control="tc" component="c"/></tabbed_group>
                         <animated-layout title="col" component="box" tabbed-group="pages">)" +
                          std::string(kItems) + "</animated-layout>"))
        << BuildError();
    auto* layout = dynamic_cast<AnimatedLayout*>(mBuilder->GetComponentListener("col"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(Ys(), "0 40 100");
    // Only a and the first page b count, 40 + 60 = 100. The hidden c is still given the place
    // after b, so its top is 100.
    EXPECT_EQ(Get("box")->getHeight(), 100) << "the hidden page takes no room";
    std::int64_t now = 1'000'000'000;
    layout->SetClock([&now] { return now; });
    for (const char* name : {"box", "a", "b"})
        Get(name)->setVisible(true);
    // Pages count from 0, so this switches from b to c. The box needs 40 + 100 = 140 and takes
    // that height before the slide, while a shrinking box waits for the end.
    CallSlot<void()>(*dynamic_cast<ui::Slots*>(mBuilder->GetComponentListener("pages")), "SetActivePage_1");
    EXPECT_TRUE(Get("b")->isVisible()) << "the page being hidden stays on screen";
    EXPECT_TRUE(Get("c")->isVisible());
    EXPECT_EQ(Get("box")->getHeight(), 140) << "a growing container grows at once";
    ASSERT_TRUE(layout->IsAnimating());
    layout->timerCallback();
    // The items give no time-ms, so the slide runs for its default time, and 600 ms is enough to
    // pass it. Page b is hidden by the callback after the one that brings c to its target.
    now += 600'000'000;
    layout->timerCallback();
    EXPECT_EQ(Get("c")->getY(), 40);
    layout->timerCallback();
    EXPECT_FALSE(layout->IsAnimating());
    EXPECT_FALSE(Get("b")->isVisible()) << "and goes when the slide has ended";
}

class ViewLinkTest : public WidgetTest
{
protected:
    ViewLinkTest()
    {
        for (std::uint32_t id : {1u, 2u, 3u})
            mParams[id] = FakeParam{"p" + std::to_string(id), 0.0f, 0.0f, {}, {}, -1, {}};
    }
    ViewLinked* Link() { return dynamic_cast<ViewLinked*>(mBuilder->GetComponentListener("link")); }
    // Plays a change made outside the link: the value is written straight into the fake, which
    // records no call, and then the link is told. Calls recorded afterwards are therefore the
    // link's own. The link must already be built.
    void Set(std::uint32_t id, float value)
    {
        mParams[id].value = value;
        Link()->UpdateViewFromModel(id);
    }
    std::vector<float> Values() { return {mParams[1].value, mParams[2].value, mParams[3].value}; }
};

TEST_F(ViewLinkTest, NotifiedParametersTakeTheChangedValue)
{
    mParams[1].value = 0.1f, mParams[2].value = 0.4f, mParams[3].value = 0.5f;
    ASSERT_TRUE(Build({}, {}, kLink(""))) << BuildError();
    ASSERT_NE(Link(), nullptr);
    // Drops the calls recorded during the build. After the change, p2 goes from 0.4 to 0.5 and is
    // recorded, while p3 is already at 0.5 and gets no call.
    mParams.TakeCalls();
    Set(1, 0.5f);
    EXPECT_EQ(Values(), (std::vector<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(mParams.TakeCalls(), (std::vector<std::string>{"set 2 0.50"})) << "one change, propagated once";
    // The index counts from 0 in the order of the description, so this takes p2 out of the link in
    // both directions.
    CallSlot<void(int, int)>(*Link(), "Parameter_NotifyIdx", 1, 0);
    Set(1, 0.2f);
    EXPECT_EQ(Values(), (std::vector<float>{0.2f, 0.5f, 0.2f})) << "the second neither follows";
    Set(2, 0.9f);
    EXPECT_EQ(Values(), (std::vector<float>{0.2f, 0.9f, 0.2f})) << "nor leads";
    CallSlot<void(int)>(*Link(), "ToggleLinkedViewActive", 0);
    Set(1, 0.7f);
    EXPECT_EQ(mParams[3].value, 0.2f);
    // Switching the link on needs no new change to act: p3 takes the 0.7 that p1 received while
    // the link was off.
    CallSlot<void(int)>(*Link(), "ToggleLinkedViewActive", 1);
    EXPECT_EQ(mParams[3].value, 0.7f) << "switched on, the link refreshes in list order";
}

TEST_F(ViewLinkTest, IncreasingParametersStayInOrder)
{
    mParams[1].value = 0.2f, mParams[2].value = 0.5f, mParams[3].value = 0.8f;
    ASSERT_TRUE(Build({}, {}, kLink(R"( mode="increasing")")))
        << BuildError();
    // Raising p2 to 0.9 pushes p3 up from 0.8 and leaves p1 at 0.2. Lowering it to 0.1 then pulls
    // p1 down and leaves p3 at 0.9. A neighbour moves only when the order would be broken.
    Set(2, 0.9f);
    EXPECT_EQ(Values(), (std::vector<float>{0.2f, 0.9f, 0.9f}));
    Set(2, 0.1f);
    EXPECT_EQ(Values(), (std::vector<float>{0.1f, 0.1f, 0.9f}));
}

} // namespace
