/*
 * Keeps the edit buttons, the group combo boxes and the announced edited group of a set of voices
 * in step. Create finds the components by name and hands them in pairs to AddVoice, which
 * subscribes to both. A click on an edit button, an answer from the group menu, a bound
 * parameter's change or the end of loading sets mCurrentEditedGroup and then calls GroupChanged,
 * which refreshes the buttons and emits the signal. Group indexes count from 0 inside, while the
 * menu shows and returns them one higher.
 */
#include "jucevelmoralib/src/actions/GroupVoiceManager.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/actions/ActionAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/Combobox.h"
#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/actions/ActionNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

GroupVoiceManager::GroupVoiceManager(const std::string& name, std::int32_t nbVoices, IPresetManager* presets,
                                     UIBuilder* builder, std::uint32_t paramId)
    : ISmartComponentListener(name + "_Listener"), IViewControlled(builder, paramId, nullptr), mPresets(presets),
      mNbVoices(nbVoices)
{
    RegisterSignal<void(int)>("CurrentEditedGroupChanged", e_void_int, &mEditedGroupSignal);
    // The slot selects the group of voice 0, which need not be group 0: if that voice plays in
    // group 2, group 2 becomes the edited one.
    RegisterSlot<void()>("EditGroup1", e_void_void, [this] { onAllGUILoaded(); });
}

GroupVoiceManager::~GroupVoiceManager()
{
    // The components are not owned here and may outlive the manager, so it unsubscribes to keep
    // them from calling a destroyed listener.
    for (const VoiceEntry& voice : mVoices) {
        if (voice.mEditButton != nullptr)
            voice.mEditButton->RemoveListener(this);
        if (voice.mGroupCombo != nullptr)
            voice.mGroupCombo->RemoveListener(this);
    }
}

GroupVoiceManager* GroupVoiceManager::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                             IPresetManager* presets, UIBuilder& builder)
{
    const rapidxml::xml_attribute<>* voices = element->first_attribute(ActionNames::kNbVoices.c_str());
    xml_tools::RequireAttribute(voices, __FILE__, __LINE__, ActionNames::kNbVoices);
    SmartComponentAttribute& record = builder.GetRootAttribute();
    const auto count =
        static_cast<std::int32_t>(ArithmeticExpression::evaluate(voices->value(), record.mNumericConstants));
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    // The single id wins when it is not negative, then the first of the list, then 0.
    const std::uint32_t id = params.mParamId >= 0 ? static_cast<std::uint32_t>(params.mParamId)
                                                  : (params.mIds.empty() ? 0u : params.mIds.front());
    // The unique_ptr holds the manager until the release at the end. If a lookup below throws, the
    // destructor runs and unsubscribes from the components already added.
    auto manager = std::make_unique<GroupVoiceManager>(name, count, presets, &builder, id);
    if (const rapidxml::xml_attribute<>* prefix = element->first_attribute(ActionNames::kGroupPrefix.c_str()))
        manager->SetGroupPrefix(prefix->value());
    // A copy, so that the alias overrides made below do not reach the root record. The lambda
    // captures it by reference and so resolves names with the overrides of the alias copy being
    // read.
    std::map<std::string, std::string> constants = record.mStringConstants;
    SmartComponent* root = builder.GetRootComponent();
    const auto find = [&](const rapidxml::xml_node<>* child, const std::string& attribute) {
        const std::string componentName = ReplaceConstants(ActionAttributes::RequiredText(child, attribute), constants);
        // A missing root component is reported in the same way as a name that is not found.
        SmartComponent* component = root != nullptr ? root->FindSmartChild(componentName, true) : nullptr;
        if (component == nullptr)
            HARVEN_THROW("Child component " + componentName + " not found for GroupVoiceManager " + name);
        return std::make_pair(component, componentName);
    };
    for (const AliasCopy& copy : ReplaceNodeGetListOfAliasMap(element, record)) {
        OverrideConstants(copy.first, constants);
        for (const rapidxml::xml_node<>* child = copy.second->first_node(ActionNames::kChildren.c_str());
             child != nullptr; child = child->next_sibling(ActionNames::kChildren.c_str())) {
            const auto [groupComponent, groupName] = find(child, ActionNames::kGroupComponent);
            auto* combo = dynamic_cast<Combobox*>(groupComponent);
            if (combo == nullptr)
                HARVEN_THROW("Child component " + groupName + " should be a combobox for GroupVoiceManager " + name);
            const auto [editComponent, editName] = find(child, ActionNames::kEditComponent);
            auto* button = dynamic_cast<Button*>(editComponent);
            if (button == nullptr)
                HARVEN_THROW("Child component " + editName + " should be a button for GroupVoiceManager " + name);
            // The order of these calls numbers the voices, so it follows the alias copies and,
            // within each, the children.
            manager->AddVoice(combo, button);
        }
    }
    return manager.release();
}

void GroupVoiceManager::RegisterElements()
{
    using namespace ActionNames;
    // The groups may be given through aliases, as in an array.
    AttributeNames names{kAttrTitle, kNbVoices, kGroupPrefix};
    names.Add(ParameterAttributeNames())
        .Child(kElementReplace, ReplaceAttributeNames())
        .Child(kChildren, AttributeNames{kGroupComponent, kEditComponent});
    // The lambda fits Create to the factory signature of the table by fetching the preset manager
    // from the builder when the element is created.
    ActionTable::Instance().Register(
        kGroupVoiceManager,
        [](const rapidxml::xml_node<>* element, const std::string& title, UIBuilder& builder)
            -> ISmartComponentListener* { return Create(element, title, builder.GetPresetManager(), builder); },
        names);
}

void GroupVoiceManager::AddVoice(Combobox* combo, Button* button)
{
    if (button != nullptr)
        button->AddListener(this);
    if (combo != nullptr)
        combo->AddListener(this);
    // The size before the insertion is the index, so voices are numbered 0, 1, 2 in the order they
    // are added.
    mVoices.push_back(VoiceEntry{static_cast<std::int32_t>(mVoices.size()), button, combo});
    // With a maximum of 4, the fifth voice throws and the message counts 5. The entry is stored
    // before the test, so the destructor can still find its components and unsubscribe.
    if (static_cast<std::int32_t>(mVoices.size()) > mNbVoices)
        HARVEN_THROW("Too many children [" + std::to_string(mVoices.size()) + "] for component " + mName +
                     "[Max=" + std::to_string(mNbVoices) + "]");
}

std::int32_t GroupVoiceManager::GetVoiceGroupIdx(std::int32_t voice)
{
    if (voice < 0 || voice >= mNbVoices) {
        CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION, "GroupVoiceManager : Invalid Voice Idx : ", voice);
        return 0;
    }
    Combobox* combo = mVoices.at(static_cast<std::size_t>(voice)).mGroupCombo;
    const std::int32_t group = combo->GetParamIdxDisplayed();
    // There are as many groups as voices, so mNbVoices bounds both. With 4 voices, groups 0 to 3
    // are accepted, and a displayed index of 4 or -1 is logged and read as group 0.
    if (group >= 0 && group < mNbVoices)
        return group;
    CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION,
                          "GroupVoiceManager : Invalid Value for GroupID recorded for combobox ",
                          combo->getName().toStdString(), " : ", group);
    return 0;
}

void GroupVoiceManager::GroupChanged()
{
    CLog::Instance()->Log("gui", 2, "GroupVoiceManager : GroupChanged ");
    // Several buttons can be on at once: if voices 0 and 2 both display group 1, editing group 1
    // lights both. The displayed index is compared directly, so an out-of-range one does not count
    // as group 0 here.
    for (const VoiceEntry& voice : mVoices)
        if (voice.mEditButton != nullptr)
            voice.mEditButton->SetToggleState(voice.mGroupCombo->GetParamIdxDisplayed() == mCurrentEditedGroup);
    // Emitted at every call, even when the edited group has stayed the same.
    mEditedGroupSignal(mCurrentEditedGroup);
}

std::set<std::int32_t> GroupVoiceManager::GetUsedGroups()
{
    // The set removes duplicates and sorts: voices in groups 2, 0 and 2 give 0 and 2, which is
    // also the menu's order.
    std::set<std::int32_t> used;
    for (const VoiceEntry& voice : mVoices)
        used.insert(GetVoiceGroupIdx(voice.mVoiceIdx));
    return used;
}

std::int32_t GroupVoiceManager::GetFirstFreeGroupIdx(const std::set<std::int32_t>& used) const
{
    // Takes the lowest gap: with groups 0 and 2 in use, the answer is 1. When every group is taken
    // the result is -1.
    for (std::int32_t i = 0; i < mNbVoices; ++i)
        if (used.count(i) == 0)
            return i;
    return -1;
}

juce::PopupMenu GroupVoiceManager::BuildGroupMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Assign To");
    const std::set<std::int32_t> used = GetUsedGroups();
    // Ids start at 1 because a popup menu returns 0 when dismissed. Group 0 thus has id 1 and,
    // with the default prefix, the label G1.
    for (const std::int32_t group : used)
        menu.addItem(group + 1, mGroupPrefix + std::to_string(group + 1), true, false);
    // A new group is offered only while one is free. With 4 voices the groups use ids 1 to 4 and
    // this entry has id 5, which OnMenuResult recognises as 5 - 1 = mNbVoices.
    if (static_cast<std::int32_t>(used.size()) != mNbVoices) {
        menu.addSeparator();
        menu.addItem(mNbVoices + 1, "Create New group", true, false);
    }
    return menu;
}

void GroupVoiceManager::OnMenuResult(std::int32_t voice, int result)
{
    // A dismissed menu gives -1, which passes through the last branch, is logged and then stopped
    // by the group test.
    const std::int32_t chosen = result - 1;
    std::int32_t group = chosen;
    if (chosen == mNbVoices) {
        // Worked out again at this point, because the assignments may have changed while the menu
        // was open.
        group = GetFirstFreeGroupIdx(GetUsedGroups());
        CLog::Instance()->Log("gui", 2, "Assign Voice ", voice, " to NEW group ", group);
        // The new group starts as a copy of the group being edited.
        if (mPresets != nullptr && group >= 0)
            mPresets->CopyChildParameters(mCurrentEditedGroup, group);
    } else {
        CLog::Instance()->Log("gui", 2, "Assign Voice ", voice, " to group ", group);
    }
    // The voice is tested too, since mVoices is cleared when a component is destroyed and the
    // answer may come after that.
    if (group < 0 || voice < 0 || static_cast<std::size_t>(voice) >= mVoices.size())
        return;
    // The combo box moves first, because GroupChanged reads the group that each combo box
    // displays.
    mVoices[static_cast<std::size_t>(voice)].mGroupCombo->SwitchToIdx(group);
    // Set only after the copy above, which needs the previously edited group as its source.
    mCurrentEditedGroup = group;
    GroupChanged();
}

void GroupVoiceManager::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    for (const VoiceEntry& voice : mVoices) {
        if (voice.mEditButton != nullptr && component == voice.mEditButton) {
            mCurrentEditedGroup = GetVoiceGroupIdx(voice.mVoiceIdx);
            GroupChanged();
        }
        if (voice.mGroupCombo != nullptr && component == voice.mGroupCombo) {
            // Modal loops are off in a plug-in: the choice comes back through the callback.
            std::weak_ptr<bool> alive = mAlive;
            // Copied by value for the callback, because the entry that voice refers to may be gone
            // when the menu answers.
            const std::int32_t index = voice.mVoiceIdx;
            ShowMenuAsync(BuildGroupMenu(), juce::PopupMenu::Options().withTargetComponent(voice.mGroupCombo),
                          [this, alive, index](int result) {
                              if (!alive.expired())
                                  OnMenuResult(index, result);
                          });
            return;
        }
    }
}

void GroupVoiceManager::onAllGUILoaded()
{
    // Without voices the edited group keeps its value, initially -1, and is still announced.
    if (!mVoices.empty())
        mCurrentEditedGroup = GetVoiceGroupIdx(0);
    GroupChanged();
}

void GroupVoiceManager::UpdateViewFromModel(std::uint32_t)
{
    if (mBindings.empty())
        return;
    const std::int32_t group = mBindings.front().controller->GetCurrentItem();
    // A notification that brings the group already edited stops here, so the buttons are not
    // refreshed and the signal is not repeated.
    if (group != mCurrentEditedGroup) {
        mCurrentEditedGroup = group;
        GroupChanged();
    }
}

} // namespace Velmora::JuceVelmoraLib
