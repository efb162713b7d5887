// The program record: its persisted layout, the field of every parameter id, the default
// program and the state chunk copies.

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "processor/engine/program/ProgramRecord.h"

using Velmora::Processor::ProgramRecord;

namespace {

// Pins the 5408-byte image of ProgramRecord, because the same bytes serve as the state chunk and a
// moved field would change the meaning of saved data. The field tests map parameter ids to byte
// offsets and back to members, the default tests check what SetDefaults writes and what it leaves
// alone, and the state tests copy whole, short, long and null chunks. Loading follows a fixed
// order, SetDefaults first and CopyStateIn second, so that a short chunk leaves defaults behind
// it. Many tests start from a record filled with kFill, which makes an untouched byte visible.
constexpr std::uint32_t kParamCount = 2252;
// Differs from zero and from every byte PatternChunk produces, so a byte that still holds it was
// not overwritten by either.
constexpr unsigned char kFill = 0xA5;

// Reads by byte offset instead of by member, so the check does not depend on the struct
// declaration it is meant to verify. The memcpy avoids reading through a float pointer made from
// raw bytes.
float WordAt(const ProgramRecord& record, std::size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof(value));
    return value;
}

const unsigned char* BytesOf(const ProgramRecord& record)
{
    return reinterpret_cast<const unsigned char*>(&record);
}

/** A record whose every byte is kFill, as memory left over from before. */
ProgramRecord FilledRecord()
{
    ProgramRecord record;
    // Filling after construction also overwrites whatever the constructor may have set. The cast
    // to void* marks the raw write over a class object as intended.
    std::memset(static_cast<void*>(&record), kFill, sizeof(record));
    return record;
}

/** A chunk of `size` distinct-looking bytes, none of which equals kFill. */
std::vector<unsigned char> PatternChunk(std::size_t size)
{
    std::vector<unsigned char> chunk(size);
    // The remainder binds tighter than the sum, so the bytes run from 0x11 to 0x90 and stay below
    // kFill. As 7 and 128 share no factor, the pattern repeats only after 128 bytes, and data
    // shifted by less than that does not match.
    for (std::size_t i = 0; i < size; ++i)
        chunk[i] = static_cast<unsigned char>(0x11 + i * 7 % 0x80);
    return chunk;
}

// The range is half open: end is the first byte that is not checked, so neighbouring ranges can
// share a border.
bool AllBytesAre(const ProgramRecord& record, std::size_t begin, std::size_t end, unsigned char value)
{
    return std::all_of(BytesOf(record) + begin, BytesOf(record) + end, [value](unsigned char b) { return b == value; });
}

} // namespace

// --- layout and parameter fields -----------------------------------------------------------------

TEST(ProgramRecordFields, RepresentativeIdsLandOnTheirFields)
{
    struct Case
    {
        std::uint32_t id;
        std::int32_t offset;
        const char* name;
    };
    // A patch takes 568 bytes: two lines of 156, four shared words from 312, then 20 modulation
    // slots of 12 bytes from 328. Each slot holds output, input and amount, though the first two
    // have ids in the block at 1000 and the amount in the block at 0. Slot 10 thus has its amount
    // at 328 + 9 * 12 + 8 = 444, id 61. The global area begins at 8 * 568 = 4544, and its fields
    // do not follow id order.
    const Case cases[] = {
        // Patch 0, line I.
        {1020, 0, "Patch1_RANGE1"},
        {2, 4, "Patch1_OSC1_WIDTH"},
        {50, 16, "Patch1_OSC1_ACCORD"},
        {0, 60, "Patch1_LFO1_SPEED"},
        {1009, 76, "Patch1_LFO1_SYNC"},
        {12, 80, "Patch1_ATTACK_TEMPS_VCF1"},
        {14, 92, "Patch1_RELEASE_TEMPS_VCF1"},
        {10, 96, "Patch1_INIT_LEVEL_VCF1"},
        {11, 100, "Patch1_ATTACK_LEVEL_VCF1"},
        {17, 112, "Patch1_SUSTAIN_LEVEL_VCA1"},
        {1000, 128, "Patch1_OSC1_SAW_TRI"},
        {1006, 152, "Patch1_FILTRE1_TYPE"},
        // Patch 0, line II.
        {1021, 156, "Patch1_RANGE2"},
        {33, 164, "Patch1_OSC2_SINUS"},
        {43, 196, "Patch1_VOLUME_VCA2"},
        {24, 216, "Patch1_LFO2_SPEED"},
        {42, 272, "Patch1_RELEASE_TEMPS_VCA2"},
        {1010, 284, "Patch1_OSC2_SAW_TRI"},
        {1016, 308, "Patch1_FILTRE2_TYPE"},
        // Patch 0, shared words and modulation slots.
        {1023, 312, "Patch1_OSC1_SYNCHRO"},
        {1022, 316, "Patch1_OSC2_DERIVE"},
        {48, 320, "Patch1_DETUNE"},
        {49, 324, "Patch1_MIXE"},
        {1024, 328, "Patch1_MODULATION01_OUTPUT"},
        {1025, 332, "Patch1_MODULATION01_INPUT"},
        {52, 336, "Patch1_MODULATION01_AMOUNT"},
        {61, 444, "Patch1_MODULATION10_AMOUNT"},
        {1043, 440, "Patch1_MODULATION10_INPUT"},
        // Block edges of patch 1 and patch 7 (patch p starts at 568p; patch 7 at 3976).
        {62, 568 + 60, "Patch2_LFO1_SPEED"},
        {1044, 568 + 128, "Patch2_OSC1_SAW_TRI"},
        {434, 3976 + 60, "Patch8_LFO1_SPEED"},
        {1328, 3976, "Patch8_RANGE1"},
        {1329, 3976 + 156, "Patch8_RANGE2"},
        {485, 3976 + 172, "Patch8_OSC2_ACCORD"},
        {1324, 3976 + 308, "Patch8_FILTRE2_TYPE"},
        {495, 3976 + 444, "Patch8_MODULATION10_AMOUNT"},
        {1350, 3976 + 436, "Patch8_MODULATION10_OUTPUT"},
        {1351, 3976 + 440, "Patch8_MODULATION10_INPUT"},
        // Global area, first to last field.
        {2000, 4544, "NUM_PATCH_VOIE1"},
        {2007, 4572, "NUM_PATCH_VOIE8"},
        {2015, 4604, "AFFECTE_VOIE8"},
        {522, 4704, "PANORAMIQUE_VOIE1"},
        {537, 4764, "VOLUME_VOIE8"},
        {2059, 4828, "TRANSPOSE_VOIE8"},
        {546, 4832, "PITCH_WHEEL_CONTROL"},
        {548, 4840, "FOOT_WHEEL_CONTROL"},
        {2060, 4844, "ZONE1_INPUT"},
        {2061, 4848, "ZONE1_INF"},
        {2079, 4920, "ZONE4_ARP"},
        {496, 4924, "VIB_RATE"},
        {2040, 4940, "VIB_WAVE"},
        {521, 5036, "DRY_WET_DELAI"},
        {2044, 5044, "SYNC_DELAI"},
        {2091, 5060, "MODUL_TO_VIB"},
        {2048, 5064, "SUSTAIN_MODE"},
        {2082, 5088, "ARP_SYNC"},
        {2090, 5120, "PITCH_BEND_ACTIF"},
        {2092, 5340, "NBR_POLY_CARTE"},
        {2101, 5344, "HARVEN_TUNE"},
        {2093, 5348, "HARVEN_DETUNE1"},
        {2100, 5376, "HARVEN_DETUNE8"},
        {2102, 5380, "ON_RINGMOD"},
        {2115, 5392, "PATCH_PROGRAMMER_HIGH"},
        {2116, 5396, "PATCH_PROGRAMMER_LOW"},
        {2106, 5400, "CURRENT_EDITED_PATCH"},
    };
    ProgramRecord record{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgramRecord::FieldOffset(c.id), c.offset);
        // Stops the test on a null pointer before the next line subtracts addresses. That line
        // then proves that Field and FieldOffset agree.
        ASSERT_NE(record.Field(c.id), nullptr);
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(record.Field(c.id)) - BytesOf(record), c.offset);
    }
}

TEST(ProgramRecordFields, StoredValuesReachTheNamedMembers)
{
    ProgramRecord record{};
    // Local index 30 is 24 + 6, the second-half partner of CUTOFF_LOW1, so the value must land in
    // mLines[1] of the patch with index 1.
    ASSERT_TRUE(record.SetStoredValue(1 * 62 + 30, 0.25f));       // Patch2_CUTOFF_LOW2
    ASSERT_TRUE(record.SetStoredValue(1000 + 3 * 44 + 25, 7.0f)); // Patch4_MODULATION01_INPUT
    // A zone has five ids from 2060 on, so 2072 = 2060 + 2 * 5 + 2 is the third value of the zone
    // with index 2. The 100 is kept as given, neither scaled nor clamped to 1.
    ASSERT_TRUE(record.SetStoredValue(2072, 100.0f));             // ZONE3_SUP
    ASSERT_TRUE(record.SetStoredValue(2088, 1.0f));               // TRAPPE_MULTI
    EXPECT_EQ(record.mPatches[1].mLines[1].mLowCutoff, 0.25f);
    EXPECT_EQ(record.mPatches[3].mModulation[0].mInput, 7.0f);
    EXPECT_EQ(record.mGlobal.mZones[2].mHighKey, 100.0f);
    EXPECT_EQ(record.mGlobal.mSinglePatch, 1.0f);

    float value = 0.0f;
    ASSERT_TRUE(record.GetStoredValue(2072, value));
    EXPECT_EQ(value, 100.0f);
}

TEST(ProgramRecordFields, IdsStoredNowhereHaveNoField)
{
    // The two largest ids also catch a lookup that goes wrong when an id is converted to a signed
    // number or has something added to it.
    const std::uint32_t ids[] = {
        549,  999,  1352, 1999,          // unassigned stretches
        2103, 2105,                      // unassigned inside global block 2
        2107, 2114,                      // LED_VOIE1, LED_VOIE8
        2117, 2118, 2119, 2120,          // AFTERTOUCH_CONTROL, ALL_NOTES_OFF, PANIC, PRESET_LOADING
        2121, 2122, 2123,                // TOOLTIP_TEXT, TOOLTIP_UPDATE, HOLD_CONTROL
        2124, 2251,                      // NoteColor1, NoteColor128
        2252, 0x7FFFFFFFu, 0xFFFFFFFFu,  // beyond the parameter list
    };
    ProgramRecord record = FilledRecord();
    for (std::uint32_t id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ProgramRecord::FieldOffset(id), ProgramRecord::kNoField);
        EXPECT_EQ(record.Field(id), nullptr);
        // A failed read must leave the caller's variable alone, which -3 makes visible.
        float value = -3.0f;
        EXPECT_FALSE(record.GetStoredValue(id, value));
        EXPECT_EQ(value, -3.0f);
        EXPECT_FALSE(record.SetStoredValue(id, 0.75f));
    }
    // Runs after all the refused writes, so a single stray byte from any of them fails here.
    EXPECT_TRUE(AllBytesAre(record, 0, ProgramRecord::kSize, kFill));
}

// Every stored id has a word of its own, and the words no id reaches are exactly the ones without
// a parameter: per line the filter envelope's sustain and the amplitude envelope's initial and
// attack levels, the reserved modulation slots 10..19, and the reserved global words.
TEST(ProgramRecordFields, EveryWordHasAtMostOneParameterAndOnlyTheUnnamedWordsHaveNone)
{
    // One counter per four-byte word, 1352 in all. Of these, 1007 belong to a parameter and 345 do
    // not: 36 in each of the eight patches and 57 in the global area.
    std::vector<int> owners(ProgramRecord::kSize / 4, 0);
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
        const std::int32_t offset = ProgramRecord::FieldOffset(id);
        if (offset == ProgramRecord::kNoField)
            continue;
        // These have to be fatal checks, as the offset becomes an index into owners just below.
        ASSERT_GE(offset, 0) << id;
        ASSERT_LT(offset, static_cast<std::int32_t>(ProgramRecord::kSize)) << id;
        ASSERT_EQ(offset % 4, 0) << id;
        ++owners[static_cast<std::size_t>(offset / 4)];
    }

    // States independently of FieldOffset which words have no parameter, so a newly assigned word
    // must be entered here too.
    auto withoutParameter = [](std::size_t offset) {
        if (offset < 4544) {
            const std::size_t inPatch = offset % 568;
            // The ten slots with parameters end at 328 + 120 = 448, and the remaining 120 bytes of
            // the patch are the reserved ten.
            if (inPatch >= 328 + 10 * 12)
                return true; // reserved modulation slots
            if (inPatch < 312) {
                // Both lines have the same layout, so one set of offsets serves both: inPatch 244
                // is 156 + 88 and counts as a word without a parameter, just like 88.
                const std::size_t inLine = inPatch % 156;
                return inLine == 88 || inLine == 120 || inLine == 124;
            }
            return false;
        }
        return (offset >= 5124 && offset < 5340) || offset == 5384 || offset == 5388 || offset == 5404;
    };
    for (std::size_t word = 0; word < owners.size(); ++word) {
        SCOPED_TRACE(word * 4);
        // Comparing for equality catches both mistakes: a word claimed by two ids counts 2, and a
        // field that lost its id counts 0.
        EXPECT_EQ(owners[word], withoutParameter(word * 4) ? 0 : 1);
    }
}

// --- default program -----------------------------------------------------------------------------

TEST(ProgramRecordDefaults, RepresentativeFieldsHoldTheDefaultProgram)
{
    struct Case
    {
        std::size_t offset;
        float value;
        const char* what;
    };
    const Case cases[] = {
        {0, 0.5f, "RANGE1"},
        {8, 0.0f, "OSC1_SINUS"},
        {16, 0.5f, "OSC1_ACCORD"},
        {28, 1.0f, "CUTOFF_LOW1"},
        {36, 1.0f, "LEVEL_VCF1"},
        {60, 0.5f, "LFO1_SPEED"},
        {112, 1.0f, "SUSTAIN_LEVEL_VCA1"},
        {120, 0.0f, "amplitude envelope initial level"},
        {124, 1.0f, "amplitude envelope attack level"},
        {128, 1.0f, "OSC1_SAW_TRI"},
        {132, 0.0f, "OSC1_SQR"},
        {148, 1.0f, "ON_LOW1"},
        {156, 0.8f, "RANGE2"},
        {164, 0.5f, "OSC2_SINUS"},
        {284, 0.0f, "OSC2_SAW_TRI"},
        {288, 1.0f, "OSC2_SQR"},
        {320, 0.5f, "DETUNE"},
        {324, 0.5f, "MIXE"},
        {328, 38.0f, "slot 1 output"},
        {332, 12.0f, "slot 1 input"},
        {336, 0.5f, "slot 1 amount"},
        {556, 38.0f, "reserved slot 20 output"},
        {564, 0.5f, "reserved slot 20 amount"},
        {3976 + 156, 0.8f, "patch 8 RANGE2"},
        {3976 + 444, 0.5f, "patch 8 slot 10 amount"},
        {4544, 0.0f, "NUM_PATCH_VOIE1"},
        {4572, 7.0f, "NUM_PATCH_VOIE8"},
        {4704, 0.5f, "PANORAMIQUE_VOIE1"},
        {4828, 0.5f, "TRANSPOSE_VOIE8"},
        {4832, 0.5f, "PITCH_WHEEL_CONTROL"},
        {4844, 0.5f, "ZONE1_INPUT"},
        {4848, 24.0f, "ZONE1_INF"},
        {4852, 108.0f, "ZONE1_SUP"},
        {4912, 108.0f, "ZONE4_SUP"},
        {4924, 0.5f, "VIB_RATE"},
        {5020, 0.0f, "ON_CHORUS"},
        {5040, 1.0f, "ON_DELAI"},
        {5116, 1.0f, "PITCH_BEND_COARSE"},
        {5120, 1.0f, "PITCH_BEND_ACTIF"},
        {5340, 0.0f, "NBR_POLY_CARTE"},
        {5344, 0.5f, "HARVEN_TUNE"},
        {5376, 0.0f, "HARVEN_DETUNE8"},
        {5384, 1.0f, "reserved word 5384"},
        {5388, 0.25f, "reserved word 5388"},
    };
    // Starting from filled memory proves that the zeros in the table are really written and were
    // not there before.
    ProgramRecord record = FilledRecord();
    record.SetDefaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WordAt(record, c.offset), c.value);
    }
    // The text starts in the middle of a word. Its six letters and the terminating zero take bytes
    // 5290 to 5296, which is why the untouched range begins at 5297 in the test of the unwritten
    // bytes.
    EXPECT_STREQ(reinterpret_cast<const char*>(BytesOf(record) + 5290), "defaut");
    // These two zeroed stretches lie in the reserved global words, where no parameter id reaches,
    // so they can only be checked by offset.
    EXPECT_TRUE(AllBytesAre(record, 5124, 5164, 0));
    EXPECT_TRUE(AllBytesAre(record, 5176, 5188, 0));
}

TEST(ProgramRecordDefaults, EveryCardPlaysItsOwnPatchAndNoSlotHasADestination)
{
    ProgramRecord record = FilledRecord();
    record.SetDefaults();
    for (std::uint32_t c = 0; c < 8; ++c) {
        float patch = -1.0f;
        ASSERT_TRUE(record.GetStoredValue(2000 + c, patch));
        EXPECT_EQ(patch, static_cast<float>(c));
    }
    for (std::uint32_t p = 0; p < 8; ++p)
        for (std::uint32_t k = 0; k < 10; ++k) {
            float output = -1.0f;
            // Outputs and inputs alternate from local index 24, hence the step of two: patch index
            // 7 with slot index 9 gives 1000 + 308 + 24 + 18 = 1350.
            ASSERT_TRUE(record.GetStoredValue(1000 + 44 * p + 24 + 2 * k, output));
            EXPECT_EQ(output, 38.0f) << "patch " << p << " slot " << k;
        }
    for (std::uint32_t z = 0; z < 4; ++z) {
        EXPECT_EQ(record.mGlobal.mZones[z].mLowKey, 24.0f);
        EXPECT_EQ(record.mGlobal.mZones[z].mHighKey, 108.0f);
    }
    // All eight patches are the same default patch.
    for (std::size_t p = 1; p < 8; ++p)
        EXPECT_EQ(std::memcmp(&record.mPatches[p], &record.mPatches[0], sizeof(record.mPatches[0])), 0) << p;
}

// The words the default program must not touch: reserved bytes, the patch programmer's last
// selector values, the edited patch and the last word (which the range rebuild zeroes itself).
TEST(ProgramRecordDefaults, LeavesTheUnwrittenBytesAsTheyWere)
{
    ProgramRecord record = FilledRecord();
    record.SetDefaults();
    // The first three ranges are the gaps between the zeroed stretches and the text. The fourth is
    // the last four words of the record, which keep their values when a program is reset before
    // loading.
    EXPECT_TRUE(AllBytesAre(record, 5164, 5176, kFill));
    EXPECT_TRUE(AllBytesAre(record, 5188, 5290, kFill));
    EXPECT_TRUE(AllBytesAre(record, 5297, 5340, kFill));
    EXPECT_TRUE(AllBytesAre(record, 5392, 5408, kFill));
}

// --- state chunk ---------------------------------------------------------------------------------

TEST(ProgramRecordState, CopyOutAnswersSizeQueriesAndRefusesWrongSizes)
{
    ProgramRecord record{};
    record.SetDefaults();
    // Larger than the record, so that a copy made in spite of a wrong size would still land inside
    // the buffer and be noticed.
    std::vector<unsigned char> buffer(6000, 0xEE);

    // A size of 0 is the query: the call succeeds, reports the needed size through the same
    // argument and copies nothing, although a buffer was passed.
    std::uint64_t size = 0;
    EXPECT_TRUE(record.CopyStateOut(buffer.data(), size));
    EXPECT_EQ(size, 5408u);

    for (std::uint64_t wrong : {std::uint64_t{100}, std::uint64_t{5407}, std::uint64_t{5409}}) {
        // The size is set again on every round because the call replaces it with 5408 even when it
        // refuses. Without this the second round would pass the right size.
        size = wrong;
        EXPECT_FALSE(record.CopyStateOut(buffer.data(), size)) << wrong;
        EXPECT_EQ(size, 5408u);
    }
    // Covers the size query as well as the three refused copies.
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](unsigned char b) { return b == 0xEE; }));

    size = 5408;
    EXPECT_FALSE(record.CopyStateOut(nullptr, size));
}

TEST(ProgramRecordState, RoundTripGivesIdenticalBytes)
{
    ProgramRecord source = FilledRecord();
    source.SetDefaults();
    // The result is ignored on purpose: ids without a field return false and write nothing. The
    // others get values that differ from id to id, so two swapped fields would show.
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        source.SetStoredValue(id, static_cast<float>(id) * 0.001f);

    std::vector<unsigned char> chunk(5408);
    std::uint64_t size = chunk.size();
    ASSERT_TRUE(source.CopyStateOut(chunk.data(), size));
    // The chunk is the plain memory image of the record, with no header and no conversion.
    EXPECT_EQ(std::memcmp(chunk.data(), &source, 5408), 0);

    // The words that SetDefaults leaves alone are kFill in the source and start out as zero here,
    // so equality at the end shows that the chunk supplied them too.
    ProgramRecord restored{};
    restored.SetDefaults();
    restored.CopyStateIn(chunk.data(), chunk.size());
    EXPECT_EQ(std::memcmp(&restored, &source, 5408), 0);
}

// A chunk shorter than the record lands over the defaults: its bytes replace the start of the
// record, everything after it keeps what was there (the defaults, and the words they leave).
TEST(ProgramRecordState, ShortChunkLandsOverTheDefaults)
{
    // The lengths cover an empty chunk, one ending inside a word, the patches alone, the stops
    // before the programmer words and before the last word, and one byte less than the record.
    // With 10 bytes the third word is half chunk and half default, since the copy works on bytes
    // and not on fields.
    for (std::size_t length : {std::size_t{0}, std::size_t{10}, std::size_t{4544}, std::size_t{5392},
                               std::size_t{5404}, std::size_t{5407}}) {
        SCOPED_TRACE(length);
        ProgramRecord expected = FilledRecord();
        expected.SetDefaults();
        ProgramRecord record = FilledRecord();
        record.SetDefaults();
        // At least one byte keeps data() from being null, so length 0 tests an empty chunk and not
        // the null case.
        const std::vector<unsigned char> chunk = PatternChunk(std::max<std::size_t>(length, 1));

        record.CopyStateIn(chunk.data(), length);
        EXPECT_EQ(std::memcmp(BytesOf(record), chunk.data(), length), 0);
        EXPECT_EQ(std::memcmp(BytesOf(record) + length, BytesOf(expected) + length, 5408 - length), 0);
    }
}

TEST(ProgramRecordState, ProgrammerWordsComeFromTheChunkOnlyWhenItReachesThem)
{
    ProgramRecord record{};
    // These three words lie at 5392, 5396 and 5400. SetDefaults does not write them, so their
    // values from before the load survive unless the chunk replaces them.
    record.mGlobal.mProgrammerHighLast = 1.0f;
    record.mGlobal.mProgrammerLowLast = 1.0f;
    record.mGlobal.mEditedPatch = 0.0f;

    ProgramRecord saved{};
    saved.SetDefaults();
    saved.mGlobal.mProgrammerHighLast = 0.25f;
    saved.mGlobal.mProgrammerLowLast = 0.5f;
    saved.mGlobal.mEditedPatch = 3.0f / 7.0f;

    ProgramRecord shortLoad = record;
    shortLoad.SetDefaults();
    // A record is its own chunk, so it can be passed directly. The length 5392 ends exactly where
    // the first of the three words begins.
    shortLoad.CopyStateIn(&saved, 5392);
    EXPECT_EQ(shortLoad.mGlobal.mProgrammerHighLast, 1.0f);
    EXPECT_EQ(shortLoad.mGlobal.mProgrammerLowLast, 1.0f);
    EXPECT_EQ(shortLoad.mGlobal.mEditedPatch, 0.0f);

    ProgramRecord fullLoad = record;
    fullLoad.SetDefaults();
    // The length 5404 takes in all three words and leaves out only the last word of the record.
    fullLoad.CopyStateIn(&saved, 5404);
    EXPECT_EQ(fullLoad.mGlobal.mProgrammerHighLast, 0.25f);
    EXPECT_EQ(fullLoad.mGlobal.mProgrammerLowLast, 0.5f);
    EXPECT_EQ(fullLoad.mGlobal.mEditedPatch, 3.0f / 7.0f);
}

// A chunk longer than the record is cut: the record takes its first 5408 bytes and nothing is
// written past the record.
TEST(ProgramRecordState, LongChunkIsCut)
{
    constexpr std::size_t kGuard = 64;
    // The record is built in a larger array so that the bytes behind it belong to the test and can
    // be inspected. A plain array of bytes has no alignment to speak of, hence the alignas.
    alignas(ProgramRecord) unsigned char memory[sizeof(ProgramRecord) + kGuard];
    std::memset(memory, kFill, sizeof(memory));
    ProgramRecord* record = new (memory) ProgramRecord;

    const std::vector<unsigned char> chunk = PatternChunk(6000);
    record->CopyStateIn(chunk.data(), chunk.size());
    EXPECT_EQ(std::memcmp(memory, chunk.data(), 5408), 0);
    // No pattern byte equals kFill, so a copy running past the record would change the first guard
    // byte at once.
    EXPECT_TRUE(std::all_of(memory + 5408, memory + sizeof(memory), [](unsigned char b) { return b == kFill; }));
}

TEST(ProgramRecordState, NullChunkCopiesNothing)
{
    ProgramRecord record = FilledRecord();
    // The length claims a full chunk, so it is the null pointer alone that must stop the copy.
    record.CopyStateIn(nullptr, 5408);
    EXPECT_TRUE(AllBytesAre(record, 0, ProgramRecord::kSize, kFill));
}

// The chunk carries each field as a little-endian IEEE-754 single.
TEST(ProgramRecordState, FloatsAreLittleEndianInTheChunk)
{
    ProgramRecord record{};
    record.SetDefaults();
    ASSERT_TRUE(record.SetStoredValue(0, 0.5f));     // Patch1_LFO1_SPEED at 60
    ASSERT_TRUE(record.SetStoredValue(2061, 72.0f)); // ZONE1_INF at 4848
    std::vector<unsigned char> chunk(5408);
    std::uint64_t size = chunk.size();
    ASSERT_TRUE(record.CopyStateOut(chunk.data(), size));

    struct Case
    {
        std::size_t offset;
        unsigned char bytes[4];
    };
    // The bytes are compared as stored, without turning them back into floats, which would hide a
    // swapped order. For example 72.0 is 0x42900000 and must appear as 00 00 90 42, and 0.8, the
    // nearest single being 0x3F4CCCCD, as CD CC 4C 3F.
    const Case cases[] = {
        {60, {0x00, 0x00, 0x00, 0x3F}},   // 0.5
        {4848, {0x00, 0x00, 0x90, 0x42}}, // 72.0
        {4572, {0x00, 0x00, 0xE0, 0x40}}, // NUM_PATCH_VOIE8 = 7.0
        {156, {0xCD, 0xCC, 0x4C, 0x3F}},  // RANGE2 = 0.8
        {5388, {0x00, 0x00, 0x80, 0x3E}}, // 0.25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(std::memcmp(chunk.data() + c.offset, c.bytes, 4), 0);
    }
}
