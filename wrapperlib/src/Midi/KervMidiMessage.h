#pragma once
// System-exclusive messages of Velmora's hardware controllers, protocol versions 1 and 2.
//
// Each version has static builders that answer a ready juce::MidiMessage, and a query interface
// over a received message. Every message is F0, the three manufacturer-ID bytes, the version's
// header, operation and data, F7; no length field, no checksum. Byte numbers count from 0 at the
// opening F0; the data length L is the message length minus 2 (0 for a message that is not
// system-exclusive). Builders write into fixed-size arrays: the longest message (the version-2
// text message) has a bound of 46 bytes.

#include <array>
#include <cstdint>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

namespace Velmora
{
namespace WrapperLib
{

/** Velmora's MIDI manufacturer ID, the three bytes after F0 of every message. */
constexpr std::array<std::uint8_t, 3> kSysExManufacturerId = {0x00, 0x21, 0x4B};

class IKervMidiMessage : public juce::MidiMessage
{
public:
    using juce::MidiMessage::MidiMessage;
    explicit IKervMidiMessage(const juce::MidiMessage& inMessage) : juce::MidiMessage(inMessage) {}

    virtual bool IsGroup1Request() const = 0;
    virtual bool IsGroup1Report() const = 0;
    virtual unsigned GetGroup1Item() const = 0;
    /** (item, value) pairs, item first, two consecutive entries each. */
    virtual std::vector<int> GetGroup1Pairs() const = 0;
    virtual bool IsValueRequest() const = 0;
    virtual bool IsValueReport() const = 0;
    virtual unsigned GetValueItem() const = 0;
    virtual unsigned GetValue() const = 0;
    virtual bool IsGroup3Request() const = 0;
    virtual bool IsGroup3Report() const = 0;
    virtual unsigned GetGroup3Value() const = 0;
    virtual bool IsGroup9Request() const = 0;
    virtual bool IsGroup9Report() const = 0;
    virtual bool IsGroup9On() const = 0;
    virtual bool IsGroup4Request() const = 0;
    virtual bool IsGroup4Report() const = 0;
    virtual unsigned GetGroup4Value() const = 0;
    virtual bool IsLedRequest() const = 0;
    virtual bool IsLedReport() const = 0;
    virtual unsigned GetLedItem() const = 0;
    virtual unsigned GetLedValue() const = 0;
    /** The manufacturer ID after F0 and the marker of either version (byte 4 = 02 or byte 5 = 42). */
    virtual bool IsOwnMessage() const;

protected:
    /** Bytes between F0 and F7; 0 for a message that is not system-exclusive. */
    int DataLength() const;
    /** Byte `index` of the message (counted from F0); only called below the message's size. */
    unsigned Byte(int index) const;
};

class KervMidiMessageV1 : public IKervMidiMessage
{
public:
    explicit KervMidiMessageV1(const juce::MidiMessage& inMessage) : IKervMidiMessage(inMessage) {}

    bool IsGroup1Request() const override;
    bool IsGroup1Report() const override;
    unsigned GetGroup1Item() const override;
    std::vector<int> GetGroup1Pairs() const override;
    bool IsValueRequest() const override;
    bool IsValueReport() const override;
    unsigned GetValueItem() const override;
    unsigned GetValue() const override;
    bool IsGroup3Request() const override;
    bool IsGroup3Report() const override;
    unsigned GetGroup3Value() const override;
    bool IsGroup9Request() const override;
    bool IsGroup9Report() const override;
    bool IsGroup9On() const override;
    bool IsGroup4Request() const override;
    bool IsGroup4Report() const override;
    unsigned GetGroup4Value() const override;
    bool IsLedRequest() const override;
    bool IsLedReport() const override;
    unsigned GetLedItem() const override;
    unsigned GetLedValue() const override;
    virtual ~KervMidiMessageV1() = default;

    // Builders; item and value arguments are masked to seven bits.
    static juce::MidiMessage MakeGroup1Write(int inItem, int inValue);
    static juce::MidiMessage MakeGroup1Read(int inItem);
    static juce::MidiMessage MakeGroup1Report(int inItem, int inValue);
    static juce::MidiMessage MakeValueRead(int inItem);
    static juce::MidiMessage MakeValueWrite(int inItem, int inValue);
    static juce::MidiMessage MakeLedRead(int inItem);
    static juce::MidiMessage MakeLedWrite(int inItem, int inValue);
    static juce::MidiMessage MakeGroup3Read();
    static juce::MidiMessage MakeGroup3Write(int inValue);
    static juce::MidiMessage MakeGroup4Read();
    static juce::MidiMessage MakeGroup4Write(int inValue);
    static juce::MidiMessage MakeGroup9Read();
    static juce::MidiMessage MakeGroup9Write(bool inOn);

private:
    /** A test of group byte 5 and operation byte 6 when L > inAbove. */
    bool Is(int inAbove, unsigned inGroup, unsigned inOperation) const;
    /** Byte `index` when L is at least inIndex, else -1 (as unsigned). */
    unsigned At(int inIndex) const;
};

class KervMidiMessageV2 : public IKervMidiMessage
{
public:
    /** The longest message: the text message with two lines of 16 characters. */
    static constexpr int kMaxMessageSize = 46;
    /** Characters of one display line. */
    static constexpr int kDisplayLineLength = 16;

    explicit KervMidiMessageV2(const juce::MidiMessage& inMessage) : IKervMidiMessage(inMessage) {}

    bool IsGroup1Request() const override;
    bool IsGroup1Report() const override;
    unsigned GetGroup1Item() const override;
    std::vector<int> GetGroup1Pairs() const override;
    bool IsValueRequest() const override;
    bool IsValueReport() const override;
    unsigned GetValueItem() const override;
    unsigned GetValue() const override;
    bool IsGroup3Request() const override;
    bool IsGroup3Report() const override;
    unsigned GetGroup3Value() const override;
    bool IsGroup9Request() const override;
    bool IsGroup9Report() const override;
    bool IsGroup9On() const override;
    bool IsGroup4Request() const override;
    bool IsGroup4Report() const override;
    unsigned GetGroup4Value() const override;
    bool IsLedRequest() const override;
    bool IsLedReport() const override;
    unsigned GetLedItem() const override;
    unsigned GetLedValue() const override;
    virtual ~KervMidiMessageV2() = default;

    /** Byte 8, 9 and 10, each 0 when the message is too short. */
    unsigned GetKind() const;
    unsigned GetItem() const;
    unsigned GetItemValue() const;
    /** Operation 01 or 02 with kind 40 / kind 41 (L > 8). */
    bool IsKind40() const;
    bool IsKind41() const;
    /** Operation 01 or 02 with a kind from 1 to 6 (L at least 9). */
    bool IsLowKind() const;
    /** L > 8, byte 6 = inOperation, and bytes 8, 9 and 7 equal their arguments; a negative
        kind, item or byte-7 argument matches anything. */
    bool Matches(int inOperation, int inKind, int inItem, int inByte7) const;

    // Builders; item and value arguments are stored as their low byte.
    static juce::MidiMessage MakeRead(int inKind, int inItem);
    static juce::MidiMessage MakeWrite(int inKind, int inItem, int inValue);
    static juce::MidiMessage MakeGroup1Read(int inItem);
    static juce::MidiMessage MakeGroup1Write(int inItem, int inValue);
    static juce::MidiMessage MakeValueRead(int inItem);
    static juce::MidiMessage MakeValueWrite(int inItem, int inValue);
    static juce::MidiMessage MakeLedRead(int inItem);
    static juce::MidiMessage MakeLedWrite(int inItem, int inValue);
    static juce::MidiMessage MakeLedColorWrite(int inItem, int inColour);
    static juce::MidiMessage MakeKind40Read(int inItem);
    static juce::MidiMessage MakeKind40Write(int inItem, int inValue);
    static juce::MidiMessage MakeKind41Read(int inItem);
    static juce::MidiMessage MakeKind41Write(int inItem, int inValue);
    static juce::MidiMessage MakeGroup3Read();
    static juce::MidiMessage MakeGroup3Write(int inValue);
    static juce::MidiMessage MakeGroup4Read();
    static juce::MidiMessage MakeGroup4Write(int inValue);
    static juce::MidiMessage MakeGroup9Read();
    static juce::MidiMessage MakeGroup9Write(bool inOn);
    static juce::MidiMessage MakeShort05(int inX);
    static juce::MidiMessage MakeShort06(int inX);
    static juce::MidiMessage MakeCommand08(int inA, int inB);
    /** Text message for the two-line display; a null line is left out. Each line stops at its
        first character whose low seven bits are 0, or after 16 characters. */
    static juce::MidiMessage MakeDisplayText(const char* inLine1, const char* inLine2);

private:
    bool Is(unsigned inOperation, unsigned inKind) const;
    bool IsSetting(unsigned inOperation, unsigned inSetting) const;
    /** Byte `index` when L is at least inIndex, else 0. */
    unsigned At(int inIndex) const;
};

} // namespace WrapperLib
} // namespace Velmora
