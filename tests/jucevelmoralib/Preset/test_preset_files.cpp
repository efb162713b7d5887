// Preset files and folders over a temporary tree: the presets root, saving, listing, reading,
// deleting, the favourite side files, and what a failed write leaves behind.

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>

#include "jucevelmoralib/src/Preset/Instruments.h"
#include "tests/jucevelmoralib/Preset/PresetTestSupport.h"

namespace {

using namespace PresetTest;
namespace fs = boost::filesystem;

// GoogleTest builds a new fixture for each test, so each one starts with its own tree and files
// saved by one test are not seen by the next.
class PresetFiles : public ::testing::Test
{
protected:
    // Many tests search the captured output for messages, so this has to run before their bodies
    // do.
    void SetUp() override { LogEverything(); }

    // Only builds the path below the presets root; the product's folder itself appears with the
    // first save. The call goes through GetPresetsFolder, which can log, so a test that expects an
    // empty log calls this before it starts capturing.
    std::string ProductFolder() const
    {
        return Velmora::JuceVelmoraLib::GetPresetsFolder() + "/" +
               Velmora::JuceVelmoraLib::GetInstrumentDisplayName(4);
    }

    PresetTree mTree;
};

// Lists regular files only, as paths relative to the folder, so empty folders don't show but a
// temporary file left by a write would. The folder has to exist, or the iterator throws.
std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it)
        if (fs::is_regular_file(it->path()))
            files.push_back(fs::relative(it->path(), folder).string());
    // Directory iteration has no fixed order; sorting lets the tests compare with a literal list.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(PresetFiles, PresetsRootIsInTheUsersDataFolderNeverBesideTheResources)
{
    // Capturing starts before the first GetPresetsFolder call, because the message checked at the
    // end is logged by it.
    CoutCapture log;
    const std::string root = mTree.DataFolder() + "/Velmora/Presets";
    EXPECT_EQ(Velmora::JuceVelmoraLib::GetPresetsFolder(), root);
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_FALSE(fs::exists(mTree.Root() + "/product/preset"));
    EXPECT_NE(log.Text().find("[CONF] Presets located on " + root), std::string::npos);
}

TEST_F(PresetFiles, PresetsRootThatCannotBeCreatedIsReportedNotThrown)
{
    fs::create_directories(mTree.DataFolder() + "/Velmora");
    // A folder that is merely missing would just be created. The link occupies the name while its
    // target's parent doesn't exist, so creation fails even for a process with full rights.
    fs::create_symlink(mTree.Root() + "/missing/folder", mTree.DataFolder() + "/Velmora/Presets"); // dangling
    CoutCapture log;
    EXPECT_NO_THROW(Velmora::JuceVelmoraLib::GetPresetsFolder());
    EXPECT_NE(log.Text().find("Could not create the presets folder "), std::string::npos) << log.Text();
    PresetData preset = SampleSingle();
    EXPECT_FALSE(preset.SaveToFile(ProductFolder())); // going on without presets
}

TEST_F(PresetFiles, SaveListReadAndDeleteSingleAndMulti)
{
    const std::string folder = ProductFolder();
    PresetData single = SampleSingle("Warm", "Mine");
    PresetData factory = SampleSingle("Bright", "Mine");
    factory.mId.mFactory = true;
    PresetData multi = SampleSingle("Both", "Multis");
    multi.ConvertPresetToCanterelSlot(2, Velmora::JuceVelmoraLib::kMode_Multi);
    // The name is set again after the conversion, because the file name expected below comes from
    // mName.
    multi.mId.mName = "Both";
    for (const PresetData* preset : {&single, &factory, &multi})
        ASSERT_TRUE(preset->SaveToFile(folder)) << preset->ToString();

    // The factory flag picks the first folder, Factory or User; pack and name give the rest. The
    // list is sorted, so Factory comes first.
    EXPECT_EQ(FilesBelow(folder), (std::vector<std::string>{"Factory/Mine/Bright", "User/Mine/Warm",
                                                            "User/Multis/Both"}));
    EXPECT_EQ(single.mId.GetPresetFilePath(folder), folder + "/User/Mine/Warm");
    for (const PresetData* preset : {&single, &factory, &multi}) {
        const std::string path = preset->mId.GetPresetFilePath(folder);
        PresetData read;
        // With true, name and pack are taken from the path. Here they agree with the stored ones,
        // so the whole record still compares equal.
        EXPECT_TRUE(PresetData::ReadPresetFile(path, read, true));
        EXPECT_EQ(read, *preset);
        PresetDataId id;
        EXPECT_TRUE(PresetData::ReadPresetDataId(path, id));
        EXPECT_EQ(id, preset->mId);
    }

    CoutCapture log;
    EXPECT_TRUE(single.DeleteFileW(folder));
    EXPECT_NE(log.Text().find("File deleted : \"" + folder + "/User/Mine/Warm\""), std::string::npos);
    // Deleting again answers false with a message and doesn't throw.
    EXPECT_FALSE(single.DeleteFileW(folder));
    EXPECT_NE(log.Text().find("The file does not exist : p : Warm"), std::string::npos);
    EXPECT_EQ(FilesBelow(folder), (std::vector<std::string>{"Factory/Mine/Bright", "User/Multis/Both"}));
}

TEST_F(PresetFiles, PathBackslashesBecomeSlashes)
{
    PresetDataId id;
    id.mName = "Warm";
    id.mPack = "Mine";
    // The factory flag is false by default, hence User. The folder is plain text here and need not
    // exist.
    EXPECT_EQ(id.GetPresetFilePath("C:\\X\\Harven 3"), "C:/X/Harven 3/User/Mine/Warm");
}

TEST_F(PresetFiles, NamesWithoutPackOrNameAreRefused)
{
    const std::string folder = ProductFolder();
    PresetData noPack = SampleSingle("Warm", "");
    CoutCapture log;
    EXPECT_FALSE(noPack.SaveToFile(folder));
    EXPECT_FALSE(noPack.DeleteFileW(folder));
    EXPECT_NE(log.Text().find("can not save a preset that has no pack nor preset name : p : Warm"), std::string::npos);
    EXPECT_NE(log.Text().find("can not delete a preset that has no bank nor preset name : "), std::string::npos);
    // The refusal comes before any folder is made, so a rejected save leaves no empty product
    // folder.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(PresetFiles, ReadingTakesNameAndPackFromThePathAndNeverWritesTheFile)
{
    const std::string folder = ProductFolder();
    // The record says Old in PackA but is stored as PackB/New, so the checks can tell which of the
    // two a read answers with.
    PresetData stored = SampleSingle("Old", "PackA");
    const std::string path = folder + "/User/PackB/New";
    WriteTextFile(path, Archive(stored));
    const std::string bytes = ReadTextFile(path);
    // Without write permission and with the bytes compared below, correcting the name has to
    // happen in memory only.
    fs::permissions(path, fs::owner_read | fs::group_read);

    CoutCapture log;
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, true));
    EXPECT_EQ(read.mId.mName, "New");
    EXPECT_EQ(read.mId.mPack, "PackB");
    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetDataId(path, id));
    EXPECT_EQ(id.mName, "New");
    EXPECT_EQ(id.mPack, "PackB");
    EXPECT_EQ(ReadTextFile(path), bytes);
    EXPECT_EQ(log.Text().find("save preset to file"), std::string::npos);
    EXPECT_NE(log.Text().find("+ preset New in bank PackB from file " + path), std::string::npos);

    PresetData unchecked;
    // With false the path is not consulted and the stored name comes back.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, unchecked, false));
    EXPECT_EQ(unchecked.mId.mName, "Old");
}

TEST_F(PresetFiles, MissingAndDamagedFilesReadAsFailures)
{
    const std::string folder = ProductFolder();
    const std::string missing = folder + "/User/Mine/None";
    CoutCapture log;
    PresetData read;
    PresetDataId id;
    // The identity read of a missing file is silent, while the full read logs it. The empty log
    // has to be checked before ReadPresetFile adds its message.
    EXPECT_FALSE(PresetData::ReadPresetDataId(missing, id));
    EXPECT_EQ(log.Text(), "");
    EXPECT_FALSE(PresetData::ReadPresetFile(missing, read, true));
    EXPECT_NE(log.Text().find("Could not read preset. File not found: " + missing), std::string::npos);

    const std::string damaged = folder + "/User/Mine/Damaged";
    // The header takes 28 of the 60 bytes, so the archive is recognised and the input ends inside
    // the record.
    WriteTextFile(damaged, Archive(SampleSingle()).substr(0, 60));
    EXPECT_FALSE(PresetData::ReadPresetFile(damaged, read, true));
    EXPECT_NE(log.Text().find("Invalid preset : could not read data Mine Damaged"), std::string::npos);
    EXPECT_FALSE(PresetData::ReadPresetDataId(damaged, id));
}

TEST_F(PresetFiles, FavouriteMarksOfFactoryPresetsLiveInSideFiles)
{
    const std::string root = Velmora::JuceVelmoraLib::GetPresetsFolder();
    PresetData factory = SampleSingle("Bright", "Mine");
    factory.mId.mFactory = true;
    ASSERT_TRUE(factory.SaveToFile(ProductFolder()));
    const std::string path = factory.mId.GetPresetFilePath(ProductFolder());

    // A copy takes the mark, so the preset saved above keeps its own flag and a favourite read
    // later can be traced to the side file.
    PresetDataId id = factory.mId;
    EXPECT_FALSE(PresetData::ReadInfoFile(path, id)); // none yet: the file's own flag stays
    id.mFavorite = true;
    ASSERT_TRUE(PresetData::WriteInfoFile(path, id));
    // The side file repeats the preset's path from the product folder down, below FactoryEdit,
    // with .info added to the name.
    const std::string info = root + "/FactoryEdit/Harven 3/Factory/Mine/Bright.info";
    // After the header come the pair with class version 3 and the favourite flag, 1.
    EXPECT_EQ(ReadTextFile(info), "22 serialization::archive 18 0 3 1\n");

    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, true));
    EXPECT_TRUE(read.mId.mFavorite);
    PresetDataId readId;
    ASSERT_TRUE(PresetData::ReadPresetDataId(path, readId));
    EXPECT_TRUE(readId.mFavorite);

    EXPECT_TRUE(factory.DeleteFileW(ProductFolder()));
    EXPECT_TRUE(fs::exists(info)); // the side file stays
}

TEST_F(PresetFiles, OverwritingLogsTheQuotedPath)
{
    const std::string path = ProductFolder() + "/User/Salt & \"Pepper\"/Warm";
    ASSERT_TRUE(PresetData::WritePresetFile(path, SampleSingle()));
    CoutCapture log;
    ASSERT_TRUE(PresetData::WritePresetFile(path, SampleSingle("Other")));
    // Boost.Filesystem streams a path in quotes with & as the escape character, so & becomes &&
    // and a quote becomes &\". The save message checked below carries the path unquoted.
    const std::string quoted = "\"" + ProductFolder() + "/User/Salt && &\"Pepper&\"/Warm\"";
    EXPECT_NE(log.Text().find("The file exist but will be erased " + quoted), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("save preset to file : " + path), std::string::npos);
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, false));
    EXPECT_EQ(read.mId.mName, "Other");
}

// A preset file the user made read-only (mode 0444 in a writable folder) is not replaced, even by
// a process that may write any file: the save fails, and the file and its folder stay as they were.
TEST_F(PresetFiles, AFileTheUserMadeReadOnlyIsNotReplaced)
{
    const std::string path = ProductFolder() + "/User/Mine/Warm";
    ASSERT_TRUE(PresetData::WritePresetFile(path, SampleSingle()));
    const std::string before = ReadTextFile(path);
    fs::permissions(path, fs::owner_read | fs::group_read | fs::others_read);
    CoutCapture log;
    // On POSIX a rename over a file needs write permission for the folder, not for the file, so
    // mode 0444 alone wouldn't stop a replacement. The refusal has to come from looking at the
    // file's mode.
    EXPECT_FALSE(PresetData::WritePresetFile(path, SampleSingle("Other")));
    EXPECT_NE(log.Text().find("Failed to write data to "), std::string::npos) << log.Text();
    EXPECT_EQ(ReadTextFile(path), before);
    EXPECT_EQ(FilesBelow(ProductFolder() + "/User/Mine"), std::vector<std::string>{"Warm"}); // no leftovers
    fs::permissions(path, fs::owner_read | fs::owner_write);
}

TEST_F(PresetFiles, AFailedWriteLeavesTheOldFile)
{
    const std::string path = ProductFolder() + "/User/Mine/Warm";
    ASSERT_TRUE(PresetData::WritePresetFile(path, SampleSingle()));
    const std::string before = ReadTextFile(path);

    // A value that the archive writes but cannot read back fails the check after the write.
    PresetData unreadable = SampleSingle();
    // The stream writes this as nan, which reading a float from a stream doesn't accept.
    unreadable.mValues["broken"] = std::nanf("");
    CoutCapture log;
    EXPECT_FALSE(PresetData::WritePresetFile(path, unreadable));
    EXPECT_NE(log.Text().find("Failed to check for errors in file "), std::string::npos) << log.Text();

    // A folder in the way of the file.
    const std::string blocked = ProductFolder() + "/User/Mine/Blocked";
    // A file can't be renamed over a folder, and the entry x keeps the folder from being removed
    // as an empty one.
    fs::create_directories(blocked + "/x");
    EXPECT_FALSE(PresetData::WritePresetFile(blocked, SampleSingle()));
    EXPECT_NE(log.Text().find("Failed to write data to "), std::string::npos);

    // Checked after both failures. The Blocked folder holds no regular file, so the listing shows
    // just Warm.
    EXPECT_EQ(ReadTextFile(path), before);
    EXPECT_EQ(FilesBelow(ProductFolder() + "/User/Mine"), std::vector<std::string>{"Warm"}); // no leftovers
}

// A preset saved again keeps the mode the user gave its file (private stays private), and a
// name as long as the folder takes (255 bytes) is saved like any other.
TEST_F(PresetFiles, ASaveKeepsTheFilesModeAndTakesAnyNameTheFolderTakes)
{
    // At 255 bytes a file name is at the usual limit, so a temporary name made by adding a suffix
    // to it would be refused.
    const struct
    {
        std::string name;
        mode_t mode;
    } cases[] = {
        {"Private", 0600},
        {"Shared with the group", 0660},
        {"Everyone's", 0644},
        {std::string(241, 'L'), 0644},
        {std::string(255, 'L'), 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size() > 40 ? std::to_string(c.name.size()) + " bytes" : c.name);
        const std::string path = ProductFolder() + "/User/Mine/" + c.name;
        ASSERT_TRUE(PresetData::WritePresetFile(path, SampleSingle()));
        // The mode is set between the two saves, so the second one has to carry it over; a newly
        // created file would get its mode from the umask instead.
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ASSERT_TRUE(PresetData::WritePresetFile(path, SampleSingle("Other")));
        PresetData read;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, read, false));
        EXPECT_EQ(read.mId.mName, "Other");
        struct stat status{};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // The mask drops the file type bits that st_mode also holds and keeps the permission,
        // set-id and sticky bits.
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        EXPECT_EQ(FilesBelow(ProductFolder() + "/User/Mine"), std::vector<std::string>{c.name}); // no leftovers
        // The next case expects its own file to be the only one in the folder.
        fs::remove(path);
    }
}

} // namespace
