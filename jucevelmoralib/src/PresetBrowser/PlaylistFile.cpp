#include "jucevelmoralib/src/PresetBrowser/PlaylistFile.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <limits>
#include <map>
#include <set>

#include <boost/filesystem.hpp>
#include <rapidxml/rapidxml.hpp>

#include "basictools/PathTools.h"
#include "basictools/ReplaceFile.h"
#include "basictools/Resources.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace fs = boost::filesystem;

namespace Velmora::JuceVelmoraLib {

namespace {

/** The slots of a playlist, and the playlists of an instrument, the browser offers. */
constexpr std::int32_t kPlaylistSlotCount = 128;
constexpr std::int32_t kPlaylistCount = 128;

/** An index of the file: a decimal number, optionally negative. A text that is no number throws
    (the file is damaged); a number outside 0 to INT32_MAX is refused: false, logged, and the
    element is left out. */
bool ReadIndex(const rapidxml::xml_attribute<>* attribute, const char* element, std::int32_t& index)
{
    const std::string text = attribute->value();
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == digits || text.find_first_not_of("0123456789", digits) != std::string::npos)
        throw std::invalid_argument("Invalid index " + text + " for attribute " + attribute->name());
    const std::size_t first = text.find_first_not_of('0', digits);
    const std::string magnitude = first == std::string::npos ? "0" : text.substr(first);
    const std::string largest = std::to_string(std::numeric_limits<std::int32_t>::max());
    if ((digits == 1 && magnitude != "0") || magnitude.size() > largest.size() ||
        (magnitude.size() == largest.size() && magnitude > largest)) {
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "[XML] Playlist file : the ", element,
                              " index ", text, " is out of range (0 to ", largest, "): the ", element,
                              " is left out");
        return false;
    }
    index = static_cast<std::int32_t>(std::stol(magnitude));
    return true;
}

/** The index a member whose index another member of its list has already takes instead: the
    first free one after it below `limit` (the slots or playlists a list holds), else the first
    free one from 0, else the first free one from `limit` on. */
std::int32_t FreeIndex(const std::set<std::int32_t>& used, std::int32_t taken, std::int32_t limit)
{
    for (std::int32_t index = taken; index < limit; ++index)
        if (used.count(index) == 0)
            return index;
    for (std::int32_t index = 0; index < taken && index < limit; ++index)
        if (used.count(index) == 0)
            return index;
    std::int32_t index = std::max(limit, taken);
    while (used.count(index) != 0 && index < std::numeric_limits<std::int32_t>::max())
        ++index;
    return index;
}

/** Gives each member of `members` whose index an earlier member holds a free index instead, so
    that both are kept; each renumbering logged. */
template <class Member, class Describe>
void RenumberDuplicates(std::vector<Member>& members, std::int32_t limit, Describe describe)
{
    std::set<std::int32_t> used;
    for (const Member& member : members)
        used.insert(member.idx);
    std::set<std::int32_t> seen;
    for (Member& member : members) {
        if (seen.insert(member.idx).second)
            continue;
        const std::int32_t free = FreeIndex(used, member.idx, limit);
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "[XML] Playlist file : ", describe(member),
                              " has the index ", member.idx, " of another one: renumbered to ", free);
        member.idx = free;
        used.insert(free);
        seen.insert(free);
    }
}

/** Gives each playlist of `playlists` without a name one, "Playlist N" (N its index + 1, or the
    next number whose name `names` does not hold), so that it is kept with its items; each
    logged. `names` are those of every playlist element of the file. */
void NameUnnamed(std::vector<PlaylistRecord>& playlists, std::set<std::string> names)
{
    for (PlaylistRecord& playlist : playlists) {
        if (!playlist.name.empty())
            continue;
        std::int64_t number = static_cast<std::int64_t>(playlist.idx) + 1;
        while (names.count("Playlist " + std::to_string(number)) != 0)
            ++number;
        playlist.name = "Playlist " + std::to_string(number);
        names.insert(playlist.name);
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "[XML] Playlist file : the playlist ",
                              playlist.idx, " has no name: named ", playlist.name);
    }
}

const rapidxml::xml_attribute<>* Required(const rapidxml::xml_node<>* element, const char* name)
{
    const rapidxml::xml_attribute<>* attribute = element->first_attribute(name);
    xml_tools::RequireAttribute(attribute, __FILE__, __LINE__, name);
    return attribute;
}

/** The playlist of the file that `playlist` of the database stands for: the one at its index,
    else (moved since) the one of its name; null when none. */
const PlaylistRecord* FindPlaylist(const std::vector<PlaylistRecord>& playlists, const PlaylistInfo& playlist)
{
    for (const PlaylistRecord& record : playlists)
        if (record.idx == playlist.idx)
            return &record;
    for (const PlaylistRecord& record : playlists)
        if (record.name == playlist.name)
            return &record;
    return nullptr;
}

bool CanOpen(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

} // namespace

std::string PlaylistFile::PresetBase()
{
    boost::system::error_code error;
    fs::path base = fs::absolute(sPlaylistPresetsFolder);
    const fs::path canonical = fs::weakly_canonical(base, error);
    if (!error)
        base = canonical;
    std::string text = base.generic_string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

namespace {

/** Reads the playlist file at `path` into `playlists` (cleared first) by the rules ParseFromFile
    states. `bundle` reads the product's own copy, whose playlists are all factory playlists
    (the user's copy marks them so when it is made). */
bool ReadPlaylists(const std::string& path, std::vector<PlaylistRecord>& playlists, bool firstItemOnly, bool bundle)
{
    playlists.clear();
    bool whole = false;
    std::set<std::string> names;
    try {
        rapidxml::xml_document<> document;
        std::string buffer;
        const rapidxml::xml_node<>* root = XmlTools::LoadXmlFile(path, document, buffer);
        if (root == nullptr) {
            CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION,
                                  " Error on opening playlist XML file : ", path);
            return false;
        }
        for (const rapidxml::xml_node<>* element = root->first_node("playlist"); element != nullptr;
             element = element->next_sibling("playlist"))
            if (const rapidxml::xml_attribute<>* name = element->first_attribute("name"))
                names.insert(name->value());
        for (const rapidxml::xml_node<>* element = root->first_node("playlist"); element != nullptr;
             element = element->next_sibling("playlist")) {
            PlaylistRecord playlist;
            const rapidxml::xml_attribute<>* idx = Required(element, "idx");
            const rapidxml::xml_attribute<>* name = Required(element, "name");
            const bool indexed = ReadIndex(idx, "playlist", playlist.idx);
            playlist.name = name->value();
            if (bundle)
                playlist.factory = true;
            else if (const rapidxml::xml_attribute<>* factory = element->first_attribute("factory"))
                playlist.factory = xml_tools::ParseBool(factory, "playlist");
            else
                CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION,
                                      "[XML] Playlist file : you should define a factory attribute for each playlist");
            for (const rapidxml::xml_node<>* item = element->first_node("item"); item != nullptr;
                 item = item->next_sibling("item")) {
                PlaylistSlot slot;
                const rapidxml::xml_attribute<>* itemIdx = Required(item, "idx");
                slot.path = Required(item, "path")->value();
                if (!ReadIndex(itemIdx, "item", slot.idx))
                    continue;
                playlist.items.push_back(std::move(slot));
                if (firstItemOnly)
                    break;
            }
            if (!indexed)
                continue;
            RenumberDuplicates(playlist.items, kPlaylistSlotCount, [&](const PlaylistSlot& slot) {
                return "the item " + slot.path + " of the playlist " + playlist.name;
            });
            playlists.push_back(std::move(playlist));
            if (firstItemOnly)
                break;
        }
        whole = true;
    } catch (const std::exception& error) {
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "[XML] Error on parse playlist file ",
                              path, " : ", error.what());
    } catch (...) {
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "[XML] Error on parse playlist file ",
                              path);
    }
    // The playlists kept from a read that failed partway follow the rules of a whole read.
    NameUnnamed(playlists, names);
    RenumberDuplicates(playlists, kPlaylistCount,
                       [](const PlaylistRecord& playlist) { return "the playlist " + playlist.name; });
    return whole;
}

/** Why the user's playlist file at `path` cannot be read although it should be: a folder on its
    way that cannot be entered, a loop of links, its folder gone, a file that does not open; empty
    when it reads, or is simply not made yet. */
std::string WhyUnreadable(const std::string& path)
{
    boost::system::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_not_found) {
        boost::system::error_code folderError;
        const fs::path folder = fs::path(path).parent_path();
        if (!folder.empty() && !fs::is_directory(folder, folderError))
            return "its folder " + folder.string() + " is gone";
        return "";
    }
    if (status.type() == fs::status_error)
        return error.message();
    if (!CanOpen(path))
        return "it cannot be opened";
    return "";
}

/** Logs why a save of the playlist file at `path` was refused; false, the save's answer. */
bool RefuseSave(const std::string& path, const std::string& why)
{
    CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, " Failed to save playlist on file ", path,
                          ": ", why);
    return false;
}

/** Set once the user's file was found unreadable and logged, cleared by a read: one line per
    spell, whichever reader of the process meets it first. */
std::atomic<bool> sUnreadableLogged{false};

} // namespace

bool PlaylistFile::ParseFromFile(std::vector<PlaylistRecord>& playlists, bool firstItemOnly)
{
    playlists.clear();
    const std::string path = sPlaylistConfFile;
    const std::string unreadable = path.empty() ? std::string() : WhyUnreadable(path);
    if (!unreadable.empty()) {
        // The instance goes on with the bundle's playlists, held in memory only: nothing is
        // written over a file that was not read.
        mUnreadable.store(true);
        const std::string bundle = Resources::Instance()->GetResourcesFolder() + "/plugin.playlist.xml";
        if (!sUnreadableLogged.exchange(true))
            CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "[XML] Playlist file ", path,
                                  " could not be read (", unreadable,
                                  "): the bundle's playlists are used, and playlist changes are not saved");
        ReadPlaylists(bundle, playlists, firstItemOnly, true);
        return false;
    }
    mUnreadable.store(false);
    boost::system::error_code error;
    if (path.empty() || !fs::exists(path, error)) {
        CLog::Instance()->Log("gui", CLog::kLevelInfo, HARVEN_LOG_LOCATION, " File not found : ", path);
        return false;
    }
    const bool whole = ReadPlaylists(path, playlists, firstItemOnly, false);
    if (whole)
        sUnreadableLogged.store(false);
    return whole;
}


bool PlaylistFile::SaveToFile(PresetBrowserController& controller)
{
    const std::string path = sPlaylistConfFile;
    if (path.empty()) {
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              " Cannot save playlist to file because sPlaylistConfFile is empty");
        return false;
    }
    try {
        rapidxml::xml_document<> document;
        rapidxml::xml_node<>* root = XmlTools::InitDocument(&document);
        if (root == nullptr) {
            CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION,
                                  " Error on opening playlist XML document.");
            return false;
        }
        const std::string base = PresetBase();
        // The file as it is: its items whose preset the database has no row for (missing from
        // the disk, or not indexed yet) stay in their slots until the user fills the slot or
        // deletes the playlist.
        const PathTools::FileStamp read = PathTools::StampOf(path);
        std::vector<PlaylistRecord> written;
        const bool whole = ParseFromFile(written, false);
        if (CouldNotBeRead())
            return RefuseSave(path, "it is not written over while it cannot be read: " + WhyUnreadable(path));
        // A file there that does not read whole (damaged) is kept aside before the new content
        // takes its name: judged again at the commit, unless it is still the file just read.
        ReplaceOptions options;
        options.mWhen = ReplaceWhen::IfChanged;
        options.mReadsWhole = [&](const std::string& file) {
            std::vector<PlaylistRecord> again;
            return PathTools::StampOf(file) == read ? whole : ReadPlaylists(file, again, false, false);
        };
        for (const PlaylistInfo& playlist : controller.getPlaylists()) {
            rapidxml::xml_node<>* element =
                XmlTools::AddNodeWithAttributes("playlist", root,
                                                {{"idx", std::to_string(playlist.idx)},
                                                 {"name", playlist.name},
                                                 {"factory", playlist.factory ? "1" : "0"}});
            std::map<std::int32_t, std::string> items;
            for (const PlaylistSlot& slot : controller.getPlaylistPresetPaths(playlist.idx)) {
                if (slot.path.empty())
                    continue;
                std::string itemPath = slot.path;
                if (itemPath.size() > base.size() && itemPath.compare(0, base.size(), base) == 0)
                    itemPath.erase(0, base.size());
                items[slot.idx] = itemPath;
            }
            if (const PlaylistRecord* before = FindPlaylist(written, playlist)) {
                for (const PlaylistSlot& item : before->items)
                    if (items.count(item.idx) == 0 && !controller.hasPresetRow(base + "/" + item.path))
                        items[item.idx] = item.path;
            }
            for (const auto& [idx, itemPath] : items)
                XmlTools::AddNodeWithAttributes("item", element, {{"idx", std::to_string(idx)}, {"path", itemPath}});
        }
        fs::create_directories(fs::path(path).parent_path());
        const Replaced replaced = ReplaceFile(
            path, [&](const std::string& temporary) { return xml_tools::SaveDocument(temporary, &document); },
            options);
        if (!replaced.mKeptAs.empty())
            CLog::Instance()->Log("gui", CLog::kLevelWarning, HARVEN_LOG_LOCATION,
                                  "the unreadable playlist file is kept as ", replaced.mKeptAs);
        return replaced.Saved() || RefuseSave(path, replaced.mWhy);
    } catch (const std::exception& error) {
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "[XML] Error on write playlist file ",
                              path, " : ", error.what());
    } catch (...) {
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "[XML] Error on write playlist file ",
                              path);
    }
    return false;
}

bool PlaylistFile::LoadFromFileIntoDB(PresetBrowserController& controller,
                                      const std::vector<PlaylistRecord>& playlists, bool resolveAgainstPresetsRoot)
{
    const std::string base = resolveAgainstPresetsRoot ? PresetBase() : std::string();
    PresetBrowserController::PresetPathResolver resolver; // the items share a few pack folders
    for (const PlaylistRecord& playlist : playlists) {
        controller.addPlaylist(playlist.name, playlist.idx, playlist.factory);
        for (const PlaylistSlot& item : playlist.items) {
            std::string path = item.path;
            if (resolveAgainstPresetsRoot) {
                path = base + "/" + item.path;
                if (!CanOpen(path)) {
                    CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION, "[Playlist] Preset ", path,
                                          " not found on filesystem for playlist ", playlist.name);
                    continue;
                }
            }
            controller.addNormalisedPresetToPlaylist(resolver.Normalised(path), playlist.idx, item.idx);
        }
    }
    return true;
}

void PlaylistFile::CleaningPlaylistDB(PresetBrowserController& controller,
                                      const std::vector<PlaylistRecord>& playlists)
{
    for (const PlaylistInfo& stored : controller.getPlaylists()) {
        if (stored.factory)
            break;
        const PlaylistRecord* inFile = nullptr;
        for (const PlaylistRecord& playlist : playlists)
            if (playlist.idx == stored.idx) {
                inFile = &playlist;
                break;
            }
        if (inFile == nullptr) {
            CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION, "[Playlist Cleaning] Playlist ",
                                  stored.name, " [idx:", stored.idx, "] on db not found on file : Delete");
            controller.deletePlaylist(stored.idx);
            continue;
        }
        for (const PlaylistSlot& slot : controller.getPlaylistPresetPaths(stored.idx)) {
            if (slot.path.empty())
                continue;
            bool listed = false;
            for (const PlaylistSlot& item : inFile->items)
                listed = listed || item.idx == slot.idx;
            if (listed && CanOpen(slot.path))
                continue;
            CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION, "[Playlist Cleaning] Preset ",
                                  slot.path, " [playlist idx:", stored.idx, "] on db not found ",
                                  listed ? "filesystem" : "on file", " : Delete");
            controller.removePresetFromPlaylist(slot.path, stored.idx);
        }
    }
}

} // namespace Velmora::JuceVelmoraLib
