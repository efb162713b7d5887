// The widgets that work through other components of the description: the combo box whose
// choices are a window (finding the window and its item buttons, placing the window beside the
// box) and the click-and-drag selector, with their description errors.

#include "jucevelmoralib/widgets/WidgetsTestBench.h"

#include "jucevelmoralib/src/widgets/ComboboxCustom.h"

using vj::ComboboxCustom;

namespace {

/** A window of `items` item buttons (and a close button) named "menu", 100 x 60 at (10, 10). */
std::string Window(int items, const std::string& extra = {})
{
    // The combo box finds its items by the window's title, "_Item" and a number from 1, so the
    // names made here must keep that form. The window starts hidden.
    std::string text = R"(<smartcomponent title="menu" x="10" y="10" w="100" h="60" hide="1" )" + extra + ">";
    // Rows of 12 pixels without gaps: item 1 at y = 0, item 3 at y = 24, ending at 36 of the
    // window's 60.
    for (int i = 1; i <= items; ++i)
        text += R"(<button title="menu_Item)" + std::to_string(i) + R"(" x="0" y=")" + std::to_string(12 * (i - 1)) +
                R"(" w="100" h="12" text="item"/>)";
    // The close button fills the bottom right corner, 88 + 12 = 100 and 48 + 12 = 60, clear of the
    // three item rows.
    return text + R"(<button title="menu_Close" x="88" y="48" w="12" h="12"/></smartcomponent>)";
}

} // namespace

class ComboboxCustomTest : public BenchTest
{
};

// Goes through the faults that make the box refuse its description: a missing attribute, a window
// or item that cannot be found, and a position that leaves the parent.
TEST_F(ComboboxCustomTest, DescriptionErrors)
{
    // Three choices require three item buttons, which is why a window of two fails on
    // `menu_Item3`.
    mParams[1] = MakeParam("Wave", 0.0f, {"Saw", "Square", "Triangle"});
    // The position errors follow from the sizes. A box at y = 30 under a window 60 high gives 30 -
    // 60 = -30. Setting only the x offset leaves y at its default -1. With relative offsets of 0
    // the window starts at the box's own corner, so 310 + 100 passes the parent's 400 and 280 + 60
    // passes its 300.
    const struct
    {
        std::string components;
        const char* error;
    } cases[] = {
        {Window(3) + R"(<combobox-custom title="c" x="10" y="100" w="80" h="20" param="1"/>)",
         "Attribute (custom-comp) required not defined"},
        {Window(3) + R"(<combobox-custom title="c" x="10" y="100" w="80" h="20" param="1" custom-comp="nothing"/>)",
         "The custom component nothing has not been found."},
        {R"(<combobox-custom title="c" x="10" y="100" w="80" h="20" param="1" custom-comp="menu"/>)",
         "The RootComponent has not yet loaded its children so the custom component menu cannot be found."},
        {Window(2) + R"(<combobox-custom title="c" x="10" y="100" w="80" h="20" param="1" custom-comp="menu"/>)",
         "The item has not been defined menu_Item3 for component c"},
        {Window(3) + R"(<combobox-custom title="c" x="10" y="30" w="80" h="20" param="1" custom-comp="menu"/>)",
         "Custom Component not well positionned - y:-30.000000"},
        {Window(3) + R"(<combobox-custom title="c" x="10" y="100" w="80" h="20" param="1" custom-comp="menu" custom-comp-x="20"/>)",
         "Custom Component not well positionned - y:-1.000000"},
        {Window(3) + R"(<combobox-custom title="c" x="310" y="100" w="80" h="20" param="1" custom-comp="menu" custom-comp-x-rel="0" custom-comp-y-rel="0"/>)",
         "Custom Component too large - x:310.000000 w:100 pw:400 for component c"},
        {Window(3) + R"(<combobox-custom title="c" x="10" y="280" w="80" h="20" param="1" custom-comp="menu" custom-comp-x-rel="0" custom-comp-y-rel="0"/>)",
         "Custom Component too high - y:280.000000 h:60 ph:300 for component c"},
    };
    for (const auto& c : cases) {
        // The cases reuse the titles "menu" and "c", so a root left from the case before could
        // supply a window that this case is meant to lack.
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        // The size must be set before the build, because the fit is checked against it: these are
        // the 400 and 300 in the expected messages.
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<FakeBuilder>(mRoot.get(), mParams);
        EXPECT_FALSE(Build(c.components)) << c.error;
        // The build's result only says that it failed; the log shows that it failed for the reason
        // meant.
        EXPECT_TRUE(mLog.Contains(c.error)) << c.error << "\n" << BuildError();
    }
}

TEST_F(ComboboxCustomTest, WindowIsPlacedOnTopOfTheBoxOrAtItsOffsets)
{
    mParams[1] = MakeParam("Wave", 0.0f, {"Saw", "Square", "Triangle"});
    // Both boxes name the same window, so the position has to be kept by each box and not by the
    // window.
    ASSERT_TRUE(Build(Window(3) + R"(<combobox-custom title="a" x="40" y="100" w="80" h="20" param="1" custom-comp="menu"/>
                                    <combobox-custom title="b" x="40" y="150" w="80" h="20" param="1" custom-comp="menu"
                                                     custom-comp-x-rel="10"/>)"))
        << BuildError();
    // Above the box, left edges aligned: (40, 100 - 60) of 400 x 300.
    EXPECT_FLOAT_EQ(Get<ComboboxCustom>("a")->GetWindowPosition().x, 40.0f / 400.0f);
    // Positions are fractions of the parent, so pixel row 100 - 60 = 40 is compared as 40 / 300.
    EXPECT_FLOAT_EQ(Get<ComboboxCustom>("a")->GetWindowPosition().y, 40.0f / 300.0f);
    // x 10 right of the box; y, still -1, one pixel above its top.
    EXPECT_FLOAT_EQ(Get<ComboboxCustom>("b")->GetWindowPosition().x, 50.0f / 400.0f);
    // One relative offset is enough to switch off the placement above the box: y is then the box's
    // 150 plus the default -1, not 150 - 60.
    EXPECT_FLOAT_EQ(Get<ComboboxCustom>("b")->GetWindowPosition().y, 149.0f / 300.0f);
}

class ClickAndDragSelectorTest : public BenchTest
{
};

// The cases follow the order in which the selector is checked, each getting one step further than
// the one before: parent named, parent found, child named, child found, child of the right kind.
TEST_F(ClickAndDragSelectorTest, DescriptionErrors)
{
    // The button "up" lacks `istrigonmousedown`, so it is found and then refused. A drag across
    // the row works on presses, and such a button would act on release only.
    const std::string row = R"(<smartcomponent title="row" x="0" y="0" w="200" h="100">
                                 <button title="on" x="0" y="0" w="20" h="20" istrigonmousedown="1"/>
                                 <button title="up" x="30" y="0" w="20" h="20"/></smartcomponent>)";
    const struct
    {
        const char* actions;
        const char* error;
    } cases[] = {
        {R"(<click_and_drag_selector title="s"/>)", "Attribute (parent-name) required not defined"},
        {R"(<click_and_drag_selector title="s" parent-name="none"/>)", "Parentcomponent none not found for ClickAndDragSelector s"},
        {R"(<click_and_drag_selector title="s" parent-name="row"><children/></click_and_drag_selector>)",
         "Attribute (component) required not defined"},
        {R"(<click_and_drag_selector title="s" parent-name="row"><children component="x"/></click_and_drag_selector>)",
         "Child component x not found for ClickAndDragSelector s"},
        {R"(<click_and_drag_selector title="s" parent-name="row"><children component="up"/></click_and_drag_selector>)",
         "Button up should be trigonmousedown to be used on ClickAndDragSelector"},
    };
    for (const auto& c : cases) {
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<FakeBuilder>(mRoot.get(), mParams);
        // The selector goes in the third argument, apart from the components, since it refers to a
        // row that must already exist.
        EXPECT_FALSE(Build(row, {}, c.actions)) << c.error;
        EXPECT_TRUE(mLog.Contains(c.error)) << c.error << "\n" << BuildError();
    }
}
