// Preset export archives: what they hold, what replaces what, real ZIP tools on both sides, and
// entries that would write outside the presets folder.

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <boost/archive/archive_exception.hpp>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "basictools/CException.h"
#include "jucevelmoralib/src/Preset/PresetExport.h"
#include "ziptool/src/ZipFile.h"

using namespace Velmora::JuceVelmoraLib;
using PresetTest::Archive;
using PresetTest::SampleSingle;
namespace fs = boost::filesystem;

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Velmora::zip::ZipFile ReadZip(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    Velmora::zip::ZipFile zip;
    zip.Read(in);
    return zip;
}

/** An archive whose entries are the given presets' archives under the given entry names. */
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    Velmora::zip::ZipFile zip;
    for (const auto& [name, data] : entries) {
        std::istringstream in(data);
        ASSERT_TRUE(zip.AddFile(name, in));
    }
    std::ofstream out(path, std::ios::binary);
    out << zip;
}

bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

const std::vector<PresetData> kPack = {SampleSingle("Brass 2", "Bank A"), SampleSingle("Pad", "Bank A"),
                                       SampleSingle("Lead", "Bank B")};

} // namespace

TEST(PresetExport, ArchiveHoldsOneEntryPerPackAndName)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/export.zip";
    PresetData twin = SampleSingle("Pad", "Bank A");
    twin.mValues["VOLUME"] = 0.9f;
    std::vector<PresetData> presets = kPack;
    presets.push_back(twin);
    ASSERT_TRUE(ExportImpl(path, presets));

    const Velmora::zip::ZipFile zip = ReadZip(path);
    ASSERT_EQ(zip.mDataMap.size(), 3u);
    EXPECT_EQ(zip.mDataMap.at("Bank A/Pad"), Archive(kPack[1])); // the first of the two
    EXPECT_EQ(zip.mDirectoryEntries[0].mName, "Bank A/Brass 2");
}

TEST(PresetExport, ExportThenImportGivesEveryPresetBackByteForByte)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/pack.zip";
    ASSERT_TRUE(ExportImpl(std::wstring(path.begin(), path.end()), kPack));
    const std::vector<PresetData> imported = ImportImpl(path);
    ASSERT_EQ(imported.size(), 3u);
    // In entry-name order: Bank A/Brass 2, Bank A/Pad, Bank B/Lead.
    for (std::size_t i = 0; i < imported.size(); ++i) {
        EXPECT_EQ(imported[i], kPack[i]);
        EXPECT_EQ(Archive(imported[i]), Archive(kPack[i]));
    }
}

TEST(PresetExport, ReplacesAnExistingFileOnlyWhenTheNewArchiveIsComplete)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/export.zip";
    WriteTextFile(path, "old export");
    LogCapture log;
    ASSERT_TRUE(ExportImpl(path, kPack));
    EXPECT_TRUE(log.Contains("This file is already existing, delete it before exporting: " + path));
    EXPECT_EQ(ReadZip(path).mDataMap.size(), 3u);

    // An entry the format can't hold fails the export and leaves the last archive in place.
    const std::string before = FileBytes(path);
    std::vector<PresetData> tooLong = kPack;
    tooLong.push_back(SampleSingle(std::string(70000, 'n'), "Bank A"));
    EXPECT_FALSE(ExportImpl(path, tooLong));
    EXPECT_EQ(FileBytes(path), before);

    // A target that can't be written is reported, not claimed as done.
    EXPECT_FALSE(ExportImpl(folder.Path() + "/missing/export.zip", kPack));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

    // A final rename that fails (the target is a folder) answers false too, and keeps what is there.
    const std::string taken = folder.Path() + "/taken.zip";
    fs::create_directory(taken);
    WriteTextFile(taken + "/kept", "kept");
    bool exported = true;
    EXPECT_NO_THROW(exported = ExportImpl(taken, kPack));
    EXPECT_FALSE(exported);
    EXPECT_EQ(FileBytes(taken + "/kept"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2)
        << "no temporary file is left beside the target";
}

// An archive the user made read-only (mode 0444 in a writable folder) is not replaced, even by a
// process that may write any file: the export fails and the archive stays as it was.
TEST(PresetExport, AnArchiveTheUserMadeReadOnlyIsNotReplaced)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/export.zip";
    WriteTextFile(path, "old export");
    fs::permissions(path, fs::owner_read | fs::group_read | fs::others_read);
    LogCapture log;
    EXPECT_FALSE(ExportImpl(path, kPack));
    EXPECT_TRUE(log.Contains("could not put the export archive in place, the old file kept: "));
    EXPECT_EQ(FileBytes(path), "old export");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "no temporary file is left beside the archive";
}

TEST(PresetExport, ImportRefusesWhatIsNotAPresetArchive)
{
    TempFolder folder;
    LogCapture log;
    EXPECT_TRUE(ImportImpl(folder.Path()).empty());
    EXPECT_TRUE(log.Contains("can only import regular files : " + folder.Path()));

    const std::string empty = folder.Path() + "/empty.zip";
    WriteTextFile(empty, "no archive here");
    EXPECT_TRUE(ImportImpl(empty).empty());

    const std::string notPreset = folder.Path() + "/text.zip";
    WriteZip(notPreset, {{"Bank/x", "plain text"}});
    EXPECT_THROW(ImportImpl(notPreset), boost::archive::archive_exception);

    const std::string cut = folder.Path() + "/cut.zip";
    ASSERT_TRUE(ExportImpl(cut, kPack));
    WriteTextFile(cut, FileBytes(cut).substr(0, 300));
    EXPECT_THROW(ImportImpl(cut), Velmora::CException);
}

TEST(PresetExport, PresetsNamingPlacesOutsideTheirFolderAreLeftOut)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/hostile.zip";
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& [pack, name] : std::vector<std::pair<std::string, std::string>>{
             {"../..", "x"}, {"Bank", "../../x"}, {"/etc", "x"}, {"Bank", "/abs"}, {"", "x"}, {"Bank", ".."},
             {"Ba\\nk", "x"}, {std::string("Ba\0nk", 5), "x"}, {"Bank", "Fine"}})
        entries.emplace_back(pack + "/" + name + std::to_string(entries.size()), Archive(SampleSingle(name, pack)));
    WriteZip(path, entries);

    LogCapture log;
    const std::vector<PresetData> imported = ImportImpl(path);
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].mId.mName, "Fine");
    EXPECT_TRUE(log.Contains("names a preset outside the presets folder, left out"));
}

TEST(PresetExport, RealZipToolsReadAndWriteTheArchives)
{
    if (!HaveTool("unzip") || !HaveTool("zip"))
        GTEST_SKIP() << "zip and unzip are not installed (tools/setup.sh installs them)";
    TempFolder folder;
    const std::string path = folder.Path() + "/export.zip";
    ASSERT_TRUE(ExportImpl(path, kPack));
    ASSERT_EQ(std::system(("unzip -tq '" + path + "' > /dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("cd '" + folder.Path() + "' && unzip -q export.zip -d out").c_str()), 0);
    EXPECT_EQ(FileBytes(folder.Path() + "/out/Bank A/Brass 2"), Archive(kPack[0]));

    // The extracted files archived again by zip, stored, import as the same presets.
    ASSERT_EQ(std::system(("cd '" + folder.Path() + "/out' && zip -q -0 -r -D ../again.zip .").c_str()), 0);
    const std::vector<PresetData> imported = ImportImpl(folder.Path() + "/again.zip");
    ASSERT_EQ(imported.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Archive(imported[i]), Archive(kPack[i]));
}
