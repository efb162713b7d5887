// Replacing a file the user keeps, over the places a save meets: the new file has the old one's
// mode, owner, access control list and attributes from its first byte on (a damaged file's
// successor too), a link to a file stays a link, a folder or a link to one is never moved or
// replaced, an immutable file is refused as such, a long damaged name is kept aside under a name
// that fits, and of two instances that loaded one damaged file only the first keeps it aside.

#include "basictools/ReplaceFile.h"

#include "basictools/PathTools.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"
#include "platform/UnprivilegedRun.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

namespace fs = boost::filesystem;

constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 100;
const std::string kDamaged = "<rootnode><damaged";
constexpr const char* kAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";
constexpr const char* kNote = "user.harven.note";

struct stat StatOf(const std::string& path)
{
    struct stat status{};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

/** The extended attribute `name` of `path`; "-" when it has none. */
std::string AttributeOf(const std::string& path, const char* name)
{
    char value[512];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("-") : std::string(value, static_cast<std::size_t>(size));
}

void SetAttribute(const std::string& path, const char* name, const std::string& value)
{
    ASSERT_EQ(::setxattr(path.c_str(), name, value.data(), value.size(), 0), 0) << path << " " << name;
}

/** An access control list as the file system stores it: the owner, one more user, the owning
    group, the mask and the others, with the permissions given (rwx as 0..7). */
std::string Acl(unsigned owner, unsigned user, unsigned group, unsigned mask, unsigned others)
{
    struct Entry
    {
        std::uint16_t mTag;
        std::uint16_t mPermissions;
        std::uint32_t mId;
    };
    const Entry entries[] = {{0x01, static_cast<std::uint16_t>(owner), ~0u},
                             {0x02, static_cast<std::uint16_t>(user), kOtherUser},
                             {0x04, static_cast<std::uint16_t>(group), ~0u},
                             {0x10, static_cast<std::uint16_t>(mask), ~0u},
                             {0x20, static_cast<std::uint16_t>(others), ~0u}};
    std::string text(4 + sizeof entries, '\0');
    const std::uint32_t version = 2;
    std::memcpy(&text[0], &version, 4);
    std::memcpy(&text[4], entries, sizeof entries);
    return text;
}

/** Sets or clears the file system's immutable mark; false where this process may not. */
bool MarkImmutable(const std::string& path, bool on)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(descriptor);
    return done;
}

/** What the temporary file had when the writer was handed it, before any content. */
struct AtFirstByte
{
    bool mSeen = false;
    long long mSize = -1;
    unsigned mMode = 0;
    uid_t mOwner = 0;
    gid_t mGroup = 0;
    std::string mAcl;
    std::string mNote;
};

/** One save of "new" over `path`, the old file judged by `readsWhole`. */
Velmora::Replaced Save(const std::string& path, AtFirstByte& first,
                       std::function<bool(const std::string&)> readsWhole = nullptr)
{
    Velmora::ReplaceOptions options;
    options.mReadsWhole = std::move(readsWhole);
    return Velmora::ReplaceFile(
        path,
        [&](const std::string& temporary) {
            const struct stat status = StatOf(temporary);
            first = {true,
                     static_cast<long long>(status.st_size),
                     static_cast<unsigned>(status.st_mode & 07777),
                     status.st_uid,
                     status.st_gid,
                     AttributeOf(temporary, kAcl),
                     AttributeOf(temporary, kNote)};
            WriteTextFile(temporary, "new");
            return true;
        },
        options);
}

const std::function<bool(const std::string&)> kJudgedDamaged = [](const std::string& file) {
    return ReadTextFile(file) != kDamaged;
};

struct Case
{
    const char* mWhat;
    bool mAsRoot; ///< needs root's rights to set it up (another user's file, the immutable mark)
    /** Makes what the case needs below `folder`; answers the name the save is given. */
    std::function<std::string(const std::string& folder)> mPrepare;
    bool mJudged;      ///< the old file is judged (a damaged file is kept aside)
    const char* mWhy;  ///< null: saved; else the reason the refusal gives (a part of it)
    /** Checks what the save left, with what the temporary had before its first byte. */
    std::function<void(const std::string& folder, const AtFirstByte& first)> mCheck;
};

/** The file below `folder` the content went to, and the mode, owner and group it must keep. */
void ExpectSavedLike(const std::string& file, unsigned mode, uid_t owner, gid_t group, const AtFirstByte& first)
{
    EXPECT_EQ(ReadTextFile(file), "new");
    const struct stat status = StatOf(file);
    EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << (status.st_mode & 07777);
    EXPECT_EQ(status.st_uid, owner);
    EXPECT_EQ(status.st_gid, group);
    ASSERT_TRUE(first.mSeen);
    EXPECT_EQ(first.mSize, 0) << "the writer gets the temporary empty";
    EXPECT_EQ(first.mMode, mode) << "the mode is the file's before its first byte";
    EXPECT_EQ(first.mOwner, owner);
    EXPECT_EQ(first.mGroup, group);
}

std::vector<Case> Cases()
{
    const uid_t self = ::geteuid();
    const gid_t group = ::getegid();
    return {
        {"a private file keeps its mode", false,
         [](const std::string& f) {
             WriteTextFile(f + "/prefs.xml", "old");
             ::chmod((f + "/prefs.xml").c_str(), 0600);
             return f + "/prefs.xml";
         },
         false, nullptr,
         [=](const std::string& f, const AtFirstByte& first) { ExpectSavedLike(f + "/prefs.xml", 0600, self, group, first); }},
        {"a damaged private file's successor takes its mode", false,
         [](const std::string& f) {
             WriteTextFile(f + "/prefs.xml", kDamaged);
             ::chmod((f + "/prefs.xml").c_str(), 0600);
             return f + "/prefs.xml";
         },
         true, nullptr,
         [=](const std::string& f, const AtFirstByte& first) {
             ExpectSavedLike(f + "/prefs.xml", 0600, self, group, first);
             EXPECT_EQ(ReadTextFile(f + "/prefs.xml.unreadable"), kDamaged);
             EXPECT_EQ(StatOf(f + "/prefs.xml.unreadable").st_mode & 0777, 0600u);
         }},
        {"another user's damaged file keeps its owner, group and mode", true,
         [](const std::string& f) {
             WriteTextFile(f + "/midi.xml", kDamaged);
             ::chown((f + "/midi.xml").c_str(), kOtherUser, kOtherGroup);
             ::chmod((f + "/midi.xml").c_str(), 0640);
             return f + "/midi.xml";
         },
         true, nullptr,
         [](const std::string& f, const AtFirstByte& first) {
             ExpectSavedLike(f + "/midi.xml", 0640, kOtherUser, kOtherGroup, first);
         }},
        {"set-id bits are not taken", true,
         [](const std::string& f) {
             WriteTextFile(f + "/odd.xml", "old");
             ::chmod((f + "/odd.xml").c_str(), 06755);
             return f + "/odd.xml";
         },
         false, nullptr,
         [=](const std::string& f, const AtFirstByte& first) { ExpectSavedLike(f + "/odd.xml", 0755, self, group, first); }},
        {"an access control list and an attribute are kept", false,
         [](const std::string& f) {
             WriteTextFile(f + "/list.xml", kDamaged);
             SetAttribute(f + "/list.xml", kAcl, Acl(6, 6, 4, 6, 4));
             SetAttribute(f + "/list.xml", kNote, "kept");
             return f + "/list.xml";
         },
         true, nullptr,
         [=](const std::string& f, const AtFirstByte& first) {
             // The other user keeps write; the owning group does not gain it (the mask is rw).
             ExpectSavedLike(f + "/list.xml", 0664, self, group, first);
             EXPECT_EQ(AttributeOf(f + "/list.xml", kAcl), Acl(6, 6, 4, 6, 4));
             EXPECT_EQ(AttributeOf(f + "/list.xml", kNote), "kept");
             EXPECT_EQ(first.mAcl, Acl(6, 6, 4, 6, 4)) << "the list is there before the first byte";
             EXPECT_EQ(first.mNote, "kept");
         }},
        {"a new file takes what its folder's default list gives", false,
         [](const std::string& f) {
             fs::create_directory(f + "/shared");
             SetAttribute(f + "/shared", kDefaultAcl, Acl(7, 6, 5, 7, 0));
             return f + "/shared/new.xml";
         },
         false, nullptr,
         [=](const std::string& f, const AtFirstByte&) {
             // What a plain creation there gives, made beside it.
             const int plain = ::open((f + "/shared/plain").c_str(), O_CREAT | O_WRONLY | O_EXCL, 0666);
             ASSERT_GE(plain, 0);
             ::close(plain);
             EXPECT_EQ(AttributeOf(f + "/shared/new.xml", kAcl), AttributeOf(f + "/shared/plain", kAcl));
             EXPECT_EQ(StatOf(f + "/shared/new.xml").st_mode & 07777, StatOf(f + "/shared/plain").st_mode & 07777);
             EXPECT_EQ(StatOf(f + "/shared/new.xml").st_mode & 07777, 0660u);
         }},
        {"a link to a damaged file stays, its target replaced and kept beside it", false,
         [](const std::string& f) {
             fs::create_directory(f + "/dotfiles");
             WriteTextFile(f + "/dotfiles/prefs.xml", kDamaged);
             ::chmod((f + "/dotfiles/prefs.xml").c_str(), 0640);
             fs::create_symlink("dotfiles/prefs.xml", f + "/prefs.xml");
             return f + "/prefs.xml";
         },
         true, nullptr,
         [=](const std::string& f, const AtFirstByte& first) {
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(f + "/prefs.xml")));
             ExpectSavedLike(f + "/dotfiles/prefs.xml", 0640, self, group, first);
             EXPECT_EQ(ReadTextFile(f + "/dotfiles/prefs.xml.unreadable"), kDamaged);
         }},
        {"a link to a folder", false,
         [](const std::string& f) {
             fs::create_directories(f + "/Music/album");
             fs::create_symlink("Music", f + "/midi.xml");
             return f + "/midi.xml";
         },
         true, "is a link to the folder ",
         [](const std::string& f, const AtFirstByte&) {
             EXPECT_TRUE(fs::is_directory(f + "/Music/album"));
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(f + "/midi.xml")));
             EXPECT_FALSE(fs::exists(f + "/Music.unreadable"));
         }},
        {"a folder", false,
         [](const std::string& f) {
             fs::create_directories(f + "/midi.xml/inside");
             return f + "/midi.xml";
         },
         true, "it is a folder, which a save never replaces",
         [](const std::string& f, const AtFirstByte&) {
             EXPECT_TRUE(fs::is_directory(f + "/midi.xml/inside"));
             EXPECT_FALSE(fs::exists(f + "/midi.xml.unreadable"));
         }},
        {"an immutable file", true,
         [](const std::string& f) {
             WriteTextFile(f + "/fixed.xml", "old");
             return MarkImmutable(f + "/fixed.xml", true) ? f + "/fixed.xml" : std::string();
         },
         false, "the file cannot be changed: it is marked immutable",
         [](const std::string& f, const AtFirstByte&) {
             MarkImmutable(f + "/fixed.xml", false);
             EXPECT_EQ(ReadTextFile(f + "/fixed.xml"), "old");
         }},
        {"an immutable damaged file", true,
         [](const std::string& f) {
             WriteTextFile(f + "/fixed.xml", kDamaged);
             return MarkImmutable(f + "/fixed.xml", true) ? f + "/fixed.xml" : std::string();
         },
         true, "the file cannot be changed: it is marked immutable",
         [](const std::string& f, const AtFirstByte&) {
             MarkImmutable(f + "/fixed.xml", false);
             EXPECT_EQ(ReadTextFile(f + "/fixed.xml"), kDamaged);
             EXPECT_FALSE(fs::exists(f + "/fixed.xml.unreadable"));
         }},
        {"a damaged file of 255 bytes' name, twice", false,
         [](const std::string& f) {
             const std::string name = f + "/" + std::string(251, 'p') + ".xml";
             WriteTextFile(name, kDamaged);
             // Damaged once before: its first copy is taken.
             AtFirstByte ignored;
             EXPECT_TRUE(Save(name, ignored, kJudgedDamaged).Saved());
             WriteTextFile(name, kDamaged);
             return name;
         },
         true, nullptr,
         [](const std::string& f, const AtFirstByte&) {
             EXPECT_EQ(ReadTextFile(f + "/" + std::string(251, 'p') + ".xml"), "new");
             std::vector<std::string> kept;
             for (const auto& entry : fs::directory_iterator(f)) {
                 const std::string name = entry.path().filename().string();
                 EXPECT_LE(name.size(), Platform::LongestNameIn(f)) << name;
                 if (name.find(".unreadable") != std::string::npos)
                     kept.push_back(name);
             }
             ASSERT_EQ(kept.size(), 2u) << "two copies under names of their own";
             EXPECT_NE(kept[0], kept[1]);
             for (const std::string& name : kept)
                 EXPECT_EQ(ReadTextFile(f + "/" + name), kDamaged);
         }},
        {"a second hard link keeps the old content", false,
         [](const std::string& f) {
             WriteTextFile(f + "/prefs.xml", "old");
             fs::create_hard_link(f + "/prefs.xml", f + "/second.xml");
             return f + "/prefs.xml";
         },
         false, nullptr,
         [](const std::string& f, const AtFirstByte&) {
             EXPECT_EQ(ReadTextFile(f + "/prefs.xml"), "new");
             EXPECT_EQ(ReadTextFile(f + "/second.xml"), "old") << "the save gives the file a name of its own";
         }},
    };
}

/** Whether the file system below `folder` keeps user attributes and access control lists. */
bool KeepsAttributes(const std::string& folder)
{
    const std::string probe = folder + "/probe";
    WriteTextFile(probe, "");
    const bool keeps = ::setxattr(probe.c_str(), kNote, "x", 1, 0) == 0 &&
                       ::setxattr(probe.c_str(), kAcl, Acl(6, 6, 4, 6, 4).data(), Acl(6, 6, 4, 6, 4).size(), 0) == 0;
    fs::remove(probe);
    return keeps;
}

TEST(ReplaceFile, EachPlaceASaveMeets)
{
    const bool root = ::geteuid() == 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.mWhat);
        TempFolder temp;
        const std::string folder = fs::canonical(temp.Path()).string();
        if (c.mAsRoot && !root) {
            std::printf("skipped without root's rights: %s\n", c.mWhat);
            continue;
        }
        if (std::string(c.mWhat).find("list") != std::string::npos && !KeepsAttributes(folder)) {
            std::printf("skipped, the file system keeps no attributes: %s\n", c.mWhat);
            continue;
        }
        const std::string path = c.mPrepare(folder);
        if (path.empty()) {
            std::printf("skipped, the file system cannot mark a file immutable here: %s\n", c.mWhat);
            continue;
        }
        AtFirstByte first;
        const Velmora::Replaced replaced = Save(path, first, c.mJudged ? kJudgedDamaged : nullptr);
        if (c.mWhy == nullptr) {
            EXPECT_TRUE(replaced.Saved()) << replaced.mWhy;
        } else {
            EXPECT_FALSE(replaced.Saved());
            EXPECT_NE(replaced.mWhy.find(c.mWhy), std::string::npos) << replaced.mWhy;
            EXPECT_FALSE(first.mSeen) << "nothing is written for a save that cannot take the name";
        }
        c.mCheck(folder, first);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            EXPECT_NE(entry.path().extension(), ".saving") << "a temporary file is left: " << entry.path();
    }
}

// Two instances load one damaged file: the first save keeps it aside and writes a good one; the
// second, later, judges the file it now finds, another instance's good one, and replaces it
// without moving it aside.
TEST(ReplaceFile, AFileAnotherInstanceMendedIsNotKeptAside)
{
    TempFolder temp;
    const std::string file = temp.Path() + "/prefs.xml";
    WriteTextFile(file, kDamaged);
    const PathTools::FileStamp first = PathTools::StampOf(file);
    const PathTools::FileStamp second = PathTools::StampOf(file);
    const auto judgedAgainst = [](PathTools::FileStamp met) {
        return [met](const std::string& path) { return PathTools::StampOf(path) != met; };
    };
    AtFirstByte ignored;
    Velmora::Replaced replaced = Save(file, ignored, judgedAgainst(first));
    ASSERT_TRUE(replaced.Saved()) << replaced.mWhy;
    EXPECT_EQ(replaced.mKeptAs, file + ".unreadable");
    EXPECT_EQ(ReadTextFile(file + ".unreadable"), kDamaged);

    replaced = Save(file, ignored, judgedAgainst(second));
    ASSERT_TRUE(replaced.Saved()) << replaced.mWhy;
    EXPECT_TRUE(replaced.mKeptAs.empty());
    EXPECT_FALSE(fs::exists(file + ".unreadable.2")) << "the mended file is not taken for the damaged one";
    EXPECT_EQ(ReadTextFile(file + ".unreadable"), kDamaged);
}

/** Where the refusals case keeps its files between the test process and its unprivileged child. */
constexpr const char* kRefusalsFolder = "HARVEN_TEST_REFUSALS_FOLDER";

// A refusal names its true cause, for a user who may not do what the save needs: another user's
// file in a folder that keeps files for their owners (as /tmp does), a folder the user may not
// write, a file the user made read-only. Run as root, root makes the files and a child under the
// user id 65534 saves them.
TEST(ReplaceFile, ARefusalNamesItsCause)
{
    const char* prepared = std::getenv(kRefusalsFolder);
    if (::geteuid() == 0) {
        TempFolder base;
        const std::string folder = fs::canonical(base.Path()).string();
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        for (const auto& [name, mode] : {std::pair<const char*, mode_t>{"sticky", 01777}, {"closed", 0755}}) {
            fs::create_directory(folder + "/" + name);
            ASSERT_EQ(::chmod((folder + "/" + name).c_str(), mode), 0);
            WriteTextFile(folder + "/" + name + "/roots.xml", "old");
            ASSERT_EQ(::chmod((folder + "/" + name + "/roots.xml").c_str(), 0666), 0);
        }
        fs::create_directory(folder + "/own");
        ASSERT_EQ(::chown((folder + "/own").c_str(), kOtherUser, kOtherUser), 0);
        WriteTextFile(folder + "/own/read-only.xml", "old");
        ASSERT_EQ(::chown((folder + "/own/read-only.xml").c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chmod((folder + "/own/read-only.xml").c_str(), 0444), 0);
        ::setenv(kRefusalsFolder, folder.c_str(), 1);
        const UnprivilegedRun::Where where = UnprivilegedRun::Start();
        ::unsetenv(kRefusalsFolder);
        if (where == UnprivilegedRun::Where::CannotDrop)
            GTEST_SKIP() << "could not run the saves as the user id 65534";
        for (const char* name : {"sticky/roots.xml", "closed/roots.xml", "own/read-only.xml"})
            EXPECT_EQ(ReadTextFile(folder + "/" + name), "old") << name;
        return;
    }
    if (prepared == nullptr)
        GTEST_SKIP() << "needs root's rights to make another user's files";
    const std::string folder = prepared;
    const struct
    {
        const char* mFile;
        std::string mWhy;
    } cases[] = {
        {"sticky/roots.xml",
         "the file is another user's, and its folder " + folder + "/sticky lets only a file's owner replace it"},
        {"closed/roots.xml", "the folder " + folder + "/closed cannot be written"},
        {"own/read-only.xml", "the file is read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mFile);
        AtFirstByte first;
        const Velmora::Replaced replaced = Save(folder + "/" + c.mFile, first);
        EXPECT_FALSE(replaced.Saved());
        EXPECT_EQ(replaced.mWhy, c.mWhy);
        for (const auto& entry : fs::directory_iterator(fs::path(folder + "/" + c.mFile).parent_path()))
            EXPECT_NE(entry.path().extension(), ".saving") << "a temporary file is left: " << entry.path();
    }
}

std::vector<std::string> gFlushed;

// Every copy reaches the disk: the new content before it takes the name (and before a damaged
// file leaves it), the folder's entries after the copy aside and after the rename.
TEST(ReplaceFile, EveryCopyIsFlushed)
{
    TempFolder temp;
    const std::string folder = fs::canonical(temp.Path()).string();
    const std::string file = folder + "/prefs.xml";
    WriteTextFile(file, kDamaged);
    std::string temporary;
    Velmora::ReplaceOptions options;
    options.mReadsWhole = kJudgedDamaged;
    Platform::SetFlushObserver([](const std::string& path) { gFlushed.push_back(path); });
    const Velmora::Replaced replaced = Velmora::ReplaceFile(
        file,
        [&](const std::string& path) {
            temporary = path;
            WriteTextFile(path, "new");
            return true;
        },
        options);
    Platform::SetFlushObserver(nullptr);
    ASSERT_TRUE(replaced.Saved()) << replaced.mWhy;
    const std::vector<std::string> expected = {temporary, folder, temporary, folder};
    EXPECT_EQ(gFlushed, expected);
}

} // namespace
