#pragma once
// Tab groups: non-visual objects of the actions section that make pages of the GUI mutually
// exclusive, each page chosen by a toggle button. A group of one toggle is an on/off switch of
// its page (and of an optional off page). The controlled groups follow one discrete parameter and
// write it on a click; the resizable ones size a base component after the page shown; the sliding
// one changes pages with a horizontal slide.

#include <cstdint>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}
class Button;

class TabbedGroup : public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    TabbedGroup(const std::string& name, bool selectOnMouseEntry);
    ~TabbedGroup() override;

    /** Registers "tabbed_group", "resizable_tabbed_group" and "sliding_tabbed_group" in the
        actions table. */
    static void RegisterElements();
    /** Reads a tab group element of the actions section; errors throw Velmora::CException. */
    static TabbedGroup* BuildTabbedGroupNode(const rapidxml::xml_node<>* element, const std::string& title,
                                             DeclarativeUI::UIBuilder& builder);

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentDestroyed(DeclarativeUI::SmartComponent* component) override;

    virtual void CheckParameterConsistency() {}
    virtual void SetActivePage(int index);
    virtual void SelectController(DeclarativeUI::SmartComponent* component);
    virtual void SetToggleOn(bool on);

    void AddPage(Button* toggle, DeclarativeUI::SmartComponent* page, DeclarativeUI::SmartComponent* off);
    void HidePage(int index);
    void SetActiveComponent(DeclarativeUI::SmartComponent* page);
    void SetActiveOnShow(bool on) { mSetActiveOnShow = on; }
    void ShowAll();

    std::size_t GetNbPages() const { return mPages.size(); }
    DeclarativeUI::SmartComponent* GetPage(std::size_t index) const { return mPages[index].page; }

protected:
    struct Entry
    {
        Button* toggle = nullptr;
        DeclarativeUI::SmartComponent* page = nullptr;
    };
    bool IsSingleToggle() const { return mPages.size() == 1; }
    bool InRange(int index) const { return index >= 0 && index < static_cast<int>(mPages.size()); }

    DeclarativeUI::Signal<void(int)> mSwitchVisible;
    DeclarativeUI::Signal<void()> mChangeFinished;
    DeclarativeUI::Signal<void(int)> mChangeFinishedForComponent;
    std::vector<Entry> mPages;
    DeclarativeUI::SmartComponent* mOff = nullptr;
    bool mSelectOnMouseEntry;
    bool mSetActiveOnShow = true;
};

class TabbedGroupControlled : public TabbedGroup, public DeclarativeUI::IViewControlled
{
public:
    TabbedGroupControlled(const std::string& name, bool selectOnMouseEntry, DeclarativeUI::UIBuilder* builder,
                          std::uint32_t paramId);

    void onAllGUILoaded() override;
    void CheckParameterConsistency() override;
    void SetActivePage(int index) override;
    void SelectController(DeclarativeUI::SmartComponent* component) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

    /** The page the parameter selects. */
    int GetActiveIndexFromParameter();

protected:
    /** One edit gesture writing `value` to the parameter. */
    void WriteParameter(float value);
    float IndexValue(int index);
};

/** The resizing state of both resizable groups: the base component whose size follows the page
    shown, plus a margin. */
class ResizableTabbedGroupBase
{
public:
    virtual ~ResizableTabbedGroupBase() = default;
    virtual void SetBaseComponent(DeclarativeUI::SmartComponent* component, int width, int height);
    /** "base-component", "base-w", "base-h", "resize-flags" of the group element. */
    void ReadSettings(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder);
    void ResizeBaseComponent(DeclarativeUI::SmartComponent* page);
    void SetResizeFlags(int flags) { mResizeFlags = flags; }

protected:
    DeclarativeUI::SmartComponent* mBase = nullptr;
    int mBaseWidth = 0;
    int mBaseHeight = 0;
    int mResizeFlags = 2; ///< 1: the width follows the page, 2: the height does
    DeclarativeUI::SmartComponent* mCurrentPage = nullptr;
};

class ResizableTabbedGroup : public TabbedGroup, public ResizableTabbedGroupBase
{
public:
    using TabbedGroup::TabbedGroup;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDestroyed(DeclarativeUI::SmartComponent* component) override;
    void SetActivePage(int index) override;
    void SetToggleOn(bool on) override;
    void SetBaseComponent(DeclarativeUI::SmartComponent* component, int width, int height) override;
};

class ResizableTabbedGroupControlled : public TabbedGroupControlled, public ResizableTabbedGroupBase
{
public:
    using TabbedGroupControlled::TabbedGroupControlled;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDestroyed(DeclarativeUI::SmartComponent* component) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void SetBaseComponent(DeclarativeUI::SmartComponent* component, int width, int height) override;
};

class SlidingTabbedGroupControlled : public TabbedGroupControlled, public juce::Timer
{
public:
    using TabbedGroupControlled::TabbedGroupControlled;
    ~SlidingTabbedGroupControlled() override { stopTimer(); }
    void SetActivePage(int index) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void timerCallback() override;

    static constexpr int kSteps = 12;
    static constexpr int kStepMs = 50;

private:
    int mCurrent = 0;
    int mTarget = 0;
    int mStep = 0;
    bool mTowardsRight = true;
    bool mStarted = false;
};

} // namespace Velmora::JuceVelmoraLib
