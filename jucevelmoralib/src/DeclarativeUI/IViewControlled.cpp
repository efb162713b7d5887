/*
 * Ties a view to one or more parameters, holding one controller and one notified flag for each id.
 * Writes without an id go to the flagged bindings, while calls that take an id go to the active
 * binding once SwitchParam has chosen one, and to the binding of that id before. Slots offered by
 * name change the same flags and active index. Edit gestures hold plain pointers to the
 * controllers, so they are ended before the bindings are dropped, both in the destructor and when
 * the parameters change.
 */
#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"

#include <algorithm>
#include <utility>

#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/Midi/IMidiAssignmentManager.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

IViewControlled::IViewControlled(IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids,
                                 SmartComponent* component)
    : mGenerator(generator), mComponent(component)
{
    // Init raises an error for a null generator or an empty id list, so a constructed object has
    // at least one binding.
    Init(ids);
    if (component == nullptr)
        return;
    // A component bound twice keeps the first binding's entries, as it kept the names first
    // registered.
    if (component->ShareEntriesOf(this))
        mSharingComponent = component;
}

bool IViewControlled::FindSharedSignal(const std::string& name, SignalSlotEntry* outEntry) const
{
    using B = IViewControlled;
    // The table is built once and serves all instances; each function in it receives the object
    // being asked when an entry is looked up.
    static const SharedEntryTable<B> table = {
        {kSignalParameterValueChanged, {e_void_double, [](B& b) { return boost::any(b.mValueSignal.Get()); }}},
        {kSignalParameterValueChangedWithParamId,
         {e_void_int_float, [](B& b) { return boost::any(b.mValueWithIdSignal.Get()); }}},
    };
    // The lookup is const but the table's functions take a mutable object, hence the cast.
    return FindSharedEntry(table, name, const_cast<IViewControlled&>(*this), outEntry);
}

bool IViewControlled::FindSharedSlot(const std::string& name, SignalSlotEntry* outEntry) const
{
    using B = IViewControlled;
    using VoidSlot = SlotFunction<void()>;
    // The slots capture the binding object by reference, so they must not be called after it is
    // destroyed.
    static const SharedEntryTable<B> table = {
        {kSlotSwitchParam,
         {e_void_int, [](B& b) { return boost::any(SlotFunction<void(int)>([&b](int index) { b.SwitchParam(index); })); }}},
        {kSlotResetParam, {e_void_string, [](B& b) {
             // The text argument is ignored, and one default value goes to all notified
             // parameters. Id 0 stands for no particular binding: the active one is used, or
             // before any switch the first one unless a binding really has id 0. ResetToDefault
             // differs in giving each parameter its own default.
             return boost::any(SlotFunction<void(const std::string&)>(
                 [&b](const std::string&) { b.SetParamValue(b.GetParamDefaultValue(0), true); }));
         }}},
        {kSlotParameterNotifyAll, {e_void_void, [](B& b) {
             // Only the flags change: the active index stays and the view is not refreshed.
             return boost::any(VoidSlot([&b] {
                 for (ParamBinding& binding : b.mBindings)
                     binding.notified = true;
             }));
         }}},
        {kSlotParameterNotifyFirst, {e_void_void, [](B& b) {
             return boost::any(VoidSlot([&b] {
                 for (ParamBinding& binding : b.mBindings)
                     binding.notified = false;
                 if (!b.mBindings.empty())
                     b.mBindings.front().notified = true;
             }));
         }}},
        {kSlotParameterNotifyIdx, {e_void_int_int, [](B& b) {
             return boost::any(SlotFunction<void(int, int)>([&b](int index, int on) { b.NotifyIdx(index, on); }));
         }}},
    };
    return FindSharedEntry(table, name, const_cast<IViewControlled&>(*this), outEntry);
}

IViewControlled::IViewControlled(IParameterControllerGenerator* generator, std::uint32_t id, SmartComponent* component)
    : IViewControlled(generator, std::vector<std::uint32_t>{id}, component)
{
}

IViewControlled::EditGesture::EditGesture(IViewControlled& owner, std::vector<IParameterController*> controllers)
    : mOwner(&owner), mControllers(std::move(controllers))
{
    // Registering with the owner lets it end this gesture before it destroys the controllers the
    // gesture points to.
    mOwner->mOpenGestures.push_back(this);
    for (IParameterController* controller : mControllers)
        controller->BeginEdit();
}

IViewControlled::EditGesture::EditGesture(EditGesture&& other) noexcept { Adopt(other); }

IViewControlled::EditGesture& IViewControlled::EditGesture::operator=(EditGesture&& other) noexcept
{
    if (this != &other) {
        // The gesture held until now must be closed first, or its controllers would get a
        // BeginEdit without an EndEdit. The self-assignment test keeps a gesture from ending
        // itself.
        End();
        Adopt(other);
    }
    return *this;
}

void IViewControlled::EditGesture::Adopt(EditGesture& other) noexcept
{
    // Clearing the source's owner turns its later End into a no-op, so the edit is closed once, by
    // the new holder.
    mOwner = std::exchange(other.mOwner, nullptr);
    mControllers = std::move(other.mControllers);
    other.mControllers.clear();
    // The owner's list holds addresses, so the old one is replaced in place; otherwise
    // EndOpenGestures would call the moved-from object.
    if (mOwner != nullptr)
        std::replace(mOwner->mOpenGestures.begin(), mOwner->mOpenGestures.end(), &other, this);
}

void IViewControlled::EditGesture::End()
{
    if (mOwner == nullptr)
        return;
    // The owner, the list entry and the controllers are all cleared before the first EndEdit call,
    // so a repeated or nested End finds nothing left to do.
    auto& open = std::exchange(mOwner, nullptr)->mOpenGestures;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    const std::vector<IParameterController*> controllers = std::move(mControllers);
    mControllers.clear();
    for (IParameterController* controller : controllers)
        controller->EndEdit();
}

void IViewControlled::EndOpenGestures()
{
    // End erases the gesture from this list, which would invalidate an iterator; taking the last
    // entry again each time avoids that and lets the loop finish.
    while (!mOpenGestures.empty())
        mOpenGestures.back()->End();
}

IViewControlled::~IViewControlled()
{
    // The open gestures point to controllers owned by mBindings, so they have to end before that
    // list is cleared.
    EndOpenGestures();
    mMacroController.reset();
    mBindings.clear();
    // The signals may be joined on a component that outlives this mixin's part of it, which then
    // no longer answers this binding's entries.
    if (auto* component = dynamic_cast<SmartComponent*>(mSharingComponent.get()))
        component->StopSharingEntriesOf(this);
    mValueWithIdSignal.disconnect_all_slots();
    mValueSignal.disconnect_all_slots();
}

std::string IViewControlled::ComponentName() const
{
    return mComponent != nullptr ? mComponent->getName().toStdString() : std::string();
}

// Appends one binding per id in the given order; ChangeParams therefore clears the list
// beforehand. A repeated id gets a binding of its own, though lookups by id return the first.
void IViewControlled::Init(const std::vector<std::uint32_t>& ids)
{
    const std::string name = ComponentName();
    if (mGenerator == nullptr)
        HARVEN_THROW("Init failed, ParameterController Generator is null for component " + name);
    if (ids.empty())
        HARVEN_THROW("Init failed, no param id defined for component" + name);
    for (std::uint32_t id : ids) {
        ParamBinding binding;
        // The list is empty only before the first binding is added, so the first parameter alone
        // starts as notified.
        binding.notified = mBindings.empty();
        binding.paramId = id;
        binding.controller.reset(mGenerator->CreateParameterController(id, mComponent, this));
        mBindings.push_back(std::move(binding));
    }
}

// Replaces the bindings and stays on the former first parameter if the new list has it. Going from
// {5, 7} to {9, 5} finds 5 at index 1 and switches there; if it is absent, index 0 is chosen.
// Controller pointers obtained earlier are no longer valid afterwards.
void IViewControlled::ChangeParams(const std::vector<std::uint32_t>& ids)
{
    const bool hadBindings = !mBindings.empty();
    // This must be read before the bindings are cleared; it is the first id, not the active one.
    const std::uint32_t firstId = hadBindings ? mBindings.front().paramId : 0;
    EndOpenGestures();
    mBindings.clear();
    Init(ids);
    int target = 0;
    if (hadBindings) {
        target = GetParamIdxFromId(firstId);
        if (target == -1)
            target = 0;
    }
    SwitchParam(target);
}

// The wider signed result leaves room for -1, which cannot be confused with an unsigned 32-bit id.
std::int64_t IViewControlled::GetParamIdFromIdx(int index) const
{
    if (index < 0 || index >= static_cast<int>(mBindings.size())) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Cannot find index ", index,
                              " on the parameter controller list (size:", mBindings.size(), ")");
        return -1;
    }
    return mBindings[static_cast<std::size_t>(index)].paramId;
}

int IViewControlled::GetParamIdxFromId(std::uint32_t id) const
{
    for (std::size_t i = 0; i < mBindings.size(); ++i)
        if (mBindings[i].paramId == id)
            return static_cast<int>(i);
    CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Cannot find param id ", id,
                          " on the parameter controller list (size:", mBindings.size(), ")");
    return -1;
}

void IViewControlled::NotifyIdx(int index, int on)
{
    // An index outside the list changes no flag, but the refresh below still runs.
    if (index >= 0 && index < static_cast<int>(mBindings.size()))
        mBindings[static_cast<std::size_t>(index)].notified = on > 0;
    // Before any switch there is no active parameter to move, so only the flag changes.
    if (mActiveIndex == -1)
        return;
    // The first notified binding becomes active, which need not be the index given: with 0 and 2
    // flagged, a call for 2 selects 0. If none is flagged, the active index stays.
    for (std::size_t i = 0; i < mBindings.size(); ++i) {
        if (mBindings[i].notified) {
            mActiveIndex = static_cast<int>(i);
            UpdateViewFromModel(mBindings[i].paramId);
            return;
        }
    }
}

// Makes one parameter both the only notified one and the active one. It needs at least one
// binding, since the clamp's upper bound is the last index.
void IViewControlled::SwitchParam(int index)
{
    for (ParamBinding& binding : mBindings)
        binding.notified = false;
    NotifyIdx(index, 1);
    // NotifyIdx leaves an index of -1 alone, so the first switch has to set it here. The clamp
    // turns 9 into 2 when there are three bindings.
    mActiveIndex = std::clamp(index, 0, static_cast<int>(mBindings.size()) - 1);
    UpdateViewFromModel(static_cast<std::uint32_t>(GetParamIdFromIdx(mActiveIndex)));
}

bool IViewControlled::IsNotified(int index) const
{
    return index >= 0 && index < static_cast<int>(mBindings.size()) &&
           mBindings[static_cast<std::size_t>(index)].notified;
}

IParameterController* IViewControlled::GetParameterController(std::uint32_t id)
{
    // Once a binding is active it overrides the id passed in: with {5, 7} and index 1 active,
    // asking for 5 returns the controller of 7. GetBindingController leaves out this step.
    if (mActiveIndex != -1)
        id = static_cast<std::uint32_t>(GetParamIdFromIdx(mActiveIndex));
    const ParamBinding* found = FindBinding(id);
    if (found == nullptr || found->controller == nullptr)
        HARVEN_THROW("An IViewControlled does not have its IParameterController param_id " + std::to_string(id));
    return found->controller.get();
}

IParameterController* IViewControlled::GetBindingController(std::uint32_t id)
{
    // The active index plays no part here, but an unknown id still gets the first binding through
    // FindBinding.
    const ParamBinding* found = FindBinding(id);
    if (found == nullptr || found->controller == nullptr)
        HARVEN_THROW("An IViewControlled does not have its IParameterController param_id " + std::to_string(id));
    return found->controller.get();
}

int IViewControlled::GetEngineParamIndex(std::uint32_t id) { return GetParameterController(id)->GetEngineParamIndex(); }
std::string IViewControlled::GetParamName(std::uint32_t id) { return GetParameterController(id)->GetName(); }
std::string IViewControlled::GetParamDisplayName(std::uint32_t id)
{
    return GetParameterController(id)->GetDisplayName();
}
std::string IViewControlled::GetParamValueText(std::uint32_t id) { return GetParameterController(id)->GetValueText(); }

std::string IViewControlled::GetParamValueAsString(std::uint32_t id)
{
    return Velmora::NumberText::Fixed(GetParameterController(id)->GetValue());
}

float IViewControlled::GetParamDefaultValue(std::uint32_t id) { return GetParameterController(id)->GetDefaultValue(); }
bool IViewControlled::IsParamDiscrete(std::uint32_t id) { return GetParameterController(id)->IsDiscrete(); }

// Names, value texts and values are all gathered in binding order, so equal positions in the three
// lists belong to the same parameter while the flags are unchanged.
std::vector<std::string> IViewControlled::GetNotifiedParamNames()
{
    std::vector<std::string> names;
    for (ParamBinding& binding : mBindings)
        if (binding.notified)
            names.push_back(binding.controller->GetName());
    return names;
}

std::vector<std::string> IViewControlled::GetNotifiedParamValueTexts()
{
    std::vector<std::string> texts;
    for (ParamBinding& binding : mBindings)
        if (binding.notified)
            texts.push_back(binding.controller->GetValueText());
    return texts;
}

std::vector<float> IViewControlled::GetNotifiedParamValues()
{
    std::vector<float> values;
    for (ParamBinding& binding : mBindings)
        if (binding.notified)
            values.push_back(binding.controller->GetValue());
    return values;
}

std::string IViewControlled::GetTooltipText(std::uint32_t id)
{
    // A text set on the view replaces the parameter's display name.
    return !mTooltipText.empty() ? mTooltipText : GetParamDisplayName(id);
}

void IViewControlled::SetParamDataValue(const void* data, std::size_t size, bool notify)
{
    for (ParamBinding& binding : mBindings)
        if (binding.notified)
            binding.controller->SetDataValue(data, size, notify);
}

void IViewControlled::SetParamValue(float value, bool notify)
{
    for (ParamBinding& binding : mBindings)
        if (binding.notified)
            binding.controller->SetValue(value, notify);
}

// Writes one parameter whatever its notified flag, with the active binding taking precedence over
// the id.
void IViewControlled::SetParamValueForId(std::uint32_t id, float value, bool notify)
{
    GetParameterController(id)->SetValue(value, notify);
}

void IViewControlled::ResetToDefault(bool notify)
{
    for (ParamBinding& binding : mBindings)
        if (binding.notified)
            binding.controller->SetValue(binding.controller->GetDefaultValue(), notify);
}

int IViewControlled::GetNbDiscreteValues(std::uint32_t id)
{
    IParameterController* controller = GetParameterController(id);
    const int count = controller->GetNbItems();
    // A count of 0 means the parameter has no item list, which is reported as an error, so callers
    // never receive 0.
    if (count != 0)
        return count;
    const std::string owner = mComponent != nullptr ? ComponentName() : "None";
    HARVEN_THROW("IViewControlled - The parameter " + controller->GetName() + "(attached to " + owner +
                 ") should be discrete but isn't, maybe you forgot to assign an item list for this parameter.");
}

int IViewControlled::GetNbDiscreteValues(std::uint32_t id, int expected)
{
    // The other overload has already refused a count of 0, so a mismatch here concerns two
    // different item counts.
    const int count = GetNbDiscreteValues(id);
    if (count != expected) {
        const std::string owner = mComponent != nullptr ? ComponentName() : "None";
        HARVEN_THROW("IViewControlled - The parameter " + GetParameterController(id)->GetName() + "(attached to " +
                     owner + ") have " + std::to_string(count) +
                     " discrete values but this not match to the component nb values (" + std::to_string(expected) +
                     ")");
    }
    return count;
}

void IViewControlled::InitMidiAssignables(IMidiAssignmentManager* manager, SmartComponent* parent)
{
    // Each assignable gets a plain pointer to its binding's controller. Init does not do this, so
    // bindings made by ChangeParams start with assignables that have not been through this call.
    for (ParamBinding& binding : mBindings)
        binding.midiAssignable.Init(manager, parent, binding.controller.get());
}

IViewControlled::ParamBinding* IViewControlled::FindBinding(std::uint32_t id)
{
    for (ParamBinding& binding : mBindings)
        if (binding.paramId == id)
            return &binding;
    // An unknown id falls back to the first binding, so null is returned only when there are no
    // bindings.
    return mBindings.empty() ? nullptr : &mBindings.front();
}

// The result points into mBindings, so it must not be kept across ChangeParams.
MidiAssignable* IViewControlled::FindBindingMidiAssignable(std::uint32_t id)
{
    ParamBinding* binding = FindBinding(id);
    return binding == nullptr ? nullptr : &binding->midiAssignable;
}

void IViewControlled::SetMacroParam(std::uint32_t id)
{
    // The new controller is created before the old one is released, so if creation throws the
    // previous macro parameter stays. It lives outside mBindings, so the notified writes and the
    // active index do not reach it.
    std::unique_ptr<IParameterController> controller(mGenerator->CreateParameterController(id, mComponent, this));
    mMacroController = std::move(controller);
}

std::int64_t IViewControlled::GetMacroParamId() const
{
    // The signed 64-bit result keeps -1, meaning no macro parameter, apart from all valid ids.
    return mMacroController != nullptr ? static_cast<std::int64_t>(mMacroController->GetParamId()) : -1;
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
