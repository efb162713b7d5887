// The pop-up panel and the window: opening over a transparent panel that covers the parent,
// closing by click, Escape or the close button, darkening, and the window's title bar (headless).
#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/widgets/AWindow.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace {

using namespace Velmora::JuceVelmoraLib;

class TopLevelTest : public WidgetTest
{
protected:
    // Finds the result by the fixed name "pop", so each element passed in must carry title="pop".
    // T must match the element built, as AWindow does for a window element.
    template <class T = ATopLevelComponent>
    T* BuildPopup(const std::string& element)
    {
        EXPECT_TRUE(Build(element)) << BuildError();
        return Get<T>("pop");
    }
};

TEST_F(TopLevelTest, APlainPopupCoversItsParentButNeitherDarkensNorCloses)
{
    auto* pop = BuildPopup(R"(<toplevel title="pop" x="0" y="0" w="100" h="60" hide="1"/>)");
    ASSERT_NE(pop, nullptr);
    ui::SmartComponent& panel = pop->GetTransparentPanel();
    // The panel is a child of the root, beside the pop-up and not inside it, which lets it cover
    // the whole parent and catch clicks outside the pop-up.
    EXPECT_EQ(panel.getParentComponent(), mRoot.get());
    EXPECT_FALSE(panel.isVisible()) << "hidden until the pop-up opens";
    EXPECT_EQ(panel.getName(), "pop_TransparentPanel");

    // Opens through the slot by its name, as a connected signal would; the other tests call the
    // method directly.
    CallSlot<void(const std::string&)>(*pop, "OpenComponent", std::string());
    EXPECT_TRUE(pop->isVisible());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.getBounds(), mRoot->getLocalBounds());
    // The x and y of the element do not matter once it opens: in the root of 400 by 300, (400 -
    // 100) / 2 = 150 and (300 - 60) / 2 = 120.
    EXPECT_EQ(pop->getPosition(), juce::Point<int>(150, 120)) << "centred";
    EXPECT_TRUE(pop->isAlwaysOnTop());
    EXPECT_EQ(panel.GetBackgroundColour(), kNoColour);

    panel.mouseDown(MouseEventOn(panel, 5, 5));
    EXPECT_TRUE(pop->isVisible()) << "a click outside does not close it";
    EXPECT_TRUE(mLog.Contains("Click on transparent panel pop_TransparentPanel"));
    // False means the key was not consumed, so it stays available to other handlers.
    EXPECT_FALSE(pop->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(pop->isVisible());
}

TEST_F(TopLevelTest, ClickOutsideAndEscapeClose)
{
    auto* pop = BuildPopup(
        R"(<toplevel title="pop" x="0" y="0" w="100" h="60" close-on-click="1" close-on-escape="1" darkening-parent="1"/>)");
    SignalRecorder recorder;
    recorder.Listen(pop, "IsNotVisible");
    // Black at about half opacity, already set before the pop-up opens for the first time.
    EXPECT_EQ(pop->GetTransparentPanel().GetBackgroundColour(), juce::Colour(0x7F000000u));

    pop->OpenComponent("");
    pop->GetTransparentPanel().mouseDown(MouseEventOn(pop->GetTransparentPanel(), 5, 5));
    EXPECT_FALSE(pop->isVisible());
    EXPECT_FALSE(pop->GetTransparentPanel().isVisible());

    // The click has closed the pop-up, so it is opened again for the keys.
    pop->OpenComponent("");
    EXPECT_FALSE(pop->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE(pop->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE(pop->isVisible()) << "Escape with a modifier is not consumed";
    EXPECT_TRUE(pop->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(pop->isVisible());
    // One signal for the click and one for the plain Escape; the two refused key presses add none.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"IsNotVisible", "IsNotVisible"}));
}

TEST_F(TopLevelTest, APopupLargerThanItsParentStandsAtNegativeCoordinates)
{
    ATopLevelComponent pop("pop", false, false);
    pop.setSize(500, 401);
    mRoot->addAndMakeVisible(pop);
    // The pop-up is made by hand, so the step that follows loading is called here too. It needs
    // the parent to be set already, because it checks it.
    pop.UpdateAfterChildrenLoading();
    pop.OpenComponent("");
    // The centre of the root less half the size: 200 - 250 = -50 and 150 - 200 = -50, the odd
    // height of 401 being halved to 200. The position is not clamped to zero.
    EXPECT_EQ(pop.getPosition(), juce::Point<int>(200 - 250, 150 - 200));
    // The root does not own this local object, so it is taken out before it goes out of scope.
    mRoot->removeChildComponent(&pop);
}

TEST_F(TopLevelTest, TheParentMustBeASmartComponent)
{
    // A bare JUCE component accepts the pop-up as a child, so the wrong parent is noticed only in
    // the step after loading.
    juce::Component plain;
    ATopLevelComponent pop("orphan", false, false);
    plain.addChildComponent(pop);
    ExpectCException([&] { pop.UpdateAfterChildrenLoading(); },
                     "The parent component of toplevel orphan should be a smartcomponent");
    plain.removeChildComponent(&pop);
}

TEST_F(TopLevelTest, AWindowDrawsItsTitleBarAndPlacesItsCloseButton)
{
    // The four colours all differ, so one sampled pixel tells which part of the window was drawn
    // there.
    AColour* colours = AColour::Instance();
    colours->SetColour("window-bg", juce::Colour(0xFF202020u));
    colours->SetColour("window-title-bg", juce::Colour(0xFF303060u));
    colours->SetColour("window-title-text", juce::Colour(0xFFF0F0F0u));
    colours->SetColour("window-title-text-inactive", juce::Colour(0xFFFF8000u));
    auto* window = BuildPopup<AWindow>(R"(<window title="pop" x="0" y="0" w="200" h="120" window-title="Settings" title-height="50"/>)");
    ASSERT_NE(window, nullptr);
    Button* close = window->GetCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getName(), "pop_Close");
    // The 40-pixel button is centred in the 50-pixel title bar, and the margin of (50 - 40) / 2 =
    // 5 is used at the right edge as well.
    EXPECT_EQ(close->getBounds(), juce::Rectangle<int>(200 - 40 - 5, 5, 40, 40));
    EXPECT_TRUE(close->isVisible());

    const juce::Image image = Paint(*window);
    EXPECT_EQ(image.getPixelAt(3, 3), juce::Colour(0xFF303060u)) << "title bar";
    EXPECT_EQ(image.getPixelAt(20, 50), juce::Colour(0xFFFF8000u)) << "the separator under the title";
    EXPECT_EQ(image.getPixelAt(8, 50), juce::Colour(0xFF202020u)) << "16 pixels free at the ends";
    EXPECT_EQ(image.getPixelAt(100, 90), juce::Colour(0xFF202020u)) << "window background";
    // Counts pixels that differ from the bar's colour in the middle of the title bar; the low
    // threshold leaves room for differences in font rendering.
    EXPECT_GT(PixelsOtherThan(image, {60, 15, 80, 20}, juce::Colour(0xFF303060u)), 20) << "the title";

    window->setSize(200, 240);
    // Doubling the height from 120 to 240 doubles the bar from 50 to 100, so y = 95, formerly
    // window background, now lies in the bar.
    EXPECT_EQ(Paint(*window).getPixelAt(3, 95), juce::Colour(0xFF303060u)) << "the title bar scales with the window";
}

TEST_F(TopLevelTest, TheCloseButtonDrawsTheCrossOfTheSkinsIconFont)
{
    // White on black lets a plain brightness threshold separate the glyph from its background.
    AColour::Instance()->SetColour("window-title-bg", juce::Colour(0xFF000000u));
    AColour::Instance()->SetColour("window-title-text", juce::Colour(0xFFFFFFFFu));
    auto* window = BuildPopup<AWindow>(R"(<window title="pop" x="0" y="0" w="200" h="120" window-title="T" title-height="50"/>)");
    Button* close = window->GetCloseButton();
    EXPECT_EQ(close->GetText(), IconGlyphs::Close());
    // Checks that the icon font itself was loaded and not a fallback, in which the same character
    // could look different.
    EXPECT_EQ(AFont::Instance()->GetFont("Velmora.ttf").getTypefaceName(), "Velmora");
    const juce::Image image = Paint(*close);
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            lit += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT(lit, 10) << "the glyph is drawn";
    // A cross: its lit pixels lie near the two diagonals through their centre.
    SaveScreenshot(image, "window_close_button");
    // The centre is taken from the lit pixels, not from the image, so a glyph that sits off the
    // middle of the button still passes.
    double cx = 0, cy = 0;
    std::vector<juce::Point<int>> points;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (image.getPixelAt(x, y).getBrightness() > 0.5f)
                points.push_back({x, y});
    for (const auto& p : points) {
        cx += p.x;
        cy += p.y;
    }
    cx /= static_cast<double>(points.size());
    cy /= static_cast<double>(points.size());
    // With dx and dy measured from the centre, a point lies near one diagonal when |dx - dy| is
    // small and near the other when |dx + dy| is. An offset of (6, 5) gives 1 and counts; (6, 0)
    // gives 6 and does not.
    int nearDiagonals = 0;
    for (const auto& p : points)
        nearDiagonals += std::min(std::abs((p.x - cx) - (p.y - cy)), std::abs((p.x - cx) + (p.y - cy))) < 2.5 ? 1 : 0;
    // More than 80 percent must count; multiplying before dividing keeps the integer result
    // precise.
    EXPECT_GT(nearDiagonals, static_cast<int>(points.size()) * 8 / 10);
}

TEST_F(TopLevelTest, TheCloseButtonClosesTheWindowOnce)
{
    auto* window = BuildPopup<AWindow>(R"(<window title="pop" x="0" y="0" w="200" h="120" window-title="T"/>)");
    SignalRecorder recorder;
    recorder.Listen(window, "IsNotVisible");
    window->OpenComponent("");
    // Calls the window's own click handler with its button as the source, the path a real click on
    // the button would take.
    window->onSmartComponentClicked(window->GetCloseButton(), MouseEventOn(*window->GetCloseButton(), 2, 2));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"IsNotVisible"}));
    // No title-height is given here. The margin of -7 fits a 26-pixel bar, (26 - 40) / 2, so the
    // button sticks out by 7 pixels at the top and at the right.
    EXPECT_EQ(window->GetCloseButton()->getPosition(), juce::Point<int>(200 - 40 + 7, -7))
        << "a title bar lower than the button: negative margin";
}

TEST_F(TopLevelTest, AWindowNeedsItsTitle)
{
    // The title attribute only names the component; the text of the title bar has to come from
    // window-title.
    EXPECT_FALSE(Build(R"(<window title="pop" x="0" y="0" w="200" h="120"/>)"));
    EXPECT_TRUE(mLog.Contains("Attribute (window-title) required not defined"));
}

TEST_F(TopLevelTest, AWindowPaintedBeforeLoadingHasNoTitleBar)
{
    AColour::Instance()->SetColour("window-title-text-inactive", juce::Colour(0xFFFF8000u));
    // UpdateAfterChildrenLoading is not called, so the given title height of 26 has no effect yet
    // and the separator is drawn at y = 0. The sample at x = 50 keeps clear of the free ends.
    AWindow window("w", "T", 26, true);
    window.setSize(100, 50);
    EXPECT_EQ(Paint(window).getPixelAt(50, 0), juce::Colour(0xFFFF8000u)) << "the separator along the top edge";
}

} // namespace
