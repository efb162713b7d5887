// The linked component parameter dispatcher: the master drives the linked members by its change
// or to its value, either way round once the roles swap, without the followers' own reports
// coming back; signal mode announces instead of writing; the description errors.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/actions/LinkedComponentParamDispatcher.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class LinkedDispatcherTest : public WidgetTest
{
protected:
    LinkedDispatcherTest()
    {
        const float values[] = {0.5f, 0.2f, 0.9f, 0.3f};
        for (std::uint32_t k = 0; k < 4; ++k) {
            mParams[10 + k].name = "Level" + std::to_string(k + 1);
            mParams[10 + k].value = values[k];
        }
    }
    LinkedComponentParamDispatcher* Make(const std::string& attributes)
    {
        const bool built = Build(R"(<smartcomponent title="a" x="0" y="0" w="10" h="10"/>)", {},
                                 R"(<linkedcompparamdispatcher title="link" param_prefix="Level" params_count="4" )" +
                                     attributes + "/>");
        EXPECT_TRUE(built) << BuildError();
        return dynamic_cast<LinkedComponentParamDispatcher*>(mBuilder->GetComponentListener("link"));
    }
    /** The master reports its new value, as the widget showing it would. */
    void Move(LinkedComponentParamDispatcher& link, std::uint32_t id, float value)
    {
        mParams[id].value = value;
        CallSlot<void(int, float)>(link, "lcpdParamChanged", static_cast<int>(id), value);
    }
    void Status(LinkedComponentParamDispatcher& link, int index, int kind)
    {
        CallSlot<void(int, int)>(link, "LinkedComponentParamDispatcherStatus", index, kind);
    }
    float V(std::uint32_t id) { return mParams[id].value; }
};

TEST_F(LinkedDispatcherTest, RelativeLinkKeepsOffsetsAndClampsAndOnlyTheMasterDrives)
{
    LinkedComponentParamDispatcher* link = Make("");
    ASSERT_NE(link, nullptr);
    Move(*link, 10, 0.6f); // no master yet
    EXPECT_FLOAT_EQ(V(11), 0.2f);
    Status(*link, 1, 1);
    Status(*link, 2, 1);
    Status(*link, 2, 1); // linked twice: one entry
    Status(*link, 3, 0); // never linked: harmless
    Status(*link, 0, 3);
    EXPECT_EQ(link->GetLinkedParamIds(), (std::set<std::uint32_t>{11, 12}));
    Move(*link, 10, 0.8f);
    EXPECT_FLOAT_EQ(V(11), 0.4f);
    EXPECT_FLOAT_EQ(V(12), 1.0f) << "clamped";
    EXPECT_FLOAT_EQ(V(13), 0.3f) << "not linked";
    mParams.TakeCalls();
    Move(*link, 11, 0.1f); // a follower's own report drives nothing
    EXPECT_THAT(mParams.TakeCalls(), IsEmpty());
}

TEST_F(LinkedDispatcherTest, LinkedParametersFollowEachOtherBothWaysWithoutALoop)
{
    LinkedComponentParamDispatcher* link = Make(R"(absolute_link="1")");
    ASSERT_NE(link, nullptr);
    // Each written follower reports back to the dispatcher, as a connected widget does.
    mParams[11].value = 0.5f;
    Status(*link, 0, 3);
    Status(*link, 1, 1);
    Move(*link, 10, 0.7f);
    EXPECT_FLOAT_EQ(V(11), 0.7f);
    Move(*link, 11, 0.7f);
    // The other way round: member 2 becomes master, member 1 follows it.
    Status(*link, 1, 3);
    Status(*link, 0, 1);
    EXPECT_EQ(link->GetLinkedParamIds(), (std::set<std::uint32_t>{10})) << "the new master left the linked set";
    mParams.TakeCalls();
    Move(*link, 11, 0.25f);
    Move(*link, 10, V(10));
    EXPECT_FLOAT_EQ(V(10), 0.25f);
    EXPECT_THAT(mParams.TakeCalls(), ElementsAre("set 10 0.25")) << "one write, no echo";
    Move(*link, 11, 0.25f); // the same value: a member already equal is left alone
    EXPECT_THAT(mParams.TakeCalls(), IsEmpty());
}

TEST_F(LinkedDispatcherTest, SignalModeAnnouncesEachFollowerInIdOrderAndWritesNothing)
{
    LinkedComponentParamDispatcher* link = Make(R"(update-mode="signal")");
    ASSERT_NE(link, nullptr);
    SignalRecorder recorder;
    recorder.Listen(link, "lcpd_updateparam");
    Status(*link, 3, 1);
    Status(*link, 1, 1);
    Status(*link, 0, 3);
    mParams.TakeCalls();
    Move(*link, 10, 0.6f);
    EXPECT_THAT(recorder.Take(), ElementsAre("lcpd_updateparam 11 0.30", "lcpd_updateparam 13 0.40"));
    EXPECT_THAT(mParams.TakeCalls(), IsEmpty());
}

TEST_F(LinkedDispatcherTest, AttributeReadingAndDescriptionErrors)
{
    // "Signal" with a capital is not signal mode; "true" is not an absolute link.
    LinkedComponentParamDispatcher* link = Make(R"(update-mode="Signal" absolute_link="true")");
    ASSERT_NE(link, nullptr);
    Status(*link, 1, 1);
    Status(*link, 0, 3);
    Move(*link, 10, 0.6f);
    EXPECT_FLOAT_EQ(V(11), 0.3f) << "relative, written directly";

    struct Case
    {
        std::string actions;
        std::string error;
    };
    const std::vector<Case> cases = {
        {R"(<linkedcompparamdispatcher title="l" params_count="2"/>)",
         "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix"},
        {R"(<linkedcompparamdispatcher title="l" param_prefix="Level"/>)",
         "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute params_count"},
        {R"(<linkedcompparamdispatcher title="l" param_prefix="Level" params_count="0"/>)", "Init failed"},
        {R"(<linkedcompparamdispatcher title="l" param_prefix="Level" params_count="many"/>)", "Init failed"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Build("", {}, c.actions)) << c.actions;
        EXPECT_THAT(BuildError(), HasSubstr(c.error)) << c.actions;
    }
}

} // namespace
