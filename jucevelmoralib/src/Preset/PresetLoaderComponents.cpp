/*
 * Shows presets in label-like pickers and keeps a row of such pickers in step with the children of
 * the manager's current preset. State flows in through OnCurrentPresetChanged, which fills the
 * voices, numbers their groups and sends the signals. User choices flow back through
 * LoadGroupPreset, which loads the preset on each voice of the group and stores the ids in the
 * manager. The voice records are shared by nearly all methods, so UpdateAfterChildrenLoading must
 * have built them before InitAfterAllGUILoaded does the first fill.
 */
#include "jucevelmoralib/src/Preset/PresetLoaderComponents.h"

#include <array>
#include <cstring>

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/PresetBrowser/PresetSavePopup.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;
using namespace PresetBrowserNames;

namespace {

const char* const kFile = "Preset/PresetLoaderComponents";
const char* const kComponentChanged = "ComponentChanged";
const char* const kPresetChangedSlot = "presetchanged";

/** The parts of a voice whose clicks the multi-loader handles (any may be null). */
std::array<SmartComponent*, 5> ClickableParts(const PresetMultiLoaderComponent::Voice& voice)
{
    // The loader is left out because its choices arrive through a signal connection, not through
    // the click listener.
    return {voice.single, voice.previous, voice.next, voice.save, voice.badge};
}

} // namespace

// -------------------------------------------------------------------------------------------------
// PresetLoaderComponent

PresetLoaderComponent::PresetLoaderComponent(const std::string& name, IPresetManager* presets, std::int32_t mode)
    : SmartComponent(name), mPresetManager(presets), mPopupMenu(presets, mode)
{
    RegisterSignal<void(const std::string&)>("PresetLoader_OpenPopup", e_void_string, &mOpenPopup);
    SetClickOnMouseDown(true);
}

PresetLoaderComponent::~PresetLoaderComponent()
{
    mOpenPopup.disconnect_all_slots();
}

std::int32_t PresetLoaderComponent::ModeFromText(const char* text)
{
    if (text != nullptr && std::strcmp(text, "single") == 0)
        return 0;
    if (text != nullptr && std::strcmp(text, "multi") == 0)
        return 1;
    return 2;
}

PresetLoaderComponent* PresetLoaderComponent::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                              UIBuilder& builder)
{
    const rapidxml::xml_attribute<>* mode = element->first_attribute(PresetBrowserNames::kAttrLoaderMode.c_str());
    // A missing mode attribute is passed on as null, which ModeFromText turns into 2.
    return new PresetLoaderComponent(name, builder.GetPresetManager(),
                                     ModeFromText(mode != nullptr ? mode->value() : nullptr));
}

// Selects `id` in the menu and shows its name without a modified mark. Pass `emit` false when the
// caller already handles the change: in a multi-loader the signal leads to LoadGroupPreset, which
// itself calls this method for each voice of the group.
void PresetLoaderComponent::SetPresetDataId(const PresetDataId& id, bool emit)
{
    mPopupMenu.SetSelectedPresetId(id);
    SetText(id.mName);
    repaint();
    if (emit)
        mComponentChanged(getName().toStdString());
}

void PresetLoaderComponent::UpdateModifiedMark()
{
    const std::string mark = mPresetManager != nullptr ? mPresetManager->GetModifiedMark() : std::string();
    // The text is rebuilt from the selected id rather than appended to, so repeated calls don't
    // pile up marks.
    SetText(mPopupMenu.GetSelectedPresetId().mName + mark);
    repaint();
}

void PresetLoaderComponent::ClearPresetDataId()
{
    mPopupMenu.SetSelectedPresetId(PresetDataId());
    SetText(std::string());
    repaint();
}

void PresetLoaderComponent::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    mOpenPopup(getName().toStdString());
    SmartComponent::mouseDown(event);
    // The menu's result can arrive after this component is gone; the SafePointer then reads as
    // null and the callback does nothing. A result of 0 means the menu was dismissed, so the
    // selection is neither shown again nor emitted.
    juce::Component::SafePointer<PresetLoaderComponent> self(this);
    mPopupMenu.ShowPopupMenu(PresetPopupMenu::kPackMenu, true, [self](int result) {
        if (self != nullptr && result > 0)
            self->SetPresetDataId(self->mPopupMenu.GetSelectedPresetId(), true);
    });
}

void PresetLoaderComponent::enablementChanged()
{
    SetForegroundColour(isEnabled() ? juce::Colour(0x00FFFFFFu) : GetDisableColour());
    SmartComponent::enablementChanged();
}

// -------------------------------------------------------------------------------------------------
// PresetMultiLoaderComponent

PresetMultiLoaderComponent::PresetMultiLoaderComponent(const std::string& name, IPresetManager* presets,
                                                       std::int32_t voiceCount, std::int32_t referenceSlot)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      mPresetManager(presets),
      mReferenceSlot(referenceSlot),
      mVoiceCount(voiceCount)
{
    // The manager holds a plain pointer to this object, which is why the destructor has to erase
    // it again.
    if (mPresetManager != nullptr)
        mPresetManager->mListeners.insert(this);
    RegisterSignal<void(int, int)>("Children_State_Changed", e_void_int_int, &mChildrenStateChanged);
    RegisterSignal<void(const std::string&)>("CurrentGroupChanged_PresetName", e_void_string, &mGroupNameChanged);
    RegisterSignal<void(const std::string&)>("CurrentGroupChanged_Id", e_void_string, &mGroupNumberChanged);
    // The signal delivers the name of the loader that changed, and LoadGroupPreset uses it to find
    // the voice. UpdateAfterChildrenLoading connects to this slot by the same name constant.
    RegisterSlot<void(const std::string&)>(kPresetChangedSlot, e_void_string,
                                           [this](const std::string& loader) { LoadGroupPreset(loader); });
    RegisterSlot<void(const std::string&)>("EditPreviousGroup", e_void_string,
                                           [this](const std::string&) { ChangeActiveGroup(-1); });
    RegisterSlot<void(const std::string&)>("EditNextGroup", e_void_string,
                                           [this](const std::string&) { ChangeActiveGroup(+1); });
}

// Clears the alive flag first, so a badge menu still open finds it false through its shared copy
// and leaves this object alone. The listener registrations made on the parts and in the manager
// are then undone.
PresetMultiLoaderComponent::~PresetMultiLoaderComponent()
{
    *mAlive = false;
    for (Voice& voice : mVoices)
        for (SmartComponent* part : ClickableParts(voice))
            if (part != nullptr)
                part->RemoveListener(this);
    if (mPresetManager != nullptr)
        mPresetManager->mListeners.erase(this);
    mChildrenStateChanged.disconnect_all_slots();
    mGroupNameChanged.disconnect_all_slots();
    mGroupNumberChanged.disconnect_all_slots();
}

PresetMultiLoaderComponent* PresetMultiLoaderComponent::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                   UIBuilder& builder)
{
    const rapidxml::xml_attribute<>* count = element->first_attribute(PresetBrowserNames::kAttrVoiceCount.c_str());
    if (count == nullptr)
        throw CException(std::string("Attribute (") + PresetBrowserNames::kAttrVoiceCount + ") required not defined",
                         kFile, __LINE__);
    // The count may be an expression using the description's numeric constants. The cast below
    // drops any fraction, so 3.9 gives 3 voices.
    const double voices = ArithmeticExpression::evaluate(count->value(), builder.GetRootAttribute().mNumericConstants);
    return new PresetMultiLoaderComponent(name, builder.GetPresetManager(), static_cast<std::int32_t>(voices),
                                          builder.GetRootAttribute().mBuilderOption);
}

void PresetMultiLoaderComponent::UpdateAfterChildrenLoading()
{
    // Voices are built once; a second pass would register the listeners and connect the signals
    // again.
    if (!mVoices.empty())
        return;
    for (std::int32_t i = 0; i < mVoiceCount; ++i) {
        // Child names count from 1 while voice indices count from 0: voice 0 looks for
        // "PresetMultiLoader_Button_Single1".
        const std::string n = std::to_string(i + 1);
        Voice voice;
        voice.index = i;
        voice.single = FindSmartChildAs<Button>("PresetMultiLoader_Button_Single" + n, true);
        voice.previous = FindSmartChildAs<Button>("PresetMultiLoader_Button_previous" + n, true);
        voice.next = FindSmartChildAs<Button>("PresetMultiLoader_Button_next" + n, true);
        voice.save = FindSmartChildAs<Button>("PresetMultiLoader_Button_save" + n, true);
        voice.badge = FindSmartChild("PresetMultiLoader_SC_Group" + n, true);
        voice.loader = FindSmartChildAs<PresetLoaderComponent>("PresetMultiLoader_Preset_Single" + n, true);
        for (SmartComponent* part : ClickableParts(voice))
            if (part != nullptr)
                part->AddListener(this);
        // Buttons and badge may be absent, but the other methods use the loader without a null
        // test, so a voice must not be stored without one.
        if (voice.loader == nullptr)
            throw CException("The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single" + n,
                             kFile, __LINE__);
        voice.loader->SetFilterEntryShown(false);
        if (!SignalConnector(voice.loader, this).Connect(kComponentChanged, kPresetChangedSlot))
            throw CException(std::string("Cannot connect signal ") + kComponentChanged +
                                 " from PresetLoaderComponent to slot " + kPresetChangedSlot +
                                 " from PresetMultiLoaderComponent",
                             kFile, __LINE__);
        mVoices.push_back(voice);
    }
}

void PresetMultiLoaderComponent::InitAfterAllGUILoaded(SmartComponent* root)
{
    mSavePopup = root != nullptr ? root->FindSmartChildAs<PresetSavePopup>(kSavePopupComponent, true) : nullptr;
    if (mSavePopup == nullptr)
        throw std::runtime_error("Mandatory component preset save popup not found in PresetMultiLoaderComponent");
    // First fill of the voices; it needs the records that UpdateAfterChildrenLoading made.
    OnCurrentPresetChanged();
}

// The preset this row stands for: the current preset itself for slot 0, otherwise the child at
// slot - 1, so slot 2 reads child 1. A slot past the end falls back to the current preset. The
// manager must not be null here.
PresetDataId PresetMultiLoaderComponent::ReferenceId() const
{
    const PresetData& current = mPresetManager->GetCurrentState().mPreset;
    // For slot 0 the subtraction wraps to a huge value, which is harmless because the test below
    // checks the slot before using the entry.
    const std::size_t entry = static_cast<std::size_t>(mReferenceSlot) - 1;
    if (mReferenceSlot != 0 && entry < current.mChildren.size())
        return current.mChildren[entry];
    return current.mId;
}

// Follows the same slot rule as ReferenceId, but picks the list of children belonging to that
// slot, or the current preset's own children as the fallback.
std::vector<PresetDataId> PresetMultiLoaderComponent::ReferenceChildren() const
{
    const PresetData& current = mPresetManager->GetCurrentState().mPreset;
    const std::size_t entry = static_cast<std::size_t>(mReferenceSlot) - 1;
    if (mReferenceSlot != 0 && entry < current.mChildrenPerSlot.size())
        return current.mChildrenPerSlot[entry];
    return current.mChildren;
}

void PresetMultiLoaderComponent::OnPresetManagerChanged()
{
    CLog::Instance()->Log("gui", 2, "PresetMultiLoaderComponent : the preset manager has changed ");
    OnCurrentPresetChanged();
}

void PresetMultiLoaderComponent::OnCurrentPresetChanged()
{
    if (mPresetManager == nullptr)
        return;
    const PresetDataId reference = ReferenceId();
    const std::vector<PresetDataId> children = ReferenceChildren();
    CLog::Instance()->Log("gui", 2, "PresetMultiLoaderComponent : the current preset has changed ",
                          reference.ToString());
    const bool hasChildren = !children.empty();
    for (Voice& voice : mVoices) {
        // Voices beyond the end of the list show the reference preset itself. With no children at
        // all, each voice does so, and the loaders are disabled and the optional controls closed
        // below.
        voice.id = static_cast<std::size_t>(voice.index) < children.size()
                       ? children[static_cast<std::size_t>(voice.index)]
                       : reference;
        voice.loader->SetPresetDataId(voice.id, false);
        voice.loader->setEnabled(hasChildren);
        // The Single button is not in this list, so its open or closed state is left as it is.
        for (SmartComponent* part : std::array<SmartComponent*, 4>{voice.next, voice.previous, voice.save, voice.badge})
            if (part != nullptr) {
                if (hasChildren)
                    part->OpenComponent("");
                else
                    part->CloseComponent("");
            }
    }
    // Groups come first, because the signals sent next depend on the group numbers and on the
    // active group.
    RebuildGroups();
    SendSingleStateChanged();
}

// Numbers the groups in order of first appearance, comparing preset names only: names A, B, A, C
// give groups 0, 1, 0, 2. When the reference is not a multi, all voices get group 0. The first
// voice's group becomes the active one, so an earlier choice of active group or a manual
// assignment does not survive this call.
void PresetMultiLoaderComponent::RebuildGroups()
{
    mActiveGroup = -1;
    const bool multi = ReferenceId().mMode != 0;
    std::int32_t nextGroup = 0;
    for (std::size_t i = 0; i < mVoices.size(); ++i) {
        Voice& voice = mVoices[i];
        voice.group = 0;
        if (!multi)
            continue;
        voice.group = -1;
        for (std::size_t j = 0; j < i; ++j)
            if (mVoices[j].id.mName == voice.id.mName) {
                voice.group = mVoices[j].group;
                break;
            }
        if (voice.group == -1)
            voice.group = nextGroup++;
    }
    for (Voice& voice : mVoices)
        if (voice.badge != nullptr) {
            // Badges count from 1, so group 0 is shown as "1".
            voice.badge->SetText(std::to_string(voice.group + 1));
            voice.badge->repaint();
        }
    if (!mVoices.empty())
        mActiveGroup = mVoices.front().group;
}

void PresetMultiLoaderComponent::SendSingleStateChanged()
{
    CLog::Instance()->Log("gui", 2, "PresetMultiLoaderComponent : send single state changed ");
    const bool multi = mPresetManager != nullptr && ReferenceId().mMode != 0;
    // In a multi each voice of the active group is reported as on; otherwise voice 0 alone is.
    for (const Voice& voice : mVoices)
        mChildrenStateChanged(voice.index, multi ? voice.group == mActiveGroup : voice.index == 0);
    // The first voice of the active group supplies the name and number, and the break keeps them
    // from being sent once per member.
    for (const Voice& voice : mVoices)
        if (voice.group == mActiveGroup) {
            mGroupNameChanged(voice.id.mName + mPresetManager->GetModifiedMark());
            mGroupNumberChanged(std::to_string(voice.group + 1));
            break;
        }
}

void PresetMultiLoaderComponent::StoreVoicePresetsInManager()
{
    // Starts from the manager's own list and overwrites just the part both lists cover. With 8
    // children and 6 voices the last two children stay as they were, and the list never grows.
    std::vector<PresetDataId> children = mPresetManager->GetCurrentEditedChildren();
    for (std::size_t i = 0; i < mVoices.size() && i < children.size(); ++i)
        children[i] = mVoices[i].id;
    mPresetManager->SetCurrentEditedChildren(children);
}

void PresetMultiLoaderComponent::LoadGroupPreset(const std::string& loaderName)
{
    const Voice* chosen = nullptr;
    for (const Voice& voice : mVoices)
        if (voice.loader->getName().toStdString() == loaderName) {
            chosen = &voice;
            break;
        }
    if (chosen == nullptr)
        return;
    // Id and group are copied out because the loop below writes to the same voices that `chosen`
    // points into.
    const PresetDataId id = chosen->loader->GetPresetDataId();
    const std::int32_t group = chosen->group;
    for (Voice& voice : mVoices)
        if (voice.group == group) {
            mPresetManager->LoadPresetOnChild(id, voice.index);
            // Emitting here would run this method again through the connected slot, for each voice
            // of the group.
            voice.loader->SetPresetDataId(id, false);
            voice.id = id;
        }
    StoreVoicePresetsInManager();
    SendSingleStateChanged();
}

std::vector<PresetMultiLoaderComponent::Voice> PresetMultiLoaderComponent::GetDistinctGroups() const
{
    // One entry per voice is enough, as there can't be more used groups than voices. Groups 0, 2,
    // 0 give voice 0 in entry 0, a blank record in entry 1 and voice 1 in entry 2.
    std::vector<Voice> groups(mVoices.size());
    for (const Voice& voice : mVoices) {
        const std::size_t g = static_cast<std::size_t>(voice.group);
        if (voice.group >= 0 && g < groups.size() && groups[g].index == -1)
            groups[g] = voice;
    }
    return groups;
}

// Makes the next (+1) or previous (-1) qualifying group the active one, wrapping round at the
// ends, and announces it through SendSingleStateChanged.
void PresetMultiLoaderComponent::ChangeActiveGroup(int direction)
{
    const std::vector<Voice> groups = GetDistinctGroups();
    const int count = static_cast<int>(groups.size());
    // A candidate must be in use and differ from the active group. If its first voice has a Single
    // button, that button must also be switched on.
    const auto qualifies = [this](const Voice& entry) {
        return entry.group != -1 && entry.group != mActiveGroup &&
               (entry.single == nullptr || entry.single->GetToggleState());
    };
    int start = -1;
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<std::size_t>(i)].index != -1 &&
            groups[static_cast<std::size_t>(i)].group == mActiveGroup) {
            start = i;
            if (direction > 0)
                break;
        }
    // From the start entry onwards in the direction, wrapping round; the whole list without one.
    const int first = start >= 0 ? start : (direction > 0 ? 0 : count - 1);
    for (int step = 0; step < count; ++step) {
        // Adding `count` before the second remainder brings negative values back into range: with
        // count 4, first 1, direction -1 and step 3, the remainder -2 becomes 2. An empty list
        // never gets here, so there is no division by zero.
        const int i = ((first + direction * step) % count + count) % count;
        if (qualifies(groups[static_cast<std::size_t>(i)])) {
            mActiveGroup = groups[static_cast<std::size_t>(i)].group;
            SendSingleStateChanged();
            return;
        }
    }
    // No other group qualifies but the active one still exists, so its state is sent again
    // unchanged.
    if (start >= 0) {
        SendSingleStateChanged();
        return;
    }
    CLog::Instance()->Log("gui", 2, "PresetMultiLoaderComponent : No free group - dont change the active one's");
}

PresetDataId PresetMultiLoaderComponent::GetVoicePresetId(std::int32_t voice) const
{
    // An index out of range, such as the initial -1 of mSaveVoice, gives a default id.
    if (voice < 0 || static_cast<std::size_t>(voice) >= mVoices.size())
        return PresetDataId();
    return mVoices[static_cast<std::size_t>(voice)].loader->GetPresetDataId();
}

void PresetMultiLoaderComponent::StepVoice(Voice& voice, bool forward)
{
    PresetPopupMenu& menu = voice.loader->GetPopupMenu();
    const std::size_t position = forward ? menu.SelectNext() : menu.SelectPrevious();
    // A position outside the entries means there is nothing to step to, and the voice keeps its
    // preset.
    if (position >= menu.mEntries.size())
        return;
    // The loader must hold the new id before LoadGroupPreset runs, since that is where the method
    // reads it. The signal stays off because the call is made directly.
    voice.loader->SetPresetDataId(menu.GetSelectedPresetId(), false);
    LoadGroupPreset(voice.loader->getName().toStdString());
}

juce::PopupMenu PresetMultiLoaderComponent::BuildGroupMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Assign To");
    const std::vector<Voice> groups = GetDistinctGroups();
    int freeGroup = -1;
    for (std::size_t j = 0; j < groups.size(); ++j) {
        if (groups[j].index == -1) {
            // Remembers the lowest unused number for "Create New group": with groups 0, 2, 0 that
            // is 1, so the item gets id 2.
            if (freeGroup == -1)
                freeGroup = static_cast<int>(j);
            continue;
        }
        const std::string text = "G" + std::to_string(j + 1) + ": " + groups[j].id.mName;
        // Item ids are the group number plus one, matching the badge text, because a menu result
        // of 0 means nothing was chosen. AssignVoiceToGroup takes the one off again.
        menu.addItem(static_cast<int>(j) + 1, juce::String::fromUTF8(text.c_str()));
    }
    menu.addSeparator();
    menu.addItem(freeGroup + 1, "Create New group");
    return menu;
}

void PresetMultiLoaderComponent::AssignVoiceToGroup(std::int32_t voiceIndex, int result)
{
    // This snapshot is taken before the voice moves, so `entry` describes the target group as it
    // was without it.
    const std::vector<Voice> groups = GetDistinctGroups();
    if (result < 1 || static_cast<std::size_t>(result) > groups.size() || voiceIndex < 0 ||
        static_cast<std::size_t>(voiceIndex) >= mVoices.size())
        return;
    const Voice& entry = groups[static_cast<std::size_t>(result) - 1];
    Voice& voice = mVoices[static_cast<std::size_t>(voiceIndex)];
    CLog::Instance()->Log("gui", 2, "Assign Voice to group ", entry.group, " not yet assigned");
    // The number assigned here lasts until the next RebuildGroups, which groups by preset name
    // again.
    voice.group = result - 1;
    if (voice.badge != nullptr) {
        voice.badge->SetText(std::to_string(result));
        voice.badge->repaint();
    }
    // A blank record means the target group is new: the voice keeps its own preset and there is
    // nothing to copy.
    if (entry.index == -1)
        return;
    CLog::Instance()->Log("gui", 2, "Copy voice ", entry.index, " to ", voice.index, " onto group ", entry.group);
    voice.loader->SetPresetDataId(mVoices[static_cast<std::size_t>(entry.index)].id, false);
    voice.id = mVoices[static_cast<std::size_t>(entry.index)].id;
    StoreVoicePresetsInManager();
    SendSingleStateChanged();
    mPresetManager->CopyChildParameters(entry.index, voice.index);
}

void PresetMultiLoaderComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    for (Voice& voice : mVoices) {
        // Absent parts are null too, so a null component would otherwise match the first missing
        // button.
        if (component == nullptr)
            return;
        // Single clicks need no work here; ChangeActiveGroup reads the button's toggle state when
        // it looks for a group.
        if (component == voice.single)
            return;
        if (component == voice.badge) {
            const std::int32_t index = voice.index;
            // The menu answers later, so the callback keeps a shared copy of the alive flag and
            // the voice's index rather than a reference to its record.
            std::shared_ptr<bool> alive = mAlive;
            ShowMenuAsync(BuildGroupMenu(), juce::PopupMenu::Options().withTargetComponent(voice.badge),
                          [this, alive, index](int result) {
                              if (*alive)
                                  AssignVoiceToGroup(index, result);
                          });
            return;
        }
        if (component == voice.previous || component == voice.next) {
            StepVoice(voice, component == voice.next);
            return;
        }
        if (component == voice.save) {
            // PopupSaveOk receives just the new id, so the voice being saved has to be remembered
            // here.
            mSaveVoice = voice.index;
            if (mSavePopup != nullptr) {
                mSavePopup->Prepare(GetVoicePresetId(voice.index), this);
                mSavePopup->OpenComponent("");
            }
            return;
        }
    }
}

void PresetMultiLoaderComponent::OnPresetModifiedStateChanged(const PresetDataId& id, bool isChild)
{
    if (!isChild)
        return;
    // Several voices can hold the same preset, so the loop goes on after a match. Name and pack
    // must both agree, unlike the grouping, which looks at the name alone.
    for (Voice& voice : mVoices)
        if (voice.id.mName == id.mName && voice.id.mPack == id.mPack) {
            voice.loader->UpdateModifiedMark();
            if (voice.group == mActiveGroup)
                mGroupNameChanged(voice.id.mName + mPresetManager->GetModifiedMark());
        }
}

void PresetMultiLoaderComponent::PopupSaveOk(const PresetDataId& id)
{
    // The data is fetched under the voice's present id and then given the id chosen in the pop-up.
    PresetData preset = mPresetManager->GetChildPresetData(GetVoicePresetId(mSaveVoice), mSaveVoice);
    preset.mId = id;
    if (!preset.mId.mName.empty() && !preset.mId.mPack.empty() &&
        static_cast<std::size_t>(mSaveVoice) < mVoices.size()) {
        // Saving precedes LoadGroupPreset, which asks the manager to load the preset by its new id
        // on each voice of the group.
        mPresetManager->SavePresetFileAndUpdatePresetList(preset, 0);
        Voice& voice = mVoices[static_cast<std::size_t>(mSaveVoice)];
        voice.loader->SetPresetDataId(preset.mId, false);
        LoadGroupPreset(voice.loader->getName().toStdString());
    }
    // Runs even when nothing was saved, bringing the voices back in line with the manager and
    // renumbering the groups.
    OnCurrentPresetChanged();
}

} // namespace Velmora::JuceVelmoraLib
