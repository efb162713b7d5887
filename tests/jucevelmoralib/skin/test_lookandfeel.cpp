// The look-and-feel: configured from a description's "lookandfeel" node, it paints JUCE's stock
// components in the skin's colours and sizes (painted into images, no display needed).
#include "SkinTestSupport.h"
#include "basictools/CException.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using Velmora::CException;
using Record = Velmora::JuceVelmoraLib::DeclarativeUI::SmartComponentAttribute;

const juce::Colour kBackground(0xFF000000u);

class LookAndFeel : public SkinTest
{
protected:
    ALookAndFeel& Laf() { return *ALookAndFeel::Instance(); }

    /** Applies the fixture's "lookandfeel" node with the text constant COLOUR_MENU. */
    void ApplyFixture()
    {
        // The parsed document lives until the end of this function, while the tests paint after it
        // has returned.
        Fixture fixture("lookandfeel.xml");
        Record record;
        // The fixture can name COLOUR_MENU in place of a colour value; the constant is looked up
        // in this record.
        record.mStringConstants = {{"COLOUR_MENU", "FF445566"}};
        EXPECT_TRUE(Laf().InitFromXML(fixture.Root()->first_node("lookandfeel"), record));
    }

    /** `component` at the given size, drawn by the look-and-feel into an image over black. */
    juce::Image Paint(juce::Component& component, int width, int height)
    {
        // The component is given its look-and-feel and its size before it is painted, since both
        // decide what is drawn. It keeps the size afterwards, which later calls on the same
        // component can rely on.
        component.setLookAndFeel(&Laf());
        component.setBounds(0, 0, width, height);
        juce::Image image = Painted(width, height, kBackground, [&](juce::Graphics& g) {
            component.paintEntireComponent(g, true);
        });
        // JUCE requires that no component still refers to a look-and-feel when that is destroyed,
        // so the link is removed here.
        component.setLookAndFeel(nullptr);
        return image;
    }
};

TEST_F(LookAndFeel, AComboBoxTakesTheDescribedColoursAndSizes)
{
    ApplyFixture();
    juce::ComboBox box;
    box.addItem("one", 1);
    // With a padding of 4 the 120 x 20 box is filled from x = 4 to 115 and from y = 4 to 15. The
    // checks below probe the first and last filled pixel and the one just outside.
    const juce::Image image = Paint(box, 120, 20);
    const juce::Colour fill(0xFF204060u), arrow = juce::Colours::yellow;
    EXPECT_EQ(image.getPixelAt(3, 10), kBackground) << "inset by the padding of 4";
    EXPECT_EQ(image.getPixelAt(4, 4), fill) << "square corners (corner 0)";
    EXPECT_EQ(image.getPixelAt(115, 15), fill);
    // The arrow is a single triangle in the lower half: (10, 12) lies inside it, while (5, 12) is
    // beside it and (10, 8) above it.
    EXPECT_EQ(image.getPixelAt(10, 12), arrow) << "the arrow at the left end, between x = 6 and 14";
    EXPECT_EQ(image.getPixelAt(5, 12), fill);
    EXPECT_EQ(image.getPixelAt(10, 8), fill) << "one triangle only";

    box.setEnabled(false);
    EXPECT_EQ(Paint(box, 120, 20).getPixelAt(10, 12), fill) << "a disabled box shows no arrow";
}

TEST_F(LookAndFeel, DefaultMetricsAndALabelRightOfTheArrow)
{
    // ApplyFixture is not called here, so the built-in sizes and colours are measured.
    juce::ComboBox box;
    const juce::Image image = Paint(box, 120, 20);
    EXPECT_EQ(image.getPixelAt(1, 10), kBackground);
    EXPECT_EQ(image.getPixelAt(2, 10), juce::Colour(0xFF050505u)) << "inset 2 by default";
    // (2, 2) is the corner of the inset rectangle. Rounding keeps it from getting the full fill
    // colour, although (2, 10) on the same edge has it.
    EXPECT_NE(image.getPixelAt(2, 2), juce::Colour(0xFF050505u)) << "corner of radius 5";
    EXPECT_EQ(image.getPixelAt(10, 12), juce::Colours::white) << "combobox-text by default";

    juce::Label label;
    // Uses the bounds that Paint left on the box. The label starts at x = 15 and is 120 - 15 = 105
    // wide and 20 - 2 = 18 high.
    Laf().positionComboBoxText(box, label);
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(15, 1, 105, 18));
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 17.0f);
}

TEST_F(LookAndFeel, ButtonsAndSlidersDrawTheirOwnWay)
{
    ApplyFixture();
    juce::TextButton button("Play");
    juce::Image image = Paint(button, 80, 24);
    EXPECT_EQ(image.getPixelAt(0, 12), juce::Colours::black) << "black outline";
    // The background is a vertical gradient. Both samples lie just inside the outline and left of
    // the text, not at the very ends of the gradient, so a small tolerance is allowed.
    const juce::Colour top = image.getPixelAt(2, 2), bottom = image.getPixelAt(2, 21);
    EXPECT_TRUE(Near(top, juce::Colour(0xff323232u), 3)) << top.toString();
    EXPECT_TRUE(Near(bottom, juce::Colour(0xff252525u), 3)) << bottom.toString();
    const juce::Rectangle<int> textArea(4, 4, 72, 16);
    // `image` is captured by reference, so the same lambda counts in the new picture after the
    // assignment below. The area has 72 * 16 = 1152 pixels, less those of another colour.
    auto count = [&](juce::Colour colour) { return 72 * 16 - PixelsOtherThan(image, textArea, colour); };
    EXPECT_GT(count(juce::Colours::white), 5) << "text in textColourOffId";
    button.setEnabled(false);
    image = Paint(button, 80, 24);
    EXPECT_EQ(count(juce::Colours::white), 0) << "no white text when disabled";
    EXPECT_GT(count(juce::Colour(0xff808080u)), 0) << "grey text instead";

    // A rotary slider keeps JUCE's drawing; a bar slider is the thumb colour up to its position.
    juce::Slider rotary(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    // A JUCE slider runs from 0 to 10 by default, so this is its middle position.
    rotary.setValue(5.0);
    EXPECT_GT(PixelsOtherThan(Paint(rotary, 60, 60), {0, 0, 60, 60}, kBackground), 200);
    juce::Slider bar(juce::Slider::LinearBar, juce::Slider::NoTextBox);
    bar.setRange(0.0, 1.0);
    // Half of a 100-pixel bar is filled, so x = 20 lies inside the filled part and x = 90 beyond
    // it.
    bar.setValue(0.5);
    bar.setColour(juce::Slider::thumbColourId, juce::Colours::orange);
    image = Paint(bar, 100, 10);
    EXPECT_EQ(image.getPixelAt(20, 5), juce::Colours::orange);
    EXPECT_NE(image.getPixelAt(90, 5), juce::Colours::orange);
}

TEST_F(LookAndFeel, TheOwnToggleStyleOnlyAfterUserToggleButton)
{
    juce::ToggleButton toggle("Sync");
    toggle.setToggleState(true, juce::dontSendNotification);
    const juce::Colour box(0xff2a2a2au), tick(0xFF008FF7u);
    // Counts the exact matches: the total number of pixels less those that differ from `colour`.
    auto count = [](const juce::Image& image, juce::Colour colour) {
        return image.getWidth() * image.getHeight() -
               PixelsOtherThan(image, image.getBounds(), colour);
    };
    // This picture must be taken before ApplyFixture, which switches the look-and-feel to its own
    // toggle style.
    juce::Image image = Paint(toggle, 120, 20);
    // A few matching pixels are tolerated, since blended edges can hit the colour by chance.
    EXPECT_LT(count(image, box), 5) << "JUCE's toggle drawing";

    ApplyFixture();
    image = Paint(toggle, 120, 20);
    EXPECT_GT(count(image, box), 100);
    EXPECT_GT(count(image, tick), 10) << "the tick in fennic-blue";
    // The text is looked for from x = 28 on. Columns 21 to 26, checked next, are the gap between
    // box and text and must stay empty.
    EXPECT_GT(PixelsOtherThan(image, {28, 0, 90, 20}, kBackground), 10) << "text 8 px right of the box";
    EXPECT_EQ(PixelsOtherThan(image, {21, 0, 6, 20}, kBackground), 0);

    // The state is changed without notifying listeners; the next picture must lose the tick colour
    // altogether.
    toggle.setToggleState(false, juce::dontSendNotification);
    EXPECT_EQ(count(Paint(toggle, 120, 20), tick), 0);
}

TEST_F(LookAndFeel, ColoursRedefinedByTheDescriptionReachTheJuceColourIds)
{
    // The value before the fixture is applied, so that the change below can be credited to the
    // description.
    EXPECT_EQ(Laf().findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0xFF2A2F39u);
    ApplyFixture();
    EXPECT_EQ(Laf().findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0xFF445566u) << "through a constant";
    EXPECT_EQ(AColour::Instance()->GetStyleColour("dark", "caption"), juce::Colours::orange);

    // Without a node (or with an empty one) the ids are written again from the named colours.
    AColour::Instance()->SetColour("popupmenu-bg", juce::Colour(0xFF010203u));
    // A null node is valid input: the call still succeeds and writes the ids from the current
    // named colours.
    EXPECT_TRUE(Laf().InitFromXML(nullptr, Record{}));
    EXPECT_EQ(Laf().findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0xFF010203u);
    const juce::Image image = Painted(50, 20, kBackground, [&](juce::Graphics& g) { Laf().drawPopupMenuBackground(g, 50, 20); });
    EXPECT_EQ(image.getPixelAt(25, 10).getARGB(), 0xFF010203u);
}

TEST_F(LookAndFeel, ANonNumberSizeReadsAsZero)
{
    // rapidxml parses in place and its nodes point into this buffer, so it must be a writable
    // array that outlives the document.
    char xml[] = "<lookandfeel><constants name='combo-txt-padding' value='wide'/></lookandfeel>";
    rapidxml::xml_document<> document;
    document.parse<0>(xml);
    Laf().InitFromXML(document.first_node(), Record{});
    juce::ComboBox box;
    EXPECT_EQ(Paint(box, 120, 20).getPixelAt(3, 10), juce::Colour(0xFF050505u)) << "padding 0";
}

TEST_F(LookAndFeel, BrokenNodesThrowAtTheFirstFault)
{
    Fixture fixture("lookandfeel_broken.xml");
    // The file holds several faulty nodes side by side, each carrying the expected message in its
    // "case" attribute. A new faulty case needs no change to this loop.
    for (rapidxml::xml_node<>* node = fixture.Root()->first_node("lookandfeel"); node != nullptr;
         node = node->next_sibling("lookandfeel")) {
        const std::string expected = node->first_attribute("case")->value();
        try {
            Laf().InitFromXML(node, Record{});
            // Records the failure and lets the loop go on to the remaining nodes.
            ADD_FAILURE() << "no error for: " << expected;
        } catch (const CException& e) {
            EXPECT_EQ(e.Message(), expected);
        }
    }
}

TEST_F(LookAndFeel, MenusScrollbarsAndTooltips)
{
    const juce::Colour menu(0xFF2A2F39u), header(0xFFD3D3D3u);
    // The image starts in the menu colour, so pixels the separator leaves alone can be told from
    // the line.
    juce::Image image = Painted(100, 10, menu, [&](juce::Graphics& g) {
        // The first flag makes the item a separator. In a height of 10 the line is row 4, and the
        // rows on both sides keep the menu colour.
        Laf().drawPopupMenuItem(g, {0, 0, 100, 10}, true, true, false, false, false, "", "", nullptr, nullptr);
    });
    EXPECT_EQ(image.getPixelAt(50, 4), header) << "a one-pixel separator line";
    EXPECT_EQ(image.getPixelAt(50, 3), menu);
    EXPECT_EQ(image.getPixelAt(50, 5), menu);
    EXPECT_EQ(image.getPixelAt(2, 4), menu) << "reduced by 5 at both ends";

    // An inactive item draws its text at opacity 0.3: no pixel reaches the full text colour.
    auto brightest = [&](bool active) {
        const juce::Image item = Painted(200, 24, menu, [&](juce::Graphics& g) {
            Laf().drawPopupMenuItem(g, {0, 0, 200, 24}, false, active, false, false, false, "Preset", "", nullptr,
                                    nullptr);
        });
        float best = 0.0f;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 200; ++x)
                best = juce::jmax(best, item.getPixelAt(x, y).getBrightness());
        return best;
    };
    // The menu colour has a brightness of 0x39 / 255 = 0.22. Even white text at opacity 0.3 would
    // raise it to about 0.46, so 0.5 separates the two states.
    EXPECT_GT(brightest(true), 0.75f);
    EXPECT_LT(brightest(false), 0.5f);

    juce::ScrollBar scrollbar(true);
    scrollbar.setLookAndFeel(&Laf());
    image = Painted(12, 100, kBackground, [&](juce::Graphics& g) {
        Laf().drawScrollbar(g, scrollbar, 0, 0, 12, 100, true, 10, 0, false, false);
    });
    // A thumb of size 0 must leave every pixel alone, which also shows that no track is painted.
    EXPECT_EQ(PixelsOtherThan(image, image.getBounds(), kBackground), 0) << "thumb size 0: nothing";
    image = Painted(12, 100, kBackground, [&](juce::Graphics& g) {
        Laf().drawScrollbar(g, scrollbar, 0, 0, 12, 100, true, 10, 30, false, false);
    });
    // The thumb runs from y = 10 to 40. Inset by 2 it starts at (2, 12), and a filled corner pixel
    // there means that it is not rounded.
    EXPECT_EQ(image.getPixelAt(2, 12), juce::Colour(0xff5a5a5au)) << "inset 2, square corners";
    EXPECT_EQ(image.getPixelAt(1, 20), kBackground) << "no track";
    // y = 41 lies past the thumb's end at 10 + 30 = 40.
    EXPECT_EQ(image.getPixelAt(6, 41), kBackground);
    scrollbar.setLookAndFeel(nullptr);

    // The tooltip paints nothing and leaves one trace, a log line that names the method.
    image = Painted(40, 20, kBackground, [&](juce::Graphics& g) { Laf().drawTooltip(g, "tip", 40, 20); });
    EXPECT_EQ(PixelsOtherThan(image, image.getBounds(), kBackground), 0);
    EXPECT_NE(mLog.Find("A reactiver si c'est necessaire").find("ALookAndFeel::drawTooltip ] "), std::string::npos);
}

TEST_F(LookAndFeel, TheCloseButtonUsesThePredefinedImages)
{
    // The factory returns a new button that the caller must delete, hence the unique_ptr.
    std::unique_ptr<juce::Button> close(Laf().createDocumentWindowButton(juce::DocumentWindow::closeButton));
    auto* image = dynamic_cast<juce::ImageButton*>(close.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getName(), "Close");
    VelmoraImageManager* images = VelmoraImageManager::Instance();
    ASSERT_NE(images->GetImage(2), nullptr);
    // Two empty images would compare equal, so the checks below mean something once the picture is
    // known to be valid.
    EXPECT_TRUE(images->GetImage(2)->isValid());
    // juce::Image compares the shared pixel data, not the content. Equality therefore shows that
    // the button uses the manager's own pictures: 2 for normal, 1 for mouse over and 0 for
    // pressed.
    EXPECT_EQ(image->getNormalImage(), *images->GetImage(2));
    EXPECT_EQ(image->getOverImage(), *images->GetImage(1));
    EXPECT_EQ(image->getDownImage(), *images->GetImage(0));
    EXPECT_EQ(image->getBounds().getWidth(), 20) << "sized to the image";

    std::unique_ptr<juce::Button> minimise(Laf().createDocumentWindowButton(juce::DocumentWindow::minimiseButton));
    // The predefined pictures are used for the close button; the minimise button is of another
    // type.
    EXPECT_EQ(dynamic_cast<juce::ImageButton*>(minimise.get()), nullptr);
}

TEST_F(LookAndFeel, MissingFontFilesGiveJuceFontsAfterOneErrorLine)
{
    TempFolder empty;
    // The empty folder must be in place before the first font is requested, so that both font
    // files are missing.
    Velmora::Resources::Instance()->SetResourcesFolder(empty.Path());
    const juce::Font defaultFont = Laf().GetDefaultFont();
    EXPECT_FLOAT_EQ(defaultFont.getHeightInPoints(), 22.0f);
    EXPECT_EQ(defaultFont.getTypefaceName(), juce::Font().getTypefaceName());
    // The fallback fonts differ: the default font keeps its 22 points with JUCE's standard
    // typeface, and the icon font becomes a plain font of height 15.
    EXPECT_EQ(Laf().GetIconFont(), juce::Font(15.0f));
    // A further request for the same missing file must not add a second error line.
    Laf().GetIconFont();
    EXPECT_EQ(mLog.Count("Font HarvenSans-Book.ttf not existing on folder fonts/"), 1);
    EXPECT_EQ(mLog.Count("Font fontawesome-webfont.ttf not existing on folder fonts/"), 1);
    EXPECT_NE(mLog.Find("fontawesome-webfont.ttf not existing").find("| description     | error  |"),
              std::string::npos);
}

TEST_F(LookAndFeel, TheFontsComeFromTheResourceFolders)
{
    // The name comes from inside the font file and need not resemble the file name.
    EXPECT_EQ(Laf().GetDefaultFont().getTypefaceName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ(Laf().GetDefaultFont().getHeightInPoints(), 22.0f);
    EXPECT_EQ(Laf().GetIconFont().getTypefaceName(), "FontAwesome");
    EXPECT_EQ(Laf().getPopupMenuFont().getTypefaceName(), "DejaVu Sans") << "menus start with the default font";
    // Replaces the font for menus, which until then is the default font.
    Laf().SetMenuFont(juce::Font(9.0f));
    EXPECT_EQ(Laf().getPopupMenuFont(), juce::Font(9.0f));
}

TEST_F(LookAndFeel, GlowPathsFadeOutwardsAroundAPlainLine)
{
    juce::Path path;
    path.startNewSubPath(10.0f, 20.0f);
    path.lineTo(90.0f, 20.0f);
    // The line lies at y = 20, with a thickness of 2 and a glow of 20. The glow thus reaches about
    // 10 pixels to each side: y = 11 is just within it and y = 2 is well outside.
    const juce::Image image = Painted(100, 40, kBackground, [&](juce::Graphics& g) {
        Laf().DrawGlowPath(g, path, 2.0f, 20.0f, juce::Colours::white);
    });
    const float centre = image.getPixelAt(50, 20).getBrightness();
    const float inner = image.getPixelAt(50, 16).getBrightness(); // inside all four passes
    const float outer = image.getPixelAt(50, 11).getBrightness(); // in the widest pass only
    // The plain line is opaque enough to stay nearly white in spite of the glow around it.
    EXPECT_GT(centre, 0.95f);
    EXPECT_GT(inner, outer);
    EXPECT_GT(outer, 0.0f);
    // Even where all the passes overlap, the glow must stay much darker than the line.
    EXPECT_LT(inner, 0.35f);
    EXPECT_EQ(image.getPixelAt(50, 2), kBackground) << "beyond the glow";
}

} // namespace
