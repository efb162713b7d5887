// The preset manager's export and import: the archive side is PresetExport; here the current
// preset takes its live values, and imported presets become user presets that collide with
// nothing already stored.

#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/Preset/PresetExport.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

std::vector<PresetData> IPresetManager::WithLiveCurrentPreset(const std::vector<PresetData>& presets)
{
    std::vector<PresetData> copy = presets;
    if (mPresetParamWrapper == nullptr)
        return copy;
    mPresetParamWrapper->PrepareForSave();
    const PresetDataId& current = mCurrentState.mPreset.mId;
    for (PresetData& preset : copy) {
        if (preset.mId.mPack == current.mPack && preset.mId.mName == current.mName) {
            preset = mPresetParamWrapper->GetPresetDataFromParameters(0);
            break;
        }
    }
    return copy;
}

bool IPresetManager::Export(const std::string& path, const std::vector<PresetData>& presets)
{
    return ExportImpl(path, WithLiveCurrentPreset(presets));
}

bool IPresetManager::Export(const std::wstring& path, const std::vector<PresetData>& presets)
{
    return ExportImpl(path, WithLiveCurrentPreset(presets));
}

std::vector<PresetData> IPresetManager::StoreImported(std::vector<PresetData> presets)
{
    std::vector<PresetData> stored;
    if (presets.empty())
        return stored;
    std::string pack = presets.front().mId.mPack;
    for (const PresetData& preset : presets) {
        if (PresetExists(preset.mId)) {
            pack = MakeUniquePackName(pack);
            break;
        }
    }
    for (PresetData& preset : presets) {
        preset.mId.mPack = pack;
        preset.mId.mFactory = false;
        if (PresetExists(preset.mId))
            preset.mId.mName = MakeUniquePresetName(preset.mId.mName);
        // Without the database, or before it knows a file just written (two presets of one
        // archive with one name, another process importing at the same time), the file itself
        // decides: the file claims its name in one step, and a taken name moves on to the next
        // free one, so nothing stored is ever overwritten.
        const std::string name = preset.mId.mName;
        PresetData::NewFileResult result = PresetData::NewFileResult::Failed;
        for (std::uint32_t counter = 1;; ++counter) {
            if (!UserPresetFileExists(preset.mId)) {
                result = StorePresetFile(preset, 0, true);
                if (result != PresetData::NewFileResult::NameTaken)
                    break;
            }
            preset.mId.mName = name + "_" + std::to_string(counter);
        }
        if (result != PresetData::NewFileResult::Written) {
            CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION, "Import : could not save to file ",
                                  preset.ToString());
            continue;
        }
        stored.push_back(std::move(preset));
    }
    if (mPresetBrowserController != nullptr)
        mPresetBrowserController->RefreshFilterLists();
    return stored;
}

std::vector<PresetData> IPresetManager::ImportImpl(const std::string& path)
{
    return StoreImported(JuceVelmoraLib::ImportImpl(path));
}

std::vector<PresetData> IPresetManager::ImportImpl(const std::wstring& path)
{
    return StoreImported(JuceVelmoraLib::ImportImpl(path));
}

} // namespace Velmora::JuceVelmoraLib
