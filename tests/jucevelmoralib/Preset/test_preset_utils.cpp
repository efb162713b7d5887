// Conversion of a preset folder into factory presets: marks, the two renaming tables, where the
// converted files land, and what is skipped.

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "jucevelmoralib/src/Preset/PresetUtils.h"

using namespace Velmora::JuceVelmoraLib;
using PresetTest::SampleSingle;
namespace fs = boost::filesystem;

namespace {

PresetData Typed(const std::string& name, const std::string& pack, const std::string& type)
{
    PresetData preset = SampleSingle(name, pack);
    preset.mId.mType = type;
    return preset;
}

// A failed read is reported with its path but does not stop the test, so the caller's own checks
// still run on whatever the preset then holds.
PresetData ReadBack(const std::string& path)
{
    PresetData preset;
    EXPECT_TRUE(PresetData::ReadPresetFile(path, preset, false)) << path;
    return preset;
}

} // namespace

TEST(PresetUtils, OnePresetIsMarkedFactoryAndRenamedOnce)
{
    struct Case
    {
        const char* type;
        const char* expected;
    };
    // The first two cases show that the table is applied a single time: "Keybaords" becomes
    // "Keyboards" and stays so, although "Keyboards" itself maps to "Keys". "Pad" comes through
    // unchanged.
    for (const Case c : {Case{"Keybaords", "Keyboards"}, Case{"Keyboards", "Keys"}, Case{"Pad", "Pad"},
                         Case{"Basses", "Bass"}, Case{"EFX", "SFX"}}) {
        SCOPED_TRACE(c.type);
        PresetData preset = Typed("A", "Amb_News", c.type);
        ConvertOnePreset(preset, FactoryTypeRenames(), FactoryPackRenames());
        EXPECT_EQ(preset.mId.mType, c.expected);
        EXPECT_EQ(preset.mId.mPack, "Ambient Soundscapes");
        EXPECT_TRUE(preset.mId.mFactory);
    }

    // A multi: its children become factory and go through the pack table; their types stay.
    PresetData multi = Typed("M", "Mine", "Multis");
    multi.mChildren = {Typed("c1", "Amb_News", "Basses").mId, Typed("c2", "Other", "Leads").mId};
    LogCapture log;
    ConvertOnePreset(multi, FactoryTypeRenames(), FactoryPackRenames());
    EXPECT_EQ(multi.mId.mType, "_Multis_");
    EXPECT_TRUE(multi.mChildren[0].mFactory && multi.mChildren[1].mFactory);
    EXPECT_EQ(multi.mChildren[0].mPack, "Ambient Soundscapes");
    // "Basses" would have become "Bass" on the preset itself, so this shows that the type table is
    // not used for children.
    EXPECT_EQ(multi.mChildren[0].mType, "Basses");
    EXPECT_EQ(multi.mChildren[1].mPack, "Other");
    // The log gives the preset's text before and after the conversion.
    EXPECT_TRUE(log.Contains("Convert file p : M"));
    EXPECT_TRUE(log.Contains(" to  p : M"));
}

TEST(PresetUtils, FolderIsConvertedIntoTheFactoryTreeBesideIt)
{
    TempFolder root;
    const std::string mine = root.Path() + "/presets/Mine", news = root.Path() + "/presets/Amb_News";
    ASSERT_TRUE(PresetData::WritePresetFile(mine + "/Deep", Typed("Deep", "Mine", "Basses")));
    // Lies one folder deeper than the folder to be converted, to show that subfolders are not
    // entered.
    ASSERT_TRUE(PresetData::WritePresetFile(mine + "/Sub/Hidden", Typed("Hidden", "Sub", "Basses")));
    WriteTextFile(mine + "/notes.txt", "not a preset");
    // The stored pack does not count: the file's folder names it before the pack table applies.
    ASSERT_TRUE(PresetData::WritePresetFile(news + "/Drift", Typed("Drift", "Elsewhere", "Atmospheres")));

    LogCapture log;
    // The target is made from the parent of the given folder: presets/Mine goes to
    // presets/Factory/Mine, with the file names kept.
    ConvertFolderToFactory(mine, FactoryTypeRenames(), FactoryPackRenames());
    ConvertFolderToFactory(news, FactoryTypeRenames(), FactoryPackRenames());

    const PresetData deep = ReadBack(root.Path() + "/presets/Factory/Mine/Deep");
    EXPECT_TRUE(deep.mId.mFactory);
    EXPECT_EQ(deep.mId.mType, "Bass");
    EXPECT_TRUE(fs::exists(mine + "/Deep")); // the source stays
    // The pack is taken from a file's folder, so a converted "Hidden" would have landed here.
    EXPECT_FALSE(fs::exists(root.Path() + "/presets/Factory/Sub"));
    // A file that cannot be read as a preset is logged with its folder and its name without
    // extension, and the conversion goes on to the others.
    EXPECT_TRUE(log.Contains("Invalid preset : could not read data Mine notes"));

    // The folder name "Amb_News" goes through the pack table to "Ambient Soundscapes", which names
    // both the target folder and the pack stored in the file.
    const PresetData drift = ReadBack(root.Path() + "/presets/Factory/Ambient Soundscapes/Drift");
    EXPECT_EQ(drift.mId.mPack, "Ambient Soundscapes");
    EXPECT_EQ(drift.mId.mType, "Pad");

    // A missing source folder is an exception for the caller to handle, not a logged skip.
    EXPECT_THROW(ConvertFolderToFactory(root.Path() + "/missing", {}, {}), fs::filesystem_error);
}
