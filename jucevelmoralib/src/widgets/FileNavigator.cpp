/*
 * Turns clicks on three optional children into path changes: the selector opens an asynchronous
 * chooser, the two buttons step through a directory listing. Both routes end in SelectFile, which
 * checks the path against the mode, stores it, updates the label and fires the signal. The child
 * pointers are null until UpdateAfterChildrenLoading has run, so code that touches them tests them
 * first. The directory is read afresh at each step, so entries added or removed in between are
 * taken into account.
 */
#include "jucevelmoralib/src/widgets/FileNavigator.h"

#include <vector>

#include <boost/filesystem.hpp>

#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;
namespace fs = boost::filesystem;

namespace {

const std::string kFileSelector = "file_selector";
const std::string kNextFile = "next_file";
const std::string kPreviousFile = "previous_file";

} // namespace

void FileNavigator::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kFileNavigator,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add({FileNavigatorNames::kMode, FileNavigatorNames::kWildcard}));
}

FileNavigator* FileNavigator::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const WidgetAttributeReader reader(element, builder.GetRootAttribute(), true);
    const std::string wildcard = reader.Text(FileNavigatorNames::kWildcard, "*");
    // An absent mode means 0, so a plain element picks files.
    const int mode = reader.Has(FileNavigatorNames::kMode) ? StrictStoi(reader.Text(FileNavigatorNames::kMode)) : 0;
    return new FileNavigator(name, mode, wildcard);
}

FileNavigator::FileNavigator(const std::string& name, int mode, const std::string& wildcard)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mMode(mode), mWildcard(wildcard)
{
    RegisterSignal<void(const std::string&)>(kFileChanged, e_void_string, &mFileChanged);
}

// The component unhooks itself from children that still hold it as listener; the pointers may be
// null if loading never ran or a child was absent.
FileNavigator::~FileNavigator()
{
    mChooser.reset();
    for (SmartComponent* child : {mFileSelector, static_cast<SmartComponent*>(mNextButton),
                                  static_cast<SmartComponent*>(mPreviousButton)})
        if (child != nullptr)
            child->RemoveListener(this);
    mFileChanged.disconnect_all_slots();
}

void FileNavigator::UpdateAfterChildrenLoading()
{
    mFileSelector = FindSmartChild(kFileSelector, false);
    // A child of this name that is not a Button gives null here, and then gets no listener and no
    // clicks.
    mNextButton = dynamic_cast<Button*>(FindSmartChild(kNextFile, false));
    mPreviousButton = dynamic_cast<Button*>(FindSmartChild(kPreviousFile, false));
    for (SmartComponent* child : {mFileSelector, static_cast<SmartComponent*>(mNextButton),
                                  static_cast<SmartComponent*>(mPreviousButton)})
        if (child != nullptr)
            child->AddListener(this);
}

void FileNavigator::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Without this test a null component would compare equal to a child pointer that is itself
    // null, and would open the chooser.
    if (component == nullptr)
        return;
    if (component == mFileSelector)
        ChooseFile();
    else if (component == mNextButton)
        SelectNextFile(1);
    else if (component == mPreviousButton)
        SelectNextFile(-1);
}

bool FileNavigator::ChooseFile()
{
    if (mMode != 0 && mMode != 1)
        return false;
    // An empty wildcard attribute is turned into "*", so the chooser gets a usable pattern.
    const juce::String patterns = juce::String::fromUTF8((mWildcard.empty() ? std::string("*") : mWildcard).c_str());
    // The chooser is held in a member because launchAsync returns before the user answers; a local
    // object would be destroyed while its dialog is still open.
    mChooser = std::make_unique<juce::FileChooser>(kChooserTitle,
                                                   juce::File::getSpecialLocation(juce::File::userHomeDirectory),
                                                   patterns, true);
    const int flags = juce::FileBrowserComponent::openMode |
                      (mMode == 0 ? juce::FileBrowserComponent::canSelectFiles
                                  : juce::FileBrowserComponent::canSelectDirectories);
    // The answer arrives on the message thread once the user closes the chooser; a cancelled
    // chooser gives no result.
    juce::Component::SafePointer<FileNavigator> self(this);
    mChooser->launchAsync(flags, [self](const juce::FileChooser& chooser) {
        // The navigator may have been deleted while the dialog was open; the SafePointer then
        // reads null and the answer is dropped.
        if (self == nullptr)
            return;
        const juce::File result = chooser.getResult();
        if (result != juce::File())
            self->SelectFile(result.getFullPathName().toStdString(), true);
    });
    return true;
}

// An empty path resets the selection and returns false without a signal, even when `emit` is true.
// A path that is refused leaves the earlier selection and its label as they were.
bool FileNavigator::SelectFile(const std::string& path, bool emit)
{
    if (path.empty()) {
        mCurrentPath.clear();
        if (mFileSelector != nullptr) {
            mFileSelector->SetText(kNoFileText);
            mFileSelector->repaint();
        }
        return false;
    }
    // The error_code overload reports an unreadable path through `error` instead of throwing.
    boost::system::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        return false;
    const bool folder = fs::is_directory(status);
    if ((mMode == 1 && !folder) || (mMode == 0 && folder))
        return false;
    mCurrentPath = path;
    if (mFileSelector != nullptr) {
        mFileSelector->SetText(fs::path(path).filename().string());
        mFileSelector->repaint();
    }
    // The signal comes last, so a slot that calls GetCurrentPath or looks at the label already
    // finds the new state.
    if (emit)
        mFileChanged(mCurrentPath);
    return true;
}

bool FileNavigator::SelectNextFile(int step)
{
    if (mCurrentPath.empty() || (mMode != 0 && mMode != 1))
        return false;
    const fs::path current(mCurrentPath);
    // A bare file name has an empty parent, which is no directory, so stepping stops at the next
    // test.
    const fs::path folder = current.parent_path();
    boost::system::error_code error;
    if (!fs::is_directory(folder, error))
        return false;
    std::vector<std::string> entries;
    // -1 means the current entry was not met in the listing; a step of +1 then lands on index 0,
    // the first entry.
    int index = -1;
    try {
        for (fs::directory_iterator it(folder), end; it != end; ++it) {
            const fs::path& entry = it->path();
            const bool isFolder = fs::is_directory(it->status());
            // A file counts when its extension occurs as text inside the wildcard: ".wav" is found
            // in "*.wav;*.aif". The search is case sensitive.
            const bool listed = mMode == 1 ? isFolder
                                           : !isFolder && mWildcard.find(entry.extension().string()) != std::string::npos;
            if (!listed)
                continue;
            // Taken before the push, the size is the index this entry is about to get.
            if (entry == current)
                index = static_cast<int>(entries.size());
            entries.push_back(entry.string());
        }
    } catch (const fs::filesystem_error&) {
        // Entries gathered before the failure are kept, and stepping goes on with them.
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "an error occured while trying to iter through the path: ",
                              folder.string());
    }
    if (entries.empty())
        return false;
    const int count = static_cast<int>(entries.size());
    // Wraps at both ends. With 5 entries, index 4 and step 1 give 5, which becomes 0; index 0 and
    // step -1 give -1, which becomes 4. Negatives are lifted first because % keeps the sign of its
    // left side.
    int next = index + step;
    while (next < 0)
        next += count;
    next %= count;
    return SelectFile(entries[static_cast<std::size_t>(next)], true);
}

} // namespace Velmora::JuceVelmoraLib
