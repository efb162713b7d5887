// Numbers in C form whatever locale the host set: the same texts written and the same values read
// in C and under a decimal-comma locale.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CommaLocale.h"
#include "basictools/NumberText.h"

namespace NumberText = Velmora::NumberText;

namespace {

// Called once per locale by the tests at the end; `where` tells in a failure message which of the
// two runs it came from.
void CheckWriting(const char* where)
{
    // The rows cover rounding at the last decimal, no point at all for zero decimals, a number of
    // 21 digits before the point, and a negative zero that keeps its sign.
    const struct { double mValue; int mDecimals; const char* mFixed; } fixed[] = {
        {0.25, 6, "0.250000"}, {-1.5, 6, "-1.500000"}, {0.1234567, 6, "0.123457"}, {2.0, 0, "2"},
        {1e20, 2, "100000000000000000000.00"}, {-0.0, 3, "-0.000"}, {0.5, 1, "0.5"},
    };
    for (const auto& c : fixed)
        EXPECT_EQ(NumberText::Fixed(c.mValue, c.mDecimals), c.mFixed) << where << " " << c.mValue;
    EXPECT_EQ(NumberText::Fixed(0.25), "0.250000") << where;
    EXPECT_EQ(NumberText::Fixed(HUGE_VAL, 6), "inf") << where;
    // Here the count is of significant digits, not decimals, and no padding zeros are written. An
    // exponent appears once the number is too large for that count, as with 1e300.
    EXPECT_EQ(NumberText::General(12345.678, 15), "12345.678") << where;
    EXPECT_EQ(NumberText::General(1e300, 15), "1e+300") << where;
    EXPECT_EQ(NumberText::General(0.5, 6), "0.5") << where;
}

void CheckReading(const char* where)
{
    // The first flag and value are for ReadWhole, the second pair for ReadWholeOrCommaDecimal,
    // which also takes a lone comma as the decimal point. Both accept surrounding white space but
    // no other leftover text.
    const struct { const char* mText; bool mWhole; double mValue; bool mCommaWhole; double mCommaValue; } whole[] = {
        {"0.25", true, 0.25, true, 0.25},
        {" +1.5e2\t", true, 150.0, true, 150.0},
        {"-3", true, -3.0, true, -3.0},
        {"0,250000", false, 0, true, 0.25},
        {"-0,5", false, 0, true, -0.5},
        {"0,5,1", false, 0, false, 0},   // a list, not a decimal comma
        {"1,5.0", false, 0, false, 0},   // a point and a comma: no number of ours
        {"0.75xyz", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"  ", false, 0, false, 0},
        {",", false, 0, false, 0},
        {"+-1", false, 0, false, 0},
        {"1e999", false, 0, false, 0},
    };
    for (const auto& c : whole) {
        // No row expects -7, so finding it afterwards proves that a failed read left the caller's
        // variable alone.
        double value = -7.0;
        EXPECT_EQ(NumberText::ReadWhole(c.mText, value), c.mWhole) << where << " \"" << c.mText << "\"";
        EXPECT_EQ(value, c.mWhole ? c.mValue : -7.0) << where << " \"" << c.mText << "\"";
        // Set again because the read above may have succeeded and overwritten it.
        value = -7.0;
        EXPECT_EQ(NumberText::ReadWholeOrCommaDecimal(c.mText, value), c.mCommaWhole) << where << " \"" << c.mText << "\"";
        EXPECT_EQ(value, c.mCommaWhole ? c.mCommaValue : -7.0) << where << " \"" << c.mText << "\"";
        float single = -7.0f;
        EXPECT_EQ(NumberText::ReadWholeOrCommaDecimal(c.mText, single), c.mCommaWhole) << where << " \"" << c.mText << "\"";
        EXPECT_EQ(single, c.mCommaWhole ? static_cast<float>(c.mCommaValue) : -7.0f) << where;
    }

    // The leading number, as strtod reads it under the C locale.
    const struct { const char* mText; double mValue; std::size_t mTaken; bool mOutOfRange; } leading[] = {
        {"0.75xyz", 0.75, 4, false}, {"  -2.5 s", -2.5, 6, false}, {"+4", 4.0, 2, false}, {"abc", 0.0, 0, false},
        {"", 0.0, 0, false}, {"+", 0.0, 0, false}, {"0,5", 0.0, 1, false}, {"1e3x", 1000.0, 3, false},
        {"1e", 1.0, 1, false}, {"-1e999", -HUGE_VAL, 6, true}, {"1e-999", 0.0, 6, true}, {".5", 0.5, 2, false},
    };
    for (const auto& c : leading) {
        const char* end = nullptr;
        // Starts as true so that a read within range has to clear it, not merely leave it
        // untouched.
        bool outOfRange = true;
        EXPECT_EQ(NumberText::ReadLeading(c.mText, &end, &outOfRange), c.mValue) << where << " \"" << c.mText << "\"";
        // The count includes leading blanks, so "  -2.5 s" takes 6. It is 0 when no number was
        // found, and an exponent without digits is left unread: "1e" takes 1.
        EXPECT_EQ(static_cast<std::size_t>(end - c.mText), c.mTaken) << where << " \"" << c.mText << "\"";
        EXPECT_EQ(outOfRange, c.mOutOfRange) << where << " \"" << c.mText << "\"";
    }
    // NaN differs even from itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(NumberText::ReadLeading("nan")));
    bool outOfRange = false;
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the range has to be
    // judged for float.
    EXPECT_EQ(NumberText::ReadLeadingFloat("1e39", nullptr, &outOfRange), HUGE_VALF) << where;
    EXPECT_TRUE(outOfRange) << where;
    // The flag is still true from the read before, so this one must reset it.
    EXPECT_EQ(NumberText::ReadLeadingFloat("0.1", nullptr, &outOfRange), 0.1f) << where;
    EXPECT_FALSE(outOfRange) << where;
    NumberText::ReadLeadingFloat("1e-50", nullptr, &outOfRange);
    EXPECT_TRUE(outOfRange) << where;
}

} // namespace

TEST(NumberText, WritesAndReadsTheCFormInC)
{
    CheckWriting("in C");
    CheckReading("in C");
}

TEST(NumberText, WritesAndReadsTheCFormUnderACommaLocale)
{
    ASSERT_COMMA_LOCALE(locale);
    CheckWriting("under the comma locale");
    CheckReading("under the comma locale");
}
