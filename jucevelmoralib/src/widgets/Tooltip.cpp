/*
 * Shows help or parameter texts for the component under the pointer, on a display that
 * dynamic_cast sorts into message manager or bubble. Mouse events set mCurrent through ShowNow,
 * which runs the base timerCallback; that calls the derived ShowTooltip and re-arms the refresh,
 * until HideTooltip stops it and clears mCurrent. The bubble has a timer of its own, used for
 * hiding: ShowText clears mHideTime, HideAfter sets it, and the bubble's timerCallback first fades
 * the window and then takes it off the desktop.
 */
#include "jucevelmoralib/src/widgets/Tooltip.h"

#include <algorithm>
#include <vector>

#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/widgets/MessageManager.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr int kRefreshMs = 50;
constexpr int kHideDelayMs = 50;
// A due hide is noticed on the next tick of this period. With the bubble's timer idle, a hide
// delay of 50 ms therefore starts the fade at about 77 ms.
constexpr int kFadeCheckMs = 77;
constexpr int kFadeOutMs = 150;
constexpr float kTextHeight = 14.0f;
constexpr float kMaxTextWidth = 256.0f;
constexpr int kPadding = 8;
// The bubble's margin round its text box, and how far its arrow reaches into it from the target.
constexpr int kDistanceFromTarget = 15;
constexpr int kArrowLength = 10;

// The value 0 means that no hide is pending, so a delay of 0 or less cancels a hide instead of
// hiding at once. Callers that want the bubble gone quickly pass 1.
std::uint32_t HideTimeAfter(int delayMs)
{
    return delayMs <= 0 ? 0u : juce::Time::getMillisecondCounter() + static_cast<std::uint32_t>(delayMs);
}

} // namespace

// ---- TooltipManager -------------------------------------------------------------------------------

template <class T>
TooltipManager<T>::TooltipManager(juce::Component* display) : ISmartComponentListener("Tooltip_Listener"), mDisplay(display)
{
}

// The display is still used here, so it must outlive the manager. Unregistering from each
// component keeps them from calling a listener that no longer exists.
template <class T>
TooltipManager<T>::~TooltipManager()
{
    HideTooltip(kHideDelayMs);
    for (auto& entry : mComponents)
        entry.first->RemoveListener(this);
    mComponents.clear();
}

template <class T>
void TooltipManager<T>::RecordComponent(DeclarativeUI::SmartComponent* component, T* data)
{
    if (mComponents.count(component) != 0) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Component already recorded in tooltip manager",
                              component->getName());
        return;
    }
    component->AddListener(this);
    // Both pointers are stored without ownership; the entry lasts until the component reports its
    // destruction or the manager goes.
    mComponents[component] = data;
}

template <class T>
void TooltipManager<T>::timerCallback()
{
    if (mCurrent != nullptr) {
        const auto found = mComponents.find(mCurrent);
        if (found == mComponents.end())
            CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Component ", mCurrent->getName(),
                                  " not found in map, should never happened");
        else
            ShowTooltip(found->second);
    }
    // Re-armed even when there is no current component, so ending the refresh is the job of
    // HideTooltip.
    startTimer(kRefreshMs);
}

template <class T>
void TooltipManager<T>::ShowNow(DeclarativeUI::SmartComponent* component)
{
    mCurrent = component;
    // The qualified call skips the pointer check in TextTooltipManager's override, while
    // ShowTooltip inside it still dispatches to the derived manager.
    TooltipManager<T>::timerCallback(); // shown at once: the mouse has just entered
}

template <class T>
void TooltipManager<T>::HideTooltip(int delayMs)
{
    // Stopped first, since another refresh would bring the text straight back.
    stopTimer();
    // The delay applies to the bubble alone; a message manager has its timer callback run
    // directly, whatever delayMs says.
    if (auto* manager = dynamic_cast<MessageManager*>(mDisplay))
        manager->timerCallback();
    else if (auto* bubble = dynamic_cast<Tooltip*>(mDisplay))
        bubble->HideAfter(delayMs);
    mCurrent = nullptr;
}

template <class T>
void TooltipManager<T>::onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    ShowNow(component);
}

template <class T>
void TooltipManager<T>::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    ShowNow(component);
}

template <class T>
void TooltipManager<T>::onSmartComponentMouseExit(DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    HideTooltip(kHideDelayMs);
}

template <class T>
void TooltipManager<T>::onSmartComponentDestroyed(DeclarativeUI::SmartComponent* component)
{
    // Hides even when another component is current, and clears mCurrent so that no refresh can
    // reach the dying component. Erasing the entry also keeps the destructor from calling
    // RemoveListener on it.
    HideTooltip(kHideDelayMs);
    mComponents.erase(component);
}

// The member definitions live in this source file and the header declares these two instantiations
// extern, so a manager for another T needs its own line here.
template class TooltipManager<DeclarativeUI::SmartComponent>;
template class TooltipManager<DeclarativeUI::IViewControlled>;

// ---- TextTooltipManager ---------------------------------------------------------------------------

void TextTooltipManager::ShowTooltip(DeclarativeUI::SmartComponent* component)
{
    if (!mEnabled || component == nullptr)
        return;
    const std::string text = component->GetTooltip();
    if (auto* manager = dynamic_cast<MessageManager*>(mDisplay))
        manager->ShowNotification(text);
    else if (auto* bubble = dynamic_cast<Tooltip*>(mDisplay))
        bubble->ShowText(mCurrent, juce::String::fromUTF8(text.c_str()));
}

void TextTooltipManager::timerCallback()
{
    if (mCurrent != nullptr) {
        // The toolkit's idea of where the mouse is, and the pointer's real position: the toolkit
        // hears of no exit while another window holds the pointer.
        const bool dragging = juce::Desktop::getInstance().getMainMouseSource().isDragging();
        // A drag counts as being over the component even outside its bounds; without one, the
        // pointer's real position must lie inside them too. Passing true includes the component's
        // children.
        const bool over = mCurrent->isMouseOverOrDragging(true) &&
                          (dragging || mCurrent->getScreenBounds().contains(juce::Desktop::getMousePosition()));
        if (!over) {
            HideTooltip(kHideDelayMs);
            // Going on to the base callback would restart the timer that HideTooltip has just
            // stopped.
            return;
        }
    }
    TooltipManager::timerCallback();
}

void TextTooltipManager::onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    // The text then stays away until an enter or a double click calls ShowNow again.
    HideTooltip(kHideDelayMs);
}

// ---- ParamTooltipManager --------------------------------------------------------------------------

void ParamTooltipManager::ShowTooltip(DeclarativeUI::IViewControlled* view)
{
    auto* manager = dynamic_cast<MessageManager*>(mDisplay);
    // With a bubble as display this manager shows nothing, because parameter texts go out as
    // message manager notifications.
    if (!mEnabled || manager == nullptr || view == nullptr || !view->ShowsParamTooltip())
        return;
    manager->ShowNotification(view->GetTooltipText(0) + ": " + view->GetParamValueText(0));
}

void ParamTooltipManager::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<HidesParamTooltipOnClick*>(component) == nullptr) {
        ShowNow(component);
        return;
    }
    HideTooltip(kHideDelayMs);
    // Hidden directly, with no delay or fade, so that the display is out of the way of what the
    // click opens.
    mDisplay->setVisible(false);
    mDisplay->repaint();
    mCurrent = nullptr;
}

void ParamTooltipManager::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                                     const juce::MouseEvent& event)
{
    // A display of this kind is handed the view itself instead of a text, so entering starts no
    // refresh timer here.
    auto* controlled = dynamic_cast<MessageManagerControlled*>(mDisplay);
    if (controlled == nullptr) {
        TooltipManager::onSmartComponentMouseEnter(component, event);
        return;
    }
    auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(component);
    if (view != nullptr && view->ShowsParamTooltip()) {
        mCurrent = component;
        controlled->SetTooltipParameter(view);
    }
}

void ParamTooltipManager::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                                    const juce::MouseEvent& event)
{
    auto* controlled = dynamic_cast<MessageManagerControlled*>(mDisplay);
    if (controlled == nullptr) {
        TooltipManager::onSmartComponentMouseExit(component, event);
        return;
    }
    auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(component);
    // An exit from a component that is no longer current is ignored; otherwise a late exit could
    // clear the view that a newer enter has set.
    if (component == mCurrent && view != nullptr && view->ShowsParamTooltip()) {
        mCurrent = nullptr;
        controlled->SetTooltipParameter(nullptr);
    }
}

void ParamTooltipManager::onSmartComponentDragged(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // Drag events arrive in quick succession, and restarting the timer on each would keep
    // resetting its countdown. One start is enough, as the refresh then follows the changing
    // value.
    if (isTimerRunning())
        return;
    mCurrent = component;
    startTimer(kRefreshMs);
}

// ---- Tooltip --------------------------------------------------------------------------------------

Tooltip::Tooltip()
{
    // Removes the drop shadow that BubbleComponent's constructor installs.
    setComponentEffect(nullptr);
    setInterceptsMouseClicks(false, false);
}

Tooltip::~Tooltip()
{
    stopTimer();
    // Ends a fade still in progress; false leaves the component as it is instead of jumping to the
    // final state.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
}

void Tooltip::ShowText(juce::Component* target, const juce::String& text)
{
    if (target == nullptr)
        return;
    // A fading bubble counts as not shown, so returning to the same target takes the full path
    // below, which cancels the fade and restores the opacity.
    const bool shown = isOnDesktop() && isVisible() && !mFading;
    if (shown && mTarget.getComponent() == target && mText == text) {
        // A refresh of the text already shown: the bubble stays where it is, and stays below any
        // window opened since; a dialog opened beside the target moves it off the dialog or hides it.
        if (!PlaceBeside(*target)) {
            HideAfter(1);
            return;
        }
        mHideTime = 0;
        return;
    }
    const juce::String oldText = mText;
    mText = text;
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::centred);
    attributed.append(text, juce::Font(kTextHeight), mTextColour);
    // The layout has to exist before PlaceBeside, which takes the bubble's size from it through
    // getContentSize.
    mLayout.createLayout(attributed, kMaxTextWidth);
    if (!PlaceBeside(*target)) {
        // mText and mTarget together record what is on screen, so a text that found no place must
        // not stay in mText.
        mText = oldText;
        if (shown)
            HideAfter(1);
        return;
    }
    mTarget = target;
    // The fade is cancelled before the alpha is reset, or the animator would go on lowering it.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
    mFading = false;
    mHideTime = 0;
    setAlpha(1.0f);
    if (!shown) {
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses |
                     juce::ComponentPeer::windowIgnoresMouseClicks);
        setVisible(true);
        toFront(false);
    }
    repaint();
}

namespace {

/** The screen areas of the showing components of `component`'s tree that keep tooltips clear. */
void CollectClearAreas(juce::Component& component, std::vector<juce::Rectangle<int>>& areas)
{
    // Starting from the top-level component, this prunes hidden branches whole, so a visible child
    // of a hidden parent is not collected.
    if (!component.isVisible())
        return;
    if (dynamic_cast<KeepsTooltipsClear*>(&component) != nullptr) {
        areas.push_back(component.getScreenBounds());
        return;
    }
    for (juce::Component* child : component.getChildren())
        CollectClearAreas(*child, areas);
}

} // namespace

bool Tooltip::PlaceBeside(juce::Component& target)
{
    int contentWidth = 0;
    int contentHeight = 0;
    getContentSize(contentWidth, contentHeight);
    // In the bubble's own coordinates. Content of 100 x 30 makes a window of 130 x 60, with the
    // margin leaving room for the arrow on either side.
    const juce::Rectangle<int> content{kDistanceFromTarget, kDistanceFromTarget, contentWidth, contentHeight};
    const int width = contentWidth + 2 * kDistanceFromTarget;
    const int height = contentHeight + 2 * kDistanceFromTarget;
    const juce::Rectangle<int> aim = target.getScreenBounds();
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* display = displays.getDisplayForRect(aim);
    // Without a known display, the target's area grown by one bubble size on each side stands in,
    // leaving room both above and below.
    const juce::Rectangle<int> screen = display != nullptr ? display->userArea : aim.expanded(width, height);
    // (Visibility is read from the components alone: asking a window whether it shows asks the
    // window manager, which every refresh would.)
    std::vector<juce::Rectangle<int>> clear;
    CollectClearAreas(*target.getTopLevelComponent(), clear);
    // The drawn bubble (its content and arrow, not the window's transparent margin) must miss them.
    auto bubbleAt = [&](bool above) {
        // Leaves exactly the arrow's length between content and target. For a target top of 300
        // and a content height of 30, y is 300 - 55 = 245, so the content ends at 290 and the
        // arrow tip touches 300.
        const int y = above ? aim.getY() - (kDistanceFromTarget + contentHeight + kArrowLength)
                            : aim.getBottom() + kArrowLength - kDistanceFromTarget;
        return juce::Rectangle<int>(aim.getCentreX() - width / 2, y, width, height).constrainedWithin(screen);
    };
    auto isClear = [&](const juce::Rectangle<int>& bounds) {
        // Grown at the top and the bottom alike, so the same test covers an arrow on either side.
        const juce::Rectangle<int> drawn = content.translated(bounds.getX(), bounds.getY()).expanded(0, kArrowLength);
        return std::none_of(clear.begin(), clear.end(), [&](const juce::Rectangle<int>& r) { return r.intersects(drawn); });
    };
    // The side with more room is tried first, and a tie goes above. For a target from 300 to 340
    // on a screen 1000 high, 300 is less than 660, so the bubble starts below.
    bool above = aim.getY() - screen.getY() >= screen.getBottom() - aim.getBottom();
    juce::Rectangle<int> bounds = bubbleAt(above);
    if (!isClear(bounds)) {
        above = !above;
        bounds = bubbleAt(above);
        if (!isClear(bounds))
            return false;
    }
    // The arrow at the target's centre, within the bubble's straight edge.
    mContent = content;
    const float inset = static_cast<float>(kDistanceFromTarget + 8);
    // When the screen edge pushes the bubble sideways, the tip stops 23 pixels from its ends: a
    // 130 pixel wide window allows 23 to 107. The inner max keeps the upper limit from falling
    // below the lower one in a narrow bubble, which std::clamp does not permit.
    const float tipX = std::clamp(static_cast<float>(aim.getCentreX() - bounds.getX()), inset,
                                  std::max(inset, static_cast<float>(width) - inset));
    mArrowTip = {tipX, static_cast<float>(above ? mContent.getBottom() + kArrowLength : mContent.getY() - kArrowLength)};
    if (bounds != getBounds())
        setBounds(bounds);
    return true;
}

void Tooltip::paint(juce::Graphics& g)
{
    // Draws from the arrow and content that PlaceBeside computed, in place of the ones
    // BubbleComponent keeps for its own positioning.
    getLookAndFeel().drawBubble(g, *this, mArrowTip, mContent.toFloat());
    g.reduceClipRegion(mContent);
    g.setOrigin(mContent.getPosition());
    paintContent(g, mContent.getWidth(), mContent.getHeight());
}

void Tooltip::HideAfter(int delayMs)
{
    mHideTime = HideTimeAfter(delayMs);
    // A running timer is left alone, because restarting it on repeated calls would keep pushing
    // the next check back.
    if (!isTimerRunning())
        startTimer(kFadeCheckMs);
}

void Tooltip::getContentSize(int& width, int& height)
{
    // The centred justification set in ShowText spreads this padding evenly round the text when
    // paintContent draws it.
    width = static_cast<int>(mLayout.getWidth()) + 2 * kPadding;
    height = static_cast<int>(mLayout.getHeight()) + 2 * kPadding;
}

void Tooltip::paintContent(juce::Graphics& g, int width, int height)
{
    mLayout.draw(g, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

void Tooltip::timerCallback()
{
    juce::ComponentAnimator& animator = juce::Desktop::getInstance().getAnimator();
    // Second phase: ticks pass without effect until the animator has finished, and then the window
    // is removed and the timer stops.
    if (mFading) {
        // Faded: the bubble leaves the desktop.
        if (animator.isAnimating(this))
            return;
        stopTimer();
        mFading = false;
        setVisible(false);
        removeFromDesktop();
        mTarget = nullptr;
        return;
    }
    // While nothing is due the timer keeps ticking idly, which also covers a hide that ShowText
    // has cancelled in the meantime.
    if (mHideTime == 0 || mHideTime >= juce::Time::getMillisecondCounter())
        return;
    // The bubble's own alpha is animated (not a stand-in window, which would outlive the bubble
    // and the plug-in's windowing when the editor closes during the fade).
    mFading = true;
    animator.animateComponent(this, getBounds(), 0.0f, kFadeOutMs, false, 1.0, 1.0);
}

// Ownership passes to the caller. Without the attribute the flag keeps its default of false.
ParamTooltip* ParamTooltip::Create(const rapidxml::xml_node<>* element, const std::string&)
{
    auto tooltip = std::make_unique<ParamTooltip>();
    if (const rapidxml::xml_attribute<>* all = element->first_attribute(ParamTooltipNames::kDisplayAllNotified.c_str()))
        tooltip->mDisplayAllNotified = xml_tools::ReadAttribute(all, element->name());
    return tooltip.release();
}

} // namespace Velmora::JuceVelmoraLib
