// The icon button: its attributes, the layout that shares the width between glyph and text, the
// active text that replaces the glyph, and the glyph's painting.
#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace {

using namespace Velmora::JuceVelmoraLib;

// U+F00D, a cross of the icon font.
const char* const kGlyph = "&#xF00D;";

// Builds icon buttons from markup and checks the geometry, fonts and texts they compute, then the
// pixels they paint. Positions and widths of the glyph are in pixels, while the text area, the
// margin and the font size are kept as fractions of the button, so a resize scales them. Expected
// widths are derived from the measured glyph and not from fixed numbers. Buttons built in the same
// test need different titles, since BuildIcon looks them up by title.
class IconButtonTest : public WidgetTest
{
protected:
    Button* BuildIcon(const std::string& attributes, const std::string& title = "i")
    {
        EXPECT_TRUE(Build("<icon-button title=\"" + title + "\" x=\"0\" y=\"0\" " + attributes + "/>")) << BuildError();
        return Get<Button>(title);
    }
};

TEST_F(IconButtonTest, WithoutIconTextTheTextKeepsTheWholeWidth)
{
    Button* b = BuildIcon(R"(w="100" h="30" text="Save")");
    EXPECT_EQ(b->GetIcon().iconWidth, 0);
    EXPECT_FLOAT_EQ(b->GetRelTextX(), 0.0f);
    EXPECT_FLOAT_EQ(b->GetRelTextWidth(), 1.0f);
}

TEST_F(IconButtonTest, AGlyphWithoutTextIsCentredOrPlacedAtItsMargin)
{
    // The raw string stops inside the icon-text attribute; the glyph's character reference and the
    // closing quote complete it.
    Button* centred = BuildIcon(std::string(R"(w="100" h="30" icon-fontsize="20" icon-text=")") + kGlyph + "\"", "c");
    const Button::IconAttribute& icon = centred->GetIcon();
    // A glyph of width 0 would still satisfy the centring formula with x 50, so the width is
    // checked first.
    ASSERT_GT(icon.iconWidth, 0);
    EXPECT_EQ(icon.iconX, (100 - icon.iconWidth) / 2);

    Button* placed = BuildIcon(
        std::string(R"(w="100" h="30" icon-fontsize="20" icon-margin-before="10" icon-text=")") + kGlyph + "\"", "p");
    EXPECT_EQ(placed->GetIcon().iconX, 10);
    EXPECT_FLOAT_EQ(placed->GetIcon().marginBefore, 0.1f) << "a fraction of the width after the first layout";
    // The margin of 10 was stored as 10 / 100, so doubling the width moves the glyph to 0.1 x 200
    // = 20.
    placed->setSize(200, 30);
    EXPECT_EQ(placed->GetIcon().iconX, 20);
}

TEST_F(IconButtonTest, TheIconSizeFollowsTheWidth)
{
    Button* b = BuildIcon(std::string(R"(w="100" h="30" icon-fontsize="20" icon-text=")") + kGlyph + "\"");
    EXPECT_FLOAT_EQ(b->GetIcon().fontSize, 0.2f);
    EXPECT_FLOAT_EQ(b->GetIcon().font.getHeight(), 20.0f);
    // The font size is 20 / 100 = 0.2 of the width, so a width of 200 gives 40, even though the
    // height stays at 30.
    b->setSize(200, 30);
    EXPECT_FLOAT_EQ(b->GetIcon().font.getHeight(), 40.0f);
}

TEST_F(IconButtonTest, IconAndTextShareTheWidth)
{
    Button* left = BuildIcon(std::string(R"(w="100" h="30" text="Go" icon-fontsize="20" icon-text=")") + kGlyph + "\"", "l");
    const Button::IconAttribute& icon = left->GetIcon();
    // Measured with the button's own font, so the expectations hold whatever the glyph's real
    // width is. The bytes are U+F00D in UTF-8.
    const int glyph = icon.font.getStringWidth(juce::String::fromUTF8("\xEF\x80\x8D"));
    ASSERT_GT(glyph, 0);
    EXPECT_EQ(icon.iconWidth, 8 + glyph) << "the default margin before the glyph";
    // The text starts after margin, glyph and a second margin of 8, and takes the rest of the
    // width up to the right edge.
    EXPECT_FLOAT_EQ(left->GetRelTextX(), static_cast<float>(icon.iconWidth + 8) / 100.0f);
    EXPECT_FLOAT_EQ(left->GetRelTextWidth(), 1.0f - left->GetRelTextX());

    Button* right = BuildIcon(
        std::string(R"(w="100" h="30" text="Go" text-before-icon="1" icon-margin="5" icon-fontsize="20" icon-text=")") +
            kGlyph + "\"",
        "r");
    // With the text first, the glyph is placed from the right edge with a margin of 5 behind it.
    // The text loses the glyph and both margins, 10 pixels in all.
    EXPECT_EQ(right->GetIcon().iconX, 100 - glyph - 5);
    EXPECT_FLOAT_EQ(right->GetRelTextWidth(), static_cast<float>(100 - glyph - 10) / 100.0f);

    Button* stacked = BuildIcon(
        std::string(R"(w="100" h="40" text="Go" vertical-icon="1" icon-fontsize="20" icon-text=")") + kGlyph + "\"", "s");
    EXPECT_EQ(stacked->GetIcon().iconY, 4);
    EXPECT_EQ(stacked->GetIcon().iconHeight, 20);
    // Relative to the height of 40, the text begins at 18 pixels and is 20 high, so it ends at 38.
    EXPECT_FLOAT_EQ(stacked->GetRelTextY(), 0.45f);
    EXPECT_FLOAT_EQ(stacked->GetRelTextHeight(), 0.5f);
}

TEST_F(IconButtonTest, TheActiveTextReplacesTheGlyphNotTheLabel)
{
    Button* b = BuildIcon(std::string(R"(w="100" h="30" text="Mute" text-active="&#xF04C;" icon-text=")") + kGlyph + "\"");
    // Having an icon text makes text-active a second glyph, here U+F04C, and the label stays
    // "Mute" in both states.
    b->SetToggleState(true);
    EXPECT_EQ(b->GetIcon().iconText, "\xEF\x81\x8C");
    EXPECT_EQ(b->GetText(), "Mute");
    b->SetToggleState(false);
    EXPECT_EQ(b->GetIcon().iconText, "\xEF\x80\x8D");
    // On an icon button the new text also goes to the glyph; the button is off here, so it shows
    // at once.
    b->SetButtonText("\xEF\x80\x82");
    EXPECT_EQ(b->GetIcon().iconText, "\xEF\x80\x82");
}

TEST_F(IconButtonTest, TheGlyphIsPaintedInTheTextColourOnTheIconLook)
{
    Button* b = BuildIcon(std::string(R"(w="60" h="40" text-color="FFFFFFFF" icon-fontsize="30" icon-text=")") +
                          kGlyph + "\"");
    const juce::Image image = SaveScreenshot(Paint(*b), "icon_button");
    const Button::IconAttribute& icon = b->GetIcon();
    const juce::Rectangle<int> box(icon.iconX, icon.iconY, icon.iconWidth, icon.iconHeight);
    EXPECT_EQ(image.getPixelAt(30, 2), juce::Colour(0xFF000000u)) << "the black background of icon buttons";
    // Blended edge pixels of the glyph may miss the tolerance of 10, so the test asks for just
    // over 20 near-white pixels within the glyph's box and no exact shape.
    int white = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            white += Near(image.getPixelAt(x, y), juce::Colours::white, 10) ? 1 : 0;
    EXPECT_GT(white, 20) << "the glyph";
}

TEST_F(IconButtonTest, DescriptionErrors)
{
    // Build is called directly because BuildIcon expects success. One side margin is enough to
    // conflict with icon-margin.
    EXPECT_FALSE(Build(R"(<icon-button title="e1" w="10" h="10" icon-margin="2" icon-margin-after="3"/>)"));
    EXPECT_TRUE(mLog.Contains(
        "icon-button: Can't set icon-margin if icon-margin-before or icon-margin-after is set."));
    // A size that is not a number fails in the float conversion, and the text of that error
    // reaches the log.
    EXPECT_FALSE(Build(R"(<icon-button title="e2" w="10" h="10" icon-fontsize="big"/>)"));
    EXPECT_TRUE(mLog.Contains("invalid stof argument"));
}

} // namespace
