#pragma once
// A patch bay: cable input jacks, each bound to a discrete parameter whose item says which output
// it is plugged into, cable output jacks, and the manager that draws one hanging cable per plugged
// input and lets the user plug, move and unplug cables by dragging between jacks, with context
// menus on both kinds of jack.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/widgets/CableStyle.h"
#include "jucevelmoralib/src/widgets/Combobox.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

/** A titled group of entries of a jack's menu. */
struct CableSubMenu
{
    std::string title;
    std::vector<int> entries;
};

/** The jack of one cable input ("cableinput"): a combo box that shows no text and opens its own
    menu on a right click. */
class CableInput : public Combobox
{
public:
    static CableInput* Create(const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder& builder);

    CableInput(const std::string& name, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId);

    /** "idxVstX_idxVstY_...": the item indexes of one submenu of the jack's menu. */
    void AddSubMenu(const std::string& title, const std::string& displayOrder);
    void SetNoneIndex(int index) { mNoneIndex = index; }
    void SetBypassIndex(int index) { mBypassIndex = index; }
    std::uint32_t GetParamId() const { return mParamId; }
    const std::vector<CableSubMenu>& GetSubMenus() const { return mSubMenus; }

    /** The jack's menu: the submenus of items, "Remove Connection" and "Bypass Default
        Connection"; the choice is written when it answers. */
    juce::PopupMenu BuildInputMenu();
    void OnInputMenuResult(int result);

    void UpdateTextValue() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    std::uint32_t mParamId;
    std::vector<CableSubMenu> mSubMenus;
    int mNoneIndex = -1;
    int mBypassIndex = -1;
};

/** The jack of one cable output ("cableoutput"): the target item it stands for and the colour of
    the cables plugged into it. */
class CableOutput : public DeclarativeUI::SmartComponent
{
public:
    static CableOutput* Create(const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder& builder);

    CableOutput(const std::string& name, std::string target, juce::Colour colour)
        : SmartComponent(name), mTarget(std::move(target)), mCableColour(colour)
    {
    }
    const std::string& GetTarget() const { return mTarget; }
    juce::Colour GetCableColour() const { return mCableColour; }

private:
    std::string mTarget;
    juce::Colour mCableColour;
};

class CableManager : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public juce::Timer
{
public:
    enum DragMode { kIdle = 0, kFromUnpluggedInput = 1, kMovingPlug = 2, kFromOutput = 3 };

    static CableManager* Create(const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    CableManager(const std::string& name, DeclarativeUI::UIBuilder& builder, const std::vector<std::uint32_t>& ids,
                 int nbInputs, int nbOutputs, int noneIndex, const CablePhysics& physics);
    ~CableManager() override;

    /** "idxA_idxB_...": the input positions listed under `title` in an output's menu. */
    void AddInputSubMenu(const std::string& title, const std::string& displayOrder);
    /** Lays cable `input` out between its jacks, or hides it when the input is unplugged or a jack
        is hidden. */
    void UpdateCable(int input);

    /** The output's menu: its target as a header, the input submenus and "Remove Connections";
        the choice is applied when it answers. */
    juce::PopupMenu BuildOutputMenu(int output);
    void OnOutputMenuResult(int output, int result);

    CableStyleHolder* GetCable(int input) { return mCables[static_cast<std::size_t>(input)].get(); }
    CableStyleHolder& GetCurrentCable() { return *mCurrentCable; }
    CablePhysics& GetPhysics() { return *mPhysics; }
    int GetDragMode() const { return mDragMode; }
    /** The item index of input `input`'s parameter: the output it is plugged into. */
    int GetPluggedOutput(int input);
    /** Writes output `output` (or the none index) to input `input`'s parameter, notified. */
    void Plug(int input, int output);
    /** One step of every showing cable's simulation, as the timer runs it. */
    void StepCables(std::int64_t nowMs);

    void UpdateAfterChildrenLoading() override;
    void ResizeSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void timerCallback() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDragged(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* component, bool showing) override;

private:
    int InputPosition(const DeclarativeUI::SmartComponent* component) const;
    int OutputIndex(const DeclarativeUI::SmartComponent* component) const;
    juce::Point<int> CentreOf(const juce::Component& jack) const;
    void SetBorders(bool inputs, bool outputs);
    int ItemCount(int input);

    std::vector<std::uint32_t> mIds;
    int mNbInputs;
    int mNbOutputs;
    int mNoneIndex;
    int mDragOutput;
    std::unique_ptr<CablePhysics> mPhysics;
    std::vector<std::unique_ptr<CableStyleHolder>> mCables;
    std::unique_ptr<CableStyleHolder> mCurrentCable;
    std::vector<CableInput*> mInputs;
    std::vector<CableOutput*> mOutputs;
    int mDragMode = kIdle;
    std::vector<CableSubMenu> mInputSubMenus;
};

} // namespace Velmora::JuceVelmoraLib
