#pragma once
// The item chooser of the GUI description: bound to a discrete parameter, it shows the text of
// the current item and opens a pop-up menu of the items on a click; the choice is written to the
// parameter. A display order may reorder the menu or leave items out, and menu positions can be
// disabled.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/widgets/ListPresses.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"

namespace Velmora::JuceVelmoraLib {

class Button;

namespace DeclarativeUI {
class UIBuilder;
}

class Combobox : public DeclarativeUI::SmartComponent,
                 public DeclarativeUI::IViewControlled,
                 public HidesParamTooltipOnClick
{
public:
    /** The creator of "combobox" elements; description errors throw Velmora::CException. */
    static Combobox* Create(const rapidxml::xml_node<>* element, const std::string& name,
                           DeclarativeUI::UIBuilder& builder);
    /** Registers "combobox" with the element table. */
    static void RegisterElements();

    /** Throws when the parameter has no item list. */
    Combobox(const std::string& name, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId);
    ~Combobox() override;

    /** "idxVstX_idxVstY_...": the parameter item shown at each menu position. */
    void SetDisplayOrder(const std::string& order);
    void ResetDisplayOrder();
    /** The parameter item index shown at the current position, or -1. */
    std::int32_t GetParamIdxDisplayed();
    /** Shows the current item's text and emits "TextChanged" and "SwitchIdx". */
    virtual void UpdateTextValue();
    /** Writes the item at the current position in one edit gesture. */
    void SetParamFromDisplay();
    /** Writes parameter item `paramIndex` without an edit gesture. */
    void SwitchToIdx(std::int32_t paramIndex);
    void SetItemDisabled(std::int32_t position, bool disabled);
    void SetItemHeight(std::int32_t height) { mItemHeight = height; }
    std::int32_t GetDisplayValue() const { return mDisplayValue; }
    /** The menu is open (its answer comes asynchronously). */
    bool IsPopupShowing() const { return mPresses.Showing(); }

    // IViewControlled
    void UpdateViewFromModel(std::uint32_t paramId) override;

    // SmartComponent and juce::Component
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;

    /** The menu of the items in display order: one entry (id = position + 1) per shown item, or
        one push button per item (kept in `buttons`) when the box uses buttons. */
    juce::PopupMenu BuildMenu(std::vector<std::unique_ptr<Button>>& buttons);
    /** The menu's item height: a fraction of the box's height when "item-height" was given, else
        0 (JUCE's). */
    int MenuItemHeight() const;

protected:
    /** A press the box acts on: enabled, with items, not taken by a MIDI assignment (which it
        reports to the controller); a refused press is logged. */
    bool AcceptsPress(const juce::MouseEvent& event);
    /** Opens the menu; the choice is applied when it answers. */
    void ShowPopup();
    /** The answer of the menu: an item id (position + 1), or 0 when it was dismissed. */
    void OnPopupResult(int result);
    int ItemCount();

    std::int32_t mDisplayValue = 0;
    std::int32_t mNbCharMax = -1;
    bool mShowHeader = true;
    bool mUsesIcon = false;
    juce::Colour mActiveBgColour{0x00FFFFFFu};
    std::int32_t mItemHeight = -1;
    std::string mDefaultText;
    std::vector<std::int32_t> mParamToDisplay;
    std::vector<std::int32_t> mDisplayToParam;
    std::vector<bool> mDisabledItems;
    std::string mHeaderName;
    bool mShowPopup = true;
    float mItemHeightRatio = 1.0f;
    /** Whether the list shows, when it closed, and which presses open it. */
    ListPresses mPresses;
    DeclarativeUI::Signal<void(const std::string&)> mTextChanged;
    DeclarativeUI::Signal<void(int)> mSwitchIdx;
};

} // namespace Velmora::JuceVelmoraLib
