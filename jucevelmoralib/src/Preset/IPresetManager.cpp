/*
 * Keeps the current preset state and moves presets between the plug-in's parameters, the preset
 * files and the browser database. A load writes the values into the parameters through the
 * wrapper, then makes the preset current and notifies the listeners; a save reads the parameters
 * back, writes the file, registers it with the browser controller if there is one, and makes the
 * result current. Slot 0 stands for the whole preset, while slot n of a Canterel preset lives at
 * index n - 1 of its child lists. The parameter wrapper must be set before loading, saving or
 * child operations. The browser controller is optional for most calls.
 */
#include "jucevelmoralib/src/Preset/IPresetManager.h"

#include <stdexcept>

#include <boost/filesystem.hpp>
#include <boost/serialization/nvp.hpp>

#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "basictools/Timing.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/Preset/PresetArchive.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr const char* kCategory = "preset";

template <class... Values>
void LogError(const CLogLocation& location, const Values&... values)
{
    CLog::Instance()->Log(kCategory, CLog::kLevelError, location, values...);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Parameter bridge

bool ApplyPresetDataToParameters(IPresetParamWrapper& wrapper, const PresetData& preset, std::int32_t slot)
{
    // A Canterel single is applied through the ids of slot 0 whatever slot was asked for: with
    // slot 3 it uses GetParamIds(ids, 0), while a Canterel multi with slot 3 uses GetParamIds(ids,
    // 3).
    const bool singleOfHost = static_cast<std::uint32_t>(preset.mId.mInstrumentId) == kInstrumentCanterel &&
                              preset.mId.mMode == kMode_Single;
    std::vector<std::uint32_t> ids;
    wrapper.GetParamIds(ids, singleOfHost ? 0 : slot);
    for (std::uint32_t id : ids)
        wrapper.SetParamFromPresetData(preset, id);
    return true;
}

// Starts from a copy of the current preset, not from a blank record, so the id, the child lists
// and the values of parameters outside `slot` are carried over; just the ids listed for the slot
// are stored anew.
PresetData IPresetParamWrapper::GetPresetDataFromParameters(std::int32_t slot)
{
    PresetData preset = mPresetManager->mCurrentState.mPreset;
    std::vector<std::uint32_t> ids;
    GetParamIds(ids, slot);
    for (std::uint32_t id : ids)
        StoreParamInPresetData(preset, id);
    return preset;
}

// Filters the slot's ids by child and keeps the order of GetParamIds. The result is empty when no
// parameter belongs to the child.
std::vector<std::uint32_t> IPresetParamWrapper::GetParamIdsOfChild(std::int32_t child, std::int32_t slot)
{
    std::vector<std::uint32_t> all;
    GetParamIds(all, slot);
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id : all)
        if (GetParamChildIndex(id) == child)
            ids.push_back(id);
    return ids;
}

// Unlike GetPresetDataFromParameters this starts from a blank record, so the result holds the
// values of one child only and no id. Callers set mId before they convert it.
PresetData IPresetParamWrapper::GetChildParameters(std::int32_t child, std::int32_t slot)
{
    PresetData preset;
    for (std::uint32_t id : GetParamIdsOfChild(child, slot))
        StoreParamInPresetData(preset, id);
    return preset;
}

// Reads the source child's values, relabels them as the destination child's, moves them back into
// the slot and writes them. With source 0, destination 2 and slot 3, the ids read are those of
// child 0 in slot 3 and the ids written are those of child 2 in slot 3.
bool IPresetParamWrapper::CopyChildParameterValues(std::int32_t source, std::int32_t destination,
                                                   std::int32_t slot)
{
    PresetData values = GetChildParameters(source, slot);
    // Values read from a slot are first brought into plug-in form. The record from
    // GetChildParameters is blank, so it gets the Canterel instrument id and child lists of two
    // entries before that conversion.
    if (slot != 0) {
        values.mId.mInstrumentId = static_cast<std::int32_t>(kInstrumentCanterel);
        values.mChildren.resize(2);
        values.mChildrenPerSlot.resize(2);
        values.ConvertCanterelSlotToPluginSingle(static_cast<std::uint32_t>(slot));
    }
    // Replaces the temporary Canterel id, so that the child and slot conversions below work with
    // the id of the preset being edited.
    values.mId = mPresetManager->GetCurrentEditedPresetId();
    values.ConvertPresetChildXToChildY(static_cast<std::uint32_t>(source), static_cast<std::uint32_t>(destination));
    values.ConvertPresetToCanterelSlot(static_cast<std::uint32_t>(slot), kMode_Group);
    // Only ids of the destination child are written; the other children of the slot keep their
    // values.
    for (std::uint32_t id : GetParamIdsOfChild(destination, slot))
        SetParamFromPresetData(values, id);
    return true;
}

// Works like CopyChildParameterValues, but takes the values from a stored preset, where they are
// looked for at child 0. They are moved to `child`, then to the slot, and written to that child's
// parameters alone.
bool IPresetParamWrapper::LoadChildFromPreset(const PresetDataId& id, std::int32_t child, std::int32_t slot)
{
    PresetData stored;
    mPresetManager->ReadPresetOfId(id, stored);
    stored.ConvertPresetChildXToChildY(0, static_cast<std::uint32_t>(child));
    stored.ConvertPresetToCanterelSlot(static_cast<std::uint32_t>(slot), kMode_Group);
    for (std::uint32_t paramId : GetParamIdsOfChild(child, slot))
        SetParamFromPresetData(stored, paramId);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Notifications

void IPresetManagerMessageListener::handleMessage(const juce::Message& message)
{
    // Messages of another type are ignored.
    const auto* notification = dynamic_cast<const Message*>(&message);
    if (notification == nullptr)
        return;
    // A copy: a listener may remove itself while it is told.
    const std::set<IPresetManager::IListener*> listeners = mPresetManager->mListeners;
    // The message carries just its kind. The id and child flag of a modified notification are read
    // from the manager on delivery, so they must be set before posting.
    switch (notification->mKind) {
    case IPresetManager::kNotification_ModifiedState:
        for (IPresetManager::IListener* listener : listeners)
            listener->OnPresetModifiedStateChanged(mPresetManager->mNotifiedPresetId,
                                                   mPresetManager->mNotifiedIsChild);
        break;
    case IPresetManager::kNotification_CurrentPresetChanged:
        for (IPresetManager::IListener* listener : listeners)
            listener->OnCurrentPresetChanged();
        break;
    case IPresetManager::kNotification_PresetManagerChanged:
        for (IPresetManager::IListener* listener : listeners)
            listener->OnPresetManagerChanged();
        break;
    default:
        break;
    }
}

// On the message thread the listeners are called before this returns; from another thread, or when
// no message manager exists, the message is queued. Callers must therefore finish their state
// changes first. The message listener is created on first use.
void IPresetManager::PostNotification(std::int32_t kind)
{
    if (mMessageListener == nullptr)
        mMessageListener = std::make_unique<IPresetManagerMessageListener>(this);
    juce::MessageManager* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread()) {
        const IPresetManagerMessageListener::Message message(kind);
        mMessageListener->handleMessage(message);
    } else {
        // postMessage takes ownership of the message, hence the bare `new`.
        mMessageListener->postMessage(new IPresetManagerMessageListener::Message(kind));
    }
}

// Calls the listeners directly on the calling thread, whereas PostNotification brings the same
// event to the message thread.
void IPresetManager::NotifyCurrentPresetChanged()
{
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        listener->OnCurrentPresetChanged();
}

void IPresetManager::NotifyPresetManagerChanged()
{
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        listener->OnPresetManagerChanged();
}

void IPresetManager::NotifyPresetModified(const PresetDataId& id, bool isChild)
{
    if (mListeners.empty())
        return;
    // Stored before posting, because handleMessage reads both fields back, possibly within the
    // PostNotification call itself.
    mNotifiedPresetId = id;
    mNotifiedIsChild = isChild;
    PostNotification(kNotification_ModifiedState);
}

// ---------------------------------------------------------------------------------------------
// The manager

IPresetManager::~IPresetManager()
{
    // The wrapper and the message listener refer back to this manager, so they go while its other
    // members still exist. The browser controller is a raw owned pointer and has to be deleted by
    // hand.
    mPresetParamWrapper.reset();
    mMessageListener.reset();
    ReleasePresetBrowserController();
}

void IPresetManager::CheckPresetParamWrapper() const
{
    if (mPresetParamWrapper == nullptr)
        HARVEN_THROW("You need to define a mPresetParamWrapper to use this function ");
}

// The current instrument reports its full version constant; another instrument reports just its
// major number as text, so 2 becomes "2".
std::string IPresetManager::GetInstrumentVersion(std::uint32_t instrumentId)
{
    if (instrumentId == GetCurrentInstrumentId())
        return kCurrentInstrumentVersion;
    return std::to_string(GetInstrumentMajorVersion(instrumentId));
}

// With four children, slots 1 to 4 give true, 0 and 5 give false. The sign is tested before the
// cast, so a negative slot never turns into a huge index. GetCurrentEditedPresetId relies on this
// range check when it indexes mChildren.
bool IPresetManager::IsEditingMultiSlot() const
{
    const PresetData& current = mCurrentState.mPreset;
    return static_cast<std::uint32_t>(current.mId.mInstrumentId) == kInstrumentCanterel && mEditedSlot > 0 &&
           static_cast<std::size_t>(mEditedSlot) <= current.mChildren.size();
}

// The reference points into the current state and may dangle once mChildren is resized or the
// preset replaced; copy the id if it has to outlive such a change.
PresetDataId& IPresetManager::GetCurrentEditedPresetId()
{
    PresetData& current = mCurrentState.mPreset;
    return IsEditingMultiSlot() ? current.mChildren[mEditedSlot - 1] : current.mId;
}

// IsEditingMultiSlot checks the slot against mChildren only, so at() throws when mChildrenPerSlot
// is shorter. SetCurrentPreset gives both lists the same length when it takes a whole preset.
std::vector<PresetDataId>& IPresetManager::GetCurrentEditedChildren()
{
    PresetData& current = mCurrentState.mPreset;
    return IsEditingMultiSlot() ? current.mChildrenPerSlot.at(mEditedSlot - 1) : current.mChildren;
}

// Outside Canterel, or at slot 0, the list becomes the preset's own children. Otherwise it goes to
// the edited slot, provided the slot lies within both lists; if not, the lists stay as they are.
void IPresetManager::SetCurrentEditedChildren(const std::vector<PresetDataId>& children)
{
    PresetData& current = mCurrentState.mPreset;
    if (static_cast<std::uint32_t>(current.mId.mInstrumentId) != kInstrumentCanterel || mEditedSlot == 0)
        current.mChildren = children;
    else if (IsEditingMultiSlot() && static_cast<std::size_t>(mEditedSlot) <= current.mChildrenPerSlot.size())
        current.mChildrenPerSlot[mEditedSlot - 1] = children;
    mCurrentState.mIsModified = true;
    NotifyPresetModified(current.mId, false);
}

// In Canterel the current id always carries the Canterel instrument. A single arriving while there
// are no children is also recorded as the first of two, and that entry keeps the instrument id it
// came with.
void IPresetManager::UpdateCurrentPresetId(const PresetDataId& id)
{
    PresetData& current = mCurrentState.mPreset;
    current.mId = id;
    if (GetCurrentInstrumentId() != kInstrumentCanterel)
        return;
    current.mId.mInstrumentId = static_cast<std::int32_t>(kInstrumentCanterel);
    if (id.mMode == kMode_Single && current.mChildren.empty()) {
        current.mChildren.resize(2);
        current.mChildren[0] = id;
    }
}

// The first argument is ignored. In a multi with two children, child 1 reports mChildren[1] as a
// child; child -1 or 5, or a preset that is not a multi, reports the preset's own id.
void IPresetManager::SetPresetModified(std::uint32_t, std::int32_t child)
{
    mCurrentState.mIsModified = true;
    const PresetData& current = mCurrentState.mPreset;
    const bool ofChild = current.mId.mMode == kMode_Multi && child >= 0 &&
                         static_cast<std::size_t>(child) < current.mChildren.size();
    NotifyPresetModified(ofChild ? current.mChildren[child] : current.mId, ofChild);
}

// Slots count from 1, and one outside the child list is ignored. An empty name is not stored and
// does not set the modified flag, yet listeners are told; an unchanged name does nothing at all.
void IPresetManager::SetSlotPresetName(const std::string& name, std::int32_t slot)
{
    PresetData& current = mCurrentState.mPreset;
    if (slot <= 0 || static_cast<std::size_t>(slot) > current.mChildren.size())
        return;
    PresetDataId& child = current.mChildren[slot - 1];
    if (name.empty()) {
        NotifyPresetModified(child, true);
    } else if (name != child.mName) {
        child.mName = name;
        mCurrentState.mIsModified = true;
        NotifyPresetModified(child, true);
    }
}

// Slot 0 or a single replaces the whole current preset and clears the modified flag. A preset of
// another mode for slot n replaces only that slot, and the flag stays as it was.
bool IPresetManager::SetCurrentPreset(const PresetData& preset, std::int32_t slot)
{
    PresetData& current = mCurrentState.mPreset;
    if (slot == 0 || preset.mId.mMode == kMode_Single) {
        current = preset;
        // Keeps one per-slot list for each child, which GetCurrentEditedChildren needs for its
        // at() access.
        if (slot == 0 && current.mChildrenPerSlot.size() != current.mChildren.size())
            current.mChildrenPerSlot.resize(current.mChildren.size());
        mCurrentState.mIsModified = false;
    } else {
        const auto slotNumber = static_cast<std::uint32_t>(slot);
        // Without children there is no slot to replace, so the current preset is first converted
        // to slot form. For slot 2 the entries touched below are those at index 1; at() throws if
        // the list is still too short.
        if (current.mChildren.empty())
            current.ConvertPresetToCanterelSlot(slotNumber, preset.mId.mMode);
        current.mChildrenPerSlot.resize(current.mChildren.size());
        // The old slot is removed before the new entries and values go in; the reverse order could
        // remove what was just added.
        current.RemoveSlot(slotNumber);
        if (preset.mChildren.size() > slotNumber - 1)
            current.mChildren.at(slotNumber - 1) = preset.mChildren[slotNumber - 1];
        if (preset.mChildrenPerSlot.size() > slotNumber - 1)
            current.mChildrenPerSlot.at(slotNumber - 1) = preset.mChildrenPerSlot[slotNumber - 1];
        current.MergeValues(preset);
    }
    PostNotification(kNotification_CurrentPresetChanged);
    return true;
}

// The parameters are set before the current state, so a refused preset or a failed apply leaves
// the current state and its modified flag alone. PrepareForLoad runs even when the preset is then
// refused for an empty name or pack.
bool IPresetManager::Load(const PresetData& preset, std::int32_t slot)
{
    CheckPresetParamWrapper();
    mPresetParamWrapper->PrepareForLoad();
    if (preset.mId.mName.empty() || preset.mId.mPack.empty()) {
        LogError(HARVEN_LOG_LOCATION, "can not load a preset that has no bank nor preset name : ", preset.ToString());
        return false;
    }
    CTiming timing("IPresetManager: Load Preset " + preset.ToStringWithChildren(), true);
    if (!ApplyPresetDataToParameters(*mPresetParamWrapper, preset, slot))
        return false;
    return SetCurrentPreset(preset, slot);
}

// The values come from the parameters; `preset` supplies only the id and the child lists, and any
// values it holds are not used. If the file is not written, the current state stays unchanged.
bool IPresetManager::Save(const PresetData& preset, std::int32_t slot)
{
    CheckPresetParamWrapper();
    mPresetParamWrapper->PrepareForSave();
    PresetData saved = mPresetParamWrapper->GetPresetDataFromParameters(slot);
    saved.mId = preset.mId;
    saved.mChildren = preset.mChildren;
    saved.mChildrenPerSlot = preset.mChildrenPerSlot;
    if (!SavePresetFileAndUpdatePresetList(saved, slot))
        return false;
    SetCurrentPreset(saved, slot);
    return true;
}

bool IPresetManager::SavePresetFileAndUpdatePresetList(const PresetData& preset, std::int32_t slot)
{
    return StorePresetFile(preset, slot, false) == PresetData::NewFileResult::Written;
}

// Works on a copy, so the caller's preset keeps its factory flag and slot form. Outside sound
// design mode the flag is cleared and the file is stored as a user preset.
PresetData::NewFileResult IPresetManager::StorePresetFile(const PresetData& preset, std::int32_t slot, bool asNew)
{
    PresetData copy = preset;
    if (!IsSoundDesignMode())
        copy.mId.mFactory = false;
    // Must precede the folder, which is built from the copy's instrument id as it stands after the
    // conversion.
    copy.ConvertCanterelSlotToPluginSingle(static_cast<std::uint32_t>(slot));
    const std::string folder =
        mPresetsFolder + "/" + GetInstrumentDisplayName(static_cast<std::uint32_t>(copy.mId.mInstrumentId));
    const PresetData::NewFileResult result =
        asNew ? copy.SaveToNewFile(folder)
              : (copy.SaveToFile(folder) ? PresetData::NewFileResult::Written : PresetData::NewFileResult::Failed);
    if (result == PresetData::NewFileResult::Failed)
        LogError(HARVEN_LOG_LOCATION, "could not save to file ", copy.ToString());
    // A result that is neither Written nor Failed reaches the caller without a log entry, and the
    // browser is not updated.
    if (result != PresetData::NewFileResult::Written)
        return result;
    if (mPresetBrowserController != nullptr)
        mPresetBrowserController->AddOrUpdatePreset(copy.mId, copy.mId.GetPresetFilePath(folder), 0, true);
    return result;
}

// Only the id changes mode and name here; child lists and parameter values stay as they are.
void IPresetManager::ConvertSingleOnSlot1ToMulti()
{
    PresetDataId& id = mCurrentState.mPreset.mId;
    CLog::Instance()->Log(kCategory, CLog::kLevelNotice, "Convert Single On Slot 1 To Multi ", id.ToString());
    id.mMode = kMode_Multi;
    id.mName = "New Multi";
    mCurrentState.mIsModified = true;
    PostNotification(kNotification_CurrentPresetChanged);
}

// Turns the edited single into a multi whose children all start as that single: the child list is
// filled with its id, the id is renamed, and the parameters of child 0 are copied to the others.
void IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti()
{
    CheckPresetParamWrapper();
    // A copy, since the edited id is changed below while the children must keep the single's name
    // and mode.
    const PresetDataId single = GetCurrentEditedPresetId();
    LogError(HARVEN_LOG_LOCATION, "Convert Single To Multi ", single.ToString());
    GetCurrentEditedChildren().assign(GetChildSlotCount(static_cast<std::uint32_t>(single.mInstrumentId)), single);
    const std::size_t childCount = GetCurrentEditedChildren().size();

    PresetData& current = mCurrentState.mPreset;
    if (current.mChildrenPerSlot.size() != current.mChildren.size()) {
        current.mChildrenPerSlot.clear();
        current.mChildrenPerSlot.resize(current.mChildren.size());
    }
    // Changed after the children were filled, so for a single named "Pad" the multi becomes
    // "M_Pad" and its children remain "Pad".
    PresetDataId& edited = GetCurrentEditedPresetId();
    edited.mMode = kMode_Multi;
    edited.mType = "_Multis_";
    edited.mName = "M_" + edited.mName;

    // Child 0 already holds the sound, so copying starts at 1; with a child count of 4, children
    // 1, 2 and 3 are written.
    for (std::size_t child = 1; child < childCount; ++child) {
        SetPresetLoading(true, mEditedSlot);
        CheckPresetParamWrapper();
        mPresetParamWrapper->CopyChildParameterValues(0, static_cast<std::int32_t>(child), mEditedSlot);
        SetPresetLoading(false, mEditedSlot);
    }
    ApplyPresetMode(mEditedSlot);
    PostNotification(kNotification_CurrentPresetChanged);
}

// The child's id is recorded only after a successful load and only if the index lies within the
// edited child list.
bool IPresetManager::LoadPresetOnChild(const PresetDataId& id, std::int32_t child)
{
    SetPresetLoading(true, mEditedSlot);
    CheckPresetParamWrapper();
    const bool loaded = mPresetParamWrapper->LoadChildFromPreset(id, child, mEditedSlot);
    std::vector<PresetDataId>& children = GetCurrentEditedChildren();
    if (loaded && child >= 0 && static_cast<std::size_t>(child) < children.size())
        children[child] = id;
    SetPresetLoading(false, mEditedSlot);
    return loaded;
}

// Copies parameter values only; the child ids in the current state are not changed, in contrast to
// LoadPresetOnChild.
bool IPresetManager::CopyChildParameters(std::int32_t source, std::int32_t destination)
{
    SetPresetLoading(true, mEditedSlot);
    CheckPresetParamWrapper();
    const bool copied = mPresetParamWrapper->CopyChildParameterValues(source, destination, mEditedSlot);
    SetPresetLoading(false, mEditedSlot);
    return copied;
}

// Makes a stand-alone single from one child: the stored preset is the base, and the child's
// present parameter values, moved to child 0, are merged into it.
PresetData IPresetManager::GetChildPresetData(const PresetDataId& id, std::int32_t child)
{
    CheckPresetParamWrapper();
    PresetData stored;
    ReadPresetOfId(id, stored);
    PresetData values = mPresetParamWrapper->GetChildParameters(child, mEditedSlot);
    // GetChildParameters returns no id, so the stored one is set before the conversion and the
    // merge.
    values.mId = stored.mId;
    values.ConvertPresetChildXToChildY(static_cast<std::uint32_t>(child), 0);
    stored.MergeValues(values);
    stored.mId.mMode = kMode_Single;
    stored.mChildren.clear();
    stored.mChildrenPerSlot.clear();
    return stored;
}

// Look-ups go to the preset database. A stored file counts as well: the background index may not
// have reached it yet, and an import must never write over it.

bool IPresetManager::UserPresetFileExists(const PresetDataId& id) const
{
    if (id.mName.empty() || id.mPack.empty())
        return false;
    // With the factory flag cleared, the path is that of a user file, even when `id` names a
    // factory preset.
    PresetDataId user = id;
    user.mFactory = false;
    const std::string folder =
        mPresetsFolder + "/" + GetInstrumentDisplayName(static_cast<std::uint32_t>(id.mInstrumentId));
    // With the error code, exists() reports a failed file check as false instead of throwing.
    boost::system::error_code error;
    return boost::filesystem::exists(user.GetPresetFilePath(folder), error);
}

bool IPresetManager::PresetExists(const PresetDataId& id)
{
    if (mPresetBrowserController != nullptr && !mPresetBrowserController->getPresetPath(id).empty())
        return true;
    return UserPresetFileExists(id);
}

// Returns false and leaves `preset` untouched when there is no browser controller or the database
// does not know the id.
bool IPresetManager::ReadPresetOfId(const PresetDataId& id, PresetData& preset)
{
    if (mPresetBrowserController == nullptr)
        return false;
    std::string path = mPresetBrowserController->getPresetPath(id);
    if (path.empty())
        return false;
    // The database stores paths relative to the resource folders; the file is found there.
    std::string folder;
    // Folder and path are joined without adding a separator. If the file is not found, the
    // relative path is used as it is.
    if (!boost::filesystem::path(path).is_absolute() && Resources::Instance()->FindFile(path, folder, false))
        path = folder + path;
    return PresetData::ReadPresetFile(path, preset, true);
}

namespace {

/** The first candidate (the name without its numeric suffix), then the name + "_1", "_2", ...
    until `taken` answers false. */
template <class Taken>
std::string FirstFreeName(const std::string& name, Taken taken)
{
    // For a free choice from "Pad" the order is "Pad", "Pad_1", "Pad_2". Counters are added to the
    // name as given, not to the stripped one. The loop has no upper limit and ends only when
    // `taken` says false.
    std::string candidate = RemoveNumberSuffix(name);
    for (std::uint32_t counter = 1; taken(candidate); ++counter)
        candidate = name + "_" + std::to_string(counter);
    return candidate;
}

} // namespace

std::string IPresetManager::MakeUniquePackName(const std::string& name)
{
    // Without a controller there is nothing to check against, so the result is merely stripped of
    // its suffix and may already be in use.
    if (mPresetBrowserController == nullptr)
        return RemoveNumberSuffix(name);
    return FirstFreeName(name, [this](const std::string& candidate) {
        return mPresetBrowserController->packExists(candidate);
    });
}

// The check uses the name alone, with no regard to pack or instrument passed in.
std::string IPresetManager::MakeUniquePresetName(const std::string& name)
{
    if (mPresetBrowserController == nullptr)
        return RemoveNumberSuffix(name);
    return FirstFreeName(name, [this](const std::string& candidate) {
        return mPresetBrowserController->presetNameExists(candidate);
    });
}

// Takes ownership and deletes the previous controller first, so `controller` must come from `new`
// and must not be the one already held.
void IPresetManager::SetPresetBrowserController(PresetBrowserController* controller)
{
    ReleasePresetBrowserController();
    mPresetBrowserController = controller;
}

void IPresetManager::ReleasePresetBrowserController()
{
    delete mPresetBrowserController;
    // Cleared so that the null checks elsewhere hold and a second release does nothing.
    mPresetBrowserController = nullptr;
}

// Only creates the controller; it belongs to the caller until passed to
// SetPresetBrowserController.
PresetBrowserController* IPresetManager::CreatePresetBrowserController(const std::string& databasePath,
                                                                       const std::vector<std::string>& instruments,
                                                                       const std::string& multiInstrument,
                                                                       bool asynchronous, IPlaylistFile* playlistFile)
{
    return new PresetBrowserController(databasePath, instruments, multiInstrument, true, asynchronous, playlistFile);
}

// Throws when no controller is set, while the look-ups above accept its absence and return a
// fallback.
PresetBrowserController& IPresetManager::GetPresetBrowserController()
{
    if (mPresetBrowserController == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *mPresetBrowserController;
}

// ---------------------------------------------------------------------------------------------
// Archive form (nothing in the system stores it; kept with the record's classes)

template <class Archive>
void IPresetManager::SPresetState::serialize(Archive& archive, unsigned int)
{
    // The same code reads and writes, so the order of these two lines is the stored order;
    // changing it would make existing archives unreadable.
    archive & mPreset;
    archive & mIsModified;
}

template <class Archive>
void IPresetManager::serialize(Archive& archive, unsigned int)
{
    archive & mCurrentState;
}

// The template bodies are visible only here, so other source files can link against these two
// archive types and no others.
template void IPresetManager::serialize(PresetIArchive&, unsigned int);
template void IPresetManager::serialize(PresetOArchive&, unsigned int);

} // namespace Velmora::JuceVelmoraLib
