// The controller messages of both protocol versions, byte for byte, and the queries over them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wrapperlib/src/Midi/KervMidiMessage.h"

using Velmora::WrapperLib::KervMidiMessageV1;
using Velmora::WrapperLib::KervMidiMessageV2;
using Velmora::WrapperLib::kSysExManufacturerId;

namespace
{

using Bytes = std::vector<unsigned>;

// JUCE's raw data for a SysEx message includes the leading F0 and the closing F7, so expected
// values must contain them too; Frame adds them.
Bytes BytesOf(const juce::MidiMessage& message)
{
    return Bytes(message.getRawData(), message.getRawData() + message.getRawDataSize());
}

/** F0, the manufacturer ID, the given bytes, F7. */
Bytes Frame(const Bytes& body)
{
    // A framed message is five bytes longer than its body: F0, three ID bytes and F7. The body is
    // copied unmasked, so a case can expect bytes above 0x7F.
    Bytes bytes{0xF0, kSysExManufacturerId[0], kSysExManufacturerId[1], kSysExManufacturerId[2]};
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back(0xF7);
    return bytes;
}

// Builds messages for which the tests have no builder, such as device reports, foreign IDs and
// truncated data.
juce::MidiMessage MessageOf(const Bytes& bytes)
{
    // The values are narrowed to real bytes first. JUCE copies them into the message, so this
    // buffer may go away on return.
    std::vector<juce::uint8> raw(bytes.begin(), bytes.end());
    return juce::MidiMessage(raw.data(), static_cast<int>(raw.size()));
}

// One row of the builder table. The name is printed with a failure, since the loop's line number
// alone would not identify the row.
struct BuilderCase
{
    const char* name;
    juce::MidiMessage message;
    Bytes body; ///< the bytes between the manufacturer ID and F7
};

} // namespace

TEST(KervMidiMessage, BuildersWriteTheLayoutsOfBothVersions)
{
    // In version 1 the body is 02, the group, then 01 to read, 02 to report or 03 to write, then
    // the arguments. In version 2 it is 7F 42, then 01 to read or 02 to write, 00, the kind, the
    // item and the value. Version 2 has no separate kinds for groups 3, 4 and 9: they are kind 40
    // with the fixed items 06, 03 and 02. The versions also treat large arguments differently:
    // version 1 keeps seven bits, so 200 (0xC8) is sent as 0x48, while the version 2 value write
    // keeps the low byte, 0xC8.
    const BuilderCase cases[] = {
        {"v1 group 1 write", KervMidiMessageV1::MakeGroup1Write(5, 6), {0x02, 0x01, 0x03, 5, 6}},
        {"v1 group 1 read", KervMidiMessageV1::MakeGroup1Read(5), {0x02, 0x01, 0x01, 5}},
        {"v1 group 1 report", KervMidiMessageV1::MakeGroup1Report(5, 6), {0x02, 0x01, 0x02, 5, 6}},
        {"v1 value read", KervMidiMessageV1::MakeValueRead(9), {0x02, 0x02, 0x01, 9}},
        {"v1 value write", KervMidiMessageV1::MakeValueWrite(9, 64), {0x02, 0x02, 0x03, 9, 64}},
        {"v1 value write masked", KervMidiMessageV1::MakeValueWrite(200, 130), {0x02, 0x02, 0x03, 0x48, 0x02}},
        {"v1 LED read", KervMidiMessageV1::MakeLedRead(3), {0x02, 0x08, 0x01, 3}},
        {"v1 LED write", KervMidiMessageV1::MakeLedWrite(3, 127), {0x02, 0x08, 0x03, 3, 127}},
        {"v1 group 3 read", KervMidiMessageV1::MakeGroup3Read(), {0x02, 0x03, 0x01}},
        {"v1 group 3 write", KervMidiMessageV1::MakeGroup3Write(0x85), {0x02, 0x03, 0x03, 0x05}},
        {"v1 group 4 read", KervMidiMessageV1::MakeGroup4Read(), {0x02, 0x04, 0x01}},
        {"v1 group 4 write", KervMidiMessageV1::MakeGroup4Write(7), {0x02, 0x04, 0x03, 7}},
        {"v1 group 9 read", KervMidiMessageV1::MakeGroup9Read(), {0x02, 0x09, 0x01, 0x02}},
        {"v1 group 9 on", KervMidiMessageV1::MakeGroup9Write(true), {0x02, 0x09, 0x03, 0x02, 0x7F}},
        {"v1 group 9 off", KervMidiMessageV1::MakeGroup9Write(false), {0x02, 0x09, 0x03, 0x02, 0x01}},
        {"v2 read", KervMidiMessageV2::MakeRead(0x41, 7), {0x7F, 0x42, 0x01, 0x00, 0x41, 7}},
        {"v2 write", KervMidiMessageV2::MakeWrite(0x41, 7, 8), {0x7F, 0x42, 0x02, 0x00, 0x41, 7, 8}},
        {"v2 group 1 read", KervMidiMessageV2::MakeGroup1Read(4), {0x7F, 0x42, 0x01, 0x00, 0x03, 4}},
        {"v2 group 1 write", KervMidiMessageV2::MakeGroup1Write(4, 5), {0x7F, 0x42, 0x02, 0x00, 0x03, 4, 5}},
        {"v2 value read", KervMidiMessageV2::MakeValueRead(9), {0x7F, 0x42, 0x01, 0x00, 0x00, 9}},
        {"v2 value write", KervMidiMessageV2::MakeValueWrite(9, 64), {0x7F, 0x42, 0x02, 0x00, 0x00, 9, 64}},
        {"v2 value write low bytes", KervMidiMessageV2::MakeValueWrite(200, 130),
         {0x7F, 0x42, 0x02, 0x00, 0x00, 0xC8, 0x82}},
        {"v2 LED read", KervMidiMessageV2::MakeLedRead(3), {0x7F, 0x42, 0x01, 0x00, 0x10, 3}},
        {"v2 LED write", KervMidiMessageV2::MakeLedWrite(3, 127), {0x7F, 0x42, 0x02, 0x00, 0x10, 3, 127}},
        {"v2 LED colour write", KervMidiMessageV2::MakeLedColorWrite(3, 45), {0x7F, 0x42, 0x02, 0x00, 0x11, 3, 45}},
        {"v2 kind 40 read", KervMidiMessageV2::MakeKind40Read(1), {0x7F, 0x42, 0x01, 0x00, 0x40, 1}},
        {"v2 kind 40 write", KervMidiMessageV2::MakeKind40Write(1, 2), {0x7F, 0x42, 0x02, 0x00, 0x40, 1, 2}},
        {"v2 kind 41 read", KervMidiMessageV2::MakeKind41Read(1), {0x7F, 0x42, 0x01, 0x00, 0x41, 1}},
        {"v2 kind 41 write", KervMidiMessageV2::MakeKind41Write(1, 2), {0x7F, 0x42, 0x02, 0x00, 0x41, 1, 2}},
        {"v2 group 3 read", KervMidiMessageV2::MakeGroup3Read(), {0x7F, 0x42, 0x01, 0x00, 0x40, 0x06}},
        {"v2 group 3 write", KervMidiMessageV2::MakeGroup3Write(0x85), {0x7F, 0x42, 0x02, 0x00, 0x40, 0x06, 0x85}},
        {"v2 group 4 read", KervMidiMessageV2::MakeGroup4Read(), {0x7F, 0x42, 0x01, 0x00, 0x40, 0x03}},
        {"v2 group 4 write masked", KervMidiMessageV2::MakeGroup4Write(0x85),
         {0x7F, 0x42, 0x02, 0x00, 0x40, 0x03, 0x05}},
        {"v2 group 9 read", KervMidiMessageV2::MakeGroup9Read(), {0x7F, 0x42, 0x01, 0x00, 0x40, 0x02}},
        {"v2 group 9 on", KervMidiMessageV2::MakeGroup9Write(true), {0x7F, 0x42, 0x02, 0x00, 0x40, 0x02, 0x7F}},
        {"v2 group 9 off", KervMidiMessageV2::MakeGroup9Write(false), {0x7F, 0x42, 0x02, 0x00, 0x40, 0x02, 0x01}},
        {"v2 short 05", KervMidiMessageV2::MakeShort05(0x33), {0x7F, 0x42, 0x05, 0x33}},
        {"v2 short 06", KervMidiMessageV2::MakeShort06(0x34), {0x7F, 0x42, 0x06, 0x34}},
        {"v2 command 08", KervMidiMessageV2::MakeCommand08(1, 2), {0x7F, 0x42, 0x08, 0x40, 1, 2}},
    };
    for (const BuilderCase& c : cases)
    {
        // Compares the complete message, so a wrong ID, a missing end byte or an extra byte fails
        // as surely as a wrong argument.
        EXPECT_EQ(BytesOf(c.message), Frame(c.body)) << c.name;
        // Builders leave the time at zero; any scheduling is up to the sender.
        EXPECT_EQ(c.message.getTimeStamp(), 0.0) << c.name;
        EXPECT_TRUE(c.message.isSysEx()) << c.name;
    }
}

// Each line is sent as its number, at most sixteen characters and a closing 00. Characters are
// masked to seven bits before the end of the line is looked for, which is what the 0x80 case
// shows.
TEST(KervMidiMessage, DisplayTextCutsEachLineAtSixteenCharactersOrItsFirstNul)
{
    const Bytes header{0x7F, 0x42, 0x04, 0x00, 0x60};
    const auto text = [&header](const Bytes& lines)
    {
        // Works on a copy, because the header is captured by reference and shared by all the
        // cases.
        Bytes body = header;
        body.insert(body.end(), lines.begin(), lines.end());
        return Frame(body);
    };
    // Meant for plain ASCII only. Where char is signed, a character above 0x7F would turn into a
    // huge unsigned value instead of one byte.
    const auto chars = [](const std::string& line) { return Bytes(line.begin(), line.end()); };
    // Lets the expected bytes be written as a mix of fixed numbers and text, in the order they are
    // sent.
    const auto join = [](std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::string sixteen = "ABCDEFGHIJKLMNOP";
    const std::string twenty = sixteen + "QRST";

    struct Case
    {
        const char* name;
        juce::MidiMessage message;
        Bytes expected;
    };
    // Masking 0x80 gives 0, so "ab", 0x80, "cd" ends after "ab", while 0xC1 becomes 0x41 and is
    // kept. That literal is split in two because a hex escape would otherwise take in the
    // following c and d as digits. A null line is left out entirely, with neither number nor
    // closing 00, so two null lines leave only the header.
    const Case cases[] = {
        {"both lines", KervMidiMessageV2::MakeDisplayText("Hi", "There"),
         text(join({{0x01}, chars("Hi"), {0x00, 0x02}, chars("There"), {0x00}}))},
        {"empty line 1, full line 2", KervMidiMessageV2::MakeDisplayText("", sixteen.c_str()),
         text(join({{0x01, 0x00, 0x02}, chars(sixteen), {0x00}}))},
        {"twenty characters cut to sixteen", KervMidiMessageV2::MakeDisplayText(twenty.c_str(), twenty.c_str()),
         text(join({{0x01}, chars(sixteen), {0x00, 0x02}, chars(sixteen), {0x00}}))},
        {"a character 0x80 ends its line", KervMidiMessageV2::MakeDisplayText("ab\x80" "cd", "x"),
         text(join({{0x01}, chars("ab"), {0x00, 0x02}, chars("x"), {0x00}}))},
        {"high characters masked", KervMidiMessageV2::MakeDisplayText("\xC1", nullptr),
         text({0x01, 0x41, 0x00})},
        {"no lines", KervMidiMessageV2::MakeDisplayText(nullptr, nullptr), text({})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesOf(c.message), c.expected) << c.name;

    const juce::MidiMessage longest = KervMidiMessageV2::MakeDisplayText(twenty.c_str(), twenty.c_str());
    EXPECT_EQ(longest.getRawDataSize(), KervMidiMessageV2::kMaxMessageSize);
}

// Most messages here come from the builders, so builders and queries must agree on where each byte
// sits. Messages without a builder are put together by hand.
TEST(KervMidiMessage, QueriesReadTheirVersionsLayout)
{
    const KervMidiMessageV1 v1Value(KervMidiMessageV1::MakeValueWrite(9, 64));
    EXPECT_TRUE(v1Value.IsOwnMessage());
    // A version 1 write carries 03, which is different from the 01 of a request and the 02 of a
    // report.
    EXPECT_FALSE(v1Value.IsValueRequest());
    EXPECT_EQ(v1Value.GetValueItem(), 9u);
    EXPECT_EQ(v1Value.GetValue(), 64u);

    const KervMidiMessageV1 v1Report(MessageOf(Frame({0x02, 0x02, 0x02, 9, 64})));
    EXPECT_TRUE(v1Report.IsValueReport());
    EXPECT_TRUE(KervMidiMessageV1(KervMidiMessageV1::MakeValueRead(9)).IsValueRequest());
    EXPECT_TRUE(KervMidiMessageV1(KervMidiMessageV1::MakeGroup1Read(2)).IsGroup1Request());
    EXPECT_TRUE(KervMidiMessageV1(KervMidiMessageV1::MakeGroup3Read()).IsGroup3Request());
    EXPECT_TRUE(KervMidiMessageV1(KervMidiMessageV1::MakeGroup4Read()).IsGroup4Request());
    EXPECT_TRUE(KervMidiMessageV1(KervMidiMessageV1::MakeGroup9Read()).IsGroup9Request());
    EXPECT_TRUE(KervMidiMessageV1(KervMidiMessageV1::MakeLedRead(1)).IsLedRequest());
    EXPECT_TRUE(KervMidiMessageV1(MessageOf(Frame({0x02, 0x09, 0x02, 0x02, 0x7F}))).IsGroup9Report());
    EXPECT_TRUE(KervMidiMessageV1(MessageOf(Frame({0x02, 0x09, 0x02, 0x02, 0x7F}))).IsGroup9On());
    EXPECT_TRUE(KervMidiMessageV1(MessageOf(Frame({0x02, 0x08, 0x02, 4, 5}))).IsLedReport());

    // Seven bytes follow the report code, making the pairs 1, 10 and 2, 20; the final 3 has no
    // partner and is dropped.
    const KervMidiMessageV1 v1Pairs(MessageOf(Frame({0x02, 0x01, 0x02, 1, 10, 2, 20, 3})));
    EXPECT_TRUE(v1Pairs.IsGroup1Report());
    EXPECT_EQ(v1Pairs.GetGroup1Pairs(), (std::vector<int>{1, 10, 2, 20}));

    const KervMidiMessageV2 v2Led(KervMidiMessageV2::MakeLedWrite(3, 127));
    EXPECT_TRUE(v2Led.IsOwnMessage());
    // Version 2 uses the same code, 02, for writes and reports, so a message we built to set an
    // LED also reads as an LED report. In version 1 the two differ.
    EXPECT_TRUE(v2Led.IsLedReport());
    EXPECT_EQ(v2Led.GetLedItem(), 3u);
    EXPECT_EQ(v2Led.GetLedValue(), 127u);
    EXPECT_EQ(v2Led.GetKind(), 0x10u);
    // The arguments are compared with fields of the message, and -1 accepts any value. The third
    // call fails only because it asks for item 4 where the message holds 3.
    EXPECT_TRUE(v2Led.Matches(0x02, 0x10, 3, 0x00));
    EXPECT_TRUE(v2Led.Matches(0x02, -1, -1, -1));
    EXPECT_FALSE(v2Led.Matches(0x02, 0x10, 4, -1));
    EXPECT_TRUE(KervMidiMessageV2(KervMidiMessageV2::MakeGroup9Write(true)).IsGroup9On());
    EXPECT_TRUE(KervMidiMessageV2(KervMidiMessageV2::MakeGroup9Write(true)).IsGroup9Report());
    EXPECT_TRUE(KervMidiMessageV2(KervMidiMessageV2::MakeGroup3Read()).IsGroup3Request());
    EXPECT_TRUE(KervMidiMessageV2(KervMidiMessageV2::MakeGroup4Write(3)).IsGroup4Report());
    EXPECT_TRUE(KervMidiMessageV2(KervMidiMessageV2::MakeKind41Read(3)).IsKind41());
    // Kind 03 counts as low but kind 00, used for values, does not, so the lower end of the range
    // matters.
    EXPECT_TRUE(KervMidiMessageV2(KervMidiMessageV2::MakeGroup1Read(3)).IsLowKind());
    EXPECT_FALSE(KervMidiMessageV2(KervMidiMessageV2::MakeValueRead(3)).IsLowKind());
    const KervMidiMessageV2 v2Pairs(MessageOf(Frame({0x7F, 0x42, 0x02, 0x00, 0x03, 1, 10, 2, 20})));
    EXPECT_EQ(v2Pairs.GetGroup1Pairs(), (std::vector<int>{1, 10, 2, 20}));
}

// Ownership does not depend on which version's class is asked: either marker is enough, 02 as the
// first body byte or 42 as the second. That is why the first two checks pair each class with the
// other version's marker.
TEST(KervMidiMessage, OwnMessageNeedsTheIdAndEitherVersionMarker)
{
    EXPECT_TRUE(KervMidiMessageV2(MessageOf(Frame({0x02, 0x00, 0x00}))).IsOwnMessage());
    EXPECT_TRUE(KervMidiMessageV1(MessageOf(Frame({0x00, 0x42, 0x00}))).IsOwnMessage());
    EXPECT_FALSE(KervMidiMessageV1(MessageOf(Frame({0x00, 0x41, 0x00}))).IsOwnMessage());
    // Both markers are right here and only the ID differs, so the markers alone are not enough.
    EXPECT_FALSE(KervMidiMessageV1(MessageOf({0xF0, 0x01, 0x02, 0x03, 0x02, 0x42, 0x00, 0xF7})).IsOwnMessage());
    // Three ID bytes and two body bytes make 5 between F0 and F7. The accepted messages above have
    // 6, so a body of two bytes is too short even with both markers in place.
    EXPECT_FALSE(KervMidiMessageV1(MessageOf(Frame({0x02, 0x42}))).IsOwnMessage()); // L = 5
}

// Queries must cope with whatever a port delivers. The two inputs are a three-byte controller
// message and a SysEx message with nothing between F0 and F7, so every field a getter looks for is
// absent.
TEST(KervMidiMessage, ShortAndNonSysExMessagesGiveShortResults)
{
    const juce::MidiMessage notSysEx = juce::MidiMessage::controllerEvent(1, 7, 100);
    const juce::MidiMessage truncated = MessageOf({0xF0, 0xF7});
    for (const juce::MidiMessage& message : {notSysEx, truncated})
    {
        const KervMidiMessageV1 v1(message);
        const KervMidiMessageV2 v2(message);
        // Goes through the common interface so that one loop holds both versions to the same
        // answers.
        const Velmora::WrapperLib::IKervMidiMessage* versions[] = {&v1, &v2};
        for (const auto* version : versions)
        {
            EXPECT_FALSE(version->IsOwnMessage());
            EXPECT_FALSE(version->IsGroup1Request() || version->IsGroup1Report() || version->IsValueRequest() ||
                         version->IsValueReport() || version->IsGroup3Request() || version->IsGroup3Report() ||
                         version->IsGroup9Request() || version->IsGroup9Report() || version->IsGroup9On() ||
                         version->IsGroup4Request() || version->IsGroup4Report() || version->IsLedRequest() ||
                         version->IsLedReport());
            EXPECT_TRUE(version->GetGroup1Pairs().empty());
        }
        // The versions differ on absent fields: version 1 getters return all bits set, 4294967295
        // for a 32-bit unsigned, and version 2 getters return 0. A version 2 zero may therefore be
        // a real value, so callers should check the message type before reading it.
        const unsigned v1Short = static_cast<unsigned>(-1);
        EXPECT_EQ(v1.GetValue(), v1Short);
        EXPECT_EQ(v1.GetGroup1Item(), v1Short);
        EXPECT_EQ(v1.GetLedValue(), v1Short);
        EXPECT_EQ(v2.GetValue(), 0u);
        EXPECT_EQ(v2.GetKind(), 0u);
        EXPECT_EQ(v2.GetGroup4Value(), 0u);
        // Wildcards skip the comparison of a field, but the command itself still has to be there.
        EXPECT_FALSE(v2.Matches(0x02, -1, -1, -1));
    }
}
