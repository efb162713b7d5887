// The archive form of preset records: what is written, every stored class version read back
// onto today's members, and damaged input ending in the archive's exceptions.

#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>

#include "tests/jucevelmoralib/Preset/PresetTestSupport.h"

namespace {

using namespace PresetTest;
using Velmora::JuceVelmoraLib::kMode_Group;
using Velmora::JuceVelmoraLib::kMode_Multi;
using Velmora::JuceVelmoraLib::kMode_Single;

// A new record as presets of archive library version 10 hold it.
const std::string kNewRecordV10 =
    "22 serialization::archive 10 0 3 0 3 0  0  0 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 0 0 0 0 0 3 0 0 0 0 "
    "0 0 0 0 0 0 0 0\n";

// Records of every class version (the record's and the identity's go together here).
const std::string kVersion0 =
    "22 serialization::archive 10 0 0 1 2 3 5 1 0 0 4 Warm 3 Bob 3 Pad 1 0 0 0 0 0 0 1 0 0 0 6 Cutoff 0.5 "
    "0 0 4 0 0 0 1 A 4 0.25 1 B 3 abc 1 C 2 3x 1 D 0 \n";
// The two pairs after the library version end in the class versions, the record's first and the
// identity's second, so 0 1 0 1 is version 1 of both. Each text follows its byte count: 3 x y is
// the three bytes x, space and y.
const std::string kVersion1 =
    "22 serialization::archive 10 0 1 0 1 4 Warm 4 Mine 4 3 Bob 3 Pad 0 0 2 0 4 soft 4 dark 0 1 2 hi "
    "1700000000 10 3.0.4.1095 0 0 1 1 1 C 1 P 4 0  3 Pad 0 0 0 0 0  0 0  0 0 1 0 0 0 6 Cutoff 0.5 0 0 1 0 0 "
    "0 5 Label 3 x y\n";
// Version 2 puts three reserved numbers, 7 8 9, and the mode behind the instrument version. The 2
// after them reads as group, and the child's own 1 as multi.
const std::string kVersion2 =
    "22 serialization::archive 10 0 2 0 2 4 Warm 4 Mine 4 3 Bob 3 Pad 0 0 2 0 4 soft 4 dark 0 1 2 hi "
    "1700000000 10 3.0.4.1095 7 8 9 2 0 0 1 2 1 C 1 P 4 0  3 Pad 0 0 0 0 0  0 0  0 0 0 1 0 0 1 0 0 0 6 "
    "Cutoff 0.5 0 0 1 0 0 0 5 Label 3 x y\n";
// Version 3 adds the children per slot, here one slot holding the one identity G. Of the two flags
// before a comment, factory comes first and favourite second: 0 1 marks Warm a favourite, 1 0
// makes G a factory preset. IdentityOnlyViewStopsAfterTheIdentity searches this text for the start
// of its child list, so that part must stay findable.
const std::string kVersion3 =
    "22 serialization::archive 10 0 3 0 3 4 Warm 4 Mine 4 3 Bob 3 Pad 0 0 2 0 4 soft 4 dark 0 1 2 hi "
    "1700000000 10 3.0.4.1095 7 8 9 1 0 0 1 3 1 C 1 P 4 0  3 Pad 0 0 0 0 0  0 0  0 0 0 0 0 0 1 0 1 3 1 G 1 "
    "Q 4 0  7 Unknown 0 0 1 0 0  0 0  0 0 0 0 0 0 1 0 0 0 6 Cutoff 0.5 0 0 1 0 0 0 5 Label 3 x y\n";

// The instrument number is fixed at 4, as for the children in the texts above. Members not set
// here keep their defaults, which match the zeros and empty texts stored for those children.
PresetDataId Identity(const std::string& name, const std::string& pack, const std::string& type)
{
    PresetDataId id;
    id.mName = name;
    id.mPack = pack;
    id.mInstrumentId = 4;
    id.mType = type;
    return id;
}

/** The record kVersion1..3 hold, less what each version lacks. */
PresetData Expected(unsigned int version)
{
    PresetData preset;
    preset.mId = Identity("Warm", "Mine", "Pad");
    preset.mId.mSoundDesigner = "Bob";
    preset.mId.mCharacteristics = {"soft", "dark"};
    preset.mId.mFavorite = true;
    preset.mId.mComment = "hi";
    preset.mId.mTimeLastSave = 1700000000;
    preset.mId.mInstrumentVersion = "3.0.4.1095";
    preset.mChildren = {Identity("C", "P", "Pad")};
    preset.mValues = {{"Cutoff", 0.5f}};
    preset.mStringValues = {{"Label", "x y"}};
    // Version 1 stores neither the reserved numbers nor a mode, so both stay at their defaults, in
    // the record and in its child.
    if (version >= 2) {
        preset.mId.mReserved0 = 7;
        preset.mId.mReserved1 = 8;
        preset.mId.mReserved2 = 9;
        preset.mId.mMode = version == 2 ? kMode_Group : kMode_Multi;
        preset.mChildren[0].mMode = version == 2 ? kMode_Multi : kMode_Single;
    }
    if (version == 3) {
        PresetDataId placed = Identity("G", "Q", "Unknown");
        placed.mFactory = true;
        preset.mChildrenPerSlot = {{placed}};
    }
    return preset;
}

// The written text is compared byte for byte, doubled spaces included: an empty text is its count
// 0, a space and no bytes, followed by the space before the next field.
TEST(PresetArchive, NewRecordIsWrittenInBoostsOwnFormAndTheOlderLibraryVersionReads)
{
    std::string expected = kNewRecordV10;
    // The constant carries library version 10, while the writer puts 18. The search takes the
    // first match, which is the one in the header.
    expected.replace(expected.find(" 10 "), 4, " 18 ");
    EXPECT_EQ(Archive(PresetData()), expected);
    EXPECT_EQ(Read(kNewRecordV10), PresetData());
}

TEST(PresetArchive, EveryClassVersionReadsOntoTodaysMembers)
{
    // Version 0 has a test of its own, because its fields map onto the members differently and
    // don't fit Expected.
    const struct
    {
        unsigned int mVersion;
        const std::string& mText;
    } cases[] = {{1, kVersion1}, {2, kVersion2}, {3, kVersion3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mVersion);
        const PresetData read = Read(c.mText);
        EXPECT_EQ(read, Expected(c.mVersion)) << read.ToStringWithChildren();
        EXPECT_EQ(read.mChildrenPerSlot.size(), c.mVersion == 3 ? 1u : 0u);
    }
}

TEST(PresetArchive, VersionZeroMapsItsPrefixAndMovesNumericTextsToTheValues)
{
    const PresetData read = Read(kVersion0);
    EXPECT_EQ(read.mId.mName, "Warm");
    EXPECT_EQ(read.mId.mPack, "Factory"); // derived from the factory flag
    EXPECT_EQ(read.mId.mSoundDesigner, "Bob");
    EXPECT_EQ(read.mId.mType, "Pad");
    EXPECT_TRUE(read.mId.mFactory);
    // The record's fields open with 1 2 3 5, which land in mReserved1, mReserved0, mReserved2 and
    // the mode, in that order.
    EXPECT_EQ(read.mId.mReserved0, 2);
    EXPECT_EQ(read.mId.mReserved1, 1);
    EXPECT_EQ(read.mId.mReserved2, 3);
    EXPECT_EQ(read.mId.mMode, kMode_Multi); // 5 becomes multi
    // A text that starts with a number becomes a value, even with something behind it: 3x gives C
    // = 3. The text abc and the empty one have no number and stay texts.
    const std::map<std::string, float> values{{"A", 0.25f}, {"C", 3.0f}, {"Cutoff", 0.5f}};
    const std::map<std::string, std::string> texts{{"B", "abc"}, {"D", ""}};
    EXPECT_EQ(read.mValues, values);
    EXPECT_EQ(read.mStringValues, texts);

    std::string user = kVersion0;
    // The 28 replaced characters run from the mode to the factory flag. The new text turns mode 5
    // into -1 and clears the flag, which moves the pack from Factory to User.
    user.replace(user.find("5 1 0 0 4 Warm 3 Bob 3 Pad 1"), 28, "-1 1 0 0 4 Warm 3 Bob 3 Pad 0");
    const PresetData userRead = Read(user);
    EXPECT_EQ(userRead.mId.mPack, "User");
    EXPECT_EQ(static_cast<int>(userRead.mId.mMode), -1); // negative modes pass unchanged
}

TEST(PresetArchive, RecordsReadBackEqualFieldByField)
{
    // Spaces and a line feed inside a text survive because its byte count, not a separator, says
    // where it ends.
    PresetData spaces = SampleSingle("two words\nand a line", "pack with  spaces");
    PresetData multi = SampleSingle();
    multi.mId.mInstrumentId = 1;
    multi.mId.mMode = kMode_Multi;
    multi.mChildren = {SampleSingle("A").mId, PresetDataId()};
    // The position in the outer list is the slot, so an empty slot has to come back as well.
    multi.mChildrenPerSlot = {{SampleSingle("B").mId}, {}};
    // These come back exact only if enough digits are written; nine significant decimal digits are
    // enough for a float.
    multi.mValues = {{"_Slot1_VOLUME", 0.1f}, {"_Slot2_VOLUME", 1e-30f}, {"tiny", 1.17549435e-38f},
                     {"negative", -0.3333333f}, {"zero", -0.0f}};
    PresetData reserved;
    reserved.mId.mReserved0 = 255;
    reserved.mId.mReserved1 = 1;
    reserved.mId.mMode = static_cast<Velmora::JuceVelmoraLib::EPresetMode>(-1);
    reserved.mId.mInstrumentId = -1;
    reserved.mId.mTimeLastSave = UINT64_MAX;
    for (const PresetData& preset : {PresetData(), SampleSingle(), spaces, multi, reserved}) {
        SCOPED_TRACE(preset.ToString());
        const PresetData read = Read(Archive(preset));
        EXPECT_EQ(read, preset);
        EXPECT_EQ(read.mId, preset.mId);
        for (const auto& [name, value] : preset.mValues)
            EXPECT_EQ(read.mValues.at(name), value) << name; // exact, not within the tolerance
    }
}

TEST(PresetArchive, IdentityOnlyViewStopsAfterTheIdentity)
{
    // The cut falls where the list of children would begin, so a loader that went on past the
    // identity would meet the end of the input.
    const std::string truncatedAfterIdentity = kVersion3.substr(0, kVersion3.find(" 0 0 1 3 1 C"));
    std::istringstream stream(truncatedAfterIdentity);
    EXPECT_EQ(Velmora::JuceVelmoraLib::LoadPresetDataIdFromStream(stream), Expected(3).mId);
    // In version 0 the numbers ahead of the name belong to the identity, so this view has to read
    // them too.
    std::istringstream old(kVersion0);
    EXPECT_EQ(Velmora::JuceVelmoraLib::LoadPresetDataIdFromStream(old).mReserved1, 1);
}

TEST(PresetArchive, VersionsAboveTodaysAreRefusedWithTheirOwnText)
{
    std::string record = kNewRecordV10;
    record.replace(record.find(" 0 3 0 3 "), 9, " 0 4 0 3 ");
    std::string identity = kNewRecordV10;
    identity.replace(identity.find(" 0 3 0 3 "), 9, " 0 3 0 4 ");
    const struct
    {
        std::string mText;
        std::string mMessage;
    } cases[] = {{record, "PresetData version 4 is too high. Can't read preset."},
                 {identity, "PresetDataId version 4 is too high. Can't read preset."}};
    for (const auto& c : cases) {
        // Boost's archive_exception doesn't derive from std::runtime_error, so it would pass this
        // handler and fail the test.
        try {
            Read(c.mText);
            ADD_FAILURE() << c.mMessage;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.mMessage);
        }
        // The identity view has to refuse both texts as well, including the one where only the
        // record's version is too high.
        std::istringstream stream(c.mText);
        EXPECT_THROW(Velmora::JuceVelmoraLib::LoadPresetDataIdFromStream(stream), std::runtime_error);
    }
}

TEST(PresetArchive, ForeignHeadersAreRefused)
{
    using boost::archive::archive_exception;
    const struct
    {
        std::string mHeader;
        archive_exception::exception_code mCode;
    } cases[] = {
        {"22 serialization::archive 19", archive_exception::unsupported_version}, // above Boost 1.74
        {"22 serialization::archivX 10", archive_exception::invalid_signature},
        {"22 serialization::archive", archive_exception::input_stream_error},
        {"", archive_exception::invalid_signature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mHeader);
        std::string text = kNewRecordV10;
        text.replace(0, std::string("22 serialization::archive 10").size(), c.mHeader);
        // Otherwise the record's next number, 0, would stand where the library version is due and
        // the input would go on.
        if (c.mCode == archive_exception::input_stream_error)
            text = c.mHeader; // the input ends where the library version is due
        try {
            Read(text);
            ADD_FAILURE();
        } catch (const archive_exception& error) {
            EXPECT_EQ(error.code, c.mCode);
        }
    }
}

TEST(PresetArchive, EveryTruncationFailsInsteadOfReadingPartOfARecord)
{
    // The last field is a counted text, 3 x y, so losing just its final byte is noticed. A record
    // ending in a number could lose a digit and still read.
    const std::string text = Archive(Expected(3));
    // Stops at size - 2: for a text of 100 bytes the cuts are 0 to 98 bytes long, and 99 is the
    // one read below.
    for (std::size_t length = 0; length + 1 < text.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(Read(text.substr(0, length)), boost::archive::archive_exception);
    }
    EXPECT_EQ(Read(text.substr(0, text.size() - 1)), Expected(3)); // only the line feed missing
}

TEST(PresetArchive, DamagedCountsFailWithoutAllocatingWhatTheySay)
{
    // Ends just before the name, so each case goes on with the name's byte count. The last case
    // has a letter where the instrument number is due.
    const std::string header = "22 serialization::archive 10 0 3 0 3 ";
    const std::string cases[] = {
        header + "99999999999 Warm",                         // a name longer than the input
        header + "18446744073709551615 x",                   // the largest count
        header + "0  0  0 0  7 Unknown 0 0 4611686018427387904 0 4 soft", // characteristics
        header + "-5 Warm",
        header + "4 Warm 4 Mine x",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // The type matters: a count handed on to an allocation would end in std::bad_alloc or
        // std::length_error, and either fails this check.
        EXPECT_THROW(Read(text), boost::archive::archive_exception);
    }
}

TEST(PresetArchive, DuplicateNamesKeepTheFirstValue)
{
    std::string text = kNewRecordV10;
    const std::string emptyValues = " 0 0 0 0 0 0\n";
    // Both entries are named A. Inserting into the map keeps 0.5, while assigning through
    // operator[] would leave 0.75.
    text.replace(text.size() - emptyValues.size(), emptyValues.size(), " 2 0 0 0 1 A 0.5 1 A 0.75 0 0 0 0\n");
    EXPECT_EQ(Read(text).mValues.at("A"), 0.5f);
}

} // namespace
