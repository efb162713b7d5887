// The MIDI assignment configuration files: round trips, the exact form written, the hardware
// controller list, and damaged files, which change nothing and are never overwritten unseen.

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

#include "basictools/KeepAsideCases.h"
#include "jucevelmoralib/src/Midi/MidiConfigManager.h"
#include "log/LogTestSupport.h"
#include "platform/UnprivilegedRun.h"
#include "wrapperlib/Params/ParamsTestSupport.h"

using namespace Velmora::JuceVelmoraLib;

namespace {

int gFsyncError = 0; // the errno the next fsync calls fail with (a full disk); 0 lets them through

} // namespace

// Interposed to make a save meet a full disk where it flushes the new content.
extern "C" __attribute__((visibility("default"))) int fsync(int descriptor)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (gFsyncError != 0)
    {
        errno = gFsyncError;
        return -1;
    }
    return real(descriptor);
}

namespace {

const char* const kFactoryFile = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
	<defaultmidiconfig name="A"/>
	<midiconfig name="A">
		<assignment controller="7" channel="0" paramid="42"/>
		<assignment controller="129" channel="15" paramid="9" min="0.5" max="1.7" isrelative="1" takeover="hook"/>
	</midiconfig>
	<midiconfig name="B">
		<assignment controller="1" channel="2" paramid="5" min="-0.3" takeover="scale"/>
	</midiconfig>
</rootnode>
)";

struct Assignment
{
    std::int32_t mParamId = 0;
    float mMin = 0, mMax = 0;
    bool mRelative = false;
    std::int32_t mTakeover = 0;
};

Assignment Get(const MidiConfigManager& manager, int controller, int channel)
{
    Assignment a;
    manager.GetAssignment(controller, channel, a.mParamId, a.mMin, a.mMax, a.mRelative, a.mTakeover, true);
    return a;
}

bool SameConfigs(const MidiConfigManager& left, const MidiConfigManager& right)
{
    if (left.GetMidiConfigNames() != right.GetMidiConfigNames() ||
        left.GetCurrentMidiConfigName() != right.GetCurrentMidiConfigName())
        return false;
    for (const std::string& name : left.GetMidiConfigNames())
        for (int index = 0; index < MidiAssignmentConfig::kNbAssignableControllers; ++index)
        {
            const MidiCCAssignment& a = left.GetMidiConfig(name).Entry(index);
            const MidiCCAssignment& b = right.GetMidiConfig(name).Entry(index);
            if (a.mAssigned != b.mAssigned || (a.mAssigned && (a.mParamId != b.mParamId || a.mMin != b.mMin ||
                                                               a.mMax != b.mMax || a.mIsRelative != b.mIsRelative ||
                                                               a.mTakeover != b.mTakeover)))
                return false;
        }
    return true;
}

/** Saves the plug-in list of `manager` to `path` and reads that file into `again`: the same
    configurations, the same current one. */
void SaveAndReadBack(MidiConfigManager& manager, const std::string& path, MidiConfigManager& again)
{
    ASSERT_TRUE(manager.SaveMIDIConfigs(path, ""));
    ASSERT_TRUE(again.LoadMIDIConfigs(path));
    EXPECT_TRUE(SameConfigs(manager, again));
}

} // namespace

TEST(MidiConfigFile, ReadsEveryFieldAndSelectsTheDefault)
{
    TempFolder folder;
    const std::string file = folder.Path() + "/plugin.prefmidi.xml";
    WriteTextFile(file, kFactoryFile);
    MidiConfigManager manager;
    ASSERT_TRUE(manager.LoadMIDIConfigs(file));
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "A");
    const Assignment plain = Get(manager, 7, 0);
    EXPECT_EQ(plain.mParamId, 42);
    EXPECT_EQ(plain.mMin, 0.0f);
    EXPECT_EQ(plain.mMax, 1.0f);
    EXPECT_FALSE(plain.mRelative);
    EXPECT_EQ(plain.mTakeover, kTakeoverNone);
    const Assignment full = Get(manager, 129, 15);
    EXPECT_EQ(full.mParamId, 9);
    EXPECT_NEAR(full.mMin, 64 * 0.007874016f, 1e-6f);
    EXPECT_EQ(full.mMax, 1.0f);
    EXPECT_TRUE(full.mRelative);
    EXPECT_EQ(full.mTakeover, kTakeoverHook);
    EXPECT_EQ(manager.GetMidiConfig("B").Entry(1 + 2 * 130).mMin, 0);
}

// A read publishes what it leaves, once, at its end: the audio thread's table and the index of
// each parameter's controller show the file's current configuration, not one stored on the way.
TEST(MidiConfigFile, AReadReachesTheAudioViewAndTheControllerIndex)
{
    TempFolder folder;
    const std::string file = folder.Path() + "/plugin.prefmidi.xml";
    WriteTextFile(file, kFactoryFile);
    MidiConfigManager manager;
    MidiAssignmentAudioView& view = manager.GetAudioView();
    ASSERT_TRUE(manager.LoadMIDIConfigs(file));
    view.BeginBlock();
    EXPECT_EQ(view.GetAssignment(7, 0).mParamId, 42);
    EXPECT_EQ(view.GetAssignment(129, 15).mParamId, 9);
    EXPECT_TRUE(view.GetAssignment(129, 15).mIsRelative);
    EXPECT_EQ(view.GetAssignment(1, 2).mParamId, -1) << "configuration B is stored, not current";
    int controller = -1;
    int channel = -1;
    manager.GetMIDICCAssignedToParam(9, controller, channel);
    EXPECT_EQ(controller, 129);
    EXPECT_EQ(channel, 15);

    // Choosing another configuration afterwards still publishes at once.
    manager.SetCurrentMidiConfig("B");
    view.BeginBlock();
    EXPECT_EQ(view.GetAssignment(1, 2).mParamId, 5);
    EXPECT_EQ(view.GetAssignment(7, 0).mParamId, -1);
}

TEST(MidiConfigFile, WritesTheDocumentedFormIncludingTheTakeoverMode)
{
    TempFolder folder;
    const std::string file = folder.Path() + "/out.xml";
    MidiConfigManager manager;
    MidiAssignmentConfig config;
    config.SetName("A");
    manager.SetMidiConfig("A", config);
    manager.SetCurrentMidiConfig("A");
    manager.SetMIDICCAssigned(42, 7, 0);
    ASSERT_TRUE(manager.SaveMIDIConfigs(file, ""));
    EXPECT_EQ(ReadTextFile(file), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<rootnode>\n"
                                  "\t<defaultmidiconfig name=\"A\"/>\n"
                                  "\t<midiconfig name=\"A\">\n"
                                  "\t\t<assignment controller=\"7\" channel=\"0\" paramid=\"42\" min=\"0.000000\" "
                                  "max=\"1.000000\" isrelative=\"0\" takeover=\"none\"/>\n"
                                  "\t</midiconfig>\n"
                                  "</rootnode>\n\n");
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(folder.Path()), {}), 1); // no temporary left

    ASSERT_TRUE(manager.SaveMIDIConfigs(file, "nothing of that name"));
    EXPECT_EQ(CountOf(ReadTextFile(file), "<midiconfig"), 0);
}

TEST(MidiConfigFile, RoundTripAfterAnEditKeepsEveryField)
{
    TempFolder folder;
    const std::string factory = folder.Path() + "/plugin.prefmidi.xml";
    const std::string user = folder.Path() + "/tmp/plugin.prefmidi.xml";
    WriteTextFile(factory, kFactoryFile);
    MidiConfigManager first;
    ASSERT_TRUE(first.LoadMIDIConfigs(factory));
    first.SetMIDICCAssigned(100, 64, 3);
    first.SetMIDICCRelative(true, 64, 3);
    boost::filesystem::create_directories(folder.Path() + "/tmp");
    ASSERT_TRUE(first.SaveMIDIConfigs(user, ""));

    MidiConfigManager second;
    ASSERT_TRUE(second.LoadMIDIConfigs(user));
    EXPECT_TRUE(SameConfigs(first, second));
    EXPECT_EQ(Get(second, 129, 15).mTakeover, kTakeoverHook);
    EXPECT_EQ(second.GetMidiConfig("B").Entry(1 + 2 * 130).mTakeover, kTakeoverScale);
    EXPECT_TRUE(Get(second, 64, 3).mRelative);

    // Loading the same file again replaces each configuration by itself.
    ASSERT_TRUE(second.LoadMIDIConfigs(user));
    EXPECT_TRUE(SameConfigs(first, second));
}

TEST(MidiConfigFile, HardwareControllerConfigurationsAnswerForFreeControllers)
{
    TempFolder folder;
    const std::string file = folder.Path() + "/controllers/controllers.prefmidi.xml";
    WriteTextFile(file, R"(<rootnode><defaultmidiconfig name="pad"/><midiconfig name="pad">
        <assignment controller="7" channel="0" param="Cutoff"/>
        <assignment controller="8" channel="0" param="Unknown"/></midiconfig></rootnode>)");
    MidiConfigManager manager;
    ASSERT_TRUE(manager.LoadControllerMIDIConfigs(
        file, [](const std::string& name) { return name == "Cutoff" ? 12u : 0xFFFFFFFFu; }));
    EXPECT_EQ(manager.GetCurrentControllerMidiConfigName(), "pad");
    EXPECT_EQ(Get(manager, 7, 0).mParamId, 12);
    EXPECT_EQ(Get(manager, 8, 0).mParamId, -1);

    manager.SetMIDICCAssigned(99, 7, 0); // the plug-in configuration wins where it assigns
    EXPECT_EQ(Get(manager, 7, 0).mParamId, 99);

    // The same attribute in a plug-in file has nobody to resolve it.
    EXPECT_FALSE(manager.LoadMIDIConfigs(file));
}

// Each damaged file is refused whole with a line naming the file: the configuration read before
// it (the factory copy) stays in force.
TEST(MidiConfigFile, DamagedFilesChangeNothing)
{
    const struct { const char* mWhat; const char* mBody; } cases[] = {
        {"not XML", "<rootnode><midiconfig"},
        {"empty", ""},
        {"no name", R"(<midiconfig><assignment controller="1" channel="0" paramid="1"/></midiconfig>)"},
        {"no controller", R"(<midiconfig name="A"><assignment channel="1" paramid="1"/></midiconfig>)"},
        {"no channel", R"(<midiconfig name="A"><assignment controller="3" paramid="1"/></midiconfig>)"},
        {"controller 130", R"(<midiconfig name="A"><assignment controller="130" channel="0" paramid="1"/></midiconfig>)"},
        {"channel 16", R"(<midiconfig name="A"><assignment controller="1" channel="16" paramid="1"/></midiconfig>)"},
        {"channel -1", R"(<midiconfig name="A"><assignment controller="1" channel="-1" paramid="1"/></midiconfig>)"},
        {"bad integer", R"(<midiconfig name="A"><assignment controller="7x" channel="0" paramid="1"/></midiconfig>)"},
        {"bad id", R"(<midiconfig name="A"><assignment controller="7" channel="0" paramid="forty"/></midiconfig>)"},
        {"bad real", R"(<midiconfig name="A"><assignment controller="7" channel="0" paramid="1" min="zero"/></midiconfig>)"},
        {"not finite", R"(<midiconfig name="A"><assignment controller="7" channel="0" paramid="1" max="nan"/></midiconfig>)"},
        {"bad flag", R"(<midiconfig name="A"><assignment controller="7" channel="0" paramid="1" isrelative="true"/></midiconfig>)"},
        {"takeover case", R"(<midiconfig name="A"><assignment controller="7" channel="0" paramid="1" takeover="Hook"/></midiconfig>)"},
        {"both ids", R"(<midiconfig name="A"><assignment controller="7" channel="0" paramid="1" param="x"/></midiconfig>)"},
        {"duplicate", R"(<midiconfig name="A"><assignment controller="7" channel="0" paramid="1"/>
                         <assignment controller="7" channel="0" paramid="2"/></midiconfig>)"},
        {"no default", nullptr},
    };
    TempFolder folder;
    const std::string factory = folder.Path() + "/plugin.prefmidi.xml";
    const std::string user = folder.Path() + "/user.xml";
    WriteTextFile(factory, kFactoryFile);
    for (const auto& c : cases)
    {
        const std::string text = c.mBody == nullptr
                                     ? std::string(R"(<rootnode><midiconfig name="A"><assignment controller="7" channel="0" paramid="3"/></midiconfig></rootnode>)")
                                     : std::string(c.mWhat) == "not XML" || std::string(c.mWhat) == "empty"
                                           ? std::string(c.mBody)
                                           : std::string("<rootnode><defaultmidiconfig name=\"B\"/>") + c.mBody +
                                                 "</rootnode>";
        WriteTextFile(user, text);
        MidiConfigManager manager;
        ASSERT_TRUE(manager.LoadMIDIConfigs(factory));
        MidiConfigManager reference;
        ASSERT_TRUE(reference.LoadMIDIConfigs(factory));
        ParamsTest::LogCapture log;
        EXPECT_FALSE(manager.LoadMIDIConfigs(user)) << c.mWhat;
        EXPECT_TRUE(SameConfigs(manager, reference)) << c.mWhat;
        EXPECT_TRUE(log.Contains(user)) << c.mWhat << ": " << log.Text();
    }
}

TEST(MidiConfigFile, AnUnreadableUserFileIsKeptBesideTheFirstSaveOverIt)
{
    TempFolder folder;
    const std::string user = folder.Path() + "/plugin.prefmidi.xml";
    const std::string damaged = R"(<rootnode><defaultmidiconfig name="A"/><midiconfig name="A">
        <assignment controller="7" channel="0" paramid="1" min="oops"/></midiconfig></rootnode>)";
    WriteTextFile(user, damaged);
    MidiConfigManager manager;
    EXPECT_FALSE(manager.LoadMIDIConfigs(user));
    manager.SetMIDICCAssigned(5, 1, 0);
    ASSERT_TRUE(manager.SaveMIDIConfigs(user, ""));
    EXPECT_EQ(ReadTextFile(user + ".unreadable"), damaged);
    EXPECT_TRUE(manager.LoadMIDIConfigs(user));

    // A save that cannot be written leaves the old file as it was.
    const std::string before = ReadTextFile(user);
    EXPECT_FALSE(manager.SaveMIDIConfigs(folder.Path() + "/missing/folder/file.xml", ""));
    EXPECT_EQ(ReadTextFile(user), before);
}

namespace {

namespace fs = boost::filesystem;

const char* const kDamagedFile = R"(<rootnode><defaultmidiconfig name="A"/><midiconfig name="A">
        <assignment controller="7" channel="0" paramid="1" min="oops"/></midiconfig></rootnode>)";

/** A load that fails, a learn, then the save: what the session learned is in the file after. */
void LoadLearnAndSave(const std::string& file)
{
    MidiConfigManager manager;
    EXPECT_FALSE(manager.LoadMIDIConfigs(file));
    manager.SetMIDICCAssigned(5, 1, 0);
    EXPECT_TRUE(manager.SaveMIDIConfigs(file, "")) << manager.GetLastSaveProblem();
    MidiConfigManager again;
    EXPECT_TRUE(again.LoadMIDIConfigs(file));
    EXPECT_EQ(Get(again, 1, 0).mParamId, 5);
}

} // namespace

// A file the process may rename over but cannot read (what another user's private file is to it,
// here one it may only write) is not read, so the save keeps it aside before it takes the name.
TEST(MidiConfigFile, AFileThatCannotBeOpenedIsKeptAsideBeforeTheSaveTakesItsName)
{
    HARVEN_RUN_UNPRIVILEGED();
    TempFolder folder;
    const std::string user = folder.Path() + "/plugin.prefmidi.xml";
    WriteTextFile(user, kFactoryFile);
    fs::permissions(user, fs::owner_write);
    ParamsTest::LogCapture log;
    LoadLearnAndSave(user);
    const std::string kept = user + ".unreadable";
    ASSERT_TRUE(fs::exists(kept));
    fs::permissions(kept, fs::owner_read | fs::owner_write);
    EXPECT_EQ(ReadTextFile(kept), kFactoryFile);
    EXPECT_TRUE(log.Contains("is kept as " + kept)) << log.Text();
}

// A damaged file, wherever it lies and whatever is beside it, is kept under a free name beside
// the file its name leads to, and a link stays.
TEST(MidiConfigFile, ADamagedFileIsKeptUnderAFreeNameBesideItsTargetAndALinkStays)
{
    for (const KeepAsideTest::Case& c : KeepAsideTest::Cases())
    {
        SCOPED_TRACE(c.mWhat);
        TempFolder folder;
        TempFolder synced;
        const std::string user = folder.Path() + "/plugin.prefmidi.xml";
        const std::string target = KeepAsideTest::Prepare(c, user, synced.Path() + "/midi.xml", kDamagedFile);
        LoadLearnAndSave(user);
        KeepAsideTest::ExpectKept(c, user, target, kDamagedFile);
    }
}

// Two instances load one damaged file; the first save keeps it aside and writes a good one, and
// the second, later, writes over that good file instead of taking it for the damaged one.
TEST(MidiConfigFile, TheFileAnotherInstanceMendedIsNotKeptAside)
{
    TempFolder folder;
    const std::string user = folder.Path() + "/plugin.prefmidi.xml";
    WriteTextFile(user, kDamagedFile);
    MidiConfigManager first;
    MidiConfigManager second;
    EXPECT_FALSE(first.LoadMIDIConfigs(user));
    EXPECT_FALSE(second.LoadMIDIConfigs(user));
    first.SetMIDICCAssigned(5, 1, 0);
    ASSERT_TRUE(first.SaveMIDIConfigs(user, "")) << first.GetLastSaveProblem();
    second.SetMIDICCAssigned(6, 2, 0);
    ASSERT_TRUE(second.SaveMIDIConfigs(user, "")) << second.GetLastSaveProblem();
    EXPECT_EQ(ReadTextFile(user + ".unreadable"), kDamagedFile);
    EXPECT_FALSE(fs::exists(user + ".unreadable.2"));
    MidiConfigManager read;
    ASSERT_TRUE(read.LoadMIDIConfigs(user));
    EXPECT_EQ(Get(read, 2, 0).mParamId, 6);
}

// Damaged twice: the second copy takes the next number, the first stays.
TEST(MidiConfigFile, ASecondDamagedFileNeverReplacesTheFirstCopy)
{
    TempFolder folder;
    const std::string user = folder.Path() + "/plugin.prefmidi.xml";
    WriteTextFile(user, kDamagedFile);
    LoadLearnAndSave(user);
    const std::string second = std::string(kDamagedFile) + " ";
    WriteTextFile(user, second);
    LoadLearnAndSave(user);
    EXPECT_EQ(ReadTextFile(user + ".unreadable"), kDamagedFile);
    EXPECT_EQ(ReadTextFile(user + ".unreadable.2"), second);
}

// A refused save says why, in the log and to the caller; the session's assignments stay, and the
// next save once the cause is gone writes them.
TEST(MidiConfigFile, ARefusedSaveSaysWhyAndTheNextPossibleSaveWritesTheSession)
{
    const struct {
        const char* mWhat;
        std::function<void(const std::string& file)> mRefuse, mMend;
        const char* mWhy;
    } cases[] = {
        {"read-only", [](const std::string& file) { fs::permissions(file, fs::owner_read | fs::group_read); },
         [](const std::string& file) { fs::permissions(file, fs::owner_read | fs::owner_write); },
         "the file is read-only"},
        {"damaged and read-only",
         [](const std::string& file) {
             WriteTextFile(file, kDamagedFile);
             fs::permissions(file, fs::owner_read);
         },
         [](const std::string& file) { fs::permissions(file, fs::owner_read | fs::owner_write); },
         "the file is read-only"},
        {"no folder", [](const std::string& file) { fs::remove_all(fs::path(file).parent_path()); },
         [](const std::string& file) { fs::create_directories(fs::path(file).parent_path()); }, "does not exist"},
        {"no space", [](const std::string&) { gFsyncError = ENOSPC; }, [](const std::string&) { gFsyncError = 0; },
         "no space is left on the disk"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        TempFolder folder;
        const std::string user = folder.Path() + "/tmp/plugin.prefmidi.xml";
        WriteTextFile(user, kFactoryFile);
        c.mRefuse(user);
        MidiConfigManager manager;
        manager.LoadMIDIConfigs(user);
        manager.SetMIDICCAssigned(100, 64, 3);
        ParamsTest::LogCapture log;
        EXPECT_FALSE(manager.SaveMIDIConfigs(user, ""));
        EXPECT_NE(manager.GetLastSaveProblem().find(c.mWhy), std::string::npos) << manager.GetLastSaveProblem();
        EXPECT_TRUE(log.Contains(user + ": " + manager.GetLastSaveProblem())) << log.Text();
        EXPECT_EQ(Get(manager, 64, 3).mParamId, 100);

        c.mMend(user);
        EXPECT_TRUE(manager.SaveMIDIConfigs(user, "")) << manager.GetLastSaveProblem();
        EXPECT_TRUE(manager.GetLastSaveProblem().empty());
        MidiConfigManager next;
        ASSERT_TRUE(next.LoadMIDIConfigs(user));
        EXPECT_EQ(Get(next, 64, 3).mParamId, 100);
    }
}

// A range end outside 0..1 is brought into it on both sides, however far outside it lies.
// A configuration file the user made read-only (mode 0444 in a writable folder) is not replaced,
// even by a process that may write any file: the save fails and the file stays as it was.
TEST(MidiConfigFile, AFileTheUserMadeReadOnlyIsNotReplaced)
{
    TempFolder folder;
    const std::string user = folder.Path() + "/plugin.prefmidi.xml";
    WriteTextFile(user, kFactoryFile);
    boost::filesystem::permissions(user, boost::filesystem::owner_read | boost::filesystem::group_read |
                                             boost::filesystem::others_read);
    MidiConfigManager manager;
    ASSERT_TRUE(manager.LoadMIDIConfigs(user));
    manager.SetMIDICCAssigned(100, 64, 3);
    EXPECT_FALSE(manager.SaveMIDIConfigs(user, ""));
    EXPECT_EQ(ReadTextFile(user), kFactoryFile);
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary left";
}

TEST(MidiConfigFile, RangeEndsAreClampedIntoZeroToOne)
{
    const struct { const char* mAttributes; float mMin, mMax; } cases[] = {
        {R"(min="1e30")", 1.0f, 1.0f},
        {R"(max="-2147483643")", 0.0f, 0.0f},
        {R"(min="-1e30" max="1e30")", 0.0f, 1.0f},
        {R"(min="2" max="-1")", 1.0f, 0.0f},
        {R"(min="0.5" max="0.25")", 64 * 0.007874016f, 32 * 0.007874016f},
    };
    TempFolder folder;
    const std::string file = folder.Path() + "/ranges.xml";
    for (const auto& c : cases)
    {
        WriteTextFile(file, std::string(R"(<rootnode><defaultmidiconfig name="A"/><midiconfig name="A">)") +
                                R"(<assignment controller="7" channel="0" paramid="1" )" + c.mAttributes +
                                "/></midiconfig></rootnode>");
        MidiConfigManager manager;
        ASSERT_TRUE(manager.LoadMIDIConfigs(file)) << c.mAttributes;
        const Assignment read = Get(manager, 7, 0);
        EXPECT_NEAR(read.mMin, c.mMin, 1e-6f) << c.mAttributes;
        EXPECT_NEAR(read.mMax, c.mMax, 1e-6f) << c.mAttributes;
    }
}

// Names longer than a configuration keeps are cut; two that the cut would make one are saved
// under names of their own, so each reads back with its assignments, and no cut splits a character.
TEST(MidiConfigFile, NamesThatTheCutWouldMergeStayApartThroughASave)
{
    const std::string stem(MidiAssignmentConfig::kMaxNameLength, 'n');
    TempFolder folder;
    const std::string file = folder.Path() + "/long.xml";
    WriteTextFile(file, "<rootnode><defaultmidiconfig name=\"" + stem + "x\"/>"
                        "<midiconfig name=\"" + stem + "x\"><assignment controller=\"1\" channel=\"0\" paramid=\"11\"/></midiconfig>"
                        "<midiconfig name=\"" + stem + "y\"><assignment controller=\"2\" channel=\"0\" paramid=\"22\"/></midiconfig>"
                        "<midiconfig name=\"" + stem.substr(1) + "\xc3\xa9\"/></rootnode>");
    MidiConfigManager manager;
    ASSERT_TRUE(manager.LoadMIDIConfigs(file));
    ASSERT_EQ(manager.GetMidiConfigNb(), 3);
    const std::string saved = folder.Path() + "/saved.xml";
    ASSERT_TRUE(manager.SaveMIDIConfigs(saved, ""));

    MidiConfigManager again;
    ASSERT_TRUE(again.LoadMIDIConfigs(saved));
    const std::vector<std::string> names = again.GetMidiConfigNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_NE(names[0], names[1]);
    std::vector<std::int32_t> ids;
    for (const std::string& name : names)
    {
        EXPECT_LE(name.size(), MidiAssignmentConfig::kMaxNameLength);
        const MidiAssignmentConfig& config = again.GetMidiConfig(name);
        ids.push_back(config.GetAssignedParamId(1, 0) + config.GetAssignedParamId(2, 0));
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{11 - 1, 22 - 1, -2}));
    EXPECT_EQ(again.GetCurrentMidiConfigName(), names[0]);
    // The third name's last character does not fit whole: it is left out, not split.
    EXPECT_EQ(names[2], stem.substr(1));
    EXPECT_TRUE(SameConfigs(manager, again));
}

// A configuration saved with an empty name (as the first learned one once was) reads as "Default",
// current when the file's default names it, with its assignments; beside a "Default" of the same
// file it takes a numbered name rather than that one's place. An empty default naming no
// configuration still selects none.
TEST(MidiConfigFile, AConfigurationSavedWithoutANameReadsAsDefault)
{
    struct Case
    {
        const char* what;
        const char* body;
        std::vector<std::string> names;
        std::string current;
    };
    const Case cases[] = {
        {"the empty name alone",
         R"(<defaultmidiconfig name=""/><midiconfig name=""><assignment controller="8" channel="0" paramid="3"/></midiconfig>)",
         {"Default"}, "Default"},
        {"beside a Default",
         R"(<defaultmidiconfig name=""/><midiconfig name=""><assignment controller="8" channel="0" paramid="3"/></midiconfig>)"
         R"(<midiconfig name="Default"><assignment controller="8" channel="0" paramid="4"/></midiconfig>)",
         {"Default", "Default (2)"}, "Default"},
        {"no configuration", R"(<defaultmidiconfig name=""/>)", {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string file = folder.Path() + "/plugin.prefmidi.xml";
        WriteTextFile(file, std::string("<rootnode>") + c.body + "</rootnode>");
        MidiConfigManager manager;
        ASSERT_TRUE(manager.LoadMIDIConfigs(file));
        EXPECT_EQ(manager.GetMidiConfigNames(), c.names);
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), c.current);
        if (c.names.empty())
            continue;
        EXPECT_EQ(Get(manager, 8, 0).mParamId, 3);
        if (c.names.size() > 1)
        {
            EXPECT_EQ(manager.GetMidiConfig(c.names[1]).GetAssignedParamId(8, 0), 4);
        }

        // Saved again, the names stay.
        MidiConfigManager again;
        SaveAndReadBack(manager, folder.Path() + "/saved.xml", again);
    }
}

// Configurations of one file that share a name, or whose names the reader makes one (a raw line
// break is dropped, an empty name reads as "Default"), are all kept: each after the first of a
// name is numbered as "Default (2)" is, with a log line, and keeps its own assignments through a
// save and a read. Configuration i of a case assigns controller i + 1 to parameter 11 + i.
TEST(MidiConfigFile, ConfigurationsThatShareANameAreAllKeptAndNumbered)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> written; // the "name" attributes as the file has them
        std::string defaultName;
        std::vector<std::string> names;
        std::string current;
        std::vector<std::string> logged; // the numbered names, each with its log line
    };
    const Case cases[] = {
        {"the same name twice", {"A", "A"}, "A", {"A", "A (2)"}, "A", {"A (2)"}},
        {"two empty names", {"", ""}, "", {"Default", "Default (2)"}, "Default", {"Default (2)"}},
        {"a line break and an empty name", {"\n", "", "A"}, "A", {"Default", "Default (2)", "A"}, "A", {"Default (2)"}},
        {"names apart by a line break", {"A\nB", "AB"}, "AB", {"AB", "AB (2)"}, "AB", {"AB (2)"}},
        {"a numbered name in the file", {"A", "A", "A (2)", "A"}, "A (2)", {"A", "A (3)", "A (2)", "A (4)"}, "A (2)",
         {"A (3)", "A (4)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string body = "<rootnode><defaultmidiconfig name=\"" + c.defaultName + "\"/>";
        for (std::size_t i = 0; i < c.written.size(); ++i)
            body += "<midiconfig name=\"" + c.written[i] + "\"><assignment controller=\"" + std::to_string(i + 1) +
                    "\" channel=\"0\" paramid=\"" + std::to_string(11 + i) + "\"/></midiconfig>";
        body += "</rootnode>";
        TempFolder folder;
        const std::string file = folder.Path() + "/plugin.prefmidi.xml";
        WriteTextFile(file, body);
        MidiConfigManager manager;
        ParamsTest::LogCapture log;
        ASSERT_TRUE(manager.LoadMIDIConfigs(file));
        ASSERT_EQ(manager.GetMidiConfigNames(), c.names);
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), c.current);
        for (std::size_t i = 0; i < c.names.size(); ++i)
        {
            const MidiAssignmentConfig& config = manager.GetMidiConfig(c.names[i]);
            for (std::size_t other = 0; other < c.names.size(); ++other)
                EXPECT_EQ(config.GetAssignedParamId(static_cast<int>(other + 1), 0),
                          other == i ? static_cast<std::int32_t>(11 + i) : -1)
                    << c.names[i];
        }
        for (const std::string& name : c.logged)
            EXPECT_TRUE(log.Contains("is stored as " + name)) << log.Text();
        EXPECT_EQ(CountOf(log.Text(), "is stored as "), static_cast<int>(c.logged.size())) << log.Text();

        MidiConfigManager again;
        SaveAndReadBack(manager, folder.Path() + "/saved.xml", again);
    }
}

// A name reads as the file has it, long ones cut between two characters and never to nothing,
// and then keeps every byte through a save and a read, line breaks included: the first read and
// a read of what it saved give the same names, the same current one and the same assignments,
// and a second save writes the same file.
TEST(MidiConfigFile, NamesKeepEveryByteThroughASaveAndARead)
{
    const std::string stray(200, '\x9B'); // continuation bytes of no character
    const struct { const char* what; std::string written; std::string read; } cases[] = {
        {"a line break by reference", "&#10;", "\n"},
        {"line breaks inside", "one&#10;two&#13;&#10;three", "one\ntwo\r\nthree"},
        {"a tab and a return as they are", "a\tb\rc", "a\tb\rc"},
        {"quotes of both kinds and a line break", "a&amp;b &quot;q&quot;&#10;'x' &lt;y&gt;", "a&b \"q\"\n'x' <y>"},
        {"stray continuation bytes past the length", "B" + stray, "B" + stray.substr(0, 126)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string file = folder.Path() + "/plugin.prefmidi.xml";
        WriteTextFile(file, "<rootnode><defaultmidiconfig name=\"" + c.written + "\"/>"
                            "<midiconfig name=\"" + c.written + "\"><assignment controller=\"1\" channel=\"0\" paramid=\"11\"/></midiconfig>"
                            "<midiconfig name=\"Default\"><assignment controller=\"2\" channel=\"0\" paramid=\"22\"/></midiconfig>"
                            "</rootnode>");
        MidiConfigManager manager;
        ASSERT_TRUE(manager.LoadMIDIConfigs(file));
        EXPECT_EQ(manager.GetMidiConfigNames(), (std::vector<std::string>{c.read, "Default"}));
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), c.read);
        EXPECT_EQ(manager.GetMidiConfig(c.read).GetAssignedParamId(1, 0), 11);
        EXPECT_EQ(manager.GetMidiConfig("Default").GetAssignedParamId(2, 0), 22);

        const std::string saved = folder.Path() + "/saved.xml";
        MidiConfigManager again;
        SaveAndReadBack(manager, saved, again);
        const std::string savedAgain = folder.Path() + "/saved-again.xml";
        ASSERT_TRUE(again.SaveMIDIConfigs(savedAgain, ""));
        EXPECT_EQ(ReadTextFile(savedAgain), ReadTextFile(saved));
    }
}

// Saves of one file from several writers at once: each save lands whole, and a reader in between
// always finds a complete file.
TEST(MidiConfigFile, SavesFromSeveralWritersAtOnceEachLandWhole)
{
    TempFolder folder;
    const std::string file = folder.Path() + "/plugin.prefmidi.xml";
    WriteTextFile(file, kFactoryFile);
    std::atomic<int> failedSaves{0};
    std::atomic<bool> writing{true};
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 2; ++writer)
        writers.emplace_back([&, writer] {
            MidiConfigManager manager;
            for (int config = 0; config < 20; ++config)
            {
                MidiAssignmentConfig one;
                one.SetName("w" + std::to_string(writer) + "c" + std::to_string(config));
                for (int controller = 0; controller < 100; ++controller)
                    one.Assign(controller, writer, controller);
                manager.SetMidiConfig(one.GetName(), one);
            }
            for (int save = 0; save < 150; ++save)
                if (!manager.SaveMIDIConfigs(file, ""))
                    ++failedSaves;
        });
    int failedLoads = 0;
    std::thread reader([&] {
        while (writing)
        {
            MidiConfigManager manager;
            if (!manager.LoadMIDIConfigs(file))
                ++failedLoads;
        }
    });
    for (std::thread& writer : writers)
        writer.join();
    writing = false;
    reader.join();
    EXPECT_EQ(failedSaves, 0);
    EXPECT_EQ(failedLoads, 0);
    MidiConfigManager last;
    ASSERT_TRUE(last.LoadMIDIConfigs(file));
    EXPECT_EQ(last.GetMidiConfigNb(), 20);
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(folder.Path()), {}), 1); // no temporary left
}
