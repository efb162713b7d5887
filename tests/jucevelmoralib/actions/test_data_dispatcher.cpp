// The data dispatcher: a source's data cut into blocks for its targets (floats, data pieces,
// skips, too little data), and a single target following the source by value or by item with an
// offset and a condition; the description errors.
#include <cstring>

#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/actions/DataDispatcher.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Packs the values back to back in the machine's own float layout, four bytes each, so n values
// give 4n bytes and word k starts at byte 4k. The substr offsets in the block test rely on that:
// word 3 starts at byte 12.
std::string Floats(std::initializer_list<float> values)
{
    std::string bytes;
    for (float v : values)
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
}

// Parameter 1 is the data source and parameters 10 to 13 are the targets. The descriptions refer
// to them by these numbers, so the ids here and the param and forward_to attributes in the tests
// have to change together.
class DataDispatcherTest : public WidgetTest
{
protected:
    DataDispatcherTest()
    {
        mParams[1].name = "Table";
        mParams[1].isData = true;
        for (std::uint32_t id = 10; id < 14; ++id)
            mParams[id].name = "T" + std::to_string(id);
    }
    // The element has to carry the title "dd", because the listener is looked up by that title. A
    // failed build is reported by EXPECT, as ASSERT can't be used in a function that returns a
    // value, so callers check the result for null before using it.
    DataDispatcher* Make(const std::string& element)
    {
        const bool built = Build("", {}, element);
        EXPECT_TRUE(built) << BuildError();
        return dynamic_cast<DataDispatcher*>(mBuilder->GetComponentListener("dd"));
    }
};

TEST_F(DataDispatcherTest, BlocksCutTheSourceDataForTheirTargets)
{
    DataDispatcher* dd = Make(R"(<data_dispatcher title="dd" param="1">
                                   <data_block skip="8"/><data_block forward_to="10"/>
                                   <data_block forward_to="11" block_size="6"/><data_block forward_to="-1"/>
                                   <data_block forward_to="12" block_size="8"/><data_block forward_to="13"/>
                                 </data_dispatcher>)");
    ASSERT_NE(dd, nullptr);
    // Eight words of data, which the six blocks use up exactly: 2 + 1 + 1 + 1 + 2 + 1 = 8.
    mParams[1].data = Floats({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f});
    mParams.TakeCalls();
    dd->UpdateViewFromModel(1);
    // skip 2 words; 10 takes word 2; 11 takes 6 bytes from word 3 and advances 1 word; the
    // unresolved target skips word 4; 12 takes words 5-6; 13 takes word 7.
    EXPECT_FLOAT_EQ(mParams[10].value, 0.3f);
    // The 6 bytes run from byte 12 to byte 17, so they reach halfway into word 4, yet the position
    // moves on by one word only (6 / 4 = 1).
    EXPECT_EQ(mParams[11].data, mParams[1].data.substr(12, 6));
    // Byte 20 is word 5. Were the unresolved target to use up no data, this block would start at
    // word 4, byte 16.
    EXPECT_EQ(mParams[12].data, mParams[1].data.substr(20, 8));
    EXPECT_FLOAT_EQ(mParams[13].value, 0.8f);
    // Data that ends exactly with the last block is no shortage. This has to be checked before the
    // shorter data below, which does log the message.
    EXPECT_THAT(mLog.Text(), ::testing::Not(HasSubstr("more target blocks")));

    mParams[1].data = Floats({0.9f, 0.9f, 0.9f, 0.25f}); // room for the first three blocks only
    dd->UpdateViewFromModel(1);
    EXPECT_FLOAT_EQ(mParams[10].value, 0.9f);
    // 0.8 is left over from the first update; none of the new values equals it, so a write to this
    // target would show.
    EXPECT_FLOAT_EQ(mParams[13].value, 0.8f) << "not reached";
    EXPECT_THAT(mLog.Text(), HasSubstr("Data Dispatcher : there is more target blocks than available data !"));
    // Clears the calls recorded so far, so that the list read after the next update holds that
    // update's calls only.
    mParams.TakeCalls();
    dd->UpdateViewFromModel(10); // a target's change is ignored
    EXPECT_THAT(mParams.TakeCalls(), IsEmpty());
}

// Parameter 2 isn't marked as data, so its single value serves as one word. A block with neither
// skip nor block_size takes that first word as a float.
TEST_F(DataDispatcherTest, AFloatSourceIsFourBytesOfData)
{
    mParams[2].name = "Level";
    mParams[2].value = 0.625f;
    DataDispatcher* dd = Make(R"(<data_dispatcher title="dd" param="2"><data_block forward_to="10"/></data_dispatcher>)");
    ASSERT_NE(dd, nullptr);
    dd->UpdateViewFromModel(2);
    EXPECT_FLOAT_EQ(mParams[10].value, 0.625f);
}

TEST_F(DataDispatcherTest, ADiscreteTargetFollowsTheSourcesItemWithTheOffsetAndCondition)
{
    mParams[2].name = "Source";
    mParams[2].items = {"a", "b", "c", "d", "e"};
    mParams[10].items = {"a", "b", "c", "d", "e"};
    // The offset is cut to a whole number: 1.7 counts as 1. Rounded to 2, it would move item 2 to
    // item 4 and the target to 1.0 instead of 0.75.
    DataDispatcher* dd = Make(R"(<data_dispatcher title="dd" param="2" forward_to="10" dest_offset="1.7"/>)");
    ASSERT_NE(dd, nullptr);
    mParams[2].value = 0.5f; // item 2
    mParams.TakeCalls();
    dd->UpdateViewFromModel(2);
    // With five items, 0.5 * 5 = 2.5 gives item 2; the offset makes it 3, and item 3 is written as
    // 3 / 4 = 0.75. Reading scales by the item count, writing by the count minus one.
    EXPECT_THAT(mParams.TakeCalls(), ElementsAre("set 10 0.75"));
    dd->UpdateViewFromModel(2); // already at item 3
    EXPECT_THAT(mParams.TakeCalls(), IsEmpty());
    mParams[2].value = 0.9f; // item 4 + 1: handed on unclamped
    dd->UpdateViewFromModel(2);
    // 0.9 * 5 = 4.5 gives item 4, plus 1 is 5, and 5 / 4 = 1.25, a value above the usual 0 to 1
    // range.
    EXPECT_FLOAT_EQ(mParams[10].value, 1.25f);
}

TEST_F(DataDispatcherTest, TheConditionGatesTheFollowingAndAContinuousTargetTakesTheValue)
{
    mParams[2].name = "Source";
    mParams[2].items = {"a", "b", "c"};
    mParams[10].items = {"a", "b", "c"};
    mParams[3].name = "Level";
    // if_dest_equals is compared with the item the target is at before the update, not with the
    // source's item. Make returns the first dispatcher only; the second is looked up by its own
    // title further down.
    DataDispatcher* gated = Make(R"(<data_dispatcher title="dd" param="2" forward_to="10" if_dest_equals="2"/>
                                    <data_dispatcher title="cont" param="3" forward_to="11"/>)");
    ASSERT_NE(gated, nullptr);
    mParams[2].value = 0.0f;
    gated->UpdateViewFromModel(2);
    EXPECT_FLOAT_EQ(mParams[10].value, 0.0f) << "the target is not at item 2";
    // 1.0 * 3 = 3 is capped to the last item, 2, so the condition now holds and the target takes
    // the source's item 0.
    mParams[10].value = 1.0f;
    gated->UpdateViewFromModel(2);
    EXPECT_FLOAT_EQ(mParams[10].value, 0.0f);

    auto* follow = dynamic_cast<DataDispatcher*>(mBuilder->GetComponentListener("cont"));
    ASSERT_NE(follow, nullptr);
    mParams[3].value = 0.4f;
    follow->UpdateViewFromModel(3);
    // Neither parameter 3 nor 11 has items, so the value is passed on as it is, with no step
    // through item numbers.
    EXPECT_FLOAT_EQ(mParams[11].value, 0.4f);
    mParams.TakeCalls();
    follow->UpdateViewFromModel(3);
    EXPECT_THAT(mParams.TakeCalls(), IsEmpty()) << "equal values: nothing set";
}

TEST_F(DataDispatcherTest, DescriptionErrors)
{
    // Each pair holds a description and a piece of the message it has to produce. "stof" is the
    // text of the standard library's exception for a number that can't be read. A data_block with
    // only a block_size is refused, while the block test above builds one with only a skip.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<data_dispatcher title="d" param="1"><block/></data_dispatcher>)", "[DATA DISPATCHER] Unknown node block"},
        {R"(<data_dispatcher title="d" param="1"/>)", "No parameter attribute for node data_dispatcher"},
        {R"(<data_dispatcher title="d" param="1"><data_block block_size="4"/></data_dispatcher>)",
         "No parameter attribute for node data_block"},
        {R"(<data_dispatcher title="d" forward_to="10"/>)", "No parameter passed to component"},
        {R"(<data_dispatcher title="d" param="1" forward_to="10" dest_offset="x"/>)", "stof"},
    };
    for (const auto& [actions, error] : cases) {
        EXPECT_FALSE(Build("", {}, actions)) << actions;
        EXPECT_THAT(BuildError(), HasSubstr(error)) << actions;
    }
}

} // namespace
