// The icon of "icon-button" and "icon-buttoncontrolled": its attributes, the layout that shares
// the button's width between glyph and text, and its painting.
#include <algorithm>

#include "basictools/CException.h"
#include "jucevelmoralib/src/AFont.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

namespace {
using Names = ButtonNames;
// In pixels, for a side without a margin of its own when glyph and text stand side by side.
constexpr float kDefaultMargin = 8.0f;
} // namespace

Button::IconAttribute Button::GetIconAttribute(const rapidxml::xml_node<>* element,
                                               const DeclarativeUI::SmartComponentAttribute& attributes)
{
    IconAttribute icon;
    icon.isIcon = true;
    const WidgetAttributeReader reader(element, attributes);
    icon.fontName = reader.ConstantText(Names::kIconFont, Names::kDefaultIconFont);
    icon.fontSize = reader.Float(Names::kIconFontSize, 0.0f);
    icon.iconText = reader.Text(Names::kIconText);
    // One margin for both sides excludes the single ones, so no order of precedence is needed
    // between them.
    if (reader.Has(Names::kIconMargin)) {
        if (reader.Has(Names::kIconMarginBefore) || reader.Has(Names::kIconMarginAfter))
            HARVEN_THROW_AT(reader.ElementName() + ": Can't set " + Names::kIconMargin + " if " +
                                Names::kIconMarginBefore + " or " + Names::kIconMarginAfter + " is set.",
                            "Velmora::JuceVelmoraLib::Button::GetIconAttribute");
        icon.marginBefore = icon.marginAfter = static_cast<float>(reader.Expression(Names::kIconMargin, -1.0));
        icon.marginsAreFractions = false;
    } else {
        // Each side is read on its own. One that is absent stays at -1, which the layout takes as
        // not set, even though the flag now says that the margins are in pixels.
        if (reader.Has(Names::kIconMarginBefore)) {
            icon.marginBefore = static_cast<float>(reader.Expression(Names::kIconMarginBefore, -1.0));
            icon.marginsAreFractions = false;
        }
        if (reader.Has(Names::kIconMarginAfter)) {
            icon.marginAfter = static_cast<float>(reader.Expression(Names::kIconMarginAfter, -1.0));
            icon.marginsAreFractions = false;
        }
    }
    icon.vertical = reader.Bool(Names::kVerticalIcon, false);
    icon.textBeforeIcon = reader.Bool(Names::kTextBeforeIcon, false);
    return icon;
}

void Button::SetIconAttribute(const IconAttribute& icon)
{
    mIcon = icon;
    const float size = mIcon.fontSize > 0.0f ? mIcon.fontSize : GetScaledFont().getHeight();
    mIcon.font = AFont::Instance()->GetFont(mIcon.fontName).withHeight(size);
    UpdateIconLayout();
    // The fixed look of icon buttons; the element's own colours, applied after Create, win.
    SetRoundedCorners(15);
    SetHoverColour(juce::Colour(0x44FFFFFFu));
    SetBackgroundColor(juce::Colour(0xFF000000u));
    mDisableColour = juce::Colours::white.withAlpha(0.5f);
}

void Button::SetButtonText(const std::string& text)
{
    mIcon.iconText = text;
    // The glyph's width, and whether there is a glyph at all, depend on the text, so the layout is
    // computed again.
    UpdateIconLayout();
}

// Shares the button between glyph and text in one of four ways: text only, glyph only, stacked, or
// side by side. It sets the glyph's box in pixels and the text's box as fractions of the button.
void Button::UpdateIconLayout()
{
    const int w = getWidth(), h = getHeight();
    // Without a width there is nothing to divide by; the margins stay in pixels until a call finds
    // a width.
    if (!mIcon.isIcon || w == 0)
        return;
    const float width = static_cast<float>(w);
    if (mIcon.font.getHeight() != width * mIcon.fontSize)
        mIcon.font.setHeight(width * mIcon.fontSize);
    // Done once, guarded by the flag, as a second pass would divide again. A margin of 8 at width
    // 80 becomes 0.1 and gives 16 pixels when the button grows to 160. A side at -1 keeps that
    // mark.
    if (!mIcon.marginsAreFractions) {
        if (mIcon.marginBefore != -1.0f)
            mIcon.marginBefore /= width;
        if (mIcon.marginAfter != -1.0f)
            mIcon.marginAfter /= width;
        mIcon.marginsAreFractions = true;
    }
    mIcon.iconX = 0;
    mIcon.iconY = 0;
    mIcon.iconHeight = h;
    // Undoes the half height that an earlier stacked layout may have left.
    SetRelTextHeight(1.0f);
    const juce::String glyphs = juce::String::fromUTF8(mIcon.iconText.c_str());
    if (mIcon.iconText.empty()) {
        mIcon.iconWidth = 0;
        SetRelTextX(0.0f);
        SetRelTextWidth(1.0f);
        return;
    }
    const int glyphWidth = mIcon.font.getStringWidth(glyphs);
    // A glyph alone is centred unless a margin before it is set; the margin after it plays no
    // part.
    if (GetText().empty()) {
        mIcon.iconWidth = glyphWidth;
        mIcon.iconX = mIcon.marginBefore == -1.0f ? (w - glyphWidth) / 2 : static_cast<int>(width * mIcon.marginBefore);
        return;
    }
    // Each part gets half the height, one starting at 0.1 and the other at 0.45. With a height of
    // 100 and the text below, the glyph's box starts at 10 and the text's at 45.
    if (mIcon.vertical) {
        mIcon.iconWidth = glyphWidth;
        mIcon.iconHeight = h / 2;
        mIcon.iconX = (w - glyphWidth) / 2;
        SetRelTextWidth(1.0f);
        SetRelTextHeight(0.5f);
        SetRelTextX(0.0f);
        SetRelTextY(mIcon.textBeforeIcon ? 0.1f : 0.45f);
        mIcon.iconY = static_cast<int>(static_cast<float>(h) * (mIcon.textBeforeIcon ? 0.45f : 0.1f));
        return;
    }
    int before = mIcon.marginBefore == -1.0f ? static_cast<int>(kDefaultMargin)
                                             : static_cast<int>(width * mIcon.marginBefore);
    const int after =
        mIcon.marginAfter == -1.0f ? static_cast<int>(kDefaultMargin) : static_cast<int>(width * mIcon.marginAfter);
    // With width 100, glyph 20 and both margins 8, the glyph starts at 72 and the text gets (100 -
    // 20 - 8 - 8) / 100 = 0.64 of the width.
    if (mIcon.textBeforeIcon) {
        SetRelTextX(0.0f);
        mIcon.iconX = w - glyphWidth - after;
        mIcon.iconWidth = glyphWidth;
        SetRelTextWidth(static_cast<float>(w - glyphWidth - after - before) / width);
    } else {
        // The box starts at 0; the glyph is drawn right-aligned in it.
        before = std::min(before, (w - glyphWidth) / 2);
        // The limit above keeps the glyph from moving right of the centre. With width 100, glyph
        // 20 and margins 8, the box is 28 wide and the text starts at 0.36.
        mIcon.iconWidth = before + glyphWidth;
        const float textX = static_cast<float>(mIcon.iconWidth + after) / width;
        SetRelTextX(textX);
        SetRelTextWidth(1.0f - textX);
    }
}

void Button::PaintIcon(juce::Graphics& g)
{
    if (!mIcon.isIcon || mIcon.iconText.empty())
        return;
    // Restores the caller's colour and font on return.
    juce::Graphics::ScopedSaveState state(g);
    // The hover colour gives way while the button is pressed or disabled, and while it is on with
    // its own text colours set.
    const bool hovered = mHoverTextColour != kNoColour && IsMouseOverButton() && !isMouseButtonDown() &&
                         isEnabled() && !(mTextColoursSet && mToggleState);
    g.setColour(hovered ? mHoverTextColour : GetTextColour());
    g.setFont(mIcon.font);
    g.drawText(juce::String::fromUTF8(mIcon.iconText.c_str()),
               juce::Rectangle<int>(mIcon.iconX, mIcon.iconY, mIcon.iconWidth, mIcon.iconHeight),
               juce::Justification(34), false);
}

} // namespace Velmora::JuceVelmoraLib
