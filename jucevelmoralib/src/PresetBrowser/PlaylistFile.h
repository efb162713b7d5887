#pragma once
// The playlist file "plugin.playlist.xml": the durable form of the preset browser's playlists.
// The database holds the playlists the browser shows and edits; the file is written from the
// database after every playlist change and read back into it by the index update, which first
// prunes the database's playlists against it. Preset paths in the file are relative to the
// presets root ("/" + instrument + "/" + kind + "/" + pack + "/" + name).
//
// The file named by sPlaylistConfFile (GetPlaylistFilePath sets it) is the only one read and
// written. Free of JUCE.

#include <atomic>
#include <string>
#include <vector>

#include "jucevelmoralib/src/PresetBrowser/PresetBrowserTypes.h"

namespace Velmora::JuceVelmoraLib {

class PlaylistFile : public IPlaylistFile
{
public:
    /** Reads the file into `playlists` (cleared first). With `firstItemOnly`, only the first item
        of the first playlist. True when the whole file was read; after a failure `playlists`
        keeps the playlists that were complete before the failing element. Either way a playlist
        without a name is named "Playlist N", and one whose index an earlier one holds takes a
        free index (each logged). When the file should be there and cannot be read (a folder on
        its way that cannot be entered, a loop of links, its folder gone), `playlists` are the
        bundle's, all factory playlists, and the answer is false; logged once until a read. */
    bool ParseFromFile(std::vector<PlaylistRecord>& playlists, bool firstItemOnly) override;
    /** Writes the controller's playlists to the file, through a temporary file renamed into place,
        so a failed write leaves the previous file whole. Refused (false, logged) while the file
        cannot be read: nothing is written over playlists that were not read. A file there that
        did not read whole (damaged) is first moved aside under a free numbered name
        ("plugin.playlist.xml.unreadable", ".unreadable.2", ...; through a link, beside the file it
        leads to), logged; one that cannot be moved (read-only) refuses the save. Every refusal is
        logged with its reason. */
    bool SaveToFile(PresetBrowserController& controller) override;
    /** Adds the playlists and their items to the database; with `resolveAgainstPresetsRoot` the
        item paths are joined to the presets root and items whose file is missing are skipped. */
    bool LoadFromFileIntoDB(PresetBrowserController& controller, const std::vector<PlaylistRecord>& playlists,
                            bool resolveAgainstPresetsRoot) override;
    /** Removes from the database the playlists and slots that the file or the disk no longer has,
        up to the first factory playlist. */
    void CleaningPlaylistDB(PresetBrowserController& controller,
                            const std::vector<PlaylistRecord>& playlists) override;

    /** Whether the last read found the file unreadable (the bundle's playlists stood in). */
    bool CouldNotBeRead() const override { return mUnreadable.load(); }

    /** The presets root in canonical absolute form, which item paths are relative to. */
    static std::string PresetBase();

private:
    std::atomic<bool> mUnreadable{false}; // read by the message thread, written by the update's
};

} // namespace Velmora::JuceVelmoraLib
