// The widget names: element names compare exactly, one class serves both button elements, and
// the icon glyphs are the UTF-8 forms of their code points.
#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace {

using namespace Velmora::JuceVelmoraLib;

using WidgetNamesTest = WidgetTest;

TEST_F(WidgetNamesTest, ElementNamesCompareExactly)
{
    // Both elements carry the same geometry and no icon attribute, so any difference in the icon
    // state below can come from the element name alone.
    EXPECT_TRUE(Build(R"(<button title="b1" x="0" y="0" w="10" h="10"/><icon-button title="b2" x="0" y="0" w="10" h="10"/>)")) << BuildError();
    EXPECT_NE(Get<Button>("b1"), nullptr);
    ASSERT_NE(Get<Button>("b2"), nullptr);
    EXPECT_FALSE(Get<Button>("b1")->GetIcon().isIcon);
    EXPECT_TRUE(Get<Button>("b2")->GetIcon().isIcon) << "only the element name decides icon mode";

    // One wrong capital, one wrong separator and one all-capitals form. The log is searched for
    // the full wrong name, so a message left by an earlier round can't satisfy a later one.
    for (const char* wrong : {"Button", "icon_button", "ICON-BUTTON"}) {
        EXPECT_FALSE(Build(std::string("<") + wrong + " title=\"x\"/>")) << wrong;
        EXPECT_TRUE(mLog.Contains(std::string("Node not existing ") + wrong)) << wrong;
    }
}

TEST_F(WidgetNamesTest, AnAttributeNameIsCaseSensitive)
{
    // The misspelt attribute doesn't fail the build. It just has no effect, so the button keeps
    // its default toggle mode.
    ASSERT_TRUE(Build(R"(<button title="b" x="0" y="0" w="10" h="10" Monostable="1"/>)"));
    EXPECT_TRUE(Get<Button>("b")->IsToggle());
}

TEST(IconGlyphs, AreTheUtf8FormsOfTheirCodePoints)
{
    // Fatal on a mismatch, because index 43 is read below.
    ASSERT_EQ(IconGlyphs::kGlyphs.size(), 44u);
    EXPECT_EQ(IconGlyphs::Close(), "\xEE\xA4\x85"); // U+E905
    EXPECT_EQ(IconGlyphs::kGlyphs[1], "\xEF\x81\x98"); // U+F058
    EXPECT_EQ(IconGlyphs::kGlyphs[43], "\xEF\x81\xB1"); // U+F071
    // The length counts characters, not bytes: three UTF-8 bytes must decode to one.
    for (const std::string& glyph : IconGlyphs::kGlyphs)
        EXPECT_EQ(juce::String::fromUTF8(glyph.c_str()).length(), 1) << "one character each";
    // One, two and four byte forms; the table above covers three.
    EXPECT_EQ(Utf8FromCodePoint(0x41), "A");
    EXPECT_EQ(Utf8FromCodePoint(0xE9), "\xC3\xA9");
    EXPECT_EQ(Utf8FromCodePoint(0x1F600), "\xF0\x9F\x98\x80");
}

} // namespace
