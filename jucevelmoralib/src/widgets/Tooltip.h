#pragma once
// The GUI's tooltips, without JUCE's tooltip window: a manager listens to the components recorded
// with it, follows the pointer from one to the next and shows a text on its display, either the
// bubble below or the message manager. The text manager shows a component's own help text; the
// parameter manager shows a bound widget's parameter name and value. While the pointer rests on a
// recorded component the text is refreshed every 50 ms.

#include <cstdint>
#include <map>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

/** Widgets whose click opens a menu over the GUI (the combo boxes): a click on one hides the
    parameter tooltip and its display instead of showing the tooltip. */
class HidesParamTooltipOnClick
{
public:
    virtual ~HidesParamTooltipOnClick() = default;
};

/** Components a tooltip never covers while they show (the dialogs opened over the editor beside a
    control, such as the MIDI-learn dialog): the bubble of a control in the same window goes to the
    control's other side, or hides while neither side is clear of them. */
class KeepsTooltipsClear
{
public:
    virtual ~KeepsTooltipsClear() = default;
};

/** T is the object a recorded component's text is taken from: the component itself for the text
    manager, its parameter binding for the parameter manager. */
template <class T>
class TooltipManager : public juce::Timer, public DeclarativeUI::ISmartComponentListener
{
public:
    /** `display`: the bubble or the message manager; not owned. */
    explicit TooltipManager(juce::Component* display);
    ~TooltipManager() override;

    /** Registers a component (once: a second record is logged and ignored). */
    void RecordComponent(DeclarativeUI::SmartComponent* component, T* data);
    virtual void ShowTooltip(T* data) = 0;
    /** Stops the refresh and hides the shown text after `delayMs`. */
    void HideTooltip(int delayMs);
    /** While false nothing new is shown; a text already shown stays. */
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsRecorded(DeclarativeUI::SmartComponent* component) const { return mComponents.count(component) != 0; }
    DeclarativeUI::SmartComponent* GetCurrent() const { return mCurrent; }

    /** Shows the current component's text and (re)starts the 50 ms refresh. */
    void timerCallback() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentDestroyed(DeclarativeUI::SmartComponent* component) override;

protected:
    /** The current component becomes `component`, shown at once. */
    void ShowNow(DeclarativeUI::SmartComponent* component);

    bool mEnabled = true;
    juce::Component* mDisplay;
    std::map<DeclarativeUI::SmartComponent*, T*> mComponents;
    DeclarativeUI::SmartComponent* mCurrent = nullptr;
};

class TextTooltipManager : public TooltipManager<DeclarativeUI::SmartComponent>
{
public:
    using TooltipManager::TooltipManager;
    void ShowTooltip(DeclarativeUI::SmartComponent* component) override;
    /** The refresh, which first hides the text once the mouse is neither over the current
        component nor dragging from it: an exit the component never heard of (the pointer leaving
        the window from it, or moving while the host holds it for a dialog or a menu) must not
        leave its name on screen. The pointer's own position is asked of the windowing system. */
    void timerCallback() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
};

class ParamTooltipManager : public TooltipManager<DeclarativeUI::IViewControlled>
{
public:
    using TooltipManager::TooltipManager;
    void ShowTooltip(DeclarativeUI::IViewControlled* view) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDragged(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
};

/** The tooltip bubble: a temporary desktop window next to its target that takes no clicks and
    fades out once its hide time has passed (checked every 77 ms). It fits inside the screen that
    shows its target, never covers a dialog of the target's window, is raised once when it shows (never again while it refreshes, so a window
    opened later, such as a host's dialog, stays above it) and is not kept above other windows. */
class Tooltip : public juce::BubbleComponent, public juce::Timer
{
public:
    Tooltip();
    ~Tooltip() override;

    void ShowText(juce::Component* target, const juce::String& text);
    /** Fades the bubble out `delayMs` from now. */
    void HideAfter(int delayMs);
    std::uint32_t GetHideTime() const { return mHideTime; }
    const juce::TextLayout& GetLayout() const { return mLayout; }

    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics& g, int width, int height) override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

private:
    /** Above the target, or below it where there is more room, centred on it but kept inside the
        target's screen and off every showing `KeepsTooltipsClear` of its window (on the other side
        when the first covers one); the arrow points at the target's centre. False, and nothing
        changed, when both sides cover one. */
    bool PlaceBeside(juce::Component& target);

    juce::TextLayout mLayout;
    juce::Component::SafePointer<juce::Component> mTarget;
    juce::String mText;
    juce::Rectangle<int> mContent;
    juce::Point<float> mArrowTip;
    std::uint32_t mHideTime = 0;
    bool mFading = false; ///< fading out; the timer removes the bubble once the fade ends
    /** Dark text on the look-and-feel's light bubble (its tooltip-window text colour is meant for
        a dark tooltip window and would not read there). */
    juce::Colour mTextColour{0xFF202020u};
};

/** A bubble of parameter texts; "display-all-notified" is read and kept. */
class ParamTooltip : public Tooltip
{
public:
    static ParamTooltip* Create(const rapidxml::xml_node<>* element, const std::string& name);
    bool DisplaysAllNotified() const { return mDisplayAllNotified; }

private:
    bool mDisplayAllNotified = false;
};

extern template class TooltipManager<DeclarativeUI::SmartComponent>;
extern template class TooltipManager<DeclarativeUI::IViewControlled>;

} // namespace Velmora::JuceVelmoraLib
