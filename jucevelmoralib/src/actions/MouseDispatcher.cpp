/*
 * Forwards presses, releases and drags heard on the mask to the targets whose button matches the
 * one held. Create finds the mask and the targets by name under the root component, so they must
 * already be in the tree, and the constructor registers the object as the mask's listener. Each
 * listener callback reads the button from the event's modifiers and calls the matching Dispatch
 * method, which walks mTargets in the order of the description. Targets are plain pointers that
 * the dispatcher does not own.
 */
#include "jucevelmoralib/src/actions/MouseDispatcher.h"

#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/actions/ActionAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/actions/ActionNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;
using ActionAttributes::RequiredText;

namespace {

// A tree without a root gives null just as an unknown name does, so callers have a single failure
// to test.
SmartComponent* FindUnderRoot(UIBuilder& builder, const std::string& name)
{
    SmartComponent* root = builder.GetRootComponent();
    return root != nullptr ? root->FindSmartChild(name, true) : nullptr;
}

} // namespace

MouseDispatcher::MouseDispatcher(const std::string& title, SmartComponent* mask)
    : ISmartComponentListener(title), mMaskComponent(mask)
{
    if (mMaskComponent != nullptr)
        mMaskComponent->AddListener(this);
}

MouseDispatcher::~MouseDispatcher()
{
    // The pointer is null once the mask has reported its own destruction, so the listener is not
    // removed from a component that is gone.
    if (mMaskComponent != nullptr)
        mMaskComponent->RemoveListener(this);
}

MouseDispatcher* MouseDispatcher::Create(const rapidxml::xml_node<>* element, const std::string& title,
                                         UIBuilder& builder)
{
    const std::string maskName = RequiredText(element, ActionNames::kMaskName);
    SmartComponent* mask = FindUnderRoot(builder, maskName);
    if (mask == nullptr)
        HARVEN_THROW("Maskcomponent " + maskName + " not found for MouseDispatcher " + title);
    // Reading the targets may throw; the unique_ptr then destroys the dispatcher, whose destructor
    // takes it off the mask's listeners again.
    auto dispatcher = std::make_unique<MouseDispatcher>(title, mask);
    GetDispatcherTargets(element, builder, *dispatcher);
    return dispatcher.release();
}

void MouseDispatcher::GetDispatcherTargets(const rapidxml::xml_node<>* element, UIBuilder& builder,
                                           MouseDispatcher& dispatcher)
{
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        const std::string name = child->name();
        if (name != ActionNames::kSmartComponent)
            HARVEN_THROW("[MOUSE DISPATCHER] Unknown node " + name);
        const std::string title = RequiredText(child, ActionNames::kTitle);
        SmartComponent* target = FindUnderRoot(builder, title);
        if (target == nullptr)
            HARVEN_THROW("The MouseDispatcher target component " + title + " has not been found.");
        // Any text other than the right-click name counts as the left button; it is not reported
        // as an error.
        const EventType button =
            RequiredText(child, ActionNames::kEventType) == ActionNames::kRightClick ? kRightClick : kLeftClick;
        dispatcher.mTargets.push_back(Target{target, button});
    }
}

void MouseDispatcher::onSmartComponentClicked(SmartComponent*, const juce::MouseEvent& event)
{
    // The two tests are independent: with both buttons held, the right-button targets are served
    // first, then the left-button ones.
    if (event.mods.isRightButtonDown())
        DispatchMouseDown(kRightClick, event);
    if (event.mods.isLeftButtonDown())
        DispatchMouseDown(kLeftClick, event);
}

void MouseDispatcher::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent& event)
{
    // JUCE's mouse-up event still carries the button being released in its modifiers, so the same
    // test works here as for a press.
    if (event.mods.isRightButtonDown())
        DispatchMouseUp(kRightClick, event);
    if (event.mods.isLeftButtonDown())
        DispatchMouseUp(kLeftClick, event);
}

void MouseDispatcher::onSmartComponentDragged(SmartComponent*, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        DispatchMouseDrag(kRightClick, event);
    if (event.mods.isLeftButtonDown())
        DispatchMouseDrag(kLeftClick, event);
}

void MouseDispatcher::onSmartComponentDestroyed(SmartComponent* component)
{
    if (component != mMaskComponent)
        return;
    mMaskComponent = nullptr;
    mTargets.clear();
}

void MouseDispatcher::DispatchMouseDown(EventType button, const juce::MouseEvent& event)
{
    for (const Target& target : mTargets)
        if (target.mButton == button)
            target.mComponent->mouseDown(event);
}

void MouseDispatcher::DispatchMouseUp(EventType button, const juce::MouseEvent& event)
{
    for (const Target& target : mTargets)
        if (target.mButton == button)
            target.mComponent->mouseUp(event);
}

void MouseDispatcher::DispatchMouseDrag(EventType button, const juce::MouseEvent& event)
{
    for (const Target& target : mTargets) {
        if (target.mButton != button)
            continue;
        // The target is raised before it handles the drag, then the mask is raised above it again.
        // Without that second step the target would stay on top and cover the mask where they
        // overlap.
        target.mComponent->toFront(true);
        target.mComponent->mouseDrag(event);
        if (mMaskComponent != nullptr)
            mMaskComponent->toFront(true);
    }
}

} // namespace Velmora::JuceVelmoraLib
