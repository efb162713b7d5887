#include "jucevelmoralib/src/Midi/VelmoraToolbarMidiConfig.h"

#include <array>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/Midi/IMidiAssignmentManager.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const char* const kLocation = "Velmora::JuceVelmoraLib::VelmoraToolbarMidiConfig";
const char* const kSaveTitle = "Save Current Config... ";
const char* const kNameField = "midiconfig";
constexpr int kNameLength = 32;

} // namespace

VelmoraToolbarMidiConfig::VelmoraToolbarMidiConfig(const std::string& name, IMidiAssignmentManager* manager,
                                                   std::string extension, UIBuilder& builder, std::uint32_t paramId)
    : SmartComponent(name),
      IViewControlled(&builder, paramId, this),
      ISmartComponentListener(name + "_Listener"),
      mExtension(std::move(extension)),
      mMidiAssignMgr(manager)
{
}

VelmoraToolbarMidiConfig::~VelmoraToolbarMidiConfig()
{
    if (mMenuButton != nullptr)
        mMenuButton->RemoveListener(this);
}

void VelmoraToolbarMidiConfig::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        "toolbar_midiconfig",
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) -> SmartComponent* {
            IMidiAssignmentManager* manager = builder.GetMidiAssignmentManager();
            if (manager == nullptr)
                throw CException("toolbar_midiconfig " + name + " needs a MIDI assignment manager", kLocation, __LINE__);
            const rapidxml::xml_attribute<>* attribute = element->first_attribute("extension");
            const std::string extension =
                attribute != nullptr ? ReplaceConstants(attribute->value(), builder.GetRootAttribute().mStringConstants)
                                     : std::string();
            return new VelmoraToolbarMidiConfig(name, manager, extension, builder,
                                                static_cast<std::uint32_t>(manager->GetMidiAssignmentChangedParamId()));
        });
}

void VelmoraToolbarMidiConfig::UpdateAfterChildrenLoading()
{
    mAssignOnButton = dynamic_cast<ButtonControlled*>(FindSmartChild("Toolbar_MidiConfig_AssignOn", false));
    mMenuButton = dynamic_cast<Button*>(FindSmartChild("Toolbar_MidiConfig_MidiMenu", false));
    if (mMenuButton != nullptr)
        mMenuButton->AddListener(this);
}

void VelmoraToolbarMidiConfig::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != nullptr && component == mMenuButton) {
        ShowMidiConfigMenu();
        return;
    }
    CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "No widgets contains the event");
}

std::string VelmoraToolbarMidiConfig::FilePattern() const
{
    return mExtension.empty() ? "*" : "*." + mExtension;
}

juce::PopupMenu VelmoraToolbarMidiConfig::BuildMenu() const
{
    const bool any = mMidiAssignMgr->GetMidiConfigNb() > 0;
    juce::PopupMenu menu;
    menu.addSectionHeader("MIDI Controller Configs");
    menu.addItem(kSave, kSaveTitle);
    menu.addItem(kDelete, "Delete Current Config", any);
    menu.addSeparator();
    menu.addItem(kImport, "Import Config");
    menu.addItem(kExport, "Export Current Config", any);
    menu.addSeparator();
    const std::string& current = mMidiAssignMgr->GetCurrentMidiConfigName();
    const std::vector<std::string> names = mMidiAssignMgr->GetMidiConfigNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        menu.addItem(kFirstConfig + static_cast<int>(i), names[i], true, names[i] == current);
    return menu;
}

void VelmoraToolbarMidiConfig::ShowMidiConfigMenu()
{
    juce::PopupMenu::Options options;
    if (mMenuButton != nullptr)
        options = options.withTargetComponent(mMenuButton);
    options = options.withStandardItemHeight(getHeight() / 2);
    juce::Component::SafePointer<VelmoraToolbarMidiConfig> self(this);
    BuildMenu().showMenuAsync(options, [self](int result) {
        if (self != nullptr)
            self->HandleMenuResult(result);
    });
}

void VelmoraToolbarMidiConfig::HandleMenuResult(int result)
{
    switch (result) {
    case 0: return;
    case kSave: AskForName(mMidiAssignMgr->GetCurrentMidiConfigName()); return;
    case kDelete: AskDelete(); return;
    case kImport: Import(); return;
    case kExport: Export(); return;
    default: break;
    }
    const std::vector<std::string> names = mMidiAssignMgr->GetMidiConfigNames();
    const auto index = static_cast<std::size_t>(result - kFirstConfig);
    if (result >= kFirstConfig && index < names.size())
        SelectConfig(names[index]);
}

void VelmoraToolbarMidiConfig::Show(std::unique_ptr<juce::AlertWindow> dialog, std::function<void(int)> answer)
{
    mDialog = std::move(dialog);
    juce::Component::SafePointer<VelmoraToolbarMidiConfig> self(this);
    mDialog->enterModalState(true, juce::ModalCallbackFunction::create([self, answer](int result) {
        if (self == nullptr)
            return;
        // The dialog goes after its callback: the callback may read its fields.
        std::unique_ptr<juce::AlertWindow> done = std::move(self->mDialog);
        answer(result);
    }));
}

void VelmoraToolbarMidiConfig::AskForName(const std::string& initial)
{
    auto dialog = std::make_unique<juce::AlertWindow>(kSaveTitle, "Please choose a new name \nfor this MIDI configuration",
                                                      juce::MessageBoxIconType::NoIcon);
    dialog->addTextEditor(kNameField, initial);
    if (auto* editor = dialog->getTextEditor(kNameField))
        editor->setInputRestrictions(kNameLength);
    dialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    dialog->addButton("Ok", 1, juce::KeyPress(juce::KeyPress::returnKey));
    juce::AlertWindow* window = dialog.get();
    Show(std::move(dialog), [this, window](int result) {
        if (result != 1)
            return;
        const std::string name = window->getTextEditorContents(kNameField).toStdString();
        if (mMidiAssignMgr->HasMidiConfig(name))
            AskOverwrite(name);
        else
            SaveCurrentConfigAs(name);
    });
}

void VelmoraToolbarMidiConfig::AskOverwrite(const std::string& name)
{
    auto dialog = std::make_unique<juce::AlertWindow>(kSaveTitle, "This config name is already in use. Overwrite ?",
                                                      juce::MessageBoxIconType::WarningIcon);
    dialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    dialog->addButton("Rename", 2);
    dialog->addButton("Overwrite", 1, juce::KeyPress(juce::KeyPress::returnKey));
    Show(std::move(dialog), [this, name](int result) {
        if (result == 1)
            SaveCurrentConfigAs(name);
        else if (result == 2)
            AskForName(name);
    });
}

void VelmoraToolbarMidiConfig::AskDelete()
{
    if (mMidiAssignMgr->GetMidiConfigNb() < 1) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "assert fail  => mMidiAssignMgr.GetMidiConfigNb() > 0");
        return;
    }
    auto dialog = std::make_unique<juce::AlertWindow>("Delete Current Config", "Are you sure you want to delete this config?",
                                                      juce::MessageBoxIconType::QuestionIcon);
    dialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    dialog->addButton("Ok", 1, juce::KeyPress(juce::KeyPress::returnKey));
    Show(std::move(dialog), [this](int result) {
        if (result == 1)
            DeleteCurrentConfig();
    });
}

void VelmoraToolbarMidiConfig::SaveCurrentConfigAs(const std::string& name)
{
    MidiAssignmentConfig copy = mMidiAssignMgr->GetCurrentMidiConfig();
    copy.SetName(name); // at most 127 characters
    mMidiAssignMgr->SetMidiConfig(name, copy);
    mMidiAssignMgr->SetCurrentMidiConfig(name);
    AnnounceAllChanged();
}

void VelmoraToolbarMidiConfig::DeleteCurrentConfig()
{
    mMidiAssignMgr->DeleteMidiConfig(mMidiAssignMgr->GetCurrentMidiConfigName());
    AnnounceAllChanged();
}

void VelmoraToolbarMidiConfig::SelectConfig(const std::string& name)
{
    mMidiAssignMgr->SetCurrentMidiConfig(name);
    AnnounceAllChanged();
}

void VelmoraToolbarMidiConfig::Import()
{
    mChooser = std::make_unique<juce::FileChooser>("Import MIDI Configuration File ", juce::File(), FilePattern());
    juce::Component::SafePointer<VelmoraToolbarMidiConfig> self(this);
    mChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [self](const juce::FileChooser& chooser) {
                              if (self == nullptr || chooser.getResult() == juce::File())
                                  return;
                              self->mMidiAssignMgr->LoadMIDIConfigs(chooser.getResult().getFullPathName().toStdString());
                          });
}

void VelmoraToolbarMidiConfig::Export()
{
    mChooser = std::make_unique<juce::FileChooser>(
        "Export MIDI Configuration", juce::File::getSpecialLocation(juce::File::userHomeDirectory), FilePattern());
    juce::Component::SafePointer<VelmoraToolbarMidiConfig> self(this);
    mChooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                              juce::FileBrowserComponent::warnAboutOverwriting,
                          [self](const juce::FileChooser& chooser) {
                              if (self == nullptr || chooser.getResult() == juce::File())
                                  return;
                              // The file is written through a temporary file renamed over it.
                              self->mMidiAssignMgr->SaveMIDIConfigs(chooser.getResult().getFullPathName().toStdString(),
                                                                    self->mMidiAssignMgr->GetCurrentMidiConfigName());
                          });
}

void VelmoraToolbarMidiConfig::AnnounceAllChanged()
{
    IParameterController* controller = GetParameterController(0);
    if (controller == nullptr)
        return;
    const std::array<std::int32_t, 4> record = {-1, -1, -1, 0};
    controller->SetDataValue(record.data(), sizeof(record), false);
}

} // namespace Velmora::JuceVelmoraLib
