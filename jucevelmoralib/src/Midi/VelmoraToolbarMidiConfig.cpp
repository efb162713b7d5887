/*
 * Turns choices in a toolbar menu into changes of the assignment manager's named MIDI
 * configurations. A click on the menu button builds the menu from the manager's present state, and
 * the answer comes back as a number that either starts an action or picks a configuration by its
 * position. Saving and deleting first go through a dialog, importing and exporting through a file
 * chooser; both are held as members because they outlive the call that opens them. Saving and
 * deleting change the manager first, then announce the change to the bound views, then write the
 * user's configurations, so a refused write leaves the change in use.
 */
#include "jucevelmoralib/src/Midi/VelmoraToolbarMidiConfig.h"

#include <array>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/Midi/IMidiAssignmentManager.h"
#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const char* const kLocation = "Velmora::JuceVelmoraLib::VelmoraToolbarMidiConfig";
const std::string kElementToolbarMidiConfig = "toolbar_midiconfig";
// The MIDI configuration files' extension.
const std::string kAttrExtension = "extension";
const char* const kSaveTitle = "Save Current Config... ";
// Ties the text editor added in AskForName to the reads of its value; both sides must use the same
// key.
const char* const kNameField = "midiconfig";
// Serves as the button's text and also as the mark by which OnSaveConfigConfirmed finds that the
// button is already there.
const char* const kOverwrite = "Overwrite";
const char* const kSaveMessage = "Please choose a new name \nfor this MIDI configuration";
const char* const kDeleteMessage = "Are you sure you want to delete this config?";
constexpr int kNameLength = 32;
constexpr int kDialogMargin = 20;

} // namespace

// The element ignores updates from the model; the binding to `paramId` is what gives
// AnnounceAllChanged a controller to send through.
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
    // Done while this object's listener base still exists, since base classes are destroyed after
    // this body. The pointer is null when no menu button was found.
    if (mMenuButton != nullptr)
        mMenuButton->RemoveListener(this);
}

void VelmoraToolbarMidiConfig::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementToolbarMidiConfig,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            IMidiAssignmentManager* manager = builder.GetMidiAssignmentManager();
            // The class uses its manager without testing it for null, so a description that asks
            // for this element without one is refused here.
            if (manager == nullptr)
                throw CException(kElementToolbarMidiConfig + " " + name + " needs a MIDI assignment manager", kLocation,
                                 __LINE__);
            const rapidxml::xml_attribute<>* attribute = element->first_attribute(kAttrExtension.c_str());
            // The attribute may contain named constants of the description, which are replaced
            // first. Without the attribute the extension is empty and the file choosers show every
            // file.
            const std::string extension =
                attribute != nullptr ? ReplaceConstants(attribute->value(), builder.GetRootAttribute().mStringConstants)
                                     : std::string();
            return new VelmoraToolbarMidiConfig(name, manager, extension, builder,
                                                static_cast<std::uint32_t>(manager->GetMidiAssignmentChangedParamId()));
        },
        AttributeNames{}.Add(CommonComponentAttributeNames()).Add({kAttrExtension}));
}

void VelmoraToolbarMidiConfig::UpdateAfterChildrenLoading()
{
    // Each lookup gives null when the child is absent or of another type. An element without a
    // menu button is still built, but a click then opens no menu.
    mAssignOnButton = dynamic_cast<ButtonControlled*>(FindSmartChild("Toolbar_MidiConfig_AssignOn", false));
    mMenuButton = dynamic_cast<Button*>(FindSmartChild("Toolbar_MidiConfig_MidiMenu", false));
    if (mMenuButton != nullptr)
        mMenuButton->AddListener(this);
}

void VelmoraToolbarMidiConfig::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null test matters when the menu button is missing: a null component would otherwise
    // equal the null pointer and open the menu.
    if (component != nullptr && component == mMenuButton) {
        ShowMidiConfigMenu();
        return;
    }
    CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "No widgets contains the event");
}

std::string VelmoraToolbarMidiConfig::FilePattern() const
{
    // The extension is expected without its dot: "abc" gives "*.abc".
    return mExtension.empty() ? "*" : "*." + mExtension;
}

juce::PopupMenu VelmoraToolbarMidiConfig::BuildMenu() const
{
    // With no configuration stored, the items that delete and export the current one are shown
    // disabled.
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
    // The item number carries the position in the list: the first name gets 5, the third gets 7.
    // Fixed actions must therefore keep numbers below kFirstConfig. The current configuration is
    // ticked.
    for (std::size_t i = 0; i < names.size(); ++i)
        menu.addItem(kFirstConfig + static_cast<int>(i), names[i], true, names[i] == current);
    return menu;
}

void VelmoraToolbarMidiConfig::ShowMidiConfigMenu()
{
    juce::PopupMenu::Options options;
    if (mMenuButton != nullptr)
        options = options.withTargetComponent(mMenuButton);
    options = options.withStandardItemHeight(MenuItemHeight());
    // The answer arrives after this method has returned, when the element may be gone; the safe
    // pointer then reads null and the answer is dropped.
    juce::Component::SafePointer<VelmoraToolbarMidiConfig> self(this);
    ShowMenuAsync(BuildMenu(), options, [self](int result) {
        if (self != nullptr)
            self->HandleMenuResult(result);
    });
}

void VelmoraToolbarMidiConfig::HandleMenuResult(int result)
{
    switch (result) {
    // JUCE answers 0 when the menu is closed without a choice.
    case 0: return;
    case kSave: AskForName(); return;
    case kDelete: AskDelete(); return;
    case kImport: Import(); return;
    case kExport: Export(); return;
    default: break;
    }
    // The names are read afresh, as the list may have become shorter while the menu was open; a
    // position past its end selects nothing.
    const std::vector<std::string> names = mMidiAssignMgr->GetMidiConfigNames();
    // Undoes the numbering of BuildMenu: 7 - 5 gives position 2. A result below kFirstConfig would
    // wrap to a huge unsigned value, hence the separate test on `result` below.
    const auto index = static_cast<std::size_t>(result - kFirstConfig);
    if (result >= kFirstConfig && index < names.size())
        SelectConfig(names[index]);
}

void VelmoraToolbarMidiConfig::Show(std::unique_ptr<OkCancelDialog> dialog)
{
    // Takes ownership for the whole asynchronous run; a dialog still held from before is destroyed
    // by this assignment.
    mDialog = std::move(dialog);
    mDialog->SetParentComponent(getTopLevelComponent());
    juce::Component::SafePointer<VelmoraToolbarMidiConfig> self(this);
    mDialog->ShowModal([self](int) {
        // The run is over and its window gone: the dialog goes with this callback.
        if (self != nullptr) {
            // Moving the dialog into a local empties the member first, so GetOpenDialog already
            // answers null while the dialog is being destroyed at the end of this block.
            std::unique_ptr<OkCancelDialog> done = std::move(self->mDialog);
        }
    });
}

void VelmoraToolbarMidiConfig::AskForName()
{
    // Capturing plain `this` relies on the element owning the dialog through mDialog.
    auto dialog = std::make_unique<OkCancelDialog>(getName().toStdString() + "_SaveDialog", kSaveMessage,
                                                   [this](VelmoraDialog* d) { return OnSaveConfigConfirmed(d); });
    dialog->mTitle = kSaveTitle;
    dialog->setSize(300, 130);
    dialog->SetMessage(kSaveMessage, 50);
    dialog->mMargin = kDialogMargin;
    dialog->mFieldInset = kDialogMargin;
    // The field starts with the current configuration's name. Confirming it unchanged while the
    // manager holds that name leads to the overwrite question.
    dialog->AddTextEditor(kNameField, "", mMidiAssignMgr->GetCurrentMidiConfigName(), 25, kNameLength,
                          [](VelmoraDialog*) { return true; }, false);
    Show(std::move(dialog));
}

bool VelmoraToolbarMidiConfig::OnSaveConfigConfirmed(VelmoraDialog* dialog)
{
    const std::string name = dialog->GetAttributeValue(kNameField);
    if (!mMidiAssignMgr->HasMidiConfig(name))
        return SaveCurrentConfigAs(dialog);
    dialog->ShowNotice("This config name is already in use. Overwrite ?", true);
    // Asked again for another taken name, the dialog keeps its one "Overwrite" button.
    bool offered = false;
    for (std::size_t i = 0; i < dialog->GetNbButtons(); ++i)
        offered = offered || dialog->GetButton(i)->getButtonText() == kOverwrite;
    if (!offered)
        dialog->AddButton(kOverwrite, [this](VelmoraDialog* d) { return SaveCurrentConfigAs(d); });
    // False keeps the dialog open, so the user can press "Overwrite" or type another name and
    // confirm again.
    return false;
}

// Reached from "Ok" with a free name and from "Overwrite". The name is read at that moment, so
// text edited after the overwrite question is the name that counts.
bool VelmoraToolbarMidiConfig::SaveCurrentConfigAs(VelmoraDialog* dialog)
{
    // "Overwrite" is a plain button: the typed name is collected here.
    dialog->CollectFieldValues();
    SaveCurrentConfigAs(dialog->GetAttributeValue(kNameField));
    return true;
}

void VelmoraToolbarMidiConfig::AskDelete()
{
    // The menu disables this item when the list is empty, but HandleMenuResult can also be called
    // directly or after the list has changed.
    if (mMidiAssignMgr->GetMidiConfigNb() < 1) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "assert fail  => mMidiAssignMgr.GetMidiConfigNb() > 0");
        return;
    }
    auto dialog = std::make_unique<OkCancelDialog>(getName().toStdString() + "_DeleteDialog", kDeleteMessage,
                                                   [this](VelmoraDialog* d) { return OnDeleteConfigConfirmed(d); });
    dialog->mTitle = "Delete Current Config";
    dialog->setSize(300, 80);
    dialog->SetMessage(kDeleteMessage, 25);
    dialog->mMargin = kDialogMargin;
    Show(std::move(dialog));
}

bool VelmoraToolbarMidiConfig::OnDeleteConfigConfirmed(VelmoraDialog*)
{
    DeleteCurrentConfig();
    return true;
}

void VelmoraToolbarMidiConfig::SaveCurrentConfigAs(const std::string& name)
{
    // Working on a copy keeps the source configuration under its old name: saving "A" as "B"
    // leaves both, with "B" current.
    MidiAssignmentConfig copy = mMidiAssignMgr->GetCurrentMidiConfig();
    copy.SetName(name); // at most 127 characters
    mMidiAssignMgr->SetMidiConfig(name, copy);
    // Follows the store, so that the name made current is one the manager already holds.
    mMidiAssignMgr->SetCurrentMidiConfig(name);
    AnnounceAllChanged();
    SaveChange();
}

void VelmoraToolbarMidiConfig::DeleteCurrentConfig()
{
    mMidiAssignMgr->DeleteMidiConfig(mMidiAssignMgr->GetCurrentMidiConfigName());
    AnnounceAllChanged();
    SaveChange();
}

void VelmoraToolbarMidiConfig::SaveChange()
{
    // An empty answer means the write succeeded; otherwise it holds the reason shown to the user.
    const std::string why = mMidiAssignMgr->SaveUserMidiConfigs();
    if (!why.empty())
        ErrorMessageDialog::ShowOnce(mNotice, getTopLevelComponent(),
                                     "The MIDI configurations could not be saved: " + why +
                                         ". They stay in use; the next save tries again.");
}

bool VelmoraToolbarMidiConfig::ExportTo(const std::string& path)
{
    if (mMidiAssignMgr->SaveMIDIConfigs(path, mMidiAssignMgr->GetCurrentMidiConfigName()))
        return true;
    ErrorMessageDialog::ShowOnce(mNotice, getTopLevelComponent(),
                                 "The MIDI configuration could not be exported to " + path + ": " +
                                     mMidiAssignMgr->GetLastSaveProblem() + ".");
    return false;
}

void VelmoraToolbarMidiConfig::SelectConfig(const std::string& name)
{
    // Picking a configuration refreshes the views but, unlike saving or deleting, does not go
    // through SaveChange.
    mMidiAssignMgr->SetCurrentMidiConfig(name);
    AnnounceAllChanged();
}

void VelmoraToolbarMidiConfig::Import()
{
    // A JUCE file chooser must stay alive until its callback has run, so it is kept in a member
    // and not in a local.
    mChooser = std::make_unique<juce::FileChooser>("Import MIDI Configuration File ", juce::File(), FilePattern());
    juce::Component::SafePointer<VelmoraToolbarMidiConfig> self(this);
    mChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [self](const juce::FileChooser& chooser) {
                              // A cancelled chooser gives an empty file, which is ignored like an
                              // answer to a deleted element.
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
                              // Cancelling leaves everything untouched. An existing file was
                              // already confirmed by the chooser, through its overwrite warning
                              // flag.
                              if (self == nullptr || chooser.getResult() == juce::File())
                                  return;
                              // The file is written through a temporary file renamed over it.
                              self->ExportTo(chooser.getResult().getFullPathName().toStdString());
                          });
}

void VelmoraToolbarMidiConfig::AnnounceAllChanged()
{
    IParameterController* controller = GetParameterController(0);
    if (controller == nullptr)
        return;
    // The four 32-bit values are sent as one block of 16 bytes, so their number and order must
    // match what readers of this parameter expect.
    const std::array<std::int32_t, 4> record = {-1, -1, -1, 0};
    controller->SetDataValue(record.data(), sizeof(record), false);
}

} // namespace Velmora::JuceVelmoraLib
