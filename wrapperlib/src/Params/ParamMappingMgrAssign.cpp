// ParamMappingMgr: how the user chooses what a mapped control or a macro position drives (the map
// and macro assign modes, the editor's parameter selectors) and the editor's queries.

#include <algorithm>

#include "log/Log.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"

namespace Velmora
{
namespace WrapperLib
{
// Turns a parameter selection into a mapping change: the selected control first becomes
// mAssignTarget, and a destination selected afterwards is stored for it through SetMapping. For a
// control with several mappings, a reserved macro parameter supplies the position to fill.
// Selectors reach the same SetMapping by destination name instead of by id. Mapped controls are
// looked up by name in slot 0, destinations in the family's fixed slot or, when it has none, in
// the control's effective slot. Walks from one control to the next are bounded by kMaxChain,
// because mappings may form a loop.
void ParamMappingMgr::SelectEditedMacroTarget()
{
    std::size_t nbItems = 0;
    const std::int32_t item = ReservedItem(kReservedMacroEdited, nbItems);
    if (nbItems == 0)   // also when the parameter does not exist
        return;
    // Item 0 selects no macro, so nine items stand for eight macros.
    const auto w = static_cast<std::int32_t>(nbItems) - 1;
    const auto nbMacros = static_cast<std::int32_t>(mMacroIds.size());
    // A mismatch is only logged. The range test below uses the real macro count, so the index
    // stays inside mMacroIds; item 3, for example, selects mMacroIds[2].
    if (w != nbMacros)
        CLog::Instance()->Log("parameters", CLog::kLevelError, "The parameter ", "Macro Edited", " has ", w,
                              " macros, but there are actually ", nbMacros,
                              " macro parameters defined in the XML.\n[LOG] ## (A macro is a param with "
                              "mappable=\"1\" and nb_mapping=\"X\", X > 1)");
    if (item >= 1 && item <= nbMacros)
        SetMappingTarget(mMacroIds[static_cast<std::size_t>(item - 1)], true);
}

// False means that no position is being assigned: the parameter is missing or exactly 0. Otherwise
// the position is the item less one, so item 4 gives 3. True can still come with -1, for item 0 or
// an empty item list, which SetMappingTarget tests for before it reads a destination.
bool ParamMappingMgr::MacroPosition(std::int32_t& outPosition) const
{
    ParamInterface* index = Reserved(kReservedMacroAssignIndex);
    if (index == nullptr || index->GetValue().GetFloat() == 0.0f)
        return false;
    std::size_t nbItems = 0;
    const std::int32_t item = ReservedItem(kReservedMacroAssignIndex, nbItems);
    outPosition = nbItems == 0 ? -1 : item - 1;
    return true;
}

std::int32_t ParamMappingMgr::SetMappingTarget(std::int32_t paramId, bool publish)
{
    // Counts the nested calls below, so that single mappings leading back to their own control end
    // after kMaxChain steps instead of exhausting the stack.
    static thread_local std::uint32_t depth = 0;
    const MappedParamInfo* info = Info(paramId);
    const ParamDescriptor* d = paramId == -1 ? nullptr : &mDescProxy->GetDescriptor(static_cast<std::uint32_t>(paramId));
    const std::uint64_t nbMapping = info == nullptr ? 1 : info->mNbMapping;
    if (info == nullptr || !d->mMappable)
        mAssignTarget = -1;
    else if (d->mMapAssignable)
        mAssignTarget = paramId;
    else if (info->mNbMapping != 1)
        mAssignTarget = -1;
    else
    {
        std::int32_t destination = -1;
        if (GetDestinationAt(paramId, destination, 0) && depth < kMaxChain)
        {
            ++depth;
            // A control that cannot be assigned itself hands over to its destination. The nested
            // call does not publish, so the outermost call writes the reserved parameter once, for
            // the final target.
            SetMappingTarget(destination, false);
            --depth;
        }
    }

    ParamInterface* published = Reserved(kReservedCurrentMapAssignTargetParamId);
    if (!publish || published == nullptr)
        return mAssignTarget;
    float x = -1.0f;
    if (mAssignTarget != -1)
    {
        std::int32_t position = 0;
        // A control with several mappings is a target only while a macro position is chosen;
        // without one the target is dropped and -1 is published.
        if (nbMapping >= 2 && !MacroPosition(position))
            mAssignTarget = -1;
        std::int32_t destination = -1;
        if (mAssignTarget != -1 && position >= 0 &&
            GetDestinationAt(mAssignTarget, destination, static_cast<std::uint64_t>(position)))
            x = static_cast<float>(destination);
    }
    // Listeners run inside this write, so mAssignTarget has to be settled before it.
    Write(static_cast<std::int32_t>(published->GetParamId()), x);
    return mAssignTarget;
}

void ParamMappingMgr::AssignSelectedParameter(std::int32_t paramId)
{
    const MappedParamInfo* info = Info(mAssignTarget);
    if (info == nullptr)
        return;
    // A family's slot of 0 or more is compared as it stands, "current" is first replaced by the
    // control's effective slot, and "any" accepts each slot that SlotOf can name. With a family
    // slot of 1, a parameter of slot 2 is refused with a warning.
    std::int32_t expected = FamilyOf(*info).mDestSlot;
    if (expected == MappingFamily::kDestSlotCurrent)
        expected = EffectiveSlot(*info);
    std::int32_t slot = -1;
    if (!SlotOf(paramId, slot) || (expected != MappingFamily::kDestSlotAny && expected != slot))
        CLog::Instance()->Log("gui", CLog::kLevelWarning, "Cannot assign parameter ", mAssignTarget,
                              " to parameter ", paramId, " on slot ", expected);
    else
    {
        std::int32_t position = 0;
        if (info->mNbMapping >= 2 && !MacroPosition(position))
            return;
        SetMapping(mAssignTarget, paramId, position);
    }
    if (ParamInterface* published = Reserved(kReservedCurrentMapAssignTargetParamId))
        Write(static_cast<std::int32_t>(published->GetParamId()), static_cast<float>(paramId));
}

// Only controls that already have an entry in mSelectors accept a selector; an unknown name or
// control is ignored without a report. The pointer is not owned, so the selector must unregister
// before it is destroyed.
void ParamMappingMgr::RegisterSelector(const std::string& mappedParamName, IMappingSelector* selector)
{
    std::uint32_t id = 0;
    if (selector == nullptr || !mDescProxy->FindParamIdByName(0, mappedParamName, id))
        return;
    const auto entry = mSelectors.find(static_cast<std::int32_t>(id));
    if (entry != mSelectors.end() && Info(static_cast<std::int32_t>(id)) != nullptr)
        entry->second.push_back(selector);
}

void ParamMappingMgr::UnregisterSelector(IMappingSelector* selector)
{
    // Only the lists are emptied of the selector. The map entries stay, because RegisterSelector
    // adds to existing entries and never creates one.
    for (auto& entry : mSelectors)
        entry.second.erase(std::remove(entry.second.begin(), entry.second.end(), selector), entry.second.end());
}

void ParamMappingMgr::ReleaseSelectors()
{
    for (auto& entry : mSelectors)
    {
        // This walks the live list, so a selector must not unregister itself from within the call:
        // erasing would invalidate the iteration.
        for (IMappingSelector* selector : entry.second)
            selector->OnMappingManagerGone();
        entry.second.clear();
    }
}

std::vector<std::pair<std::string, std::string>> ParamMappingMgr::GetMappingChoices(std::int32_t mappedId,
                                                                                    bool withPrefix)
{
    std::vector<std::pair<std::string, std::string>> choices;
    const MappedParamInfo* info = Info(mappedId);
    if (mCurrentSlot >= kNbSlots || info == nullptr)
        return choices;
    const MappingFamily& family = FamilyOf(*info);
    const std::size_t page = GetCurrentMappingPage(family.mKind);
    if (page >= family.mPages.size())
        return choices;

    // A copy, so that the names added below never reach the family's configured page.
    std::vector<MappingDestination> candidates = family.mPages[page];
    for (const std::string& name : mSlotStates[mCurrentSlot].mFamilyParams[family.mName].mExtraNames)
        candidates.push_back({name, true});
    // A "-" listed in the page is kept as configured and not added twice. If the page marks it as
    // not selectable, no empty choice is offered even when mAllowEmpty is set.
    const bool hasEmpty = std::any_of(candidates.begin(), candidates.end(),
                                      [](const MappingDestination& c) { return c.mName == "-"; });
    if (family.mAllowEmpty && !hasEmpty)
        candidates.push_back({"-", true});

    // Both negative values, "current" and "any", search the control's effective slot.
    std::int32_t lookup = family.mDestSlot;
    if (lookup < 0)
        lookup = EffectiveSlot(*info);
    for (const MappingDestination& candidate : candidates)
    {
        if (!candidate.mSelectable)
            continue;
        if (candidate.mName == "-")
        {
            choices.emplace_back("-", "-");
            continue;
        }
        // Names that the slot does not have at present are left out of the list instead of failing
        // it.
        std::uint32_t destination = 0;
        if (!mDescProxy->FindParamIdByName(lookup, candidate.mName, destination))
            continue;
        const std::string prefix =
            withPrefix && lookup >= 0 && lookup < 3 ? family.mPrefixes[static_cast<std::size_t>(lookup)] : std::string();
        choices.emplace_back(candidate.mName,
                             prefix + GetDisplayText(static_cast<std::int32_t>(destination), withPrefix));
    }
    return choices;
}

std::vector<std::pair<std::string, std::string>> ParamMappingMgr::GetMappingChoices(const std::string& mappedName,
                                                                                    bool withPrefix)
{
    std::uint32_t id = 0;
    if (!mDescProxy->FindParamIdByName(0, mappedName, id))
        return {};
    return GetMappingChoices(static_cast<std::int32_t>(id), withPrefix);
}

// An unknown control changes nothing. A destination name that is not found becomes -1, which
// clears the position. The result tells only whether the name was found, so it can be true
// although following the indirections ended in a cleared mapping.
bool ParamMappingMgr::ResolveMappedParam(const std::string& mappedName, const std::string& destinationName,
                                         std::int32_t position, std::int32_t indirections)
{
    std::uint32_t mapped = 0;
    if (!mDescProxy->FindParamIdByName(0, mappedName, mapped))
        return false;
    const auto mappedId = static_cast<std::int32_t>(mapped);
    const MappedParamInfo* info = Info(mappedId);
    if (info == nullptr)
        return false;
    std::int32_t lookup = FamilyOf(*info).mDestSlot;
    if (lookup < 0)
        lookup = EffectiveSlot(*info);
    std::uint32_t found = 0;
    const bool exists = mDescProxy->FindParamIdByName(lookup, destinationName, found);
    std::int32_t destination = exists ? static_cast<std::int32_t>(found) : -1;

    // Replaces the destination by what it drives, up to `indirections` times. With 2, a mappable A
    // that drives a plain B is replaced by B in the first step, and the second step stops there
    // because B is not mappable.
    for (std::uint32_t step = 0; indirections > 0 && destination != -1 && step < kMaxChain; ++step)
    {
        if (!mDescProxy->GetDescriptor(static_cast<std::uint32_t>(destination)).mMappable)
            break;
        std::int32_t next = -1;
        if (!GetSingleDestination(destination, next))
        {
            SetMapping(mappedId, -1, position);
            return exists;
        }
        destination = next;
        if (--indirections == 0)
            break;
    }
    SetMapping(mappedId, destination, position);
    return exists;
}

// Answers a position counted from 1: the second entry of mMacroIds gives 2. A parameter that is no
// macro is followed through its single destinations, and kMaxChain ids are examined at most, the
// first included. On false outIndex is left untouched.
bool ParamMappingMgr::GetMacroIndex(std::int32_t paramId, std::int32_t& outIndex) const
{
    for (std::uint32_t step = 0; step < kMaxChain; ++step)
    {
        const auto at = std::find(mMacroIds.begin(), mMacroIds.end(), paramId);
        if (at != mMacroIds.end())
        {
            outIndex = static_cast<std::int32_t>(at - mMacroIds.begin()) + 1;
            return true;
        }
        std::int32_t destination = -1;
        if (mCurrentSlot > 2 || !GetSingleDestination(paramId, destination))
            return false;
        paramId = destination;
    }
    return false;
}

bool ParamMappingMgr::GetMacroIndex(const std::string& paramName, std::int32_t& outIndex) const
{
    std::uint32_t id = 0;
    return mDescProxy->FindParamIdByName(0, paramName, id) && GetMacroIndex(static_cast<std::int32_t>(id), outIndex);
}

std::int32_t ParamMappingMgr::GetEditedMacroIndex() const
{
    ParamInterface* edited = Reserved(kReservedMacroEdited);
    if (edited == nullptr)
        return -1;
    // Splits the range 0 to 1 into nine equal steps: 0.5 gives 4.5 and so 4. The limit is needed
    // for 1.0, which would otherwise give 9.
    return std::min(static_cast<std::int32_t>(9.0f * edited->GetValue().GetFloat()), 8);
}

void ParamMappingMgr::SetEditedMacroIndex(std::int32_t index)
{
    // Eighths read back unchanged through GetEditedMacroIndex for 0 to 8: index 3 is written as
    // 0.375, and 9 x 0.375 = 3.375 gives 3. The index is not limited here, so callers must keep to
    // that range.
    if (ParamInterface* edited = Reserved(kReservedMacroEdited))
        Write(static_cast<std::int32_t>(edited->GetParamId()), static_cast<float>(index) * 0.125f);
}

} // namespace WrapperLib
} // namespace Velmora
