// ParamMappingMgr: the macro and mapping pages at run time (mapped parameters, slot states,
// contributions of macros to their destinations, selector texts and host titles).

#include "wrapperlib/src/Params/ParamMappingMgr.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "basictools/CException.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "wrapperlib/src/Params/ChangeOrigin.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"

namespace Velmora
{
namespace WrapperLib
{
namespace
{

const char* const kCategory = "parameters";

// Internal parameters 1 and 2 of slot 0, kept as signed numbers because this class passes ids as
// std::int32_t. Bit 31 makes them negative (0x80000001 becomes -2147483647), yet neither equals
// -1, the mark for no parameter.
constexpr std::int32_t kMidiAssignId = static_cast<std::int32_t>(0x80000001u);
constexpr std::int32_t kSelectedForMidiAssignId = static_cast<std::int32_t>(0x80000002u);

/** The text without its trailing decimal digits; a text of digits only (or empty) unchanged. */
std::string StripTrailingDigits(const std::string& text)
{
    // "Map12" stops at end 3 and gives "Map"; "12" reaches 0 and comes back whole. The cast to
    // unsigned char is needed because std::isdigit is undefined for negative char values.
    std::size_t end = text.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(text[end - 1])) != 0)
        --end;
    return end == 0 ? text : text.substr(0, end);
}

/** The number after `base` in `name`, 0 when nothing follows. */
std::uint64_t NumberAfter(const std::string& name, const std::string& base)
{
    // Expects `name` to start with `base` and to have only decimal digits after it, which
    // FindOwner ensures by comparing the stripped names first. "Map12" with base "Map" gives 1,
    // then 1 x 10 + 2 = 12.
    const std::string digits = name.substr(base.size());
    std::uint64_t n = 0;
    for (char c : digits)
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    return n;
}

/** The 32-bit integer a mapping parameter holds: the first 4 bytes of its data (a float's bits). */
std::int32_t HeldInteger(const ParamValue& value)
{
    // Stays -1, the mark for an unmapped destination, when the value has no data or fewer than 4
    // bytes.
    std::int32_t held = -1;
    const void* data = nullptr;
    std::int32_t size = 0;
    value.GetData(data, size);
    if (data != nullptr && size >= 4)
        std::memcpy(&held, data, sizeof(held));
    return held;
}

/** The text a data value holds, up to its first zero byte. */
std::string HeldText(const ParamValue& value)
{
    const void* data = nullptr;
    std::int32_t size = 0;
    value.GetData(data, size);
    if (data == nullptr || size <= 0)
        return std::string();
    const char* bytes = static_cast<const char*>(data);
    // strnlen stops at the size, so a buffer filled to its last byte without a zero is not read
    // past its end.
    return std::string(bytes, strnlen(bytes, static_cast<std::size_t>(size)));
}

float Clamp01(float x)
{
    // The argument order also settles NaN: std::max(0.0f, NaN) returns its first argument, so the
    // result is 0.
    return std::min(1.0f, std::max(0.0f, x));
}

/** Item of a discrete value: min(int(n x value), n - 1). */
std::int32_t ItemOf(std::size_t nbItems, float value)
{
    // The cap is for value 1: with 4 items, 0.6 gives int(2.4) = 2, while 1.0 gives 4 and is held
    // at 3. Without items the result is -1.
    const auto n = static_cast<std::int32_t>(nbItems);
    return std::min(static_cast<std::int32_t>(static_cast<float>(n) * value), n - 1);
}

} // namespace

// `descProxy` must not be null and has to outlive this object, since the methods use it without a
// test. A null `params` is tolerated by Param and Reserved, which then find nothing.
ParamMappingMgr::ParamMappingMgr(IParamManager* params, InstrumentParamDescProxy* descProxy)
    : mParamManager(params), mDescProxy(descProxy)
{
}

// Listener registrations on parameters are taken back by Shutdown, which therefore has to run
// before destruction.
ParamMappingMgr::~ParamMappingMgr() { ReleaseSelectors(); }

// -------------------------------------------------------------------------------------------------
// Parameters

ParamInterface* ParamMappingMgr::Param(std::int32_t id) const
{
    // Turns the different ways of missing a parameter (no manager, id -1, a CException from the
    // lookup) into null, so callers have one thing to test.
    if (mParamManager == nullptr || id == -1)
        return nullptr;
    try
    {
        return mParamManager->GetParamInterface(id);
    }
    catch (const CException&)
    {
        return nullptr;
    }
}

ParamInterface* ParamMappingMgr::Reserved(std::uint32_t kind) const
{
    return mParamManager == nullptr ? nullptr : mParamManager->GetReservedParamInterface(kind);
}

float ParamMappingMgr::FloatOf(std::int32_t id) const
{
    ParamInterface* param = Param(id);
    return param == nullptr ? 0.0f : param->GetValue().GetFloat();
}

void ParamMappingMgr::Write(std::int32_t id, float value, std::int32_t changeType)
{
    // An id that leads to no parameter is dropped silently, so callers need not check it. The
    // change type travels with the write and lets OnParamChanged and OnMappedParamChanged
    // recognise changes this class made itself.
    if (Param(id) != nullptr)
        mParamManager->SetParamFromX(changeType, id, ParamValue(value));
}

std::int32_t ParamMappingMgr::ReservedItem(std::uint32_t kind, std::size_t& outNbItems) const
{
    // The item count comes from the descriptor and the position from the current value. A reserved
    // parameter without items gives -1, just like a missing one.
    ParamInterface* param = Reserved(kind);
    outNbItems = 0;
    if (param == nullptr)
        return -1;
    outNbItems = mDescProxy->GetDescriptor(param->GetParamId()).mItemTexts.size();
    return ItemOf(outNbItems, param->GetValue().GetFloat());
}

std::int32_t ParamMappingMgr::CurrentPresetMode() const
{
    // Without a callback the mode counts as 0, for which LoadCurrentSlot settles on slot 1.
    return mPresetMode ? mPresetMode() : 0;
}

bool ParamMappingMgr::SlotOf(std::int32_t id, std::int32_t& outSlot) const
{
    // The test for -1 comes first because the cast would turn it into 0xFFFFFFFF, which has the
    // form of an internal id.
    return id != -1 && mDescProxy->GetSlotIdFromParamId(static_cast<std::uint32_t>(id), outSlot);
}

const ParamMappingMgr::MappedParamInfo* ParamMappingMgr::Info(std::int32_t mappedId) const
{
    // The pointer leads into mMappedParams and holds only until IndexParameters clears that map.
    const auto found = mMappedParams.find(mappedId);
    return found == mMappedParams.end() ? nullptr : &found->second;
}

const MappingFamily* ParamMappingMgr::FindFamily(const std::string& name) const
{
    for (const MappingFamily& family : mFamilies)
        if (family.mName == name)
            return &family;
    return nullptr;
}

std::int32_t ParamMappingMgr::EffectiveSlot(const MappedParamInfo& info) const
{
    // A fixed slot wins; a negative one means the parameter follows mCurrentSlot, so the answer
    // can change with the slot shown.
    return info.mMappedSlot >= 0 ? info.mMappedSlot : static_cast<std::int32_t>(mCurrentSlot);
}

// -------------------------------------------------------------------------------------------------
// Start and slots

void ParamMappingMgr::IndexParameters()
{
    // Builds the tables that the other methods read, from the descriptors of slot 0 alone: mapped
    // parameters by id, macros, and the parameters that name the macros. It has to run before
    // LoadSlot, which does nothing while mMappedParams is empty. The configuration is loaded first
    // because each mapped parameter is then looked up in mFamilies.
    LoadConfig();
    mMappedParams.clear();
    mSelectors.clear();
    mMacroIds.clear();
    mMacroNameParamIds.clear();

    const std::uint32_t nbVst = mDescProxy->GetNbVstParams(0);
    for (std::uint32_t i = 0; i < nbVst; ++i)
    {
        std::uint32_t id = 0;
        if (!mDescProxy->MakeParamId(0, i, true, id))
            continue;
        const ParamDescriptor& d = mDescProxy->GetDescriptor(id);
        if (!d.mMappable)
            continue;
        // Numbered mapping parameters share one family: the mapping name "Map3" is looked up as
        // "Map".
        const std::string familyName = StripTrailingDigits(d.mMappingParamName);
        const auto family = std::find_if(mFamilies.begin(), mFamilies.end(),
                                         [&](const MappingFamily& f) { return f.mName == familyName; });
        if (family == mFamilies.end())
            CLog::Instance()->Log(kCategory, CLog::kLevelError, "Couldn't find parameter ", familyName,
                                  " in the list of mapped parameters.");
        else
        {
            MappedParamInfo info;
            info.mFamily = static_cast<std::size_t>(family - mFamilies.begin());
            info.mMappingParamName = d.mMappingParamName;
            info.mAmountParamName = d.mAmountParamName;
            // A negative count would turn into a huge unsigned number and keep the loops over
            // mNbMapping running, so it becomes 0 mappings.
            info.mNbMapping = static_cast<std::uint64_t>(std::max<std::int32_t>(d.mNbMapping, 0));
            info.mMappedSlot = d.mMappedSlot;
            mMappedParams[static_cast<std::int32_t>(id)] = info;
            // operator[] creates an empty selector list here; UpdateSelectors gives up on an id
            // that has no entry.
            mSelectors[static_cast<std::int32_t>(id)];
        }
        // A parameter with two or more mappings is a macro. Its place in mMacroIds is also its
        // place in mMacroNames and mMacroNameParamIds.
        if (d.mNbMapping > 1)
            mMacroIds.push_back(static_cast<std::int32_t>(id));
    }

    const std::uint32_t nbInternal = mDescProxy->GetNbInternalParams(0);
    for (std::uint32_t i = 0; i < nbInternal; ++i)
    {
        std::uint32_t id = 0;
        if (mDescProxy->MakeParamId(0, i, false, id) && mDescProxy->GetDescriptor(id).mIsMacroNameParam)
        {
            mMacroNameParamIds.push_back(static_cast<std::int32_t>(id));
            ListenTo(static_cast<std::int32_t>(id));
        }
    }
    // Macro k takes its name from name parameter k, so both lists need the same length. With no
    // name parameters at all, each macro silently gets -1. With 8 macros and 6 name parameters the
    // mismatch is logged and two -1 entries are added; surplus name parameters are cut off.
    if (mMacroNameParamIds.empty())
        mMacroNameParamIds.assign(mMacroIds.size(), -1);
    if (mMacroNameParamIds.size() != mMacroIds.size())
    {
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "There is ", mMacroIds.size(),
                              " macro parameters, but there is ", mMacroNameParamIds.size(),
                              " parameters to give the name of these macros. These numbers should be equal.");
        mMacroNameParamIds.resize(mMacroIds.size(), -1);
    }
    mMacroNames.assign(mMacroIds.size(), std::string());

    if (mMappedParams.empty())
        return;
    std::vector<std::int32_t> ids = {kMidiAssignId};
    for (std::uint32_t kind : {kReservedMapAssignModeOn, kReservedMapControllerTab, kReservedMacroEdited,
                               kReservedMacroAssignIndex})
        if (ParamInterface* param = Reserved(kind))
            ids.push_back(static_cast<std::int32_t>(param->GetParamId()));
    // The slot buttons are three parameters with consecutive ids, starting at the reserved one;
    // OnParamChanged tests for the same range.
    if (ParamInterface* tab = Reserved(kReservedControllerTabSelect))
        for (std::int32_t k = 0; k < 3; ++k)
            ids.push_back(static_cast<std::int32_t>(tab->GetParamId()) + k);
    // An id is recorded only when a listener was really added, so Shutdown removes exactly these
    // registrations.
    for (std::int32_t id : ids)
        if (ParamInterface* param = Param(id))
        {
            param->AddListener(this);
            mStartListenedIds.push_back(id);
        }
}

bool ParamMappingMgr::LoadSlot(std::uint32_t slot, std::int32_t instrumentIndex)
{
    // Rebuilds one slot's table of mapping parameters from its internal descriptors, then lets
    // LoadCurrentSlot resolve the destinations. Instrument index 0 leaves the table empty, except
    // in slot 0, where it is replaced by 1. Without mapped parameters there is nothing to build
    // and the call succeeds; a slot number beyond the table fails.
    if (mMappedParams.empty())
        return true;
    if (slot >= kNbSlots)
        return false;
    if (slot == 0 && instrumentIndex == 0)
        instrumentIndex = 1;
    const std::uint32_t previous = mCurrentSlot;
    // Set before the scan because ListenTo files ids under mCurrentSlot, and FindOwner uses it for
    // owners without a fixed slot.
    mCurrentSlot = slot;
    SlotMappingState& state = mSlotStates[slot];
    state.mFamilyParams.clear();
    const auto slotId = static_cast<std::int32_t>(slot);

    if (instrumentIndex != 0)
    {
        const std::uint32_t nbInternal = mDescProxy->GetNbInternalParams(slotId);
        for (std::uint32_t i = 0; i < nbInternal; ++i)
        {
            std::uint32_t uid = 0;
            if (!mDescProxy->MakeParamId(slotId, i, false, uid))
                continue;
            const auto id = static_cast<std::int32_t>(uid);
            const ParamDescriptor& d = mDescProxy->GetDescriptor(uid);
            std::int32_t owner = -1;
            if (d.mIsMappingParam)
            {
                // The three vectors of an entry are parallel: index j means the same mapping in
                // each. A mapping parameter without an owner is therefore still added, with owner
                // -1, to keep the later positions aligned.
                FamilyParams& entry = state.mFamilyParams[StripTrailingDigits(d.mName)];
                entry.mMappingParamIds.push_back(id);
                if (!FindOwner(d.mName, slotId, false, owner))
                    owner = -1;
                entry.mOwnerIds.push_back(owner);
            }
            else if (d.mIsMappingAmountParam && FindOwner(d.mName, slotId, true, owner))
            {
                // The key is the owner's family name, so the amount lands in the entry of its
                // mapping parameters although its own name differs. Amounts are paired by order
                // alone: the n-th amount found belongs to the family's n-th mapping parameter, so
                // the descriptors have to list both in the same order.
                state.mFamilyParams[FamilyOf(mMappedParams.at(owner)).mName].mAmountParamIds.push_back(id);
                ListenTo(id);
            }
        }
        // GetAllMappablesAndAmountsForMapped reads an amount for each mapping without a bounds
        // check, so the list is brought to equal length. The -1 used as filler also has a meaning:
        // a mapping without an amount drives its destination directly.
        for (auto& entry : state.mFamilyParams)
            entry.second.mAmountParamIds.resize(entry.second.mMappingParamIds.size(), -1);
    }
    state.mInstrumentIndex = instrumentIndex;
    LoadCurrentSlot();
    // Goes back to the slot shown before the load. OnParamChanged decodes the tab as int(3 x
    // value), capped at 2, so slots 0, 1 and 2, written as 0, 0.5 and 1, come back as 0, 1 and 2.
    if (ParamInterface* tab = Reserved(kReservedMapControllerTab))
        Write(static_cast<std::int32_t>(tab->GetParamId()), static_cast<float>(previous) * 0.5f);
    return true;
}

bool ParamMappingMgr::FindOwner(const std::string& name, std::int32_t slot, bool amount, std::int32_t& outOwner) const
{
    // Finds the mapped parameter that a mapping or amount name belongs to. A macro names only the
    // first parameter of a numbered run: with own name "Map3" and 4 mappings it covers numbers 3
    // to 6, so "Map5" is its own and "Map7" is not. An exact match needs no number, and the first
    // match in map order wins.
    for (const auto& entry : mMappedParams)
    {
        const MappedParamInfo& info = entry.second;
        if (EffectiveSlot(info) != slot)
            continue;
        const std::string& own = amount ? info.mAmountParamName : info.mMappingParamName;
        bool owns = own == name;
        if (!owns && info.mNbMapping >= 2)
        {
            const std::string base = StripTrailingDigits(own);
            if (base == StripTrailingDigits(name))
            {
                const std::uint64_t b = NumberAfter(own, base);
                const std::uint64_t c = NumberAfter(name, base);
                owns = b <= c && c < b + info.mNbMapping;
            }
        }
        if (owns)
        {
            outOwner = entry.first;
            return true;
        }
    }
    return false;
}

void ParamMappingMgr::ListenTo(std::int32_t id)
{
    if (id == -1)
        return;
    // Within one slot's set an id is registered once. The same id can still be registered again
    // for another slot's set, and ResetSlot takes back one registration for each entry it removes.
    if (!mSlotStates[mCurrentSlot].mListenedIds.insert(id).second)
        return;
    if (ParamInterface* param = Param(id))
        param->AddListener(this);
}

void ParamMappingMgr::Unlisten(std::int32_t id)
{
    // Leaves mListenedIds alone: ResetSlot removes the entries itself, since it calls this while
    // iterating over them. With the base value forgotten, the next ApplyToDestination reads it
    // afresh from the parameter.
    if (ParamInterface* param = Param(id))
        param->RemoveListener(this);
    mBaseValues.erase(id);
}

void ParamMappingMgr::ClearSelectorTexts()
{
    for (auto& entry : mSelectors)
        for (IMappingSelector* selector : entry.second)
            selector->SetText("");
}

void ParamMappingMgr::LoadCurrentSlot()
{
    // Works in three passes: resolve the destination of each mapping, derive the base values, then
    // write texts and titles. The order matters because contributions are gathered from the stored
    // destinations; a base derived halfway would miss macros whose default destination had not
    // been stored yet.
    ClearSelectorTexts();
    // In mode 0 the choice of the caller is overridden with slot 1, so a caller that compares
    // slots has to read mCurrentSlot after this call.
    if (CurrentPresetMode() == 0)
        mCurrentSlot = 1;
    const auto slot = static_cast<std::int32_t>(mCurrentSlot);
    std::set<std::int32_t> destinations;
    std::vector<SelectorUpdate> updates;
    for (auto& entry : mSlotStates[mCurrentSlot].mFamilyParams)
    {
        const std::string& name = entry.first;
        FamilyParams& params = entry.second;
        const MappingFamily* family = FindFamily(name);
        if (family == nullptr)
        {
            CLog::Instance()->Log(kCategory, CLog::kLevelError, HARVEN_LOG_LOCATION, "Can't find mapping family ",
                                  name);
            continue;
        }
        const std::int32_t destSlot = family->mDestSlot == MappingFamily::kDestSlotCurrent ? slot : family->mDestSlot;
        const std::size_t pageIndex = GetCurrentMappingPage(family->mKind);
        // A family without a page for the current instrument or slot is skipped whole, and the
        // texts of its selectors stay empty.
        if (pageIndex >= family->mPages.size())
        {
            std::string suffix;
            if (family->mKind == MappingFamily::kKindInstrument)
                suffix = " in instrument " + JuceVelmoraLib::GetInstrumentName(static_cast<std::uint32_t>(pageIndex));
            else if (family->mKind == MappingFamily::kKindSlot)
                suffix = " in slot " + std::to_string(pageIndex);
            CLog::Instance()->Log(kCategory, CLog::kLevelError, HARVEN_LOG_LOCATION, "No mapping for param ", name,
                                  suffix);
            continue;
        }
        const std::vector<MappingDestination>& page = family->mPages[pageIndex];
        std::int32_t position = 0;
        for (std::size_t j = 0; j < params.mMappingParamIds.size(); ++j)
        {
            const std::int32_t owner = params.mOwnerIds[j];
            // Counts the place of a mapping among neighbours with the same owner: owners 5, 5, 5,
            // 7 give positions 0, 1, 2, 0. Mappings without an owner stay at 0. The count relies
            // on the mappings of one owner standing next to each other.
            position = (owner == -1 || j == 0 || params.mOwnerIds[j - 1] != owner) ? 0 : position + 1;
            const std::int32_t mappingParam = params.mMappingParamIds[j];
            std::int32_t destination = GetDestinationId(mappingParam, destSlot);
            // An unset mapping takes the j-th name of the page as its default. The result is
            // stored in the mapping parameter, so the next load finds it set and no longer comes
            // here.
            if (destination == -1 && family->mDefaultMapping && j < page.size())
            {
                // A family that may point into any slot names none itself, so the search uses the
                // owner's fixed slot, or the current slot if it has none.
                std::int32_t lookup = destSlot;
                if (destSlot == MappingFamily::kDestSlotAny)
                {
                    const MappedParamInfo* info = Info(owner);
                    lookup = info != nullptr && info->mMappedSlot >= 0 ? info->mMappedSlot : slot;
                }
                std::uint32_t found = 0;
                if (mDescProxy->FindParamIdByName(lookup, page[j].mName, found))
                {
                    StoreDestination(mappingParam, destSlot, static_cast<std::int32_t>(found));
                    destination = static_cast<std::int32_t>(found);
                }
                else
                    CLog::Instance()->Log(kCategory, CLog::kLevelError, "ParamMappingMgr: Can't find parameter '",
                                          page[j].mName, "' in slot ", mCurrentSlot);
            }
            else if (destination == -1)
            {
                // The dash goes to all selectors of the owner, whatever position each one stands
                // for. Mapped positions get their names in the last pass, which is why texts are
                // collected first and written at the end.
                const auto selectors = mSelectors.find(owner);
                if (owner != -1 && selectors != mSelectors.end())
                    for (IMappingSelector* selector : selectors->second)
                        selector->SetText("-");
                continue;
            }
            else
            {
                const std::string& destName = mDescProxy->GetDescriptor(static_cast<std::uint32_t>(destination)).mName;
                // A stored destination that the page does not list is kept, and its name is noted
                // in mExtraNames.
                const bool listed = std::any_of(page.begin(), page.end(),
                                                [&](const MappingDestination& d) { return d.mName == destName; });
                if (!listed)
                    params.mExtraNames.insert(destName);
            }
            ListenTo(destination);
            updates.push_back({position, destination, owner});
            if (destination != -1)
                destinations.insert(destination);
        }
    }
    // The set handles a destination once, even when several mappings share it. Each call works out
    // the base from the present value and copies it to the direct owners.
    for (std::int32_t destination : destinations)
        OnDestinationChanged(destination, FloatOf(destination));
    for (const SelectorUpdate& update : updates)
    {
        UpdateSelectors(update.mOwner, update.mDestination, update.mPosition);
        PublishTitle(update.mOwner);
    }
}

bool ParamMappingMgr::ResetSlot(std::uint32_t slot)
{
    if (slot >= kNbSlots)
        return true;
    ClearSelectorTexts();
    SlotMappingState& reset = mSlotStates[slot];
    // The slot's own registrations and table go first. Its own mapping parameters are thus out of
    // reach of the loop below and keep what they hold.
    for (std::int32_t id : reset.mListenedIds)
        Unlisten(id);
    reset.mListenedIds.clear();
    reset.mFamilyParams.clear();

    const auto r = static_cast<std::int32_t>(slot);
    // Four data bytes holding -1 are how a mapping parameter says "unmapped"; HeldInteger reads
    // them back as such.
    const std::int32_t unmapped = -1;
    ParamValue cleared;
    cleared.SetData(&unmapped, sizeof(unmapped));
    for (SlotMappingState& state : mSlotStates)
        for (const auto& entry : state.mFamilyParams)
        {
            const FamilyParams& params = entry.second;
            for (std::size_t j = 0; j < params.mMappingParamIds.size(); ++j)
            {
                const MappedParamInfo* info = Info(params.mOwnerIds[j]);
                if (info == nullptr)
                    continue;
                const MappingFamily& family = FamilyOf(*info);
                std::int32_t destSlot = family.mDestSlot;
                if (destSlot == MappingFamily::kDestSlotCurrent)
                    destSlot = info->mMappedSlot >= 0 ? info->mMappedSlot : r;
                std::int32_t destinationSlot = -1;
                const std::int32_t destination = GetDestinationId(params.mMappingParamIds[j], destSlot);
                // A family tied to one slot is decided by that slot number alone. For a family
                // that may point anywhere, the slot has to be taken from the stored id.
                if (destSlot == r || (SlotOf(destination, destinationSlot) && destinationSlot == r))
                    mParamManager->SetParamFromX(kChangeOwn, params.mMappingParamIds[j], cleared);
            }
        }
    // The remaining slots can also listen to parameters of the reset slot. erase returns the
    // following iterator, which keeps the loop valid while entries disappear.
    for (SlotMappingState& state : mSlotStates)
        for (auto id = state.mListenedIds.begin(); id != state.mListenedIds.end();)
        {
            std::int32_t idSlot = -1;
            if (SlotOf(*id, idSlot) && idSlot == r)
            {
                Unlisten(*id);
                id = state.mListenedIds.erase(id);
            }
            else
                ++id;
        }
    return true;
}

// -------------------------------------------------------------------------------------------------
// Shared queries

std::size_t ParamMappingMgr::GetCurrentMappingPage(std::int32_t kind) const
{
    // A negative instrument index becomes 0 before the cast could turn it into a huge page number.
    // The result is not compared with the number of pages; LoadCurrentSlot does that.
    if (kind == MappingFamily::kKindInstrument)
        return static_cast<std::size_t>(std::max(mSlotStates[mCurrentSlot].mInstrumentIndex, 0));
    if (kind == MappingFamily::kKindSlot)
        return mCurrentSlot;
    return 0;
}

std::int32_t ParamMappingMgr::GetDestinationId(std::int32_t mappingParamId, std::int32_t slot) const
{
    ParamInterface* param = Param(mappingParamId);
    if (param == nullptr)
        return -1;
    const std::int32_t held = HeldInteger(param->GetValue());
    // A mapping parameter holds one of two things: a full id when its family may point into any
    // slot, otherwise only the index within the given slot. An index of 12 in slot 1 stands for id
    // 60012. Other negative numbers are refused in the second case, while in the first they can be
    // internal ids.
    if (held == -1 || slot == MappingFamily::kDestSlotAny)
        return held;
    std::uint32_t id = 0;
    if (held < 0 || !mDescProxy->MakeParamId(slot, static_cast<std::uint32_t>(held), true, id))
        return -1;
    return static_cast<std::int32_t>(id);
}

bool ParamMappingMgr::GetDestination(std::int32_t mappedId, const MappedParamInfo& info,
                                     std::int32_t& outDestination, std::uint64_t n) const
{
    if (n >= info.mNbMapping)
        return false;
    const std::int32_t slot = EffectiveSlot(info);
    if (slot < 0 || slot >= static_cast<std::int32_t>(kNbSlots))
        return false;
    const MappingFamily& family = FamilyOf(info);
    const auto& familyParams = mSlotStates[static_cast<std::size_t>(slot)].mFamilyParams;
    const auto entry = familyParams.find(family.mName);
    if (entry == familyParams.end())
        return false;
    // Counts only the mappings of this owner: with owners 5, 7, 5 and mapped id 5, n = 1 selects j
    // = 2. A mapping that exists but is unset also gives false, so a caller cannot tell it from a
    // missing one.
    std::uint64_t seen = 0;
    for (std::size_t j = 0; j < entry->second.mOwnerIds.size(); ++j)
    {
        if (entry->second.mOwnerIds[j] != mappedId)
            continue;
        if (seen++ != n)
            continue;
        const std::int32_t destSlot = family.mDestSlot == MappingFamily::kDestSlotCurrent ? slot : family.mDestSlot;
        outDestination = GetDestinationId(entry->second.mMappingParamIds[j], destSlot);
        return outDestination != -1;
    }
    return false;
}

bool ParamMappingMgr::GetDestinationAt(std::int32_t mappedId, std::int32_t& outDestination, std::uint64_t n) const
{
    const MappedParamInfo* info = Info(mappedId);
    if (info == nullptr || mCurrentSlot >= kNbSlots)
        return false;
    return GetDestination(mappedId, *info, outDestination, n);
}

bool ParamMappingMgr::GetSingleDestination(std::int32_t mappedId, std::int32_t& outDestination) const
{
    const MappedParamInfo* info = Info(mappedId);
    // Macros are refused because they have several destinations, which have to be asked for by
    // number.
    if (info == nullptr || info->mNbMapping >= 2)
        return false;
    return GetDestinationAt(mappedId, outDestination, 0);
}

bool ParamMappingMgr::FindMappingParam(std::int32_t mappedId, std::uint64_t n, std::int32_t& outMappingParam,
                                       std::int32_t& outAmountParam) const
{
    const MappedParamInfo* info = Info(mappedId);
    if (info == nullptr || mCurrentSlot >= kNbSlots)
        return false;
    const auto& familyParams = mSlotStates[mCurrentSlot].mFamilyParams;
    const auto entry = familyParams.find(FamilyOf(*info).mName);
    if (entry == familyParams.end())
        return false;
    std::uint64_t seen = 0;
    for (std::size_t j = 0; j < entry->second.mOwnerIds.size(); ++j)
    {
        // The order of the two tests matters: `seen` advances only for mappings of this owner,
        // because the left side ends the evaluation for the others.
        if (entry->second.mOwnerIds[j] != mappedId || seen++ != n)
            continue;
        outMappingParam = entry->second.mMappingParamIds[j];
        outAmountParam = j < entry->second.mAmountParamIds.size() ? entry->second.mAmountParamIds[j] : -1;
        return true;
    }
    return false;
}

std::vector<std::pair<std::int32_t, std::int32_t>>
ParamMappingMgr::GetAllMappablesAndAmountsForMapped(std::int32_t destination) const
{
    // Collects an (owner, amount) pair for each mapping, in all slots, that points at the
    // destination. The destination must be a real id, since -1 would match the unset mappings.
    // Either half of a pair can be -1, so callers have to test both before using them.
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(kNbSlots); ++s)
        for (const auto& entry : mSlotStates[static_cast<std::size_t>(s)].mFamilyParams)
        {
            const MappingFamily* family = FindFamily(entry.first);
            if (family == nullptr)
            {
                CLog::Instance()->Log(kCategory, CLog::kLevelError, HARVEN_LOG_LOCATION,
                                      "Can't find mapping family ", entry.first);
                continue;
            }
            const std::int32_t destSlot = family->mDestSlot == MappingFamily::kDestSlotCurrent ? s : family->mDestSlot;
            const FamilyParams& params = entry.second;
            for (std::size_t j = 0; j < params.mMappingParamIds.size(); ++j)
            {
                if (GetDestinationId(params.mMappingParamIds[j], destSlot) != destination)
                    continue;
                // A family with one page for each slot counts only while its owner's slot is the
                // current one, so the sum of contributions can change with mCurrentSlot.
                if (family->mKind == MappingFamily::kKindSlot)
                {
                    const MappedParamInfo* info = Info(params.mOwnerIds[j]);
                    const std::int32_t ownerSlot = info == nullptr ? -1 : (info->mMappedSlot >= 0 ? info->mMappedSlot : s);
                    if (ownerSlot != static_cast<std::int32_t>(mCurrentSlot))
                        continue;
                }
                pairs.emplace_back(params.mOwnerIds[j], params.mAmountParamIds[j]);
            }
        }
    return pairs;
}

// -------------------------------------------------------------------------------------------------
// Contributions of the macros to their destinations

float ParamMappingMgr::Contributions(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs,
                                     std::int32_t excluded) const
{
    float sum = 0.0f;
    for (const auto& pair : pairs)
    {
        if (pair.first == -1 || pair.second == -1 || pair.first == excluded)
            continue;
        // An amount of 0.5 is neutral, and the range 0..1 maps to -1..1. Amount 0.75 with a macro
        // at 0.5 adds (0.75 - 0.5) x 2 x 0.5 = 0.25; amount 0.25 would subtract the same. Direct
        // owners have no amount and are left out.
        sum += (FloatOf(pair.second) - 0.5f) * 2.0f * FloatOf(pair.first);
    }
    return sum;
}

void ParamMappingMgr::OnMappedParamChanged(std::int32_t paramId, const ParamValue& value, std::int32_t changeType)
{
    // The last two codes mark writes that this class makes itself, to a destination and to its
    // direct owners. Reacting to them would send a value back where it came from. Chains still
    // work, because ApplyToDestination calls this method directly for a destination that is mapped
    // in turn.
    if (changeType == ChangeTypeOf(ChangeOrigin::kPreview) || changeType == kChangeDestination || changeType == kChangeBaseCopy)
        return;
    const MappedParamInfo* info = Info(paramId);
    if (info == nullptr)
        return;
    // The writes below can run listeners, so the loop works on a copy and not on a pointer into
    // mMappedParams.
    const MappedParamInfo copy = *info;
    for (std::uint64_t n = 0; n < copy.mNbMapping; ++n)
    {
        std::int32_t destination = -1;
        if (GetDestination(paramId, copy, destination, n))
            ApplyToDestination(paramId, value.GetFloat(), destination, changeType, false);
    }
}

void ParamMappingMgr::ApplyToDestination(std::int32_t mappedId, float value, std::int32_t destination,
                                         std::int32_t changeType, bool exclude)
{
    // Counts the nesting of chained mappings on this thread. Parameters mapped onto each other in
    // a ring would otherwise recurse without end; here the chain stops after kMaxChain steps.
    static thread_local std::uint32_t depth = 0;
    if (depth >= kMaxChain)
        return;
    const auto pairs = GetAllMappablesAndAmountsForMapped(destination);
    const auto first = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == mappedId; });
    float base = 0.0f;
    // A direct owner replaces the base with its own value. A macro leaves the base as it is and
    // only adds to it; if none is known yet, the destination's present value becomes the base.
    if (first != pairs.end() && first->second == -1)
    {
        base = value;
        mBaseValues[destination] = base;
    }
    else
    {
        if (mBaseValues.find(destination) == mBaseValues.end())
            mBaseValues[destination] = FloatOf(destination);
        base = mBaseValues[destination];
    }
    // The destination gets the clamped sum, while the base is kept unclamped by it: base 0.4 plus
    // a contribution of 0.25 writes 0.65. With `exclude` the sum leaves this owner out, which
    // removes its influence.
    const float x = Clamp01(base + Contributions(pairs, exclude ? mappedId : -1));
    Write(destination, x, kChangeDestination);
    CopyBaseToDirectOwners(destination, base, pairs);
    if (mDescProxy->GetDescriptor(static_cast<std::uint32_t>(destination)).mMappable)
    {
        ++depth;
        // Passes the original change type on; with kChangeDestination the call would return at
        // once and the chain would end here.
        OnMappedParamChanged(destination, ParamValue(x), changeType);
        --depth;
    }
}

void ParamMappingMgr::CopyBaseToDirectOwners(std::int32_t destination, float base,
                                             const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs)
{
    for (const auto& pair : pairs)
    {
        if (pair.first == -1 || pair.second != -1)
            continue;
        ParamInterface* owner = Param(pair.first);
        // An owner that already holds the base is not written again, which is the usual case for
        // the owner that caused the change. The selector text is refreshed either way.
        if (owner != nullptr && !(owner->GetValue() == base))
            Write(pair.first, base, kChangeBaseCopy);
        UpdateSelectors(pair.first, destination, 0);
    }
}

void ParamMappingMgr::OnDestinationChanged(std::int32_t destination, float value)
{
    const auto pairs = GetAllMappablesAndAmountsForMapped(destination);
    // Reverses the sum in ApplyToDestination: a destination moved to 0.65 while macros add 0.25
    // has the base 0.4. Below the contributions the base ends at 0, so value 0.1 gives 0, not
    // -0.15.
    const float x = Clamp01(value - Contributions(pairs, -1));
    mBaseValues[destination] = x;
    CopyBaseToDirectOwners(destination, x, pairs);
}

void ParamMappingMgr::StoreDestination(std::int32_t mappingParam, std::int32_t slot, std::int32_t destination)
{
    // The counterpart of GetDestinationId. For a family tied to a slot only the index is kept, so
    // id 60012 is stored as 12 for slot 1 and refused for slot 2. The value -1 is stored unchanged
    // and clears the mapping.
    std::int32_t stored = destination;
    if (destination != -1 && slot != MappingFamily::kDestSlotAny)
    {
        std::uint32_t index = 0;
        std::int32_t destinationSlot = -1;
        if (!mDescProxy->SplitParamId(static_cast<std::uint32_t>(destination), index, destinationSlot) ||
            destinationSlot != slot)
        {
            CLog::Instance()->Log(kCategory, CLog::kLevelError, "Can't set mapping: paramid ", destination,
                                  " doesn't belong to slot ", slot);
            return;
        }
        stored = static_cast<std::int32_t>(index);
    }
    ParamValue value;
    value.SetData(&stored, sizeof(stored));
    mParamManager->SetParamFromX(kChangeOwn, mappingParam, value);
}

void ParamMappingMgr::SetMapping(std::int32_t mappedId, std::int32_t destination, std::int32_t position)
{
    const MappedParamInfo* found = Info(mappedId);
    if (found == nullptr || (position >= 0 && static_cast<std::uint64_t>(position) >= found->mNbMapping))
        return;
    const MappedParamInfo info = *found;
    const bool single = info.mNbMapping < 2;
    // A negative position means "the only mapping" and is accepted just for a parameter with a
    // single one; for a macro it would be ambiguous.
    if (position < 0)
    {
        if (!single)
            return;
        position = 0;
    }
    std::int32_t mappingParam = -1;
    std::int32_t amountParam = -1;
    if (!FindMappingParam(mappedId, static_cast<std::uint64_t>(position), mappingParam, amountParam))
        return;
    const MappingFamily& family = FamilyOf(info);
    const std::int32_t storageSlot = family.mDestSlot == MappingFamily::kDestSlotCurrent ? EffectiveSlot(info)
                                                                                         : family.mDestSlot;
    const std::int32_t old = GetDestinationId(mappingParam, storageSlot);
    const float macroValue = FloatOf(mappedId);
    // Has to happen while the old destination is still stored, because the calculation finds the
    // macro through it and then leaves it out. With base 0.4 and a contribution of 0.25, the old
    // destination falls from 0.65 back to 0.4.
    if (!single && old != -1)
        ApplyToDestination(mappedId, macroValue, old, kChangeOwn, true);
    StoreDestination(mappingParam, storageSlot, destination);
    if (destination != -1)
    {
        // Without this registration, later changes of the destination would not reach
        // OnDestinationChanged, and its base would go stale.
        ListenTo(destination);
        // A single mapping takes its value from the destination side, through
        // CopyBaseToDirectOwners, so the destination does not jump when it is assigned. A macro
        // instead adds its contribution to the new destination.
        if (single)
        {
            if (mBaseValues.find(destination) == mBaseValues.end())
                mBaseValues[destination] = FloatOf(destination);
            OnDestinationChanged(destination, mBaseValues[destination]);
        }
        else
            ApplyToDestination(mappedId, macroValue, destination, kChangeOwn, false);
    }
    UpdateSelectors(mappedId, destination, position);
    PublishTitle(mappedId);
}

// -------------------------------------------------------------------------------------------------
// Listeners

void ParamMappingMgr::OnParamChanged(std::uint32_t uid, const ParamValue& value, std::int32_t changeType)
{
    // Sorts each change by the parameter it comes from: assign modes, slot tab, slot buttons,
    // amounts, macro names, and finally any listened destination. The reserved ids are tested
    // first because most of those branches return before the general handling. Preview changes
    // have no effect here.
    if (changeType == ChangeTypeOf(ChangeOrigin::kPreview))
        return;
    const auto id = static_cast<std::int32_t>(uid);
    auto isReserved = [this, uid](std::uint32_t kind) {
        ParamInterface* param = Reserved(kind);
        return param != nullptr && param->GetParamId() == uid;
    };
    const float v = value.GetFloat();

    // The assign modes: each switches the others off.
    if (isReserved(kReservedMapAssignModeOn))
    {
        // The zeros written here can come back through this method, but the assign-mode branches
        // act only on values above 0, so the modes cannot keep switching each other.
        if (v > 0.0f)
        {
            Write(kMidiAssignId, 0.0f);
            if (ParamInterface* index = Reserved(kReservedMacroAssignIndex))
                Write(static_cast<std::int32_t>(index->GetParamId()), 0.0f);
            if (ParamInterface* edited = Reserved(kReservedMacroEdited))
                Write(static_cast<std::int32_t>(edited->GetParamId()), 0.0f);
            Write(kSelectedForMidiAssignId, -1.0f);
            SetMappingTarget(-1, true);
        }
        mMapAssignMode = v > 0.0f;
        return;
    }
    if (isReserved(kReservedMacroAssignIndex))
    {
        if (v > 0.0f)
        {
            Write(kMidiAssignId, 0.0f);
            if (ParamInterface* mapMode = Reserved(kReservedMapAssignModeOn))
                Write(static_cast<std::int32_t>(mapMode->GetParamId()), 0.0f);
            // The target is chosen only if a macro is already being edited; otherwise the branch
            // for the edited macro does it when one is picked.
            ParamInterface* edited = Reserved(kReservedMacroEdited);
            if (edited != nullptr && edited->GetValue().GetFloat() > 0.0f)
                SelectEditedMacroTarget();
        }
        mMacroAssignMode = v > 0.0f;
        return;
    }
    if (isReserved(kReservedMacroEdited))
    {
        // Choosing another macro while assigning: the new macro becomes the target; go on.
        ParamInterface* index = Reserved(kReservedMacroAssignIndex);
        if (index != nullptr && index->GetValue().GetFloat() > 0.0f)
            SelectEditedMacroTarget();
    }
    if (id == kMidiAssignId && v > 0.0f)
    {
        if (ParamInterface* mapMode = Reserved(kReservedMapAssignModeOn))
            Write(static_cast<std::int32_t>(mapMode->GetParamId()), 0.0f);
        if (ParamInterface* index = Reserved(kReservedMacroAssignIndex))
            Write(static_cast<std::int32_t>(index->GetParamId()), 0.0f);
        return;
    }

    // The slot the mapping view shows.
    if (isReserved(kReservedMapControllerTab))
    {
        // Splits 0..1 into three slots: 0.33333334 gives 1, and 1.0 gives 3, which is capped at 2.
        const auto next = static_cast<std::uint32_t>(std::min(static_cast<std::int32_t>(3.0f * v), 2));
        const std::uint32_t old = mCurrentSlot;
        mCurrentSlot = next;
        LoadCurrentSlot();
        // Compared after the load, which can itself change mCurrentSlot back to 1. A real change
        // of slot ends macro assignment, and macro editing too unless the new slot is 0.
        if (mCurrentSlot != old)
        {
            if (ParamInterface* index = Reserved(kReservedMacroAssignIndex))
                Write(static_cast<std::int32_t>(index->GetParamId()), 0.0f);
            ParamInterface* edited = Reserved(kReservedMacroEdited);
            if (edited != nullptr && mCurrentSlot != 0)
                Write(static_cast<std::int32_t>(edited->GetParamId()), 0.0f);
        }
        return;
    }

    // The hardware buttons that select the slot shown.
    ParamInterface* firstButton = Reserved(kReservedControllerTabSelect);
    ParamInterface* tab = Reserved(kReservedMapControllerTab);
    if (firstButton != nullptr && uid >= firstButton->GetParamId() && uid < firstButton->GetParamId() + 3 &&
        value.GetType() == ParamValue::kType_Float && tab != nullptr)
    {
        // Button d (0, 1 or 2) is written to the tab as d thirds, and the tab's own branch decodes
        // it: button 2 gives 0.6666667, then int(2.0) = 2.
        const auto d = static_cast<float>(uid - firstButton->GetParamId());
        const auto tabId = static_cast<std::int32_t>(tab->GetParamId());
        if (mMapAssignMode || mMacroAssignMode)
            CLog::Instance()->Log("gui", CLog::kLevelNotice,
                                  "Cannot process hw event to select slot : mapping in progress");
        else if (CurrentPresetMode() != 0 && v == 1.0f)
        {
            CLog::Instance()->Log("gui", CLog::kLevelInfo, "Process hw event to select slot");
            Write(tabId, d * 0.33333334f);
            return;
        }
        else if (CurrentPresetMode() == 0)
            CLog::Instance()->Log("gui", CLog::kLevelNotice,
                                  "Cannot process hw event to select slot : preset is a single");
        // A refused press, and any button value other than 1, writes the tab's present value
        // again, so the slot shown does not move.
        Write(tabId, tab->GetValue().GetFloat());
        return;
    }

    const ParamDescriptor& d = mDescProxy->GetDescriptor(uid);
    if (d.mIsMappingAmountParam)
    {
        std::int32_t slot = -1;
        std::int32_t owner = -1;
        // A new amount is applied by replaying the owner's present value. This recomputes the
        // destinations of the owner, with the amounts read back from their parameters.
        if (SlotOf(id, slot) && FindOwner(d.mName, slot, true, owner))
            OnMappedParamChanged(owner, ParamValue(FloatOf(owner)), changeType);
        return;
    }
    if (d.mIsMacroNameParam)
    {
        const auto at = std::find(mMacroNameParamIds.begin(), mMacroNameParamIds.end(), id);
        if (at == mMacroNameParamIds.end())
            return;
        const auto k = static_cast<std::size_t>(at - mMacroNameParamIds.begin());
        mMacroNames[k] = HeldText(value);
        const std::int32_t macro = mMacroIds[k];
        // Position -1 matches no numbered selector, so only the macro's own selector takes the new
        // name.
        UpdateSelectors(macro, -1, -1);
        PublishTitle(macro);
        // Controls mapped onto this macro show its name too, so their selectors are refreshed as
        // well.
        for (const auto& pair : GetAllMappablesAndAmountsForMapped(macro))
            UpdateSelectors(pair.first, macro, -1);
        return;
    }
    // A write from ApplyToDestination must not be turned back into a base, because clamping loses
    // information: base 0.9 plus 0.25 is written as 1, and 1 - 0.25 would move the base to 0.75.
    if (changeType != kChangeDestination)
        OnDestinationChanged(id, v);
}

// -------------------------------------------------------------------------------------------------
// Names

void ParamMappingMgr::GetDisplayName(std::int32_t id, std::string& name, std::string& prefix,
                                     std::uint32_t depth) const
{
    const ParamDescriptor& d = mDescProxy->GetDescriptor(static_cast<std::uint32_t>(id));
    // Starts from the parameter's own display name and improves on it. A macro takes the name the
    // user text gives it, if there is one. A single mapping follows its destination, so the name
    // at the end of the chain wins, while each step appends its prefix.
    name = d.mDisplayName;
    const MappedParamInfo* info = Info(id);
    if (!d.mMappable || info == nullptr)
        return;
    if (info->mNbMapping >= 2)
    {
        const auto at = std::find(mMacroIds.begin(), mMacroIds.end(), id);
        if (at != mMacroIds.end() && !mMacroNames[static_cast<std::size_t>(at - mMacroIds.begin())].empty())
            name = mMacroNames[static_cast<std::size_t>(at - mMacroIds.begin())];
        return;
    }
    std::int32_t destination = -1;
    // The depth limit ends a ring of mappings; the name is then that of the last parameter
    // reached.
    if (depth < kMaxChain && mCurrentSlot < kNbSlots && GetDestination(id, *info, destination, 0))
    {
        std::int32_t slot = -1;
        if (SlotOf(destination, slot) && slot >= 0 && slot < 3)
            prefix += FamilyOf(*info).mPrefixes[static_cast<std::size_t>(slot)];
        GetDisplayName(destination, name, prefix, depth + 1);
    }
}

std::string ParamMappingMgr::GetDisplayText(std::int32_t paramId, bool withPrefix) const
{
    std::string name;
    std::string prefix;
    GetDisplayName(paramId, name, prefix, 0);
    if (!withPrefix)
        return name;
    // An empty name gives an empty text, so a prefix is not shown on its own.
    return name.empty() ? std::string() : prefix + name;
}

void ParamMappingMgr::UpdateSelectors(std::int32_t mappedId, std::int32_t destination, std::int32_t position)
{
    const MappedParamInfo* info = Info(mappedId);
    const auto selectors = mSelectors.find(mappedId);
    if (info == nullptr || selectors == mSelectors.end())
        return;
    std::string name;
    std::string prefix;
    // With destination -1 name and prefix stay empty, which blanks the matching selectors.
    if (destination != -1)
    {
        std::int32_t slot = -1;
        if (SlotOf(destination, slot) && slot >= 0 && slot < 3)
            prefix = FamilyOf(*info).mPrefixes[static_cast<std::size_t>(slot)];
        GetDisplayName(destination, name, prefix, 0);
    }
    for (IMappingSelector* selector : selectors->second)
    {
        // A macro's own selector (index -1) shows the macro's name, whatever position changed.
        const std::int32_t index = selector->GetMappingIndex();
        // A numbered selector reacts only to its own position. Index -1 belongs to the parameter
        // as a whole, so for a single mapping it shows the destination, whatever position was
        // passed.
        if ((index >= 0 && index == position) || (index == -1 && info->mNbMapping == 1))
        {
            if (selector->ShowsPrefix())
                selector->SetText(name.empty() ? std::string() : prefix + name);
            else
                selector->SetText(name);
        }
        else if (index == -1 && info->mNbMapping >= 2)
        {
            selector->SetText(GetDisplayText(mappedId, false));
        }
    }
}

void ParamMappingMgr::PublishTitle(std::int32_t id)
{
    // Stops -1 and also internal ids, which are negative as signed numbers because of bit 31.
    if (id < 0)
        return;
    // Bit 0 is kVstCanAutomate, so only parameters the host can automate get a new title.
    if ((mDescProxy->GetDescriptor(static_cast<std::uint32_t>(id)).mVstFlags & 1) != 0)
        mParamManager->SetParamTitle(id, GetDisplayText(id, true));
}

// -------------------------------------------------------------------------------------------------
// Preset changes and shutdown

void ParamMappingMgr::Shutdown()
{
    // ResetSlot still reads and writes parameters, so this has to run while the parameter manager
    // is alive. The registrations made by IndexParameters are not part of the slot sets and are
    // removed separately below.
    for (std::uint32_t slot = 0; slot < kNbSlots; ++slot)
        ResetSlot(slot);
    ReleaseSelectors();
    for (std::int32_t id : mStartListenedIds)
        if (ParamInterface* param = Param(id))
            param->RemoveListener(this);
    mStartListenedIds.clear();
    // The preset manager is left before the listener object is destroyed and the callbacks are
    // cleared.
    if (mLeavePresetManager)
        mLeavePresetManager();
    mLeavePresetManager = nullptr;
    mPresetListener.reset();
    mPresetMode = nullptr;
    mPresetManager = nullptr;
}

void ParamMappingMgr::OnCurrentPresetChanged()
{
    // Mode 1 has slot 0 as its main slot, the other modes slot 1. The main slot is loaded last
    // because each load clears the selector texts and leaves mCurrentSlot behind; this way both
    // end up belonging to the main slot.
    const std::uint32_t main = CurrentPresetMode() == 1 ? 0 : 1;
    for (std::uint32_t slot = 0; slot < kNbSlots; ++slot)
        if (slot != main)
        {
            mCurrentSlot = slot;
            LoadCurrentSlot();
        }
    mCurrentSlot = main;
    LoadCurrentSlot();
    // Brings the tab in line with the slot just loaded: slot 1 is written as 0.33333334, which
    // decodes to 1 again.
    if (ParamInterface* tab = Reserved(kReservedMapControllerTab))
        Write(static_cast<std::int32_t>(tab->GetParamId()), static_cast<float>(mCurrentSlot) * 0.33333334f);
    ParamInterface* edited = Reserved(kReservedMacroEdited);
    // Macro editing stays on only when slot 0 is the one shown, the same rule as for a change of
    // the tab.
    if (edited != nullptr && edited->GetValue().GetFloat() > 0.0f && mCurrentSlot != 0)
        Write(static_cast<std::int32_t>(edited->GetParamId()), 0.0f);
}

} // namespace WrapperLib
} // namespace Velmora
