/*
 * Puts one text into two panels that live in the manager's parent, not in the manager, and shows
 * either of them on request. The host is taken over when the manager gets its parent; until then
 * requests to show a text do nothing. Sizes follow from a font-to-host-width ratio, which is set
 * after loading and carried over when the host changes. The bound variant adds a round trip
 * through two parameters: a timer writes the hovered widget's id into the first, and a change of
 * the second brings back the text to show.
 */
#include "jucevelmoralib/src/widgets/MessageManager.h"

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

namespace {

using Names = MessageManagerNames;
using Text = const std::string&;

constexpr int kPollMs = 20;
constexpr int kWindowPadding = 40;
constexpr int kWindowExtraHeight = 46;

} // namespace

MessageManager::MessageManager(const std::string& name)
    : SmartComponent(name),
      ISmartComponentListener(name),
      mMessageWindow(name + Names::kTopLevelSuffix, true, false),
      mNotificationPanel(name + Names::kNotificationSuffix)
{
    using namespace DeclarativeUI;
    RegisterSlot<void(Text)>(Names::kShowMsgWindow, e_void_string, [this](Text text) { ShowMessageWindow(text); });
    RegisterSlot<void(Text)>(Names::kShowMsgNotif, e_void_string, [this](Text text) { ShowNotification(text); });
    // The manager lets clicks pass to whatever lies beneath it, while children of its own could
    // still take them.
    setInterceptsMouseClicks(false, true);
}

// The panels are members of the manager but sit in the host's child list. They are detached here
// while they are still whole; removeChildComponent does not delete them.
MessageManager::~MessageManager()
{
    stopTimer();
    for (juce::Component* panel : {static_cast<juce::Component*>(&mNotificationPanel),
                                   static_cast<juce::Component*>(&mMessageWindow)})
        if (juce::Component* parent = panel->getParentComponent())
            parent->removeChildComponent(panel);
}

// JUCE calls this for a change at any level above, so an unchanged host is filtered out. The ratio
// must be converted before mParentComponent is overwritten, since it needs the old width: 0.02 of
// 1000 pixels becomes 0.04 of 500, a font of 20 pixels both times. A parent that is no
// SmartComponent leaves the former host in place.
void MessageManager::parentHierarchyChanged()
{
    auto* host = dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent());
    if (host == nullptr || host == mParentComponent)
        return;
    // The notification keeps its size relative to the new host.
    if (mParentComponent != nullptr && host->getWidth() > 0)
        mFontRatio = static_cast<float>(mParentComponent->getWidth()) * mFontRatio / static_cast<float>(host->getWidth());
    mParentComponent = host;
    // Adding a panel to a new host also takes it out of the old one. The notification is added
    // without being made visible; UpdateNotification shows it.
    host->addAndMakeVisible(&mMessageWindow, -1);
    host->addChildComponent(&mNotificationPanel, -1);
    mMessageWindow.UpdateAfterChildrenLoading();
}

void MessageManager::UpdateAfterChildrenLoading()
{
    // Takes over the host in case that has not happened yet; with the host already known the call
    // returns at once.
    parentHierarchyChanged();
    if (mParentComponent == nullptr)
        HARVEN_THROW_AT("The parent component of toplevel " + getName().toStdString() + " should be a smartcomponent",
                        "jucevelmoralib/src/widgets/MessageManager");
    mMessageWindow.setAlwaysOnTop(true);
    mNotificationPanel.setAlwaysOnTop(true);
    // Both panels show the manager's look; the message window would otherwise be bare text over
    // the darkened editor.
    for (DeclarativeUI::SmartComponent* panel :
         {&mNotificationPanel, static_cast<DeclarativeUI::SmartComponent*>(&mMessageWindow)}) {
        panel->SetBackgroundColor(GetBackgroundColour());
        panel->SetTextColor(GetTextColour());
        panel->SetJustification(GetJustification());
        panel->SetFont(GetScaledFont());
    }
    // A 20-pixel font in a host 1000 wide gives 0.02. With a host that has no width yet, the
    // earlier ratio stays and a division by zero is avoided.
    if (mParentComponent->getWidth() > 0)
        mFontRatio = GetScaledFont().getHeight() / static_cast<float>(mParentComponent->getWidth());
}

void MessageManager::SetMessageText(const std::string& text)
{
    for (DeclarativeUI::SmartComponent* panel :
         {static_cast<DeclarativeUI::SmartComponent*>(&mMessageWindow), &mNotificationPanel}) {
        if (panel->GetText() != text) {
            panel->SetText(text);
            panel->repaint();
        }
    }
}

void MessageManager::ShowMessageWindow(const std::string& text)
{
    if (mParentComponent == nullptr)
        return;
    SetMessageText(text);
    const int textWidth = mNotificationPanel.GetScaledFont().getStringWidth(juce::String::fromUTF8(text.c_str()));
    // A text of 160 pixels gives a window 200 wide, but never wider than the host; a 20-pixel font
    // gives a height of 66.
    const int width = std::min(mParentComponent->getWidth(), textWidth + kWindowPadding);
    const int height = static_cast<int>(GetScaledFont().getHeight()) + kWindowExtraHeight;
    // centreWithSize centres within the parent, so the window must already be a child of the host.
    mMessageWindow.centreWithSize(width, height);
    mMessageWindow.SetDarkening(true);
    mMessageWindow.OpenComponent("");
}

void MessageManager::UpdateNotification(const std::string& text)
{
    if (mParentComponent == nullptr)
        return;
    SetMessageText(text);
    juce::Font font = GetScaledFont();
    // With a ratio of 0.02 and a host grown to 1500 the font becomes 30. If the manager's own font
    // is 20, the scale is 1.5, and its bounds of 100, 40, 300, 24 become 150, 60, 450, 36 for the
    // panel. A font without height would divide by zero, so it leaves the bounds unscaled.
    const float newHeight = static_cast<float>(mParentComponent->getWidth()) * mFontRatio;
    const float scale = font.getHeight() > 0.0f ? newHeight / font.getHeight() : 1.0f;
    font.setHeight(newHeight);
    mNotificationPanel.setBounds(static_cast<int>(static_cast<float>(getX()) * scale),
                                 static_cast<int>(static_cast<float>(getY()) * scale),
                                 static_cast<int>(static_cast<float>(getWidth()) * scale),
                                 static_cast<int>(static_cast<float>(getHeight()) * scale));
    // Set once the panel has its size: the drawable keeps the font relative to its height.
    mNotificationPanel.SetFont(font);
    mNotificationPanel.setVisible(true);
}

void MessageManager::ShowNotification(const std::string& text)
{
    if (mParentComponent == nullptr)
        return;
    UpdateNotification(text);
    // A timer still running could call timerCallback and hide the text just shown. In the bound
    // variant this would also end the polling, but its override comes here only while no widget is
    // hovered.
    stopTimer();
}

void MessageManager::timerCallback()
{
    stopTimer();
    mNotificationPanel.setVisible(false);
}

void MessageManager::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    mMessageWindow.onSmartComponentClicked(component, event);
}

// ---- Bound variant --------------------------------------------------------------------------------

MessageManagerControlled::MessageManagerControlled(const std::string& name,
                                                   DeclarativeUI::IParameterControllerGenerator* builder,
                                                   const std::vector<std::uint32_t>& ids)
    : MessageManager(name), IViewControlled(builder, ids, this)
{
}

// The base destructor stops the timer too, but only after this class's members and bindings are
// gone, and the callback uses them.
MessageManagerControlled::~MessageManagerControlled() { stopTimer(); }

DeclarativeUI::SmartComponent* MessageManagerControlled::Create(const rapidxml::xml_node<>* element,
                                                                const std::string& name,
                                                                const DeclarativeUI::SmartComponentAttribute& attributes)
{
    std::unique_ptr<DeclarativeUI::SmartComponent> manager;
    if (element->first_node(DeclarativeUI::kElementMultipleParams.c_str()) != nullptr) {
        const DeclarativeUI::ParametersAttribute params = DeclarativeUI::GetParametersAttribute(element, name, attributes);
        manager = std::make_unique<MessageManagerControlled>(name, attributes.mParamControllerGenerator, params.mIds);
    } else {
        manager = std::make_unique<MessageManager>(name);
    }
    DeclarativeUI::SmartComponent::GetSmartComponentAttribute(element, manager.get(), attributes);
    // Ownership passes to the caller.
    return manager.release();
}

// A source id of -1 stands for no hovered widget, and it is set before anything else on leaving,
// so a late answer is dropped in UpdateViewFromModel. Leaving blanks the notification's text but
// does not hide the panel.
void MessageManagerControlled::SetTooltipParameter(DeclarativeUI::IViewControlled* view)
{
    if (view != nullptr) {
        mSourceLabel = view->GetTooltipText(0);
        mSourceParamId = view->GetEngineParamIndex(0);
        startTimer(kPollMs);
        return;
    }
    mSourceParamId = -1;
    UpdateNotification("");
    stopTimer();
}

// Binding 0 carries the request and is written on every tick, whether or not the id has changed.
// This replaces the base's callback, so running it does not hide the notification.
void MessageManagerControlled::timerCallback()
{
    const std::int64_t request = GetParamIdFromIdx(0);
    if (request >= 0)
        SetParamValueForId(static_cast<std::uint32_t>(request), static_cast<float>(mSourceParamId), false);
}

void MessageManagerControlled::UpdateViewFromModel(std::uint32_t paramId)
{
    // The binding count is tested before index 1 is used. Only a change of the second parameter
    // counts as an answer.
    if (mSourceParamId == -1 || GetNbBindings() < 2 || GetParamIdFromIdx(1) != static_cast<std::int64_t>(paramId))
        return;
    const std::string answer = GetParameterController(paramId)->GetDataValueAsString();
    // A label "Cutoff" and an answer "440 Hz" show as "Cutoff : 440 Hz".
    UpdateNotification(mSourceLabel + " : " + answer);
}

void MessageManagerControlled::ShowNotification(const std::string& text)
{
    // While a widget is hovered its texts take the notification.
    if (mSourceParamId == -1)
        MessageManager::ShowNotification(text);
}

} // namespace Velmora::JuceVelmoraLib
