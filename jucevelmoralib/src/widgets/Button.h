#pragma once
// The image, text and icon button of GUI descriptions ("button", "icon-button"): four images (on
// or off, each plain or hovered), an optional text and an optional icon glyph drawn with an icon
// font. A toggle flips its state on a click; a push button is on while pressed. Every state change
// goes through the virtual SetToggleState, which publishes it through four named signals and the
// component listeners; seven slots switch or recolour it.

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/AttributeNames.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class Button : public DeclarativeUI::SmartComponent
{
public:
    /** What the image and state attributes of a button element give. */
    struct ToggleAttribute
    {
        std::string imgOn;
        std::string imgHoverOn;
        std::string imgOff;
        std::string imgHoverOff;
        bool isToggle = true;
        bool triggerOnMouseDown = false;
        juce::Colour textColourActive{kNoColour};
        juce::Colour textColourHover{kNoColour};
        juce::Colour bgColourActive{kNoColour};
        std::string textActive;
    };

    /** The icon of an icon button and its computed layout. Margins and the font size are read
        in pixels and become fractions of the button's width once the button is laid out. */
    struct IconAttribute
    {
        bool isIcon = false;
        std::string iconText;
        std::string fontName;
        juce::Font font;
        float fontSize = 0.0f;
        int iconX = 0;
        int iconY = 0;
        int iconWidth = 0;
        int iconHeight = 0;
        float marginBefore = -1.0f; ///< -1: not set
        float marginAfter = -1.0f;  ///< -1: not set
        bool vertical = false;
        bool textBeforeIcon = false;
        bool marginsAreFractions = true;
    };

    Button(const std::string& name, bool isToggle);
    ~Button() override;

    /** The factory of "button" and "icon-button" (the second also reads the icon attributes). */
    static Button* Create(const rapidxml::xml_node<>* element, const std::string& name,
                          const DeclarativeUI::SmartComponentAttribute& attributes);
    static ToggleAttribute GetToggleAttribute(const rapidxml::xml_node<>* element,
                                              const DeclarativeUI::SmartComponentAttribute& attributes);
    static IconAttribute GetIconAttribute(const rapidxml::xml_node<>* element,
                                          const DeclarativeUI::SmartComponentAttribute& attributes);
    /** Registers "button" and "icon-button" in the element table. */
    static void RegisterElements();
    /** What a "button" element is read with; "icon-button" adds the icon attributes. */
    static const DeclarativeUI::AttributeNames& Attributes();
    /** The attributes GetIconAttribute reads. */
    static const DeclarativeUI::AttributeNames& IconAttributes();

    void SetIconAttribute(const IconAttribute& icon);
    const IconAttribute& GetIcon() const { return mIcon; }
    /** Replaces the icon glyph text. */
    void SetButtonText(const std::string& text);

    /** Whether the pointer is over the button itself (children not counted); every hover
        decision of the button asks this. */
    virtual bool IsMouseOverButton() const { return isMouseOver(false); }
    /** The one way the state changes: text, colours, then signals and listeners. */
    virtual void SetToggleState(bool on);
    bool GetToggleState() const { return mToggleState; }
    bool IsToggle() const { return mIsToggle; }

    /** The image of the current state and hover: null when none is recorded under that key. */
    juce::Image* GetCurrentImage();

    juce::Colour GetTextColorInactive() const { return mInactiveTextColour; }
    juce::Colour GetBackgroundColorActive() const { return mActiveBgColour; }
    juce::Colour GetBackgroundColorInactive() const { return mInactiveBgColour; }

    // SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;

    // juce::Component.
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;

protected:
    /** Steps 3 to 6 of Create, shared with the bound variants: images (the first that cannot be
        recorded throws `error`), size from "img-on", click-on-mouse-down, colours, active text. */
    void ApplyToggleAttribute(const ToggleAttribute& toggle, const std::string& error, const char* location);
    void UpdateIconLayout();
    void PaintIcon(juce::Graphics& g);
    /** Whether "img-hover-off" is recorded as an image other than "img-off". */
    bool HasDistinctHoverImage();

    bool mIsToggle;
    bool mToggleState = false;
    bool mTextColoursSet = false;
    juce::Colour mInactiveTextColour{kNoColour};
    juce::Colour mActiveTextColour{kNoColour};
    juce::Colour mHoverTextColour{kNoColour};
    bool mBgColoursSet = false;
    juce::Colour mActiveBgColour{kNoColour};
    juce::Colour mInactiveBgColour{0x00000000u};
    juce::Colour mEnabledFgColour{0x00000000u};
    juce::Colour mSavedHoverColour{kNoColour};
    bool mHoverColourSaved = false;
    std::string mActiveText;
    std::string mSavedText;
    IconAttribute mIcon;

    DeclarativeUI::Signal<void(int)> mToggleStateChanged;
    DeclarativeUI::Signal<void()> mToggleOn;
    DeclarativeUI::Signal<void()> mToggleOff;
    DeclarativeUI::Signal<void(int)> mToggleStatus;
};

} // namespace Velmora::JuceVelmoraLib
