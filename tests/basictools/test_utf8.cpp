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

// Bytes that belong to no well-formed character are boundaries of their own: a cut never backs
// over them, so a long text of stray bytes after a first letter keeps that letter and more.
TEST(Utf8, ACutBacksOverOnlyTheBytesOfOneCharacter)
{
    const struct { const char* what; std::string text; std::size_t max; std::string cut; } cases[] = {
        {"stray continuations after a letter", "B" + std::string(200, '\x9B'), 127, "B" + std::string(126, '\x9B')},
        {"only stray continuations", std::string(5, '\x80'), 3, std::string(3, '\x80')},
        {"inside a four-byte character", "ab\xF0\x9F\x8E\xB9" "c", 5, "ab"},
        {"after a four-byte character", "ab\xF0\x9F\x8E\xB9" "c", 6, "ab\xF0\x9F\x8E\xB9"},
        {"four continuations after a lead", "a\xE2" + std::string(4, '\x82'), 5, "a\xE2" + std::string(3, '\x82')},
        {"inside a broken character", "a\xE2\x82" "x", 2, "a\xE2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8::Cut(c.text, c.max), c.cut) << c.what;
}
