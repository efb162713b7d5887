#pragma once
// VelmoraToolbarMidiConfig: the toolbar element ("toolbar_midiconfig") through which the user
// manages the named MIDI controller configurations of the assignment manager. Its menu button
// (the child "Toolbar_MidiConfig_MidiMenu") opens a menu that saves the current configuration
// under a new name, deletes it, imports configurations from a file, exports the current one, and
// lists every configuration to make one current. Menu, dialogs (OkCancelDialog) and file
// choosers are asynchronous: they answer in callbacks on the message thread.

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class Button;
class ButtonControlled;
class IMidiAssignmentManager;
class ErrorMessageDialog;
class OkCancelDialog;
class VelmoraDialog;
namespace DeclarativeUI {
class UIBuilder;
}

class VelmoraToolbarMidiConfig : public DeclarativeUI::SmartComponent,
                                 public DeclarativeUI::IViewControlled,
                                 public DeclarativeUI::ISmartComponentListener
{
public:
    enum MenuItem : int { kSave = 1, kDelete = 2, kImport = 3, kExport = 4, kFirstConfig = 5 };

    VelmoraToolbarMidiConfig(const std::string& name, IMidiAssignmentManager* manager, std::string extension,
                             DeclarativeUI::UIBuilder& builder, std::uint32_t paramId);
    ~VelmoraToolbarMidiConfig() override;

    static void RegisterElements();

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::uint32_t) override {}
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    /** The menu as the manager stands now. */
    juce::PopupMenu BuildMenu() const;
    /** What a menu answer does (0: nothing). */
    void HandleMenuResult(int result);
    /** "*." and the extension, or "*" without one. */
    std::string FilePattern() const;

    /** Stores a copy of the current configuration under `name` (replacing one of that name) and
        makes it current. */
    void SaveCurrentConfigAs(const std::string& name);
    void DeleteCurrentConfig();
    void SelectConfig(const std::string& name);
    /** Writes the current configuration to `path`; a refusal is shown with its reason. */
    bool ExportTo(const std::string& path);

    /** The error notice shown last (it may be closed already), null when none was. */
    ErrorMessageDialog* GetNotice() const { return mNotice.get(); }

    /** The save or delete dialog open now (tests answer it), null when none. */
    OkCancelDialog* GetOpenDialog() const { return mDialog.get(); }

    /** The save dialog's "Ok": saves under the typed name, or, when that name is taken, asks
        whether to overwrite (with an "Overwrite" button) and keeps the dialog open. */
    bool OnSaveConfigConfirmed(VelmoraDialog* dialog);
    /** Saves under the dialog's typed name; closes the dialog. */
    bool SaveCurrentConfigAs(VelmoraDialog* dialog);
    /** The delete dialog's "Ok": deletes the current configuration; closes the dialog. */
    bool OnDeleteConfigConfirmed(VelmoraDialog* dialog);

    /** The height of the menu's items: the toolbar's own, so that they read at the size of the
        editor's labels at every resolution. */
    int MenuItemHeight() const { return getHeight(); }

private:
    void ShowMidiConfigMenu();
    void AskForName();
    void AskDelete();
    void Import();
    void Export();
    /** Every assignment may have changed: the bindings refresh their MIDI-learn overlays. */
    void AnnounceAllChanged();
    /** Saves the user's configurations after a change made here; a refusal is shown with its
        reason (the configurations stay in use, a later save tries again). */
    void SaveChange();
    /** Runs `dialog` asynchronously around the editor; it goes once its window has closed. */
    void Show(std::unique_ptr<OkCancelDialog> dialog);

    std::string mExtension;
    IMidiAssignmentManager* mMidiAssignMgr;
    ButtonControlled* mAssignOnButton = nullptr;
    Button* mMenuButton = nullptr;
    std::unique_ptr<OkCancelDialog> mDialog;
    std::unique_ptr<ErrorMessageDialog> mNotice;
    std::unique_ptr<juce::FileChooser> mChooser;
};

} // namespace Velmora::JuceVelmoraLib
