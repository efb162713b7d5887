// UTF-8 checks of text read from files: what counts as well-formed, how a bad text is repaired and
// where a cut to a byte length falls.
#include <gtest/gtest.h>

#include <string>

#include "basictools/Utf8.h"

namespace Utf8 = Velmora::Utf8;

TEST(Utf8, OnlyWellFormedTextPassesAndRepairReplacesEachBadByte)
{
    const std::string kFffd = "\xEF\xBF\xBD";
    const struct
    {
        const char* what;
        std::string text;
        std::size_t firstInvalid;
        std::string repaired;
    } cases[] = {
        {"ASCII", "label", 5, "label"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9", 9, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9"},
        {"lead without its continuation", "a\xE0\xC3\x9E" "b", 1, "a" + kFffd + "\xC3\x9E" "b"},
        {"stray continuation", "\x9E", 0, kFffd},
        {"cut short at the end", "ab\xE2\x82", 2, "ab" + kFffd + kFffd},
        {"overlong slash", "\xC0\xAF", 0, kFffd + kFffd},
        {"surrogate", "\xED\xA0\x80", 0, kFffd + kFffd + kFffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, kFffd + kFffd + kFffd + kFffd},
        {"byte FF", "x\xFF", 1, "x" + kFffd},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::FirstInvalidByte(c.text), c.firstInvalid) << c.what;
        EXPECT_EQ(Utf8::IsValid(c.text), c.firstInvalid == c.text.size()) << c.what;
        EXPECT_EQ(Utf8::Repaired(c.text), c.repaired) << c.what;
        EXPECT_TRUE(Utf8::IsValid(Utf8::Repaired(c.text))) << c.what;
    }
}

TEST(Utf8, ACutNeverEndsInsideACharacter)
{
    const std::string text = "ab\xE2\x82\xAC" "c"; // a b EURO c
    EXPECT_EQ(Utf8::Cut(text, 10), text);
    EXPECT_EQ(Utf8::Cut(text, 6), text);
    EXPECT_EQ(Utf8::Cut(text, 5), "ab\xE2\x82\xAC");
    EXPECT_EQ(Utf8::Cut(text, 4), "ab");
    EXPECT_EQ(Utf8::Cut(text, 3), "ab");
    EXPECT_EQ(Utf8::Cut(text, 2), "ab");
    EXPECT_EQ(Utf8::Cut(text, 0), "");
}
