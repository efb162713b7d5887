#pragma once
// A browser of named velocity-curve profiles beside a velocity curve editor: the list button
// opens a menu of the profiles found, which loads one into the editor's pins, saves the pins
// under a new name, or deletes the current profile.
//
// A profile is a small XML file "<name>.vel" of "velocity-curve-point" elements (attributes "x"
// then "y", values 0..1 written "%f") under "rootnode". The product's own profiles lie in
// "resources/vel_profiles" beside the resources folder, which may be read-only; the user's lie in
// the user's folder of the product and are the ones saved and deleted. A user profile hides a
// product profile of the same name.

#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/widgets/BasicCurveEditor.h"
#include "jucevelmoralib/src/widgets/VelocityProfileFile.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}
class Button;
class OkCancelDialog;
class VelmoraDialog;
class VelocityCurveEditor;

class BrowsableVelocityEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kExtension = "vel";
    static constexpr int kMaxNameLength = 32;
    /** The save dialog's name field. */
    static constexpr const char* kNameField = "velcurve";

    static BrowsableVelocityEditor* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                           DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    explicit BrowsableVelocityEditor(const std::string& name);
    ~BrowsableVelocityEditor() override;

    /** The product's profile folder, beside the resources folder: "<parent>/resources/vel_profiles". */
    static std::string ShippedProfileFolder();
    /** Where the user's profiles are saved: "<user folder>/vel_profiles". */
    static std::string UserProfileFolder();
    /** Replaces both folders (empty: the defaults above) and lists the profiles found there. */
    void SetProfileFolders(const std::string& shipped, const std::string& user);

    /** A name that may become a profile file: 1 to 32 file-name characters, not starting with '.',
        without a folder separator or "..". */
    static bool IsAcceptableProfileName(const std::string& name);
    using ReadResult = VelocityProfileRead;
    /** Reads a profile's points (ReadVelocityProfile). */
    static ReadResult ReadProfile(const std::string& path, BasicCurveEditor::Points& points);
    /** Writes `points` as a profile file through a temporary file renamed into place; false
        (logged) when that fails. */
    static bool WriteProfile(const std::string& path, const BasicCurveEditor::Points& points);

    void ScanProfiles();
    void LoadProfile(const std::string& name);
    /** The save dialog's OK action: saves the pins under the dialog's "velcurve" name. */
    bool SaveVelocityCurveFile(VelmoraDialog* dialog);
    /** Saves the pins as profile `name` in the user's folder; false for a refused name or a
        failed write. */
    bool SaveProfile(const std::string& name);
    /** Removes the current profile's user file, then loads the first other listed profile. */
    void DeleteCurrentProfile();
    void ShowProfileMenu();

    const std::vector<std::string>& GetProfileNames() const { return mProfileNames; }
    const std::string& GetCurrentProfile() const { return mCurrentProfile; }
    VelocityCurveEditor* GetEditor() const { return mEditor; }
    Button* GetListButton() const { return mListButton; }
    OkCancelDialog* GetSaveDialog() const { return mSaveDialog.get(); }
    /** The menu as it is shown now: (item id, text, ticked) in order, id 0 for the header. */
    struct MenuEntry
    {
        int id = 0;
        std::string text;
        bool ticked = false;
    };
    std::vector<MenuEntry> DescribeMenu() const;
    /** Runs the menu's answer `result` (0: dismissed). */
    void ApplyMenuChoice(int result, const std::vector<std::string>& names);

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

private:
    /** The file of profile `name`: the user's when it exists, else the product's; empty when
        neither exists. */
    std::string FindProfileFile(const std::string& name) const;
    void OpenSaveDialog();

    VelocityCurveEditor* mEditor = nullptr;
    Button* mListButton = nullptr;
    std::vector<std::string> mProfileNames;
    std::string mCurrentProfile;
    std::string mShippedFolder;
    std::string mUserFolder;
    std::unique_ptr<OkCancelDialog> mSaveDialog;
};

} // namespace Velmora::JuceVelmoraLib
