// Drawables and lines: reading their attributes, keeping their geometry as fractions of the owner,
// and painting (into images).
#include "SkinTestSupport.h"
#include "basictools/CException.h"
#include "jucevelmoralib/src/ADrawable.h"
#include "jucevelmoralib/src/DrawableLine.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using Velmora::CException;
using Record = Velmora::JuceVelmoraLib::DeclarativeUI::SmartComponentAttribute;

// Every painted image starts from this opaque grey, so a pixel that still equals it was left
// untouched by the drawing.
const juce::Colour kGrey(0xFF404040u);

// Reads drawables from the fixture file or from inline XML and keeps the parsed text alive for the
// length of a test. The tests then check the getters or paint into an image and look at single
// pixels.
class Drawables : public SkinTest
{
protected:
    Drawables()
    {
        mRecord.mNumericConstants = {{"W_HALF", 100.0}};
        // The style is a pointer to a node owned by mFixture, not a copy, so mFixture has to
        // outlive mRecord.
        mRecord.mPredefinedStyles = {{"panel", mFixture.Child("title", "panel")}};
    }

    /** The fixture drawable titled `title`, read for an owner of 200 x 100. */
    std::unique_ptr<ADrawable> Read(const std::string& title, int width = 200, int height = 100)
    {
        auto drawable = std::make_unique<ADrawable>(title);
        // The size must be set before the attributes are read, because positions and sizes are
        // stored as fractions of the owner. A width or height of 0 is refused with an exception.
        drawable->SetBounds(width, height);
        ADrawable::GetDrawableAttribute(mFixture.Child("title", title), drawable.get(), mRecord, false);
        return drawable;
    }

    /** A drawable of an owner of `width` x `height` read from one inline element. */
    std::unique_ptr<ADrawable> ReadInline(std::string xml, int width, int height)
    {
        // rapidxml parses in place: it writes into the text, and its nodes point into it. The text
        // therefore moves into the fixture first and is parsed there, not in the parameter, which
        // ends with the call.
        mInline.push_back(std::move(xml));
        auto document = std::make_unique<rapidxml::xml_document<>>();
        document->parse<0>(mInline.back().data());
        auto drawable = std::make_unique<ADrawable>("inline");
        drawable->SetBounds(width, height);
        ADrawable::GetDrawableAttribute(document->first_node(), drawable.get(), mRecord, false);
        // Keeping the document means that nodes and attributes of this element remain valid after
        // the return, for as long as the test uses the drawable.
        mDocuments.push_back(std::move(document));
        return drawable;
    }

    // Members are destroyed in reverse order, so the order of declaration counts: mRecord goes
    // before the fixture nodes it points at, and mDocuments before the texts in mInline.
    Fixture mFixture{"drawables.xml"};
    Record mRecord;
    std::vector<std::string> mInline;
    std::vector<std::unique_ptr<rapidxml::xml_document<>>> mDocuments;
};

TEST(DrawableKeywords, CornerFlags)
{
    // Letters add up as bits in either case: t is 1, b is 2, l is 4 and r is 8, so "tl" gives 1 +
    // 4 = 5, and "a" gives all 15. A number is a switch and not a mask: 1 means all corners, while
    // 2 and even 15 mean none.
    const std::pair<const char*, int> cases[] = {{"1", 15}, {"0", 0},  {"2", 0},  {"15", 0}, {"0x1", 15},
                                                 {"a", 15}, {"tb", 3}, {"lr", 12}, {"t", 1},  {"tl", 5},
                                                 {"B", 2},  {"R", 8}};
    for (const auto& [text, flags] : cases)
        EXPECT_EQ(ADrawable::GetCornerFromAttribute(text, "knob"), flags) << text;
    // One or two letters are accepted. Other lengths give the "Bad" message, and a letter without
    // a meaning is named in a message of its own.
    const std::pair<const char*, const char*> errors[] = {
        {"abc", "Bad corner flag for drawable knob: \"abc\"."},
        {"", "Bad corner flag for drawable knob: \"\"."},
        {"x", "Unknown Corner flag 'x' for drawable knob: \"x\"."},
    };
    // The init-capture is needed because C++17 does not let a lambda capture a structured binding
    // directly.
    for (const auto& [text, message] : errors)
        ExpectCException([text = text] { ADrawable::GetCornerFromAttribute(text, "knob"); }, message);
}

TEST(DrawableKeywords, Justification)
{
    // The values are JUCE's flags: left 1, right 2, horizontally centred 4, top 8, bottom 16,
    // vertically centred 32, justified 64. An axis that is not named is centred, so "l" is 1 + 32
    // = 33 and "T" is 8 + 4 = 12. Unlike corner flags, a number is taken as the mask itself, in
    // decimal or hexadecimal.
    const std::pair<const char*, int> cases[] = {{"c", 36},  {"cc", 36}, {"l", 33},    {"tl", 9},
                                                 {"bc", 20}, {"jb", 80}, {"33", 33},   {"0x21", 33},
                                                 {"0", 0},   {"R", 34},  {"T", 12}};
    for (const auto& [text, flags] : cases)
        EXPECT_EQ(ADrawable::GetJustificationFromAttribute(text, "knob").getFlags(), flags) << text;
    // One flag per axis is the limit, so "lr" and "tb", both valid as corner flags, are errors
    // here.
    const std::pair<const char*, const char*> errors[] = {
        {"lr", "2 horizontal flags in justification type for drawable knob: \"lr\"."},
        {"tb", "2 vertical flags in justification type for drawable knob: \"tb\"."},
        {"", "Bad justification type for drawable knob: \"\"."},
        {"ltr", "Bad justification type for drawable knob: \"ltr\"."},
        {"q", "Unknown justification flag 'q' for drawable knob: \"q\"."},
    };
    for (const auto& [text, message] : errors)
        ExpectCException([text = text] { ADrawable::GetJustificationFromAttribute(text, "knob"); }, message);
}

TEST_F(Drawables, FaultyElementsAreRefusedWithTheirMessages)
{
    for (rapidxml::xml_node<>* node = mFixture.Root()->first_node(); node != nullptr; node = node->next_sibling()) {
        // The "case" attribute holds the exact message expected, and elements without it are
        // skipped. A further faulty element therefore needs only an entry in the fixture, with a
        // title as well, since the title is read without a null check.
        const rapidxml::xml_attribute<>* expected = node->first_attribute("case");
        if (expected == nullptr)
            continue;
        try {
            if (std::string(node->name()) == "line") {
                DrawableLine line(node->first_attribute("title")->value());
                line.SetBounds(200, 100);
                DrawableLine::GetDrawableLineAttribute(node, &line, mRecord);
            } else {
                // Read looks the element up again by its title and takes the first match, so the
                // titles of faulty elements must be unique in the fixture.
                Read(node->first_attribute("title")->value());
            }
            ADD_FAILURE() << "no error for: " << expected->value();
        } catch (const CException& e) {
            EXPECT_EQ(e.Message(), expected->value());
        }
    }
    // An owner without a size is refused before any attribute is read.
    for (const auto& [width, height, message] :
         {std::tuple{0, 100, "Parent Component WIDTH of drawable gradient is null"},
          std::tuple{200, 0, "Parent Component HEIGHT of drawable gradient is null"}})
        ExpectCException([&, width = width, height = height] { Read("gradient", width, height); }, message);
}

TEST_F(Drawables, AGradientRunsFromItsColourAtTheBottomToTheBackground)
{
    const auto drawable = Read("gradient");
    const juce::Image image = Painted(200, 100, kGrey, [&](juce::Graphics& g) { drawable->Draw(g); });
    EXPECT_EQ(image.getPixelAt(100, 25), juce::Colours::black) << "above the gradient's half";
    EXPECT_EQ(image.getPixelAt(100, 49), juce::Colours::black);
    // The gradient covers rows 50 to 99 over black. Row 75 is halfway, about 128 of 255 red, and
    // row 99 is at 49/50, about 250; the limits leave room for rounding.
    const juce::Colour middle = image.getPixelAt(100, 75), bottom = image.getPixelAt(100, 99);
    EXPECT_GT(middle.getRed(), 100);
    EXPECT_LT(middle.getRed(), 160);
    EXPECT_GT(bottom.getRed(), 245);
    EXPECT_EQ(bottom.getGreen(), 0);
}

TEST_F(Drawables, TextIsDrawnWithItsFontInsideItsArea)
{
    const auto drawable = Read("text");
    // The area is kept in float fractions and truncated (20 / 200 x 200 gives 19), and without a
    // text width it ends at W measured from the owner's origin.
    EXPECT_EQ(drawable->GetTextX(), 19);
    EXPECT_EQ(drawable->GetTextY(), 19);
    EXPECT_EQ(drawable->GetTextWidth(), 140);
    EXPECT_EQ(drawable->GetTextHeight(), 40) << "H (60) - 19, truncated";
    EXPECT_EQ(drawable->GetScaledFont().getTypefaceName(), "DejaVu Sans");
    const juce::Image image = Painted(200, 100, kGrey, [&](juce::Graphics& g) { drawable->Draw(g); });
    const juce::Rectangle<int> area(20, 20, 160, 60);
    // Counting only bright pixels leaves out the black background and the darker edges of the
    // letters. The limit of 200 asks for real text rather than a few stray pixels.
    int white = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            white += image.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT(white, 200);
    EXPECT_EQ(PixelsOtherThan(image, {0, 0, 200, 20}, kGrey), 0) << "nothing outside the rectangle";
    EXPECT_EQ(PixelsOtherThan(image, {0, 80, 200, 20}, kGrey), 0);
    EXPECT_EQ(image.getPixelAt(22, 22), juce::Colours::black);
}

TEST_F(Drawables, LinesStretchWithTheirOwner)
{
    // As in Read, the bounds come before the attributes, since a line also keeps its geometry
    // relative to its owner.
    auto read = [&](const std::string& title, int width, int height) {
        auto line = std::make_unique<DrawableLine>(title);
        line->SetBounds(width, height);
        DrawableLine::GetDrawableLineAttribute(mFixture.Child("title", title), line.get(), mRecord);
        return line;
    };
    const auto diagonal = read("diagonal", 200, 100);
    juce::Image image = Painted(200, 100, kGrey, [&](juce::Graphics& g) { diagonal->Draw(g); });
    EXPECT_EQ(image.getPixelAt(100, 50), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(100, 44), kGrey) << "3 pixels thick";
    EXPECT_EQ(image.getPixelAt(100, 10), kGrey);

    const auto invisible = read("invisible", 200, 100);
    image = Painted(200, 100, kGrey, [&](juce::Graphics& g) { invisible->Draw(g); });
    EXPECT_EQ(PixelsOtherThan(image, image.getBounds(), kGrey), 0) << "no line-color: transparent white";

    // Arrowhead 8 wide (8.9 counts as 8) and 10 long, doubling with the owner.
    auto headRows = [](const juce::Image& picture, int x) {
        // Counts the rows of one column that are clearly red. Pure red mixed half and half with
        // kGrey has red 159 and green 32 and counts; kGrey itself has 64 in both and does not.
        int rows = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            rows += picture.getPixelAt(x, y).getRed() > 128 && picture.getPixelAt(x, y).getGreen() < 64 ? 1 : 0;
        return rows;
    };
    const auto arrow = read("arrow", 200, 100);
    image = Painted(200, 100, kGrey, [&](juce::Graphics& g) { arrow->Draw(g); });
    const int small = headRows(image, 181);
    // The same object is resized without reading its element again, so the growth has to come from
    // the stored geometry. Columns 181 of 200 and 361 of 400 both lie one pixel past nine tenths
    // of the width and cut the arrow at a comparable place.
    arrow->SetBounds(400, 200);
    image = Painted(400, 200, kGrey, [&](juce::Graphics& g) { arrow->Draw(g); });
    const int large = headRows(image, 361);
    EXPECT_GE(small, 6);
    EXPECT_LE(small, 9);
    // Two rows of slack allow for smoothed edges: a small head of 7 rows lets the large one have
    // 12 to 16.
    EXPECT_GE(large, 2 * small - 2);
    EXPECT_LE(large, 2 * small + 2);
}

TEST_F(Drawables, StylesCornersBordersAndResizing)
{
    const auto styled = Read("styled");
    EXPECT_EQ(styled->GetBackgroundColour().getARGB(), 0xFF102030u) << "from the predefined style";
    EXPECT_FLOAT_EQ(styled->GetBorderThickness(), 1.0f) << "border-color alone: one pixel";
    EXPECT_EQ(styled->GetBorderColour(), juce::Colours::white);
    const juce::Image image = Painted(200, 100, kGrey, [&](juce::Graphics& g) { styled->Draw(g); });
    EXPECT_EQ(image.getPixelAt(150, 50), kGrey) << "w = W_HALF = 100";
    // With a width of 100 the side edges are columns 0 and 99. Column 1 must already show the
    // background, which limits the border to one pixel.
    EXPECT_EQ(image.getPixelAt(0, 50), juce::Colours::white) << "a border of one pixel";
    EXPECT_EQ(image.getPixelAt(99, 50), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(50, 99), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(1, 50), juce::Colour(0xFF102030u));
    EXPECT_EQ(image.getPixelAt(0, 99), juce::Colours::white) << "bottom corners square: only t is rounded";

    // "uppercase" with the value 0 still shows upper case: same pixels as the text written so.
    auto paintText = [&](const char* text) {
        auto d = ReadInline(std::string("<drawable text='") + text + "' uppercase='0' text-color='white'/>", 200, 40);
        return Painted(200, 40, kGrey, [&](juce::Graphics& g) { d->Draw(g); });
    };
    const juce::Image lower = paintText("harven"), upper = paintText("HARVEN");
    // Without this check two blank images would count as equal, and the comparison below would
    // prove nothing.
    EXPECT_GT(PixelsOtherThan(upper, upper.getBounds(), kGrey), 50);
    bool same = true;
    for (int y = 0; y < 40 && same; ++y)
        for (int x = 0; x < 200 && same; ++x)
            same = lower.getPixelAt(x, y) == upper.getPixelAt(x, y);
    EXPECT_TRUE(same);

    // Radius, border and font follow the owner's size; a font that does not resize keeps its size.
    auto panel = ReadInline("<drawable bg-color='red' border-thickness='2' rounded-corners-size='10' fontsize='12'/>",
                            200, 100);
    auto fixed = ReadInline("<drawable fontsize='12' resize-font='0'/>", 200, 100);
    EXPECT_FLOAT_EQ(panel->GetCornerSize(), 10.0f);
    EXPECT_FLOAT_EQ(panel->GetBorderThickness(), 2.0f);
    // Both sides double, so a radius of 10, a border of 2 and a font of 12 points become 20, 4 and
    // 24.
    panel->SetBounds(400, 200);
    fixed->SetBounds(400, 200);
    EXPECT_FLOAT_EQ(panel->GetCornerSize(), 20.0f);
    EXPECT_FLOAT_EQ(panel->GetBorderThickness(), 4.0f);
    EXPECT_NEAR(panel->GetScaledFont().getHeightInPoints(), 24.0f, 0.01f);
    EXPECT_NEAR(fixed->GetScaledFont().getHeightInPoints(), 12.0f, 0.01f);
    const juce::Image rounded = Painted(400, 200, kGrey, [&](juce::Graphics& g) { panel->Draw(g); });
    // The arc's centre is (20, 20) with radius 20. The middle of pixel (1, 1) is about 26 away
    // from it, so the pixel lies outside the rounded corner; (398, 198) mirrors it at the opposite
    // corner.
    EXPECT_EQ(rounded.getPixelAt(1, 1), kGrey) << "rounded-corners-size alone rounds all four corners";
    EXPECT_EQ(rounded.getPixelAt(398, 198), kGrey);

    // An explicit 0 switches the rounding off but leaves the size readable, so the corner pixel is
    // filled although GetCornerSize still gives 10.
    auto none = ReadInline("<drawable bg-color='red' rounded-corners='0' rounded-corners-size='10'/>", 200, 100);
    EXPECT_FLOAT_EQ(none->GetCornerSize(), 10.0f);
    EXPECT_EQ(Painted(200, 100, kGrey, [&](juce::Graphics& g) { none->Draw(g); }).getPixelAt(0, 0), juce::Colours::red);
}

TEST_F(Drawables, TransparentBackgroundsOverridesAndTextAreas)
{
    // A background of alpha 0 draws nothing of its own, but the border still shows.
    auto clear = ReadInline("<drawable bg-color='00FF0000' border-color='white'/>", 100, 40);
    juce::Image image = Painted(100, 40, kGrey, [&](juce::Graphics& g) { clear->Draw(g); });
    EXPECT_EQ(image.getPixelAt(50, 20), kGrey);
    EXPECT_EQ(image.getPixelAt(0, 20), juce::Colours::white);

    auto red = ReadInline("<drawable bg-color='red'/>", 100, 40);
    image = Painted(100, 40, kGrey, [&](juce::Graphics& g) { red->DrawBackground(g, false, kNoColour); });
    EXPECT_EQ(image.getPixelAt(50, 20), juce::Colours::red) << "transparent white: the background colour";
    image = Painted(100, 40, kGrey, [&](juce::Graphics& g) { red->DrawBackground(g, false, juce::Colours::blue); });
    EXPECT_EQ(image.getPixelAt(50, 20), juce::Colours::blue);
    // Only kNoColour itself stands for "no override". Another colour with alpha 0 is still an
    // override, and it replaces the red with nothing visible.
    image = Painted(100, 40, kGrey, [&](juce::Graphics& g) { red->DrawBackground(g, false, juce::Colour(0x000000FFu)); });
    EXPECT_EQ(image.getPixelAt(50, 20), kGrey) << "an override of alpha 0 draws nothing";

    // No text area is given, so the text starts at the drawable's x, while its end is W counted
    // from the owner's origin.
    auto offset = ReadInline("<drawable x='100' w='100' text='x'/>", 200, 40);
    EXPECT_EQ(offset->GetTextWidth(), 0) << "W - text x = 100 - 100";
    // Reading must also accept text-multiline and text-fitted side by side when the first is 0; an
    // exception here would end the test.
    auto both = ReadInline("<drawable text-multiline='0' text-fitted='1' border='1' border-thickness='3'/>", 200, 40);
    both->SetBorder(false);
    EXPECT_FLOAT_EQ(both->GetBorderThickness(), 0.0f);
    both->SetBorder(true);
    EXPECT_FLOAT_EQ(both->GetBorderThickness(), 3.0f) << "the earlier thickness stays";
}

TEST_F(Drawables, BevelledPanelsSwapTheirLightWhenPressedAndTextTurns)
{
    auto panel = ReadInline("<drawable bg-color='FF406080' bg-gradient='1' rounded-corners='a' "
                            "rounded-corners-size='8' border-thickness='2'/>",
                            100, 40);
    // Samples the middle of the second row, inside the 2 pixel border and away from the rounded
    // corners, so only the light of the top edge is measured.
    auto topEdge = [&](bool pressed) {
        const juce::Image image =
            Painted(100, 40, kGrey, [&](juce::Graphics& g) { panel->DrawBackground(g, pressed, kNoColour); });
        return image.getPixelAt(50, 1).getBrightness();
    };
    const juce::Colour base(0xFF406080u);
    // Brightness is the largest channel: 0x80 of 255 is about 0.50, so the unpressed edge must
    // exceed about 0.65 and the pressed one stay below 0.50.
    EXPECT_GT(topEdge(false), base.getBrightness() * 1.3f) << "light on top";
    EXPECT_LT(topEdge(true), base.getBrightness()) << "dark on top while pressed";

    // A quarter turn stands the text up about the centre of its area.
    auto extent = [&](const char* rotate) {
        // Finds the smallest rectangle around the bright text pixels. The owner is square, so a
        // line of text has the same room lying and standing.
        auto d = ReadInline(std::string("<drawable text='HARVEN HARVEN' text-color='white' fontsize='14' "
                                        "text-rotate='") + rotate + "'/>",
                            120, 120);
        const juce::Image image = Painted(120, 120, kGrey, [&](juce::Graphics& g) { d->Draw(g); });
        juce::Rectangle<int> box;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                if (image.getPixelAt(x, y).getBrightness() > 0.6f)
                    box = box.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : box.getUnion({x, y, 1, 1});
        return box;
    };
    // The shape of the rectangle tells the direction of the text: more than twice as wide as high
    // when flat, the reverse after the turn.
    const juce::Rectangle<int> flat = extent("0"), turned = extent("90");
    EXPECT_GT(flat.getWidth(), 2 * flat.getHeight());
    EXPECT_GT(turned.getHeight(), 2 * turned.getWidth());
    EXPECT_NEAR(turned.getCentreX(), 60, 3);
    EXPECT_NEAR(turned.getCentreY(), 60, 3);
}

TEST_F(Drawables, ATextColourStyleFollowsTheSkin)
{
    // A writable array is used because parse changes the text in place, which a string literal
    // would not allow.
    char xml[] = "<r><skin name='dark'><style name='title' color='FF00FF00'/></skin>"
                 "<skin name='light'><style name='title' color='FF0000FF'/></skin></r>";
    rapidxml::xml_document<> document;
    document.parse<0>(xml);
    for (rapidxml::xml_node<>* skin = document.first_node()->first_node(); skin != nullptr; skin = skin->next_sibling())
        AColour::Instance()->LoadSkin(skin, mRecord);
    // The skin name has to be in the record before the element is read, since the drawable takes
    // its first style colour from that skin.
    mRecord.mSkinName = "dark";
    auto drawable = ReadInline("<drawable text-color='red' text-color-style='title'/>", 100, 20);
    EXPECT_EQ(drawable->GetTextColour().getARGB(), 0xFF00FF00u) << "the style wins over text-color";
    // A change of skin looks the style up again under the new name, which is why an unknown skin
    // throws for this drawable.
    drawable->SetSkin("light");
    EXPECT_EQ(drawable->GetTextColour().getARGB(), 0xFF0000FFu);
    ExpectCException([&] { drawable->SetSkin("neon"); }, "This skin doesn't exist");
    ADrawable plain("plain");
    // Without a style there is nothing to look up, so the skin name that was refused above is
    // accepted here.
    plain.SetSkin("neon");
    EXPECT_EQ(plain.GetTextColour(), juce::Colours::black) << "no style: sc-default-text, untouched by skins";
}

} // namespace
