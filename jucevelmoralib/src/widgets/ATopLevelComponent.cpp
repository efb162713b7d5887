/*
 * Shows a pop-up centred in its parent, over a panel that fills the parent and can darken it. The
 * panel is a member of the pop-up but a child of the pop-up's parent, so it is linked in after
 * loading and unlinked in the destructor. Opening sizes and shows the panel before the pop-up is
 * raised above it; closing hides both. A click on the panel and a plain Escape both end in
 * CloseComponent, each under its own flag.
 */
#include "jucevelmoralib/src/widgets/ATopLevelComponent.h"

#include "basictools/CException.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/AWindow.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

namespace {
using Names = ATopLevelComponentNames;
} // namespace

ATopLevelComponent::ATopLevelComponent(const std::string& name, bool closeOnClick, bool closeOnEscape)
    : SmartComponent(name),
      ISmartComponentListener(name),
      mTransparentPanel(name + Names::kTransparentPanelSuffix),
      mCloseOnClick(closeOnClick),
      mCloseOnEscape(closeOnEscape)
{
    mTransparentPanel.AddListener(this);
    // The panel reports a click as soon as the button goes down on it.
    mTransparentPanel.SetClickOnMouseDown(true);
}

ATopLevelComponent::~ATopLevelComponent()
{
    mTransparentPanel.RemoveListener(this);
    // A pop-up destroyed before UpdateAfterChildrenLoading has a panel without a parent, so there
    // is nothing to unlink.
    if (juce::Component* parent = mTransparentPanel.getParentComponent())
        parent->removeChildComponent(&mTransparentPanel);
}

ATopLevelComponent* ATopLevelComponent::Create(const rapidxml::xml_node<>* element, const std::string& name)
{
    const DeclarativeUI::SmartComponentAttribute none;
    const WidgetAttributeReader reader(element, none, true);
    // The unique_ptr frees the component if a later step throws; release() then hands ownership to
    // the caller.
    auto component = std::make_unique<ATopLevelComponent>(name, reader.Bool(Names::kCloseOnClick, false),
                                                          reader.Bool(Names::kCloseOnEscape, false));
    component->SetDarkening(reader.Bool(Names::kDarkeningParent, false));
    return component.release();
}

void ATopLevelComponent::RegisterElements()
{
    DeclarativeUI::ElementTable& table = DeclarativeUI::ElementTable::Instance();
    table.RegisterElement(
        WidgetElementNames::kTopLevel,
        [](const rapidxml::xml_node<>* element, const std::string& title,
           DeclarativeUI::UIBuilder&) { return Create(element, title); },
        DeclarativeUI::AttributeNames{}
            .Add(DeclarativeUI::CommonComponentAttributeNames())
            .Add({Names::kCloseOnClick, Names::kCloseOnEscape, Names::kDarkeningParent}));
    table.RegisterElement(
        WidgetElementNames::kWindow,
        [](const rapidxml::xml_node<>* element, const std::string& title, DeclarativeUI::UIBuilder& builder) {
            return AWindow::Create(element, title, builder.GetRootAttribute());
        },
        DeclarativeUI::AttributeNames{}
            .Add(DeclarativeUI::CommonComponentAttributeNames())
            .Add({AWindowNames::kTitleHeight, AWindowNames::kWindowTitle}));
}

// Changes the background alone: OpenComponent shows the panel with darkening on or off.
void ATopLevelComponent::SetDarkening(bool on)
{
    // Black at alpha 127: half of 255 truncated, the darkening the skins are drawn for.
    mTransparentPanel.SetBackgroundColor(on ? juce::Colour(0x7F000000u) : kNoColour);
}

void ATopLevelComponent::UpdateAfterChildrenLoading()
{
    // The cast also gives null when there is no parent at all, so that case throws too.
    mParentComponent = dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent());
    if (mParentComponent == nullptr)
        HARVEN_THROW_AT("The parent component of toplevel " + getName().toStdString() + " should be a smartcomponent",
                        "jucevelmoralib/src/widgets/ATopLevelComponent");
    // addChildComponent leaves the panel invisible until OpenComponent; -1 puts it last, in front
    // of its siblings.
    mParentComponent->addChildComponent(&mTransparentPanel, -1);
}

void ATopLevelComponent::OpenComponent(const std::string&)
{
    // Opening before the parent is known shows the pop-up where it stands, without the panel.
    if (mParentComponent != nullptr) {
        // Read at each opening, so a parent resized since the last one is covered again.
        mTransparentPanel.setSize(mParentComponent->getWidth(), mParentComponent->getHeight());
        mTransparentPanel.setVisible(true);
        // Each half is truncated by itself: a parent 801 wide and a pop-up 300 wide give x = 400 -
        // 150 = 250. A pop-up larger than its parent gets a negative position.
        setTopLeftPosition(mParentComponent->getWidth() / 2 - getWidth() / 2,
                           mParentComponent->getHeight() / 2 - getHeight() / 2);
    }
    SmartComponent::OpenComponent("");
    // The panel covers the ordinary siblings without taking focus. The always-on-top flag then
    // keeps the pop-up above it, at later openings too.
    mTransparentPanel.toFront(false);
    setAlwaysOnTop(true);
    // Must come before the grab, since JUCE gives focus only to components that want it;
    // keyPressed depends on that focus.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void ATopLevelComponent::CloseComponent(const std::string& text)
{
    mTransparentPanel.setVisible(false);
    SmartComponent::CloseComponent(text);
}

bool ATopLevelComponent::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
        !mods.isAltDown() && mCloseOnEscape) {
        CloseComponent("");
        return true;
    }
    // Returning false lets JUCE offer the key to the parent components.
    return false;
}

void ATopLevelComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component != &mTransparentPanel)
        return;
    CLog::Instance()->Log("gui", 1, "Click on transparent panel ", mTransparentPanel.getName());
    if (mCloseOnClick)
        CloseComponent("");
}

} // namespace Velmora::JuceVelmoraLib
