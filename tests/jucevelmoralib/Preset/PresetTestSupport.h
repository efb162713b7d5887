#pragma once
// Helpers for the preset tests: archive texts, records with content, a logger that passes every
// preset line, and a temporary home and resources folder.

#include <sstream>
#include <string>

#include "basictools/Resources.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"

namespace Velmora::JuceVelmoraLib {
inline void PrintTo(const PresetData& preset, std::ostream* stream) { *stream << preset.ToStringWithChildren(); }
inline void PrintTo(const PresetDataId& id, std::ostream* stream) { *stream << id.ToString(); }
} // namespace Velmora::JuceVelmoraLib

namespace PresetTest {

using Velmora::JuceVelmoraLib::PresetData;
using Velmora::JuceVelmoraLib::PresetDataId;

inline std::string Archive(const PresetData& preset)
{
    std::ostringstream stream;
    Velmora::JuceVelmoraLib::SavePresetDataToStream(stream, preset);
    return stream.str();
}

inline PresetData Read(const std::string& text)
{
    std::istringstream stream(text);
    PresetData preset;
    Velmora::JuceVelmoraLib::LoadPresetDataFromStream(preset, stream);
    return preset;
}

/** A single of this product with every identity field and both kinds of value set. */
inline PresetData SampleSingle(const std::string& name = "Warm", const std::string& pack = "Mine")
{
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mPack = pack;
    preset.mId.mInstrumentId = 4;
    preset.mId.mSoundDesigner = "Ada";
    preset.mId.mType = "Pad";
    preset.mId.mCharacteristics = {"soft", "dark"};
    preset.mId.mComment = "a comment";
    preset.mId.mTimeLastSave = 1798000000;
    preset.mId.mInstrumentVersion = "3.0.4.1095";
    preset.mValues = {{"Patch1_CUTOFF_LOW1", 0.8f}, {"VOLUME", 0.1f}};
    preset.mStringValues = {{"Label", "x y"}};
    return preset;
}

/** Logs every level of the "preset" and "description" categories into a CoutCapture. */
inline void LogEverything()
{
    TempFolder folder;
    const std::string conf = folder.Path() + "/log.conf";
    WriteTextFile(conf, "preset debug\ndescription debug\n");
    CoutCapture quiet;
    CLog::Instance()->LoadConf(conf, "");
}

/** A temporary tree: home (the user's data folder beneath it) and a resources folder, set before
    the resource singleton is first used. */
class PresetTree
{
public:
    PresetTree()
    {
        Platform::SetHomeFolderOverride(mFolder.Path() + "/home");
        Velmora::Resources::Instance()->SetResourcesFolder(mFolder.Path() + "/product/resources");
    }
    ~PresetTree() { Platform::SetHomeFolderOverride(""); }

    std::string Root() const { return mFolder.Path(); }
    std::string DataFolder() const { return mFolder.Path() + "/home/.local/share"; }

private:
    TempFolder mFolder;
};

} // namespace PresetTest
