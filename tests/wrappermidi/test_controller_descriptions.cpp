// The hardware-controller description file: the product's own file, what each attribute reads
// as, and damaged files, which throw and leave the controller list as it was.

#include <gtest/gtest.h>

#include <string>

#include "basictools/CException.h"
#include "jucevelmoralib/src/Midi/MidiConfigManager.h"
#include "log/LogTestSupport.h"
#include "wrapperlib/Params/ParamsTestSupport.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrappermidi/WrapperMidiTestSupport.h"

using namespace Velmora::WrapperLib;

namespace {

// Taken from a build macro, so the product's files are found without relying on the working
// directory.
const std::string kResources = std::string(HARVEN_SOURCE_DIR) + "/resources";

/** "Vst0".."Vst9" and "Int0".."Int2" of slot 0. */
InstrumentParamDesc Descriptors()
{
    // The tests depend on what these names resolve to: "Vst1" is parameter 1, "Int2" is index 2
    // with the internal flag added, and "Nope" has to stay unknown because one damaged case uses
    // it.
    InstrumentParamDesc set;
    ParamsTest::Fill(set, 10, 3);
    return set;
}

/** A description file of one controller "pad" whose body is `actions`. */
std::string PadFile(const std::string& actions)
{
    // The body is pasted in unescaped, so callers pass finished XML. The default entry comes first
    // because a file without one is refused. A successful load therefore gives two controllers,
    // "none" at index 0 and "pad" at index 1.
    return "<rootnode><defaultcontroller name=\"none\"/><controller name=\"pad\" midiname=\"Pad Out\">" + actions +
           "</controller></rootnode>";
}

} // namespace

TEST(ControllerDescriptions, TheProductsFileDescribesItsControllerAndItsFactoryAssignments)
{
    // The content has to load before the controller file. Action parameters are written as names
    // and looked up in slot 0's descriptors, so without them the factory assignments could not be
    // resolved.
    ContentLoader loader(0);
    ASSERT_EQ(loader.Load(kResources + "/harven_vst3.xml"), ContentLoader::kParseOk);
    const InstrumentParamDesc& set = InstrumentParamDescArray::Instance()->At(0);
    const std::string file = kResources + "/controllers/controllers.prefmidi.xml";

    // No port is present in this fake, so loading does not make the knob controller current and
    // the default entry's name is reported below.
    WrapperMidiTest::FakePorts ports;
    OutputMidiManager manager(ports.Ports());
    ASSERT_TRUE(manager.LoadMIDIControllers(file, set));
    ASSERT_EQ(manager.GetControllers().size(), 2u);
    EXPECT_EQ(manager.GetCurrentControllerName(), "No Controller");
    const ControllerDescription& knobs = manager.GetControllers()[1];
    EXPECT_EQ(knobs.mName, "Generic 8 Knobs");
    EXPECT_EQ(knobs.mInputName, knobs.mMidiName);
    ASSERT_EQ(knobs.mParamActions.size(), 8u);
    // The lookup gives an unsigned index while actions store a signed id, since -1 there means "no
    // parameter". That is why the comparisons cast.
    std::uint32_t cutoff = 0;
    ASSERT_TRUE(set.FindParamIndexByName("Patch1_CUTOFF_LOW1", cutoff));
    EXPECT_EQ(knobs.mParamActions[0].mParamId, static_cast<std::int32_t>(cutoff));
    // One init action carries all eight item ids in its list; the file does not need one init
    // action per knob.
    ASSERT_EQ(knobs.mInitActions.size(), 1u);
    EXPECT_EQ(knobs.mInitActions[0].mItemIds.size(), 8u);

    // The MIDI configuration reads the same file's assignments: the first knob drives the cutoff.
    Velmora::JuceVelmoraLib::MidiConfigManager midi;
    ASSERT_TRUE(midi.LoadControllerMIDIConfigs(file,
                                               [&set](const std::string& name)
                                               {
                                                   std::uint32_t id = 0;
                                                   // An unknown name must not come back as 0, which is
                                                   // a valid index. All bits set becomes -1 once cast
                                                   // to a signed id.
                                                   return set.FindParamIndexByName(name, id) ? id : 0xFFFFFFFFu;
                                               }));
    ASSERT_TRUE(midi.HasControllerMidiConfig("Generic 8 Knobs"));
    midi.SetCurrentControllerMidiConfig("Generic 8 Knobs");
    // Starts at -1 so that a lookup that leaves it untouched cannot pass for the cutoff. The other
    // outputs are only there because the call needs them.
    std::int32_t paramId = -1;
    float min = 0, max = 0;
    bool relative = false;
    std::int32_t takeover = 0;
    midi.GetAssignment(21, 0, paramId, min, max, relative, takeover, true);
    EXPECT_EQ(paramId, static_cast<std::int32_t>(cutoff));
}

// One file covers the three action types, both ways of naming items, and a midiconfig node that
// this loader passes over. Each param node takes the type and version of the actions node around
// it.
TEST(ControllerDescriptions, AttributesReadAsTheirActionsExpect)
{
    TempFolder folder;
    const std::string file = folder.Path() + "/controllers.prefmidi.xml";
    WriteTextFile(file, "<rootnode><defaultcontroller name=\"none\"/>"
                        "<controller name=\"pad\" midiname=\"Pad Out\" inputname=\"Pad In\">"
                        "<actions type=\"set_led\" version=\"3\">"
                        "<param param=\"Vst1\" itemid=\"4\" onvalue=\"0x7F\" transmitfromcc=\"1\"/>"
                        "<param param=\"Int2\" onvalue=\"010\"><item itemid=\"7\"/><item itemid=\"9\"/></param>"
                        "<init itemid=\"12\"/></actions>"
                        "<actions type=\"lcd\" version=\"2\" param=\"Vst3\"/>"
                        "<actions type=\"set_value\" version=\"1\"><param param=\"Vst1\" itemid=\"5\"/></actions>"
                        "</controller><midiconfig name=\"ignored\"/></rootnode>");
    WrapperMidiTest::FakePorts ports;
    OutputMidiManager manager(ports.Ports());
    ASSERT_TRUE(manager.LoadMIDIControllers(file, Descriptors()));
    ASSERT_EQ(manager.GetControllers().size(), 2u);
    const ControllerDescription& pad = manager.GetControllers()[1];
    EXPECT_EQ(pad.mMidiName, "Pad Out");
    EXPECT_EQ(pad.mInputName, "Pad In");
    // Actions are flattened in document order: two from set_led, the lcd node itself, and one from
    // set_value. The init node goes to a separate list and is not counted here.
    ASSERT_EQ(pad.mParamActions.size(), 4u);

    const ControllerAction& led = pad.mParamActions[0];
    EXPECT_EQ(led.mActionType, 1u);
    EXPECT_EQ(led.mProtocolVersion, 3u); // stored; refused when it runs
    EXPECT_EQ(led.mParamId, 1);
    EXPECT_EQ(led.mItemId, 4u);
    // The prefix chooses the number base: 0x7F is 7 * 16 + 15 = 127, which is also the highest
    // value accepted.
    EXPECT_EQ(led.mOnValue, 127);
    EXPECT_TRUE(led.mTransmitFromCC);

    const ControllerAction& list = pad.mParamActions[1];
    // Internal parameters share the id field with the plugin's own, and the flag bit keeps the two
    // apart. "Int2" is therefore the flag combined with 2, not a bare 2.
    EXPECT_EQ(list.mParamId, static_cast<std::int32_t>(InternalParamIds::kInternalParamFlag | 2u));
    // A leading zero selects octal, so "010" is 1 * 8 + 0 = 8 and not ten. Padding a value with
    // zeros in a description file changes its meaning.
    EXPECT_EQ(list.mOnValue, 8);
    // Child item nodes fill the list in file order; a single itemid attribute goes to mItemId
    // instead.
    EXPECT_EQ(list.mItemIds, (std::vector<std::uint32_t>{7, 9}));
    EXPECT_FALSE(list.mTransmitFromCC);

    const ControllerAction& lcd = pad.mParamActions[2];
    // An lcd node has no param children. It names its parameter itself and becomes one action,
    // with no item id required.
    EXPECT_EQ(lcd.mActionType, 3u);
    EXPECT_EQ(lcd.mParamId, 3);
    EXPECT_EQ(lcd.mItemId, 0u);
    EXPECT_TRUE(lcd.mItemIds.empty());
    // A missing onvalue is stored as -1, outside the allowed 0 to 127, so it stays distinct from
    // an explicit 0.
    EXPECT_EQ(lcd.mOnValue, -1);

    EXPECT_EQ(pad.mParamActions[3].mParamId, 1); // the same parameter again, stored after
    ASSERT_EQ(pad.mInitActions.size(), 1u);
    // Init actions belong to no parameter, which is recorded as -1.
    EXPECT_EQ(pad.mInitActions[0].mParamId, -1);
    EXPECT_EQ(pad.mInitActions[0].mItemId, 12u);
}

// A file with nothing but the default entry is valid, and that entry becomes current even though
// no port is opened for it.
TEST(ControllerDescriptions, OnlyTheDefaultEntryBecomesCurrentWithoutAPort)
{
    TempFolder folder;
    const std::string file = folder.Path() + "/controllers.prefmidi.xml";
    WriteTextFile(file, "<rootnode><defaultcontroller name=\"none\"/></rootnode>");
    WrapperMidiTest::FakePorts ports;
    ports.mPresent = {""};
    OutputMidiManager manager(ports.Ports());
    ASSERT_TRUE(manager.LoadMIDIControllers(file, Descriptors()));
    ASSERT_EQ(manager.GetControllers().size(), 1u);
    EXPECT_EQ(manager.GetCurrentControllerName(), "none");
    // The fake counts a port only when it hands one out, so an empty map shows that no open
    // succeeded.
    EXPECT_TRUE(ports.mOpened.empty());
    EXPECT_EQ(manager.GetDefaultControllerName(), ""); // the default entry never qualifies
}

// Loading is all or nothing: whatever the damage and however late it is found, the controllers and
// the selection from the previous load must survive.
TEST(ControllerDescriptions, DamagedFilesThrowAndChangeNothing)
{
    struct Case
    {
        std::string mContent;
        // Compared as a whole, so trailing spaces and stray quotes in the expected texts count.
        std::string mMessage;
    };
    // Errors in an action's content start with the controller's name, while missing attributes and
    // a bad transmitfromcc do not. Numbers can fail in two ways: 128 and -1 parse but lie outside
    // 0 to 127, whereas "high" and 99999999999 do not read as a number at all. For item ids,
    // 4294967296 is 2^32, one more than 32 unsigned bits can hold.
    const Case cases[] = {
        {"<rootnode/>", "Node (defaultcontroller) required not defined "},
        {"<rootnode><defaultcontroller/></rootnode>", "Attribute (name) required not defined"},
        {"<rootnode><defaultcontroller name=\"none\"/><controller name=\"pad\"/></rootnode>",
         "Attribute (midiname) required not defined"},
        {PadFile("<actions version=\"1\"/>"), "Attribute (type) required not defined"},
        {PadFile("<actions type=\"blink\" version=\"1\"/>"), "pad: Unknown midi message type 'blink'"},
        {PadFile("<actions type=\"set_led\" version=\"-1\"/>"), "pad: Bad version for action node: '-1'"},
        {PadFile("<actions type=\"lcd\" version=\"2\" param=\"Vst1\"><init itemid=\"1\"/></actions>"),
         "pad: LCD node can't have child nodes."},
        {PadFile("<actions type=\"set_led\" version=\"1\"><param param=\"Nope\" itemid=\"1\"/></actions>"),
         "pad: Unknown param: Nope"},
        {PadFile("<actions type=\"set_led\" version=\"1\"><param param=\"Vst1\" itemid=\"1\" onvalue=\"128\"/></actions>"),
         "pad: onvalue must be between 0 and 127."},
        {PadFile("<actions type=\"set_led\" version=\"1\"><param param=\"Vst1\" itemid=\"1\" onvalue=\"-1\"/></actions>"),
         "pad: onvalue must be between 0 and 127."},
        {PadFile("<actions type=\"set_led\" version=\"1\"><param param=\"Vst1\" itemid=\"1\" onvalue=\"high\"/></actions>"),
         "pad: Bad onvalue: high"},
        {PadFile("<actions type=\"set_led\" version=\"1\"><param param=\"Vst1\" itemid=\"1\" onvalue=\"99999999999\"/></actions>"),
         "pad: Bad onvalue: 99999999999"},
        {PadFile("<actions type=\"set_led\" version=\"1\"><param param=\"Vst1\" itemid=\"x1\"/></actions>"),
         "pad: Bad itemid: x1"},
        {PadFile("<actions type=\"set_led\" version=\"1\"><param param=\"Vst1\"><item itemid=\"4294967296\"/></param></actions>"),
         "pad: Bad itemid: 4294967296"},
        {PadFile("<actions type=\"set_led\" version=\"1\"><param param=\"Vst1\"><item/></param></actions>"),
         "Attribute (itemid) required not defined"},
        {PadFile("<actions type=\"set_led\" version=\"1\"><param param=\"Vst1\" itemid=\"1\"><item itemid=\"2\"/></param></actions>"),
         "pad: action on param Vst1: can't have an itemid attribute and a list of items'"},
        {PadFile("<actions type=\"set_led\" version=\"1\"><init itemid=\"1\"><item itemid=\"2\"/></init></actions>"),
         "pad: action on init : can't have an itemid attribute and a list of items'"},
        {PadFile("<actions type=\"lcd\" version=\"2\" param=\"Vst1\" itemid=\"1\"><item itemid=\"2\"/></actions>"),
         "pad: action on init : can't have an itemid attribute and a list of items'"},
        {PadFile("<actions type=\"set_led\" version=\"1\"><param param=\"Vst1\"/></actions>"),
         "pad: action on param Vst1: must have either an itemid attribute or a list of items'"},
        {PadFile("<actions type=\"set_led\" version=\"1\"><init/></actions>"),
         "pad: action on init : must have either an itemid attribute or a list of items'"},
        {PadFile("<actions type=\"set_led\" version=\"1\"><param param=\"Vst1\" itemid=\"1\" transmitfromcc=\"yes\"/></actions>"),
         "Invalid argument for attribute transmitfromcc in node param: required 0 or 1"},
    };
    TempFolder folder;
    const std::string good = folder.Path() + "/good.xml";
    WriteTextFile(good, PadFile("<actions type=\"set_value\" version=\"1\"><param param=\"Vst2\" itemid=\"2\"/></actions>"));
    const std::string damaged = folder.Path() + "/damaged.xml";
    for (const Case& c : cases)
    {
        // A new manager for each case keeps one failure from spoiling the state the next one
        // starts from.
        WrapperMidiTest::FakePorts ports;
        OutputMidiManager manager(ports.Ports());
        ASSERT_TRUE(manager.LoadMIDIControllers(good, Descriptors()));
        // Selects the entry that is not the default, so a failed load that falls back to the
        // default would show up below.
        manager.SelectControllerByName("pad");
        WriteTextFile(damaged, c.mContent);
        // A plain try block is used because the message is checked too. An exception of another
        // type is not caught here and fails the test.
        try
        {
            manager.LoadMIDIControllers(damaged, Descriptors());
            // Reached only when the load returns normally. The failure is not fatal, so the state
            // checks below still run for this case.
            ADD_FAILURE() << "no error for " << c.mContent;
        }
        catch (const Velmora::CException& error)
        {
            EXPECT_EQ(error.Message(), c.mMessage) << c.mContent;
        }
        EXPECT_EQ(manager.GetControllers().size(), 2u) << c.mContent;
        EXPECT_EQ(manager.GetCurrentControllerName(), "pad") << c.mContent;
    }
}

// A missing file and a well-formed file with a different root node are treated alike: the load
// returns false and logs, where a damaged controller file throws.
TEST(ControllerDescriptions, AFileThatDoesNotOpenOrIsNoControllerFileIsReportedAndReadsNothing)
{
    TempFolder folder;
    const std::string other = folder.Path() + "/other.xml";
    WriteTextFile(other, "<settings/>");
    for (const std::string& path : {folder.Path() + "/missing.xml", other})
    {
        // Created before the manager so that it is already listening when the load reports its
        // error.
        LogCapture log;
        WrapperMidiTest::FakePorts ports;
        OutputMidiManager manager(ports.Ports());
        EXPECT_FALSE(manager.LoadMIDIControllers(path, Descriptors()));
        EXPECT_TRUE(manager.GetControllers().empty());
        // Exactly one line per failed load, naming the path, and written at error level as the
        // next check shows.
        EXPECT_EQ(log.Count(" Error on opening XML file : " + path), 1) << log.Text();
        EXPECT_NE(log.Find(" Error on opening XML file").find("| error  |"), std::string::npos);
    }
}

// The load does not turn a parser error into a false return, so callers must be ready for an
// exception as well. The check accepts any std::exception because the error is the parser's own.
TEST(ControllerDescriptions, MalformedXmlThrowsTheParsersErrorAndReadsNothing)
{
    TempFolder folder;
    const std::string file = folder.Path() + "/controllers.prefmidi.xml";
    WrapperMidiTest::FakePorts ports;
    // One manager serves both inputs, which works because a failed load leaves nothing behind.
    OutputMidiManager manager(ports.Ports());
    for (const char* content : {"<rootnode><defaultcontroller name=\"none\"/><controller", ""})
    {
        WriteTextFile(file, content);
        EXPECT_THROW(manager.LoadMIDIControllers(file, Descriptors()), std::exception) << content;
        // In the first input the default entry is complete before the text breaks off, yet it is
        // not kept.
        EXPECT_TRUE(manager.GetControllers().empty()) << content;
    }
}
