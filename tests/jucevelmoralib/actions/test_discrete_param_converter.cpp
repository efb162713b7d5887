// The discrete parameter converter: the item the parameter stands for (truncated, clamped) turns
// into a text, a colour text, an integer or both, emitted on every change and once when the GUI
// is loaded; the description errors.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/actions/DiscreteParamConverter.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Parameter 7 has three items, so its current item is value * 3 cut to a whole number and capped
// at 2: below a third is "sine", from a third "saw", from two thirds "square".
class ConverterTest : public WidgetTest
{
protected:
    ConverterTest()
    {
        mParams[7].name = "Wave";
        mParams[7].items = {"sine", "saw", "square"};
    }
    DiscreteParamConverter* Make(const std::string& element)
    {
        const bool built = Build(R"(<smartcomponent title="a" x="0" y="0" w="10" h="10"/>)", {}, element);
        EXPECT_TRUE(built) << BuildError();
        return dynamic_cast<DiscreteParamConverter*>(mBuilder->GetComponentListener("conv"));
    }
    // Stores the value and then notifies the converter by hand, so one call stands for one change.
    // mConverter has to be set by the test first, as it is used here without a null check.
    void Set(float value)
    {
        mParams[7].value = value;
        mConverter->UpdateViewFromModel(7);
    }
    // Stays null until a test has built its description and looked the converter up; the fixture
    // doesn't own it, the lookup merely hands out a pointer.
    DiscreteParamConverter* mConverter = nullptr;
    SignalRecorder mRecorder;
};

TEST_F(ConverterTest, TheCurrentItemsTextIsEmittedOnEveryChangeAndOnceAfterTheBuild)
{
    // Set before the build so that the first emission has a definite item: 0.9 * 3 = 2.7, item 2.
    mParams[7].value = 0.9f;
    ASSERT_TRUE(Build(R"(<smartcomponent title="a" x="0" y="0" w="10" h="10"/>)", {},
                      R"(<discrete_param_converter title="conv" param="7" type="string">
                           <child string="S"/><child string="W"/><child string="Q"/></discrete_param_converter>
                         <connect title="c1" src="conv" signal="StringChanged" dest="a" slot="CloseComponent"/>)"))
        << BuildError();
    mConverter = dynamic_cast<DiscreteParamConverter*>(mBuilder->GetComponentListener("conv"));
    ASSERT_NE(mConverter, nullptr);
    // The recorder can only listen once the converter exists, which is too late for the emission
    // made during loading. The component hidden through CloseComponent is the evidence for it
    // instead.
    EXPECT_FALSE(Get("a")->isVisible()) << "the connected component heard the current item after the build";
    mRecorder.Listen(mConverter, "StringChanged");
    // 0.33 * 3 = 0.99 is item 0, 0.34 * 3 = 1.02 is item 1, 0.5 * 3 = 1.5 is item 1 again, and 1.0
    // * 3 = 3 is capped to item 2. The second "W" shows that an update is announced even when the
    // item stays the same.
    for (float v : {0.33f, 0.34f, 0.5f, 1.0f})
        Set(v);
    EXPECT_THAT(mRecorder.Take(),
                ElementsAre("StringChanged S", "StringChanged W", "StringChanged W", "StringChanged Q"));
}

TEST_F(ConverterTest, IntColourAndTextWithIntKinds)
{
    mParams[8].name = "Five";
    mParams[8].items = {"1", "2", "3", "4", "5"};
    // An int converter without children takes its entries from the parameter's own items and emits
    // the item number. With children, the item number selects the child whose int is emitted. The
    // colour " 0x10" shows that leading blanks and a 0x prefix are accepted.
    ASSERT_TRUE(Build("", {}, R"(<discrete_param_converter title="idx" param="8" type="int"/>
                         <discrete_param_converter title="ints" param="7" type="int">
                           <child int="10"/><child int="20"/><child int="30"/></discrete_param_converter>
                         <discrete_param_converter title="cols" param="7" type="color">
                           <child color="FF000000"/><child color="FFFF0000"/><child color=" 0x10"/></discrete_param_converter>
                         <discrete_param_converter title="both" param="7" type="string_int">
                           <child string="a" int="1"/><child string="b" int="2"/><child string="c" int="3"/>
                         </discrete_param_converter>)"))
        << BuildError();
    auto* idx = dynamic_cast<DiscreteParamConverter*>(mBuilder->GetComponentListener("idx"));
    auto* ints = dynamic_cast<DiscreteParamConverter*>(mBuilder->GetComponentListener("ints"));
    auto* cols = dynamic_cast<DiscreteParamConverter*>(mBuilder->GetComponentListener("cols"));
    auto* pair = dynamic_cast<DiscreteParamConverter*>(mBuilder->GetComponentListener("both"));
    ASSERT_TRUE(idx && ints && cols && pair);
    // No children were given, so the five entries come from the five items of parameter 8.
    EXPECT_EQ(idx->GetItems().size(), 5u);
    // One recorder listens to three converters, so the expected list follows the order of the
    // update calls below, not the order of these lines.
    mRecorder.Listen(idx, "IntChanged");
    mRecorder.Listen(ints, "IntChanged");
    mRecorder.Listen(cols, "ColorChanged");
    mParams[8].value = 0.8f;
    idx->UpdateViewFromModel(8);
    mParams[7].value = 0.5f;
    ints->UpdateViewFromModel(7);
    cols->UpdateViewFromModel(7);
    // 0.8 * 5 = 4 is emitted directly as the item number. 0.5 * 3 = 1.5 is item 1, hence the
    // second child in both other converters: 20 and FFFF0000.
    EXPECT_THAT(mRecorder.Take(), ElementsAre("IntChanged 4", "IntChanged 20", "ColorChanged FFFF0000"));
}

TEST_F(ConverterTest, DescriptionErrors)
{
    // Without items the parameter isn't discrete, which the "should be discrete" case below needs.
    mParams[9].name = "Level"; // no items
    // The attributes a child needs depend on the type: a string converter refuses a child that has
    // only an int. Once children are given, their number has to equal the parameter's item count,
    // so two children against the three items of parameter 7 fail. "stoi" and "stoul" come from
    // the standard library's exceptions for text that isn't a number; "zz" has no hexadecimal
    // digit.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<discrete_param_converter title="c" type="string"/>)", "No parameter passed to component"},
        {R"(<discrete_param_converter title="c" param="7"/>)", "Attribute (type) required not defined"},
        {R"(<discrete_param_converter title="c" param="7" type="float"/>)", "[DISCRETE PARAM CONVERTER] Unknown type float"},
        {R"(<discrete_param_converter title="c" param="7" type="string"><item/></discrete_param_converter>)",
         "[DISCRETE PARAM CONVERTER] Unknown node item"},
        {R"(<discrete_param_converter title="c" param="7" type="string"><child int="1"/></discrete_param_converter>)",
         "Attribute (string) required not defined"},
        {R"(<discrete_param_converter title="c" param="7" type="int"><child int="x"/></discrete_param_converter>)",
         "stoi"},
        {R"(<discrete_param_converter title="c" param="7" type="color"><child color="zz"/></discrete_param_converter>)",
         "stoul"},
        {R"(<discrete_param_converter title="c" param="9" type="int"/>)", "should be discrete but isn't"},
        {R"(<discrete_param_converter title="c" param="7" type="string"><child string="a"/><child string="b"/>
            </discrete_param_converter>)",
         "have 3 discrete values but this not match to the component nb values (2)"},
    };
    // EXPECT lets the loop go on after a failed case, and the description is printed with the
    // failure to tell which one it was.
    for (const auto& [actions, error] : cases) {
        EXPECT_FALSE(Build("", {}, actions)) << actions;
        EXPECT_THAT(BuildError(), HasSubstr(error)) << actions;
    }
}

} // namespace
