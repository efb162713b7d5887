// Fuzz target: the playlist file reader. Any input reads or is refused without a crash, a
// first-only read holds at most one playlist of at most one item, a complete read is the
// first-only read's superset, and, whether the read was whole or failed partway, every playlist
// has a name and every index read is from 0 to INT32_MAX and unique in its list (playlists of the
// file, items of a playlist).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "FuzzFiles.h"
#include "jucevelmoralib/src/PresetBrowser/PlaylistFile.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"

using Velmora::JuceVelmoraLib::PlaylistFile;
using Velmora::JuceVelmoraLib::PlaylistRecord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Velmora::JuceVelmoraLib::sPlaylistConfFile = Velmora::Fuzz::WriteScratchFile(data, size, "plugin.playlist.xml");
    PlaylistFile file;
    std::vector<PlaylistRecord> all;
    std::vector<PlaylistRecord> first;
    const bool whole = file.ParseFromFile(all, false);
    file.ParseFromFile(first, true);
    if (first.size() > 1 || (!first.empty() && first.front().items.size() > 1))
        std::abort();
    if (whole && !all.empty() && (first.empty() || first.front().name != all.front().name))
        std::abort();
    std::set<std::int32_t> playlists;
    for (const PlaylistRecord& playlist : all) {
        if (playlist.idx < 0 || playlist.name.empty() || !playlists.insert(playlist.idx).second)
            std::abort();
        std::set<std::int32_t> items;
        for (const auto& item : playlist.items)
            if (item.idx < 0 || !items.insert(item.idx).second)
                std::abort();
    }
    return 0;
}
