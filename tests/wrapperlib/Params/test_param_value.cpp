/*
 * Checks a value that holds either a float or a block of bytes, through its type, size, bytes,
 * equality and copies. Two helpers carry contents in and out as byte vectors, so the tests compare
 * whole contents rather than pointers. Where a report matters, a LogCapture is created ahead of
 * the calls under test and its text is searched afterwards. CopyData is driven by a table whose
 * rows each start from a fresh copy, so no row sees what another one wrote.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "ParamsTestSupport.h"
#include "wrapperlib/src/Params/ParamValue.h"

using Velmora::WrapperLib::ParamValue;
using ParamsTest::LogCapture;

namespace {

// Returns a copy of the bytes, which stays usable when the value later changes. Both variables
// start with contents that GetData has to replace: with size left at -1 the range would end before
// it begins. An empty block gives size 0 and so an empty vector.
std::vector<std::uint8_t> BytesOf(const ParamValue& value)
{
    const void* data = nullptr;
    std::int32_t size = -1;
    value.GetData(data, size);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

// The vector is taken by value so that a braced list can be passed. It is destroyed on return, so
// the tests that read the result rely on SetData having copied the bytes.
ParamValue DataValue(std::vector<std::uint8_t> bytes)
{
    ParamValue value;
    value.SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return value;
}

} // namespace

TEST(ParamValue, DefaultAndFloatValuesAreFourByteFloats)
{
    const ParamValue defaultValue;
    EXPECT_EQ(defaultValue.GetType(), ParamValue::kType_Float);
    EXPECT_EQ(defaultValue.GetFloat(), 0.0f);
    EXPECT_EQ(defaultValue.GetDataSize(), 4);

    const ParamValue value(0.25f);
    EXPECT_EQ(value.GetFloat(), 0.25f);
    EXPECT_EQ(value.GetDataSize(), 4);

    // The bytes of a float value are the float itself.
    const void* data = nullptr;
    std::int32_t size = 0;
    value.GetData(data, size);
    EXPECT_EQ(size, 4);
    float read = 0.0f;
    // memcpy reads the float from an untyped pointer without assuming anything about its
    // alignment.
    std::memcpy(&read, data, sizeof(read));
    EXPECT_EQ(read, 0.25f);
}

TEST(ParamValue, SetDataWithoutSourceGivesZeroBytesAndNoFloat)
{
    LogCapture log;
    ParamValue value(0.75f);
    // A null source with a size still sets up a block of that size, and the float 0.75 held before
    // gives way to the data type.
    value.SetData(nullptr, 16);

    EXPECT_EQ(value.GetType(), ParamValue::kType_Data);
    EXPECT_EQ(value.GetDataSize(), 16);
    EXPECT_EQ(BytesOf(value), std::vector<std::uint8_t>(16, 0));

    // Asking a data value for its float yields 0.0, not the earlier 0.75, and reports the wrong
    // type. The three log checks that follow depend on this call.
    EXPECT_EQ(value.GetFloat(), 0.0f);
    EXPECT_TRUE(log.Contains("assert fail  => false\nat file : "));
    EXPECT_TRUE(log.Contains("\ntype is wrong"));
    EXPECT_TRUE(log.Contains(" | internal "));

    value.SetData(nullptr, -3); // a negative size is an empty block, not a crash
    EXPECT_EQ(value.GetType(), ParamValue::kType_Data);
    EXPECT_EQ(value.GetDataSize(), 0);
}

TEST(ParamValue, CopiesAreDeepAndSwitchType)
{
    ParamValue source = DataValue({1, 2, 3, 4, 5});

    ParamValue target(0.5f);
    target = source;
    const ParamValue constructed(source);
    EXPECT_EQ(target.GetType(), ParamValue::kType_Data);
    EXPECT_EQ(BytesOf(target), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));

    // The source is overwritten in place after both copies were made. If a copy shared its
    // storage, it would show nines here instead of 1 to 5.
    const std::uint8_t other[5] = {9, 9, 9, 9, 9};
    ASSERT_TRUE(source.CopyData(other, ParamValue::kType_Data, 5));
    EXPECT_EQ(BytesOf(target), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(BytesOf(constructed), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));

    target = ParamValue(0.125f);
    EXPECT_EQ(target.GetType(), ParamValue::kType_Float);
    EXPECT_EQ(target.GetDataSize(), 4);
    EXPECT_EQ(target.GetFloat(), 0.125f);

    // Assigning a value to itself must keep its bytes; an assignment that freed its own storage
    // before reading the source would lose the nines.
    ParamValue& self = source;
    source = self;
    EXPECT_EQ(BytesOf(source), (std::vector<std::uint8_t>{9, 9, 9, 9, 9}));

    std::vector<ParamValue> grown(1, DataValue({7, 7}));
    grown.resize(64); // reallocation copies every value
    EXPECT_EQ(BytesOf(grown[0]), (std::vector<std::uint8_t>{7, 7}));
}

TEST(ParamValue, Equality)
{
    struct Case
    {
        const char* mWhat;
        ParamValue mLeft;
        ParamValue mRight;
        bool mEqual;
    };
    // The last row pairs 0.0f with four zero bytes: size and contents agree, so only the type can
    // make the two unequal. The row with three and four zeros does the same for the size.
    const Case cases[] = {
        {"equal floats", ParamValue(0.5f), ParamValue(0.5f), true},
        {"different floats", ParamValue(0.5f), ParamValue(0.25f), false},
        {"equal bytes", DataValue({1, 2, 3}), DataValue({1, 2, 3}), true},
        {"different bytes", DataValue({1, 2, 3}), DataValue({1, 2, 4}), false},
        {"same bytes, other size", DataValue({0, 0, 0}), DataValue({0, 0, 0, 0}), false},
        {"empty blocks", DataValue({}), DataValue({}), true},
        {"float against data", ParamValue(0.0f), DataValue({0, 0, 0, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        EXPECT_EQ(c.mLeft == c.mRight, c.mEqual);
        // Each pair is compared in both directions, so equality has to be symmetric.
        EXPECT_EQ(c.mRight == c.mLeft, c.mEqual);
    }

    LogCapture log;
    EXPECT_TRUE(ParamValue(0.5f) == 0.5f);
    EXPECT_FALSE(ParamValue(0.5f) == 0.25f);
    // Comparing float values with a float must stay silent. This check has to come before the next
    // comparison, which writes a report on purpose.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(DataValue({1}) == 0.0f); // compares the (cleared) float, but reports the misuse
    EXPECT_TRUE(log.Contains("assert fail  => mType==::Velmora::Processor::ParamInfo::kType_Float\n"));
}

TEST(ParamValue, CopyDataWritesIntoExistingStorage)
{
    const std::uint8_t source[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<std::uint8_t> old8 = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
    float oneAndHalf = 1.5f;
    // Eight bytes long, so the row that passes a size of 8 names memory that exists; the first
    // four bytes hold 1.5f.
    std::uint8_t floatSource[8] = {};
    std::memcpy(floatSource, &oneAndHalf, 4);

    struct Case
    {
        const char* mWhat;
        ParamValue mValue;
        const void* mSource;
        std::int32_t mType;
        std::uint64_t mSize;
        bool mResult;
        ParamValue mExpected;
        const char* mReport; ///< text of the report, empty for none
    };
    // A refused copy changes nothing: 9 bytes offered to a block of 8 leave all 8 old bytes in
    // place, not a cut copy. An accepted copy keeps the size of the block, so 3 bytes into 8 give
    // 1, 2, 3 and five zeros. A null source is refused as well, but without a report.
    const Case cases[] = {
        {"short copy zeroes the rest", DataValue(old8), source, ParamValue::kType_Data, 3, true,
         DataValue({1, 2, 3, 0, 0, 0, 0, 0}), ""},
        {"full copy", DataValue(old8), source, ParamValue::kType_Data, 8, true, DataValue({1, 2, 3, 4, 5, 6, 7, 8}), ""},
        {"longer than the buffer", DataValue(old8), source, ParamValue::kType_Data, 9, false, DataValue(old8),
         "param value : data copied is bigger than the buffer size \n[LOG] ## mDataByteSize = 8\n"
         "[LOG] ## inDataSize = 9"},
        {"data into a float value", ParamValue(0.5f), source, ParamValue::kType_Data, 2, false, ParamValue(0.5f),
         "param value : data copied but buffer not initialized "},
        {"float of 4 bytes", ParamValue(0.5f), floatSource, ParamValue::kType_Float, 4, true, ParamValue(1.5f), ""},
        {"float of 8 bytes", ParamValue(0.5f), floatSource, ParamValue::kType_Float, 8, false, ParamValue(0.5f),
         "datasize should be 4"},
        {"float of 3 bytes", ParamValue(0.5f), floatSource, ParamValue::kType_Float, 3, false, ParamValue(0.5f),
         "datasize should be 4"},
        {"unknown type", ParamValue(0.5f), source, 7, 4, false, ParamValue(0.5f), "[LOG] ## mType = 1"},
        {"null source", DataValue(old8), nullptr, ParamValue::kType_Data, 3, false, DataValue(old8), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        LogCapture log;
        // CopyData changes its object, so it works on a copy and the table stays constant.
        ParamValue value = c.mValue;
        EXPECT_EQ(value.CopyData(c.mSource, c.mType, c.mSize), c.mResult);
        EXPECT_TRUE(value == c.mExpected);
        EXPECT_EQ(value.GetDataSize(), c.mExpected.GetDataSize());
        if (*c.mReport == '\0') {
            EXPECT_TRUE(log.Lines().empty()) << log.Text();
        } else {
            // A refusal gives exactly one entry, even where its text spans several lines, as for
            // the block that is too small. Another count ends the whole test, not just this row.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_NE(log.Text().find(c.mReport), std::string::npos) << log.Text();
            EXPECT_NE(log.Text().find(" | internal        | error  | "), std::string::npos) << log.Text();
        }
    }
}

TEST(ParamValue, CopyDataOfAFloatMakesADataValueAProperFloat)
{
    // Starts with six bytes, so the size has to shrink to 4 along with the change of type. The
    // opposite direction, data into a float value, is refused in the table above.
    ParamValue value = DataValue({1, 2, 3, 4, 5, 6});
    const float quarter = 0.25f;
    ASSERT_TRUE(value.CopyData(&quarter, ParamValue::kType_Float, 4));
    EXPECT_EQ(value.GetType(), ParamValue::kType_Float);
    EXPECT_EQ(value.GetDataSize(), 4);
    EXPECT_EQ(value.GetFloat(), 0.25f);
}
