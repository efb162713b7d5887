/*
 * Gives a JUCE component what a GUI description asks of it: named signals and slots, owned
 * children that scale with it, images, skins, snapshots and listeners. Building runs through
 * GetSmartComponentAttribute, which works out the bounds, sets the flags and then reads the nested
 * drawables; the component needs its JUCE parent by then for the layout to use it. Later size
 * changes arrive in resized, which lays out children and drawables before signals and listeners
 * hear of them. Pictures are recorded here as key and path, and the images themselves are fetched
 * from the shared VelmoraImageManager.
 */
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "basictools/NumberText.h"
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/JuceText.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/DrawableLine.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

juce::Colour ColourOrNone(const std::string& text) { return TryColourFromHexString(text); }

} // namespace

SmartComponent::SmartComponent(const std::string& name)
    : juce::Component(ToJuceString(name)),
      ADrawable(name),
      mDisableColour(juce::Colour(0xFF555555u).withAlpha(0.83f)),
      mHoverColour(AColour::Instance()->GetColour("sc-hover"))
{
    // Mouse movement causes no repaint until SetHoverColour receives a colour that is not fully
    // transparent.
    setRepaintsOnMouseActivity(false);
}

SmartComponent::~SmartComponent()
{
    // Copy first: a listener may remove itself while it is told.
    const std::set<ISmartComponentListener*> listeners = mListeners;
    // The destructors of derived classes have already run, so a listener may use the object only
    // as a plain SmartComponent, not as the subclass it once was.
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentDestroyed(this);
    mListeners.clear();
    // End every connection made to or from this component's signals before the children go.
    mComponentDraggedY.disconnect_all_slots();
    mWidthChanged.disconnect_all_slots();
    mHeightChanged.disconnect_all_slots();
    mIsNotVisible.disconnect_all_slots();
    mIsVisible.disconnect_all_slots();
    mMouseUpVoid.disconnect_all_slots();
    mMouseDownVoid.disconnect_all_slots();
    mMouseDownSignal.disconnect_all_slots();
    mComponentChanged.disconnect_all_slots();
    // The records own their components, so this deletes the children while the parent is still a
    // complete SmartComponent.
    mSmartChildren.clear();
    mDrawables.clear();
    mBufferGraphics.reset();
    mBufferImage.reset();
    // JUCE does not own the effect. ReadFlags may have set it to the member mDropShadow, so the
    // pointer is cleared before that member goes.
    setComponentEffect(nullptr);
}

bool SmartComponent::GetSharedSignal(const std::string& name, SignalSlotEntry* outEntry) const
{
    using C = SmartComponent;
    // The table is built once, on the first call, and serves every object. Its lambdas capture
    // nothing, which lets them convert to the plain function pointers of SharedEntry. A signal is
    // made only when an entry is wanted: the duplicate test in RegisterSignal passes null and so
    // creates none.
    static const SharedEntryTable<C> table = {
        {kSignalComponentChanged, {e_void_string, [](C& c) { return boost::any(c.mComponentChanged.Get()); }}},
        {kSignalMouseDown, {e_void_string, [](C& c) { return boost::any(c.mMouseDownSignal.Get()); }}},
        {kSignalMouseDownVoid, {e_void_void, [](C& c) { return boost::any(c.mMouseDownVoid.Get()); }}},
        {kSignalMouseUpVoid, {e_void_void, [](C& c) { return boost::any(c.mMouseUpVoid.Get()); }}},
        {kSignalIsVisible, {e_void_void, [](C& c) { return boost::any(c.mIsVisible.Get()); }}},
        {kSignalIsNotVisible, {e_void_void, [](C& c) { return boost::any(c.mIsNotVisible.Get()); }}},
        {kSignalHeightChanged, {e_void_int, [](C& c) { return boost::any(c.mHeightChanged.Get()); }}},
        {kSignalWidthChanged, {e_void_int, [](C& c) { return boost::any(c.mWidthChanged.Get()); }}},
        {kSignalComponentDraggedY, {e_void_int, [](C& c) { return boost::any(c.mComponentDraggedY.Get()); }}},
    };
    // The component's own table answers first, so a name that the shared source offers as well
    // resolves to the component's signal. The cast is needed because the table's makers take a
    // non-const owner while the lookup is const.
    return FindSharedEntry(table, name, const_cast<SmartComponent&>(*this), outEntry) ||
           (mSharedSource != nullptr && mSharedSource->FindSharedSignal(name, outEntry));
}

bool SmartComponent::GetSharedSlot(const std::string& name, SignalSlotEntry* outEntry) const
{
    using C = SmartComponent;
    using Text = const std::string&;
    using TextSlot = SlotFunction<void(Text)>;
    using VoidSlot = SlotFunction<void()>;
    using IntSlot = SlotFunction<void(int)>;
    // Each request makes a new function bound to this object by reference. Destroying a Slots
    // registry ends no connection, so connections into this component must be ended before it is
    // deleted, or the next emission would call into freed memory. The slot kSlotSetDisabled
    // inverts its number: 0 enables, 1 disables.
    static const SharedEntryTable<C> table = {
        {kSlotSetSkin, {e_void_string, [](C& c) { return boost::any(TextSlot([&c](Text skin) { c.SetSkin(skin); })); }}},
        {kSlotUpdateOnColorChanged,
         {e_void_void, [](C& c) { return boost::any(VoidSlot([&c] { c.UpdateOnColorChanged(); })); }}},
        {kSlotSetText, {e_void_string, [](C& c) {
             return boost::any(TextSlot([&c](Text text) {
                 // The qualified call runs ADrawable's own SetText and bypasses any override in a
                 // subclass. The repaint is requested separately, as in the colour slots.
                 c.ADrawable::SetText(text);
                 c.repaint();
             }));
         }}},
        {kSlotSetTextColor, {e_void_string, [](C& c) {
             return boost::any(TextSlot([&c](Text text) {
                 c.SetTextColor(ColourOrNone(text));
                 c.repaint();
             }));
         }}},
        {kSlotSetBackgroundColor, {e_void_string, [](C& c) {
             return boost::any(TextSlot([&c](Text text) {
                 c.SetBackgroundColor(ColourOrNone(text));
                 c.repaint();
             }));
         }}},
        {kSlotSetBorderColor, {e_void_string, [](C& c) {
             return boost::any(TextSlot([&c](Text text) {
                 c.SetBorderColor(ColourOrNone(text));
                 c.repaint();
             }));
         }}},
        {kSlotOpenComponent,
         {e_void_string, [](C& c) { return boost::any(TextSlot([&c](Text text) { c.OpenComponent(text); })); }}},
        {kSlotCloseComponent,
         {e_void_string, [](C& c) { return boost::any(TextSlot([&c](Text text) { c.CloseComponent(text); })); }}},
        {kSlotOpenComponentVoid, {e_void_void, [](C& c) { return boost::any(VoidSlot([&c] { c.OpenComponent(""); })); }}},
        {kSlotCloseComponentVoid,
         {e_void_void, [](C& c) { return boost::any(VoidSlot([&c] { c.CloseComponent(""); })); }}},
        {kSlotOpenOrCloseVoid,
         {e_void_void, [](C& c) { return boost::any(VoidSlot([&c] { c.CloseOrOpen(c.isVisible() ? 1 : 0); })); }}},
        {kSlotOpenOrClose, {e_void_int, [](C& c) { return boost::any(IntSlot([&c](int value) { c.OpenOrClose(value); })); }}},
        {kSlotCloseOrOpen, {e_void_int, [](C& c) { return boost::any(IntSlot([&c](int value) { c.CloseOrOpen(value); })); }}},
        {kSlotSetHeight, {e_void_int, [](C& c) { return boost::any(IntSlot([&c](int value) { c.SetHeight(value); })); }}},
        {kSlotSetWidth, {e_void_int, [](C& c) { return boost::any(IntSlot([&c](int value) { c.SetWidth(value); })); }}},
        {kSlotSimulateMouseDown, {e_void_void, [](C& c) {
             return boost::any(VoidSlot([&c] {
                 auto source = juce::Desktop::getInstance().getMainMouseSource();
                 // The event is made by hand, at the origin and without modifiers or clicks, and
                 // goes straight to mouseDown. Signals, address and listeners therefore react as
                 // to a real press, but no mouseUp follows: a component that reports its click on
                 // release reports none here.
                 const juce::MouseEvent event(source, {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                              juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 0, false);
                 c.mouseDown(event);
             }));
         }}},
        {kSlotSetEnabled, {e_void_int, [](C& c) { return boost::any(IntSlot([&c](int value) { c.setEnabled(value > 0); })); }}},
        {kSlotSetDisabled,
         {e_void_int, [](C& c) { return boost::any(IntSlot([&c](int value) { c.setEnabled(1 - value > 0); })); }}},
    };
    return FindSharedEntry(table, name, const_cast<SmartComponent&>(*this), outEntry) ||
           (mSharedSource != nullptr && mSharedSource->FindSharedSlot(name, outEntry));
}

bool SmartComponent::ShareEntriesOf(const ISharedEntries* source)
{
    // One source at a time is allowed. Offering the same source again succeeds, while a second one
    // is refused and the first stays in place. The pointer is not owned, so the source has to
    // withdraw through StopSharingEntriesOf before it is destroyed.
    if (mSharedSource != nullptr && mSharedSource != source)
        return false;
    mSharedSource = source;
    return true;
}

void SmartComponent::StopSharingEntriesOf(const ISharedEntries* source)
{
    // The comparison keeps a source that was refused earlier from removing the one that is in use.
    if (mSharedSource == source)
        mSharedSource = nullptr;
}

// ---- Children ---------------------------------------------------------------------------------

void SmartComponent::AddSmartChild(SmartComponent* child)
{
    // The record takes ownership of the child, but the JUCE parent link is not made here. The name
    // is copied, so a later setName on the child does not change the name by which it is found or
    // removed.
    auto record = std::make_unique<ChildRecord>();
    record->name = child->getName().toStdString();
    record->component.reset(child);
    // Bounds are kept as fractions of the parent: a child at x 50 in a parent 200 wide is stored
    // as 0.25, and ResizeSmartChildren multiplies it back.
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // A parent without area gives its children zero fractions rather than infinities.
    record->x = w > 0 ? static_cast<float>(child->getX()) / w : 0.0f;
    record->y = h > 0 ? static_cast<float>(child->getY()) / h : 0.0f;
    record->width = w > 0 ? static_cast<float>(child->getWidth()) / w : 0.0f;
    record->height = h > 0 ? static_cast<float>(child->getHeight()) / h : 0.0f;
    mLastChildName = record->name;
    mSmartChildren.push_back(std::move(record));
}

SmartComponent* SmartComponent::RemoveSmartChild(const std::string& name)
{
    for (auto it = mSmartChildren.begin(); it != mSmartChildren.end(); ++it) {
        if ((*it)->name == name) {
            // The pointer is released before its record is erased, otherwise the erase would
            // delete the child. The caller owns it from here on. With duplicate names the first
            // one added is taken.
            SmartComponent* child = (*it)->component.release();
            mSmartChildren.erase(it);
            return child;
        }
    }
    return nullptr;
}

SmartComponent* SmartComponent::RemoveLastSmartChild()
{
    if (mSmartChildren.empty())
        return nullptr;
    // As in RemoveSmartChild, ownership passes to the caller before the record disappears.
    SmartComponent* child = mSmartChildren.back()->component.release();
    mSmartChildren.pop_back();
    return child;
}

void SmartComponent::ClearSmartChildren() { mSmartChildren.clear(); }

SmartComponent* SmartComponent::GetSmartChild(std::size_t index) const
{
    return index < mSmartChildren.size() ? mSmartChildren[index]->component.get() : nullptr;
}

SmartComponent* SmartComponent::FindSmartChild(const std::string& name, bool recursive, int depth) const
{
    for (const auto& record : mSmartChildren)
        if (record->name == name)
            return record->component.get();
    // The direct children have all been compared before the search goes down, so a direct child
    // wins over a deeper one of the same name. Below that level the branches are searched one
    // after the other, in the order the children were added.
    if (recursive) {
        for (const auto& record : mSmartChildren)
            if (SmartComponent* found = record->component->FindSmartChild(name, true, depth + 1))
                return found;
    }
    // The depth only limits logging: a failed recursive search writes one line, from the call that
    // started it, rather than one per component visited.
    if (depth == 0)
        CLog::Instance()->Log("gui", 1, "Child ", name, " not found for component ", getName(),
                              " - recursive search : ", recursive ? 1 : 0);
    return nullptr;
}

void SmartComponent::SetSmartChildRelBounds(SmartComponent* child, int x, int y, int width, int height)
{
    const float w = static_cast<float>(mWidth);
    const float h = static_cast<float>(mHeight);
    // Without an area there is nothing to divide by, so the earlier fractions stay. The child
    // itself does not move here; the new fractions take effect at the next ResizeSmartChildren.
    if (w <= 0 || h <= 0)
        return;
    for (auto& record : mSmartChildren) {
        if (record->component.get() != child)
            continue;
        record->x = static_cast<float>(x) / w;
        record->y = static_cast<float>(y) / h;
        record->width = static_cast<float>(width) / w;
        record->height = static_cast<float>(height) / h;
    }
}

void SmartComponent::ResizeSmartChildren()
{
    const double w = getWidth();
    const double h = getHeight();
    for (const auto& record : mSmartChildren) {
        SmartComponent* child = record->component.get();
        if (!child->mKeepRelativeBounds)
            continue;
        // Adding 0.5 before the cut rounds positive values to the nearest pixel: a fraction of
        // 0.25 gives 50 in a width of 201 and 51 in a width of 203. Computing from the stored
        // fractions each time keeps rounding errors from piling up over many resizes.
        child->setBounds(static_cast<int>(w * record->x + 0.5), static_cast<int>(h * record->y + 0.5),
                         static_cast<int>(w * record->width + 0.5), static_cast<int>(h * record->height + 0.5));
    }
    ResizeDrawables();
    // The signals go out after children and drawables have their new sizes, so a slot that reads
    // the layout finds it finished. Both are sent on each pass, even when only one dimension
    // changed.
    mHeightChanged(getHeight());
    mWidthChanged(getWidth());
}

void SmartComponent::ResizeDrawables()
{
    ADrawable::SetBounds(getWidth(), getHeight());
    for (auto& drawable : mDrawables)
        drawable->SetBounds(getWidth(), getHeight());
}

void SmartComponent::resized()
{
    ResizeSmartChildren();
    // The copy lets a listener remove itself or others during the loop. One that is removed by
    // another is still called from the copy, so it must stay alive until the loop ends.
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentResized(this);
}

void SmartComponent::moved()
{
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentMoved(this);
}

// ---- Address, listeners, visibility ------------------------------------------------------------

void SmartComponent::SetUrl(const std::string& url)
{
    mUrl = url;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void SmartComponent::AddListener(ISmartComponentListener* listener)
{
    // The name is read from the listener before it is inserted, so null is not accepted. The set
    // keeps one entry however often the same listener is added.
    CLog::Instance()->Log("gui", 0, "Add Listeners for widget ", getName(), " : ", listener->GetListenerName());
    mListeners.insert(listener);
}

void SmartComponent::RemoveListener(ISmartComponentListener* listener)
{
    if (mListeners.count(listener) == 0)
        return;
    CLog::Instance()->Log("gui", 0, "Remove Listeners for widget ", getName(), " : ", listener->GetListenerName());
    mListeners.erase(listener);
}

void SmartComponent::setVisible(bool visible)
{
    // The wish is stored before the listeners are asked, so it is kept even when one of them
    // refuses the change.
    mWantedVisible = visible;
    bool allowed = true;
    const std::set<ISmartComponentListener*> listeners = mListeners;
    // Every listener is asked, even after a refusal, so each of them hears of the attempt; a
    // single refusal is enough to stop the change.
    for (ISmartComponentListener* listener : listeners)
        if (!listener->onSmartComponentVisibilityChanging(this, visible))
            allowed = false;
    if (!allowed)
        return;
    juce::Component::setVisible(visible);
    // isShowing also looks at the ancestors, so a component made visible inside a hidden parent
    // reports false. The report goes out even when the visibility was already the requested one.
    NotifyShowing(isShowing());
    // The children's own visible flags do not change with the parent's, so JUCE does not tell
    // them. They are called by hand, and only the direct children.
    for (const auto& record : mSmartChildren)
        record->component->visibilityChanged();
}

void SmartComponent::NotifyShowing(bool showing)
{
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentShowingChanged(this, showing);
    // A child that is hidden itself is skipped with its whole subtree, because it was not on
    // screen before and does not appear or vanish with its parent.
    for (const auto& record : mSmartChildren)
        if (record->component->juce::Component::isVisible())
            record->component->NotifyShowing(showing);
}

void SmartComponent::OpenComponent(const std::string&)
{
    // The qualified call bypasses any setVisible override of a subclass. The text argument is not
    // used; it is there so that the method fits a slot with a string signature.
    SmartComponent::setVisible(true);
    mIsVisible();
}

void SmartComponent::CloseComponent(const std::string&)
{
    SmartComponent::setVisible(false);
    mIsNotVisible();
}

void SmartComponent::OpenOrClose(int value)
{
    if (value > 0)
        OpenComponent("");
    else
        CloseComponent("");
}

void SmartComponent::CloseOrOpen(int value)
{
    // This is the mirror of OpenOrClose. The slot kSlotOpenOrCloseVoid uses it as a toggle by
    // passing 1 for a visible component, which closes it, and 0 for a hidden one, which opens it.
    if (value > 0)
        CloseComponent("");
    else
        OpenComponent("");
}

std::map<std::string, std::string> SmartComponent::GetStateProperties()
{
    return {{"name", getName().toStdString()}};
}

bool SmartComponent::SetStateProperties(const std::map<std::string, std::string>& properties)
{
    // The name is the one property this class stores and restores. A map without it is refused,
    // and the component then keeps its present name.
    const auto it = properties.find("name");
    if (it == properties.end()) {
        CLog::Instance()->Log("description", 4, HARVEN_LOG_LOCATION,
                              "could not find smart component's name in properties");
        return false;
    }
    setName(ToJuceString(it->second));
    return true;
}

// ---- Mouse -------------------------------------------------------------------------------------

std::string SmartComponent::PositionText(const juce::MouseEvent& event) const
{
    std::string text = "Component " + getName().toStdString() + " (x:" + std::to_string(event.x) +
                       ",y:" + std::to_string(event.y) + ")(w:" + std::to_string(getWidth()) +
                       ",h:" + std::to_string(getHeight()) + ")";
    if (const juce::Component* parent = getParentComponent())
        text += " Parent " + parent->getName().toStdString() + " (w:" + std::to_string(parent->getWidth()) +
                ",h:" + std::to_string(parent->getHeight()) + ")";
    return text;
}

void SmartComponent::LogMouse(const char* verb, const juce::MouseEvent& event) const
{
    // The level is tested first because the arguments of Log are built before the call: without
    // the test, each mouse move would assemble the whole position text just to have it dropped.
    if (CLog::Instance()->IsEnabled("gui_event", 1))
        CLog::Instance()->Log("gui_event", 1, verb, PositionText(event), " on component ", getName());
}

void SmartComponent::mouseMove(const juce::MouseEvent& event) { LogMouse("Move ", event); }

void SmartComponent::mouseEnter(const juce::MouseEvent& event)
{
    LogMouse("Enter ", event);
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentMouseEnter(this, event);
}

void SmartComponent::mouseExit(const juce::MouseEvent& event)
{
    LogMouse("Exit ", event);
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentMouseExit(this, event);
}

void SmartComponent::mouseDown(const juce::MouseEvent& event)
{
    // Both signals and the log line come before the enabled test, so a disabled component still
    // emits them; only the address and the listeners depend on it. Members are read after the
    // emission, so a slot must not delete this component.
    mMouseDownSignal(getName().toStdString());
    mMouseDownVoid();
    LogMouse("Down ", event);
    if (!isEnabled())
        return;
    if (!mUrl.empty())
        juce::URL(ToJuceString(mUrl)).launchInDefaultBrowser();
    const std::set<ISmartComponentListener*> listeners = mListeners;
    // A click is reported either here or in mouseUp, depending on mClickOnMouseDown, and not in
    // both. It reaches the listeners before the press itself does.
    if (mClickOnMouseDown)
        for (ISmartComponentListener* listener : listeners)
            listener->onSmartComponentClicked(this, event);
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentMouseDown(this, event);
}

void SmartComponent::mouseUp(const juce::MouseEvent& event)
{
    mMouseUpVoid();
    LogMouse("Up ", event);
    if (!isEnabled())
        return;
    const std::set<ISmartComponentListener*> listeners = mListeners;
    // This is the counterpart of the test in mouseDown: by default of the flag being off, the
    // click is told on release, ahead of the mouse-up notification.
    if (!mClickOnMouseDown)
        for (ISmartComponentListener* listener : listeners)
            listener->onSmartComponentClicked(this, event);
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentMouseUp(this, event);
}

void SmartComponent::mouseDrag(const juce::MouseEvent& event)
{
    LogMouse("Drag ", event);
    if (isEnabled()) {
        const std::set<ISmartComponentListener*> listeners = mListeners;
        for (ISmartComponentListener* listener : listeners)
            listener->onSmartComponentDragged(this, event);
    }
    // The position is relative to this component, so it is negative above the top edge and exceeds
    // the height below the bottom one. It is sent for a disabled component too, after any
    // listeners.
    mComponentDraggedY(event.y);
}

void SmartComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    LogMouse("Double Click ", event);
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentDoubleClicked(this, event);
}

void SmartComponent::enablementChanged()
{
    juce::Component::enablementChanged();
    // The drawing depends on the enabled state: PaintSmartComponent leaves out the hover colour of
    // a disabled component.
    repaint();
}

// ---- Images, drawables, colours ------------------------------------------------------------------

bool SmartComponent::AddImage(const std::string& key, const std::string& path, bool warnIfMissing)
{
    if (path.empty())
        return false;
    VelmoraImageManager* images = VelmoraImageManager::Instance();
    std::string resolved;
    if (!images->ResolveImagePath(path, resolved, false, warnIfMissing))
        return false;
    // An existing key gets the new path instead of a second record. Keys have to stay unique
    // because the lookups below stop at the first match, so a duplicate would never be seen.
    for (ImageRecord& record : mImages) {
        if (record.key == key) {
            record.path = resolved;
            return true;
        }
    }
    if (!images->GetFullPath(resolved).empty())
        mImages.push_back({key, resolved});
    return true;
}

bool SmartComponent::AddImageStrip(const std::string& key, const std::string& path, std::uint32_t frameCount)
{
    if (path.empty())
        return false;
    VelmoraImageManager* images = VelmoraImageManager::Instance();
    std::string resolved;
    if (!images->ResolveImagePath(path, resolved, true, true)) {
        // A strip may be one stacked picture without frame files.
        if (!images->ResolveImagePath(path, resolved, false, true))
            return false;
    }
    for (const ImageRecord& record : mImages) {
        if (record.key == key) {
            images->ReloadImageStrip(resolved);
            return true;
        }
    }
    // The strip is reloaded before it is probed, so the test below sees the present files. A valid
    // frame means that the strip works as it is and needs no cutting.
    images->ReloadImageStrip(resolved);
    if (images->GetImageStripFrame(resolved, frameCount).isValid()) {
        mImages.push_back({key, resolved});
        return true;
    }
    // No frame files: the frames are cut from the stacked picture in memory, nothing is written.
    if (frameCount == 0)
        return false;
    // The frame count must be set before the second probe, as it tells the manager how to cut the
    // stacked picture. If the probe still fails, the count is put back to 0, so that the shared
    // manager does not keep a division that gave no frame.
    images->SetImageStripFrameCount(resolved, frameCount);
    if (!images->GetImageStripFrame(resolved, frameCount).isValid()) {
        images->SetImageStripFrameCount(resolved, 0);
        return false;
    }
    mImages.push_back({key, resolved});
    return true;
}

std::string SmartComponent::GetImagePath(const std::string& key) const
{
    for (const ImageRecord& record : mImages)
        if (record.key == key)
            return record.path;
    return {};
}

juce::Image* SmartComponent::GetImage(const std::string& key)
{
    for (const ImageRecord& record : mImages) {
        if (record.key != key)
            continue;
        VelmoraImageManager* images = VelmoraImageManager::Instance();
        if (juce::Image* image = images->FindImage(record.path))
            return image;
        // A picture that the manager does not have at hand is loaded once and looked up again. The
        // result can still be null, so callers test it, and the pointer stays the manager's
        // property.
        images->ReloadImage(record.path);
        return images->FindImage(record.path);
    }
    return nullptr;
}

bool SmartComponent::GetImageSize(const std::string& key, std::int32_t& width, std::int32_t& height)
{
    for (const ImageRecord& record : mImages) {
        if (record.key != key)
            continue;
        return VelmoraImageManager::Instance()->GetImageSize(record.path, width, height);
    }
    return false;
}

juce::Image SmartComponent::GetImageFrame(const std::string& key, std::uint32_t index)
{
    for (const ImageRecord& record : mImages)
        if (record.key == key)
            return VelmoraImageManager::Instance()->GetImageStripFrame(record.path, index);
    return {};
}

bool SmartComponent::SetBackgroundImage(const std::string& path)
{
    if (!AddImage("bg-image", path, true))
        return false;
    SetSizeFromImage("bg-image");
    return true;
}

bool SmartComponent::SetHoverBackgroundImage(const std::string& path) { return AddImage("bg-image-hover", path, true); }

void SmartComponent::SetSizeFromImage(const std::string& key)
{
    std::int32_t w = 0, h = 0;
    if (!GetImageSize(key, w, h))
        return;
    // Each dimension is filled in on its own, and one that is already set wins: a component of 200
    // by 0 with an image of 120 by 40 becomes 200 by 40.
    setSize(getWidth() > 0 ? getWidth() : w, getHeight() > 0 ? getHeight() : h);
}

void SmartComponent::SetHoverColour(juce::Colour colour)
{
    mHoverColour = colour;
    // Repainting on each enter, leave and press is needed only when there is a hover colour to
    // show, so a fully transparent one switches it off again.
    setRepaintsOnMouseActivity(colour.getAlpha() != 0);
}

// ---- Snapshot and buffer --------------------------------------------------------------------------

void SmartComponent::SetDrawAsImage(bool on)
{
    if (on) {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const float scale = display != nullptr ? static_cast<float>(display->scale) : 1.0f;
        // The snapshot is taken while mDrawAsImage still has its old value. With the flag set
        // first, paint would draw the stored snapshot instead of the live component. The display
        // scale keeps it sharp: at scale 2, a component of 100 by 50 gives 200 by 100 pixels.
        mSnapshot = createComponentSnapshot(getLocalBounds(), true, scale);
    }
    mDrawAsImage = on;
    // The snapshot is drawn exactly into the component's bounds, so JUCE can skip setting up a
    // clip region for it.
    setPaintingIsUnclipped(on);
}

void SmartComponent::CreateBufferImage()
{
    // The graphics object draws on the image, so it goes first. At least one pixel is asked for in
    // each direction, because a JUCE image cannot have a size of zero.
    mBufferGraphics.reset();
    mBufferImage = std::make_unique<juce::Image>(juce::Image::ARGB, std::max(1, getWidth()),
                                                 std::max(1, getHeight()), true);
    mBufferGraphics = std::make_unique<juce::Graphics>(*mBufferImage);
}

void SmartComponent::ReleaseBufferImage()
{
    mBufferGraphics.reset();
    mBufferImage.reset();
}

juce::Graphics* SmartComponent::GetBufferGraphics()
{
    // Each call starts a new, cleared image of the current size. Earlier drawing is lost, and a
    // pointer obtained from a previous call is no longer valid.
    CreateBufferImage();
    return mBufferGraphics.get();
}

// ---- Skin and resolution ------------------------------------------------------------------------

void SmartComponent::SetSkin(const std::string& skin)
{
    // The skin is set in the shared manager and so applies beyond this component, but only this
    // component and its descendants are refreshed by the call below.
    VelmoraImageManager::Instance()->SetSkin(skin);
    UpdateSkin();
    repaint();
}

void SmartComponent::UpdateSkin()
{
    // The skin is read back from the manager rather than passed in, so UpdateSkin can also be
    // called alone, and the recursion gives the whole subtree the same value.
    const std::string skin = VelmoraImageManager::Instance()->GetCurrentSkin();
    ADrawable::SetSkin(skin);
    for (auto& drawable : mDrawables)
        drawable->SetSkin(skin);
    for (const auto& record : mSmartChildren)
        record->component->UpdateSkin();
    repaint();
}

void SmartComponent::ChangeResolution(const std::string&, const std::string& sizeFolder)
{
    VelmoraImageManager::Instance()->SetSize(sizeFolder);
    repaint();
}

// ---- Painting -----------------------------------------------------------------------------------

void SmartComponent::paint(juce::Graphics& g)
{
    // The state moves down one level per component. Parents are painted before their children, so
    // a snapshot switched on several levels up reaches this component within the same pass.
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent()))
        mAncestorDrawsAsImage = parent->mDrawAsImage || parent->mAncestorDrawsAsImage;
    if (mDrawAsImage) {
        g.drawImage(mSnapshot, 0, 0, getWidth(), getHeight(), 0, 0, mSnapshot.getWidth(), mSnapshot.getHeight());
        return;
    }
    // An ancestor's snapshot already contains this component, so painting it again would draw it
    // twice, over the image.
    if (!mAncestorDrawsAsImage)
        PaintSmartComponent(g);
}

void SmartComponent::paintOverChildren(juce::Graphics& g)
{
    if (!mDrawAsImage)
        PaintOverChildrenSmartComponent(g);
}

void SmartComponent::PaintSmartComponent(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // A buffer image stands in for the whole drawing: background, pictures, border, text and
    // drawables are all left out. It is copied pixel for pixel, without scaling, so it should have
    // been made at the present size.
    if (mBufferImage != nullptr && mBufferImage->isValid()) {
        g.drawImage(*mBufferImage, 0, 0, w, h, 0, 0, w, h);
        return;
    }
    const bool over = isMouseOver(false);
    const bool pressed = isMouseButtonDown();
    // The hover colour counts only while the pointer is over this component itself, not over a
    // child, and only when it is enabled.
    DrawBackground(g, pressed, over && isEnabled() ? mHoverColour : kNoColour);

    juce::Image* background = GetImage("bg-image");
    juce::Image* hover = GetImage("bg-image-hover");
    std::string backgroundPath;
    for (const ImageRecord& record : mImages)
        if (record.key == "bg-image")
            backgroundPath = record.path;
    // A vector background takes this branch whatever the pointer does, so the hover picture is
    // used only with other image types.
    if (GetFileExtension(backgroundPath) == ".svg") {
        if (juce::Drawable* drawable = VelmoraImageManager::Instance()->GetDrawable(backgroundPath)) {
            g.setColour(GetTextColour());
            // Black parts of the drawing take the text colour, so that one icon file can follow
            // the component's colours. The drawable is changed in place.
            drawable->replaceColour(juce::Colour(0xFF000000u), GetTextColour());
            drawable->drawWithin(g, juce::Rectangle<float>(0, 0, static_cast<float>(w), static_cast<float>(h)),
                                 juce::RectanglePlacement(36), 1.0f);
        }
    } else {
        juce::Image* image = over && hover != nullptr ? hover : background;
        if (image != nullptr && image->isValid())
            g.drawImage(*image, 0, 0, w, h, 0, 0, image->getWidth(), image->getHeight());
    }
    // From here on the order is the stacking order: border, text and drawables lie over the
    // picture, and the foreground colour covers them all. JUCE paints the child components later,
    // on top.
    DrawBorder(g);
    DrawText(g);
    for (auto& drawable : mDrawables)
        drawable->Draw(g);
    if (mForegroundColour != kNoColour)
        DrawBackground(g, pressed, mForegroundColour);
}

// ---- OpenGL -------------------------------------------------------------------------------------

// The walk starts at a root that is on screen, so a visible child of a drawn parent is showing:
// visibility is enough. isShowing() would ask the X server for the window's minimised state once
// per component and frame, from the render thread.
void SmartComponent::RenderOpenGL()
{
    if (!isVisible())
        return;
    for (juce::Component* child : getChildren()) {
        if (auto* smart = dynamic_cast<SmartComponent*>(child)) {
            // The context is tested again for each child, so the walk stops as soon as it is gone.
            // This version draws nothing itself; it only passes the call down to smart children.
            if (mOpenGLContext == nullptr)
                return;
            smart->RenderOpenGL();
        }
    }
}

void SmartComponent::OpenGLContextCreated()
{
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->OpenGLContextCreated();
}

void SmartComponent::OpenGLContextClosing()
{
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->OpenGLContextClosing();
}

void SmartComponent::InheritOpenGLContext()
{
    // Only the direct parent is asked, so contexts have to be inherited from the top down. Without
    // a smart parent the present pointer stays.
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent()))
        mOpenGLContext = parent->mOpenGLContext;
}

// ---- Common attributes --------------------------------------------------------------------------

namespace {

constexpr const char* kReaderLocation = "Velmora::JuceVelmoraLib::DeclarativeUI::SmartComponent::GetSmartComponentAttribute";

double Evaluate(const rapidxml::xml_attribute<>* attribute, const SmartComponentAttribute& record)
{
    // Expressions see the layout keys as they stand at the moment of the call, which is why
    // ReadPosition updates them between one evaluation and the next.
    return ArithmeticExpression::evaluate(attribute->value(), record.mNumericConstants);
}

std::string SixDecimals(double value) { return NumberText::Fixed(value); }

} // namespace

// The element's attributes, each looked up on the element and then on its predefined style.
struct SmartComponent::AttributeReader
{
    const rapidxml::xml_node<>* mElement;
    const rapidxml::xml_node<>* mStyle;
    std::string mElementName;

    const rapidxml::xml_attribute<>* operator()(const std::string& key) const
    {
        return GetAttribute(key, mElement, mStyle);
    }
    bool Boolean(const std::string& key, bool fallback) const
    {
        const rapidxml::xml_attribute<>* a = (*this)(key);
        return a != nullptr ? xml_tools::ParseBool(a->value(), mElementName, key) : fallback;
    }
};

namespace {

/** Puts back the layout keys of a record as they were when it was made (a key that was missing
    is removed again). */
class LayoutKeysRestorer
{
public:
    explicit LayoutKeysRestorer(std::map<std::string, double>& keys) : mKeys(keys)
    {
        for (std::size_t i = 0; i < kKeys.size(); ++i) {
            const auto found = keys.find(*kKeys[i]);
            // Whether a key was there is kept apart from its value, because a missing key and a
            // key of 0 are different things to the expressions. A key first written while reading
            // this element is erased afterwards, not left at 0.
            mHad[i] = found != keys.end();
            mValues[i] = mHad[i] ? found->second : 0.0;
        }
    }
    ~LayoutKeysRestorer()
    {
        for (std::size_t i = 0; i < kKeys.size(); ++i) {
            if (mHad[i])
                mKeys[*kKeys[i]] = mValues[i];
            else
                mKeys.erase(*kKeys[i]);
        }
    }
    LayoutKeysRestorer(const LayoutKeysRestorer&) = delete;
    LayoutKeysRestorer& operator=(const LayoutKeysRestorer&) = delete;

private:
    // The table lists each key that the reading methods write; one left out would leak into the
    // next element. Its length must match the two arrays below. It holds addresses, not copies, so
    // it does not depend on the strings being constructed before it.
    static inline const std::array<const std::string*, 7> kKeys = {&kLayoutKeyPW,  &kLayoutKeyPH,  &kLayoutKeyPXB,
                                                                    &kLayoutKeyPXE, &kLayoutKeyPYB, &kLayoutKeyPYE,
                                                                    &kLayoutKeyFILL};
    std::map<std::string, double>& mKeys;
    std::array<bool, 7> mHad{};
    std::array<double, 7> mValues{};
};

} // namespace

void SmartComponent::GetSmartComponentAttribute(const rapidxml::xml_node<>* element, SmartComponent* component,
                                                const SmartComponentAttribute& context)
{
    const AttributeReader attr{element,
                               GetPredefinedStyle(element->first_attribute(kAttrPredefinedStyle.c_str()),
                                                  context.mPredefinedStyles),
                               element->name()};
    // The layout keys of this element go into the record while the element is read, and the keys
    // are put back as they were after, even on a throw: a copy of the whole record per element
    // (constants, styles, objects) cost more than reading the element. Every record handed here is
    // a builder's own, never a const object.
    SmartComponentAttribute& record = const_cast<SmartComponentAttribute&>(context);
    // The restorer must stand before SetLayoutKeys, or it would save this element's keys instead
    // of the earlier ones. It lives until the method returns, so the drawables read last can still
    // use the keys.
    const LayoutKeysRestorer restorer(record.mNumericConstants);
    SetLayoutKeys(component, record);
    // The size the component already has serves as the default. A fresh JUCE component has 0 by 0,
    // so without another source for the size a missing width or height ends in an exception in
    // ReadPosition.
    double defaultWidth = component->getWidth();
    double defaultHeight = component->getHeight();
    ReadBackgroundSize(attr, component, record, defaultWidth, defaultHeight);
    ReadPosition(attr, component, record, defaultWidth, defaultHeight);
    ReadFlags(attr, component, record);
    // JUCE calls resized only when the size really changes, so the drawable part is given its
    // bounds here explicitly, before its attributes are read.
    component->ADrawable::SetBounds(component->getWidth(), component->getHeight());
    ADrawable::GetDrawableAttribute(element, component, record, true);
    ReadGraphics(element, component, record);
}

void SmartComponent::SetLayoutKeys(const SmartComponent* component, SmartComponentAttribute& record)
{
    auto& keys = record.mNumericConstants;
    juce::Component* parent = component->getParentComponent();
    if (parent == nullptr)
        return;
    keys[kLayoutKeyPW] = parent->getWidth();
    keys[kLayoutKeyPH] = parent->getHeight();
    auto* smartParent = dynamic_cast<SmartComponent*>(parent);
    // The component being read should not be in its parent's list yet, or it could be taken for
    // its own predecessor. For a first child the four edge keys are not written and keep what the
    // record held.
    if (smartParent != nullptr && smartParent->GetNbSmartChildren() > 0) {
        const SmartComponent* previous = smartParent->FindLastSmartChild();
        if (previous == nullptr)
            HARVEN_THROW("Error when getting previous component of component " + component->getName().toStdString());
        // A previous sibling at x 10 with a width of 50 gives PXB 10 and PXE 60. The offsets in
        // ReadPosition count from these edges.
        keys[kLayoutKeyPXB] = previous->getX();
        keys[kLayoutKeyPXE] = previous->getRight();
        keys[kLayoutKeyPYB] = previous->getY();
        keys[kLayoutKeyPYE] = previous->getBottom();
    }
}

void SmartComponent::ReadBackgroundSize(const AttributeReader& attr, SmartComponent* component,
                                        const SmartComponentAttribute& record, double& defaultWidth,
                                        double& defaultHeight)
{
    const rapidxml::xml_attribute<>* bg = attr(kAttrBgImage);
    if (bg == nullptr)
        return;
    const std::string path = ReplaceConstants(bg->value(), record.mStringConstants);
    if (!component->AddImage(kAttrBgImage, path, true))
        HARVEN_THROW(std::string("Can't find background image ") + bg->value() + " for component " +
                     component->getName().toStdString());
    component->SetSizeFromImage(kAttrBgImage);
    // The hover key starts with the same picture, so pointing at the component changes nothing.
    // ReadFlags replaces the path when the element has a hover image of its own.
    component->AddImage(kAttrBgImageHover, path, true);
    std::int32_t w = 0, h = 0;
    // The defaults come from the picture, not from the component, whose size may have been set
    // before. If the size cannot be read they stay 0, and the element must then give its own.
    component->GetImageSize(kAttrBgImage, w, h);
    defaultWidth = w;
    defaultHeight = h;
    if (GetFileExtension(path) == ".svg") {
        if (juce::Drawable* drawable =
                VelmoraImageManager::Instance()->GetDrawable(component->GetImagePath(kAttrBgImage))) {
            // A vector file takes its size from the bounds of its drawing, which may be
            // fractional.
            defaultWidth = drawable->getDrawableBounds().getWidth();
            defaultHeight = drawable->getDrawableBounds().getHeight();
        }
    }
}

void SmartComponent::ReadPosition(const AttributeReader& attr, SmartComponent* component,
                                  SmartComponentAttribute& record, double defaultWidth, double defaultHeight)
{
    const std::string name = component->getName().toStdString();
    auto& keys = record.mNumericConstants;
    double x = -1, y = -1;
    const rapidxml::xml_attribute<>* offsetX = attr(kAttrOffsetX);
    const rapidxml::xml_attribute<>* offsetY = attr(kAttrOffsetY);
    if (offsetX != nullptr || offsetY != nullptr) {
        // A PXB of -1 is taken to mean that there is no previous sibling. All four edges then
        // become 0, and the offsets count from the parent's corner.
        if (keys[kLayoutKeyPXB] == -1)
            keys[kLayoutKeyPXB] = keys[kLayoutKeyPYB] = keys[kLayoutKeyPXE] = keys[kLayoutKeyPYE] = 0;
        // With a previous sibling from x 10 to 60, an x offset of 5 gives 65. If only the y offset
        // is present, x is 10, so the element starts in the same column as its predecessor.
        x = offsetX != nullptr ? Evaluate(offsetX, record) + keys[kLayoutKeyPXE] : keys[kLayoutKeyPXB];
        y = offsetY != nullptr ? Evaluate(offsetY, record) + keys[kLayoutKeyPYE] : keys[kLayoutKeyPYB];
        // An element placed by offset takes over its predecessor's size, here 60 - 10 = 50 wide,
        // and this replaces a default that came from a background image.
        defaultWidth = keys[kLayoutKeyPXE] - keys[kLayoutKeyPXB];
        defaultHeight = keys[kLayoutKeyPYE] - keys[kLayoutKeyPYB];
    }
    const rapidxml::xml_attribute<>* ax = attr(kAttrX);
    if (x == -1)
        xml_tools::RequireAttribute(ax, __FILE__, __LINE__, kAttrX);
    // An explicit position replaces the one computed from the offset, yet the size taken from the
    // predecessor remains the default.
    if (ax != nullptr)
        x = Evaluate(ax, record);
    const rapidxml::xml_attribute<>* ay = attr(kAttrY);
    if (y == -1)
        xml_tools::RequireAttribute(ay, __FILE__, __LINE__, kAttrY);
    if (ay != nullptr)
        y = Evaluate(ay, record);

    // FILL is the room left to the parent's right edge: 400 - 65 = 335 for a parent 400 wide. It
    // can be set only now that x is final, and must be set before the width expression is
    // evaluated.
    keys[kLayoutKeyFILL] = keys[kLayoutKeyPW] - x;
    double width = defaultWidth;
    const rapidxml::xml_attribute<>* aw = attr(kAttrW);
    if (defaultWidth == -1)
        xml_tools::RequireAttribute(aw, __FILE__, __LINE__, kAttrW);
    if (aw != nullptr)
        width = Evaluate(aw, record);
    // This test does not depend on "check-bounds": an element without a positive size is refused
    // in every case.
    if (width <= 0)
        HARVEN_THROW("Width is negative or null for component " + name);
    // The same key now means the room below y, so it has to change after the width is evaluated
    // and before the height is. It keeps this vertical value for the drawables read later.
    keys[kLayoutKeyFILL] = keys[kLayoutKeyPH] - y;
    double height = defaultHeight;
    const rapidxml::xml_attribute<>* ah = attr(kAttrH);
    if (defaultHeight == -1)
        xml_tools::RequireAttribute(ah, __FILE__, __LINE__, kAttrH);
    if (ah != nullptr)
        height = Evaluate(ah, record);
    if (height <= 0)
        HARVEN_THROW("Height is negative or null for component " + name);

    // The bounds flags come first: "check-bounds" decides whether the bounds below are checked.
    component->mCheckBounds = attr.Boolean(kAttrCheckBounds, true);
    component->SetShouldSaveBounds(attr.Boolean(kAttrShouldSaveBounds, true));
    component->SetKeepRelativeBounds(attr.Boolean(kAttrIsResizing, true));
    // Buffering and opacity are touched only when their attributes are present, so a choice made
    // earlier by the component's own class survives.
    if (attr(kAttrSaveBufferToImage) != nullptr)
        component->setBufferedToImage(attr.Boolean(kAttrSaveBufferToImage, false));
    if (attr(kAttrIsOpaque) != nullptr)
        component->setOpaque(attr.Boolean(kAttrIsOpaque, false));

    juce::Component* parent = component->getParentComponent();
    if (component->mCheckBounds && parent != nullptr) {
        if (x < 0)
            HARVEN_THROW("Position X is negative for component " + name);
        if (y < 0)
            HARVEN_THROW("Position Y is negative for component " + name);
        const std::string parentName = parent->getName().toStdString();
        // Touching the edge is allowed: 350 + 50 fits a parent 400 wide. The sum is compared
        // before any conversion to whole pixels, so 350.5 + 50 is refused.
        if (x + width > parent->getWidth())
            HARVEN_THROW("Horizontal Bounds Failure: " + name + " (x:" + SixDecimals(x) + ",w:" + SixDecimals(width) +
                         ") Parent : " + parentName + " (w:" + std::to_string(parent->getWidth()) + ")\n");
        if (y + height > parent->getHeight())
            HARVEN_THROW("Vertical Bounds Failure: " + name + " (y:" + SixDecimals(y) + ",h:" + SixDecimals(height) +
                         ") Parent : " + parentName + " (h:" + std::to_string(parent->getHeight()) + ")\n");
    }
    // Whole numbers of pixels within int, right and bottom edges included.
    const std::int32_t left = CheckedInt32(x, "x of component " + name);
    const std::int32_t top = CheckedInt32(y, "y of component " + name);
    const std::int32_t w = CheckedInt32(width, "w of component " + name);
    const std::int32_t h = CheckedInt32(height, "h of component " + name);
    // The sums are formed as double, so two values that fit singly, such as 2000000000 and
    // 2000000000, show up as 4000000000 instead of overflowing int. Only the check matters here;
    // the results are dropped.
    CheckedInt32(static_cast<double>(left) + w, "x + w of component " + name);
    CheckedInt32(static_cast<double>(top) + h, "y + h of component " + name);
    component->setBounds(left, top, w, h);
}

void SmartComponent::ReadFlags(const AttributeReader& attr, SmartComponent* component,
                               const SmartComponentAttribute& record)
{
    // The attribute says that the test is on, the field that it is off, hence the negation.
    // Without the attribute the field is left alone.
    if (attr(kAttrAlphaHitTest) != nullptr)
        component->mAlphaHitTestOff = !attr.Boolean(kAttrAlphaHitTest, true);
    if (const rapidxml::xml_attribute<>* a = attr(kAttrAlphaHitTestThreshold))
        component->mAlphaHitTestThreshold = static_cast<float>(Velmora::NumberText::ReadLeading(a->value()));
    // The component itself stops taking clicks. Its children stop too, unless the second attribute
    // allows them.
    if (attr(kAttrInterceptMouse) != nullptr && !attr.Boolean(kAttrInterceptMouse, true))
        component->setInterceptsMouseClicks(false, attr.Boolean(kAttrAllowClickOnChildren, false));
    if (const rapidxml::xml_attribute<>* a = attr(kAttrBgImageHover)) {
        const std::string path = ReplaceConstants(a->value(), record.mStringConstants);
        if (!component->AddImage(kAttrBgImageHover, path, true))
            HARVEN_THROW(std::string("Can't find background image hover ") + a->value() + " for component " +
                         component->getName().toStdString());
    }
    if (const rapidxml::xml_attribute<>* a = attr(kAttrFgColor))
        component->mForegroundColour = GetColourFromAttribute(a, record);
    // The setter is used rather than the field, because it also switches on the repaints that make
    // the hover colour appear.
    if (const rapidxml::xml_attribute<>* a = attr(kAttrHoverColor))
        component->SetHoverColour(GetColourFromAttribute(a, record));
    if (const rapidxml::xml_attribute<>* a = attr(kAttrDisableColor))
        component->mDisableColour = GetColourFromAttribute(a, record);
    // The attribute can only disable: a false value does not enable a component that was disabled
    // before.
    if (attr.Boolean(kAttrDisable, false))
        component->setEnabled(false);
    if (const rapidxml::xml_attribute<>* a = attr(kAttrUrl))
        component->SetUrl(a->value());
    if (const rapidxml::xml_attribute<>* a = attr(kAttrTooltip))
        component->SetTooltip(a->value());
    if (const rapidxml::xml_attribute<>* a = attr(kAttrHide)) {
        if (XmlTools::GetAttribute(a, attr.mElementName, record.mNumericConstants))
            component->CloseComponent("");
    }
    // This applies only while the record has mSlotBuild set; otherwise the attribute is not even
    // read.
    if (record.mSlotBuild && attr.Boolean(kAttrHideIfHosted, false))
        component->CloseComponent("");
    if (attr.Boolean(kAttrDropShadow, false))
        component->setComponentEffect(&component->mDropShadow);
}

void SmartComponent::ReadGraphics(const rapidxml::xml_node<>* element, SmartComponent* component,
                                  const SmartComponentAttribute& record)
{
    // The graphics node is looked up on the element alone. Unlike the attributes read through
    // AttributeReader, it is not taken from a predefined style.
    const rapidxml::xml_node<>* graphics = element->first_node(kElementGraphics.c_str());
    if (graphics == nullptr)
        return;
    for (const rapidxml::xml_node<>* child = graphics->first_node(); child != nullptr; child = child->next_sibling()) {
        const rapidxml::xml_attribute<>* title = child->first_attribute(kAttrTitle.c_str());
        xml_tools::RequireAttribute(title, __FILE__, __LINE__, kAttrTitle);
        const std::string drawableName = ReplaceConstants(title->value(), record.mStringConstants);
        const std::string kind = child->name();
        if (kind == kElementDrawable) {
            // The unique_ptr frees the drawable if reading its attributes throws. Ownership is
            // given up only when AddDrawable receives a drawable that has been read completely.
            auto drawable = std::make_unique<ADrawable>(drawableName);
            drawable->SetBounds(component->getWidth(), component->getHeight());
            ADrawable::GetDrawableAttribute(child, drawable.get(), record, false);
            component->AddDrawable(drawable.release());
        } else if (kind == kElementLine) {
            auto line = std::make_unique<DrawableLine>(drawableName);
            line->SetBounds(component->getWidth(), component->getHeight());
            DrawableLine::GetDrawableLineAttribute(child, line.get(), record);
            component->AddDrawable(line.release());
        } else {
            // The location passed here names the public reading method, so the error points to the
            // entry point rather than to this helper.
            HARVEN_THROW_AT("Unknown drawable type : " + kind + " for drawable " + drawableName, kReaderLocation);
        }
    }
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
