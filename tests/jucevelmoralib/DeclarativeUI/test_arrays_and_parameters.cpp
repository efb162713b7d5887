// Expansion of repeated description nodes (groups, number and letter ranges, items) and the
// parameter attributes of an element, over tables of small descriptions; their errors too.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

namespace {

using namespace Velmora::JuceVelmoraLib::DeclarativeUI;

/** A parsed element from its text. */
class Element
{
public:
    // rapidxml parses in place and needs a writable buffer that ends in a zero, so the text is
    // copied with an explicit end mark. With flags 0 the parser writes its own terminators into
    // that copy, which a string literal would not allow.
    explicit Element(const std::string& text) : mText(text + '\0')
    {
        mDocument.parse<0>(&mText[0]);
    }
    // Gives the outermost element. The document owns the node, so the pointer is valid only as
    // long as this object lives.
    rapidxml::xml_node<>* Node() { return mDocument.first_node(); }

private:
    // Names and values of the nodes point into this buffer, so it must stay in place and unchanged
    // while mDocument is read.
    std::string mText;
    rapidxml::xml_document<> mDocument;
};

/** Each copy as "name=value,name=value" in alias order, with the copy's unit element name. */
std::vector<std::string> Describe(const std::vector<AliasCopy>& copies)
{
    std::vector<std::string> texts;
    for (const AliasCopy& copy : copies) {
        // The name is read through the node pointer, so the parsed document must still be alive
        // here. Each alias leaves a comma behind it, the last one too, and a copy without aliases
        // comes out as "array:".
        std::string text = std::string(copy.second->name()) + ":";
        for (const auto& [name, value] : copy.first)
            text += name + "=" + value + ",";
        texts.push_back(text);
    }
    return texts;
}

TEST(ArrayExpansion, RangesLettersItemsAndGroupsGiveTheirCopiesInOrder)
{
    SmartComponentAttribute record;
    // Lets the first case write to="N", which resolves to 3 and so gives three copies.
    record.mNumericConstants["N"] = 3;
    // Items replace text, they do not calculate. With I=1, item A takes "aI" and becomes a1; the
    // next item's copy still carries A, so its "bA" becomes ba1. With I=2, a single item sets A to
    // 2 and turns "I0" into 20 for B, all in one copy.
    const struct
    {
        const char* what;
        const char* array;
        std::vector<std::string> copies;
    } cases[] = {
        {"numbers", R"(<array><replace src="I" from="1" to="N"/></array>)", {"array:I=1,", "array:I=2,", "array:I=3,"}},
        {"lower-case letters", R"(<array><replace src="L" from="a" to="c"/></array>)",
         {"array:L=a,", "array:L=b,", "array:L=c,"}},
        {"the case of from decides", R"(<array><replace src="L" from="A" to="b"/></array>)", {"array:L=A,", "array:L=B,"}},
        {"a second alias in step", R"(<array><replace src="L" from="a" to="b" src2="M" from2="x"/></array>)",
         {"array:L=a,M=x,", "array:L=b,M=y,"}},
        {"a second alias counting from 0", R"(<array><replace src="I" from="1" to="2" src2="J"/></array>)",
         {"array:I=1,J=0,", "array:I=2,J=1,"}},
        {"an empty range", R"(<array><replace src="I" from="3" to="1"/></array>)", {}},
        {"items keep earlier items", R"(<array><replace src="I" from="1" to="1"><item src="A" dest="aI"/><item src="B" dest="bA"/></replace></array>)",
         {"array:A=a1,I=1,", "array:A=a1,B=ba1,I=1,"}},
        {"numbered item aliases", R"(<array><replace src="I" from="2" to="2"><item src="A" dest="I" src2="B" dest2="I0"/></replace></array>)",
         {"array:A=2,B=20,I=2,"}},
        {"no replace: one copy", R"(<array><components/></array>)", {"array:"}},
        {"groups after content", R"(<array><components/><group><replace src="I" from="1" to="2"/></group></array>)",
         {"array:", "group:I=1,", "group:I=2,"}},
    };
    for (const auto& c : cases) {
        // Kept in a variable until the comparison is done, because the copies refer to nodes of
        // this document.
        Element element(c.array);
        EXPECT_EQ(Describe(ReplaceNodeGetListOfAliasMap(element.Node(), record)), c.copies) << c.what;
    }
}

TEST(ArrayExpansion, BrokenArraysRaiseTheirErrors)
{
    // Holds no constants, so the name UNKNOWN in one of the bounds cannot be resolved.
    const SmartComponentAttribute record;
    // The limits, traced: M starts at y and would have to pass z on the third copy. 1000000 cubed
    // is 1e18, beyond a 32-bit int, and -1/0 evaluates to minus infinity. J starts at 2147483647,
    // so the second copy would need 2147483648. The range 1 to 10001 is one copy too many, and
    // 5000 numbers with three items each make 15000.
    const std::pair<const char*, std::string> cases[] = {
        {R"(<array><group/><components/></array>)",
         "Group failed in array: as soon as there is a group, we cant have different children - move it to a group "
         "wihtout replace"},
        {R"(<array><replace src="L" from="a" to="c" src2="M" from2="y"/></array>)",
         "Can't use letters in array node because it would go after Z."},
        {R"(<array><replace src="I" from="1" to="1"><item dest="x"/></replace></array>)",
         "Attribute (src) required not defined"},
        {R"(<array><replace src="I" from="1" to="1"><item src="A" dest="x" src2="B"/></replace></array>)",
         "Attribute (dest2) required not defined"},
        {R"(<array><replace src="I" from="1" to="UNKNOWN"/></array>)", "Unknown character in expression UNKNOWN"},
        {R"(<array><replace src="I" from="1" to="1000000*1000000*1000000"/></array>)", "to of replace in array is out of range: 1e+18"},
        {R"(<array><replace src="I" from="-1/0" to="-1/0"/></array>)", "from of replace in array is out of range: -inf"},
        {R"(<array><replace src="I" from="-2147483648" to="-2147483647" src2="J" from2="2147483647"/></array>)",
         "J of replace in array is out of range: 2147483648"},
        {R"(<array><replace src="I" from="1" to="10001"/></array>)", "Array array would make more than 10000 copies"},
        {R"(<array><replace src="I" from="1" to="5000"><item src="A" dest="a"/><item src="B" dest="b"/><item src="C" dest="c"/></replace></array>)",
         "Array array would make more than 10000 copies"},
    };
    for (const auto& [text, message] : cases) {
        Element element(text);
        try {
            ReplaceNodeGetListOfAliasMap(element.Node(), record);
            // Reached only when the call returned normally. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "no error for " << text;
        } catch (const Velmora::CException& e) {
            EXPECT_EQ(e.Message(), message) << text;
        }
    }
}

TEST(ConstantOverrides, ValuesAreSubstitutedWithTheTableAsItStands)
{
    std::map<std::string, std::string> constants{{"A", "0"}, {"B", "0"}, {"C", "0"}};
    // A is overridden before C is reached, while B still has its old value, so "A+B" becomes
    // "1+0". The sum is stored as text and not evaluated.
    OverrideConstants({{"A", "1"}, {"C", "A+B"}}, constants);
    EXPECT_EQ(constants.at("C"), "1+0");
    try {
        // An override can only change a constant that is already in the table; D is not, so it
        // raises an error instead of being added.
        OverrideConstants({{"D", "1"}}, constants);
        ADD_FAILURE();
    } catch (const Velmora::CException& e) {
        EXPECT_EQ(e.Message(), "Constants D has not be defined in constants");
    }
    // The trailing separator is dropped before the last part is cut off, so b counts as the
    // folder's own name, and forward slashes come back as backslashes. A bare file name has no
    // parent, and a text of separators alone strips down to nothing.
    EXPECT_EQ(ParentFolder("C:/a/b/"), "C:\\a");
    EXPECT_EQ(ParentFolder("file.xml"), "");
    EXPECT_EQ(StripTrailingSeparators("//"), "");
}

/** A record whose resolver knows "Cutoff" (5) and "Osc 1".."Osc 3" (11..13). */
SmartComponentAttribute ResolvingRecord()
{
    SmartComponentAttribute record;
    record.mParamNameResolver = [](const std::string&, const std::string& text, bool&) -> std::uint32_t {
        // Static, so the table is built once and the lambda needs no capture.
        static const std::map<std::string, std::uint32_t> known{{"Cutoff", 5}, {"Osc 1", 11}, {"Osc 2", 12}, {"Osc 3", 13}};
        const auto found = known.find(text);
        // All bits set marks an unknown name; read as a signed id this is the -1 that the
        // "Unknown" case expects.
        return found != known.end() ? found->second : static_cast<std::uint32_t>(-1);
    };
    // In a multi-param text the running index takes the place of this value: the results below are
    // "Osc 1" to "Osc 3", not "Osc 0".
    record.mStringConstants["PARAM_IDX"] = "0";
    record.mStringConstants["NAME"] = "Cutoff";
    return record;
}

TEST(ParameterAttributes, ParamMultiParamAndMultipleParamsGiveTheIdsInReadingOrder)
{
    const SmartComponentAttribute record = ResolvingRecord();
    // A multi-param lists all its ids, and its first one, 11, is also the main id. With
    // multiple_params children the main id stays that of param (5) and the list holds only the
    // children (12 and 7). A child without a title adds an id but no name, so ids and names can
    // differ in length and must not be paired by index.
    const struct
    {
        const char* element;
        std::int32_t id;
        std::vector<std::uint32_t> ids;
        std::vector<std::string> names;
    } cases[] = {
        {R"(<knob param="NAME"/>)", 5, {}, {}},
        {R"(<knob param="12"/>)", 12, {}, {}},
        {R"(<knob param="Unknown"/>)", -1, {}, {}},
        {R"(<knob multi-param="Osc PARAM_IDX" param-idx-min="1" param-idx-max="3"/>)", 11, {11, 12, 13},
         {"Osc 1", "Osc 2", "Osc 3"}},
        {R"(<knob param="Cutoff"><multiple_params param="Osc 2" title="second"/><multiple_params param="7"/></knob>)",
         5, {12, 7}, {"second"}},
    };
    for (const auto& c : cases) {
        Element element(c.element);
        const ParametersAttribute result = GetParametersAttribute(element.Node(), "knob", record);
        EXPECT_EQ(result.mParamId, c.id) << c.element;
        EXPECT_EQ(result.mIds, c.ids) << c.element;
        EXPECT_EQ(result.mNames, c.names) << c.element;
    }
}

TEST(ParameterAttributes, MissingParametersAndUnknownNamesUnderTheStrictFlagFail)
{
    SmartComponentAttribute strict = ResolvingRecord();
    // Turns an unresolved name from the id -1 into an error; the other settings match the plain
    // record.
    strict.mStrictParamNames = true;
    const SmartComponentAttribute plain = ResolvingRecord();
    // The index range 5 to 4 is empty and ends in the same error as an element without parameters.
    // 99999999999 would also exceed the limit of 10000 parameters, but the message shows that the
    // integer range is checked first. The range 1 to 10001 passes that check and fails on the
    // count.
    const struct
    {
        const char* element;
        // A pointer, so that each row picks the strict or the plain record without copying it.
        const SmartComponentAttribute* record;
        const char* message;
    } cases[] = {
        {R"(<knob/>)", &plain, "No parameter passed to component: knob"},
        {R"(<knob multi-param="Osc PARAM_IDX" param-idx-min="5" param-idx-max="4"/>)", &plain,
         "No parameter passed to component: knob"},
        {R"(<knob multi-param="Osc PARAM_IDX" param-idx-max="4"/>)", &plain,
         "PARAM_MIN need to be defined as double when using multi-param"},
        {R"(<knob><multiple_params title="x"/></knob>)", &plain, "Attribute (param) required not defined"},
        {R"(<knob param="Unknown"/>)", &strict, "Param id not found Unknown"},
        {R"(<knob multi-param="Osc PARAM_IDX" param-idx-min="0" param-idx-max="99999999999"/>)", &plain,
         "param-idx-max of knob is out of range: 99999999999"},
        {R"(<knob multi-param="Osc PARAM_IDX" param-idx-min="1" param-idx-max="10001"/>)", &plain,
         "multi-param of knob would make more than 10000 parameters"},
    };
    for (const auto& c : cases) {
        Element element(c.element);
        try {
            // The result is dropped on purpose: only the exception matters here.
            GetParametersAttribute(element.Node(), "knob", *c.record);
            ADD_FAILURE() << "no error for " << c.element;
        } catch (const Velmora::CException& e) {
            EXPECT_EQ(e.Message(), c.message) << c.element;
        }
    }
}

} // namespace
