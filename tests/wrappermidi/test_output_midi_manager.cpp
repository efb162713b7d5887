// Hardware-controller feedback: parameter changes turned into controller messages on the current
// controller's port, by action, protocol version and change type.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/LogTestSupport.h"
#include "wrapperlib/Params/ParamsTestSupport.h"
#include "wrapperlib/src/Midi/KervMidiMessage.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrappermidi/WrapperMidiTestSupport.h"

using namespace Velmora::WrapperLib;
using WrapperMidiTest::Bytes;
using WrapperMidiTest::BytesOf;

namespace {

// Loads a controller file into an OutputMidiManager that talks to fake ports, feeds it parameter
// changes and compares the recorded bytes with messages written out by hand. The fixture writes
// and loads kPadFile; a test then selects a controller, which opens its port and sends the init
// messages, and calls Change, which empties the record, passes on one change and returns what was
// sent. Selecting comes first, because that is what opens the port. The type given with a change
// decides whether it is sent at all.
constexpr std::int32_t kFromController = 2;
// A change of this type is dropped unless the bound action has transmitfromcc="1": Vst6 sends for
// it, Vst0 does not.
constexpr std::int32_t kFromMidiCC = 5;

/** Parameters Vst0..Vst9 bound on "pad" (port "Pad Out"):
    Vst0 value write v1 item 3; Vst1 value write v2 on four items; Vst2 LED v1 item 5;
    Vst3 LED v2 on three items, onvalue 9; Vst4 colour v2 item 6 onvalue 45; Vst5 display text;
    Vst6 value write v1 item 7 also from MIDI CC; Vst7 version 3; Vst8 colour in version 1;
    init: every item of the list dark. */
const char* const kPadFile = R"(<rootnode><defaultcontroller name="none"/>
<controller name="pad" midiname="Pad Out" inputname="Pad In">
  <actions type="set_value" version="1">
    <param param="Vst0" itemid="3"/>
    <init onvalue="0"><item itemid="20"/><item itemid="21"/></init>
  </actions>
  <actions type="set_value" version="2">
    <param param="Vst1"><item itemid="10"/><item itemid="11"/><item itemid="12"/><item itemid="13"/></param>
    <param param="Vst0" itemid="99"/>
  </actions>
  <actions type="set_led" version="1"><param param="Vst2" itemid="5"/></actions>
  <actions type="set_led" version="2">
    <param param="Vst3" onvalue="9"><item itemid="1"/><item itemid="2"/><item itemid="3"/></param>
  </actions>
  <actions type="set_led_color" version="2"><param param="Vst4" itemid="6" onvalue="45"/></actions>
  <actions type="lcd" version="2" param="Vst5"/>
  <actions type="set_value" version="1"><param param="Vst6" itemid="7" transmitfromcc="1"/></actions>
  <actions type="set_value" version="3"><param param="Vst7" itemid="8"/></actions>
  <actions type="set_led_color" version="1"><param param="Vst8" itemid="8"/></actions>
</controller>
<controller name="other" midiname="Other Out"/>
</rootnode>)";

// Puts the SysEx frame around a body: 0xF0, the three manufacturer bytes, the body, 0xF7. The body
// 02 02 03 03 40 becomes f0 00 21 4b 02 02 03 03 40 f7, the line the log test looks for.
Bytes Id(Bytes body)
{
    Bytes bytes{0xF0, kSysExManufacturerId[0], kSysExManufacturerId[1], kSysExManufacturerId[2]};
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back(0xF7);
    return bytes;
}

class Feedback : public ::testing::Test
{
protected:
    // The descriptors and the file must both be ready before the load, which takes them as input.
    // A failed ASSERT in SetUp keeps the test body from running.
    void SetUp() override
    {
        ParamsTest::Fill(mDescriptors, 10, 0);
        WriteTextFile(mFile, kPadFile);
        // "Other Out" stands first here but second in the file, so the default controller "pad"
        // shows that the file's order decides and not the order of the ports.
        mPorts.mPresent = {"Other Out", "Pad Out"};
        ASSERT_TRUE(mManager.LoadMIDIControllers(mFile, mDescriptors));
    }

    /** Selects "pad" and forgets what its init actions sent. */
    void SelectPad()
    {
        mManager.SelectControllerByName("pad");
        Sent().clear();
    }

    // Indexing creates an empty list for a port that has received nothing, so tests can compare or
    // clear it without looking it up first. Messages are recorded per port, and this looks at "Pad
    // Out" alone.
    std::vector<Bytes>& Sent() { return mPorts.mSent["Pad Out"]; }

    // Clears the record first, so the result holds the messages of this one change. It returns a
    // copy, which stays valid when the next call clears the list again.
    std::vector<Bytes> Change(std::uint32_t paramId, const ParamValue& value, std::int32_t type = kFromController)
    {
        Sent().clear();
        mManager.OnParamChanged(paramId, value, type);
        return Sent();
    }

    // Passes the length without a terminating zero, so an empty string becomes data of length 0,
    // the case for which the display sends nothing.
    static ParamValue Text(const std::string& text)
    {
        ParamValue value;
        value.SetData(text.data(), static_cast<std::int32_t>(text.size()));
        return value;
    }

    // Members are initialised in the order of their declaration: the folder must exist before
    // mFile asks for its path, and mPorts before mManager takes its ports. Reordering them would
    // use unconstructed objects.
    TempFolder mFolder;
    std::string mFile = mFolder.Path() + "/controllers.prefmidi.xml";
    InstrumentParamDesc mDescriptors;
    WrapperMidiTest::FakePorts mPorts;
    OutputMidiManager mManager{mPorts.Ports()};
};

} // namespace

TEST_F(Feedback, ValueWritesScaleTheValueOrPickOneItemOfAList)
{
    SelectPad();
    struct Case
    {
        std::uint32_t mParam;
        float mValue;
        std::vector<Bytes> mSent;
    };
    // The version 2 messages tested here differ in their fifth byte: 0x00 writes a value, 0x10 an
    // LED, 0x11 a colour. Item and value follow it.
    const Bytes v2 = {0x7F, 0x42, 0x02, 0x00, 0x00};
    const auto write2 = [&v2](unsigned item, unsigned value)
    {
        Bytes body = v2;
        body.push_back(item);
        body.push_back(value);
        return Id(body);
    };
    // The expected bytes rule out plain truncation of value * 127, which would give 63 for 0.5 and
    // 126 for 0.999. A list first gets 0 on each item and then 127 on the chosen one, hence five
    // messages for four items. 0.3 picks index 1, item 11; 1.0 must stop at the last index, item
    // 13, and not run past it.
    const Case cases[] = {
        {0, 0.5f, {Id({0x02, 0x02, 0x03, 3, 64})}},
        {0, 1.0f, {Id({0x02, 0x02, 0x03, 3, 127})}},
        {0, 0.999f, {Id({0x02, 0x02, 0x03, 3, 127})}},
        {0, 0.0f, {Id({0x02, 0x02, 0x03, 3, 0})}},
        {1, 0.3f, {write2(10, 0), write2(11, 0), write2(12, 0), write2(13, 0), write2(11, 127)}},
        {1, 1.0f, {write2(10, 0), write2(11, 0), write2(12, 0), write2(13, 0), write2(13, 127)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Change(c.mParam, ParamValue(c.mValue)), c.mSent) << c.mParam << " at " << c.mValue;
}

TEST_F(Feedback, LedsLightAboveHalfAndAListLightsExactlyOne)
{
    SelectPad();
    // The threshold is exclusive: exactly 0.5 leaves the LED dark, 0.51 lights it.
    EXPECT_EQ(Change(2, ParamValue(0.5f)), (std::vector<Bytes>{Id({0x02, 0x08, 0x03, 5, 0})}));
    EXPECT_EQ(Change(2, ParamValue(0.51f)), (std::vector<Bytes>{Id({0x02, 0x08, 0x03, 5, 127})}));
    const auto led2 = [](unsigned item, unsigned value) { return Id({0x7F, 0x42, 0x02, 0x00, 0x10, item, value}); };
    // In a list the value chooses the item and the one-half threshold plays no part: 0.2 still
    // lights item 1. It lights with the onvalue 9 from the file in place of 127.
    EXPECT_EQ(Change(3, ParamValue(0.2f)), (std::vector<Bytes>{led2(1, 0), led2(2, 0), led2(3, 0), led2(1, 9)}));
    const auto colour = [](unsigned value) { return Id({0x7F, 0x42, 0x02, 0x00, 0x11, 6, value}); };
    EXPECT_EQ(Change(4, ParamValue(0.9f)), (std::vector<Bytes>{colour(45)}));
    EXPECT_EQ(Change(4, ParamValue(0.1f)), (std::vector<Bytes>{colour(0)}));
}

TEST_F(Feedback, DisplayTextsSplitIntoTwoLinesOfTheDisplay)
{
    SelectPad();
    // Each line is introduced by its number, 0x01 or 0x02, and ended by 0x00. Nothing is padded
    // here, so a caller passes the second line already filled up to 16 characters.
    const auto display = [](const std::string& line1, const std::string& line2)
    {
        Bytes body{0x7F, 0x42, 0x04, 0x00, 0x60, 0x01};
        body.insert(body.end(), line1.begin(), line1.end());
        body.insert(body.end(), {0x00, 0x02});
        body.insert(body.end(), line2.begin(), line2.end());
        body.push_back(0x00);
        return std::vector<Bytes>{Id(body)};
    };
    const std::string blanks(16, ' ');
    const std::string name20 = "ABCDEFGHIJKLMNOPQRST";
    struct Case
    {
        std::string mText;
        std::vector<Bytes> mSent;
    };
    // A line break ends the first line; without one the text is cut after 16 characters. The 20
    // letters give A to P and then QRST with 12 blanks. The second line is padded to 16 and what
    // exceeds it is dropped, while the first is sent unpadded. Exactly 16 characters leave the
    // second line blank.
    const Case cases[] = {
        {"Hello", display("Hello", blanks)},
        {"Line one\nLine two", display("Line one", "Line two        ")},
        {name20, display(name20.substr(0, 16), "QRST            ")},
        {"Preset:\n" + name20, display("Preset:", name20.substr(0, 16))},
        {name20.substr(0, 16), display(name20.substr(0, 16), blanks)},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Change(5, Text(c.mText)), c.mSent) << c.mText;
    EXPECT_TRUE(Change(5, ParamValue(0.5f)).empty()); // a float holds no text
}

TEST_F(Feedback, ChangeTypesDecideWhatReachesTheController)
{
    SelectPad();
    EXPECT_TRUE(Change(0, ParamValue(1.0f), 0).empty());  // the host's own value
    EXPECT_TRUE(Change(0, ParamValue(1.0f), 6).empty());  // a preview
    EXPECT_TRUE(Change(0, ParamValue(1.0f), kFromMidiCC).empty());
    EXPECT_EQ(Change(6, ParamValue(1.0f), kFromMidiCC).size(), 1u); // its action transmits from CC
    for (std::int32_t type : {1, 2, 3, 4, 8, 10})
        EXPECT_EQ(Change(0, ParamValue(1.0f), type).size(), 1u) << type;
    // Only the first action bound to Vst0 runs (item 3, not item 99).
    EXPECT_EQ(Change(0, ParamValue(1.0f)), (std::vector<Bytes>{Id({0x02, 0x02, 0x03, 3, 127})}));
    EXPECT_TRUE(Change(9, ParamValue(1.0f)).empty()); // bound to nothing
}

TEST_F(Feedback, UnknownVersionsAndMissingMessagesAreReportedAndSendNothing)
{
    SelectPad();
    // Created before the two changes whose errors it must hold. The final count of 2 means one
    // error line per change: one for the unknown version, one for an action that version 1 has no
    // message for.
    LogCapture log;
    EXPECT_TRUE(Change(7, ParamValue(1.0f)).empty());
    EXPECT_TRUE(log.Contains("OutputMidiManager: Unknown protocol version '3'"));
    EXPECT_TRUE(Change(8, ParamValue(1.0f)).empty());
    EXPECT_TRUE(log.Contains("OutputMidiManager: No action set_led_color for protocol version 1"));
    EXPECT_EQ(log.Count("| error  |"), 2);
}

TEST_F(Feedback, SelectionOpensThePortAndRunsTheInitActionsEachTime)
{
    EXPECT_EQ(mManager.GetDefaultControllerName(), "pad"); // "Other Out" is present too, but later in the file
    // The init list: every item dark, then the item the value 1.0 picks (the last) at its on value.
    const std::vector<Bytes> init{Id({0x02, 0x02, 0x03, 20, 0}), Id({0x02, 0x02, 0x03, 21, 0}),
                                  Id({0x02, 0x02, 0x03, 21, 0})};
    // Calls the manager directly, because SelectPad would throw away the init messages under test.
    // The second selection of the same name opens the port again and adds three more messages,
    // which makes six.
    mManager.SelectControllerByName("pad");
    EXPECT_EQ(Sent(), init);
    mManager.SelectControllerByName("pad");
    EXPECT_EQ(mPorts.mOpened["Pad Out"], 2);
    EXPECT_EQ(Sent().size(), 6u);

    EXPECT_FALSE(mManager.SelectControllerByInputName("Pad In")); // already current
    EXPECT_TRUE(mManager.SelectControllerByInputName("Other Out")); // the output name stands in
    EXPECT_EQ(mManager.GetCurrentControllerName(), "other");
    EXPECT_TRUE(Change(0, ParamValue(1.0f)).empty()); // "other" binds nothing

    // An unknown name does not keep the previous selection: both the current and the stored name
    // end up empty.
    mManager.SelectControllerByName("gone");
    EXPECT_EQ(mManager.GetCurrentControllerName(), "");
    EXPECT_EQ(mManager.GetStoredControllerName(), "");
}

// A port name from the file that is not well-formed UTF-8 reaches JUCE with its bad bytes replaced
// by U+FFFD, so it matches the port of that name and never passes its bytes on.
TEST_F(Feedback, APortNameThatIsNotUtf8IsComparedWithItsBadBytesReplaced)
{
    // 0xff can never occur in UTF-8, and 0xe0 lacks the continuation byte it needs, so each
    // becomes one U+FFFD, the bytes EF BF BD. The pair c3 9e is a valid character and must survive
    // unchanged.
    WriteTextFile(mFile, "<rootnode><defaultcontroller name=\"none\"/>"
                         "<controller name=\"odd\" midiname=\"Pad \xff\xe0\xc3\x9e Out\"/></rootnode>");
    mPorts.mPresent = {"Pad \xEF\xBF\xBD\xEF\xBF\xBD\xC3\x9E Out"};
    // A second manager is used because the fixture's own has already loaded kPadFile in SetUp.
    OutputMidiManager manager{mPorts.Ports()};
    ASSERT_TRUE(manager.LoadMIDIControllers(mFile, mDescriptors));
    EXPECT_EQ(manager.GetDefaultControllerName(), "odd");
    manager.SelectControllerByName("odd");
    EXPECT_EQ(mPorts.mOpened["Pad \xEF\xBF\xBD\xEF\xBF\xBD\xC3\x9E Out"], 1);
}

TEST_F(Feedback, WithoutItsPortAControllerIsCurrentAndSendsNothing)
{
    mPorts.mPresent = {"Other Out"};
    mManager.SelectControllerByName("pad");
    EXPECT_EQ(mManager.GetCurrentControllerName(), "pad");
    EXPECT_TRUE(Change(0, ParamValue(1.0f)).empty());

    // The port is present again, so the refused open is the one reason left for silence. The
    // controller must be selected anew, since opening happens on selection.
    mPorts.mPresent = {"Pad Out"};
    mPorts.mOpenFails = true;
    mManager.SelectControllerByName("pad");
    EXPECT_TRUE(Change(0, ParamValue(1.0f)).empty());
}

TEST_F(Feedback, SentMessagesAreLoggedAsHexBytes)
{
    ParamsTest::ConfigureLog("midi debug\n");
    // Capturing starts before SelectPad, so that the log lines of the init actions are included.
    LogCapture log;
    SelectPad();
    EXPECT_TRUE(log.Contains("SetValue: set itemids [20,21] values to 0.")) << log.Text();
    EXPECT_TRUE(log.Contains("SetValue: set itemid 21 value to 0\n")) << log.Text();
    Change(3, ParamValue(1.0f));
    EXPECT_TRUE(log.Contains("SetLed: set itemids [1,2,3] LEDs to 0.")) << log.Text();
    EXPECT_TRUE(log.Contains("SetLed: set itemid 3 LED to 9\n")) << log.Text();
    Change(0, ParamValue(0.5f));
    EXPECT_TRUE(log.Contains("SetValue: itemid 3, value 64 (float val: 0.5)")) << log.Text();
    // 0.5 is sent as 64, which is 40 in hex. The space after f7 belongs to the logged format.
    EXPECT_TRUE(log.Contains("| f0 00 21 4b 02 02 03 03 40 f7 \n")) << log.Text();
}

TEST_F(Feedback, ListenersAreRegisteredOncePerBoundParameter)
{
    struct FakeParam : ParamInterface
    {
        int mAdded = 0, mRemoved = 0;
        void AddListener(IParamListener*) override { ++mAdded; }
        bool RemoveListener(IParamListener*) override { return ++mRemoved > 0; }
        const ParamValue& GetValue() override { return mValue; }
        std::uint32_t GetParamId() const override { return 0; }
        ParamValue mValue;
    };
    // Shares no base class with a real manager; having GetParamInterface is enough for the
    // registration. Asking for an id creates its entry, so the map's size counts the distinct ids
    // requested. std::map keeps the addresses of its elements when it grows, so pointers handed
    // out earlier stay valid.
    struct FakeManager
    {
        std::map<std::int32_t, FakeParam> mParams;
        ParamInterface* GetParamInterface(std::int32_t id) { return &mParams[id]; }
    } params;
    mManager.RegisterParamListeners(params);
    EXPECT_EQ(params.mParams.size(), 9u); // Vst0..Vst8, Vst0 bound twice
    for (const auto& [id, param] : params.mParams)
        EXPECT_EQ(param.mAdded, 1) << id;
    mManager.UnregisterParamListeners(params);
    EXPECT_EQ(params.mParams[0].mRemoved, 1);
}
