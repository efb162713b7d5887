#include "jucevelmoralib/src/Midi/ParamMidiAssignDialog.h"

#include <cmath>
#include <cstring>

#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/Midi/IMidiAssignmentManager.h"
#include "jucevelmoralib/src/Midi/MidiAssignmentConfig.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr const char* kPlaceLocation = "Velmora::JuceVelmoraLib::ParamMidiAssignDialog::PlaceNextToComponent";
const juce::Colour kGrey(0xff808080);
constexpr int kMargin = 10;
constexpr int kArrow = 10;
constexpr int kHeaderY = kMargin + 19;
constexpr int kBubbleMs = 1000;
/** The predefined images of the close button: pressed and inactive. */
constexpr std::int32_t kCloseOnImage = 0;
constexpr std::int32_t kCloseOffImage = 2;

} // namespace

void ParamMidiAssignDialog::Register()
{
    DeclarativeUI::SharedComponentTable::Instance().Register(
        DeclarativeUI::kElementDialogMidiAssign,
        [](const rapidxml::xml_node<>*, DeclarativeUI::UIBuilder& builder) {
            auto* dialog = new ParamMidiAssignDialog(builder.GetMidiAssignmentManager(), builder);
            if (builder.GetRootComponent() != nullptr)
                builder.GetRootComponent()->addChildComponent(dialog);
            return new DeclarativeUI::OwnedSharedSet<ParamMidiAssignDialog>(dialog);
        },
        DeclarativeUI::AttributeNames::None());
}

ParamMidiAssignDialog* ParamMidiAssignDialog::Find(const DeclarativeUI::UIBuilder& builder)
{
    return builder.GetSharedObject<ParamMidiAssignDialog>(DeclarativeUI::kElementDialogMidiAssign);
}

ParamMidiAssignDialog::ParamMidiAssignDialog(IMidiAssignmentManager* manager, DeclarativeUI::UIBuilder& builder)
    : SmartComponent("Midi_Assignment_Dialog"),
      ISmartComponentListener("Midi_Assignment_Dialog_Listener"),
      IViewControlled(&builder,
                      std::vector<std::uint32_t>{static_cast<std::uint32_t>(manager->GetMidiAssignmentChangedParamId()),
                                                 static_cast<std::uint32_t>(manager->GetMidiAssignParamId())},
                      nullptr),
      mCloseButton(std::make_unique<Button>("MidiAssignDialog_Quit", false)),
      mManager(manager)
{
    mTitleLabel.setText("MIDI Control Setup", juce::dontSendNotification);
    VelmoraImageManager* images = VelmoraImageManager::Instance();
    mCloseButton->AddImage("img-on", images->GetPredefinedImagePath(kCloseOnImage), false);
    mCloseButton->AddImage("img-off", images->GetPredefinedImagePath(kCloseOffImage), false);
    mCloseButton->AddListener(this);
    addChildComponent(mBubble);
    mBubble.setAlwaysOnTop(true);
    mLearningLabel.setText("Learning...", juce::dontSendNotification);
    mSaveProblemLabel.setColour(juce::Label::textColourId, juce::Colours::red);
    mSaveProblemLabel.setFont(juce::Font(13.0f));
    mSaveProblemLabel.setMinimumHorizontalScale(0.5f);
    mNameLabel.setMinimumHorizontalScale(1.0f); // the name whole, never squeezed
    mMinCaption.setText("MIN", juce::dontSendNotification);
    mMaxCaption.setText("MAX", juce::dontSendNotification);
    mUnassignButton.setButtonText("UNASSIGN");
    mUnassignButton.addListener(this);
    mRelativeToggle.setButtonText("Is Relative");
    mRelativeToggle.setClickingTogglesState(true);
    mRelativeToggle.setColour(juce::ToggleButton::textColourId, getLookAndFeel().findColour(juce::Label::textColourId));
    mRelativeToggle.setEnabled(false);
    mRelativeToggle.addListener(this);
    for (juce::Slider* slider : {&mMinSlider, &mMaxSlider}) {
        slider->setSliderStyle(juce::Slider::LinearVertical);
        slider->setTextBoxStyle(juce::Slider::NoTextBox, false, slider->getTextBoxWidth(), slider->getTextBoxHeight());
        slider->setRange(0.0, 1.0);
        slider->addListener(this);
    }
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&mTitleLabel, mCloseButton.get(), &mNameLabel, &mLearningLabel,
                                                 &mSaveProblemLabel, &mStateLabel, &mAssignmentLabel, &mMinCaption,
                                                 &mMaxCaption, &mUnassignButton, &mRelativeToggle, &mMinSlider,
                                                 &mMaxSlider})
        addAndMakeVisible(child);
    setAlwaysOnTop(true);
    setInterceptsMouseClicks(false, true);
    setSize(kWidth, kHeight);
    ResizeSmartChildren();
    setVisible(false);
}

ParamMidiAssignDialog::~ParamMidiAssignDialog()
{
    mCloseButton->RemoveListener(this);
    mUnassignButton.removeListener(this);
    mRelativeToggle.removeListener(this);
    mMinSlider.removeListener(this);
    mMaxSlider.removeListener(this);
}

std::int32_t ParamMidiAssignDialog::AssignmentChangedId() const { return mManager->GetMidiAssignmentChangedParamId(); }

void ParamMidiAssignDialog::SaveChange()
{
    const std::string why = mManager->SaveUserMidiConfigs();
    const juce::String text = why.empty() ? juce::String() : "Not saved: " + juce::String::fromUTF8(why.c_str());
    mSaveProblemLabel.setText(text, juce::dontSendNotification);
    mSaveProblemLabel.setTooltip(text);
    mLearningLabel.setVisible(why.empty());
}

// ---- Layout and drawing -------------------------------------------------------------------------

void ParamMidiAssignDialog::ResizeSmartChildren()
{
    mCloseButton->setBounds(279, 11, 18, 18);
    mTitleLabel.setBounds(12, 10, 286, 16);
    // The parameter's name on a line of its own, across the balloon.
    mNameLabel.setBounds(kNameX, 32, kNameWidth, 20);
    mLearningLabel.setBounds(12, 55, 94, 20);
    mSaveProblemLabel.setBounds(12, 55, 210, 20);
    mMinCaption.setBounds(230, 55, 45, 20);
    mMaxCaption.setBounds(262, 55, 45, 20);
    mStateLabel.setBounds(12, 77, 114, 20);
    mAssignmentLabel.setBounds(110, 77, 114, 20);
    mUnassignButton.setBounds(110, 99, 80, 20);
    mMinSlider.setBounds(223, 78, 45, 50);
    mMaxSlider.setBounds(256, 78, 45, 50);
    mRelativeToggle.setBounds(12, 102, 96, 20);
}

juce::Path ParamMidiAssignDialog::Balloon(bool header) const
{
    const float w = kWidth, h = kHeight, m = kMargin, a = kArrow;
    const bool topRight = mPlaceLeft && !mPlaceAbove;
    const bool bottomRight = mPlaceLeft && mPlaceAbove;
    const bool bottomLeft = mPlaceAbove && !mPlaceLeft;
    const bool topLeft = !mPlaceLeft && !mPlaceAbove;
    juce::Path path;
    path.startNewSubPath(w / 2.0f, m);
    if (topRight) {
        path.lineTo(w - m - a, m);
        path.lineTo(w, 0.0f);
        path.lineTo(w - m, m + a);
    } else {
        path.lineTo(w - m, m);
    }
    if (header) {
        path.lineTo(w - m, kHeaderY);
        path.lineTo(m, kHeaderY);
    } else {
        if (bottomRight) {
            path.lineTo(w - m, h - m - a);
            path.lineTo(w, h);
            path.lineTo(w - m - a, h - m);
        } else {
            path.lineTo(w - m, h - m);
        }
        if (bottomLeft) {
            path.lineTo(m + a, h - m);
            path.lineTo(0.0f, h);
            path.lineTo(m, h - m - a);
        } else {
            path.lineTo(m, h - m);
        }
    }
    if (topLeft) {
        path.lineTo(m, m + a);
        path.lineTo(0.0f, 0.0f);
        path.lineTo(m + a, m);
    } else {
        path.lineTo(m, m);
    }
    path.closeSubPath();
    return path;
}

void ParamMidiAssignDialog::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Path outline = Balloon(false);
    // Opaque: the editor's labels under the balloon never show through its text.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff323232), 0.0f, kMargin, juce::Colour(0xff252525), 0.0f,
                                           kHeight - kMargin, false));
    g.fillPath(outline);
    g.setColour(juce::Colour(0xff2a2f39));
    g.fillPath(Balloon(true));
    g.setColour(juce::Colours::black);
    g.drawHorizontalLine(kHeaderY, kMargin, kWidth - kMargin);
    g.setColour(juce::Colour(0xff323232));
    g.strokePath(outline, juce::PathStrokeType(1.0f));
}

void ParamMidiAssignDialog::PlaceNextToComponent(DeclarativeUI::SmartComponent* target)
{
    juce::Component* top = getTopLevelComponent();
    if (target == nullptr || top == nullptr)
        return;
    const juce::Point<int> d = target->getScreenPosition() - top->getScreenPosition();
    const int right = top->getWidth() - (d.x + target->getWidth());
    const int below = top->getHeight() - (d.y + target->getHeight());
    int x = 0;
    int y = 0;
    if (d.x > kWidth + kGap) {
        x = d.x - (kWidth + kGap);
        mPlaceLeft = true;
    } else if (right > kWidth + kGap) {
        x = d.x + target->getWidth() + kGap;
        mPlaceLeft = false;
    } else {
        CLog::Instance()->Log("gui", 4, "ParamMidiAssignDialog:207 [ ", kPlaceLocation, " ] ");
    }
    if (d.y > kHeight + kGap) {
        y = d.y - (kHeight + kGap);
        mPlaceAbove = true;
    } else if (below > kHeight + kGap) {
        y = d.y + target->getHeight() + kGap;
        mPlaceAbove = false;
    } else {
        CLog::Instance()->Log("gui", 4, "ParamMidiAssignDialog:219 [ ", kPlaceLocation, " ] ");
    }
    juce::Point<int> at(x, y);
    at += top->getScreenPosition();
    if (juce::Component* parent = getParentComponent())
        at -= parent->getScreenPosition();
    setTopLeftPosition(at);
    repaint();
}

// ---- Content ------------------------------------------------------------------------------------

void ParamMidiAssignDialog::RefreshAssignment()
{
    mNameLabel.setText(mManager->GetParamName(mParamId), juce::dontSendNotification);
    int controller = -1;
    int channel = -1;
    mManager->GetMIDICCAssignedToParam(mParamId, controller, channel);
    mController = controller;
    mChannel = channel;
    const juce::Colour text = getLookAndFeel().findColour(juce::Label::textColourId);
    if (controller == -1) {
        mStateLabel.setText("UNASSIGNED", juce::dontSendNotification);
        mAssignmentLabel.setText("", juce::dontSendNotification);
        for (juce::Label* label : {&mStateLabel, &mMinCaption, &mMaxCaption})
            label->setColour(juce::Label::textColourId, kGrey);
        mUnassignButton.setEnabled(false);
        mMinSlider.setValue(0.0, juce::dontSendNotification);
        mMaxSlider.setValue(1.0, juce::dontSendNotification);
        mMinSlider.setEnabled(false);
        mMaxSlider.setEnabled(false);
        mRelativeToggle.setEnabled(false);
        mRelativeToggle.setToggleState(true, juce::dontSendNotification);
        repaint();
        return;
    }
    mStateLabel.setText("ASSIGNED TO:", juce::dontSendNotification);
    juce::String assigned;
    if (controller < 128)
        assigned = "CC# " + juce::String(controller) + ", Ch " + juce::String(channel + 1);
    else if (mManager->IsAftertouch(controller))
        assigned = "Aftertouch";
    else if (mManager->IsPitchBend(controller))
        assigned = "Pitch-bend";
    else
        HARVEN_LOG_FAILED_CHECK("gui", "controller < 128", "controller ", controller);
    mAssignmentLabel.setText(assigned, juce::dontSendNotification);
    mUnassignButton.setEnabled(true);
    for (juce::Label* label : {&mStateLabel, &mMinCaption, &mMaxCaption})
        label->setColour(juce::Label::textColourId, text);
    const int index = MidiAssignmentConfig::GetAssignableControllerIndex(controller, channel);
    if (index < 0)
        return;
    const MidiCCAssignment& entry = mManager->GetCurrentMidiConfig().Entry(index);
    mMinSlider.setValue(entry.mMin / 127.0, juce::dontSendNotification);
    mMaxSlider.setValue(entry.mMax / 127.0, juce::dontSendNotification);
    mMinSlider.setEnabled(true);
    mMaxSlider.setEnabled(true);
    mRelativeToggle.setEnabled(true);
    mRelativeToggle.setToggleState(entry.mIsRelative == 1, juce::dontSendNotification);
    repaint();
}

void ParamMidiAssignDialog::UpdateViewFromModel(std::uint32_t paramId)
{
    if (static_cast<std::int32_t>(paramId) == AssignmentChangedId()) {
        if (mParamId == -1)
            return;
        const std::string record = GetParameterController(paramId)->GetDataValue();
        if (record.size() < sizeof(std::int32_t))
            return;
        std::int32_t changed = 0;
        std::memcpy(&changed, record.data(), sizeof changed);
        if (changed == -1 || changed == mParamId)
            RefreshAssignment();
        // A learn, a removal or the relative flag of this parameter's assignment.
        if (changed == mParamId)
            SaveChange();
    } else if (static_cast<std::int32_t>(paramId) == mManager->GetMidiAssignParamId()) {
        if (GetParameterController(paramId)->GetValue() == 0.0f && isVisible())
            CloseComponent("");
    }
}

// ---- User input ---------------------------------------------------------------------------------

void ParamMidiAssignDialog::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mCloseButton.get())
        CloseComponent("");
}

void ParamMidiAssignDialog::buttonClicked(juce::Button* button)
{
    if (button == &mUnassignButton) {
        mManager->SetMIDICCAssigned(mParamId, -1, -1);
        mController = -1;
        mChannel = -1;
        const MidiAssignment record = MidiAssignment::Make(mParamId, -1, -1, false);
        const auto changedId = static_cast<std::uint32_t>(AssignmentChangedId());
        GetParameterController(changedId)->SetDataValue(&record, sizeof record, false);
        RefreshAssignment();
        SaveChange();
    } else if (button == &mRelativeToggle && mController != -1 && mChannel != -1) {
        mManager->SetMIDICCRelative(mRelativeToggle.getToggleState(), mController, mChannel);
        SaveChange();
    }
}

void ParamMidiAssignDialog::sliderValueChanged(juce::Slider* slider)
{
    if (mParamId == -1 || mController == -1 || mChannel == -1)
        return;
    juce::AttributedString text;
    text.append(juce::String(slider->getValue(), 2), juce::Font(14.0f), juce::Colours::white);
    mBubble.showAt(slider, text, kBubbleMs, true, false);
    mBubble.setAlpha(1.0f);
    const int index = MidiAssignmentConfig::GetAssignableControllerIndex(mController, mChannel);
    if (index < 0)
        return;
    MidiAssignmentConfig config = mManager->GetCurrentMidiConfig();
    MidiCCAssignment& entry = config.Entry(index);
    entry.mMin = static_cast<std::int32_t>(std::round(mMinSlider.getValue() * 127.0));
    entry.mMax = static_cast<std::int32_t>(std::round(mMaxSlider.getValue() * 127.0));
    mManager->SetMidiConfig(mManager->GetCurrentMidiConfigName(), config);
}

void ParamMidiAssignDialog::sliderDragEnded(juce::Slider*)
{
    // Once per drag: the range is written when the user lets go.
    if (mParamId != -1 && mController != -1)
        SaveChange();
}

} // namespace Velmora::JuceVelmoraLib
