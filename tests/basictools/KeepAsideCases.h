#pragma once
// The places a file that could not be read meets when it is kept aside, shared by the tests of
// every reader that keeps one: nothing beside it, earlier copies, a folder or a link at the
// copy's name, and the file reached through a link from another folder.

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <functional>
#include <string>
#include <vector>

#include "log/LogTestSupport.h"

namespace KeepAsideTest {

using Step = std::function<void(const std::string& target)>;

struct Case
{
    const char* mWhat;
    bool mLinked;      ///< the name is a link to the file, which lies in another folder
    Step mBefore;      ///< puts what the case needs beside the file (`target`)
    const char* mKept; ///< the suffix the file's bytes must end under, beside `target`
    Step mUnchanged;   ///< checks that what mBefore made is as it was
};

inline std::vector<Case> Cases()
{
    namespace fs = boost::filesystem;
    const Step nothing = [](const std::string&) {};
    const Step earlier = [](const std::string& t) { WriteTextFile(t + ".unreadable", "first"); };
    const Step earlierKept = [](const std::string& t) { EXPECT_EQ(ReadTextFile(t + ".unreadable"), "first"); };
    return {
        {"nothing beside", false, nothing, ".unreadable", nothing},
        {"an earlier copy", false, earlier, ".unreadable.2", earlierKept},
        {"two earlier copies", false,
         [=](const std::string& t) {
             earlier(t);
             WriteTextFile(t + ".unreadable.2", "second");
         },
         ".unreadable.3",
         [=](const std::string& t) {
             earlierKept(t);
             EXPECT_EQ(ReadTextFile(t + ".unreadable.2"), "second");
         }},
        {"a folder at the copy's name", false, [](const std::string& t) { fs::create_directories(t + ".unreadable/x"); },
         ".unreadable.2", [](const std::string& t) { EXPECT_TRUE(fs::is_directory(t + ".unreadable/x")); }},
        {"a link at the copy's name", false, [](const std::string& t) { fs::create_symlink("nowhere", t + ".unreadable"); },
         ".unreadable.2", [](const std::string& t) { EXPECT_EQ(fs::read_symlink(t + ".unreadable"), "nowhere"); }},
        {"through a link", true, nothing, ".unreadable", nothing},
    };
}

/** Makes the file at `name` with `content` (at `elsewhere` behind a link at `name` for a linked
    case) and what the case puts beside it; the file's own path. */
inline std::string Prepare(const Case& c, const std::string& name, const std::string& elsewhere,
                           const std::string& content)
{
    const std::string target = c.mLinked ? elsewhere : name;
    WriteTextFile(target, content);
    if (c.mLinked)
        boost::filesystem::create_symlink(target, name);
    c.mBefore(target);
    return target;
}

/** After the keep: the bytes beside the file under the case's name, the rest as it was, a link
    still a link with nothing kept beside it. */
inline void ExpectKept(const Case& c, const std::string& name, const std::string& target, const std::string& content)
{
    namespace fs = boost::filesystem;
    EXPECT_EQ(ReadTextFile(target + c.mKept), content);
    c.mUnchanged(target);
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(name)), c.mLinked);
    if (c.mLinked) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(name + ".unreadable")));
    }
}

} // namespace KeepAsideTest
