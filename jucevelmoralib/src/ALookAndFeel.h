#pragma once
// The one look-and-feel of the editor. As JUCE's default look-and-feel of the process it gives the
// stock JUCE components (popup menus, combo boxes, scrollbars, buttons, text editors, alert
// windows, bubbles, title bars, tree views, bar sliders) the skin's look. A GUI description's
// "lookandfeel" node configures it: named colours, size values, colour skins and the toggle-button
// style. It also serves the default and icon fonts and strokes glowing paths for curve widgets.
//
// Message thread only; only creation is locked (the singleton's mutex).

#include <map>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"
#include "log/Singleton.h"

namespace Velmora::JuceVelmoraLib {

class ALookAndFeel : public juce::LookAndFeel_V3, public CSingleton<ALookAndFeel>
{
    friend class CSingleton<ALookAndFeel>;

public:
    /** Strokes `path` as a glowing line: four wide translucent passes of `glowWidth` shrinking
        to 0.4 of it, then the core of `coreWidth` in `colour` itself. */
    static void DrawGlowingPath(juce::Graphics& g, const juce::Path& path, float coreWidth, float glowWidth,
                                juce::Colour colour);

    // Scrollbar
    void drawScrollbarButton(juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                             bool isScrollbarVertical, bool isMouseOver, bool isButtonDown) override;
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                       int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getMinimumScrollbarThumbSize(juce::ScrollBar&) override;
    int getDefaultScrollbarWidth() override;
    int getScrollbarButtonSize(juce::ScrollBar&) override;

    // Buttons
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isMouseOver,
                              bool isButtonDown) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isButtonDown) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isButtonDown) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                     bool isMouseOver, bool isButtonDown) override;

    // Text editor, tree view, bubble
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTreeviewPlusMinusBox(juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                  bool isOpen, bool isMouseOver) override;
    void drawBubble(juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;

    // Alert window
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowFont() override;

    // Popup menu
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSizeWithOptions(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                              int& idealWidth, int& idealHeight,
                                              const juce::PopupMenu::Options&) override;
    void drawPopupMenuSectionHeaderWithOptions(juce::Graphics&, const juce::Rectangle<int>& area,
                                               const juce::String& sectionName,
                                               const juce::PopupMenu::Options&) override;
    /** The height of the text of a menu item `itemHeight` pixels high: a menu is read at the size
        of the labels beside it when its items are as high as the editor's lists. */
    static float MenuItemTextHeight(int itemHeight) { return 0.7f * static_cast<float>(itemHeight); }
    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent&) override;

    // Combo box
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

    // Slider
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;

    // Windows and tooltips
    void drawCornerResizer(juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableWindowBorder(juce::Graphics&, int w, int h, const juce::BorderSize<int>& border,
                                   juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;

    /** Applies a description's "lookandfeel" node (null: nothing to read): "user_togglebutton",
        "colour", "constants" (size values) and "skin" children, then re-applies the JUCE colour ids.
        Always true; the first bad child throws Velmora::CException. */
    virtual bool InitFromXML(const rapidxml::xml_node<>* node, const DeclarativeUI::SmartComponentAttribute& record);

    /** The icon font ("fontawesome-webfont.ttf"); a plain font of height 15 when it cannot be had. */
    virtual juce::Font GetIconFont();

    /** The default font ("HarvenSans-Book.ttf") at 22 points; JUCE's default font at 22 points
        when it cannot be had. */
    virtual juce::Font GetDefaultFont();

    /** The font of popup menus. */
    virtual void SetMenuFont(const juce::Font& font);

    /** Replaces the font texts are drawn with (the builder scales it with the resolution): its
        typeface becomes JUCE's default sans-serif one. */
    virtual void SetDefaultFont(const juce::Font& font);

    /** The font given to SetDefaultFont; GetDefaultFont until then. */
    juce::Font GetTextFont();

    /** Strokes `path` with four widening translucent passes under a plain line of `colour`. */
    virtual void DrawGlowPath(juce::Graphics& g, juce::Path path, float lineThickness, float glowThickness,
                              juce::Colour colour);

    /** Writes the JUCE colour ids from the named colours and the fixed values of the skin. */
    virtual void ApplyDefaultColours();

private:
    ALookAndFeel();
    ~ALookAndFeel() override;

    bool mUseDefaultToggleButton = true;
    std::map<std::string, float> mMetrics;
    juce::Font mMenuFont;
    std::unique_ptr<juce::Font> mTextFont;
};

} // namespace Velmora::JuceVelmoraLib
