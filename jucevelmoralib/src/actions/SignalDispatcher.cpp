/*
 * Builds a dispatcher from its description and forwards calls on its own slots to the slots of its
 * targets. Create resolves each target, stores it through AddTarget, and then calls GenerateSlots,
 * which looks up and type-checks the target slots before registering the slots that callers
 * connect to. Those slots are lambdas leading to the Transfert and Signal methods, which fetch the
 * stored function by signature and call it. The order of mTargets is the order of the description
 * and defines the index used by callers.
 */
#include "jucevelmoralib/src/actions/SignalDispatcher.h"

#include <cstdlib>

#include "basictools/CException.h"
#include "jucevelmoralib/src/actions/ActionAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "jucevelmoralib/src/actions/ActionNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

using ActionAttributes::RequiredText;

SignalDispatcher::SignalDispatcher(const std::string& title, const std::string& slotKind,
                                   std::int32_t nbGeneratedSlots)
    : ISmartComponentListener(title), mSlotTransfered(slotKind), mNbGeneratedSlots(nbGeneratedSlots)
{
}

SignalDispatcher* SignalDispatcher::Create(const rapidxml::xml_node<>* element, const std::string& title,
                                           UIBuilder& builder)
{
    const std::string kind = RequiredText(element, ActionNames::kSlotTransfered);
    std::int32_t count = 0;
    if (const rapidxml::xml_attribute<>* number = element->first_attribute(ActionNames::kNbGeneratedSlots.c_str()))
        count = static_cast<std::int32_t>(std::atoi(number->value()));
    // The unique_ptr frees the half-built dispatcher when a bad child throws below.
    std::unique_ptr<SignalDispatcher> dispatcher(new SignalDispatcher(title, kind, count));
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        const std::string name = child->name();
        if (name != ActionNames::kTarget)
            HARVEN_THROW("[SIGNAL DISPATCHER] Unknown node " + name);
        const std::string targetTitle = RequiredText(child, ActionNames::kTitle);
        Slots* slots = nullptr;
        SmartComponent* root = builder.GetRootComponent();
        // Components are searched first, so when a component and an action object share a title,
        // the component is the target.
        if (SmartComponent* component = root != nullptr ? root->FindSmartChild(targetTitle, true) : nullptr) {
            slots = component;
        } else {
            ISmartComponentListener* object = builder.GetComponentListener(targetTitle);
            if (object == nullptr)
                HARVEN_THROW("The SignalDispatcher target component " + targetTitle + " has not been found.");
            // The listener type does not itself provide slots, so this is a cast across to another
            // base of the same object; it gives null when the object's class does not derive from
            // Slots.
            slots = dynamic_cast<Slots*>(object);
            if (slots == nullptr)
                HARVEN_THROW("The SignalDispatcher target component " + targetTitle + " has no slots.");
        }
        dispatcher->AddTarget(slots, targetTitle, RequiredText(child, ActionNames::kSlot));
    }
    // This must come after the loop: the slot checks run over the targets present at this moment,
    // and one added later would have no function to call.
    dispatcher->GenerateSlots();
    return dispatcher.release();
}

void SignalDispatcher::AddTarget(Slots* slots, const std::string& title, const std::string& slotName)
{
    Target target;
    target.mSlots = slots;
    target.mTitle = title;
    target.mSlot.name = slotName;
    mTargets.push_back(std::move(target));
}

// The kind fixes two signatures: the one required of the targets and the one offered to callers.
// The ToChildren kinds add a trailing index to the target's signature, the AddIdx kinds remove it,
// and the SignalAll kinds keep it unchanged. The registered lambdas capture this, so they must not
// be called after the dispatcher is gone.
void SignalDispatcher::GenerateSlots()
{
    const std::string& kind = mSlotTransfered;
    if (kind == "TransfertVoidToChildren") {
        CheckTargetSlots(e_void_void, "void(void)");
        RegisterSlot<void(int)>(kind, e_void_int, [this](int index) { TransfertToChild(index); });
    } else if (kind == "TransfertIntToChildren") {
        CheckTargetSlots(e_void_int, "void(int)");
        RegisterSlot<void(int, int)>(kind, e_void_int_int,
                                     [this](int value, int index) { TransfertToChild(value, index); });
    } else if (kind == "TransfertStringToChildren") {
        CheckTargetSlots(e_void_string, "void(string)");
        RegisterSlot<void(const std::string&, int)>(
            kind, e_void_string_int, [this](const std::string& text, int index) { TransfertToChild(text, index); });
    } else if (kind == "Void_AddIdx" || kind == "String_AddIdx") {
        // The generated number tells the target who called and cannot also choose among targets,
        // hence the limit of one. Having no target passes this test.
        if (mTargets.size() > 1)
            HARVEN_THROW("The SignalDispatcher " + mName + " cannot have more than one child for slot " + kind);
        const bool isVoid = kind == "Void_AddIdx";
        if (isVoid)
            CheckTargetSlots(e_void_int, "void(int)");
        else
            CheckTargetSlots(e_void_string_int, "void(string,int)");
        // With a count of 3, Void_AddIdx gives the slots Void_AddIdx_0 to Void_AddIdx_2, and
        // calling the last one calls the target with 2. Each lambda holds its own copy of i. A
        // count of zero or less registers nothing.
        for (int i = 0; i < mNbGeneratedSlots; ++i) {
            const std::string name = kind + "_" + std::to_string(i);
            if (isVoid)
                RegisterSlot<void()>(name, e_void_void, [this, i] { TransfertToOnlyChild(i); });
            else
                RegisterSlot<void(const std::string&)>(name, e_void_string,
                                                       [this, i](const std::string& text) { TransfertToOnlyChild(text, i); });
        }
    } else if (kind == "SignalAllVoid") {
        CheckTargetSlots(e_void_void, "void(void)");
        RegisterSlot<void()>(kind, e_void_void, [this] { SignalAllChildren(); });
    } else if (kind == "SignalAllInt") {
        CheckTargetSlots(e_void_int, "void(int)");
        RegisterSlot<void(int)>(kind, e_void_int, [this](int value) { SignalAllChildren(value); });
    } else if (kind == "SignalAllString") {
        CheckTargetSlots(e_void_string, "void(string)");
        RegisterSlot<void(const std::string&)>(kind, e_void_string,
                                               [this](const std::string& text) { SignalAllChildren(text); });
    } else {
        HARVEN_THROW("The SignalDispatcher " + mName + " cannot handle slot " + kind);
    }
}

// Replaces the bare name left by AddTarget with the full slot entry, including the function called
// later. Any unknown slot or wrong type throws, so GenerateSlots registers no slot unless all
// targets fit.
void SignalDispatcher::CheckTargetSlots(SignalType expected, const std::string& signature)
{
    for (Target& target : mTargets) {
        // The name is copied because GetSlot receives the entry that holds it, and the error text
        // needs it afterwards.
        const std::string slotName = target.mSlot.name;
        if (!target.mSlots->GetSlot(slotName, target.mSlot))
            HARVEN_THROW("The SignalDispatcher " + mName + " cannot connect to unknown slot " + slotName +
                         " for component " + target.mTitle);
        if (target.mSlot.type != expected)
            HARVEN_THROW("The SignalDispatcher " + mName + " should connect to a slot " + signature +
                         " for component " + target.mTitle);
    }
}

// The pointer form of any_cast returns null on a type mismatch where the reference form would
// throw, which is why callers test the result. Sig must match the stored type exactly, including
// const and reference, as in void(const std::string&).
template <class Sig>
const SlotFunction<Sig>* SignalDispatcher::Function(std::size_t index) const
{
    return boost::any_cast<SlotFunction<Sig>>(&mTargets[index].mSlot.object);
}

// Indices are 0-based: with 3 targets, 0 to 2 pass, while -1 and 3 are logged and refused. The
// index comes from the caller at run time, so a bad one drops the call and does not throw.
bool SignalDispatcher::CheckIndex(int index) const
{
    if (index >= 0 && static_cast<std::size_t>(index) < mTargets.size())
        return true;
    CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "The SignalDispatcher ", mName, " doesnt have children index ",
                          index);
    return false;
}

void SignalDispatcher::TransfertToChild(int index)
{
    if (!CheckIndex(index))
        return;
    if (const auto* function = Function<void()>(static_cast<std::size_t>(index)))
        (*function)();
}

// The index is the last argument and is used up here; the target receives the value alone. In the
// overload with a single int, that int is the index and not a value.
void SignalDispatcher::TransfertToChild(int value, int index)
{
    if (!CheckIndex(index))
        return;
    if (const auto* function = Function<void(int)>(static_cast<std::size_t>(index)))
        (*function)(value);
}

void SignalDispatcher::TransfertToChild(const std::string& text, int index)
{
    if (!CheckIndex(index))
        return;
    if (const auto* function = Function<void(const std::string&)>(static_cast<std::size_t>(index)))
        (*function)(text);
}

// Targets are called one after another in the order they were added. One without a matching
// function is passed over and the rest are still called.
void SignalDispatcher::SignalAllChildren()
{
    for (std::size_t i = 0; i < mTargets.size(); ++i)
        if (const auto* function = Function<void()>(i))
            (*function)();
}

void SignalDispatcher::SignalAllChildren(int value)
{
    for (std::size_t i = 0; i < mTargets.size(); ++i)
        if (const auto* function = Function<void(int)>(i))
            (*function)(value);
}

void SignalDispatcher::SignalAllChildren(const std::string& text)
{
    for (std::size_t i = 0; i < mTargets.size(); ++i)
        if (const auto* function = Function<void(const std::string&)>(i))
            (*function)(text);
}

// Without any target (the description gave none) an indexed slot has nowhere to go: it logs as a
// transfer to a missing child does.
void SignalDispatcher::TransfertToOnlyChild(int i)
{
    if (!CheckIndex(0))
        return;
    if (const auto* function = Function<void(int)>(0))
        (*function)(i);
}

// The order of arguments is the reverse in meaning of TransfertToChild: i is handed on to the
// target and does not select it.
void SignalDispatcher::TransfertToOnlyChild(const std::string& text, int i)
{
    if (!CheckIndex(0))
        return;
    if (const auto* function = Function<void(const std::string&, int)>(0))
        (*function)(text, i);
}

} // namespace Velmora::JuceVelmoraLib
