/*
 * Draws the assignment overlay of a widget and keeps its small controller label up to date. Init
 * records what the parameter can do, and those capabilities then gate the mode setters, so a mode
 * it cannot take never gets switched on. Paint turns the resulting flags into a frame and one tint
 * colour. UpdateAssignmentLabel fetches the assignment from the manager, and Paint reads the
 * stored controller number to choose the learn tint.
 */
#include "jucevelmoralib/src/Midi/MidiAssignable.h"

#include <string>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/Midi/MidiConfigManager.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr int kLabelHeight = 15;
constexpr float kLabelFontHeight = 10.0f;
/** The tints are drawn at half opacity so that the widget shows through. */
constexpr juce::uint8 kTintAlpha = 127;

juce::Colour Tint(juce::Colour colour) { return colour.withAlpha(kTintAlpha); }

} // namespace

// These are defaulted here rather than in the header because destroying the unique_ptr needs the
// complete SmartComponent type.
MidiAssignable::MidiAssignable() = default;
MidiAssignable::~MidiAssignable() = default;
MidiAssignable::MidiAssignable(MidiAssignable&&) noexcept = default;
MidiAssignable& MidiAssignable::operator=(MidiAssignable&&) noexcept = default;

void MidiAssignable::Init(MidiConfigManager* manager, DeclarativeUI::SmartComponent* component,
                          IParameterController* controller)
{
    if (component == nullptr)
        HARVEN_THROW_AT("Cannot have a parent null", "Velmora::JuceVelmoraLib::MidiAssignable::Init");
    // Returning here leaves the manager null and every capability false, so painting, label
    // updates and the setters do nothing.
    if (controller == nullptr)
        return;
    mManager = manager;
    mComponent = component;

    if (controller->IsMidiAssignable()) {
        mCCAssignable = true;
        mLabel = std::make_unique<DeclarativeUI::SmartComponent>("MidiCCLabel");
        mLabel->SetFont(mLabel->GetScaledFont().withHeight(kLabelFontHeight));
        mLabel->setColour(juce::Label::textColourId, juce::Colours::black);
        // The label's place comes from the component's size at this moment, so the component needs
        // its bounds first: a height of 60 puts the label at y 45.
        mLabel->setBounds(0, component->getHeight() - kLabelHeight, component->getWidth(), kLabelHeight);
        mLabel->setInterceptsMouseClicks(false, false);
        // addChildComponent adds the label hidden; SetMidiLearnMode shows it. mLabel keeps the
        // ownership.
        component->addChildComponent(mLabel.get());
    }
    if (controller->IsMappable())
        mMappable = true;
    if (controller->IsAutomatable())
        mAutomatable = true;
}

bool MidiAssignable::Paint(juce::Graphics& g)
{
    // Init sets manager and component together, so the manager test also covers the use of
    // mComponent.
    if (mManager == nullptr || !HasHighlight() || !mComponent->isEnabled())
        return false;

    if (mSelected) {
        g.setColour(juce::Colours::black);
        g.drawRoundedRectangle(1.0f, 1.0f, static_cast<float>(mComponent->getWidth() - 1),
                               static_cast<float>(mComponent->getHeight() - 1), 1.0f, 2.0f);
    }

    // The last setColour wins. As the setters are gated, an active mode always reaches a branch
    // that sets a tint or returns false, so the black of the frame is never left as the fill
    // colour.
    if (mMappable && mMapMode) {
        g.setColour(Tint(mSelected ? juce::Colours::red : juce::Colours::green));
    } else if (mAutomatable && (mMapMode || mMacroMode)) {
        // Without an active source the widget is not filled, though a selection frame drawn above
        // remains.
        if (!mSourceActive)
            return false;
        g.setColour(Tint(mTarget ? juce::Colours::red : juce::Colours::darkcyan));
    }
    // Learning shows over the mapping tints: unassigned and assigned parameters apart.
    if (mCCAssignable && mLearnMode)
        g.setColour(Tint(mController == -1 ? juce::Colours::blueviolet : juce::Colours::red));
    return true;
}

void MidiAssignable::Repaint()
{
    if (mComponent != nullptr)
        mComponent->repaint();
}

void MidiAssignable::SetGated(bool gate, bool& flag, bool value)
{
    if (!gate)
        return;
    flag = value;
    Repaint();
}

void MidiAssignable::SetSelected(bool selected) { SetGated(mCCAssignable || mMappable, mSelected, selected); }

void MidiAssignable::SetMidiLearnMode(bool on)
{
    if (mCCAssignable)
        mLabel->setVisible(on);
    SetGated(mCCAssignable, mLearnMode, on);
}

void MidiAssignable::SetMapAssignMode(bool on) { SetGated(mMappable || mAutomatable, mMapMode, on); }

void MidiAssignable::SetMacroAssignMode(bool on)
{
    // Macro mode brings its own active source; otherwise Paint would return early in this mode.
    if (mAutomatable)
        mSourceActive = on;
    SetGated(mAutomatable, mMacroMode, on);
}

void MidiAssignable::SetMapSourceActive(bool active) { SetGated(mAutomatable, mSourceActive, active); }

void MidiAssignable::SetMapTarget(bool target) { SetGated(mAutomatable, mTarget, target); }

void MidiAssignable::UpdateAssignmentLabel(int paramId)
{
    if (!mCCAssignable || mManager == nullptr)
        return;
    int controller = -1;
    int channel = -1;
    mManager->GetMIDICCAssignedToParam(paramId, controller, channel);
    mController = controller;
    mChannel = channel;
    // Channels are stored from 0 but shown from 1: controller 74 on channel 0 reads "74[1]".
    const std::string text =
        mController == -1 ? std::string() : std::to_string(mController) + "[" + std::to_string(mChannel + 1) + "]";
    mLabel->SetText(text);
    mLabel->repaint();
    Repaint();
}

} // namespace Velmora::JuceVelmoraLib
