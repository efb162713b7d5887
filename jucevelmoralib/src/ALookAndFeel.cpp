/*
 * Paints the application's widgets and supplies their fonts, sizes and colours, replacing or
 * delegating to the JUCE V2 and V3 looks. Colours start in the AColour palette:
 * ApplyDefaultColours copies them into JUCE's colour table, and most draw methods then read them
 * with findColour, though a few ask the palette directly at paint time. InitFromXML changes the
 * palette, the metrics and the toggle style, then copies the colours again. Corner radii, indents
 * and paddings are kept by name in `mMetrics`, which the constructor must fill first. The
 * destructor also ends the shared AColour and AFont instances, so this object has to outlive their
 * users.
 */
#include "jucevelmoralib/src/ALookAndFeel.h"

#include <cstdlib>

#include "basictools/NumberText.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/AFont.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace juce;

namespace {

constexpr const char* kDefaultFontFile = "HarvenSans-Book.ttf";
constexpr const char* kIconFontFile = "fontawesome-webfont.ttf";

} // namespace

// Leaves the object usable without any XML. A default font that cannot be loaded does not stop
// construction, because GetDefaultFont falls back to a JUCE font.
ALookAndFeel::ALookAndFeel()
{
    // JUCE's static message box helpers may then show the platform's own dialogs; drawAlertBox
    // serves the windows that are still real AlertWindow components.
    setUsingNativeAlertWindows(true);
    ApplyDefaultColours();
    // These keys are the complete set a description may change: InitFromXML throws on any other
    // name. A new metric therefore needs its default here before XML can set it.
    mMetrics = {{"combo-roundedcorner", 5.0f},
                {"combo-two-triangles", 0.0f},
                {"combo-txt-padding", 2.0f},
                {"scrollbar-roundedcorner", 0.0f},
                {"scrollbar-thumbindent", 2.0f}};
    mMenuFont = GetDefaultFont();
}

ALookAndFeel::~ALookAndFeel()
{
    AColour::DestroyInstance();
    AFont::DestroyInstance();
}

// Applies the children of `node` in document order. A null node changes nothing and still returns
// true; errors are reported by exceptions, not by the result. A throw halfway keeps the children
// already applied but skips the final colour copy, so JUCE's table then still holds the earlier
// colours.
bool ALookAndFeel::InitFromXML(const rapidxml::xml_node<>* node, const DeclarativeUI::SmartComponentAttribute& record)
{
    for (const rapidxml::xml_node<>* child = node != nullptr ? node->first_node() : nullptr; child != nullptr;
         child = child->next_sibling()) {
        const std::string element(child->name(), child->name_size());
        // Both attributes are looked up for every child and may be null here; each branch requires
        // the ones it reads before dereferencing them.
        const rapidxml::xml_attribute<>* name = child->first_attribute(DeclarativeUI::kAttrName.c_str());
        const rapidxml::xml_attribute<>* value = child->first_attribute(DeclarativeUI::kAttrValue.c_str());
        if (element == DeclarativeUI::kElementUserToggleButton) {
            // The element's presence alone switches to the custom toggle drawing; no attribute is
            // read, and nothing in this class switches it back.
            mUseDefaultToggleButton = false;
        } else if (element == DeclarativeUI::kElementColour) {
            xml_tools::RequireAttribute(name, __FILE__, __LINE__, DeclarativeUI::kAttrName);
            xml_tools::RequireAttribute(value, __FILE__, __LINE__, DeclarativeUI::kAttrValue);
            AColour::Instance()->SetColour(name->value(), GetColourFromAttribute(value, record));
        } else if (element == DeclarativeUI::kElementConstants) {
            xml_tools::RequireAttribute(name, __FILE__, __LINE__, DeclarativeUI::kAttrName);
            xml_tools::RequireAttribute(value, __FILE__, __LINE__, DeclarativeUI::kAttrValue);
            const auto metric = mMetrics.find(name->value());
            if (metric == mMetrics.end())
                HARVEN_THROW_AT(std::string("Attribute ") + name->value() + " not initialized on lookandfeel CTOR",
                                "Velmora::JuceVelmoraLib::ALookAndFeel::InitFromXML");
            metric->second = static_cast<float>(Velmora::NumberText::ReadLeading(value->value()));
        } else if (element == DeclarativeUI::kElementSkin) {
            xml_tools::RequireAttribute(name, __FILE__, __LINE__, DeclarativeUI::kAttrName);
            AColour::Instance()->LoadSkin(child, record);
        } else {
            HARVEN_THROW("[XML] Invalid Node in LookAndFeel: " + element);
        }
    }
    // setColour stores values, not links to the palette, so the colours and skins read above reach
    // the widgets only through this second copy.
    ApplyDefaultColours();
    return true;
}

Font ALookAndFeel::GetIconFont()
{
    return AFont::Instance()->GetFontOrFallback(kIconFontFile, Font(15.0f), "description");
}

// The size is set after the choice between font and fallback, so either one comes out at 22
// points.
Font ALookAndFeel::GetDefaultFont()
{
    return AFont::Instance()->GetFontOrFallback(kDefaultFontFile, Font(), "description").withPointHeight(22.0f);
}

void ALookAndFeel::SetMenuFont(const Font& font)
{
    mMenuFont = font;
}

// Sets the font GetTextFont returns and the typeface this look uses for JUCE's default sans-serif
// name. `mMenuFont` is a separate copy and is not changed; use SetMenuFont for that.
void ALookAndFeel::SetDefaultFont(const Font& font)
{
    mTextFont = std::make_unique<Font>(font);
    setDefaultSansSerifTypeface(font.getTypefacePtr());
}

// Until SetDefaultFont has been called, this is the 22 point default font.
Font ALookAndFeel::GetTextFont()
{
    return mTextFont != nullptr ? *mTextFont : GetDefaultFont();
}

// Fakes a glow with four translucent strokes, widest and faintest first, under one solid line.
// With a `glowThickness` of 10 the strokes are 10, 8, 6.5 and 4 wide. Where all four overlap their
// opacity adds up to about 0.2 (1 - 0.98 * 0.96 * 0.94 * 0.9).
void ALookAndFeel::DrawGlowPath(Graphics& g, Path path, float lineThickness, float glowThickness, Colour colour)
{
    static constexpr float kAlpha[4] = {0.02f, 0.04f, 0.06f, 0.1f};
    static constexpr float kWidth[4] = {1.0f, 0.8f, 0.65f, 0.4f};
    for (int i = 0; i < 4; ++i) {
        // withAlpha replaces the colour's own alpha, so a translucent `colour` glows as strongly
        // as an opaque one; only the final line keeps its transparency.
        g.setColour(colour.withAlpha(kAlpha[i]));
        g.strokePath(path, PathStrokeType(glowThickness * kWidth[i], PathStrokeType::curved, PathStrokeType::rounded));
    }
    g.setColour(colour);
    g.strokePath(path, PathStrokeType(lineThickness));
}

// Writes palette entries and fixed colours into JUCE's table. It runs in the constructor and again
// at the end of InitFromXML, so a value set by hand for one of these ids on this object is
// overwritten by the second run.
void ALookAndFeel::ApplyDefaultColours()
{
    AColour* colours = AColour::Instance();
    const Colour lightGrey(0xffd3d3d3u);
    setColour(PopupMenu::backgroundColourId, colours->GetColour("popupmenu-bg"));
    setColour(PopupMenu::headerTextColourId, colours->GetColour("popupmenu-text"));
    setColour(PopupMenu::textColourId, colours->GetColour("popupmenu-text"));
    setColour(PopupMenu::highlightedBackgroundColourId, colours->GetColour("popupmenu-active-bg"));
    setColour(PopupMenu::highlightedTextColourId, colours->GetColour("popupmenu-active-text"));
    setColour(TextButton::buttonColourId, Colour(0xff111111u));
    setColour(TextButton::textColourOffId, Colour(0xffffffffu));
    setColour(TextButton::textColourOnId, Colour(0xff99b9e7u));
    // Fully transparent, which hides the outline; the slider text box below is treated the same
    // way.
    setColour(ComboBox::outlineColourId, Colour(0x00000000u));
    setColour(ComboBox::backgroundColourId, colours->GetColour("combobox-bg"));
    setColour(ComboBox::textColourId, colours->GetColour("combobox-text"));
    setColour(ComboBox::buttonColourId, colours->GetColour("combobox-text"));
    setColour(ComboBox::arrowColourId, colours->GetColour("combobox-text"));
    setColour(Label::textColourId, lightGrey);
    setColour(TextEditor::backgroundColourId, Colour(0xff000000u));
    setColour(TextEditor::outlineColourId, Colour(0xff808080u));
    setColour(TextEditor::focusedOutlineColourId, lightGrey);
    setColour(TextEditor::shadowColourId, Colour(0xff555555u));
    // A white selection needs the black highlighted text set next, since the normal text is white
    // too.
    setColour(TextEditor::highlightColourId, Colours::white);
    setColour(TextEditor::highlightedTextColourId, Colours::black);
    setColour(TextEditor::textColourId, Colours::white);
    setColour(CaretComponent::caretColourId, Colours::white);
    setColour(TooltipWindow::backgroundColourId, Colour(16, 61, 106));
    setColour(TooltipWindow::textColourId, lightGrey);
    setColour(TooltipWindow::outlineColourId, Colour(154, 230, 255));
    setColour(ScrollBar::backgroundColourId, Colour(0xff0a0a0au));
    setColour(ScrollBar::thumbColourId, Colour(0xff5a5a5au));
    setColour(ScrollBar::trackColourId, Colours::black);
    setColour(Slider::textBoxOutlineColourId, Colour(0x00000000u));
}

// Scrollbar ---------------------------------------------------------------------------------------

void ALookAndFeel::drawScrollbarButton(Graphics& g, ScrollBar& scrollbar, int width, int height, int buttonDirection,
                                       bool, bool, bool isButtonDown)
{
    // One triangle per direction, as x, y pairs in fractions of the button's size: 0 points up, 1
    // right, 2 down, 3 left. A 10 by 10 button with direction 0 gets its tip at (5, 2) and its
    // base from (1, 7) to (9, 7).
    static constexpr float kTriangles[4][6] = {{0.5f, 0.2f, 0.1f, 0.7f, 0.9f, 0.7f},
                                               {0.8f, 0.5f, 0.3f, 0.1f, 0.3f, 0.9f},
                                               {0.5f, 0.8f, 0.1f, 0.3f, 0.9f, 0.3f},
                                               {0.2f, 0.5f, 0.7f, 0.1f, 0.7f, 0.9f}};
    // The clamp keeps an unexpected direction inside the table.
    const float* t = kTriangles[jlimit(0, 3, buttonDirection)];
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    Path triangle;
    triangle.addTriangle(w * t[0], h * t[1], w * t[2], h * t[3], w * t[4], h * t[5]);
    const Colour thumb = scrollbar.findColour(ScrollBar::thumbColourId);
    g.setColour(isButtonDown ? thumb.contrasting(0.2f) : thumb);
    g.fillPath(triangle);
    g.setColour(Colour(0x80000000u));
    g.strokePath(triangle, PathStrokeType(0.5f));
}

// Draws only the thumb, with no track behind it. The indent is taken off all four sides: with the
// default of 2, a vertical bar 12 wide whose thumb starts at 40 and is 100 long gets a thumb 8
// wide, from 42 to 138.
void ALookAndFeel::drawScrollbar(Graphics& g, ScrollBar& scrollbar, int x, int y, int width, int height,
                                 bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    if (thumbSize <= 0)
        return;
    const float indent = mMetrics["scrollbar-thumbindent"];
    const float corner = mMetrics["scrollbar-roundedcorner"];
    const Rectangle<float> thumb =
        isScrollbarVertical
            ? Rectangle<float>(x + indent, thumbStartPosition + indent, width - 2 * indent, thumbSize - 2 * indent)
            : Rectangle<float>(thumbStartPosition + indent, y + indent, thumbSize - 2 * indent, height - 2 * indent);
    g.setColour(scrollbar.findColour(ScrollBar::thumbColourId));
    g.fillRoundedRectangle(thumb, corner);
}

// A vertical bar 12 wide and 200 high gives 24. For a horizontal bar the height is the thickness
// and normally the smaller value, so one 200 wide and 12 high gives 12.
int ALookAndFeel::getMinimumScrollbarThumbSize(ScrollBar& scrollbar)
{
    return jmin(scrollbar.getHeight(), 2 * scrollbar.getWidth());
}

int ALookAndFeel::getDefaultScrollbarWidth()
{
    return 12;
}

// The bar's thickness plus 2, measured across its direction: a bar 12 thick gets buttons 14 long.
int ALookAndFeel::getScrollbarButtonSize(ScrollBar& scrollbar)
{
    return scrollbar.isVertical() ? scrollbar.getWidth() + 2 : scrollbar.getHeight() + 2;
}

// Buttons -----------------------------------------------------------------------------------------

void ALookAndFeel::drawButtonBackground(Graphics& g, Button& button, const Colour&, bool isMouseOver, bool)
{
    // The colour handed in by JUCE is ignored, as is the pressed state; only hovering changes the
    // gradient. A button's own buttonColourId therefore has no effect on this background.
    const float w = static_cast<float>(button.getWidth()), h = static_cast<float>(button.getHeight());
    g.setGradientFill(ColourGradient(Colour(isMouseOver ? 0xff252525u : 0xff323232u), 0.0f, 1.0f,
                                     Colour(isMouseOver ? 0xff373f46u : 0xff252525u), 0.0f, h - 2.0f, false));
    // Inset by one pixel so that the black outline drawn next keeps its own edge.
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 2.0f);
    g.setColour(Colours::black);
    g.drawRoundedRectangle(0.0f, 0.0f, w, h, 1.0f, 1.0f);
}

// Disabled takes precedence over pressed. The text keeps 4 pixels free on each side, and the last
// argument, 0, asks for JUCE's default limit on horizontal squeezing.
void ALookAndFeel::drawButtonText(Graphics& g, TextButton& button, bool, bool isButtonDown)
{
    g.setColour(!button.isEnabled() ? Colour(0xff808080u)
                                     : button.findColour(isButtonDown ? TextButton::textColourOnId
                                                                      : TextButton::textColourOffId));
    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.drawFittedText(button.getButtonText(), 4, 4, button.getWidth() - 8, button.getHeight() - 8,
                     Justification::centred, 1, 0.0f);
}

void ALookAndFeel::drawToggleButton(Graphics& g, ToggleButton& button, bool isMouseOver, bool isButtonDown)
{
    // The flag is tested here and again in drawTickBox, because JUCE can call drawTickBox by
    // itself, including from the V3 version used here.
    if (mUseDefaultToggleButton) {
        LookAndFeel_V3::drawToggleButton(g, button, isMouseOver, isButtonDown);
        return;
    }
    // The box is square and at most 20 pixels. For a button 30 high the side is 20, the text
    // starts at 28, and its width of button width - 30 leaves 2 pixels free on the right.
    const float side = jmin(static_cast<float>(button.getHeight()), 20.0f);
    drawTickBox(g, button, 0.0f, 0.0f, side, side, button.getToggleState(), button.isEnabled(), isMouseOver,
                isButtonDown);
    g.setColour(Colours::white.withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    g.setFont(jmin(15.0f, button.getHeight() * 0.75f));
    g.drawFittedText(button.getButtonText(), static_cast<int>(side) + 8, 0,
                     button.getWidth() - static_cast<int>(side) - 10, button.getHeight(), Justification::centredLeft, 1,
                     0.0f);
}

void ALookAndFeel::drawTickBox(Graphics& g, Component& component, float x, float y, float w, float h, bool ticked,
                               bool isEnabled, bool isMouseOver, bool isButtonDown)
{
    if (mUseDefaultToggleButton) {
        LookAndFeel_V3::drawTickBox(g, component, x, y, w, h, ticked, isEnabled, isMouseOver, isButtonDown);
        return;
    }
    // The custom box looks the same when hovered, pressed or disabled; drawToggleButton shows the
    // disabled state by dimming the text.
    g.setColour(Colour(0xff2a2a2au));
    g.fillRoundedRectangle(x, y, w, h, 5.0f);
    if (ticked) {
        const Path tick = getTickShape(1.0f);
        g.setColour(AColour::Instance()->GetColour("fennic-blue"));
        // The tick is fitted, with its proportions kept, into a 13 by 11 area around the centre.
        // In a 20 by 20 box at the origin that area runs from (3, 5) to (16, 16).
        g.fillPath(tick, tick.getTransformToScaleToFit(Rectangle<float>(x + w / 2 - 7, y + h / 2 - 5, 13, 11), true));
    }
}

// Text editor, tree view, bubble ------------------------------------------------------------------

void ALookAndFeel::drawTextEditorOutline(Graphics& g, int width, int height, TextEditor& editor)
{
    if (!editor.isEnabled())
        return;
    // The `true` also counts focus held by a child component. A read-only editor never gets the
    // focused outline, even with the focus.
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    g.setColour(editor.findColour(focused ? TextEditor::focusedOutlineColourId : TextEditor::outlineColourId));
    g.drawRect(0, 0, width, height, 1);
    g.setOpacity(1.0f);
    Colour shadow = editor.findColour(TextEditor::shadowColourId);
    if (focused)
        shadow = shadow.withMultipliedAlpha(0.75f);
    // The bevel is 3 thick but the rectangle is 2 pixels taller than the editor, which pushes most
    // of the lower edge out of view and leaves the shadow mainly at the top and sides.
    drawBevel(g, 0, 0, width, height + 2, 3, shadow, shadow, true, true);
}

void ALookAndFeel::drawTreeviewPlusMinusBox(Graphics& g, const Rectangle<float>& area, Colour backgroundColour,
                                            bool isOpen, bool)
{
    // The background colour serves as the ink here, for both the outline and the sign.
    g.setColour(backgroundColour);
    const int x = static_cast<int>(area.getX()), y = static_cast<int>(area.getY());
    const int w = static_cast<int>(area.getWidth()), h = static_cast<int>(area.getHeight());
    g.drawRoundedRectangle(area.getX(), static_cast<float>(y + (h - w) / 2), static_cast<float>(w),
                           static_cast<float>(h), 5.0f, 1.0f);
    const int cx = x + w / 2, cy = y + h / 2;
    // The horizontal bar alone reads as minus, for an open node; a closed one gets the vertical
    // bar as well and reads as plus. Both are 8 by 2 pixels whatever the size of the area.
    g.fillRect(cx - 4, cy - 1, 8, 2);
    if (!isOpen)
        g.fillRect(cx - 1, cy - 4, 2, 8);
}

void ALookAndFeel::drawBubble(Graphics& g, BubbleComponent&, const Point<float>& tip, const Rectangle<float>& body)
{
    Path bubble;
    // The base of the arrow shrinks with small bubbles: a body of 40 by 20 gives min(15, 12, 6) =
    // 6.
    bubble.addBubble(body.reduced(2.0f), body, tip, 5.0f,
                     jmin(15.0f, body.getWidth() * 0.3f, body.getHeight() * 0.3f));
    g.setColour(Colours::white);
    g.fillPath(bubble);
    g.setColour(Colour(0xffd3d3d3u).withAlpha(0.4f));
    g.strokePath(bubble, PathStrokeType(1.33f));
}

// Alert window ------------------------------------------------------------------------------------

void ALookAndFeel::drawAlertBox(Graphics& g, AlertWindow& alert, const Rectangle<int>& textArea,
                                TextLayout& textLayout)
{
    // Restores the caller's graphics state on return, whatever is set below.
    Graphics::ScopedSaveState state(g);
    // The outline leaves parts of the window's rectangle unpainted, so the component must not
    // claim to be opaque. getAlertBoxWindowFlags asks for a semi-transparent native window for the
    // same reason.
    alert.setOpaque(false);
    const float W = static_cast<float>(alert.getWidth()), H = static_cast<float>(alert.getHeight());
    const int titleWidth = getAlertWindowFont().withHeight(15.0f).getStringWidth(alert.getName());
    // The tab at the top left grows with the title. A title 90 pixels wide gives t = 120: the top
    // edge stays at y = 0 up to x = 130, curves down to y = 18 at x = 150, and runs on at that
    // height to the right corner.
    const float t = static_cast<float>((4 * titleWidth) / 3);
    Path tab;
    tab.startNewSubPath(10.0f, 0.0f);
    tab.lineTo(t + 10.0f, 0.0f);
    tab.cubicTo(t + 20.0f, 0.0f, t + 20.0f, 18.0f, t + 30.0f, 18.0f);
    tab.lineTo(W - 10.0f, 18.0f);
    tab.cubicTo(W - 5.0f, 18.0f, W, 23.0f, W, 28.0f);
    tab.lineTo(W, H - 10.0f);
    tab.cubicTo(W, H - 5.0f, W, H, W - 10.0f, H);
    tab.lineTo(10.0f, H);
    tab.cubicTo(5.0f, H, 0.0f, H - 5.0f, 0.0f, H - 10.0f);
    tab.lineTo(0.0f, 10.0f);
    tab.cubicTo(0.0f, 5.0f, 5.0f, 0.0f, 10.0f, 0.0f);
    tab.closeSubPath();
    g.setGradientFill(ColourGradient(Colour(29, 54, 75), 0.0f, 0.0f, Colour(24, 38, 51), 0.0f, H, false));
    g.fillPath(tab);
    g.setColour(Colours::white);
    g.strokePath(tab, PathStrokeType(1.0f, PathStrokeType::curved, PathStrokeType::butt));
    // Drawn last so that the message lies over the gradient.
    textLayout.draw(g, textArea.toFloat());
}

int ALookAndFeel::getAlertBoxWindowFlags()
{
    return ComponentPeer::windowIsSemiTransparent;
}

int ALookAndFeel::getAlertWindowButtonHeight()
{
    return 20;
}

Font ALookAndFeel::getAlertWindowFont()
{
    return Font(12.0f);
}

// Popup menu --------------------------------------------------------------------------------------

void ALookAndFeel::drawPopupMenuBackground(Graphics& g, int, int)
{
    g.fillAll(findColour(PopupMenu::backgroundColourId));
}

void ALookAndFeel::drawPopupMenuItem(Graphics& g, const Rectangle<int>& area, bool isSeparator, bool isActive,
                                     bool isHighlighted, bool isTicked, bool hasSubMenu, const String& text,
                                     const String& shortcutKeyText, const Drawable* icon, const Colour* textColour)
{
    // A separator is a line one pixel high near the middle of the row; an area 10 high loses 4
    // rows from the top and is painted on the fifth.
    if (isSeparator) {
        Rectangle<int> r = area.reduced(5, 0);
        r.removeFromTop(r.getHeight() / 2 - 1);
        g.setColour(findColour(PopupMenu::headerTextColourId));
        g.fillRect(r.removeFromTop(1));
        return;
    }
    // An item's own colour replaces the normal text colour, but highlighting replaces both, so the
    // text stays matched to the highlight background.
    Colour colour = textColour != nullptr ? *textColour : findColour(PopupMenu::textColourId);
    Rectangle<int> r = area.reduced(1);
    if (isHighlighted) {
        g.setColour(findColour(PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        colour = findColour(PopupMenu::highlightedTextColourId);
    }
    g.setColour(colour);
    // This has to follow setColour, which would reset the opacity. No colour is set afterwards, so
    // the tick, arrow, text and shortcut of an inactive item are all dimmed.
    if (!isActive)
        g.setOpacity(0.3f);

    Font font = getPopupMenuFont();
    // MenuItemTextHeight also sizes the text in getIdealPopupMenuItemSizeWithOptions and in the
    // section header. Keep the three in step, or the measured width will no longer suit the text
    // drawn.
    font.setHeight(MenuItemTextHeight(area.getHeight()));
    g.setFont(font);

    // The icon column is cut off even without an icon or tick, so that all item texts line up. A
    // row 24 high leaves r 22 high: 27 pixels are removed, and reducing by 5 leaves an icon area
    // of 17 by 12.
    const Rectangle<float> iconArea = r.removeFromLeft((r.getHeight() * 5) / 4).reduced(r.getHeight() / 4).toFloat();
    if (icon != nullptr) {
        // Recolouring changes the drawable, so it is done on a copy and the caller's icon stays as
        // it is. Black parts take the text colour, which lets the icon follow highlighting.
        std::unique_ptr<Drawable> copy = icon->createCopy();
        copy->replaceColour(Colours::black, colour);
        copy->drawWithin(g, iconArea, RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize, 1.0f);
    } else if (isTicked) {
        const Path tick = getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(iconArea, true));
    }

    if (hasSubMenu) {
        // Sized from the menu font at its own height, not from the font scaled to the row. Its
        // width is removed from `r`, so the text that follows cannot run under the arrow.
        const float arrow = 0.6f * getPopupMenuFont().getAscent();
        const float x = static_cast<float>(r.removeFromRight(static_cast<int>(arrow)).getX());
        const float cy = static_cast<float>(r.getY() + r.getHeight() / 2);
        Path triangle;
        triangle.addTriangle(x, cy - arrow * 0.5f, x, cy + arrow * 0.5f, x + 0.6f * arrow, cy);
        g.fillPath(triangle);
    }

    r.removeFromRight(3);
    g.drawFittedText(text, r, Justification::centredLeft, 1);
    if (shortcutKeyText.isNotEmpty()) {
        // The shortcut uses the same rectangle as the text, aligned right, and is kept smaller and
        // narrower; the two share the width, so it must be enough for both.
        Font shortcutFont = font;
        shortcutFont.setHeight(font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        g.drawText(shortcutKeyText, r, Justification::centredRight, true);
    }
}

Font ALookAndFeel::getPopupMenuFont()
{
    return mMenuFont;
}

void ALookAndFeel::getIdealPopupMenuItemSizeWithOptions(const String& text, bool isSeparator,
                                                        int standardMenuItemHeight, int& idealWidth,
                                                        int& idealHeight, const PopupMenu::Options& options)
{
    // A section header is asked for without the menu's item height: it takes the items' height,
    // so that its title reads at their size (the menu adds half a line above it).
    if (standardMenuItemHeight <= 0 && !isSeparator)
        standardMenuItemHeight = options.getStandardItemHeight();
    // Separators, and items for which no height is known even from the options, are measured by
    // the V3 look.
    if (isSeparator || standardMenuItemHeight <= 0) {
        LookAndFeel_V3::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
        return;
    }
    Font font = getPopupMenuFont();
    font.setHeight(MenuItemTextHeight(standardMenuItemHeight));
    idealHeight = standardMenuItemHeight;
    // Two row heights are added for the icon column, margins and submenu arrow: a text 100 wide in
    // a row 24 high asks for 148.
    idealWidth = font.getStringWidth(text) + idealHeight * 2;
}

void ALookAndFeel::drawPopupMenuSectionHeaderWithOptions(Graphics& g, const Rectangle<int>& area,
                                                         const String& sectionName, const PopupMenu::Options& options)
{
    // The header is one and a half items high; its title is as large as the items' text, bold.
    const int itemHeight = options.getStandardItemHeight() > 0 ? options.getStandardItemHeight()
                                                                : (area.getHeight() * 2) / 3;
    // When the options give no item height it is taken back from the header's own: 36 gives 24.
    // The title sits at the bottom of the upper 85 percent, here 30 of 36 pixels, which leaves a
    // gap above the first item.
    Font font = getPopupMenuFont().boldened();
    font.setHeight(MenuItemTextHeight(itemHeight));
    g.setFont(font);
    g.setColour(findColour(PopupMenu::headerTextColourId));
    g.drawFittedText(sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                     static_cast<int>(static_cast<float>(area.getHeight()) * 0.85f), Justification::bottomLeft, 1);
}

void ALookAndFeel::drawMenuBarBackground(Graphics& g, int, int, bool, MenuBarComponent&)
{
    g.fillAll(Colour(0xff1c1c1cu));
}

// Combo box ---------------------------------------------------------------------------------------

void ALookAndFeel::drawComboBox(Graphics& g, int width, int height, bool, int, int buttonY, int, int buttonH,
                                ComboBox& box)
{
    // The padding insets the background on all four sides, so a larger value makes the visible box
    // smaller.
    const float padding = mMetrics["combo-txt-padding"];
    g.setColour(box.findColour(ComboBox::backgroundColourId));
    g.fillRoundedRectangle(padding, padding, width - 2 * padding, height - 2 * padding, mMetrics["combo-roundedcorner"]);
    // A disabled box shows its background without an arrow.
    if (!box.isEnabled())
        return;
    // The arrow stands at the left edge: its x positions come from the button's height, and the
    // button's x is not used. With a height of 20 at y = 0, the lower triangle spans x 6 to 14 and
    // points down to y = 15.
    const float bH = static_cast<float>(buttonH), bY = static_cast<float>(buttonY);
    Path arrow;
    // Any value but 0 adds an upward triangle above the other one, tip at y = 5 and base at y = 9
    // in the same example.
    if (mMetrics["combo-two-triangles"] != 0.0f)
        arrow.addTriangle(0.5f * bH, bY + bH * (0.45f - 0.2f), 0.7f * bH, bY + 0.45f * bH, 0.3f * bH, bY + 0.45f * bH);
    arrow.addTriangle(0.5f * bH, bY + 0.75f * bH, 0.7f * bH, bY + 0.55f * bH, 0.3f * bH, bY + 0.55f * bH);
    g.setColour(box.findColour(ComboBox::arrowColourId));
    g.fillPath(arrow);
}

Font ALookAndFeel::getComboBoxFont(ComboBox& box)
{
    // Reaches its limit of 17 at a box height of 20; a box 16 high gets 13.6.
    return Font(jmin(0.85f * box.getHeight(), 17.0f));
}

void ALookAndFeel::positionComboBoxText(ComboBox& box, Label& label)
{
    // The 15 pixels on the left keep the text clear of the arrow that drawComboBox puts there;
    // change the two together.
    label.setBounds(15, 1, box.getWidth() - 15, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

// Slider ------------------------------------------------------------------------------------------

void ALookAndFeel::drawLinearSlider(Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, const Slider::SliderStyle style,
                                    Slider& slider)
{
    // Only the horizontal bar style is drawn here, as a flat fill from `x` to the value: x = 10
    // and sliderPos = 60.7 fill 50 pixels. Other styles, LinearBarVertical included, go straight
    // to the V2 drawing and bypass V3.
    if (style == Slider::LinearBar) {
        g.setColour(slider.findColour(Slider::thumbColourId));
        g.fillRect(x, y, static_cast<int>(sliderPos - x), height);
        return;
    }
    LookAndFeel_V2::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

// Windows and tooltips ----------------------------------------------------------------------------

void ALookAndFeel::drawCornerResizer(Graphics& g, int w, int h, bool, bool)
{
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Three diagonals, 4, 8 and 12 pixels from the corner, each a dark line with a light one
    // beside it, one pixel further from the corner, for a ridged look.
    for (const float k : {4.0f, 8.0f, 12.0f}) {
        g.setColour(Colour(0xff555555u));
        g.drawLine(fw - k, fh - 2.0f, fw - 2.0f, fh - k);
        g.setColour(Colour(0xffd3d3d3u));
        g.drawLine(fw - k - 1.0f, fh - 2.0f, fw - 2.0f, fh - k - 1.0f);
    }
}

// Left empty on purpose of the override: no border is painted around resizable windows, and the
// base look's border is suppressed.
void ALookAndFeel::drawResizableWindowBorder(Graphics&, int, int, const BorderSize<int>&, ResizableWindow&) {}

void ALookAndFeel::drawDocumentWindowTitleBar(DocumentWindow& window, Graphics& g, int w, int h, int titleSpaceX,
                                              int titleSpaceW, const Image* icon, bool)
{
    // Read from the palette at paint time, so a palette change shows at the next repaint without
    // ApplyDefaultColours.
    g.setColour(AColour::Instance()->GetColour("window-title-bg"));
    g.fillRect(0, 0, w, h);
    const Font font = getAlertWindowFont().withHeight(15.0f);
    g.setFont(font);
    g.setColour(Colours::black);
    g.drawHorizontalLine(h - 1, 0.0f, static_cast<float>(w));

    const bool active = window.isActiveWindow();
    int textX = titleSpaceX, textW = titleSpaceW;
    // The validity test also protects the division below, since an invalid image has a height of
    // 0.
    if (icon != nullptr && icon->isValid()) {
        const int ih = static_cast<int>(font.getHeight());
        // The icon is scaled to the font height of 15, plus 4 pixels of room: a 32 by 32 icon
        // gives 19. With titleSpaceX = 8 the text then starts at 19 + 16 = 35.
        const int iw = icon->getWidth() * ih / icon->getHeight() + 4;
        g.setOpacity(active ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, titleSpaceX, (h - ih) / 2, iw, ih, RectanglePlacement::centred, false);
        textX = iw + 2 * titleSpaceX;
        textW = titleSpaceW - iw - titleSpaceX;
    }
    // Set after the icon because setOpacity altered the current fill; setting the colour anew
    // gives the title its full strength.
    g.setColour(AColour::Instance()->GetColour(active ? "window-title-text" : "window-title-text-inactive"));
    g.drawText(window.getName(), textX, (h - 15) / 2, textW, 15, Justification::centred, true);
}

// Only the close button is replaced; the others come from V3. As JUCE expects of this call, the
// caller takes ownership of the returned button.
Button* ALookAndFeel::createDocumentWindowButton(int buttonType)
{
    if (buttonType != DocumentWindow::closeButton)
        return LookAndFeel_V3::createDocumentWindowButton(buttonType);
    VelmoraImageManager* images = VelmoraImageManager::Instance();
    auto imageOf = [images](int index) {
        // A missing picture becomes an empty Image, so the button is still created and nothing
        // null is dereferenced.
        const Image* image = images->GetImage(index);
        return image != nullptr ? *image : Image();
    };
    auto* button = new ImageButton("Close");
    // Image 2 is the normal state, 1 the hovered and 0 the pressed one. The transparent overlays
    // leave the pictures untinted, and the threshold of 0 makes the whole rectangle clickable,
    // transparent pixels included.
    button->setImages(true, true, true, imageOf(2), 1.0f, Colours::transparentBlack, imageOf(1), 1.0f,
                      Colours::transparentBlack, imageOf(0), 1.0f, Colours::transparentBlack, 0.0f);
    return button;
}

void ALookAndFeel::drawTooltip(Graphics&, const String&, int, int)
{
    CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "A reactiver si c'est necessaire");
}

// A `glowWidth` of 8 gives strokes 8, 6.4, 5.2 and 3.2 wide, from the outside in. The halo has
// rounded joints and ends, while the core line drawn over it keeps sharp corners and stops exactly
// at the ends of the path.
void ALookAndFeel::DrawGlowingPath(juce::Graphics& g, const juce::Path& path, float coreWidth, float glowWidth,
                                   juce::Colour colour)
{
    static constexpr float kWidths[] = {1.0f, 0.8f, 0.65f, 0.4f};
    static constexpr float kAlphas[] = {0.02f, 0.04f, 0.06f, 0.1f};
    for (int i = 0; i < 4; ++i) {
        g.setColour(colour.withAlpha(kAlphas[i]));
        g.strokePath(path, juce::PathStrokeType(glowWidth * kWidths[i], juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(coreWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace Velmora::JuceVelmoraLib
