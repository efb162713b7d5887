/*
 * Gathers the start-up and diagnostic work that runs outside the parameters: preparing folders,
 * reading the start preset, asking the host its name and dumping states. Paths are built by
 * joining strings onto folders that Resources or the caller gives. The one piece of state kept
 * here is the store of start presets already read, which InitPresetPath looks in before it opens a
 * file. Expected failures end in an early return or a log line, so callers go on with what they
 * had.
 */
#include "wrapperlib/src/Params/PlugInSupport.h"

#include <exception>
#include <fstream>
#include <sstream>

#include <boost/filesystem.hpp>

#include "basictools/KeptPerFile.h"
#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/SharedNames.h"
#include "jucevelmoralib/src/Preset/FactoryPresets.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "wrapperlib/src/Params/TextConversions.h"

namespace Velmora::WrapperLib {

namespace {

/** The start presets read so far: every instance starts on the same file, and both its processor
    and its controller read it. */
PathTools::KeptPerFile<JuceVelmoraLib::PresetData>& StartPresets()
{
    // Built on the first call, not at library load, then shared by all callers in the process.
    static PathTools::KeptPerFile<JuceVelmoraLib::PresetData> known;
    return known;
}

} // namespace

// Because the values are compared exactly, both sides must get them from here: 0.1f, for instance,
// is not equal to the double 0.1.
float LoadingStepValue(std::uint32_t stage)
{
    switch (stage) {
    case 1: return 0.1f;
    case 2: return 0.2f;
    case 3: return 0.3f;
    case 4: return 0.4f;
    case 5: return 1.0f;
    default: return 0.0f;
    }
}

std::string GetHostApplicationName(Steinberg::FUnknown* hostContext)
{
    if (hostContext == nullptr)
        return {};
    // Queries the context for the interface and holds its own reference, released on return; the
    // caller's reference is left alone.
    Steinberg::FUnknownPtr<Steinberg::Vst::IHostApplication> host(hostContext);
    if (!host)
        return {};
    // Zeroed, so the conversion finds a terminator even after a short name.
    Steinberg::Vst::String128 name{};
    if (host->getName(name) != Steinberg::kResultOk)
        return {};
    return Utf16ToUtf8String(reinterpret_cast<const char16_t*>(name));
}

void DumpStateToDebugFile(const JuceVelmoraLib::PresetData& state, const std::string& fileName)
{
    // Tested before anything is opened, so a disabled category costs no file access.
    if (!CLog::Instance()->IsEnabled("state", CLog::kLevelDebug))
        return;
    const std::string path = Resources::Instance()->GetResourcesFolder() + "/" + fileName;
    // Truncates: a second dump under the same name replaces the first.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return;
    JuceVelmoraLib::SavePresetDataToStream(file, state);
}

std::string UserMidiConfigFile()
{
    // No separator is inserted, so the joined pieces must bring their own slashes.
    return Resources::Instance()->GetUserFolder() + SharedNames::kUserTmpFolder + SharedNames::kMidiConfigFile;
}

void PrepareUserFolders()
{
    Resources* resources = Resources::Instance();
    const std::string tmpFolder = resources->GetUserFolder() + SharedNames::kUserTmpFolder;
    boost::system::error_code error;
    // create_directories also returns false, without an error, when the folder already exists, as
    // when another process made it after the first test. Hence the last condition: that case is
    // not logged.
    if (!boost::filesystem::is_directory(tmpFolder, error) && !boost::filesystem::create_directories(tmpFolder, error) &&
        error)
        CLog::Instance()->Log("init", CLog::kLevelError, "Could not create the user folder ", tmpFolder, " : ",
                              error.message());
    // Runs even when the tmp folder could not be created.
    JuceVelmoraLib::InstallFactoryPresets(resources->GetResourcesFolder() + "/preset",
                                          JuceVelmoraLib::GetPresetsFolder());
}

bool InitPresetPath(const std::string& fileName, const std::string& folder, JuceVelmoraLib::PresetData& preset)
{
    const std::string path = folder + "/" + fileName;
    // Stamped before the file is read: if it is rewritten in between, the new content is kept
    // under the old stamp, not the old content under the new one.
    const PathTools::FileStamp stamp = fileName.empty() ? PathTools::FileStamp{} : PathTools::StampOf(path);
    // Filled apart from `preset`, so a read that fails half-way leaves the caller's record whole.
    JuceVelmoraLib::PresetData loaded;
    if (!StartPresets().Find(path, stamp, loaded)) {
        std::ifstream file;
        if (!fileName.empty())
            file.open(path, std::ios::binary);
        if (!file.is_open()) {
            CLog::Instance()->Log("init", CLog::kLevelError, "Load preset failed [File not found] ",
                                  HARVEN_LOG_NAMED_VALUE("initPresetPath", fileName), HARVEN_LOG_VALUE(path));
            return false;
        }
        // The archive asks for its position before each text it reads: in memory that is no
        // system call, where on the file it is one each time.
        std::stringstream text;
        text << file.rdbuf();
        file.close();
        // A damaged start preset must not stop the plug-in from starting: it starts on the
        // content's defaults, which the caller's record still holds.
        try {
            JuceVelmoraLib::LoadPresetDataFromStream(loaded, text);
        } catch (const std::exception& error) {
            CLog::Instance()->Log("init", CLog::kLevelError, "Load preset failed [Bad file] ", error.what(),
                                  HARVEN_LOG_VALUE(path));
            return false;
        }
        // Kept as read, before the conversion below, which depends on the current instrument and
        // so is redone at each call, kept preset or not.
        StartPresets().Keep(path, stamp, loaded);
    }
    preset = std::move(loaded);
    if (JuceVelmoraLib::GetCurrentInstrumentId() == JuceVelmoraLib::kInstrumentCanterel &&
        preset.mId.mInstrumentId != static_cast<std::int32_t>(JuceVelmoraLib::kInstrumentCanterel))
        preset.ConvertPresetToCanterelSlot(1, JuceVelmoraLib::kMode_Single);
    return true;
}

void AddCanterelResourcePaths()
{
    if (JuceVelmoraLib::GetCurrentInstrumentId() != JuceVelmoraLib::kInstrumentCanterel)
        return;
    CLog* log = CLog::Instance();
    Resources* resources = Resources::Instance();
    const std::string resourcesFolder = resources->GetResourcesFolder();
    log->Log("init", CLog::kLevelNotice, "Canterel Resources Folder : ", resourcesFolder);
    std::string productFolder;
    const bool inDataFolder = Resources::GetProductFolder(resourcesFolder, productFolder);
    log->Log("init", CLog::kLevelNotice, "Canterel Product Folder : ", productFolder);

    for (std::uint32_t id = 2; id < JuceVelmoraLib::kInstrumentCount; ++id) {
        const std::string name = JuceVelmoraLib::GetInstrumentDisplayName(id);
        // With product folder "/p/A" and an instrument named "B", this gives
        // "/p/B/data/resources/" when inDataFolder is true, else "/p/B/resources/".
        const std::string beside =
            PathTools::ParentFolder(productFolder) + "/" + name + (inDataFolder ? "/data" : "") + "/resources/";
        log->Log("init", CLog::kLevelNotice, "Canterel : add new resources path : ", beside);
        resources->AddNewResourcesPath(beside);
        // The same instrument's folder nested in the host product's own resources: "/r" gives
        // "/r/B/resources/". Both candidates are added without testing that they exist.
        const std::string inside = resourcesFolder + "/" + name + "/resources/";
        log->Log("init", CLog::kLevelNotice, "Canterel : add new resources path : ", inside);
        resources->AddNewResourcesPath(inside);
    }
    // The product's own folder goes in last, after those of all the instruments.
    resources->AddNewResourcesPath(resourcesFolder);
}

} // namespace Velmora::WrapperLib
