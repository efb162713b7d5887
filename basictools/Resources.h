#pragma once
// Velmora::Resources: the ordered list of folders in which the system looks for the files it reads
// (content and GUI XML, images, fonts, log.conf, preferences, engine libraries), the current
// resources folder searched first, and the search over both. Folders are narrow UTF-8 strings
// ending in '/' (the empty entry stands for the bare name, relative to the current folder); a
// caller forms a file's full path as folder + name.
//
// No lock of its own: searches and setters run on the host's threads while plug-in objects are
// constructed and initialised, and on the message thread.

#include <string>
#include <vector>

#include "log/Singleton.h"

namespace Velmora {

class Resources : public CSingleton<Resources>
{
    friend class CSingleton<Resources>;

public:
    /** Looks for `name` in the resources folder, then in each search folder in order (the list is
        built first when empty); a candidate counts when it opens as an input file (not a folder).
        Found: `outFolder` = the folder that matched, true. Not found: `outFolder` unchanged, the
        tried candidates are logged (level 3 with `warn`, else level 1), false. */
    bool FindFile(const std::string& name, std::string& outFolder, bool warn);

    /** A copy of the resources folder; logs "Resources Folder not yet defined" when none is set. */
    std::string GetResourcesFolder();

    /** The resources folder as set, empty until then (no log line). */
    const std::string& CurrentResourcesFolder() const { return mResourcesFolder; }

    /** Makes `folder` the resources folder, with a '/' appended when it is not empty and does not
        end in one. */
    void SetResourcesFolder(const std::string& folder);

    /** Appends the default search folders: the module's folder, its "resources" subfolder, the
        "resources" folder beside it, the folder above it, the empty entry, the ProgramData product
        folder and that folder + "/resources/". Always true. */
    bool BuildSearchPaths();

    /** Puts `folder` (with a '/' appended when missing) at the front of the search list, removing
        an equal entry, and makes it the resources folder. Builds the default list first when it is
        empty. An empty folder changes nothing. */
    void AddNewResourcesPath(const std::string& folder);

    /** The ProgramData folder taken at construction, without trailing separators; empty when the
        system gave none. */
    std::string GetProgramDataFolder() const { return mProgramDataPath; }

    /** The user's own folder of the product, where the files the plug-in writes live (its
        preferences, MIDI configurations and playlists): the ProgramData product folder
        (ProgramData + "/Velmora/" + the module's name), never the installed bundle, which may be
        read-only. Without a ProgramData folder or a module name, the parent of the resources
        folder. No trailing separator; the folder is not created here. */
    std::string GetUserFolder();

    /** The search folders in search order (empty until the first search or build). */
    const std::vector<std::string>& GetSearchPaths() const { return mSearchPaths; }

    /** The product folder above a resources folder: P = the parent of `resourcesFolder`; when P's
        last component is exactly "data", its parent is the product folder and the answer is true;
        otherwise P is the product folder and the answer is false. */
    static bool GetProductFolder(const std::string& resourcesFolder, std::string& outProductFolder);

private:
    Resources();
    ~Resources() override = default;

    std::string mProgramDataPath;           ///< known folder ProgramData, no trailing separator
    std::string mProductName;               ///< module file name without folders and extension
    std::vector<std::string> mSearchPaths;  ///< searched after the resources folder, in order
    std::string mResourcesFolder;           ///< searched first; empty until set
};

} // namespace Velmora
