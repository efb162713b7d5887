// The overlap test of description constants, run over tables of cases and over the real names,
// and the attribute helpers the readers share.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ConstantOverlap.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

namespace {

using namespace Velmora::JuceVelmoraLib::DeclarativeUI;

TEST(ConstantOverlap, NamesThatContainOrAreContainedInAnotherOverlap)
{
    const std::map<std::string, double> table = {{"KNOB_SIZE", 1.0}, {"Width", 2.0}};
    const std::pair<const char*, bool> cases[] = {
        {"KNOB_SIZE", true},      // equal
        {"KNOB_SIZE_BIG", true},  // existing name followed by more
        {"KNOB", true},           // first part of an existing name
        {"OB_SI", true},          // middle
        {"SIZE", true},           // end
        {"MY_KNOB_SIZE_2", true}, // existing name inside the new one
        {"knob_size", false},     // letter case differs
        {"width", false},
        {"KNOT", false},          // shares letters only
        {"", true},               // the empty text is in every name
    };
    for (const auto& [name, overlaps] : cases)
        EXPECT_EQ(IsSubOrExtraString(name, table), overlaps) << name;

    EXPECT_FALSE(IsSubOrExtraString("", std::map<std::string, double>{})) << "empty table";
    const std::map<std::string, std::string> texts = {{"COLOR_BG", "FF000000"}};
    EXPECT_TRUE(IsSubOrExtraString("COLOR", texts));
    EXPECT_FALSE(IsSubOrExtraString("COLOUR", texts));
}

TEST(ConstantOverlap, TheLayoutKeysAndReservedNamesStayApart)
{
    const std::string layoutKeys[] = {kLayoutKeyPW,  kLayoutKeyPH,  kLayoutKeyPXB, kLayoutKeyPXE,
                                      kLayoutKeyPYB, kLayoutKeyPYE, kLayoutKeyFILL};
    std::map<std::string, double> table;
    for (const std::string& key : layoutKeys) {
        EXPECT_FALSE(IsSubOrExtraString(key, table)) << key << " overlaps a layout key entered before it";
        table[key] = -1.0;
    }
    // So a description constant that contains a layout key, or is part of one, is refused.
    for (const char* refused : {"P", "PWIDTH", "MY_PH", "FIL", "PYE2"})
        EXPECT_TRUE(IsSubOrExtraString(refused, table)) << refused;
    EXPECT_FALSE(IsSubOrExtraString("KNOB_X", table));

    const std::map<std::string, std::string> reserved = {{kConstantSkin, ""}};
    EXPECT_FALSE(IsSubOrExtraString(kConstantSize, reserved));
    EXPECT_TRUE(IsSubOrExtraString("__SKIN__DARK", reserved));
}

TEST(ConstantSubstitution, ReplacesInNameOrderWithoutRescanningInsertedText)
{
    const std::map<std::string, std::string> constants = {{"A", "xB"}, {"B", "y"}, {"C", "A"}, {"LOOP", "LOOPLOOP"}};
    const std::pair<const char*, const char*> cases[] = {
        {"A", "xy"},         // a value may use a constant that sorts after it...
        {"C", "A"},         // ...but not one that sorts before
        {"LOOP", "LOOPLOOP"}, // a value holding its own name does not loop
        {"", ""},
        {"none", "none"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReplaceConstants(text, constants), expected) << text;
    EXPECT_EQ(ReplaceConstants("A", {}), "A");
    EXPECT_EQ(ReplaceConstants("A-B", constants, [](const std::string& v) { return "<" + v + ">"; }), "<x<y>>-<y>");
}

TEST(AttributeLookup, TheElementFirstThenItsPredefinedStyle)
{
    char xml[] = "<root><style title='big' w='200' h='50'/><e predefined-style='big' w='10'/>"
                 "<bad predefined-style='huge'/></root>";
    rapidxml::xml_document<> document;
    document.parse<0>(xml);
    rapidxml::xml_node<>* root = document.first_node();
    const std::map<std::string, rapidxml::xml_node<>*> styles = {{"big", root->first_node("style")}};
    rapidxml::xml_node<>* element = root->first_node("e");

    rapidxml::xml_node<>* style = GetPredefinedStyle(element->first_attribute(kAttrPredefinedStyle.c_str()), styles);
    ASSERT_EQ(style, styles.at("big"));
    EXPECT_STREQ(GetAttribute(kAttrW, element, style)->value(), "10");
    EXPECT_STREQ(GetAttribute(kAttrH, element, style)->value(), "50");
    EXPECT_EQ(GetAttribute(kAttrH, element, nullptr), nullptr);
    EXPECT_EQ(GetAttribute(kAttrX, element, style), nullptr);
    EXPECT_EQ(GetPredefinedStyle(nullptr, styles), nullptr);

    try {
        GetPredefinedStyle(root->first_node("bad")->first_attribute(kAttrPredefinedStyle.c_str()), styles);
        ADD_FAILURE() << "an unknown style must throw";
    } catch (const Velmora::CException& e) {
        EXPECT_EQ(e.Message(), "Style huge not existing");
    }
    try {
        GetAttribute(kAttrX, nullptr, style);
        ADD_FAILURE() << "a null element must throw";
    } catch (const Velmora::CException& e) {
        EXPECT_EQ(e.Message(), "Node null when accessing to attribute x");
    }
}

} // namespace
