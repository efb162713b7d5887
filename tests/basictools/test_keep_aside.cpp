// Keeping an unreadable file aside before its name takes new content: the copy takes the first
// free numbered name, never replacing an earlier copy or anything else there; a link stays and
// its target moves within its own folder; a read-only file stays in place. And the reason a
// refused save gives.

#include "basictools/KeepAside.h"
#include "basictools/SaveProblem.h"

#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <functional>
#include <string>

namespace {

namespace fs = boost::filesystem;

const std::string kDamaged = "<rootnode><damaged";

// Each case starts from a folder holding "file" (the damaged content) and what `before` puts
// beside it; the damaged content must then be at `kept`, and what `before` made as it was.
TEST(KeepAside, TheCopyTakesTheFirstFreeNumberedNameAndReplacesNothing)
{
    using Step = std::function<void(const std::string&)>;
    const Step nothing = [](const std::string&) {};
    const Step earlier = [](const std::string& f) { WriteTextFile(f + "/file.unreadable", "first"); };
    const Step twoEarlier = [&](const std::string& f) {
        earlier(f);
        WriteTextFile(f + "/file.unreadable.2", "second");
    };
    const Step folder = [](const std::string& f) { fs::create_directories(f + "/file.unreadable/inside"); };
    const Step link = [](const std::string& f) { fs::create_symlink("nowhere", f + "/file.unreadable"); };
    const Step earlierKept = [](const std::string& f) { EXPECT_EQ(ReadTextFile(f + "/file.unreadable"), "first"); };
    const struct {
        const char* mWhat;
        Step mBefore;
        const char* mKept;
        Step mUnchanged;
    } cases[] = {
        {"nothing beside", nothing, "file.unreadable", nothing},
        {"an earlier copy", earlier, "file.unreadable.2", earlierKept},
        {"two earlier copies", twoEarlier, "file.unreadable.3",
         [&](const std::string& f) {
             earlierKept(f);
             EXPECT_EQ(ReadTextFile(f + "/file.unreadable.2"), "second");
         }},
        {"a folder", folder, "file.unreadable.2",
         [](const std::string& f) { EXPECT_TRUE(fs::is_directory(f + "/file.unreadable/inside")); }},
        {"a link", link, "file.unreadable.2",
         [](const std::string& f) { EXPECT_EQ(fs::read_symlink(f + "/file.unreadable"), "nowhere"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        TempFolder place;
        const std::string file = place.Path() + "/file";
        WriteTextFile(file, kDamaged);
        c.mBefore(place.Path());
        const Velmora::KeptAside kept = Velmora::KeepAside(file);
        EXPECT_TRUE(kept.mFree) << kept.mWhy;
        EXPECT_EQ(kept.mPath, place.Path() + "/" + c.mKept);
        EXPECT_EQ(ReadTextFile(kept.mPath), kDamaged);
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        c.mUnchanged(place.Path());
    }
}

TEST(KeepAside, ALinkStaysAndItsTargetIsKeptInItsOwnFolder)
{
    TempFolder here;
    TempFolder synced;
    const std::string target = synced.Path() + "/config.xml";
    WriteTextFile(target, kDamaged);
    WriteTextFile(synced.Path() + "/config.xml.unreadable", "first");
    const std::string link = here.Path() + "/config.xml";
    fs::create_symlink(target, link);

    const Velmora::KeptAside kept = Velmora::KeepAside(link);
    ASSERT_TRUE(kept.mFree) << kept.mWhy;
    EXPECT_EQ(kept.mPath, target + ".unreadable.2");
    EXPECT_EQ(ReadTextFile(kept.mPath), kDamaged);
    EXPECT_EQ(ReadTextFile(target + ".unreadable"), "first");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(std::distance(fs::directory_iterator(here.Path()), {}), 1) << "nothing beside the link";
}

TEST(KeepAside, NothingToKeepOrAFileThatMustStay)
{
    TempFolder folder;
    const std::string missing = folder.Path() + "/missing";
    Velmora::KeptAside kept = Velmora::KeepAside(missing);
    EXPECT_TRUE(kept.mFree);
    EXPECT_TRUE(kept.mPath.empty());

    const std::string dangling = folder.Path() + "/dangling";
    fs::create_symlink(folder.Path() + "/nowhere", dangling);
    kept = Velmora::KeepAside(dangling);
    EXPECT_TRUE(kept.mFree);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dangling)));

    // Read-only: the user's choice, kept where it is; even a process that may write anything.
    const std::string readOnly = folder.Path() + "/read-only";
    WriteTextFile(readOnly, kDamaged);
    fs::permissions(readOnly, fs::owner_read | fs::group_read | fs::others_read);
    kept = Velmora::KeepAside(readOnly);
    EXPECT_FALSE(kept.mFree);
    EXPECT_EQ(kept.mWhy, "the file is read-only");
    EXPECT_EQ(ReadTextFile(readOnly), kDamaged);
    EXPECT_FALSE(fs::exists(readOnly + ".unreadable"));

    const std::string loop = folder.Path() + "/loop";
    fs::create_symlink(loop, loop);
    kept = Velmora::KeepAside(loop);
    EXPECT_FALSE(kept.mFree);
    EXPECT_FALSE(kept.mWhy.empty());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(loop)));
}

TEST(SaveProblem, NamesWhatToMend)
{
    TempFolder folder;
    const std::string readOnly = folder.Path() + "/read-only.xml";
    WriteTextFile(readOnly, "x");
    fs::permissions(readOnly, fs::owner_read);
    const std::string linkToReadOnly = folder.Path() + "/link.xml";
    fs::create_symlink(readOnly, linkToReadOnly);
    const std::string plain = folder.Path() + "/plain.xml";
    const struct { std::string mPath; int mError; std::string mWhy; } cases[] = {
        {readOnly, EACCES, "the file is read-only"},
        {linkToReadOnly, 0, "the file is read-only"},
        {folder.Path() + "/gone/file.xml", ENOENT, "its folder " + folder.Path() + "/gone does not exist"},
        {plain, ENOSPC, "no space is left on the disk"},
        {plain, EDQUOT, "no space is left on the disk"},
        {plain, EROFS, "the disk is read-only"},
        {plain, EACCES, "the folder " + folder.Path() + " cannot be written"},
        {plain, 0, "it could not be written"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Velmora::WhyNotSaved(c.mPath, c.mError), c.mWhy) << c.mPath << " " << c.mError;
}

} // namespace
