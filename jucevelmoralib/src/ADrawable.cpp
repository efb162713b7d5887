/*
 * Reads a drawable's look from an XML element and paints it as background, border and text.
 * Positions, sizes, border thickness, corner radius and font height are kept as fractions of the
 * owner's or the rectangle's size, and the getters multiply them back into pixels, so the drawing
 * follows a resized owner. The owner's size must be set before GetDrawableAttribute runs, because
 * the pixel values it reads are divided by that size. Colours come from the AColour instance and
 * fonts from AFont, and a text colour style is looked up again whenever SetSkin is called.
 */
#include "jucevelmoralib/src/ADrawable.h"

#include <cctype>
#include <cstdlib>

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/AFont.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/JuceText.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

/** The whole attribute text in double quotation marks, for messages. */
std::string Quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

/** True when `text` starts with a number as strtol (base 0) reads it; the number into `value`. */
bool LeadingNumber(const char* text, long& value)
{
    // strtol leaves end at the start of the text when it finds no number. With base 0, "0x10"
    // reads as 16 and "010" as 8, while letters such as "tl" give false.
    char* end = nullptr;
    value = std::strtol(text, &end, 0);
    return end != text;
}

} // namespace

// The attribute reader divides by both sizes, so a zero is reported here with the drawable's name
// before any fraction is computed.
void IDrawable::CheckParentBounds() const
{
    static constexpr const char* kWhere = "Velmora::JuceVelmoraLib::IDrawable::CheckParentBounds";
    if (mWidth == 0)
        HARVEN_THROW_AT("Parent Component WIDTH of drawable " + mName + " is null", kWhere);
    if (mHeight == 0)
        HARVEN_THROW_AT("Parent Component HEIGHT of drawable " + mName + " is null", kWhere);
}

// The default text colour is fetched once, at construction. A later AColour::SetColour for that
// name does not reach drawables that already exist.
ADrawable::ADrawable(const std::string& name) : mTextColour(AColour::Instance()->GetColour("sc-default-text"))
{
    mName = name;
}

// Fills the drawable in a fixed order: bounds first, since font height, border and corners are
// stored relative to the rectangle, then background, text, font and edges. Most absent attributes
// leave their field unchanged, but justification falls back to centred. An exception part-way
// leaves the values read so far in place.
void ADrawable::GetDrawableAttribute(const rapidxml::xml_node<>* element, ADrawable* d,
                                     const SmartComponentAttribute& record, bool skipBounds)
{
    d->CheckParentBounds();
    const std::string node(element->name(), element->name_size());
    const rapidxml::xml_node<>* style =
        GetPredefinedStyle(element->first_attribute(kAttrPredefinedStyle.c_str()), record.mPredefinedStyles);
    auto attribute = [&](const std::string& name) { return GetAttribute(name, element, style); };
    auto expression = [&](const rapidxml::xml_attribute<>* a) {
        return ArithmeticExpression::evaluate(a->value(), record.mNumericConstants);
    };
    auto integer = [&](const rapidxml::xml_attribute<>* a) {
        return CheckedInt32(expression(a), std::string(a->name()) + " of drawable " + d->mName);
    };
    auto boolean = [&](const rapidxml::xml_attribute<>* a) { return xml_tools::ParseBool(a, node); };
    auto text = [&](const rapidxml::xml_attribute<>* a) { return ReplaceConstants(a->value(), record.mStringConstants); };

    // Bounds: the whole owner unless the element places the drawable.
    std::int32_t bounds[4] = {0, 0, d->mWidth, d->mHeight};
    // With skipBounds the rectangle covers the whole owner even if the element carries x, y, w or
    // h. Otherwise each missing value keeps its default, so an element with only x="50" still has
    // the owner's full width.
    if (!skipBounds) {
        const std::string* names[4] = {&kAttrX, &kAttrY, &kAttrW, &kAttrH};
        for (int i = 0; i < 4; ++i)
            if (const auto* a = attribute(*names[i]))
                bounds[i] = integer(a);
    }
    d->SetRelBounds(bounds[0], bounds[1], bounds[2], bounds[3]);

    if (const auto* a = attribute(kAttrBgColor))
        d->mBackgroundColour = GetColourFromAttribute(a, record);
    // The three companions are read only when this attribute is present, and a missing one is
    // reset. No gradient colour means kNoColour, which makes DrawBackground shade the background
    // colour itself and add a bevel to rounded shapes.
    if (const auto* a = attribute(kAttrBgGradient)) {
        d->mGradient = boolean(a);
        const auto* down = attribute(kAttrGradDown);
        d->mGradientDown = down != nullptr && boolean(down);
        const auto* colour = attribute(kAttrGradientColor);
        d->mGradientColour = colour != nullptr ? GetColourFromAttribute(colour, record) : kNoColour;
        const auto* size = attribute(kAttrGradientSize);
        d->mGradientSize = size != nullptr ? static_cast<float>(expression(size)) : 0.0f;
    }
    if (const auto* a = attribute(kAttrText))
        d->mText = text(a);
    // Only the presence of the attribute counts; its value is not read.
    if (attribute(kAttrUppercase) != nullptr)
        d->mUppercase = 1;
    const auto* justify = attribute(kAttrTextJustify);
    d->mJustification = justify != nullptr ? GetJustificationFromAttribute(justify->value(), d->mName)
                                           : juce::Justification(juce::Justification::centred);
    // Text offsets are given in pixels and stored as a fraction of the owner: 25 in an owner 200
    // wide becomes 0.125.
    if (const auto* a = attribute(kAttrTextX))
        d->mTextX = integer(a) / static_cast<float>(d->mWidth);
    if (const auto* a = attribute(kAttrTextW))
        d->mTextWidth = integer(a) / static_cast<float>(d->mWidth);
    if (const auto* a = attribute(kAttrTextY))
        d->mTextY = integer(a) / static_cast<float>(d->mHeight);
    if (const auto* a = attribute(kAttrTextH))
        d->mTextHeight = integer(a) / static_cast<float>(d->mHeight);

    // The named font has to be set first, because size, bold, italic and underline are then
    // applied to a copy of it. The copy is stored once at the end, so the relative font height is
    // computed from the final size.
    if (const auto* a = attribute(kAttrFont))
        d->SetFont(AFont::Instance()->GetFont(text(a)));
    juce::Font font = d->GetScaledFont();
    if (const auto* a = attribute(kAttrFontSize))
        font = font.withPointHeight(static_cast<float>(expression(a)));
    // The typeface must list a bold style, compared without regard to case; if it has none, the
    // build stops with the list of styles it does have. A false value leaves the weight of the
    // font as it is.
    if (const auto* a = attribute(kAttrBold); a != nullptr && boolean(a)) {
        const juce::StringArray styles = font.getAvailableStyles();
        if (!styles.contains("bold", true))
            HARVEN_THROW_AT("Component: " + d->mName + ", bold type not available for the following font : " +
                                font.getTypefaceName().toStdString() + juce::Font::getDefaultStyle().toStdString() +
                                " Available: [" + styles.joinIntoString(", ").toStdString() + "]",
                            "Velmora::JuceVelmoraLib::ADrawable::GetDrawableAttribute");
        font.setBold(true);
    }
    if (const auto* a = attribute(kAttrItalic))
        font.setItalic(boolean(a));
    if (const auto* a = attribute(kAttrUnderline))
        font.setUnderline(boolean(a));
    if (const auto* a = attribute(kAttrResizeFont))
        d->mResizeFont = boolean(a);
    d->SetFont(font);

    if (const auto* a = attribute(kAttrTextColor))
        d->SetTextColor(GetColourFromAttribute(a, record));
    // Read after the plain text colour, so the style wins when both are given. A skin or style
    // that AColour does not know throws from here.
    if (const auto* a = attribute(kAttrTextColorStyle))
        d->SetTextColorStyle(a->value(), record.mSkinName);
    if (const auto* a = attribute(kAttrTextDisplay))
        d->mTextDisplayed = boolean(a);
    // Converts degrees to radians by pi / 180, so 90 becomes about 1.5708. The text is read as a
    // plain number, not as an expression with constants.
    if (const auto* a = attribute(kAttrTextRotate))
        d->mTextRotation = Velmora::NumberText::ReadLeadingFloat(a->value()) * 0.017453292f;

    // Both attributes may be present as long as they are not both true. The check comes before
    // either setter, since each one switches the other mode off when turned on.
    const auto* multiline = attribute(kAttrTextMultiline);
    const auto* fitted = attribute(kAttrTextFitted);
    if (multiline != nullptr && fitted != nullptr && boolean(multiline) && boolean(fitted))
        HARVEN_THROW_AT("Component: " + d->mName + ", " + kAttrTextMultiline + " and " + kAttrTextFitted +
                            " are exclusive.",
                        "Velmora::JuceVelmoraLib::ADrawable::GetDrawableAttribute");
    if (multiline != nullptr) {
        d->SetTextMultiline(boolean(multiline));
    } else if (fitted != nullptr) {
        const auto* maxLines = attribute(kAttrFittedMaxLines);
        // The -1 tells SetTextFitted to keep the current line limit.
        d->SetTextFitted(boolean(fitted), maxLines != nullptr ? integer(maxLines) : -1);
    }

    if (const auto* a = attribute(kAttrBorder))
        d->mBorder = boolean(a);
    // Giving a colour or a thickness switches the border on, even after border="0", so neither
    // needs the border attribute beside it.
    if (const auto* a = attribute(kAttrBorderColor)) {
        d->mBorder = true;
        d->mBorderColour = GetColourFromAttribute(a, record);
    }
    // Thickness is stored relative to the rectangle, not the owner: 2 pixels on a rectangle 100
    // wide become 0.02. A border without a thickness gets one pixel.
    const float rectangleWidth = d->mWidth * d->mRelWidth;
    if (const auto* a = attribute(kAttrBorderThickness)) {
        d->mBorder = true;
        d->mBorderThickness = static_cast<float>(expression(a)) / rectangleWidth;
    } else if (d->mBorder) {
        d->mBorderThickness = 1.0f / rectangleWidth;
    }
    const auto* corners = attribute(kAttrRoundedCorners);
    if (corners != nullptr)
        d->mRoundedCorners = GetCornerFromAttribute(corners->value(), node);
    // A size without a corner list rounds all four corners, 15 being the four side flags together.
    if (const auto* a = attribute(kAttrRoundedCornersSize)) {
        if (corners == nullptr)
            d->mRoundedCorners = 15;
        d->SetRoundedCornersSize(static_cast<float>(expression(a)));
    }
}

// Corners are given by their sides: 1 top, 2 bottom, 4 left, 8 right, so "tl" gives 5 and "a"
// gives 15. A number is a plain switch instead: 1 means all sides, and any other number means
// none. Empty text fails the length test and throws.
std::int32_t ADrawable::GetCornerFromAttribute(const char* text, const std::string& name)
{
    static constexpr const char* kWhere = "Velmora::JuceVelmoraLib::ADrawable::GetCornerFromAttribute";
    long number = 0;
    if (LeadingNumber(text, number))
        return number == 1 ? 15 : 0;
    const std::string letters(text);
    if (letters.size() != 1 && letters.size() != 2)
        HARVEN_THROW_AT("Bad corner flag for drawable " + name + ": " + Quoted(text) + ".", kWhere);
    std::int32_t flags = 0;
    for (const char c : letters) {
        switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'a': flags |= 15; break;
        case 't': flags |= 1; break;
        case 'b': flags |= 2; break;
        case 'l': flags |= 4; break;
        case 'r': flags |= 8; break;
        default:
            HARVEN_THROW_AT("Unknown Corner flag '" + std::string(1, c) + "' for drawable " + name + ": " +
                                Quoted(text) + ".",
                            kWhere);
        }
    }
    return flags;
}

// A number is taken as JUCE's own flag value, so "9" is top left (1 + 8). Letters name at most one
// flag per axis, and an axis left open is centred: "t" gives top and horizontally centred, "c"
// gives centred on both.
juce::Justification ADrawable::GetJustificationFromAttribute(const char* text, const std::string& name)
{
    static constexpr const char* kWhere = "Velmora::JuceVelmoraLib::ADrawable::GetJustificationFromAttribute";
    long number = 0;
    if (LeadingNumber(text, number))
        return juce::Justification(static_cast<int>(number));
    const std::string letters(text);
    if (letters.size() != 1 && letters.size() != 2)
        HARVEN_THROW_AT("Bad justification type for drawable " + name + ": " + Quoted(text) + ".", kWhere);
    // Counting the letters, not just merging their flags, also catches a repeated one: "ll" sets a
    // single flag but throws for two horizontal ones.
    int flags = 0, horizontal = 0, vertical = 0;
    for (const char c : letters) {
        switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'l': flags |= juce::Justification::left; ++horizontal; break;
        case 'r': flags |= juce::Justification::right; ++horizontal; break;
        case 'j': flags |= juce::Justification::horizontallyJustified; ++horizontal; break;
        case 'c': break;
        case 't': flags |= juce::Justification::top; ++vertical; break;
        case 'b': flags |= juce::Justification::bottom; ++vertical; break;
        default:
            HARVEN_THROW_AT("Unknown justification flag '" + std::string(1, c) + "' for drawable " + name + ": " +
                                Quoted(text) + ".",
                            kWhere);
        }
    }
    if (horizontal > 1)
        HARVEN_THROW_AT("2 horizontal flags in justification type for drawable " + name + ": " + Quoted(text) + ".",
                        kWhere);
    if (vertical > 1)
        HARVEN_THROW_AT("2 vertical flags in justification type for drawable " + name + ": " + Quoted(text) + ".",
                        kWhere);
    if (horizontal == 0)
        flags |= juce::Justification::horizontallyCentred;
    if (vertical == 0)
        flags |= juce::Justification::verticallyCentred;
    return juce::Justification(flags);
}

void ADrawable::SetRelBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    if (mWidth == 0 || mHeight == 0)
        HARVEN_THROW_AT("Parent Bounds should be defined before parsing the line",
                        "Velmora::JuceVelmoraLib::ADrawable::SetRelBounds");
    // Saved before it is overwritten, because the corner radius is a fraction of the old rectangle
    // width and has to be converted to the new one.
    const float oldRelWidth = mRelWidth;
    mRelX = x * (1.0f / mWidth);
    mRelY = y * (1.0f / mHeight);
    mRelWidth = width * (1.0f / mWidth);
    mRelHeight = height * (1.0f / mHeight);
    // The font keeps its size and only its fraction changes: 10 points in a rectangle 50 high are
    // stored as 0.2.
    mRelFontHeight = mFont.getHeightInPoints() / height;
    // Keeps the radius in pixels the same. In an owner 200 wide, a fraction of 0.1 at full width
    // is 20 pixels; at half width it becomes 1.0 * 0.1 / 0.5 = 0.2, again 20 pixels. Without an
    // earlier width the stored value is still in pixels and is divided by the new width.
    if (oldRelWidth > 0.0f)
        mCornerSize = oldRelWidth * mCornerSize / mRelWidth;
    else
        mCornerSize = mCornerSize / width;
}

void ADrawable::SetBounds(std::int32_t width, std::int32_t height)
{
    // Taken before the base class stores the new size, to tell the first sizing from a resize. On
    // a resize the radius is already a fraction, and dividing it again would shrink it.
    const std::int32_t oldWidth = mWidth;
    IDrawable::SetBounds(width, height);
    // A negative value marks a font height not yet made relative. Once set, it stays through later
    // resizes, which is what lets the font scale.
    if (mRelFontHeight < 0.0f && width > 0 && height > 0)
        mRelFontHeight = mFont.getHeightInPoints() / (mHeight * mRelHeight);
    // A radius given in pixels before the size was known becomes a fraction of the width.
    if (mCornerSize > 0.0f && width > 0 && oldWidth == 0 && mWidth > 0 && mRelWidth > 0.0f)
        mCornerSize = mCornerSize / (mWidth * mRelWidth);
}

void ADrawable::SetFont(const juce::Font& font)
{
    mFont = font;
    // Without a height there is nothing to relate the font to; SetBounds fills in the fraction
    // later if it is still negative.
    if (mHeight > 0)
        mRelFontHeight = font.getHeightInPoints() / (mHeight * mRelHeight);
}

juce::Font ADrawable::GetScaledFont() const
{
    // With a fraction of 0.2 and a rectangle as high as its owner, an owner growing from 100 to
    // 200 takes the font from 20 to 40 points. Without resizing, the font keeps its own height.
    if (mResizeFont && mRelFontHeight >= 0.0f)
        return mFont.withPointHeight(mHeight * mRelHeight * mRelFontHeight);
    return mFont;
}

void ADrawable::SetSkin(const std::string& skin)
{
    // A drawable whose colour was set directly has no style name and keeps that colour when the
    // skin changes.
    if (!mTextColourStyle.empty())
        SetTextColor(AColour::Instance()->GetStyleColour(skin, mTextColourStyle));
}

void ADrawable::SetGradient(bool on, bool down, juce::Colour colour, float size)
{
    mGradient = on;
    mGradientDown = down;
    mGradientColour = colour;
    mGradientSize = size;
}

// The bounds must be set first, since the pixels are divided by the rectangle's width.
void ADrawable::SetBorderThickness(float pixels)
{
    mBorderThickness = pixels / (mWidth * mRelWidth);
}

void ADrawable::SetRoundedCornersSize(float pixels)
{
    // Before the size is known the radius stays in pixels, and SetBounds converts it on the first
    // sizing. Afterwards 10 pixels on a rectangle 200 wide are stored as 0.05.
    mCornerSize = mWidth > 0 && mRelWidth > 0.0f ? pixels / (mWidth * mRelWidth) : pixels;
}

void ADrawable::SetTextColorStyle(const std::string& style, std::string skin)
{
    // The name is stored before SetSkin is called, because SetSkin reads it, and it is kept so
    // that a later skin change can find the matching colour.
    mTextColourStyle = style;
    SetSkin(skin);
}

// Turning this mode on ends fitted text; turning it off leaves the other mode as it was.
void ADrawable::SetTextMultiline(bool on)
{
    mTextMultiline = on;
    if (on)
        mTextFitted = false;
}

void ADrawable::SetTextFitted(bool on, std::int32_t maxLines)
{
    mTextFitted = on;
    // A negative limit means none was given, so the current one stays.
    if (maxLines >= 0)
        mFittedMaxLines = maxLines;
    if (on)
        mTextMultiline = false;
}

// These four setters need the owner's size to be set. The cast matters: both operands are
// integers, and 25 / 200 would give 0 instead of 0.125.
void ADrawable::SetTextX(std::int32_t pixels) { mTextX = pixels / static_cast<float>(mWidth); }
void ADrawable::SetTextWidth(std::int32_t pixels) { mTextWidth = pixels / static_cast<float>(mWidth); }
void ADrawable::SetTextY(std::int32_t pixels) { mTextY = pixels / static_cast<float>(mHeight); }
void ADrawable::SetTextHeight(std::int32_t pixels) { mTextHeight = pixels / static_cast<float>(mHeight); }

// Painting ----------------------------------------------------------------------------------------

std::int32_t ADrawable::GetTextX() const { return static_cast<std::int32_t>((mTextX + mRelX) * mWidth); }
std::int32_t ADrawable::GetTextY() const { return static_cast<std::int32_t>((mTextY + mRelY) * mHeight); }

std::int32_t ADrawable::GetTextWidth() const
{
    const float width = mWidth * mRelWidth;
    return static_cast<std::int32_t>(mTextWidth > 0.0f ? mTextWidth * width : width - GetTextX());
}

std::int32_t ADrawable::GetTextHeight() const
{
    const float height = mHeight * mRelHeight;
    return static_cast<std::int32_t>(mTextHeight > 0.0f ? mTextHeight * height : height - GetTextY());
}

float ADrawable::GetBorderThickness() const
{
    // A border that is on never gets thinner than one pixel: 0.02 of a rectangle 30 wide would be
    // 0.6 and is raised to 1.
    return mBorder ? juce::jmax(mWidth * mRelWidth * mBorderThickness, 1.0f) : 0.0f;
}

float ADrawable::GetCornerSize() const
{
    // Undoes SetRoundedCornersSize, including the case where the value is still in pixels because
    // no size is known.
    return mWidth > 0 && mRelWidth > 0.0f ? mWidth * mRelWidth * mCornerSize : mCornerSize;
}

juce::Path ADrawable::RoundedRectangle(float x, float y, float width, float height, float radius) const
{
    const bool top = (mRoundedCorners & 1) != 0, bottom = (mRoundedCorners & 2) != 0;
    const bool left = (mRoundedCorners & 4) != 0, right = (mRoundedCorners & 8) != 0;
    juce::Path path;
    // A corner is curved when either of its two sides is flagged: flag 1 curves both upper
    // corners, and 5 curves all but the lower right one.
    path.addRoundedRectangle(x, y, width, height, radius, radius, top || left, top || right, bottom || left,
                             bottom || right);
    return path;
}

// The order is the stacking: the border covers the edge of the background, and the text lies on
// top of both.
void ADrawable::Draw(juce::Graphics& g)
{
    DrawBackground(g, false, kNoColour);
    DrawBorder(g);
    DrawText(g);
}

void ADrawable::DrawBackground(juce::Graphics& g, bool pressed, juce::Colour override)
{
    // kNoColour as the override means "use the drawable's own background". A colour with zero
    // alpha ends the method before any gradient is painted, so a gradient needs a visible
    // background colour too.
    const juce::Colour colour = override != kNoColour ? override : mBackgroundColour;
    if (colour.getAlpha() == 0)
        return;
    juce::Graphics::ScopedSaveState state(g);
    const float x = mWidth * mRelX, y = mHeight * mRelY, width = mWidth * mRelWidth, height = mHeight * mRelHeight;
    const float radius = GetCornerSize();
    // A gradient without a colour of its own is painted as slight shading of the background, from
    // 1.1 times the brightness at the bottom to 0.9 at the top. With a colour, the size sets how
    // far the blend reaches: at 0.25 and height 100 it runs from 100 up to 75, and the rest is
    // flat.
    const bool bevel = mGradient && mGradientColour == kNoColour;
    if (!mGradient)
        g.setColour(colour);
    else if (!bevel)
        g.setGradientFill(juce::ColourGradient(mGradientColour, 0.0f, height, mBackgroundColour, 0.0f,
                                               (1.0f - mGradientSize) * height, false));
    else
        g.setGradientFill(juce::ColourGradient(colour.withMultipliedBrightness(1.1f), 0.0f, height,
                                               colour.withMultipliedBrightness(0.9f), 0.0f, 0.0f, false));
    // The bevel belongs to the rounded shape; a square one gets the shading alone. Both
    // mGradientDown and the pressed argument make it look pushed in.
    if (mRoundedCorners != 0) {
        g.fillPath(RoundedRectangle(x, y, width, height, radius));
        if (bevel)
            DrawBevel(g, 0.0f, 0.0f, width, height, radius, colour.withMultipliedBrightness(1.6f),
                      colour.withMultipliedBrightness(0.75f), mGradientDown || pressed);
    } else {
        g.fillRect(juce::Rectangle<float>(x, y, width, height));
    }
}

// Draws the edge as four strokes: top and right in one colour, bottom and left in the other, and
// two corner arcs that blend between them. Pressed swaps the colours, so the light seems to fall
// from the opposite side.
void ADrawable::DrawBevel(juce::Graphics& g, float x, float y, float width, float height, float radius,
                          juce::Colour light, juce::Colour dark, bool pressed)
{
    const juce::Colour first = pressed ? dark : light;
    const juce::Colour second = pressed ? light : dark;
    // A stroke is centred on its path, so the path is moved inwards by half the thickness to keep
    // the edge inside the rectangle.
    const float thickness = GetBorderThickness(), half = thickness / 2.0f;
    const float left = x + half, top = y + half;
    const float right = left + width - thickness, bottom = top + height - thickness;
    // The radius is limited to half of each side, so that opposite arcs cannot overlap on a small
    // rectangle.
    const float r = juce::jmin(radius - half, (width - thickness) / 2.0f, (height - thickness) / 2.0f);
    // The distance of the curve's control points from the corner. With r = 10 it is 4.5, which
    // leaves handles of 5.5, close to the 0.55 * r that makes a cubic curve look like a quarter
    // circle.
    const float k = 0.45f * r;

    juce::Path a, b, c, d;
    a.startNewSubPath(left + r, top);
    a.lineTo(right - r, top);
    a.cubicTo(right - k, top, right, top + k, right, top + r);
    a.lineTo(right, bottom - r);
    b.startNewSubPath(right, bottom - r);
    b.cubicTo(right, bottom - k, right - k, bottom, right - r, bottom);
    c.startNewSubPath(right - r, bottom);
    c.lineTo(left + r, bottom);
    c.cubicTo(left + k, bottom, left, bottom - k, left, bottom - r);
    c.lineTo(left, top + r);
    d.startNewSubPath(left, top + r);
    d.cubicTo(left, top + k, left + k, top, left + r, top);

    // A thin strip along the top and right edges casts a soft shadow down and to the left, into
    // the shape. It is drawn before the strokes so that they cover its outer edge.
    if (pressed) {
        juce::Path shadow;
        shadow.startNewSubPath(left + r + 1, top);
        shadow.lineTo(right - r, top);
        shadow.cubicTo(right - k, top, right, top + k, right, top + r);
        shadow.lineTo(right, bottom - r - 1);
        shadow.lineTo(right - 1, bottom - r + 2);
        shadow.lineTo(right - 1, top + r + 1);
        shadow.cubicTo(right - k - 1, top + 1, right - 1, top + k + 1, right - r - 1, top + 1);
        shadow.lineTo(left + r - 2, top + 1);
        shadow.closeSubPath();
        juce::DropShadow(juce::Colours::black.withAlpha(0.5f), 2, {-1, 1}).drawForPath(g, shadow);
    }

    const juce::PathStrokeType stroke(thickness);
    g.setColour(first);
    g.strokePath(a, stroke);
    // The gradient starts and ends at the two ends of the arc, so each end has the colour of the
    // stroke it joins and no seam shows.
    g.setGradientFill(juce::ColourGradient(first, right, bottom - r, second, right - r, bottom, false));
    g.strokePath(b, stroke);
    g.setColour(second);
    g.strokePath(c, stroke);
    g.setGradientFill(juce::ColourGradient(second, left, top + r, first, left + r, top, false));
    g.strokePath(d, stroke);
}

void ADrawable::DrawBorder(juce::Graphics& g)
{
    const float thickness = GetBorderThickness(), half = thickness / 2.0f;
    juce::Graphics::ScopedSaveState state(g);
    if (!mBorder)
        return;
    const float x = mWidth * mRelX, y = mHeight * mRelY, width = mWidth * mRelWidth, height = mHeight * mRelHeight;
    // With a thickness of 2 on a width of 100 the outline runs from 1 to 99, and its stroke fills
    // 0 to 100. The lower limit of 0 covers rectangles thinner than their border.
    const float w = juce::jmax(width - thickness, 0.0f), h = juce::jmax(height - thickness, 0.0f);
    juce::Path outline;
    if (mRoundedCorners != 0)
        outline = RoundedRectangle(x + half, y + half, w, h, GetCornerSize());
    else
        outline.addRectangle(x + half, y + half, w, h);
    g.setColour(mBorderColour);
    g.strokePath(outline, juce::PathStrokeType(thickness));
}

void ADrawable::DrawText(juce::Graphics& g)
{
    if (mText.empty() || !mTextDisplayed)
        return;
    juce::Graphics::ScopedSaveState state(g);
    g.setColour(mTextColour);
    const juce::Font font = GetScaledFont();
    g.setFont(font);
    // Upper case is applied to a copy, so mText keeps its spelling. The conversion works byte by
    // byte, and the unsigned cast is needed because toupper is undefined for negative values.
    std::string shown = mText;
    if (mUppercase == 1)
        for (char& c : shown)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const juce::String text = ToJuceString(shown);
    const int tx = GetTextX(), ty = GetTextY(), tw = GetTextWidth(), th = GetTextHeight();
    // Turns the text about the middle of its box. The transform stays in force for the drawing
    // below, until the saved state is restored at the end of the method.
    if (mTextRotation != 0.0f)
        g.addTransform(juce::AffineTransform::rotation(mTextRotation, static_cast<float>(tx + tw / 2),
                                                       static_cast<float>(ty + th / 2)));
    if (mTextMultiline) {
        juce::GlyphArrangement glyphs;
        // This call takes the baseline of the first line, not its top, hence the added font
        // height. Lines wrap at the width, and the box height sets no limit.
        glyphs.addJustifiedText(font, text, static_cast<float>(tx), ty + font.getHeight(), static_cast<float>(tw),
                                mJustification);
        glyphs.draw(g);
    } else if (mTextFitted) {
        juce::GlyphArrangement glyphs;
        // Fits the text into the box using at most mFittedMaxLines lines. The final 0 makes JUCE
        // use its default limit for squeezing the letters.
        glyphs.addFittedText(font, text, static_cast<float>(tx), static_cast<float>(ty), static_cast<float>(tw),
                             static_cast<float>(th), mJustification, mFittedMaxLines, 0.0f);
        glyphs.draw(g);
    } else {
        // Plain text is a single line, and the false means that text too long for the box is cut
        // off without an ellipsis.
        g.drawText(text, tx, ty, tw, th, mJustification, false);
    }
}

} // namespace Velmora::JuceVelmoraLib
