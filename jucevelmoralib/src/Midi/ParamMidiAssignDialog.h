#pragma once
// ParamMidiAssignDialog: the "MIDI Control Setup" balloon the editor shows next to a parameter's
// widget while MIDI learn is on. It shows which hardware controller drives the parameter, lets the
// user remove that assignment, set the range the controller covers (shown 0 to 1, stored 0 to 127)
// and make the controller relative. Each change is saved at once; a save that is refused says why
// in place of "Learning...". Its arrow points at the widget. One per GUI, made hidden from
// the shared component "dialog_midi_assign" and added to the root; tooltips stay off it while it
// shows. Message thread only.

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"

namespace Velmora::JuceVelmoraLib {

class Button;
class IMidiAssignmentManager;

namespace DeclarativeUI {
class UIBuilder;
}

class ParamMidiAssignDialog : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::ISmartComponentListener,
                              public DeclarativeUI::IViewControlled,
                              public juce::Button::Listener,
                              public juce::Slider::Listener,
                              public KeepsTooltipsClear
{
public:
    static constexpr int kWidth = 310;
    static constexpr int kHeight = 140;
    /** The line that names the parameter: a display name of up to 32 characters fits whole. */
    static constexpr int kNameX = 12;
    static constexpr int kNameWidth = 286;
    /** Distance between the dialog and the widget it points at. */
    static constexpr int kGap = 20;

    /** Bound to "ParamIdMidiAssignmentChanged" and "MIDI Assign" of `manager` through `builder`. */
    ParamMidiAssignDialog(IMidiAssignmentManager* manager, DeclarativeUI::UIBuilder& builder);
    ~ParamMidiAssignDialog() override;

    /** Enters "dialog_midi_assign" in the shared-components table. */
    static void Register();
    /** The dialog `builder` made from its description; null when it has none. */
    static ParamMidiAssignDialog* Find(const DeclarativeUI::UIBuilder& builder);

    void SetParamId(std::int32_t paramId) { mParamId = paramId; }
    std::int32_t GetParamId() const { return mParamId; }
    /** Fills the labels, sliders and toggle from the manager's current assignment. */
    void RefreshAssignment();
    /** Moves the dialog beside `target` inside the top-level component, arrow towards it. */
    void PlaceNextToComponent(DeclarativeUI::SmartComponent* target);

    // IViewControlled
    void UpdateViewFromModel(std::uint32_t paramId) override;
    // SmartComponent
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    // ISmartComponentListener
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    // juce::Button::Listener, juce::Slider::Listener
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider*) override {}
    void sliderDragEnded(juce::Slider*) override;

    bool IsPlacedLeft() const { return mPlaceLeft; }
    bool IsPlacedAbove() const { return mPlaceAbove; }
    juce::Label& GetNameLabel() { return mNameLabel; }
    juce::Label& GetLearningLabel() { return mLearningLabel; }
    juce::Label& GetStateLabel() { return mStateLabel; }
    juce::Label& GetAssignmentLabel() { return mAssignmentLabel; }
    /** Why the last save of a change was refused ("Not saved: ..."); empty after one that was not. */
    juce::Label& GetSaveProblemLabel() { return mSaveProblemLabel; }
    juce::Label& GetMinCaption() { return mMinCaption; }
    juce::TextButton& GetUnassignButton() { return mUnassignButton; }
    juce::ToggleButton& GetRelativeToggle() { return mRelativeToggle; }
    juce::Slider& GetMinSlider() { return mMinSlider; }
    juce::Slider& GetMaxSlider() { return mMaxSlider; }
    Button& GetCloseButton() { return *mCloseButton; }
    juce::BubbleMessageComponent& GetBubble() { return mBubble; }

private:
    /** The balloon's outline (with `header` true, only the part above the header line). */
    juce::Path Balloon(bool header) const;
    std::int32_t AssignmentChangedId() const;
    /** Saves the user's configurations and shows why when that is refused. */
    void SaveChange();

    juce::Label mTitleLabel;
    std::unique_ptr<Button> mCloseButton;
    juce::BubbleMessageComponent mBubble{150};
    juce::Label mNameLabel;
    juce::Label mLearningLabel;
    juce::Label mSaveProblemLabel;
    juce::Label mStateLabel;
    juce::Label mAssignmentLabel;
    juce::Label mMinCaption;
    juce::Label mMaxCaption;
    juce::TextButton mUnassignButton;
    juce::ToggleButton mRelativeToggle;
    juce::Slider mMinSlider;
    juce::Slider mMaxSlider;
    IMidiAssignmentManager* mManager;
    std::int32_t mParamId = -1;
    std::int32_t mController = -1;
    std::int32_t mChannel = -1;
    bool mPlaceLeft = true;
    bool mPlaceAbove = true;
};

} // namespace Velmora::JuceVelmoraLib
