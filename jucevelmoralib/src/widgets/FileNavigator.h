#pragma once
// Picks one file (or one folder) and then steps through the neighbouring entries of its folder
// with a next and a previous button. It shows the chosen name on its child "file_selector" and
// announces each newly chosen path through "FileChanged"; it opens no file itself. The chooser
// runs asynchronously: a click returns at once and the answer arrives later.

#include <memory>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class Button;

namespace DeclarativeUI {
class UIBuilder;
}

class FileNavigator : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kFileChanged = "FileChanged";
    static constexpr const char* kChooserTitle = "Please select the moose you want to load...";
    static constexpr const char* kNoFileText = "Click to choose a file";

    /** The creator of "file_navigator"; a "mode" that is no number throws the standard errors. */
    static FileNavigator* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                 DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `mode` 0: files, 1: folders, anything else: choosing and stepping are off. */
    FileNavigator(const std::string& name, int mode, const std::string& wildcard);
    ~FileNavigator() override;

    /** Opens the chooser; false when the mode allows none. The choice goes to SelectFile. */
    bool ChooseFile();
    /** Accepts `path` when it is an existing entry of the mode's kind. */
    bool SelectFile(const std::string& path, bool emit);
    /** The entry `step` places after (+1) or before (-1) the current one in its folder, wrapping. */
    bool SelectNextFile(int step);
    bool SelectNextFile() { return SelectNextFile(1); }
    bool SelectPreviousFile() { return SelectNextFile(-1); }

    const std::string& GetCurrentPath() const { return mCurrentPath; }
    /** The chooser while it is open; null otherwise. */
    juce::FileChooser* GetChooser() { return mChooser.get(); }

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

private:
    int mMode;
    DeclarativeUI::SmartComponent* mFileSelector = nullptr;
    Button* mNextButton = nullptr;
    Button* mPreviousButton = nullptr;
    std::string mWildcard;
    std::string mCurrentPath;
    DeclarativeUI::Signal<void(const std::string&)> mFileChanged;
    std::unique_ptr<juce::FileChooser> mChooser;
};

} // namespace Velmora::JuceVelmoraLib
