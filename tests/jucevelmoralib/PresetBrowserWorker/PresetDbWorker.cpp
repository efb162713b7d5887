// A second process on a shared preset database: indexes the presets root, then writes and reads
// preset rows of its own while another process does the same. Exits with the number of failed
// statements and writes.
//   preset_db_worker <database path> <tag> <count>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string>

#include <boost/filesystem.hpp>

#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "log/Log.h"

using namespace Velmora::JuceVelmoraLib;

namespace {

// Failed statements are recognised by their log text alone, so the count depends on the wording
// "query failed". The counter is atomic so that lines may also arrive from a thread other than the
// main one.
class FailureCounter : public CLog::Output
{
public:
    void Receive(const std::string& line) override
    {
        if (line.find("query failed") != std::string::npos) {
            ++mFailures;
            std::cerr << line;
        }
    }
    std::atomic<int> mFailures{0};
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 100;
    const std::string database = argv[1];
    const std::string tag = argv[2];
    const int count = std::atoi(argv[3]);
    FailureCounter failures;
    // The log keeps a plain pointer to this local object, so it has to be taken out again before
    // main returns.
    CLog::Instance()->mOutput = &failures;
    int failed = 0;
    {
        PresetBrowserController controller(database, {GetInstrumentName(GetCurrentInstrumentId())}, "", false, false);
        controller.completeDatabaseUpdate(true);
        // The presets root is the folder that holds the database. The tag serves as the pack
        // folder, so processes started with different tags write different files while sharing the
        // database.
        const std::string folder = boost::filesystem::path(database).parent_path().string() + "/" +
                                   GetInstrumentDisplayName(GetCurrentInstrumentId()) + "/User/" + tag;
        boost::filesystem::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            PresetData preset;
            preset.mId.mName = tag + "_" + std::to_string(i);
            preset.mId.mPack = tag;
            preset.mId.mInstrumentId = static_cast<std::int32_t>(GetCurrentInstrumentId());
            // Spreads the rows over five types: i = 7 gives "Type2".
            preset.mId.mType = "Type" + std::to_string(i % 5);
            preset.mId.mCharacteristics = {"Dark"};
            const std::string path = folder + "/" + preset.mId.mName;
            if (!PresetData::WritePresetFile(path, preset))
                ++failed;
            // A return value of 0 counts as a failed write.
            if (controller.AddOrUpdatePreset(preset.mId, PresetBrowserController::normalizedPresetPath(path), 0,
                                             true) == 0)
                ++failed;
            // The results are not used. The queries run so that reads fall between the other
            // process's writes, and a failing one is counted through the log.
            controller.filterPresetList("_", false, 1, false, 0, false);
            controller.getPresetCount();
        }
    }
    // The controller's scope has closed, so statements run during its destruction are still
    // counted.
    CLog::Instance()->mOutput = nullptr;
    return failed + failures.mFailures.load();
}
