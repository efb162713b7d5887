// Keeping an unreadable file aside before its name takes new content: the copy takes the first
// free numbered name, never replacing an earlier copy or anything else there; a link stays and
// its target moves within its own folder; a read-only file stays in place. And the reason a
// refused save gives.

#include "basictools/KeepAside.h"
#include "basictools/SaveProblem.h"

#include "basictools/KeepAsideCases.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <string>

namespace {

namespace fs = boost::filesystem;

const std::string kDamaged = "<rootnode><damaged";

TEST(KeepAside, TheCopyTakesTheFirstFreeNumberedNameAndReplacesNothing)
{
    for (const KeepAsideTest::Case& c : KeepAsideTest::Cases()) {
        SCOPED_TRACE(c.mWhat);
        TempFolder place;
        TempFolder elsewhere;
        const std::string name = place.Path() + "/file";
        const std::string target = KeepAsideTest::Prepare(c, name, elsewhere.Path() + "/file", kDamaged);
        const Velmora::KeptAside kept = Velmora::KeepAside(name);
        EXPECT_TRUE(kept.mFree) << kept.mWhy;
        EXPECT_EQ(kept.mPath, target + c.mKept);
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        KeepAsideTest::ExpectKept(c, name, target, kDamaged);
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
