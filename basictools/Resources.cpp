/*
 * Finds files by joining a name to one folder after another until a candidate opens. The
 * constructor records the ProgramData folder and the product name, while the default search list
 * is built later, by the first FindFile or AddNewResourcesPath that meets an empty list. The
 * resources folder is held apart from that list and tried before it. Folders are joined to names
 * by plain concatenation, so the setters see to the final '/'.
 */
#include "basictools/Resources.h"

#include <algorithm>
#include <fstream>

#include <boost/filesystem/operations.hpp>

#include "basictools/PathTools.h"
#include "log/Log.h"

namespace Velmora {

namespace {

constexpr const char* kCategory = "description";

/** True when `path` opens as an input file; a folder does not count. */
bool CanOpenForReading(const std::string& path)
{
    // Opening alone proves too little: on POSIX systems a folder can be opened for reading as
    // well, hence the second test.
    std::ifstream file(path);
    if (!file.is_open())
        return false;
    boost::system::error_code error;
    return !boost::filesystem::is_directory(path, error);
}

} // namespace

Resources::Resources()
{
    CLog* log = CLog::Instance();
    const bool found = GetKnownFolderPathA(Platform::KnownFolder::ProgramData, mProgramDataPath);
    log->Log(kCategory, 1, "[CONF] ProgramData Path : ", mProgramDataPath);
    if (!found)
        log->Log(kCategory, 4, "[CONF] ProgramData not found - Path : ", mProgramDataPath);
    mProgramDataPath = PathTools::TrimTrailingSeparators(mProgramDataPath);

    const std::string modulePath = GetDyLibFullPath();
    log->Log(kCategory, 2, "[CONF] GetDyLibFullPath filename:", modulePath);
    if (!modulePath.empty()) {
        // A module at "/a/b/Synth.so" gives "Synth". With an empty module path the name stays
        // empty.
        mProductName = PathTools::RemoveExtension(PathTools::FileName(modulePath));
        log->Log(kCategory, 2, "[CONF] productname:", mProductName);
    } else {
        log->Log(kCategory, 2, "[CONF] DyLibFullPath not found - Path : ", modulePath);
    }
}

// Appends without clearing, so a second call would list the default folders twice; FindFile and
// AddNewResourcesPath call it only while the list is empty. The order of the push_back calls is
// the search order.
bool Resources::BuildSearchPaths()
{
    CLog* log = CLog::Instance();
    const std::string binaryFolder = PathTools::ParentFolder(GetDyLibFullPath()) + "/";
    log->Log(kCategory, 2, "[CONF] Get Current Binary Folder absolute path:", binaryFolder);
    mSearchPaths.push_back(binaryFolder);
    mSearchPaths.push_back(binaryFolder + "resources" + "/");

    const std::string parent = PathTools::ParentFolder(binaryFolder);
    mSearchPaths.push_back(parent + "/" + "resources" + "/");
    mSearchPaths.push_back(parent + "/");
    mSearchPaths.push_back("");

    const std::string productDataFolder = GetProductDataFolder() + "/";
    log->Log(kCategory, 2, "[CONF] Get Program Data Product Absolute path:", productDataFolder);
    mSearchPaths.push_back(productDataFolder);
    mSearchPaths.push_back(productDataFolder + "/" + "resources" + "/");
    return true;
}

bool Resources::FindFile(const std::string& name, std::string& outFolder, bool warn)
{
    if (mSearchPaths.empty())
        BuildSearchPaths();
    CLog* log = CLog::Instance();

    // While no resources folder is set, the candidate is the bare name, so a match in the current
    // folder wins over the search list and `outFolder` becomes empty. An empty `name` finds
    // nothing, since the candidates are then folders or an empty path.
    if (const std::string candidate = mResourcesFolder + name; CanOpenForReading(candidate)) {
        outFolder = mResourcesFolder;
        log->Log(kCategory, 1, "[CONF] File found on ", candidate);
        return true;
    }
    std::string tried;
    for (const std::string& folder : mSearchPaths) {
        const std::string candidate = folder + name;
        if (CanOpenForReading(candidate)) {
            outFolder = folder;
            log->Log(kCategory, 1, "[CONF] File found on ", candidate);
            return true;
        }
        tried += candidate + "\n";
    }
    log->Log(kCategory, warn ? 3 : 1, "[CONF] File not found on ", tried);
    return false;
}

std::string Resources::GetResourcesFolder()
{
    if (mResourcesFolder.empty())
        CLog::Instance()->Log(kCategory, 4, "Resources Folder not yet defined");
    return mResourcesFolder;
}

void Resources::SetResourcesFolder(const std::string& folder)
{
    mResourcesFolder = folder;
    // An empty folder stays empty: a '/' added to it would turn "not set" into the root of the
    // file system.
    if (!mResourcesFolder.empty() && mResourcesFolder.back() != '/')
        mResourcesFolder += '/';
}

void Resources::AddNewResourcesPath(const std::string& folder)
{
    CLog::Instance()->Log(kCategory, 1, "AddNewResourcesPath : ", folder);
    // Must come before the insertion below. The new entry would make the list non-empty, and the
    // default folders would then not be built by later searches.
    if (mSearchPaths.empty())
        BuildSearchPaths();
    if (folder.empty())
        return;
    std::string entry = folder;
    if (entry.back() != '/')
        entry += '/';
    // Entries are compared as text, after the '/' is added, so another spelling of the same folder
    // does not match. With the list "/a/", "/b/", adding "/b" gives "/b/", "/a/".
    if (const auto equal = std::find(mSearchPaths.begin(), mSearchPaths.end(), entry); equal != mSearchPaths.end())
        mSearchPaths.erase(equal);
    mSearchPaths.insert(mSearchPaths.begin(), entry);
    mResourcesFolder = entry;
}

bool Resources::GetProductFolder(const std::string& resourcesFolder, std::string& outProductFolder)
{
    const std::string parent = PathTools::ParentFolder(resourcesFolder);
    // If the parent is "/p/data", the product folder is "/p" and the answer is true; if it is
    // "/p/other", that folder itself is handed out with false. The output is set in both cases.
    if (PathTools::FileName(PathTools::TrimTrailingSeparators(parent)) == "data") {
        outProductFolder = PathTools::ParentFolder(parent);
        return true;
    }
    outProductFolder = parent;
    return false;
}

} // namespace Velmora
