/*
 * Checks the store that holds the current values of an instrument's internal parameters. The store
 * is filled from a descriptor set, starts with that set's default values, and is then read and
 * written by internal identifier. Writes change the bytes but never a value's type or size, and
 * they leave the descriptors alone. Reads and writes treat wrong identifiers differently: a read
 * answers null, while a write either goes on with the low bits or throws.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "ParamsTestSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InternalParamValues.h"

using namespace Velmora::WrapperLib;
using ParamsTest::LogCapture;
using ParamsTest::Named;

namespace {

// Copies a value's bytes out, so that a comparison covers both the content and the length.
std::vector<std::uint8_t> BytesOf(const ParamValue& value)
{
    const void* data = nullptr;
    std::int32_t size = 0;
    value.GetData(data, size);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

/** A store filled from a set of 6 internal parameters: floats 0.0, 0.1, 0.2, 0.3 and 0.4, then
    an 8-byte data value 0x80000005 holding 1..8. */
class Store : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The floats take identifiers 0x80000000 to 0x80000004, which leaves 0x80000005 for the
        // data value added after the loop.
        for (int i = 0; i < 5; ++i) {
            ParamDescriptor descriptor = Named("Float" + std::to_string(i));
            descriptor.mData.SetFloat(0.1f * static_cast<float>(i));
            mSet.AddInternalDescriptor(descriptor);
        }
        ParamDescriptor data = Named("Data");
        const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        data.mData.SetData(bytes, 8);
        mSet.AddInternalDescriptor(data);
        mSet.AddVstDescriptor(Named("Vst"), false); // host-visible: not stored
        ASSERT_TRUE(mValues.InitFromDescriptors(mSet));
    }

    InstrumentParamDesc mSet;
    InternalParamValues mValues;
};

} // namespace

TEST_F(Store, StartsFromTheDefaultsAndClears)
{
    EXPECT_TRUE(mValues.IsInitialized());
    for (std::uint32_t i = 0; i < 6; ++i) {
        const ParamValue* value = mValues.GetValue(0x80000000u + i);
        ASSERT_NE(value, nullptr) << i;
        EXPECT_TRUE(*value == mSet.GetDescriptor(0x80000000u + i).mData) << i;
    }
    LogCapture log;
    // Six internal parameters use indices 0 to 5, so 6 is the first unknown one. The VST
    // descriptor would have filled that place if it had been stored. An unknown internal
    // identifier is an ordinary null answer and logs nothing.
    EXPECT_EQ(mValues.GetValue(0x80000006u), nullptr);
    EXPECT_TRUE(log.Lines().empty());

    mValues.Clear();
    EXPECT_FALSE(mValues.IsInitialized());
    EXPECT_EQ(mValues.GetValue(0x80000000u), nullptr);

    // Filling again (an instrument loaded anew) gives the defaults back.
    ASSERT_TRUE(mValues.InitFromDescriptors(mSet));
    ASSERT_NE(mValues.GetValue(0x80000005u), nullptr);
    EXPECT_EQ(BytesOf(*mValues.GetValue(0x80000005u)), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    InternalParamValues fresh;
    EXPECT_FALSE(fresh.IsInitialized());
    EXPECT_EQ(fresh.GetValue(0x80000000u), nullptr);
}

TEST_F(Store, HostVisibleIdentifiersAreReported)
{
    LogCapture log;
    EXPECT_EQ(mValues.GetValue(6), nullptr);
    // Index 0 exists in the store, yet without the flag bit the read is refused instead of falling
    // back on the low bits.
    EXPECT_EQ(mValues.GetValue(0), nullptr);
    EXPECT_TRUE(log.Contains(" | parameters      | error  | assert fail  => InternalParamIds::IsInternalParam(inParamId)\n"
                             "at file : "))
        << log.Text();
    EXPECT_TRUE(log.Contains("\nnot internal param id"));

    // A write goes on with the low bits as the index.
    log.Clear();
    const float half = 0.5f;
    EXPECT_TRUE(mValues.SetValue(1, 4, &half));
    EXPECT_TRUE(log.Contains("not internal param id"));
    EXPECT_EQ(mValues.GetValue(0x80000001u)->GetFloat(), 0.5f);
}

TEST_F(Store, WritesKeepTypeAndSize)
{
    struct Case
    {
        const char* mWhat;
        std::uint32_t mId;
        std::vector<std::uint8_t> mBytes;
        bool mNullSource;
        bool mResult;
        std::vector<const char*> mReports;
    };
    float quarter = 0.25f;
    std::vector<std::uint8_t> quarterBytes(4);
    std::memcpy(quarterBytes.data(), &quarter, 4);
    std::vector<std::uint8_t> quarterLong = quarterBytes;
    // The first four bytes are still a valid 0.25, followed by filler. If the store took just the
    // front part, the value would change and the comparison with the old one would fail.
    quarterLong.resize(8, 0xEE);

    // A float needs exactly 4 bytes. A data value takes any length up to the 8 bytes it already
    // holds, so 3 pass and 12 are refused. A null source is refused even though its stated size of
    // 2 would fit.
    const Case cases[] = {
        {"float of 4 bytes", 0x80000001u, quarterBytes, false, true, {}},
        {"float of 8 bytes", 0x80000001u, quarterLong, false, false, {"nbad size", "datasize should be 4"}},
        {"float of 2 bytes", 0x80000001u, {1, 2}, false, false, {"datasize should be 4"}},
        {"data of 3 bytes", 0x80000005u, {9, 9, 9}, false, true, {}},
        {"data of 12 bytes", 0x80000005u, std::vector<std::uint8_t>(12, 7), false, false,
         {"static_cast<int>(value.GetDataSize()) >= inDataByteSize", "\nnbad size",
          "param value : data copied is bigger than the buffer size \n[LOG] ## mDataByteSize = 8\n"
          "[LOG] ## inDataSize = 12"}},
        {"no bytes", 0x80000005u, {9, 9}, true, false, {"inData != nullptr", "nbad size"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Filled anew for each case, so a write that succeeded earlier does not change the
        // starting value of the next.
        ASSERT_TRUE(mValues.InitFromDescriptors(mSet));
        // This has to be a copy: a reference would follow the write, and the check for an
        // unchanged value would compare the value with itself.
        const ParamValue before = *mValues.GetValue(c.mId);
        LogCapture log;

        const bool result = mValues.SetValue(c.mId, static_cast<std::int32_t>(c.mBytes.size()),
                                             c.mNullSource ? nullptr : c.mBytes.data());
        EXPECT_EQ(result, c.mResult);
        const ParamValue& after = *mValues.GetValue(c.mId);
        EXPECT_EQ(after.GetType(), before.GetType());
        EXPECT_EQ(after.GetDataSize(), before.GetDataSize());
        if (!c.mResult) {
            EXPECT_TRUE(after == before);
        }
        for (const char* report : c.mReports)
            EXPECT_TRUE(log.Contains(report)) << report << "\n" << log.Text();
        // Here an empty list does mean silence: an accepted write must not log anything.
        if (c.mReports.empty()) {
            EXPECT_TRUE(log.Lines().empty()) << log.Text();
        }
    }

    ASSERT_TRUE(mValues.InitFromDescriptors(mSet));
    ASSERT_TRUE(mValues.SetValue(0x80000001u, 4, &quarter));
    EXPECT_EQ(mValues.GetValue(0x80000001u)->GetFloat(), 0.25f);
    const std::uint8_t three[3] = {9, 8, 7};
    ASSERT_TRUE(mValues.SetValue(0x80000005u, 3, three));
    // A short write clears the rest: three new bytes are followed by five zeros instead of the old
    // 4 to 8, and the size stays 8.
    EXPECT_EQ(BytesOf(*mValues.GetValue(0x80000005u)), (std::vector<std::uint8_t>{9, 8, 7, 0, 0, 0, 0, 0}));
    // The descriptor's default is untouched by the store.
    EXPECT_EQ(BytesOf(mSet.GetDescriptor(0x80000005u).mData), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Store, IndexBeyondTheStoreThrows)
{
    const float half = 0.5f;
    // Index 6 is one past the end, and the second identifier gives the largest index there is,
    // 0x7FFFFFFF. Both writes throw, whereas the read below answers null for the same identifier.
    EXPECT_THROW(mValues.SetValue(0x80000006u, 4, &half), std::out_of_range);
    EXPECT_THROW(mValues.SetValue(0xFFFFFFFFu, 4, &half), std::out_of_range);
    EXPECT_EQ(mValues.GetValue(0xFFFFFFFFu), nullptr);
}
