// Replacing a file through a temporary one: the content reaches the disk before it takes the real
// name, and the folder's new entry after, so a power cut leaves the old file or the new one, never
// an empty one; what a killed writer left behind goes at the next write into that folder. fsync
// and rename are interposed to watch the order and to make the flush fail.

#include "basictools/TemporaryFile.h"

#include "basictools/Resources.h"
#include "basictools/Utf8.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"
#include "platform/UnprivilegedRun.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <climits>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool gRecording = false;
int gFsyncError = 0; // the errno the next fsync calls fail with; 0 lets them through
std::vector<std::string> gCalls;

std::string PathOfDescriptor(int descriptor)
{
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "?";
}

template <class Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

#define HARVEN_EXPORTED __attribute__((visibility("default")))

extern "C" {

HARVEN_EXPORTED int fsync(int descriptor)
{
    static const auto real = Real<int (*)(int)>("fsync");
    if (gRecording)
        gCalls.push_back("fsync " + PathOfDescriptor(descriptor));
    if (gFsyncError != 0) {
        errno = gFsyncError;
        return -1;
    }
    return real(descriptor);
}

HARVEN_EXPORTED int rename(const char* from, const char* to)
{
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    if (gRecording)
        gCalls.push_back(std::string("rename ") + from + " " + to);
    return real(from, to);
}

} // extern "C"

namespace {

namespace fs = boost::filesystem;

class TemporaryFileCommit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files lie where the product keeps them: in the user's data folder.
        Platform::SetHomeFolderOverride(mTemp.Path());
        Velmora::Resources::DestroyInstance();
        fs::create_directories(mTemp.Path() + "/.local/share/Velmora/harven_vst3/tmp");
        mFolder = fs::canonical(mTemp.Path() + "/.local/share/Velmora/harven_vst3/tmp").string();
        mDestination = mFolder + "/kept.xml";
        WriteTextFile(mDestination, "old");
    }
    void TearDown() override
    {
        Velmora::Resources::DestroyInstance();
        Platform::SetHomeFolderOverride("");
        gRecording = false;
        gFsyncError = 0;
        gCalls.clear();
    }

    TempFolder mTemp;
    std::string mFolder;
    std::string mDestination;
};

TEST_F(TemporaryFileCommit, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt)
{
    Velmora::TemporaryFile temporary(mDestination);
    const std::string written = temporary.Path().string();
    WriteTextFile(written, "new");

    gRecording = true;
    temporary.Commit();
    gRecording = false;

    const std::vector<std::string> expected = {"fsync " + written, "rename " + written + " " + mDestination,
                                               "fsync " + mFolder};
    EXPECT_EQ(gCalls, expected);
    EXPECT_EQ(ReadTextFile(mDestination), "new");
}

// A file written back unchanged is left as it is (also through a link); any difference or a
// missing file is a full commit.
TEST_F(TemporaryFileCommit, AnUnchangedContentLeavesTheDestinationUntouched)
{
    const struct
    {
        const char* label;
        const char* before; ///< null: no file; "->": a link to a file holding the new content
        const char* written;
        bool committed;
    } cases[] = {
        {"same bytes", "same", "same", false},
        {"same size, other bytes", "same", "sane", true},
        {"longer", "same", "same!", true},
        {"empty both", "", "", false},
        {"no file yet", nullptr, "new", true},
        {"a link to the same bytes", "->", "same", false},
    };
    const std::time_t old = std::time(nullptr) - 3600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(mDestination);
        if (c.before == nullptr) {
        } else if (std::string(c.before) == "->") {
            WriteTextFile(mFolder + "/target", c.written);
            fs::create_symlink(mFolder + "/target", mDestination);
        } else {
            WriteTextFile(mDestination, c.before);
            fs::last_write_time(mDestination, old);
        }
        Velmora::TemporaryFile temporary(mDestination);
        const std::string written = temporary.Path().string();
        WriteTextFile(written, c.written);
        gRecording = true;
        EXPECT_EQ(temporary.CommitIfChanged(), c.committed);
        gRecording = false;
        EXPECT_EQ(ReadTextFile(mDestination), c.written);
        EXPECT_FALSE(fs::exists(written));
        const bool link = c.before != nullptr && std::string(c.before) == "->";
        EXPECT_EQ(fs::is_symlink(mDestination), link);
        if (!c.committed) {
            EXPECT_TRUE(gCalls.empty());
            if (!link) {
                EXPECT_EQ(fs::last_write_time(mDestination), old);
            }
        } else {
            EXPECT_EQ(gCalls.size(), 3u);
        }
        gCalls.clear();
    }
}

// A user who keeps the file as a link (dotfiles in another folder, a link to a link, one whose
// target is not there yet) keeps the link: the content goes to its target, written beside the
// target and renamed onto it.
TEST_F(TemporaryFileCommit, ALinkStaysALinkAndItsTargetTakesTheContent)
{
    const std::string dotfiles = mFolder + "/dotfiles";
    fs::create_directories(dotfiles + "/deeper");
    const struct
    {
        const char* label;
        const char* link;   ///< what the link at the destination holds
        const char* hop;    ///< null, or what a second link at dotfiles/hop holds
        const char* target; ///< the file below the folder that takes the content
    } cases[] = {
        {"absolute", "dotfiles/kept.xml", nullptr, "dotfiles/kept.xml"},
        {"relative", "./dotfiles/deeper/../kept.xml", nullptr, "dotfiles/kept.xml"},
        {"a link to a link", "dotfiles/hop", "deeper/kept.xml", "dotfiles/deeper/kept.xml"},
        {"a target not there yet", "dotfiles/new.xml", nullptr, "dotfiles/new.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(mDestination);
        fs::remove(dotfiles + "/hop");
        fs::remove(dotfiles + "/new.xml");
        WriteTextFile(dotfiles + "/kept.xml", "old");
        WriteTextFile(dotfiles + "/deeper/kept.xml", "old");
        const std::string link = std::string(c.label) == "absolute" ? mFolder + "/" + c.link : c.link;
        fs::create_symlink(link, mDestination);
        if (c.hop != nullptr)
            fs::create_symlink(c.hop, dotfiles + "/hop");
        const std::string target = mFolder + "/" + c.target;

        Velmora::TemporaryFile temporary(mDestination);
        EXPECT_EQ(temporary.Destination(), target);
        EXPECT_EQ(temporary.Path().parent_path(), fs::path(target).parent_path());
        const std::string written = temporary.Path().string();
        WriteTextFile(written, "new");
        gRecording = true;
        temporary.Commit();
        gRecording = false;
        const std::vector<std::string> expected = {"fsync " + written, "rename " + written + " " + target,
                                                   "fsync " + fs::path(target).parent_path().string()};
        EXPECT_EQ(gCalls, expected);
        gCalls.clear();
        EXPECT_TRUE(fs::is_symlink(mDestination));
        EXPECT_EQ(fs::read_symlink(mDestination).string(), link);
        EXPECT_EQ(ReadTextFile(mDestination), "new");
        EXPECT_EQ(ReadTextFile(target), "new");
    }
}

TEST_F(TemporaryFileCommit, AFailedFlushThrowsAndKeepsTheOldFile)
{
    std::string written;
    {
        Velmora::TemporaryFile temporary(mDestination);
        written = temporary.Path().string();
        WriteTextFile(written, "new");
        gFsyncError = EIO;
        EXPECT_THROW(temporary.Commit(), fs::filesystem_error);
        gFsyncError = 0;
    }
    EXPECT_EQ(ReadTextFile(mDestination), "old");
    EXPECT_FALSE(fs::exists(written)) << "the uncommitted temporary file is removed";
}

// What a killed save of the same file left goes; what any other writer left stays (its own
// writer removes it), and outside the user's data folder (a link's target in a shared or synced
// folder) nothing is removed.
TEST_F(TemporaryFileCommit, ANewWriteRemovesOnlyWhatKilledWritersOfTheSameFileLeft)
{
    struct Entry
    {
        const char* name;
        int ageSeconds;
        bool kept;
    };
    const Entry entries[] = {
        {".kept.xml.a1b2c3.saving", 900, false},  // a killed save of this file
        {".Pad.0f3c9d.saving", 3600, true},       // of another file: not this writer's
        {".kept.xml.123abc.saving", 5, true},     // another writer's, still being written
        {".Lead.123abc.saving", 5, true},
        {".kept.xml.saving", 3600, true},         // not a name a temporary file takes
        {".notes.saving", 3600, true},
        {".kept.xml.a1b2cg.saving", 3600, true},
        {".Pad.0f3c9g.saving", 3600, true},
        {".xkept.xml.a1b2c3.saving", 3600, true}, // another file whose name ends the same
        {"kept.xml.a1b2c3.saving", 3600, true},
        {"Pad.0f3c9d.saving", 3600, true},
        {"Pad", 3600, true},
    };
    TempFolder shared; // outside the user's data folder
    const std::string sharedFolder = fs::canonical(shared.Path()).string();
    const std::time_t now = std::time(nullptr);
    for (const std::string& folder : {mFolder, sharedFolder})
        for (const Entry& entry : entries) {
            WriteTextFile(folder + "/" + entry.name, "x");
            fs::last_write_time(folder + "/" + entry.name, now - entry.ageSeconds);
        }
    fs::create_directory(mFolder + "/.kept.xml.abcdef.saving");
    fs::last_write_time(mFolder + "/.kept.xml.abcdef.saving", now - 3600);

    {
        Velmora::TemporaryFile temporary(mDestination);
        WriteTextFile(temporary.Path().string(), "new");
        temporary.Commit();
    }
    for (const Entry& entry : entries)
        EXPECT_EQ(fs::exists(mFolder + "/" + entry.name), entry.kept) << entry.name;
    EXPECT_TRUE(fs::is_directory(mFolder + "/.kept.xml.abcdef.saving")) << "folders are never removed";
    EXPECT_EQ(ReadTextFile(mDestination), "new");

    // The same file kept as a link into the shared folder: its target's folder is left alone.
    const std::string linked = mFolder + "/linked.xml";
    WriteTextFile(sharedFolder + "/kept.xml", "old");
    fs::create_symlink(sharedFolder + "/kept.xml", linked);
    Velmora::TemporaryFile temporary(linked);
    WriteTextFile(temporary.Path().string(), "new");
    temporary.Commit();
    for (const Entry& entry : entries)
        EXPECT_TRUE(fs::exists(sharedFolder + "/" + entry.name)) << "outside the data folder: " << entry.name;
    EXPECT_EQ(ReadTextFile(sharedFolder + "/kept.xml"), "new");
}

// A file the user made read-only is not replaced, whoever saves it (a privileged process may
// write any file, and a rename needs only the folder's permission): the commit throws, the file
// keeps its content and nothing is left beside it. An unchanged content is no replacement.
TEST_F(TemporaryFileCommit, AFileTheUserMadeReadOnlyIsNotReplaced)
{
    const struct
    {
        const char* label;
        fs::perms mode;
        bool replaced;
    } cases[] = {
        {"0444", fs::owner_read | fs::group_read | fs::others_read, false},
        {"0400", fs::owner_read, false},
        {"0466: the owner's bit decides", fs::owner_read | fs::group_read | fs::group_write | fs::others_read |
                                               fs::others_write, false},
        {"0644", fs::owner_read | fs::owner_write | fs::group_read | fs::others_read, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::permissions(mDestination, fs::owner_all);
        WriteTextFile(mDestination, "old");
        fs::permissions(mDestination, c.mode);
        for (const bool ifChanged : {false, true}) {
            Velmora::TemporaryFile temporary(mDestination);
            WriteTextFile(temporary.Path().string(), ifChanged ? "newer" : "new");
            if (c.replaced) {
                EXPECT_NO_THROW(ifChanged ? (void)temporary.CommitIfChanged() : temporary.Commit());
                EXPECT_EQ(ReadTextFile(mDestination), ifChanged ? "newer" : "new");
                fs::permissions(mDestination, c.mode);
                continue;
            }
            EXPECT_THROW(ifChanged ? (void)temporary.CommitIfChanged() : temporary.Commit(), fs::filesystem_error);
            EXPECT_EQ(ReadTextFile(mDestination), "old");
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 1)
            << "the temporary files are removed";
    }
    fs::permissions(mDestination, fs::owner_read);
    Velmora::TemporaryFile unchanged(mDestination);
    WriteTextFile(unchanged.Path().string(), ReadTextFile(mDestination));
    EXPECT_FALSE(unchanged.CommitIfChanged()) << "the same content is left as it is, read-only or not";
}

} // namespace

namespace {

// A file that must take a free name: a taken name is refused and left as it was, a free one is
// taken with the same flushes as a replacing commit.
TEST_F(TemporaryFileCommit, CommitAsNewTakesOnlyAFreeName)
{
    {
        Velmora::TemporaryFile temporary(mDestination);
        WriteTextFile(temporary.Path().string(), "new");
        EXPECT_FALSE(temporary.CommitAsNew());
        EXPECT_EQ(ReadTextFile(mDestination), "old");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 1) << "temporary removed";

    const std::string fresh = mFolder + "/fresh.xml";
    Velmora::TemporaryFile temporary(fresh);
    const std::string written = temporary.Path().string();
    WriteTextFile(written, "new");
    gRecording = true;
    EXPECT_TRUE(temporary.CommitAsNew());
    gRecording = false;
    EXPECT_EQ(ReadTextFile(fresh), "new");
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls.front(), "fsync " + written);
    EXPECT_EQ(gCalls.back(), "fsync " + mFolder);
}

} // namespace

namespace {

struct stat StatOf(const std::string& path)
{
    struct stat status{};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

unsigned ModeOf(const std::string& path)
{
    return StatOf(path).st_mode & 07777;
}

/** Sets the process's file creation mask for its lifetime. */
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : mOld(::umask(mask)) {}
    ~ScopedUmask() { ::umask(mOld); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t mOld;
};

/** Saves `content` over `destination` through a TemporaryFile, the way the writers do. */
void Save(const std::string& destination, const std::string& content)
{
    Velmora::TemporaryFile temporary(destination);
    WriteTextFile(temporary.Path().string(), content);
    temporary.Commit();
}

// A save keeps the mode the user gave the file (a private file stays private, one shared with
// the group stays so), also where the file is a link's target; a new file takes the mode a plain
// creation in that folder gives it.
TEST_F(TemporaryFileCommit, ASaveKeepsTheFilesModeAndANewFileTakesTheUsualOne)
{
    const struct
    {
        const char* label;
        int before; ///< the file's mode before the save; -1: no file yet
        bool link;  ///< the destination is a link to the file
        mode_t mask;
        unsigned after;
    } cases[] = {
        {"0600 kept", 0600, false, 022, 0600},
        {"0660 kept", 0660, false, 022, 0660},
        {"0644 kept", 0644, false, 022, 0644},
        {"0640 kept whatever the mask", 0640, false, 077, 0640},
        {"0604 kept", 0604, false, 022, 0604},
        {"a link: its target's 0600 kept", 0600, true, 022, 0600},
        {"a link: its target's 0664 kept", 0664, true, 022, 0664},
        {"a new file under the mask 022", -1, false, 022, 0644},
        {"a new file under the mask 077", -1, false, 077, 0600},
        {"a new file under the mask 002", -1, false, 002, 0664},
        {"a link to a file not there yet", -1, true, 027, 0640},
    };
    const std::string target = mFolder + "/target.xml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(mDestination);
        fs::remove(target);
        const std::string file = c.link ? target : mDestination;
        if (c.link)
            fs::create_symlink(target, mDestination);
        if (c.before >= 0) {
            WriteTextFile(file, "old");
            ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.before)), 0);
        }
        {
            const ScopedUmask mask(c.mask);
            Save(mDestination, "new");
        }
        EXPECT_EQ(ReadTextFile(file), "new");
        EXPECT_EQ(fs::is_symlink(mDestination), c.link);
        EXPECT_EQ(ModeOf(file), c.after) << std::oct << ModeOf(file);
    }
}

/** Where the ownership case keeps its files between the test process and its unprivileged child. */
constexpr const char* kOwnershipFolder = "HARVEN_TEST_OWNERSHIP_FOLDER";
constexpr gid_t kOtherGroup = 100;

// Whose a saved file is: a process with root's rights keeps the file's owner and group (a host
// once run as root does not take the user's files); any other keeps the group where it belongs
// to it, and the mode always, also of a file it cannot own. Run as root, the unprivileged saves
// run in a child under the user id 65534, over files the test made as root.
TEST_F(TemporaryFileCommit, ASaveKeepsTheOwnerAndGroupWhereItMay)
{
    const uid_t nobody = UnprivilegedRun::kNobody;
    const char* prepared = std::getenv(kOwnershipFolder);
    if (::geteuid() == 0) {
        // As root: the file of another user and group keeps both.
        WriteTextFile(mDestination, "old");
        ASSERT_EQ(::chown(mDestination.c_str(), nobody, kOtherGroup), 0);
        ASSERT_EQ(::chmod(mDestination.c_str(), 0640), 0);
        Save(mDestination, "new");
        EXPECT_EQ(StatOf(mDestination).st_uid, nobody);
        EXPECT_EQ(StatOf(mDestination).st_gid, kOtherGroup);
        EXPECT_EQ(ModeOf(mDestination), 0640u);

        // The unprivileged user's folders: "plain" its own, "shared" another group's whose new
        // files take that group (set-group-id).
        TempFolder base;
        ASSERT_EQ(::chmod(base.Path().c_str(), 0755), 0);
        for (const char* name : {"plain", "shared"}) {
            const std::string folder = base.Path() + "/" + name;
            fs::create_directory(folder);
            ASSERT_EQ(::chown(folder.c_str(), nobody, std::string(name) == "shared" ? kOtherGroup : nobody), 0);
            ASSERT_EQ(::chmod(folder.c_str(), std::string(name) == "shared" ? 02775 : 0755), 0);
        }
        const struct
        {
            const char* file;
            uid_t owner;
            gid_t group;
            mode_t mode;
        } files[] = {
            {"plain/root.xml", 0, 0, 0664},       // root's, group-writable: the mode is kept
            {"plain/private.xml", 0, 0, 0600},    // root's, private: stays private
            {"shared/own.xml", nobody, nobody, 0640}, // the user's own group, not the folder's
        };
        for (const auto& f : files) {
            const std::string path = base.Path() + "/" + f.file;
            WriteTextFile(path, "old");
            ASSERT_EQ(::chown(path.c_str(), f.owner, f.group), 0);
            ASSERT_EQ(::chmod(path.c_str(), f.mode), 0);
        }
        ::setenv(kOwnershipFolder, base.Path().c_str(), 1);
        const UnprivilegedRun::Where where = UnprivilegedRun::Start();
        ::unsetenv(kOwnershipFolder);
        if (where == UnprivilegedRun::Where::CannotDrop)
            GTEST_SKIP() << "could not run the unprivileged saves as the user id 65534";
        return;
    }
    if (prepared == nullptr)
        GTEST_SKIP() << "needs root's rights to make files of other owners";

    // The child, as the user id 65534, over what root made.
    const std::string base = prepared;
    const struct
    {
        const char* file;
        gid_t group;
        unsigned mode;
    } cases[] = {
        {"plain/root.xml", nobody, 0664},   // root's group is not the user's: the user's own
        {"plain/private.xml", nobody, 0600},
        {"shared/own.xml", nobody, 0640},   // the file's group, not the folder's, is kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = base + "/" + c.file;
        const ScopedUmask mask(022);
        EXPECT_NO_THROW(Save(path, "new"));
        EXPECT_EQ(ReadTextFile(path), "new");
        EXPECT_EQ(StatOf(path).st_uid, nobody) << "a user cannot give a file away";
        EXPECT_EQ(StatOf(path).st_gid, c.group);
        EXPECT_EQ(ModeOf(path), c.mode) << std::oct << ModeOf(path);
    }
}

// Any name the file system takes can be saved: the temporary file's name stays within 255 bytes,
// hidden, and a later save of the same file still removes what a killed save of it left, and
// only that, also among long names that start the same.
TEST_F(TemporaryFileCommit, ANameUpTo255BytesIsSavedAndItsLeftoversFound)
{
    const std::string e = "\xc3\xa9"; // one two-byte character
    const struct
    {
        const char* label;
        std::string name;
    } cases[] = {
        {"240 bytes", std::string(236, 'a') + ".xml"},
        {"241 bytes", std::string(237, 'a') + ".xml"},
        {"255 bytes", std::string(251, 'a') + ".xml"},
        {"254 bytes of two-byte characters, one across the cut", [&] {
             std::string name = "bb";
             while (name.size() < 254)
                 name += e;
             return name;
         }()},
        {"a per cent sign", "50% mix.xml"},
    };
    const std::time_t now = std::time(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_LE(c.name.size(), 255u);
        const std::string destination = mFolder + "/" + c.name;
        // A save killed before its rename leaves its temporary file behind; so does one of another
        // name that starts the same.
        std::string other = c.name;
        other.back() = other.back() == 'z' ? 'y' : 'z';
        std::string left;
        std::string othersLeft;
        {
            const Velmora::TemporaryFile killed(destination);
            left = killed.Path().filename().string();
            const Velmora::TemporaryFile othersKilled(mFolder + "/" + other);
            othersLeft = othersKilled.Path().filename().string();
        }
        EXPECT_LE(left.size(), 255u);
        EXPECT_EQ(left.front(), '.');
        EXPECT_TRUE(Velmora::Utf8::IsValid(left));
        EXPECT_NE(left.substr(0, left.size() - 13), othersLeft.substr(0, othersLeft.size() - 13));
        for (const std::string& name : {left, othersLeft}) {
            WriteTextFile(mFolder + "/" + name, "partial");
            ASSERT_TRUE(fs::exists(mFolder + "/" + name));
            fs::last_write_time(mFolder + "/" + name, now - 3600);
        }

        EXPECT_NO_THROW(Save(destination, "new"));
        EXPECT_EQ(ReadTextFile(destination), "new");
        EXPECT_FALSE(fs::exists(mFolder + "/" + left)) << "the killed save's leftover goes";
        EXPECT_TRUE(fs::exists(mFolder + "/" + othersLeft)) << "another file's stays";
        fs::remove(mFolder + "/" + othersLeft);
        fs::remove(destination);
    }
}

} // namespace
