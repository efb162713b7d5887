/*
 * Builds and recognises the SysEx messages of a controller protocol in two versions. The Make
 * functions pass their bytes through MakeV1 or MakeV2, which add the id and the version marker;
 * the display text fills a buffer of its own. For received messages, IsOwnMessage checks id and
 * marker, the Is tests check the operation and the group or kind, and the getters read one byte at
 * a fixed position. Positions count from the F0 at 0, so a byte added to a header would shift what
 * the readers find. Getters do not repeat the tests, so the matching test comes first.
 */
#include "wrapperlib/src/Midi/KervMidiMessage.h"

#include <algorithm>
#include <initializer_list>

namespace Velmora
{
namespace WrapperLib
{
namespace
{

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;
constexpr std::uint8_t kVersion1Marker = 0x02;
constexpr std::uint8_t kVersion2Device = 0x7F;
constexpr std::uint8_t kVersion2Marker = 0x42;

/** Room for every message but the text message. */
constexpr int kShortMessageSize = 16;

/** A message being built in a fixed array; a byte beyond the array is never written. */
template <int Size>
class MessageBuffer
{
public:
    // Leaves position 4 as the next free place, where the readers expect the byte after the id.
    MessageBuffer()
    {
        Put(kSysExStart);
        for (std::uint8_t idByte : kSysExManufacturerId)
            Put(idByte);
    }

    void Put(unsigned inByte)
    {
        // The longest short message, a version 2 write, takes 12 of the 16 places; beyond the
        // limit bytes are dropped without notice.
        if (mSize < Size)
            mBytes[static_cast<std::size_t>(mSize++)] = static_cast<std::uint8_t>(inByte & 0xFF);
    }

    void Put(std::initializer_list<unsigned> inBytes)
    {
        for (unsigned byte : inBytes)
            Put(byte);
    }

    /** Closes the message with F7 (in the last place when the array is full) and answers it. */
    juce::MidiMessage Finish()
    {
        // Stepping back gives up the last data byte, so that the Put below has room and the
        // message is still closed.
        if (mSize == Size)
            --mSize;
        Put(kSysExEnd);
        // juce::MidiMessage copies the bytes, so the result outlives this local buffer.
        return juce::MidiMessage(mBytes.data(), mSize, 0.0);
    }

private:
    std::array<std::uint8_t, static_cast<std::size_t>(Size)> mBytes{};
    int mSize = 0;
};

using ShortMessage = MessageBuffer<kShortMessageSize>;

// Puts the group at position 5, the operation at 6 and the arguments from 7. MakeValueWrite(5,
// 100) sends 02 02 03 05 64 between the id and F7.
juce::MidiMessage MakeV1(std::initializer_list<unsigned> inBytes)
{
    ShortMessage message;
    message.Put(kVersion1Marker);
    message.Put(inBytes);
    return message.Finish();
}

// Puts the operation at position 6, the kind at 8, the item at 9 and the value at 10.
// MakeValueWrite(5, 100) sends 7F 42 02 00 00 05 64 between the id and F7.
juce::MidiMessage MakeV2(std::initializer_list<unsigned> inBytes)
{
    ShortMessage message;
    message.Put({kVersion2Device, kVersion2Marker});
    message.Put(inBytes);
    return message.Finish();
}

// In MIDI a set top bit marks a status byte. Values wrap and are not clamped: 128 becomes 0 and -1
// becomes 127.
unsigned Low7(int inValue)
{
    return static_cast<unsigned>(inValue) & 0x7F;
}

// Keeps the top bit: 200 stays 200, where Low7 gives 72, and -1 becomes 255. The range is left to
// the caller.
unsigned Low8(int inValue)
{
    return static_cast<unsigned>(inValue) & 0xFF;
}

/** Writes up to one display line: its characters masked to seven bits, up to the first that
    masks to 0 or the line's length. */
template <int Size>
void PutDisplayLine(MessageBuffer<Size>& ioMessage, const char* inText)
{
    // Text shorter than the line needs its terminator, as nothing else stops the loop early.
    for (int index = 0; index < KervMidiMessageV2::kDisplayLineLength; ++index)
    {
        // The mask works on bytes: the UTF-8 pair C3 A9 becomes 43 29, two characters, and a byte
        // 80 ends the line.
        const unsigned character = static_cast<unsigned char>(inText[index]) & 0x7F;
        if (character == 0)
            break;
        ioMessage.Put(character);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Common

int IKervMidiMessage::DataLength() const
{
    if (!isSysEx())
        return 0;
    // Leaves out F0 and F7, so the result is also the position of the last data byte: 10 raw bytes
    // give 8. Hence DataLength() >= n makes Byte(n) readable, and DataLength() > n makes Byte(n +
    // 1) readable.
    return std::max(0, getRawDataSize() - 2);
}

unsigned IKervMidiMessage::Byte(int index) const
{
    // No bounds check here; callers compare the position with DataLength first.
    return getRawData()[index];
}

bool IKervMidiMessage::IsOwnMessage() const
{
    if (DataLength() <= 5)
        return false;
    for (std::size_t index = 0; index < kSysExManufacturerId.size(); ++index)
        if (Byte(static_cast<int>(index) + 1) != kSysExManufacturerId[index])
            return false;
    // Accepts either version without telling which. The Is tests look at neither id nor marker, so
    // they mean something only for an accepted message of their own version.
    return Byte(4) == kVersion1Marker || Byte(5) == kVersion2Marker;
}

// ---------------------------------------------------------------------------------------------
// Protocol version 1

bool KervMidiMessageV1::Is(int inAbove, unsigned inGroup, unsigned inOperation) const
{
    // The length is tested before the bytes are read. An inAbove of 5 asks for no more than the
    // operation at 6; 6 also guarantees an argument at 7, and 7 one at 8.
    return DataLength() > inAbove && Byte(5) == inGroup && Byte(6) == inOperation;
}

unsigned KervMidiMessageV1::At(int inIndex) const
{
    // A missing byte gives the largest unsigned number, which no real byte can equal.
    return DataLength() >= inIndex ? Byte(inIndex) : static_cast<unsigned>(-1);
}

bool KervMidiMessageV1::IsGroup1Request() const { return Is(6, 0x01, 0x01); }
bool KervMidiMessageV1::IsGroup1Report() const { return Is(6, 0x01, 0x02); }
unsigned KervMidiMessageV1::GetGroup1Item() const { return At(7); }

std::vector<int> KervMidiMessageV1::GetGroup1Pairs() const
{
    std::vector<int> pairs;
    const int length = DataLength();
    if (length < 8)
        return pairs;
    // A lone last byte is dropped: length 11 gives (11 - 6) / 2 = 2 pairs, from positions 7-8 and
    // 9-10.
    for (int pair = 0; pair < (length - 6) / 2; ++pair)
    {
        pairs.push_back(static_cast<int>(Byte(7 + 2 * pair)));
        pairs.push_back(static_cast<int>(Byte(8 + 2 * pair)));
    }
    return pairs;
}

bool KervMidiMessageV1::IsValueRequest() const { return Is(6, 0x02, 0x01); }
bool KervMidiMessageV1::IsValueReport() const { return Is(6, 0x02, 0x02); }
unsigned KervMidiMessageV1::GetValueItem() const { return At(7); }
unsigned KervMidiMessageV1::GetValue() const { return At(8); }
bool KervMidiMessageV1::IsGroup3Request() const { return Is(5, 0x03, 0x01); }
bool KervMidiMessageV1::IsGroup3Report() const { return Is(6, 0x03, 0x02); }
unsigned KervMidiMessageV1::GetGroup3Value() const { return At(7); }
bool KervMidiMessageV1::IsGroup9Request() const { return Is(6, 0x09, 0x01) && Byte(7) == 0x02; }
bool KervMidiMessageV1::IsGroup9Report() const { return Is(7, 0x09, 0x02) && Byte(7) == 0x02; }
// Looks at the value alone, not at the group. Whatever is not 7F counts as off, as does a message
// too short to hold it.
bool KervMidiMessageV1::IsGroup9On() const { return DataLength() >= 8 && Byte(8) == 0x7F; }
bool KervMidiMessageV1::IsGroup4Request() const { return Is(5, 0x04, 0x01); }
bool KervMidiMessageV1::IsGroup4Report() const { return Is(6, 0x04, 0x02); }
unsigned KervMidiMessageV1::GetGroup4Value() const { return At(7); }
// Passes without an item too; GetLedItem then gives the missing-byte number.
bool KervMidiMessageV1::IsLedRequest() const { return Is(5, 0x08, 0x01); }
bool KervMidiMessageV1::IsLedReport() const { return Is(7, 0x08, 0x02); }
unsigned KervMidiMessageV1::GetLedItem() const { return At(7); }
unsigned KervMidiMessageV1::GetLedValue() const { return At(8); }

// Version 1 has separate operations: 01 reads, 02 reports, 03 writes. A write made here therefore
// passes neither IsGroup1Request nor IsGroup1Report.
juce::MidiMessage KervMidiMessageV1::MakeGroup1Write(int inItem, int inValue)
{
    return MakeV1({0x01, 0x03, Low7(inItem), Low7(inValue)});
}
juce::MidiMessage KervMidiMessageV1::MakeGroup1Read(int inItem) { return MakeV1({0x01, 0x01, Low7(inItem)}); }
juce::MidiMessage KervMidiMessageV1::MakeGroup1Report(int inItem, int inValue)
{
    return MakeV1({0x01, 0x02, Low7(inItem), Low7(inValue)});
}
juce::MidiMessage KervMidiMessageV1::MakeValueRead(int inItem) { return MakeV1({0x02, 0x01, Low7(inItem)}); }
juce::MidiMessage KervMidiMessageV1::MakeValueWrite(int inItem, int inValue)
{
    return MakeV1({0x02, 0x03, Low7(inItem), Low7(inValue)});
}
juce::MidiMessage KervMidiMessageV1::MakeLedRead(int inItem) { return MakeV1({0x08, 0x01, Low7(inItem)}); }
juce::MidiMessage KervMidiMessageV1::MakeLedWrite(int inItem, int inValue)
{
    return MakeV1({0x08, 0x03, Low7(inItem), Low7(inValue)});
}
juce::MidiMessage KervMidiMessageV1::MakeGroup3Read() { return MakeV1({0x03, 0x01}); }
juce::MidiMessage KervMidiMessageV1::MakeGroup3Write(int inValue) { return MakeV1({0x03, 0x03, Low7(inValue)}); }
juce::MidiMessage KervMidiMessageV1::MakeGroup4Read() { return MakeV1({0x04, 0x01}); }
juce::MidiMessage KervMidiMessageV1::MakeGroup4Write(int inValue) { return MakeV1({0x04, 0x03, Low7(inValue)}); }
juce::MidiMessage KervMidiMessageV1::MakeGroup9Read() { return MakeV1({0x09, 0x01, 0x02}); }
juce::MidiMessage KervMidiMessageV1::MakeGroup9Write(bool inOn)
{
    return MakeV1({0x09, 0x03, 0x02, inOn ? 0x7Fu : 0x01u});
}

// ---------------------------------------------------------------------------------------------
// Protocol version 2

unsigned KervMidiMessageV2::At(int inIndex) const
{
    // Unlike version 1, a missing byte reads as 0 and looks like a sent 0. Is guarantees positions
    // up to 9 only, so a report without a value gives 0.
    return DataLength() >= inIndex ? Byte(inIndex) : 0u;
}

bool KervMidiMessageV2::Is(unsigned inOperation, unsigned inKind) const
{
    // Nine data bytes also cover the item at 9, which IsSetting reads without a check of its own.
    return DataLength() > 8 && Byte(6) == inOperation && Byte(8) == inKind;
}

bool KervMidiMessageV2::IsSetting(unsigned inOperation, unsigned inSetting) const
{
    // Settings share kind 40 and carry their number where other kinds carry the item: 02 for group
    // 9, 03 for group 4, 06 for group 3.
    return Is(inOperation, 0x40) && Byte(9) == inSetting;
}

bool KervMidiMessageV2::IsGroup1Request() const { return Is(0x01, 0x03); }
bool KervMidiMessageV2::IsGroup1Report() const { return Is(0x02, 0x03); }
unsigned KervMidiMessageV2::GetGroup1Item() const { return At(9); }

std::vector<int> KervMidiMessageV2::GetGroup1Pairs() const
{
    std::vector<int> pairs;
    const int length = DataLength();
    if (length < 10)
        return pairs;
    // Starts two positions later than version 1: length 12 gives 2 pairs, from 9-10 and 11-12.
    for (int pair = 0; pair < (length - 8) / 2; ++pair)
    {
        pairs.push_back(static_cast<int>(Byte(9 + 2 * pair)));
        pairs.push_back(static_cast<int>(Byte(10 + 2 * pair)));
    }
    return pairs;
}

bool KervMidiMessageV2::IsValueRequest() const { return Is(0x01, 0x00); }
// MakeWrite also uses operation 02, so a message from MakeValueWrite passes this test too.
bool KervMidiMessageV2::IsValueReport() const { return Is(0x02, 0x00); }
unsigned KervMidiMessageV2::GetValueItem() const { return At(9); }
unsigned KervMidiMessageV2::GetValue() const { return At(10); }
bool KervMidiMessageV2::IsGroup3Request() const { return IsSetting(0x01, 0x06); }
bool KervMidiMessageV2::IsGroup3Report() const { return IsSetting(0x02, 0x06); }
unsigned KervMidiMessageV2::GetGroup3Value() const { return At(10); }
bool KervMidiMessageV2::IsGroup9Request() const { return IsSetting(0x01, 0x02); }
bool KervMidiMessageV2::IsGroup9Report() const { return IsSetting(0x02, 0x02); }
bool KervMidiMessageV2::IsGroup9On() const { return DataLength() >= 10 && Byte(10) == 0x7F; }
bool KervMidiMessageV2::IsGroup4Request() const { return IsSetting(0x01, 0x03); }
bool KervMidiMessageV2::IsGroup4Report() const { return IsSetting(0x02, 0x03); }
unsigned KervMidiMessageV2::GetGroup4Value() const { return At(10); }
// The LED read and the LED tests use the LED write's kind, 10.
bool KervMidiMessageV2::IsLedRequest() const { return Is(0x01, 0x10); }
bool KervMidiMessageV2::IsLedReport() const { return Is(0x02, 0x10); }
unsigned KervMidiMessageV2::GetLedItem() const { return At(9); }
unsigned KervMidiMessageV2::GetLedValue() const { return At(10); }

unsigned KervMidiMessageV2::GetKind() const { return At(8); }
unsigned KervMidiMessageV2::GetItem() const { return At(9); }
unsigned KervMidiMessageV2::GetItemValue() const { return At(10); }

// Also true for the settings of groups 3, 4 and 9, so code that handles those apart must test them
// first.
bool KervMidiMessageV2::IsKind40() const { return Is(0x01, 0x40) || Is(0x02, 0x40); }
bool KervMidiMessageV2::IsKind41() const { return Is(0x01, 0x41) || Is(0x02, 0x41); }

bool KervMidiMessageV2::IsLowKind() const
{
    if (DataLength() < 9)
        return false;
    const unsigned operation = Byte(6);
    const unsigned kind = Byte(8);
    // Group 1, kind 03, falls in this range; the values, kind 00, do not.
    return (operation == 0x01 || operation == 0x02) && kind >= 1 && kind <= 6;
}

bool KervMidiMessageV2::Matches(int inOperation, int inKind, int inItem, int inByte7) const
{
    // The operation has no wildcard: a negative one turns into a large unsigned number and matches
    // nothing.
    if (DataLength() <= 8 || Byte(6) != static_cast<unsigned>(inOperation))
        return false;
    // A negative number stands for any byte: Matches(2, 0x10, -1, -1) accepts LED reports whatever
    // their item.
    const auto matches = [this](int inIndex, int inWanted)
    { return inWanted < 0 || Byte(inIndex) == static_cast<unsigned>(inWanted); };
    return matches(8, inKind) && matches(9, inItem) && matches(7, inByte7);
}

juce::MidiMessage KervMidiMessageV2::MakeRead(int inKind, int inItem)
{
    // Makes exactly nine data bytes, the fewest that Is accepts.
    return MakeV2({0x01, 0x00, Low8(inKind), Low8(inItem)});
}
juce::MidiMessage KervMidiMessageV2::MakeWrite(int inKind, int inItem, int inValue)
{
    return MakeV2({0x02, 0x00, Low8(inKind), Low8(inItem), Low8(inValue)});
}
juce::MidiMessage KervMidiMessageV2::MakeGroup1Read(int inItem) { return MakeRead(0x03, inItem); }
juce::MidiMessage KervMidiMessageV2::MakeGroup1Write(int inItem, int inValue) { return MakeWrite(0x03, inItem, inValue); }
juce::MidiMessage KervMidiMessageV2::MakeValueRead(int inItem) { return MakeRead(0x00, inItem); }
juce::MidiMessage KervMidiMessageV2::MakeValueWrite(int inItem, int inValue) { return MakeWrite(0x00, inItem, inValue); }
juce::MidiMessage KervMidiMessageV2::MakeLedRead(int inItem) { return MakeRead(0x10, inItem); }
juce::MidiMessage KervMidiMessageV2::MakeLedWrite(int inItem, int inValue) { return MakeWrite(0x10, inItem, inValue); }
juce::MidiMessage KervMidiMessageV2::MakeLedColorWrite(int inItem, int inColour)
{
    return MakeWrite(0x11, inItem, inColour);
}
juce::MidiMessage KervMidiMessageV2::MakeKind40Read(int inItem) { return MakeRead(0x40, inItem); }
juce::MidiMessage KervMidiMessageV2::MakeKind40Write(int inItem, int inValue) { return MakeWrite(0x40, inItem, inValue); }
juce::MidiMessage KervMidiMessageV2::MakeKind41Read(int inItem) { return MakeRead(0x41, inItem); }
juce::MidiMessage KervMidiMessageV2::MakeKind41Write(int inItem, int inValue) { return MakeWrite(0x41, inItem, inValue); }
juce::MidiMessage KervMidiMessageV2::MakeGroup3Read() { return MakeRead(0x40, 0x06); }
juce::MidiMessage KervMidiMessageV2::MakeGroup3Write(int inValue) { return MakeWrite(0x40, 0x06, inValue); }
juce::MidiMessage KervMidiMessageV2::MakeGroup4Read() { return MakeRead(0x40, 0x03); }
juce::MidiMessage KervMidiMessageV2::MakeGroup4Write(int inValue)
{
    // Cut to seven bits before MakeWrite, so 200 goes out as 72; MakeGroup3Write lets all eight
    // through.
    return MakeWrite(0x40, 0x03, static_cast<int>(Low7(inValue)));
}
juce::MidiMessage KervMidiMessageV2::MakeGroup9Read() { return MakeRead(0x40, 0x02); }
juce::MidiMessage KervMidiMessageV2::MakeGroup9Write(bool inOn) { return MakeWrite(0x40, 0x02, inOn ? 0x7F : 0x01); }
// Has only seven data bytes, so Is and Matches answer false for it.
juce::MidiMessage KervMidiMessageV2::MakeShort05(int inX) { return MakeV2({0x05, Low8(inX)}); }
juce::MidiMessage KervMidiMessageV2::MakeShort06(int inX) { return MakeV2({0x06, Low8(inX)}); }
juce::MidiMessage KervMidiMessageV2::MakeCommand08(int inA, int inB)
{
    // Here 40 stands at position 7, not in the kind's place; inA lands at 8 and inB at 9.
    return MakeV2({0x08, 0x40, Low8(inA), Low8(inB)});
}

juce::MidiMessage KervMidiMessageV2::MakeDisplayText(const char* inLine1, const char* inLine2)
{
    MessageBuffer<kMaxMessageSize> message;
    message.Put({kVersion2Device, kVersion2Marker, 0x04, 0x00, 0x60});
    // A null line is left out together with its number, while an empty one still sends number and
    // 00. "Hi" with a null second line gives 01 48 69 00 before F7.
    if (inLine1 != nullptr)
    {
        message.Put(0x01);
        PutDisplayLine(message, inLine1);
        message.Put(0x00);
    }
    if (inLine2 != nullptr)
    {
        message.Put(0x02);
        PutDisplayLine(message, inLine2);
        message.Put(0x00);
    }
    return message.Finish();
}

} // namespace WrapperLib
} // namespace Velmora
