// The tests' expanded description against the UI builder: arrays in the forms the shipped
// description does not use (items, letter ranges, groups, an array inside a copy) written out as
// the elements the builder makes of them, and what the builder refuses in an array refused.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "basictools/CException.h"
#include "gui/GuiTestSupport.h"
#include "tests/resources/ExpandedDescription.h"

namespace {

const std::string kConstants = R"(<constants><string name="IDX" value="0"/><string name="LETTER" value="a"/>
<string name="ROW" value="none"/><double name="LAST" value="2"/></constants>)";

// Rows 1 to LAST named by an item, each with a letter array inside; a group after them.
const std::string kArrays = R"(<array title="Rows">
  <replace src="IDX" from="1" to="LAST"><item src="ROW" dest="Row IDX"/></replace>
  <components>
    <label title="ROW Name" x="0" y="0" w="10" h="10" text="ROW"/>
    <array>
      <replace src="LETTER" from="a" to="b"/>
      <components><label title="ROW LETTER" x="0" y="0" w="10" h="10" text="IDX LETTER"/></components>
    </array>
  </components>
  <group>
    <replace src="IDX" from="7" to="7"/>
    <components><label title="Group IDX" x="0" y="0" w="10" h="10" text="IDX"/></components>
  </group>
</array>)";

class DescriptionExpansion : public GuiTest::EditorTest
{
protected:
    /** `components` with the constants, as a description file the builder reads. */
    std::string Write(const std::string& components)
    {
        const std::string path = mFiles.Path() + "/expanded.xml";
        WriteTextFile(path, "<rootnode>" + kConstants + "<components x=\"0\" y=\"0\" w=\"800\" h=\"600\">" +
                                components + "</components></rootnode>");
        return path;
    }
};

/** The (title, text) of each label of `description`, in document order. */
std::vector<std::pair<std::string, std::string>> Labels(const std::string& description)
{
    std::vector<std::pair<std::string, std::string>> labels;
    const std::regex label("<label title=\"([^\"]*)\"[^>]* text=\"([^\"]*)\"");
    for (std::sregex_iterator at(description.begin(), description.end(), label), end; at != end; ++at)
        labels.emplace_back((*at)[1].str(), (*at)[2].str());
    return labels;
}

} // namespace

TEST_F(DescriptionExpansion, ArraysOfEveryFormGiveTheElementsTheBuilderMakes)
{
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Row 1 Name", "Row 1"}, {"Row 1 a", "1 a"}, {"Row 1 b", "1 b"}, {"Row 2 Name", "Row 2"},
        {"Row 2 a", "2 a"},      {"Row 2 b", "2 b"}, {"Group 7", "7"},
    };
    const std::vector<std::pair<std::string, std::string>> labels = Labels(ExpandedDescription::Read(Write(kArrays)));
    EXPECT_EQ(labels, expected);

    ASSERT_TRUE(Build("", "", kConstants)) << mLog.Text();
    const std::size_t bare = mBuilder->GetNbComponents();
    ASSERT_TRUE(Build(kArrays, "", kConstants)) << mLog.Text();
    EXPECT_EQ(mBuilder->GetNbComponents(), bare + labels.size()) << "the builder makes as many elements";
    for (const auto& [title, text] : labels) {
        GuiTest::ui::SmartComponent* built = mBuilder->GetSmartComponent(title);
        ASSERT_NE(built, nullptr) << title;
        EXPECT_EQ(built->GetText(), text) << title;
    }
}

TEST_F(DescriptionExpansion, WhatTheBuilderRefusesInAnArrayIsRefused)
{
    const struct
    {
        const char* what;
        const char* array;
        const char* message;
    } cases[] = {
        {"an alias that is no text constant", R"(<array><replace src="NEW" from="1" to="2"/><components/></array>)",
         "Constants NEW has not be defined in constants"},
        {"a copy without its components", R"(<array><replace src="IDX" from="1" to="1"/></array>)",
         "Node (components) required not defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write(c.array);
        try {
            ExpandedDescription::Read(path);
            ADD_FAILURE() << "no error";
        } catch (const Velmora::CException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_FALSE(Build(c.array, "", kConstants)) << "the builder refuses it too";
    }
}
