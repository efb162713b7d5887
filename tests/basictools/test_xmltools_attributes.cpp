// The attribute readers: strict 0/1 booleans, booleans through numeric constants, required
// attributes, and the splitting of attribute texts.

#include "basictools/CException.h"
#include "basictools/XmlTools.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

using namespace Velmora;

namespace
{

// A parsed element <knob .../> whose attributes the tests read.
class KnobElement : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so Attribute never dereferences a
    // null mKnob.
    void SetUp() override
    {
        // rapidxml parses in place: it writes terminators into mText, and its nodes point into
        // that text. The string must therefore be writable, outlive the document's use and stay
        // unchanged after this call.
        mDocument.parse<0>(mText.data());
        mKnob = mDocument.first_node("knob");
        ASSERT_NE(mKnob, nullptr);
    }
    // Gives null for a name the element lacks. The tests use "missing" and "title" this way to
    // hand the readers an absent attribute.
    rapidxml::xml_attribute<>* Attribute(const char* name) const { return mKnob->first_attribute(name); }

    std::string mText = "<knob on=\"1\" off=\"0\" bad=\"yes\" empty=\"\" half=\"HALF\" two=\"TWO\" low=\"LOW\" "
                        "neg=\"NEG\" named=\"OFF\"/>";
    rapidxml::xml_document<> mDocument;
    rapidxml::xml_node<>* mKnob = nullptr;
};

// Runs `read` and checks that it throws a CException from the XML helpers with `message`.
template <class Read>
void ExpectXmlError(Read read, const std::string& message)
{
    // Another exception type is not caught here and fails the test through GoogleTest. The checks
    // are non-fatal, so a loop over several texts goes on after a mismatch.
    try
    {
        read();
        ADD_FAILURE() << "no exception, expected " << message;
    }
    catch (const CException& e)
    {
        EXPECT_EQ(e.Message(), message);
        // This fixed location tells these errors from those of RequireAttribute, which carry the
        // location its caller passes in.
        EXPECT_EQ(e.Location(), "basictools/xml_tools");
    }
}

const std::string kInvalid = "Invalid argument for attribute ";

} // namespace

TEST(XmlToolsParseBool, AcceptsExactlyZeroAndOne)
{
    EXPECT_FALSE(xml_tools::ParseBool("0", "knob", "invert"));
    EXPECT_TRUE(xml_tools::ParseBool("1", "knob", "invert"));
    // The text is matched as a whole, not as a number: "01" and "-0" have the values 1 and 0 but
    // are refused, and blanks are not trimmed.
    for (const char* text : {"", "2", "true", "01", " 1", "1 ", "-0"})
        ExpectXmlError([&] { xml_tools::ParseBool(text, "knob", "invert"); },
                       kInvalid + "invert in node knob: required 0 or 1");
}

TEST_F(KnobElement, ReadAttributeNeedsAPresentZeroOrOne)
{
    EXPECT_TRUE(xml_tools::ReadAttribute(Attribute("on"), "Knob 1"));
    EXPECT_FALSE(xml_tools::ReadAttribute(Attribute("off"), "Knob 1"));
    EXPECT_TRUE(xml_tools::ParseBool(Attribute("on"), "Knob 1"));

    // An absent attribute and one that is present but empty are different errors: the first names
    // only the node, the second also names the attribute and the accepted values.
    ExpectXmlError([&] { xml_tools::ReadAttribute(Attribute("missing"), "Knob 1"); }, "Attribute empty for node Knob 1");
    ExpectXmlError([&] { xml_tools::ParseBool(Attribute("missing"), "Knob 1"); }, "Attribute empty for node Knob 1");
    ExpectXmlError([&] { xml_tools::ReadAttribute(Attribute("bad"), "Knob 1"); },
                   kInvalid + "bad in node Knob 1: required 0 or 1");
    ExpectXmlError([&] { xml_tools::ReadAttribute(Attribute("empty"), "Knob 1"); },
                   kInvalid + "empty in node Knob 1: required 0 or 1");
}

TEST_F(KnobElement, GetAttributeReadsConstantsAsRoundedIntegers)
{
    // The values lie on both sides of the rounding limit. NEG covers a negative fraction whose
    // rounded text must be "0", since the strict check refuses "-0".
    const std::map<std::string, double> constants = {{"HALF", 0.6}, {"LOW", 0.4}, {"TWO", 2.0}, {"NEG", -0.2}};

    EXPECT_TRUE(XmlTools::GetAttribute(Attribute("on"), "Knob 1", constants));
    EXPECT_FALSE(XmlTools::GetAttribute(Attribute("off"), "Knob 1", constants));
    EXPECT_TRUE(XmlTools::GetAttribute(Attribute("half"), "Knob 1", constants)); // 0.6 rounds to 1
    EXPECT_FALSE(XmlTools::GetAttribute(Attribute("low"), "Knob 1", constants)); // 0.4 rounds to 0
    EXPECT_FALSE(XmlTools::GetAttribute(Attribute("neg"), "Knob 1", constants)); // -0.2 rounds to 0, not "-0"

    // Two routes to the same message: TWO is a known constant but rounds to 2, while OFF has no
    // entry in the map.
    ExpectXmlError([&] { XmlTools::GetAttribute(Attribute("two"), "Knob 1", constants); },
                   kInvalid + "two in node Knob 1: required 0 or 1");
    ExpectXmlError([&] { XmlTools::GetAttribute(Attribute("named"), "Knob 1", constants); },
                   kInvalid + "named in node Knob 1: required 0 or 1");
    ExpectXmlError([&] { XmlTools::GetAttribute(Attribute("missing"), "Knob 1", constants); },
                   "Attribute empty for node Knob 1");
}

TEST_F(KnobElement, RequireAttributeThrowsAtTheCallersLocation)
{
    // The location and line serve only the error text, so they have no effect when the pointer is
    // set. Attributes and elements are both accepted.
    EXPECT_NO_THROW(xml_tools::RequireAttribute(Attribute("on"), "any", 1, "on"));
    EXPECT_NO_THROW(xml_tools::RequireAttribute(mKnob, "any", 1, "knob")); // elements too

    try
    {
        xml_tools::RequireAttribute(Attribute("title"), "jucevelmoralib/src/widgets/Joystick", 440, "title");
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_STREQ(e.what(), "Attribute (title) required not defined(jucevelmoralib/src/widgets/Joystick::Line 440)");
    }
    EXPECT_THROW(xml_tools::RequireAttribute(nullptr, "Velmora::Test::Read", 7, "name"), CException);
}

TEST(XmlToolsSplitString, SplitsAtTheWholeSeparatorOrAtEachOfItsCharacters)
{
    struct Case
    {
        const char* mText;
        const char* mSeparator;
        bool mWhole;
        std::vector<std::string> mPieces;
    };
    // With mWhole true the separator is matched as one string and empty pieces stay, so n matches
    // give n + 1 pieces: "a::b:c::" has two matches and yields "a", "b:c" and "". With false each
    // character separates and empty pieces are dropped, so "___" yields nothing. An empty
    // separator leaves a non-empty text in one piece in both modes.
    const std::vector<Case> cases = {
        {"a,b,,c", ",", true, {"a", "b", "", "c"}},
        {",a,", ",", true, {"", "a", ""}},
        {"a::b:c::", "::", true, {"a", "b:c", ""}},
        {"abc", ",", true, {"abc"}},
        {"", ",", true, {""}},
        {"a,b", "", true, {"a,b"}},
        {"key_60", "_", false, {"key", "60"}},
        {"__key__60_", "_", false, {"key", "60"}},
        {"a, b;;c", ", ;", false, {"a", "b", "c"}},
        {"___", "_", false, {}},
        {"", "_", false, {}},
        {"abc", "", false, {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlTools::SplitString(c.mText, c.mSeparator, c.mWhole), c.mPieces)
            << "\"" << c.mText << "\" at \"" << c.mSeparator << "\" whole " << c.mWhole;

    // The list form appends to what is already there.
    std::vector<std::string> list = {"kept"};
    XmlTools::SplitString("x,y", list, ",", false);
    // The extra parentheses keep the commas of the braced list from being taken as macro argument
    // separators.
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "x", "y"}));
}

TEST_F(KnobElement, ReadBoolAttributeNamesTheNodeAndTheAttribute)
{
    EXPECT_TRUE(xml_tools::ReadBoolAttribute(Attribute("on"), "Knob 1"));
    EXPECT_FALSE(xml_tools::ReadBoolAttribute(Attribute("off"), "Knob 1"));
    ExpectXmlError([&] { xml_tools::ReadBoolAttribute(Attribute("missing"), "Knob 1"); }, "Attribute empty for node Knob 1");
    ExpectXmlError([&] { xml_tools::ReadBoolAttribute(Attribute("empty"), "Knob 1"); },
                   kInvalid + "empty in node Knob 1: required 0 or 1");
}

TEST(XmlToolsReadVersion, ThreeDottedParts)
{
    struct Case
    {
        const char* mVersion;
        int mMajor, mMinor, mPatch;
        const char* mError; ///< CException message, or null when the version reads
    };
    // Two dots are the minimum, and a fourth part is ignored. Each part is read as a leading
    // integer: " 10" gives 10, "-2" keeps its sign and "+7x" gives 7 with the rest dropped.
    const Case cases[] = {
        {"1.2.3", 1, 2, 3, nullptr},
        {"1.2.3.4", 1, 2, 3, nullptr},
        {" 10.-2.+7x", 10, -2, 7, nullptr},
        {"3", 0, 0, 0, "Version without . : 3"},
        {"3.0", 0, 0, 0, "Version without 2 . : 3.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mVersion);
        // A fresh writable string for each case, declared before the document because the parsed
        // nodes point into it.
        std::string text = std::string("<rootnode version=\"") + c.mVersion + "\"/>";
        rapidxml::xml_document<> document;
        document.parse<0>(text.data());
        // No case expects -1, so an output that ReadVersion leaves unset shows up as a mismatch.
        int major = -1, minor = -1, patch = -1;
        if (c.mError != nullptr) {
            ExpectXmlError([&] { xml_tools::ReadVersion(document.first_node(), major, minor, patch); }, c.mError);
            continue;
        }
        xml_tools::ReadVersion(document.first_node(), major, minor, patch);
        EXPECT_EQ(major, c.mMajor);
        EXPECT_EQ(minor, c.mMinor);
        EXPECT_EQ(patch, c.mPatch);
    }

    std::string text = "<rootnode version=\"1.x.0\" other=\"1.2.3\"/>";
    rapidxml::xml_document<> document;
    document.parse<0>(text.data());
    int major = 0, minor = 0, patch = 0;
    // A part without a leading number surfaces as std::invalid_argument, not as a CException, so
    // callers that catch only the latter miss it. The valid "other" attribute must not be used
    // instead.
    EXPECT_THROW(xml_tools::ReadVersion(document.first_node(), major, minor, patch), std::invalid_argument);
    text = "<rootnode/>";
    // parse drops the document's old nodes first, so it can be used again. Nodes from before the
    // assignment to text must not be read any more.
    document.parse<0>(text.data());
    ExpectXmlError([&] { xml_tools::ReadVersion(document.first_node(), major, minor, patch); },
                   "Attribute (version) required not defined");
}
