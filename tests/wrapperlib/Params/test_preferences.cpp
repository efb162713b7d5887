/*
 * Runs Preferences against real files in temporary folders and checks both the XML text on disk
 * and the values read back. The fixture points the home and the resources folder at those folders,
 * so a test lays out FilePath(), calls Load or Save, then looks at the values, the captured log
 * and the files around it. Parameters come out as an ordered list, GUI values by name. What Load
 * met decides what a later Save does with the file in place: one read whole is replaced, a damaged
 * one is first kept aside. Load also drops values set before it, so the tests that do both set
 * theirs after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "CommaLocale.h"
#include "basictools/KeepAsideCases.h"
#include "basictools/Resources.h"
#include "platform/Platform.h"
#include "log/LogTestSupport.h"
#include "platform/UnprivilegedRun.h"
#include "wrapperlib/src/Params/Preferences.h"

#include "ParamsTestSupport.h"

namespace {

using Velmora::Resources;
using Velmora::WrapperLib::Preferences;

/** A product folder with "resources" as the resources folder, and a home whose user folder has
    its "tmp". */
class PreferencesFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The home is redirected before the Resources instance is dropped and made again, so
        // whatever the new instance works out about the user folder starts from the temporary
        // home.
        Platform::SetHomeFolderOverride(mHome.Path());
        Resources::DestroyInstance();
        boost::filesystem::create_directories(mProduct.Path() + "/resources");
        Resources::Instance()->SetResourcesFolder(mProduct.Path() + "/resources");
        // Needs the instance set up above, since TmpFolder() asks it for the user folder. Save
        // does not create this folder itself and fails without it.
        boost::filesystem::create_directories(TmpFolder());
    }
    void TearDown() override
    {
        // The instance and the home override are shared by the whole process, so they are undone
        // here. gtest calls TearDown before the fixture's members are destroyed, so mHome and
        // mProduct are still alive at this point.
        Resources::DestroyInstance();
        Platform::SetHomeFolderOverride("");
    }

    // Asks the current Resources instance on each call, so the path holds only between SetUp and
    // TearDown.
    std::string TmpFolder() const { return Resources::Instance()->GetUserFolder() + "/tmp"; }
    std::string FilePath() const { return TmpFolder() + "/plugin.pref.xml"; }

    TempFolder mHome;
    TempFolder mProduct;
    ParamsTest::LogCapture mLog;
};

TEST_F(PreferencesFile, LivesInTheUsersDataFolderNotBesideTheResources)
{
    EXPECT_EQ(Preferences::GetFilePath(), FilePath());
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins with"
    // and a path elsewhere gives npos.
    EXPECT_EQ(FilePath().rfind(mHome.Path() + "/.local/share/Velmora/", 0), 0u) << FilePath();
}

TEST_F(PreferencesFile, SavesParamsInOrderThenGuiValuesByNameWithSixDecimals)
{
    Preferences preferences;
    preferences.SetValue("Zeta", 0.5f);
    preferences.SetValue("Alpha", 0.1234567f);
    // A second value for a known name changes its entry where it stands: Zeta stays ahead of Alpha
    // with 0.25, and the list has two entries, not three. GUI values behave differently, being set
    // as b, a and written as a, b.
    preferences.SetValue("Zeta", 0.25f);
    preferences.SetGuiValue("b", 2.0f);
    preferences.SetGuiValue("a", 1.0f);
    ASSERT_TRUE(preferences.Save());

    const std::string text = ReadTextFile(FilePath());
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
    const std::vector<std::string> order = {
        "<param name=\"Zeta\" value=\"0.250000\"/>", "<param name=\"Alpha\" value=\"0.123457\"/>",
        "<gui name=\"a\" value=\"1.000000\"/>", "<gui name=\"b\" value=\"2.000000\"/>"};
    // Each search starts where the previous element was found, so an element written ahead of its
    // predecessor gives npos. This checks the order as well as the presence.
    std::size_t at = 0;
    for (const std::string& element : order)
    {
        const std::size_t found = text.find(element, at);
        ASSERT_NE(found, std::string::npos) << element << " after " << at << " in\n" << text;
        at = found;
    }

    Preferences loaded;
    ASSERT_TRUE(loaded.Load());
    ASSERT_EQ(loaded.GetParamValues().size(), 2u);
    EXPECT_EQ(loaded.GetParamValues()[0].mName, "Zeta");
    EXPECT_FLOAT_EQ(loaded.GetParamValues()[0].mValue, 0.25f);
    // Starts at a value the file does not hold, so the 2.0 below must have come from the lookup.
    float value = -1.0f;
    EXPECT_TRUE(loaded.GetGuiValue("b", value));
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_FALSE(loaded.GetGuiValue("c", value));
    EXPECT_FLOAT_EQ(value, 2.0f) << "a missing name leaves the out value";
}

TEST_F(PreferencesFile, ReadsValuesTheWayTheStandardConversionDoes)
{
    WriteTextFile(FilePath(), "<rootnode>"
                              "<param name=\"A\" value=\"abc\"/><param name=\"B\" value=\"1e-3\"/>"
                              "<param name=\"A\" value=\"0.75xyz\"/><Param name=\"C\" value=\"1\"/>"
                              "<other name=\"D\" value=\"1\"/><gui name=\"g\" value=\"1\"/>"
                              "<gui name=\"g\" value=\"3\"/></rootnode>");
    Preferences preferences;
    ASSERT_TRUE(preferences.Load());
    const std::vector<Velmora::WrapperLib::PreferenceEntry>& entries = preferences.GetParamValues();
    ASSERT_EQ(entries.size(), 3u) << "other element names are skipped, a name may come twice";
    // The conversion takes the longest leading number: "abc" has none and gives 0, "1e-3" gives
    // 0.001 and "0.75xyz" stops at the x with 0.75. Element names are matched by case, so Param is
    // skipped like other.
    EXPECT_FLOAT_EQ(entries[0].mValue, 0.0f);
    EXPECT_FLOAT_EQ(entries[1].mValue, 0.001f);
    EXPECT_FLOAT_EQ(entries[2].mValue, 0.75f);
    float gui = 0.0f;
    EXPECT_TRUE(preferences.GetGuiValue("g", gui));
    EXPECT_FLOAT_EQ(gui, 3.0f) << "a later gui element wins";

    // With A at index 0 and again at index 2, the update stops at the first match.
    preferences.SetValue("A", 0.5f);
    EXPECT_FLOAT_EQ(preferences.GetParamValues()[0].mValue, 0.5f);
    EXPECT_FLOAT_EQ(preferences.GetParamValues()[2].mValue, 0.75f) << "only the first entry is updated";
}

// A host may leave the process under a decimal-comma locale: the file is written in C form there
// and reads back the same in C and under that locale.
TEST_F(PreferencesFile, ASaveUnderACommaLocaleReadsBackTheSameInEveryLocale)
{
    {
        // The inner block limits the locale to the save, so the first check after it runs in C
        // again.
        ASSERT_COMMA_LOCALE(locale);
        Preferences preferences;
        preferences.SetValue("Speed", 0.25f);
        preferences.SetValue("Mix", 0.1234567f);
        preferences.SetGuiValue("zoom", 1.5f);
        ASSERT_TRUE(preferences.Save());
        const std::string text = ReadTextFile(FilePath());
        EXPECT_NE(text.find("<param name=\"Speed\" value=\"0.250000\"/>"), std::string::npos) << text;
        EXPECT_NE(text.find("<gui name=\"zoom\" value=\"1.500000\"/>"), std::string::npos) << text;
        // The whole text is searched because the expected file has no comma of its own, so one
        // found here would come from number formatting.
        EXPECT_EQ(text.find(','), std::string::npos) << text;
    }
    // A failed ASSERT inside the lambda returns from the lambda only, so the test goes on with its
    // next step. The where text tells which run a failure belongs to.
    const auto check = [&](const char* where) {
        Preferences loaded;
        ASSERT_TRUE(loaded.Load()) << where;
        ASSERT_EQ(loaded.GetParamValues().size(), 2u) << where;
        EXPECT_EQ(loaded.GetParamValues()[0].mValue, 0.25f) << where;
        // The save rounded 0.1234567 to the six decimals 0.123457, and that text is what must read
        // back. The comparison is exact, so a reading that differs in the last bit under one
        // locale fails.
        EXPECT_EQ(loaded.GetParamValues()[1].mValue, 0.123457f) << where;
        float zoom = 0.0f;
        EXPECT_TRUE(loaded.GetGuiValue("zoom", zoom)) << where;
        EXPECT_EQ(zoom, 1.5f) << where;
    };
    check("in C");
    ASSERT_COMMA_LOCALE(locale);
    check("under the comma locale");
}

// The earlier version wrote "0,250000" under a decimal-comma locale: such a value reads whole,
// in C and under that locale alike, and the file is kept in use (not moved aside).
TEST_F(PreferencesFile, ValuesWrittenWithADecimalCommaReadWhole)
{
    WriteTextFile(FilePath(), "<rootnode>"
                              "<param name=\"A\" value=\"0,250000\"/><param name=\"B\" value=\"1,000000\"/>"
                              "<param name=\"C\" value=\"0,5,1\"/><gui name=\"g\" value=\"2,500000\"/>"
                              "</rootnode>");
    const auto check = [&](const char* where) {
        Preferences preferences;
        ASSERT_TRUE(preferences.Load()) << where;
        const std::vector<Velmora::WrapperLib::PreferenceEntry>& entries = preferences.GetParamValues();
        ASSERT_EQ(entries.size(), 3u) << where;
        EXPECT_EQ(entries[0].mValue, 0.25f) << where;
        EXPECT_EQ(entries[1].mValue, 1.0f) << where;
        // Two commas rule out a decimal comma, so the conversion stops at the first one and gives
        // 0. A conversion that followed the comma locale would give 0.5, so 0 in both runs also
        // shows that the locale plays no part.
        EXPECT_EQ(entries[2].mValue, 0.0f) << where << ": a list is no decimal comma, read as before";
        float gui = 0.0f;
        EXPECT_TRUE(preferences.GetGuiValue("g", gui)) << where;
        EXPECT_EQ(gui, 2.5f) << where;
        // Had the load counted the file as unreadable, this save would leave an ".unreadable"
        // copy. It also turns the values into the point form: "0,250000" becomes "0.250000".
        ASSERT_TRUE(preferences.Save()) << where;
        EXPECT_FALSE(boost::filesystem::exists(FilePath() + ".unreadable")) << where;
        EXPECT_NE(ReadTextFile(FilePath()).find("value=\"0.250000\""), std::string::npos) << where;
    };
    check("in C");
    // The first check saved the file in point form, so the comma text has to be put back or the
    // second run would not read any decimal comma.
    WriteTextFile(FilePath(), "<rootnode><param name=\"A\" value=\"0,250000\"/><param name=\"B\" value=\"1,000000\"/>"
                              "<param name=\"C\" value=\"0,5,1\"/><gui name=\"g\" value=\"2,500000\"/></rootnode>");
    ASSERT_COMMA_LOCALE(locale);
    check("under the comma locale");
}

// A parameter value is normalised: one that is not a finite number in 0..1 is left out with a
// line naming it, and the rest of the file is kept (GUI values are not parameters).
TEST_F(PreferencesFile, ParamValuesOutsideTheNormalisedRangeAreLeftOut)
{
    // Both bounds belong to the range, so Low at 0 and High at 1 stay. A nan compares false with
    // either bound, so a test for "below 0 or above 1" alone would let it through.
    WriteTextFile(FilePath(), "<rootnode>"
                              "<param name=\"A\" value=\"nan\"/><param name=\"B\" value=\"-5\"/>"
                              "<param name=\"C\" value=\"1e30\"/><param name=\"D\" value=\"inf\"/>"
                              "<param name=\"Size\" value=\"-nan\"/><param name=\"E\" value=\"1.5\"/>"
                              "<param name=\"Low\" value=\"0\"/><param name=\"High\" value=\"1\"/>"
                              "<gui name=\"g\" value=\"3\"/></rootnode>");
    Preferences preferences;
    ASSERT_TRUE(preferences.Load());
    const std::vector<Velmora::WrapperLib::PreferenceEntry>& entries = preferences.GetParamValues();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].mName, "Low");
    EXPECT_EQ(entries[1].mName, "High");
    EXPECT_FLOAT_EQ(entries[1].mValue, 1.0f);
    // Matching ": param " before the name and " has the value" after it ties each line to the
    // whole name, so a short name such as E cannot be found inside another word.
    for (const char* name : {"A", "B", "C", "D", "Size", "E"})
        EXPECT_TRUE(mLog.Contains(std::string(": param ") + name + " has the value")) << name << mLog.Text();
    EXPECT_TRUE(mLog.Contains("param A has the value \"nan\", not a number in 0..1: left out"));
    float gui = 0.0f;
    EXPECT_TRUE(preferences.GetGuiValue("g", gui));
    // 3 lies outside 0..1 and is kept, since the range applies to param elements only.
    EXPECT_FLOAT_EQ(gui, 3.0f);
}

TEST_F(PreferencesFile, BadFilesFailWithTheirReasonAndKeepWhatWasReadBefore)
{
    struct Case
    {
        const char* what;
        const char* content;  // null: no file
        // A piece of the expected log text, enough to tell this failure from the others.
        const char* logText;
        // How many param entries remain after the failed load, that is, those read before the
        // error.
        std::size_t paramsKept;
    };
    // Elements are taken in order until one fails: with the value missing on B, A is kept, B stops
    // the load and C is never reached, which leaves 1. The malformed text also holds an A, but the
    // parse fails before any element is taken, which leaves 0. The name is required even on an
    // element that would be skipped.
    const Case cases[] = {
        {"a folder in its place", nullptr, "[XML] Error on parse preferences file ", 0},
        {"empty", "", "invalid string position", 0},
        {"no rootnode", "<other/>", " Error on opening preferences XML file : ", 0},
        {"malformed", "<rootnode><param name=\"A\" value=\"1\"", "[XML] Error on parse preferences file ", 0},
        {"value missing",
         "<rootnode><param name=\"A\" value=\"1\"/><param name=\"B\"/><param name=\"C\" value=\"1\"/></rootnode>",
         "Attribute (value) required not defined", 1},
        {"name missing on a skipped element", "<rootnode><other value=\"1\"/></rootnode>",
         "Attribute (name) required not defined", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The path may hold a folder or a file from the previous case, and it has to be free
        // before the next one is laid out.
        boost::filesystem::remove(FilePath());
        boost::filesystem::remove_all(FilePath());
        if (c.content != nullptr)
            WriteTextFile(FilePath(), c.content);
        else
            boost::filesystem::create_directory(FilePath());
        // Drops the lines of earlier cases, which could otherwise satisfy the text check below.
        mLog.Clear();
        Preferences preferences;
        preferences.SetGuiValue("stale", 1.0f);
        EXPECT_FALSE(preferences.Load());
        EXPECT_TRUE(mLog.Contains(c.logText)) << mLog.Text();
        EXPECT_TRUE(mLog.Contains(FilePath()));
        EXPECT_EQ(preferences.GetParamValues().size(), c.paramsKept);
        float stale = 0.0f;
        EXPECT_FALSE(preferences.GetGuiValue("stale", stale)) << "a load starts empty";
    }
}

// A first start has no file yet: nothing to apply, and nothing wrong.
TEST_F(PreferencesFile, NoFileYetLoadsNothingAndLogsNoError)
{
    ParamsTest::ConfigureLog("gui debug\n");
    mLog.Clear();
    Preferences preferences;
    preferences.SetValue("stale", 1.0f);
    // Load returns false both for a missing file and for a bad one. Only the log tells them apart:
    // an info line here, an error there. The stale value goes in either case.
    EXPECT_FALSE(preferences.Load());
    EXPECT_TRUE(preferences.GetParamValues().empty());
    // "Error" is the word used in the message texts, "| error" is the level column of a log line,
    // so both forms are ruled out.
    EXPECT_FALSE(mLog.Contains("Error")) << mLog.Text();
    EXPECT_FALSE(mLog.Contains("| error")) << mLog.Text();
    EXPECT_TRUE(mLog.Contains("| info   | No preferences file yet: " + FilePath())) << mLog.Text();
    ParamsTest::ConfigureLog("");
}

TEST_F(PreferencesFile, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    Preferences first;
    first.SetValue("Old", 0.5f);
    ASSERT_TRUE(first.Save());
    const std::string before = ReadTextFile(FilePath());

    // A reader that opened the previous file keeps reading it whole: the new content goes to a
    // new file that takes the name, the old one is never truncated in place.
    std::ifstream earlierReader(FilePath(), std::ios::binary);
    // Only the open happens before the second save. The reading comes after it, so the comparison
    // would show a file that was truncated or rewritten in place.
    ASSERT_TRUE(earlierReader.is_open());
    Preferences second;
    second.SetValue("New", 0.25f);
    ASSERT_TRUE(second.Save());
    const std::string seenByEarlierReader((std::istreambuf_iterator<char>(earlierReader)),
                                          std::istreambuf_iterator<char>());
    EXPECT_EQ(seenByEarlierReader, before);
    EXPECT_NE(ReadTextFile(FilePath()).find("New"), std::string::npos);

    // Counts the entries of the folder other than the preferences file itself, so 0 means that
    // nothing else was left there.
    std::size_t files = 0;
    for (const auto& entry : boost::filesystem::directory_iterator(TmpFolder()))
        files += entry.path().filename() == "plugin.pref.xml" ? 0 : 1;
    EXPECT_EQ(files, 0u) << "no temporary file stays behind";
}

// A user who keeps the file as a link (dotfiles in another folder) keeps the link: the save
// writes through to its target.
TEST_F(PreferencesFile, SaveThroughALinkKeepsTheLink)
{
    const std::string dotfiles = mHome.Path() + "/dotfiles";
    boost::filesystem::create_directories(dotfiles);
    WriteTextFile(dotfiles + "/plugin.pref.xml", "<old/>");
    // A relative link is resolved from the folder that holds it, not from the working directory,
    // so the target is worked out relative to TmpFolder().
    boost::filesystem::create_symlink(boost::filesystem::relative(dotfiles + "/plugin.pref.xml", TmpFolder()),
                                      FilePath());
    ASSERT_EQ(ReadTextFile(FilePath()), "<old/>");
    Preferences preferences;
    preferences.SetValue("Linked", 0.5f);
    ASSERT_TRUE(preferences.Save());
    EXPECT_TRUE(boost::filesystem::is_symlink(FilePath()));
    // Read through the target's own path: the name is still a link and the new content has arrived
    // behind it.
    EXPECT_NE(ReadTextFile(dotfiles + "/plugin.pref.xml").find("Linked"), std::string::npos);
    Preferences read;
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.GetParamValues().size(), 1u);
}

TEST_F(PreferencesFile, SaveWithoutTheTmpFolderFailsAndKeepsTheValues)
{
    boost::filesystem::remove_all(TmpFolder());
    Preferences preferences;
    preferences.SetValue("A", 0.5f);
    EXPECT_FALSE(preferences.Save());
    EXPECT_TRUE(mLog.Contains(" Failed to save preferences on file " + FilePath())) << mLog.Text();
    EXPECT_EQ(preferences.GetParamValues().size(), 1u);
    // A is not set again, so this save works from the entry that the failed one left in the
    // object.
    boost::filesystem::create_directories(TmpFolder());
    EXPECT_TRUE(preferences.Save()) << "a later save tries again";
}

// A file the load could not read, wherever it lies and whatever is beside it, is kept under a
// free name beside the file its name leads to before the save; a file read whole is written over.
TEST_F(PreferencesFile, AFileTheLoadCouldNotReadIsKeptUnderAFreeNameBeforeTheSave)
{
    namespace fs = boost::filesystem;
    // The param tag is never closed, so the parse fails and none of its values is taken.
    const std::string damaged = "<rootnode><param name=\"A\" value=\"1\"";
    for (const KeepAsideTest::Case& c : KeepAsideTest::Cases())
    {
        SCOPED_TRACE(c.mWhat);
        fs::remove_all(TmpFolder());
        fs::create_directories(TmpFolder());
        TempFolder synced;
        // Prepare returns the path that the copy's name is built from: target plus c.mKept. For a
        // file reached through a link, the copy is therefore looked for beside the target and not
        // beside the link.
        const std::string target = KeepAsideTest::Prepare(c, FilePath(), synced.Path() + "/prefs.xml", damaged);
        mLog.Clear();
        Preferences preferences;
        EXPECT_FALSE(preferences.Load());
        // Set after the load, which would have dropped it.
        preferences.SetValue("New", 0.5f);
        ASSERT_TRUE(preferences.Save()) << mLog.Text();
        KeepAsideTest::ExpectKept(c, FilePath(), target, damaged);
        EXPECT_TRUE(mLog.Contains("is kept as " + target + c.mKept)) << mLog.Text();
        Preferences read;
        ASSERT_TRUE(read.Load());
        ASSERT_EQ(read.GetParamValues().size(), 1u);
        EXPECT_EQ(read.GetParamValues()[0].mName, "New");
        ASSERT_TRUE(read.Save());
        EXPECT_EQ(ReadTextFile(target + c.mKept), damaged) << "a file read whole is written over, the copy stays";
    }
}

// Two instances load one damaged file; the first save keeps it aside and writes a good one, and
// the second, later, writes over that good file instead of taking it for the damaged one.
TEST_F(PreferencesFile, TheFileAnotherInstanceMendedIsNotKeptAside)
{
    namespace fs = boost::filesystem;
    const std::string damaged = "<rootnode><param name=\"A\" value=\"1\"";
    WriteTextFile(FilePath(), damaged);
    Preferences first;
    Preferences second;
    // Both loads fail before either save, so second still carries its failed load when the file
    // has already become good.
    EXPECT_FALSE(first.Load());
    EXPECT_FALSE(second.Load());
    first.SetValue("First", 0.5f);
    ASSERT_TRUE(first.Save()) << mLog.Text();
    second.SetValue("Second", 0.5f);
    ASSERT_TRUE(second.Save()) << mLog.Text();
    EXPECT_EQ(ReadTextFile(FilePath() + ".unreadable"), damaged);
    // ".unreadable" is taken by now, so a second copy would have needed another name; its absence
    // shows that second kept nothing aside.
    EXPECT_FALSE(fs::exists(FilePath() + ".unreadable.2"));
    Preferences read;
    ASSERT_TRUE(read.Load());
    ASSERT_EQ(read.GetParamValues().size(), 1u);
    // Saving does not merge: second writes only its own values, and the entry from first is gone.
    EXPECT_EQ(read.GetParamValues()[0].mName, "Second");
}

// What another user's private file is to this process (here one it may only write): not read,
// so kept aside whole before the save takes the name.
TEST_F(PreferencesFile, AFileThatCannotBeOpenedIsKeptAsideBeforeTheSave)
{
    // File modes do not stop root from reading. Run as root, the load would succeed and nothing
    // would be kept aside.
    HARVEN_RUN_UNPRIVILEGED();
    namespace fs = boost::filesystem;
    const std::string before = "<rootnode><param name=\"Kept\" value=\"0.5\"/></rootnode>";
    WriteTextFile(FilePath(), before);
    // Sets exactly this permission and clears the rest, so the content is well formed and only the
    // opening for reading fails.
    fs::permissions(FilePath(), fs::owner_write);
    Preferences preferences;
    EXPECT_FALSE(preferences.Load());
    ASSERT_TRUE(preferences.Save()) << mLog.Text();
    const std::string kept = FilePath() + ".unreadable";
    ASSERT_TRUE(fs::exists(kept)) << mLog.Text();
    // The test took the read permission away from the original, so it is granted on the copy
    // before its content is compared.
    fs::permissions(kept, fs::owner_read | fs::owner_write);
    EXPECT_EQ(ReadTextFile(kept), before);
    EXPECT_TRUE(preferences.Load()) << "the new file reads";
}

// A refused save names its reason in the log line, and the values stay for the next save.
TEST_F(PreferencesFile, ARefusedSaveSaysWhy)
{
    namespace fs = boost::filesystem;
    const struct {
        const char* mWhat;
        // Brings the file or its folder into the state in which the save has to refuse.
        std::function<void(const std::string& file)> mRefuse;
        const char* mWhy;
    } cases[] = {
        {"read-only", [](const std::string& file) {
             WriteTextFile(file, "<rootnode/>");
             // Putting a new file under an existing name needs rights on the folder, not on the
             // old file. The refusal therefore depends on the save looking at the file's own
             // permissions.
             fs::permissions(file, fs::owner_read);
         }, "the file is read-only"},
        {"damaged and read-only", [](const std::string& file) {
             // Damage alone leads to a copy aside and a successful save. With the file read-only
             // as well, the refusal has to win.
             WriteTextFile(file, "<rootnode");
             fs::permissions(file, fs::owner_read);
         }, "the file is read-only"},
        {"no folder", [](const std::string& file) { fs::remove_all(fs::path(file).parent_path()); },
         "does not exist"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        fs::remove_all(TmpFolder());
        fs::create_directories(TmpFolder());
        c.mRefuse(FilePath());
        Preferences preferences;
        // The result is left unchecked because it is not what is tested: the damaged and the
        // missing file both fail to load.
        preferences.Load();
        preferences.SetValue("A", 0.5f);
        // Cleared after the load, so the reason found below must come from the save.
        mLog.Clear();
        EXPECT_FALSE(preferences.Save());
        EXPECT_TRUE(mLog.Contains(" Failed to save preferences on file " + FilePath() + ": ")) << mLog.Text();
        EXPECT_TRUE(mLog.Contains(c.mWhy)) << mLog.Text();
        EXPECT_EQ(preferences.GetParamValues().size(), 1u);
        // Lifts whichever obstacle the case set up: the folder is made again if it is gone, and
        // the file becomes writable.
        fs::create_directories(TmpFolder());
        boost::system::error_code ignored;
        // In the "no folder" case there is no file yet, and the overload without an error code
        // would throw.
        fs::permissions(FilePath(), fs::owner_read | fs::owner_write, ignored);
        EXPECT_TRUE(preferences.Save()) << mLog.Text();
    }
}

} // namespace
