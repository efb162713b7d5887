#pragma once
// The look of a component: a background (flat colour, vertical gradient or bevelled rounded
// panel), a border, rounded corners and one text with its font, colour, placement, rotation and
// line layout. Every geometric quantity is kept as a fraction of the owner's size, so the drawable
// redraws correctly after its owner is resized.
//
// Message thread only.

#include <cstdint>
#include <string>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"

namespace Velmora::JuceVelmoraLib {

/** What a component keeps in its list of extra drawables and paints after its own look. */
class IDrawable
{
public:
    virtual ~IDrawable() = default;

    /** The owner's new size in pixels. */
    virtual void SetBounds(std::int32_t width, std::int32_t height)
    {
        mX = 0;
        mY = 0;
        mWidth = width;
        mHeight = height;
    }
    virtual void Draw(juce::Graphics& g) = 0;
    virtual void SetSkin(const std::string&) {}

    /** Throws Velmora::CException when the owner's width or height is still 0. */
    void CheckParentBounds() const;

protected:
    std::string mName;         ///< for messages: the owner's name or the drawable's "title"
    std::int32_t mX = 0;       ///< always 0
    std::int32_t mY = 0;       ///< always 0
    std::int32_t mWidth = 0;   ///< the owner's width in pixels
    std::int32_t mHeight = 0;  ///< the owner's height in pixels
};

class ADrawable : public IDrawable
{
public:
    explicit ADrawable(const std::string& name);

    void SetBounds(std::int32_t width, std::int32_t height) override;
    /** DrawBackground (not pressed, no override colour), DrawBorder, DrawText. */
    void Draw(juce::Graphics& g) override;
    /** Applies the text colour style of `skin` when the drawable has one. */
    void SetSkin(const std::string& skin) override;
    virtual void SetTextColor(juce::Colour colour) { mTextColour = colour; }
    virtual void SetFont(const juce::Font& font);

    /** Reads the element's drawable attributes into `drawable`, which must have its owner's size;
        with `skipBounds` the rectangle is the whole owner. Description errors throw. */
    static void GetDrawableAttribute(const rapidxml::xml_node<>* element, ADrawable* drawable,
                                     const DeclarativeUI::SmartComponentAttribute& record, bool skipBounds);
    /** Side flags of a "rounded-corners" text: 1 top, 2 bottom, 4 left, 8 right. */
    static std::int32_t GetCornerFromAttribute(const char* text, const std::string& name);
    /** The justification of a "text-justify" text: a number, or one or two letters. */
    static juce::Justification GetJustificationFromAttribute(const char* text, const std::string& name);

    /** The drawable's rectangle, in owner pixels. */
    void SetRelBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    /** Fills the background with `override` in place of the background colour unless it is the
        no-colour value; `pressed` shows a bevel in its pressed form. */
    void DrawBackground(juce::Graphics& g, bool pressed, juce::Colour override);
    void DrawBorder(juce::Graphics& g);
    void DrawBevel(juce::Graphics& g, float x, float y, float width, float height, float radius, juce::Colour light,
                   juce::Colour dark, bool pressed);
    void DrawText(juce::Graphics& g);

    /** The font scaled with the owner's height (unless resizing is off). */
    juce::Font GetScaledFont() const;
    std::int32_t GetTextX() const;
    std::int32_t GetTextY() const;
    std::int32_t GetTextWidth() const;
    std::int32_t GetTextHeight() const;
    /** The border thickness in pixels, 0 without a border. */
    float GetBorderThickness() const;
    /** The corner radius in pixels. */
    float GetCornerSize() const;

    std::string GetText() const { return mText; }
    std::string GetTooltip() const { return mTooltip; }
    juce::Colour GetBackgroundColour() const { return mBackgroundColour; }
    juce::Colour GetBorderColour() const { return mBorderColour; }
    juce::Colour GetTextColour() const { return mTextColour; }
    juce::Justification GetJustification() const { return mJustification; }
    bool HasGradient() const { return mGradient; }

    // Setters; none repaints (the owner does).
    void SetText(const std::string& text) { mText = text; }
    void SetTooltip(const std::string& tooltip) { mTooltip = tooltip; }
    void SetBackgroundColor(juce::Colour colour) { mBackgroundColour = colour; }
    void SetGradient(bool on, bool down, juce::Colour colour, float size);
    void SetBorder(bool on) { mBorder = on; }
    void SetBorderColor(juce::Colour colour) { mBorderColour = colour; }
    /** Needs a drawable whose width is known. */
    void SetBorderThickness(float pixels);
    void SetRoundedCorners(std::int32_t flags) { mRoundedCorners = flags; }
    void SetRoundedCornersSize(float pixels);
    void SetJustification(juce::Justification justification) { mJustification = justification; }
    void SetResizeFont(bool on) { mResizeFont = on; }
    void SetTextColorStyle(const std::string& style, std::string skin);
    void SetTextDisplayed(bool on) { mTextDisplayed = on; }
    void SetTextMultiline(bool on);
    /** A negative `maxLines` keeps the current count. */
    void SetTextFitted(bool on, std::int32_t maxLines);
    void SetTextX(std::int32_t pixels);
    void SetTextY(std::int32_t pixels);
    void SetTextWidth(std::int32_t pixels);
    void SetTextHeight(std::int32_t pixels);
    // The text area as fractions of the owner's width or height.
    void SetRelTextX(float fraction) { mTextX = fraction; }
    void SetRelTextY(float fraction) { mTextY = fraction; }
    void SetRelTextWidth(float fraction) { mTextWidth = fraction; }
    void SetRelTextHeight(float fraction) { mTextHeight = fraction; }
    float GetRelTextX() const { return mTextX; }
    float GetRelTextY() const { return mTextY; }
    float GetRelTextWidth() const { return mTextWidth; }
    float GetRelTextHeight() const { return mTextHeight; }
    void SetTextRotation(float radians) { mTextRotation = radians; }
    float GetTextRotation() const { return mTextRotation; }
    void SetUppercase(std::int32_t on) { mUppercase = on; }

private:
    /** The rounded rectangle with the corners of `mRoundedCorners` curved. */
    juce::Path RoundedRectangle(float x, float y, float width, float height, float radius) const;

    juce::Font mFont{15.0f};
    float mBorderThickness = 0.0f;
    float mCornerSize = 0.0f;
    float mRelX = 0.0f;
    float mRelY = 0.0f;
    float mRelWidth = 1.0f;
    float mRelHeight = 1.0f;
    std::int32_t mRoundedCorners = 0;
    juce::Colour mBackgroundColour{0x00FFFFFFu};
    bool mGradient = false;
    bool mGradientDown = false;
    juce::Colour mGradientColour{0x00FFFFFFu};
    float mGradientSize = 0.0f;
    juce::Colour mBorderColour{0x00FFFFFFu};
    bool mBorder = false;
    bool mTextDisplayed = true;
    std::string mTooltip;
    float mRelFontHeight = -1.0f;
    bool mResizeFont = true;
    juce::Justification mJustification{juce::Justification::centred};
    std::string mText;
    float mTextRotation = 0.0f;
    float mTextX = 0.0f;
    float mTextY = 0.0f;
    float mTextWidth = 0.0f;
    float mTextHeight = 0.0f;
    bool mTextMultiline = false;
    bool mTextFitted = false;
    std::int32_t mFittedMaxLines = 1000;
    juce::Colour mTextColour;
    std::string mTextColourStyle;
    std::int32_t mUppercase = 0;
};

} // namespace Velmora::JuceVelmoraLib
