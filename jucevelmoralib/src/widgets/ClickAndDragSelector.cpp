/*
 * Spreads one press over the controls the pointer then crosses. Create looks the parent and
 * members up by name, so those components must exist before this element is read. The listener
 * callbacks run as a sequence: a click stores the pressed control's value in mValue, drags apply
 * the gesture to whatever lies under the pointer, and mouse-up resets mValue and the sweep flag.
 * Buttons copy mValue, while sliders get a simulated press at the pointer. Once mParent is null,
 * drags do nothing.
 */
#include "jucevelmoralib/src/widgets/ClickAndDragSelector.h"

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/Slider.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kLocation = "jucevelmoralib/src/widgets/ClickAndDragSelector";
using Names = ClickAndDragSelectorNames;

// Reads an attribute that must be present and replaces the string constants in its text. Absence
// throws, so callers need no check of their own.
std::string RequiredText(const rapidxml::xml_node<>* element, const std::string& name,
                         const SmartComponentAttribute& record)
{
    const rapidxml::xml_attribute<>* attribute = element->first_attribute(name.c_str());
    if (attribute == nullptr)
        throw CException("Attribute (" + name + ") required not defined", kLocation, __LINE__);
    return ReplaceConstants(attribute->value(), record.mStringConstants);
}

} // namespace

void ClickAndDragSelector::RegisterElements()
{
    ActionTable::Instance().Register(
        WidgetElementNames::kClickAndDragSelector,
        [](const rapidxml::xml_node<>* element, const std::string& title, UIBuilder& builder) -> ISmartComponentListener* {
            return Create(element, title, builder);
        },
        AttributeNames{kAttrTitle, Names::kParentName}.Child(Names::kChildren, AttributeNames{Names::kComponent}));
}

ClickAndDragSelector* ClickAndDragSelector::Create(const rapidxml::xml_node<>* element, const std::string& title,
                                                   UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const std::string parentName = RequiredText(element, Names::kParentName, record);
    SmartComponent* root = builder.GetRootComponent();
    SmartComponent* parent = root != nullptr ? root->FindSmartChild(parentName, true) : nullptr;
    if (parent == nullptr)
        throw CException("Parentcomponent " + parentName + " not found for ClickAndDragSelector " + title, kLocation,
                         __LINE__);
    // If a later child is missing or refused, the exception destroys the selector, and its
    // destructor takes it off the listener lists of the members added so far.
    auto selector = std::make_unique<ClickAndDragSelector>(title, parent);
    for (const rapidxml::xml_node<>* child = element->first_node(Names::kChildren.c_str()); child != nullptr;
         child = child->next_sibling(Names::kChildren.c_str())) {
        const std::string name = RequiredText(child, Names::kComponent, record);
        SmartComponent* member = parent->FindSmartChild(name, true);
        if (member == nullptr)
            throw CException("Child component " + name + " not found for ClickAndDragSelector " + title, kLocation,
                             __LINE__);
        selector->AddChild(member);
    }
    return selector.release();
}

ClickAndDragSelector::ClickAndDragSelector(const std::string& title, SmartComponent* parent)
    : ISmartComponentListener(title), mParent(parent)
{
}

ClickAndDragSelector::~ClickAndDragSelector() { Forget(); }

// Unregisters from the members still listed, so that they do not keep a pointer to a selector that
// is being destroyed.
void ClickAndDragSelector::Forget()
{
    for (SmartComponent* member : mMembers)
        member->RemoveListener(this);
    mMembers.clear();
    mParent = nullptr;
}

void ClickAndDragSelector::AddChild(SmartComponent* component)
{
    // mValue is stored in the click callback. A control that reports its click at release would
    // leave mValue at -1 for the whole drag, and -1 > 0 is false, so the buttons passed would be
    // switched off whatever the pressed one shows.
    if (!component->IsClickOnMouseDown())
        throw CException("Button " + component->getName().toStdString() +
                             " should be trigonmousedown to be used on ClickAndDragSelector",
                         kLocation, __LINE__);
    mMembers.push_back(component);
    component->AddListener(this);
}

void ClickAndDragSelector::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (auto* button = dynamic_cast<Button*>(component)) {
        // The pressed button's state becomes 1 or 0, which the drag callback compares with 0 to
        // get the state to copy.
        mValue = button->GetToggleState() ? 1.0f : 0.0f;
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Click on button ", button->getName().toStdString(),
                              " on the ClickAndDragSelector : ", mValue);
    } else if (auto* slider = dynamic_cast<Slider*>(component)) {
        // These two settings reverse what a sweep puts on the sliders it passes. Mouse-up does not
        // restore them, so a slider used in an earlier sweep becomes draggable again here.
        slider->SetDragDisabled(false);
        slider->SetJumpOnlyOutsideCursor(true);
        mValue = slider->GetSliderValue();
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Click on slider ", slider->getName().toStdString(),
                              " on the ClickAndDragSelector : ", mValue);
    }
}

void ClickAndDragSelector::onSmartComponentDragged(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || mParent == nullptr)
        return;
    // Drag events keep going to the control that was pressed, with positions relative to it, so
    // the point is converted before the parent is searched. The cast gives null when nothing, or a
    // component of another kind, lies there.
    const juce::Point<int> p = mParent->getLocalPoint(component, event.getPosition());
    auto* target = dynamic_cast<SmartComponent*>(mParent->getComponentAt(p));
    // Drag events repeat while the pointer stays on one button. The state comparison lets a button
    // through once and skips those that already match, so the parameter is not written again at
    // each movement.
    if (auto* button = dynamic_cast<Button*>(target); button != nullptr && button->GetToggleState() != (mValue > 0.0f)) {
        CLog::Instance()->Log("gui", 1, HARVEN_LOG_LOCATION, "Drag on button ", component->getName().toStdString(),
                              "->", button->getName().toStdString(), " on the ClickAndDragSelector : ", mValue);
        button->SetToggleState(mValue > 0.0f);
        if (auto* controlled = dynamic_cast<ButtonControlled*>(button))
            controlled->SendValueToParameter();
    }
    // From here on a pressed slider is needed; a drag that began on a button ends here.
    auto* pressed = dynamic_cast<Slider*>(component);
    if (pressed == nullptr)
        return;
    auto* slider = dynamic_cast<Slider*>(target);
    if (slider == nullptr) {
        // Off the row: the slider in the pointer's column (or row) at the press height.
        juce::Component* top = component->getTopLevelComponent();
        // Both points are taken in top-level coordinates, so the search below can find sliders
        // outside mParent. For a vertical fader pressed at (10, 50) with the pointer now at (70,
        // -20), the projected point is (70, 50): the fader in the pointer's column is found
        // although the pointer is above the row.
        const juce::Point<int> now = top->getLocalPoint(component, event.getPosition());
        const juce::Point<int> down = top->getLocalPoint(component, event.getMouseDownPosition());
        juce::Point<int> projected;
        switch (pressed->GetStyle()) {
        case Slider::kVerticalFader:
        case Slider::kVerticalBar:
        case Slider::kVerticalFaderAndBar:
        case Slider::kDraggableIcon:
            projected = {now.x, down.y};
            break;
        case Slider::kHorizontalFader:
        case Slider::kHorizontalBar:
        case Slider::kHorizontalFaderAndBar:
            projected = {down.x, now.y};
            break;
        default:
            break;
        }
        slider = dynamic_cast<Slider*>(top->getComponentAt(projected));
        if (slider == nullptr)
            return;
    }
    // Runs once per gesture, when the pointer first reaches another slider. Until then the pressed
    // slider follows its ordinary drag; from here its own dragging is off and its tooltip hidden.
    // The flag stays set until release, so coming back to the pressed slider makes it jump like
    // the others.
    if (slider != pressed && !mDraggingAcrossSliders) {
        mDraggingAcrossSliders = true;
        pressed->SetDragDisabled(true);
        pressed->SetShowParamTooltip(false);
        pressed->mouseExit(event);
    }
    if (mDraggingAcrossSliders) {
        // Dragging is disabled and jumps are allowed on the cursor too, so that the simulated
        // press moves the slider to the pointer wherever it lands. The event is first converted to
        // that slider's coordinates.
        slider->SetDragDisabled(true);
        slider->SetJumpOnlyOutsideCursor(false);
        slider->mouseDown(event.getEventRelativeTo(slider));
        // Each jump is a whole edit gesture of its own: the slider sees no release.
        slider->EndDragGesture();
    }
}

void ClickAndDragSelector::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent&)
{
    // -1 marks that no press is held; stored button states are 0 or 1.
    mValue = -1.0f;
    mDraggingAcrossSliders = false;
    // Undoes the tooltip switch made when the sweep left the pressed control, which is also the
    // one that receives the release.
    if (auto* view = dynamic_cast<IViewControlled*>(component))
        view->SetShowParamTooltip(true);
}

void ClickAndDragSelector::onSmartComponentDestroyed(SmartComponent*)
{
    // One destroyed component ends the selector for the whole row: with mParent null, later drags
    // return at their first check.
    mMembers.clear();
    mParent = nullptr;
}

} // namespace Velmora::JuceVelmoraLib
