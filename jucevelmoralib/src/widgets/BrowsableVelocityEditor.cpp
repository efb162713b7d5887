/*
 * Connects a list button and a curve editor, both looked up as children, to profile files on disk.
 * UpdateAfterChildrenLoading must find the children before loading or saving can work, since both
 * give up without an editor. A click on the list button rescans the folders and shows a menu; its
 * answer arrives later in ApplyMenuChoice, which loads, opens the save dialog or deletes. The item
 * numbers given out by DescribeMenu are the contract between the two steps. mCurrentProfile and
 * the editor's modified flag together decide which entry is ticked.
 */
#include "jucevelmoralib/src/widgets/BrowsableVelocityEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include <boost/filesystem.hpp>

#include "basictools/NumberText.h"
#include "basictools/Resources.h"
#include "basictools/ReplaceFile.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "jucevelmoralib/src/widgets/TextBox.h"
#include "jucevelmoralib/src/widgets/VelocityCurveEditor.h"
#include "jucevelmoralib/src/widgets/VelocityProfileFile.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;
namespace fs = boost::filesystem;

namespace {

const std::string kElementBrowsableVelocityEditor = "browsablevelocityeditor";

constexpr const char* kPointElement = "velocity-curve-point";
constexpr const char* kRelativeFolder = "resources/vel_profiles";
constexpr const char* kMenuHeader = "Velocity Curve Presets";

std::string FormatValue(float value) { return NumberText::Fixed(static_cast<double>(value)); }

// Uses the error_code overload, so a missing or unreadable folder gives false instead of an
// exception.
bool IsFolder(const std::string& folder)
{
    boost::system::error_code error;
    return !folder.empty() && fs::is_directory(folder, error);
}

/** The stems of the profile files of `folder`, in directory order. */
std::vector<std::string> ProfileStems(const std::string& folder)
{
    std::vector<std::string> stems;
    if (!IsFolder(folder))
        return stems;
    boost::system::error_code error;
    // Advancing with increment(error) keeps a failure in the middle of the listing from throwing;
    // the loop stops and the stems collected so far are returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        boost::system::error_code typeError;
        // extension() includes the dot, hence the "." put before kExtension. The comparison is
        // case-sensitive, so "Soft.vel" is taken and "Soft.VEL" is not.
        if (fs::is_regular_file(path, typeError) && path.extension().string() == std::string(".") + BrowsableVelocityEditor::kExtension)
            stems.push_back(path.stem().string());
    }
    return stems;
}

std::string ProfilePath(const std::string& folder, const std::string& name)
{
    return folder + "/" + name + "." + BrowsableVelocityEditor::kExtension;
}

} // namespace

void BrowsableVelocityEditor::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementBrowsableVelocityEditor,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        CommonComponentAttributeNames());
}

BrowsableVelocityEditor* BrowsableVelocityEditor::Create(const rapidxml::xml_node<>*, const std::string& name, UIBuilder&)
{
    return new BrowsableVelocityEditor(name);
}

// Only the default folders are set here. The profile list stays empty until
// UpdateAfterChildrenLoading or SetProfileFolders scans them.
BrowsableVelocityEditor::BrowsableVelocityEditor(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name), mShippedFolder(ShippedProfileFolder()),
      mUserFolder(UserProfileFolder())
{
}

// Defined here rather than in the header because mSaveDialog is a unique_ptr to a type the header
// only forward-declares; destroying it needs the complete OkCancelDialog.
BrowsableVelocityEditor::~BrowsableVelocityEditor() = default;

std::string BrowsableVelocityEditor::ShippedProfileFolder()
{
    std::string folder = Resources::Instance()->GetResourcesFolder();
    // Trailing separators have to go first, or the rfind below would cut off only the empty part
    // after them. "C:\App\res\" becomes "C:\App\res", then "C:/App/res", then the parent "C:/App",
    // and the result is "C:/App/resources/vel_profiles". A folder without any separator has no
    // parent and gives the relative path alone.
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const std::size_t cut = folder.rfind('/');
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
    return folder.empty() ? std::string(kRelativeFolder) : folder + "/" + kRelativeFolder;
}

std::string BrowsableVelocityEditor::UserProfileFolder() { return Resources::Instance()->GetUserFolder() + "/vel_profiles"; }

void BrowsableVelocityEditor::SetProfileFolders(const std::string& shipped, const std::string& user)
{
    mShippedFolder = shipped.empty() ? ShippedProfileFolder() : shipped;
    mUserFolder = user.empty() ? UserProfileFolder() : user;
    ScanProfiles();
}

// The length limit counts bytes, so a name with multi-byte UTF-8 characters reaches it with fewer
// than 32 characters. OkCancelDialog::ValidateName has the last word, and its reason text is
// dropped because callers only need yes or no.
bool BrowsableVelocityEditor::IsAcceptableProfileName(const std::string& name)
{
    if (name.empty() || name.size() > static_cast<std::size_t>(kMaxNameLength) || name.front() == '.' ||
        name.find("..") != std::string::npos)
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr(TextBox::kFilenameForbidden, c) != nullptr)
            return false;
    std::string reason;
    return OkCancelDialog::ValidateName(name, kMaxNameLength, reason);
}

void BrowsableVelocityEditor::UpdateAfterChildrenLoading()
{
    // The children are tied to this component by name: for a component "Vel" they must be called
    // "Vel Editor" and "Vel List Button". A missing child or one of another type leaves a null
    // pointer, which the other methods check for.
    mEditor = dynamic_cast<VelocityCurveEditor*>(FindSmartChild(getName().toStdString() + " Editor", false));
    mListButton = dynamic_cast<Button*>(FindSmartChild(getName().toStdString() + " List Button", false));
    if (mListButton != nullptr)
        mListButton->AddListener(this);
    ScanProfiles();
    mCurrentProfile.clear();
}

// User stems come first and a shipped stem is added only if it is not there yet, so each name is
// listed once. Every candidate is then read in full, and only those giving kRead enter the list. A
// user file that cannot be read therefore also keeps a shipped profile of the same name out,
// because FindProfileFile picks the user's file.
void BrowsableVelocityEditor::ScanProfiles()
{
    mProfileNames.clear();
    std::vector<std::string> candidates = ProfileStems(mUserFolder);
    for (const std::string& stem : ProfileStems(mShippedFolder))
        if (std::find(candidates.begin(), candidates.end(), stem) == candidates.end())
            candidates.push_back(stem);
    // A file that is no profile is left out of the list (its reading logged the reason).
    for (const std::string& stem : candidates) {
        BasicCurveEditor::Points points;
        if (ReadProfile(FindProfileFile(stem), points) == ReadResult::kRead)
            mProfileNames.push_back(stem);
    }
}

std::string BrowsableVelocityEditor::FindProfileFile(const std::string& name) const
{
    // The order of the two folders is what lets a user profile win over a shipped one.
    for (const std::string& folder : {mUserFolder, mShippedFolder}) {
        const std::string path = ProfilePath(folder, name);
        boost::system::error_code error;
        if (IsFolder(folder) && fs::is_regular_file(path, error))
            return path;
    }
    return {};
}

BrowsableVelocityEditor::ReadResult BrowsableVelocityEditor::ReadProfile(const std::string& path,
                                                                          BasicCurveEditor::Points& points)
{
    return ReadVelocityProfile(path, points);
}

// Both failure styles end in false: a failed save is reported through Replaced, and exceptions
// from building the document are logged and fall through to the last return.
bool BrowsableVelocityEditor::WriteProfile(const std::string& path, const BasicCurveEditor::Points& points)
{
    try {
        rapidxml::xml_document<> document;
        rapidxml::xml_node<>* root = XmlTools::InitDocument(&document);
        if (root == nullptr) {
            CLog::Instance()->Log("midi", CLog::kLevelError, HARVEN_LOG_LOCATION, " Error on opening XML document.");
            return false;
        }
        for (const auto& [x, y] : points)
            XmlTools::AddNodeWithAttributes(kPointElement, root, {{"x", FormatValue(x)}, {"y", FormatValue(y)}});
        // The lambda only writes to the temporary path it is handed; ReplaceFile is responsible
        // for putting the result at the final path.
        const Replaced replaced = ReplaceFile(
            path, [&](const std::string& temporary) { return xml_tools::SaveDocument(temporary, &document); });
        if (!replaced.Saved())
            CLog::Instance()->Log("midi", CLog::kLevelError, HARVEN_LOG_LOCATION,
                                  " Failed to save midi config pref on file ", path, ": ", replaced.mWhy);
        return replaced.Saved();
    } catch (const std::exception& error) {
        CLog::Instance()->Log("description", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "[XML] Error on write midi config file ", path, " : ", error.what());
    } catch (...) {
        CLog::Instance()->Log("description", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "[XML] Error on write midi config file ", path);
    }
    return false;
}

void BrowsableVelocityEditor::LoadProfile(const std::string& name)
{
    if (mEditor == nullptr)
        return;
    const std::string path = FindProfileFile(name);
    if (path.empty())
        return;
    BasicCurveEditor::Points points;
    // The two failures differ in effect: kIncomplete leaves the current profile as it was, while
    // kFailed clears it, so no entry is ticked and "Delete" disappears from the menu.
    switch (ReadProfile(path, points)) {
    case ReadResult::kIncomplete: return;
    case ReadResult::kFailed: mCurrentProfile.clear(); return;
    case ReadResult::kRead: break;
    }
    if (!mEditor->ApplyPinPositions(points)) {
        CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION, "the velocity profile ", path,
                              " holds ", points.size(), " points for ", mEditor->GetNbSmartChildren(), " pins");
        mCurrentProfile.clear();
        return;
    }
    // Reached only once the pins hold the file's points. Clearing the modified flag and recording
    // the name belong together, as DescribeMenu needs both to tick the entry.
    mEditor->SetModified(false);
    mCurrentProfile = name;
}

// Writes only to the user folder, so saving under a shipped name creates a user file that hides
// the shipped one. mProfileNames is not touched; the new name shows up at the next scan, which
// ShowProfileMenu runs before it builds the menu.
bool BrowsableVelocityEditor::SaveProfile(const std::string& name)
{
    if (mEditor == nullptr)
        return false;
    if (!IsAcceptableProfileName(name)) {
        CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION, "refused velocity profile name ", name);
        return false;
    }
    boost::system::error_code error;
    // The error code is not examined because the IsFolder check that follows answers the real
    // question, whether the folder is there now, including when it already existed.
    fs::create_directories(mUserFolder, error);
    if (!IsFolder(mUserFolder)) {
        CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "cannot create the velocity profile folder ", mUserFolder);
        return false;
    }
    return WriteProfile(ProfilePath(mUserFolder, name), mEditor->GetPinPositions());
}

bool BrowsableVelocityEditor::SaveVelocityCurveFile(VelmoraDialog* dialog)
{
    if (dialog == nullptr)
        return false;
    const std::string name = dialog->GetAttributeValue(kNameField);
    // SaveProfile repeats this check, but testing here first lets the user be told to change the
    // name rather than that the write failed.
    if (!IsAcceptableProfileName(name)) {
        dialog->ShowNotice("Please choose another name", true);
        return false;
    }
    if (!SaveProfile(name)) {
        dialog->ShowNotice("The velocity curve could not be saved", true);
        return false;
    }
    return true;
}

void BrowsableVelocityEditor::DeleteCurrentProfile()
{
    const std::vector<std::string> names = mProfileNames;
    // Copied because LoadProfile below overwrites mCurrentProfile. With "A", "B" and "C" listed,
    // deleting "A" loads "B", and deleting "B" loads "A".
    const std::string deleted = mCurrentProfile;
    // Only the user's own files are deleted; the product's profiles stay.
    const std::string path = ProfilePath(mUserFolder, deleted);
    boost::system::error_code error;
    if (!deleted.empty() && fs::is_regular_file(path, error))
        fs::remove(path, error);
    for (const std::string& name : names)
        if (name != deleted) {
            LoadProfile(name);
            break;
        }
}

// Ids run on from the profiles: with three names they are 1 to 3, "Save As" is 4 and "Delete" is
// 5. ApplyMenuChoice decodes the same scheme, so both must change together. No entry is ticked
// once the pins have been modified.
std::vector<BrowsableVelocityEditor::MenuEntry> BrowsableVelocityEditor::DescribeMenu() const
{
    std::vector<MenuEntry> entries{{0, kMenuHeader, false}};
    const bool unmodified = mEditor != nullptr && !mEditor->IsModified();
    int id = 1;
    for (const std::string& name : mProfileNames)
        entries.push_back({id++, name, unmodified && name == mCurrentProfile});
    entries.push_back({id, "Save As", false});
    if (!mCurrentProfile.empty())
        entries.push_back({id + 1, "Delete", false});
    return entries;
}

void BrowsableVelocityEditor::ShowProfileMenu()
{
    ScanProfiles();
    juce::PopupMenu menu;
    for (const MenuEntry& entry : DescribeMenu()) {
        const juce::String text = juce::String::fromUTF8(entry.text.c_str());
        // JUCE reports a dismissed menu as 0, so the header with that id is added as a section
        // title and cannot be chosen.
        if (entry.id == 0) {
            menu.addSectionHeader(text);
            continue;
        }
        if (entry.id == static_cast<int>(mProfileNames.size()) + 1)
            menu.addSeparator();
        menu.addItem(entry.id, text, true, entry.ticked);
    }
    // The menu answers asynchronously, when this component may already be gone; the SafePointer
    // then reads as null. The names are copied so that the result is matched to the list that was
    // shown, even if a scan changes mProfileNames in between.
    juce::Component::SafePointer<BrowsableVelocityEditor> self(this);
    const std::vector<std::string> names = mProfileNames;
    ShowMenuAsync(menu, juce::PopupMenu::Options().withTargetComponent(mListButton),
                  [self, names](int result) {
                      if (self != nullptr)
                          self->ApplyMenuChoice(result, names);
                  });
}

// With three names, 2 loads names[1], 4 opens the save dialog and 5 deletes. A dismissal (0)
// matches no branch. The current profile is tested again for "Delete" because it may have been
// cleared while the menu was open.
void BrowsableVelocityEditor::ApplyMenuChoice(int result, const std::vector<std::string>& names)
{
    const int count = static_cast<int>(names.size());
    if (result >= 1 && result <= count)
        LoadProfile(names[static_cast<std::size_t>(result - 1)]);
    else if (result == count + 1)
        OpenSaveDialog();
    else if (result == count + 2 && !mCurrentProfile.empty())
        DeleteCurrentProfile();
}

void BrowsableVelocityEditor::OpenSaveDialog()
{
    // A dialog that is still running is shown again instead of being replaced, since assigning a
    // new one to mSaveDialog would destroy it while in use.
    if (mSaveDialog != nullptr && mSaveDialog->IsRunning()) {
        mSaveDialog->ShowModal();
        return;
    }
    mSaveDialog = std::make_unique<OkCancelDialog>(
        "Save current velocity curve", "Please choose a new name \nfor this velocity curve",
        [this](VelmoraDialog* dialog) { return SaveVelocityCurveFile(dialog); });
    mSaveDialog->mTitle = "Save current velocity curve";
    mSaveDialog->setSize(300, 130);
    mSaveDialog->SetMessage("Please choose a new name \nfor this velocity curve", 50);
    mSaveDialog->AddTextEditor(kNameField, "", mCurrentProfile, 25, kMaxNameLength,
                               [](VelmoraDialog*) { return true; }, false);
    mSaveDialog->SetParentComponent(this);
    mSaveDialog->ShowModal();
}

void BrowsableVelocityEditor::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null test is needed because mListButton is itself null when no list button was found,
    // and two null pointers would compare equal.
    if (component != nullptr && component == mListButton)
        ShowProfileMenu();
}

} // namespace Velmora::JuceVelmoraLib
