#pragma once
// VelmoraToolbarMidiConfig: the toolbar element ("toolbar_midiconfig") through which the user
// manages the named MIDI controller configurations of the assignment manager. Its menu button
// (the child "Toolbar_MidiConfig_MidiMenu") opens a menu that saves the current configuration
// under a new name, deletes it, imports configurations from a file, exports the current one, and
// lists every configuration to make one current. Menu, name prompts and file choosers are
// asynchronous: they answer in callbacks on the message thread.

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class Button;
class ButtonControlled;
class IMidiAssignmentManager;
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

    /** The prompt or question open now (tests answer it), null when none. */
    juce::AlertWindow* GetOpenDialog() const { return mDialog.get(); }

private:
    void ShowMidiConfigMenu();
    void AskForName(const std::string& initial);
    void AskOverwrite(const std::string& name);
    void AskDelete();
    void Import();
    void Export();
    /** Every assignment may have changed: the bindings refresh their MIDI-learn overlays. */
    void AnnounceAllChanged();
    /** Shows `dialog` asynchronously; `answer` gets its button's result. */
    void Show(std::unique_ptr<juce::AlertWindow> dialog, std::function<void(int)> answer);

    std::string mExtension;
    IMidiAssignmentManager* mMidiAssignMgr;
    ButtonControlled* mAssignOnButton = nullptr;
    Button* mMenuButton = nullptr;
    std::unique_ptr<juce::AlertWindow> mDialog;
    std::unique_ptr<juce::FileChooser> mChooser;
};

} // namespace Velmora::JuceVelmoraLib
