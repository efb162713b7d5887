/*
 * Drives tab groups, where a click, a hover, a selection slot or a parameter change opens one page
 * and closes the others. BuildTabbedGroupNode turns an XML element into a group, AddPage fills
 * mPages in the order that defines the page indices, and the default node then picks the starting
 * page. A group of one page is switched on and off through SetToggleOn, a larger one through
 * SetActivePage. Controlled groups take the page from their parameter: their SetActivePage ignores
 * its argument, so calls spelled TabbedGroup::SetActivePage mark the places where a given index
 * must be applied as it is.
 */
#include "jucevelmoralib/src/widgets/TabbedGroup.h"

#include <cmath>
#include <memory>

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

using Names = TabbedGroupNames;
using ControlledNames = TabbedGroupControlledNames;
using ResizableNames = ResizableTabbedGroupNames;

constexpr const char* kSource = "jucevelmoralib/src/widgets/TabbedGroup";

// The caller passes its own __LINE__, because the macro used here would report this helper's line
// for each error.
[[noreturn]] void Fail(const std::string& message, int line) { throw CException(message, kSource, line); }

} // namespace

// ---- TabbedGroup --------------------------------------------------------------------------------

TabbedGroup::TabbedGroup(const std::string& name, bool selectOnMouseEntry)
    : ISmartComponentListener(name), mSelectOnMouseEntry(selectOnMouseEntry)
{
    RegisterSignal<void(int)>(Names::kSwitchVisible, e_void_int, &mSwitchVisible);
    RegisterSignal<void()>(Names::kChangeFinished, e_void_void, &mChangeFinished);
    RegisterSignal<void(int)>(Names::kChangeFinishedForComponent, e_void_int, &mChangeFinishedForComponent);
    RegisterSlot<void()>(Names::kAllVisible, e_void_void, [this] { ShowAll(); });
    // The lambda makes a virtual call, so in a controlled group this slot re-reads the parameter
    // and drops the index; kActivateParameter is the slot that writes it.
    RegisterSlot<void(int)>(Names::kSetActive, e_void_int, [this](int index) { SetActivePage(index); });
}

// The components hold this group as a listener, so it has to leave each of them before it goes.
// After onSmartComponentDestroyed the list is empty and nothing is touched here.
TabbedGroup::~TabbedGroup()
{
    for (const Entry& entry : mPages) {
        if (entry.toggle != nullptr)
            entry.toggle->RemoveListener(this);
        if (entry.page != nullptr)
            entry.page->RemoveListener(this);
    }
    if (mOff != nullptr)
        mOff->RemoveListener(this);
}

// The order of calls fixes the indices: the first page is 0 and starts open with its toggle on,
// later ones start closed. Toggle, page and off page may each be null.
void TabbedGroup::AddPage(Button* toggle, SmartComponent* page, SmartComponent* off)
{
    // Taken before the push, so the slot suffix equals the index of the new entry: "0" for the
    // first page, "1" for the second.
    const std::string index = std::to_string(mPages.size());
    mPages.push_back({toggle, page});
    const int i = static_cast<int>(mPages.size()) - 1;
    // The slots capture the index rather than a reference to the entry, since a later push_back
    // may move the entries.
    RegisterSlot<void()>(Names::kHidePagePrefix + index, e_void_void, [this, i] { HidePage(i); });
    RegisterSlot<void()>(Names::kSetActivePagePrefix + index, e_void_void, [this, i] { SetActivePage(i); });
    if (toggle != nullptr) {
        toggle->AddListener(this);
        toggle->SetToggleState(mPages.size() == 1);
    }
    if (page != nullptr) {
        page->AddListener(this);
        page->OpenOrClose(mPages.size() == 1 ? 1 : 0);
    }
    // Tested before mOff is assigned, so the call that brings the off page passes and the next
    // AddPage throws.
    if (mOff != nullptr)
        Fail("Cannot add another connection when using a tabbed group controlled by one toggle for component " +
                 mName,
             __LINE__);
    if (off != nullptr) {
        mOff = off;
        off->AddListener(this);
        RegisterSlot<void()>(Names::kHidePagePrefix + "1", e_void_void, [this] { HidePage(1); });
        // With a single toggle, SetActivePage reads its index as a state: "1" switches the page on
        // and "0" switches to the off page.
        RegisterSlot<void()>(Names::kSetActivePagePrefix + "1", e_void_void, [this] { SetActivePage(1); });
    }
}

// Closes the toggle together with its page and selects no replacement. A bad index is logged here,
// whereas SetActivePage throws on one.
void TabbedGroup::HidePage(int index)
{
    if (!InRange(index)) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Inavlid index for TabbedGroup::HidePage ",
                              "\n[LOG] ## inIdx = ", index, "\n[LOG] ## mName = ", mName);
        return;
    }
    const Entry& entry = mPages[static_cast<std::size_t>(index)];
    if (entry.toggle != nullptr)
        entry.toggle->CloseComponent("");
    if (entry.page != nullptr)
        entry.page->CloseComponent("");
}

void TabbedGroup::SetActivePage(int index)
{
    // One toggle has two states but one entry, so the index cannot address mPages: 1 means on, 0
    // or a negative value means off.
    if (IsSingleToggle()) {
        SetToggleOn(index > 0);
        return;
    }
    if (!InRange(index))
        Fail("Idx " + std::to_string(index) + " not valid for tabbed button group " + mName, __LINE__);
    // The other pages close before the chosen one opens, and the signals come last, so their
    // receivers see the finished switch.
    for (std::size_t i = 0; i < mPages.size(); ++i) {
        if (static_cast<int>(i) == index)
            continue;
        if (mPages[i].toggle != nullptr)
            mPages[i].toggle->SetToggleState(false);
        if (mPages[i].page != nullptr)
            mPages[i].page->CloseComponent("");
    }
    const Entry& active = mPages[static_cast<std::size_t>(index)];
    if (active.toggle != nullptr)
        active.toggle->SetToggleState(true);
    if (active.page != nullptr)
        active.page->OpenComponent("");
    mSwitchVisible(index);
    mChangeFinishedForComponent(index);
}

void TabbedGroup::SelectController(SmartComponent* component)
{
    auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        return;
    // The button's current state decides here. SetToggleOn is virtual, which lets a resizable
    // group adjust its base component on the same click.
    if (IsSingleToggle()) {
        SetToggleOn(button->GetToggleState());
        return;
    }
    // The qualified call matters for controlled groups: the parameter still holds the old value at
    // this point, and the override would read it and return to the old page.
    for (std::size_t i = 0; i < mPages.size(); ++i)
        if (mPages[i].toggle == button)
            TabbedGroup::SetActivePage(static_cast<int>(i));
}

// Exchanges the off page and the page, then sets the toggle to match. This path emits
// mChangeFinished, not the two signals carrying an index that SetActivePage sends.
void TabbedGroup::SetToggleOn(bool on)
{
    if (mOff != nullptr)
        mOff->OpenOrClose(on ? 0 : 1);
    if (mPages.empty())
        return;
    if (mPages[0].toggle != nullptr)
        mPages[0].toggle->SetToggleState(on);
    if (mPages[0].page != nullptr)
        mPages[0].page->OpenOrClose(on ? 1 : 0);
    mChangeFinished();
}

void TabbedGroup::SetActiveComponent(SmartComponent* page)
{
    // Any component other than the off page switches the group on, and mSetActiveOnShow is not
    // consulted in this case.
    if (IsSingleToggle()) {
        SetToggleOn(page != mOff);
        return;
    }
    // With the flag off, showing a page does not make it the active one. A component that belongs
    // to no entry is ignored as well.
    if (!mSetActiveOnShow)
        return;
    for (std::size_t i = 0; i < mPages.size(); ++i)
        if (mPages[i].page == page)
            TabbedGroup::SetActivePage(static_cast<int>(i));
}

// Suspends the exclusivity until the next selection: toggles and pages open together, toggle
// states stay as they are and no signal is sent.
void TabbedGroup::ShowAll()
{
    for (const Entry& entry : mPages) {
        if (entry.toggle != nullptr)
            entry.toggle->OpenComponent("");
        if (entry.page != nullptr)
            entry.page->OpenComponent("");
    }
}

void TabbedGroup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry)
        return;
    // The group listens to its pages too, so a click must be matched against the toggles before it
    // counts as a selection.
    for (const Entry& entry : mPages) {
        if (entry.toggle != nullptr && entry.toggle == component) {
            SelectController(component);
            return;
        }
    }
}

void TabbedGroup::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry)
        SelectController(component);
}

// The loss of one member empties the whole group, so no pointer to it stays in mPages or mOff. The
// dying component itself is skipped when unregistering. Afterwards the hide slots find their index
// out of range and just log.
void TabbedGroup::onSmartComponentDestroyed(SmartComponent* component)
{
    // The components that stay stop telling this group too: it forgets them all.
    for (const Entry& entry : mPages) {
        if (entry.toggle != nullptr && entry.toggle != component)
            entry.toggle->RemoveListener(this);
        if (entry.page != nullptr && entry.page != component)
            entry.page->RemoveListener(this);
    }
    if (mOff != nullptr && mOff != component)
        mOff->RemoveListener(this);
    mPages.clear();
    mOff = nullptr;
}

// ---- TabbedGroupControlled ---------------------------------------------------------------------

TabbedGroupControlled::TabbedGroupControlled(const std::string& name, bool selectOnMouseEntry, UIBuilder* builder,
                                             std::uint32_t paramId)
    : TabbedGroup(name, selectOnMouseEntry), IViewControlled(builder, paramId, nullptr)
{
    // The parameter is written first, then the page is shown from the index itself, without
    // converting the new value back.
    RegisterSlot<void(int)>(ControlledNames::kActivateParameter, e_void_int, [this](int index) {
        WriteParameter(IndexValue(index));
        TabbedGroup::SetActivePage(index);
    });
    RegisterSlot<void()>(ControlledNames::kResetParameter, e_void_void, [this] {
        IParameterController* parameter = GetParameterController(0);
        WriteParameter(parameter->GetDefaultValue());
        TabbedGroup::SetActivePage(parameter->GetCurrentItem());
    });
}

int TabbedGroupControlled::GetActiveIndexFromParameter()
{
    IParameterController* parameter = GetParameterController(0);
    const int n = parameter->GetNbItems();
    if (n < 1)
        return 0;
    const float v = parameter->GetValue();
    return std::min(static_cast<int>(static_cast<float>(n) * v), n - 1);
}

// Spreads the indices evenly from 0 to 1 so that GetActiveIndexFromParameter finds them again:
// with 4 items, index 1 becomes 0.333, and 4 times that truncates to 1. A single item has no
// spread and gives 0, avoiding a division by zero.
float TabbedGroupControlled::IndexValue(int index)
{
    const int last = GetParameterController(0)->GetNbItems() - 1;
    return last != 0 ? static_cast<float>(index) / static_cast<float>(last) : 0.0f;
}

void TabbedGroupControlled::WriteParameter(float value)
{
    // The gesture object must be a named local: it lives until the end of the function and so
    // encloses the write.
    const EditGesture gesture = BeginEditGesture(GetParameterController(0));
    SetParamValue(value, true);
}

// Announces the starting page to the connected receivers; no page is opened or closed here.
void TabbedGroupControlled::onAllGUILoaded() { mSwitchVisible(GetActiveIndexFromParameter()); }

// Indices are computed from the item count, so it has to match the pages. With 5 items and 4
// pages, the value 1.0 would select index 4 and SetActivePage would throw. One toggle needs two
// items, off and on.
void TabbedGroupControlled::CheckParameterConsistency()
{
    const int n = GetParameterController(0)->GetNbItems();
    if (IsSingleToggle() && n != 2)
        Fail("Parameter used for tabbed group with 2 elements should have 2 items instead of " + std::to_string(n),
             __LINE__);
    if (!IsSingleToggle() && n != static_cast<int>(mPages.size()))
        Fail("There is no as many parameter id as buttons in the radio button comp: " + std::to_string(mPages.size()) +
                 " param: " + std::to_string(n),
             __LINE__);
}

void TabbedGroupControlled::UpdateViewFromModel(std::uint32_t)
{
    // Must stay qualified: the virtual SetActivePage calls this method, and the two would recurse
    // without end.
    TabbedGroup::SetActivePage(GetActiveIndexFromParameter());
}

// Goes through the virtual UpdateViewFromModel, so a resizable group also resizes its base. The 0
// is a placeholder id that the overrides here ignore.
void TabbedGroupControlled::SetActivePage(int) { UpdateViewFromModel(0); }

void TabbedGroupControlled::SelectController(SmartComponent* component)
{
    // The base call sets the toggles first; the parameter value is then derived from the toggle
    // states it leaves.
    TabbedGroup::SelectController(component);
    if (IsSingleToggle()) {
        // With the two items required of a single toggle, 1.0 reads back as index 1, on, and 0.0
        // as index 0, off.
        if (mPages[0].toggle != nullptr)
            WriteParameter(mPages[0].toggle->GetToggleState() ? 1.0f : 0.0f);
        return;
    }
    for (std::size_t i = 0; i < mPages.size(); ++i)
        if (mPages[i].toggle != nullptr && mPages[i].toggle->GetToggleState())
            WriteParameter(IndexValue(static_cast<int>(i)));
}

// ---- Resizable groups ---------------------------------------------------------------------------

void ResizableTabbedGroupBase::SetBaseComponent(SmartComponent* component, int width, int height)
{
    mBase = component;
    if (component == nullptr)
        return;
    // A width or height of zero or less means that the component's present size becomes the margin
    // added to each page.
    mBaseWidth = width > 0 ? width : component->getWidth();
    mBaseHeight = height > 0 ? height : component->getHeight();
}

void ResizableTabbedGroupBase::ReadSettings(const rapidxml::xml_node<>* element, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    if (const rapidxml::xml_attribute<>* name = element->first_attribute(ResizableNames::kBaseComponent.c_str()))
        mBase = builder.GetSmartComponent(ReplaceConstants(name->value(), record.mStringConstants));
    // An absent attribute leaves the member at its present value, so the flags stay at 2, height
    // only. Expressions may use the builder's numeric constants, and the result is truncated: 12.9
    // becomes 12.
    const auto number = [&](const char* attribute, int& out) {
        if (const rapidxml::xml_attribute<>* a = element->first_attribute(attribute))
            out = static_cast<int>(ArithmeticExpression::evaluate(a->value(), record.mNumericConstants));
    };
    number(ResizableNames::kBaseW.c_str(), mBaseWidth);
    number(ResizableNames::kBaseH.c_str(), mBaseHeight);
    number(ResizableNames::kResizeFlags.c_str(), mResizeFlags);
}

// A direction whose flag is clear keeps the base's own size. With flags 2, a base height of 40 and
// a page 200 high, the base becomes 240 high at the same width; a null page gives 40.
void ResizableTabbedGroupBase::ResizeBaseComponent(SmartComponent* page)
{
    mCurrentPage = page;
    if (mBase == nullptr)
        return;
    const int width = (mResizeFlags & 1) != 0 ? mBaseWidth + (page != nullptr ? page->getWidth() : 0) : mBase->getWidth();
    const int height =
        (mResizeFlags & 2) != 0 ? mBaseHeight + (page != nullptr ? page->getHeight() : 0) : mBase->getHeight();
    mBase->setSize(width, height);
}

namespace {

/** The page a resizable group shows: the visible off page, else the first visible page. */
template <class Pages>
SmartComponent* ShownPage(const Pages& pages, SmartComponent* off)
{
    // The off page is no entry of mPages, so it is tested separately. The function is a template
    // because TabbedGroup::Entry is protected and cannot be named here.
    if (off != nullptr && off->isVisible())
        return off;
    for (const auto& entry : pages)
        if (entry.page != nullptr && entry.page->isVisible())
            return entry.page;
    return nullptr;
}

} // namespace

void ResizableTabbedGroup::onSmartComponentResized(SmartComponent* component)
{
    // Hidden pages may change size without effect. The base, which SetBaseComponent also listens
    // to, is filtered out unless it is the page shown, so resizing it does not start another
    // round.
    if (component != nullptr && component == ShownPage(mPages, mOff))
        ResizeBaseComponent(component);
}

void ResizableTabbedGroup::onSmartComponentDestroyed(SmartComponent* component)
{
    // Losing the base ends the resizing but keeps the tabs working; any other component goes
    // through the base class, which empties the group.
    if (component == mBase)
        mBase = nullptr;
    else
        TabbedGroup::onSmartComponentDestroyed(component);
}

void ResizableTabbedGroup::SetActivePage(int index)
{
    // Runs first because it throws on an index out of range, which protects the lookup below. For
    // a single toggle it has already resized through the virtual SetToggleOn.
    TabbedGroup::SetActivePage(index);
    if (!IsSingleToggle())
        ResizeBaseComponent(mPages[static_cast<std::size_t>(index)].page);
}

void ResizableTabbedGroup::SetToggleOn(bool on)
{
    TabbedGroup::SetToggleOn(on);
    // Without an off page this passes null when switching off, and the followed dimensions shrink
    // to the margin alone.
    ResizeBaseComponent(on ? (mPages.empty() ? nullptr : mPages[0].page) : mOff);
}

void ResizableTabbedGroup::SetBaseComponent(SmartComponent* component, int width, int height)
{
    ResizableTabbedGroupBase::SetBaseComponent(component, width, height);
    // Listening to the base lets onSmartComponentDestroyed clear mBase before a later resize could
    // use a dead pointer.
    if (component != nullptr)
        component->AddListener(this);
}

void ResizableTabbedGroupControlled::onSmartComponentResized(SmartComponent* component)
{
    // ResizableTabbedGroupBase knows no pages, so each resizable class has to apply this filter on
    // its own mPages and mOff.
    if (component != nullptr && component == ShownPage(mPages, mOff))
        ResizeBaseComponent(component);
}

void ResizableTabbedGroupControlled::onSmartComponentDestroyed(SmartComponent* component)
{
    if (component == mBase)
        mBase = nullptr;
    else
        TabbedGroup::onSmartComponentDestroyed(component);
}

void ResizableTabbedGroupControlled::UpdateViewFromModel(std::uint32_t)
{
    const int i = GetActiveIndexFromParameter();
    // Qualified for the same reason as in TabbedGroupControlled: the virtual version would call
    // back into this method.
    TabbedGroup::SetActivePage(i);
    // A single toggle has index 0 or 1 but one entry, so index 1 must map to mPages[0] and index 0
    // to the off page.
    if (IsSingleToggle())
        ResizeBaseComponent(i > 0 ? mPages[0].page : mOff);
    else if (InRange(i))
        ResizeBaseComponent(mPages[static_cast<std::size_t>(i)].page);
}

void ResizableTabbedGroupControlled::SetBaseComponent(SmartComponent* component, int width, int height)
{
    ResizableTabbedGroupBase::SetBaseComponent(component, width, height);
    if (component != nullptr)
        component->AddListener(this);
}

// ---- Sliding group ------------------------------------------------------------------------------

void SlidingTabbedGroupControlled::UpdateViewFromModel(std::uint32_t) { SetActivePage(GetActiveIndexFromParameter()); }

// Starts, redirects or skips a slide from mCurrent to mTarget. mCurrent is the page being left
// while the timer runs and the page at rest otherwise; the argument is unused because the
// parameter decides.
void SlidingTabbedGroupControlled::SetActivePage(int)
{
    const int t = GetActiveIndexFromParameter();
    // Already there or on the way, so a running slide is not restarted. Marking the group as
    // started makes the next change slide.
    if ((isTimerRunning() && t == mTarget) || (!isTimerRunning() && t == mCurrent)) {
        mStarted = true;
        return;
    }
    // A change during a slide makes the arriving page the one that leaves; the loop below hides
    // the page that was leaving before.
    if (isTimerRunning())
        mCurrent = mTarget;
    mTarget = t;
    if (!InRange(mTarget) || !InRange(mCurrent))
        return;
    for (std::size_t i = 0; i < mPages.size(); ++i) {
        SmartComponent* page = mPages[i].page;
        if (static_cast<int>(i) != mCurrent && page != nullptr && page->isVisible())
            page->setVisible(false);
    }
    mStep = 0;
    const int count = static_cast<int>(mPages.size());
    // Pages form a ring and the shorter way wins. With 4 pages, 0 to 3 gives d = 3 against 1 the
    // other way, so the pages move right; 0 to 1 moves them left. A tie such as 0 to 2 also moves
    // left.
    int d = mTarget - mCurrent;
    if (d < 0)
        d += count;
    mTowardsRight = count - d < d;
    // The running timer carries on with the new target, and the step count reset above gives it a
    // full slide.
    if (isTimerRunning())
        return;
    if (mStarted) {
        startTimer(kStepMs);
        return;
    }
    // The first placement shows the target at once, without sliding and without signals.
    mStarted = true;
    for (std::size_t i = 0; i < mPages.size(); ++i)
        if (mPages[i].page != nullptr)
            mPages[i].page->setVisible(static_cast<int>(i) == mTarget);
    mCurrent = mTarget;
}

// One frame of the slide. With kSteps at 12 and kStepMs at 50 it lasts about 600 ms: steps 1 to 11
// move the pages and step 12 settles them.
void SlidingTabbedGroupControlled::timerCallback()
{
    ++mStep;
    // The group may have been emptied by onSmartComponentDestroyed while the timer was running.
    if (!InRange(mCurrent) || !InRange(mTarget)) {
        stopTimer();
        return;
    }
    SmartComponent* out = mPages[static_cast<std::size_t>(mCurrent)].page;
    if (out == nullptr) {
        stopTimer();
        return;
    }
    const int w = out->getWidth();
    SmartComponent* in = mPages[static_cast<std::size_t>(mTarget)].page;
    if (mStep >= kSteps) {
        // The timer stops and mCurrent is updated before the signals go out, so a receiver that
        // changes the page again finds the group at rest.
        stopTimer();
        out->setVisible(false);
        if (in != nullptr) {
            in->setTopLeftPosition(0, 0);
            mCurrent = mTarget;
        }
        mSwitchVisible(mCurrent);
        mChangeFinishedForComponent(mCurrent);
        return;
    }
    const float p = static_cast<float>(mStep) * (1.0f / static_cast<float>(kSteps));
    // Eases in and out: step 3 gives p = 0.25 and e = 0.125, step 6 gives 0.5 from both halves of
    // the curve, step 9 gives 0.875.
    const float e = p < 0.5f ? 2.0f * p * p : (4.0f - 2.0f * p) * p - 1.0f;
    if (in == nullptr)
        return;
    // Both offsets use the leaving page's width, which keeps the pages edge to edge. At width 400
    // and e = 0.125, moving right puts them at 50 and -350, moving left at -50 and 350.
    if (mTowardsRight) {
        const int x = static_cast<int>(static_cast<float>(w) * e);
        out->setTopLeftPosition(x, 0);
        in->setTopLeftPosition(x - w, 0);
    } else {
        const int x = static_cast<int>(static_cast<float>(w) - static_cast<float>(w) * e);
        out->setTopLeftPosition(x - w, 0);
        in->setTopLeftPosition(x, 0);
    }
    // Shown after being positioned, so that a page does not appear for a moment at its old place.
    if (!out->isVisible())
        out->setVisible(true);
    if (!in->isVisible())
        in->setVisible(true);
}

// ---- The description ---------------------------------------------------------------------------

TabbedGroup* TabbedGroup::BuildTabbedGroupNode(const rapidxml::xml_node<>* element, const std::string& title,
                                               UIBuilder& builder)
{
    const std::string kind = element->name();
    const auto flag = [&](const char* name, bool fallback) {
        const rapidxml::xml_attribute<>* a = element->first_attribute(name);
        return a != nullptr ? xml_tools::ReadAttribute(a, title) : fallback;
    };
    const bool selectOnMouseEntry = flag(Names::kSelectOnMouseEntry.c_str(), false);
    const bool setActiveOnShow = flag(Names::kSetActiveOnShow.c_str(), true);
    const rapidxml::xml_node<>* defaults = element->first_node(Names::kDefault.c_str());
    // The param attribute on the default node alone decides whether the group follows a parameter.
    const bool controlled = defaults != nullptr && defaults->first_attribute(kAttrParam.c_str()) != nullptr;
    SmartComponentAttribute& record = builder.GetRootAttribute();

    // Owns the group while it is being filled, so an exception from a bad controller or attribute
    // frees it and its destructor unregisters it from the components added so far.
    std::unique_ptr<TabbedGroup> group;
    // A second, non-owning view of the same object, needed because ReadSettings is not part of
    // TabbedGroup.
    ResizableTabbedGroupBase* resizable = nullptr;
    if (controlled) {
        const ParametersAttribute params = GetParametersAttribute(defaults, title, record);
        const auto id = static_cast<std::uint32_t>(params.mParamId);
        if (kind == Names::kResizableTabbedGroup) {
            auto* made = new ResizableTabbedGroupControlled(title, selectOnMouseEntry, &builder, id);
            group.reset(made);
            resizable = made;
        } else if (kind == Names::kSlidingTabbedGroup) {
            group = std::make_unique<SlidingTabbedGroupControlled>(title, selectOnMouseEntry, &builder, id);
        } else {
            group = std::make_unique<TabbedGroupControlled>(title, selectOnMouseEntry, &builder, id);
        }
    } else if (kind == Names::kResizableTabbedGroup) {
        auto* made = new ResizableTabbedGroup(title, selectOnMouseEntry);
        group.reset(made);
        resizable = made;
    } else {
        // A sliding element without a parameter also ends here and changes its pages without a
        // slide.
        group = std::make_unique<TabbedGroup>(title, selectOnMouseEntry);
    }
    if (resizable != nullptr)
        resizable->ReadSettings(element, builder);
    group->SetActiveOnShow(setActiveOnShow);

    for (const AliasCopy& copy : ReplaceNodeGetListOfAliasMap(element, record)) {
        // The constants of this copy must be in place before the lookups below, which resolve
        // component names through the same builder.
        OverrideConstants(copy.first, record.mStringConstants);
        for (const rapidxml::xml_node<>* controller = copy.second->first_node(Names::kController.c_str());
             controller != nullptr; controller = controller->next_sibling(Names::kController.c_str())) {
            SmartComponent* control = builder.GetComponentFromAttribute(
                controller->first_attribute(Names::kControl.c_str()), Names::kControl, title, !controlled);
            auto* button = dynamic_cast<Button*>(control);
            // A missing control is accepted and gives a page without a toggle; a control of
            // another type is an error.
            if (control != nullptr && button == nullptr)
                Fail("Controller (" + control->getName().toStdString() + ") on group " + title +
                         " should be a toggle button",
                     __LINE__);
            SmartComponent* page = builder.GetComponentFromAttribute(
                controller->first_attribute(Names::kComponent.c_str()), Names::kComponent, title, false);
            SmartComponent* off = builder.GetComponentFromAttribute(
                controller->first_attribute(Names::kComponentOff.c_str()), Names::kComponentOff, title, false);
            group->AddPage(button, page, off);
        }
    }
    // Runs after all pages are added, since the selection needs their final number. Without a
    // default node the first page stays open, as AddPage left it.
    if (defaults != nullptr) {
        if (const rapidxml::xml_attribute<>* page = defaults->first_attribute(Names::kComponent.c_str()))
            group->SetActiveComponent(builder.GetComponentFromAttribute(page, Names::kComponent, title, true));
        else if (setActiveOnShow)
            group->SetActivePage(defaults->first_attribute(Names::kIdx.c_str()) != nullptr
                                     ? std::stoi(defaults->first_attribute(Names::kIdx.c_str())->value())
                                     : -1);
    }
    if ((builder.GetBuildOptionBits() & 2u) != 0)
        group->CheckParameterConsistency();
    // Ownership passes to the caller.
    return group.release();
}

void TabbedGroup::RegisterElements()
{
    // The pages may be given through aliases, as in an array.
    AttributeNames group{kAttrTitle, Names::kSelectOnMouseEntry, Names::kSetActiveOnShow};
    group.Child(kElementReplace, ReplaceAttributeNames())
        .Child(Names::kDefault, AttributeNames{Names::kComponent, Names::kIdx}.Add(ParameterAttributeNames()))
        .Child(Names::kController, AttributeNames{Names::kControl, Names::kComponent, Names::kComponentOff});
    // Copied after the Child calls, so the resizable element starts from the same description and
    // adds its own attributes.
    AttributeNames resizable = group;
    resizable.Add(
        {ResizableNames::kBaseComponent, ResizableNames::kBaseW, ResizableNames::kBaseH, ResizableNames::kResizeFlags});
    // One creator serves the three elements because BuildTabbedGroupNode picks the class from the
    // element's name.
    const auto create = [](const rapidxml::xml_node<>* element, const std::string& title,
                           UIBuilder& builder) -> ISmartComponentListener* {
        return BuildTabbedGroupNode(element, title, builder);
    };
    ActionTable::Instance().Register(Names::kTabbedGroup, create, group);
    ActionTable::Instance().Register(Names::kResizableTabbedGroup, create, resizable);
    ActionTable::Instance().Register(Names::kSlidingTabbedGroup, create, group);
}

} // namespace Velmora::JuceVelmoraLib
