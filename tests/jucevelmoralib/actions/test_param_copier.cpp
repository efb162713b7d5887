// The parameter copier: copy of the selected sections and paste from the target section on, in
// float and data mode, default values with "reset", a paste that writes only members of the kind
// copied that exist, and the description errors.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/actions/ParamCopier.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/** Three sections of two members (ids 100-105), selectors 1-3, paste target 50 (items: none and
    one per section). Member j of section i starts at (i + 1) / 10 + j / 100. */
class ParamCopierTest : public WidgetTest
{
protected:
    // Ids follow 100 + 2 * i + j: the last member, i = 2 and j = 1, is 105 and starts at 0.31. The
    // six starting values all differ, so a written value tells which member it came from.
    ParamCopierTest()
    {
        for (std::uint32_t i = 0; i < 3; ++i) {
            mParams[1 + i].name = "Select" + std::to_string(i + 1);
            for (std::uint32_t j = 0; j < 2; ++j) {
                FakeParam& member = mParams[100 + 2 * i + j];
                member.name = "Member" + std::to_string(i) + std::to_string(j);
                member.value = static_cast<float>(i + 1) / 10.0f + static_cast<float>(j) / 100.0f;
                // The default equals none of the starting values, so a paste of defaults cannot be
                // mistaken for a paste of current values.
                member.defaultValue = 0.5f;
            }
        }
        mParams[50].name = "PasteTarget";
        mParams[50].items = {"none", "A", "B", "C"};
    }
    // The description lists the three selectors, the first and last id of the first section, and
    // the paste target. The other sections are not listed; their ids follow from the width of the
    // first.
    ParamCopier* Make(const std::string& attributes = {})
    {
        const bool built = Build(R"(<smartcomponent title="a" x="0" y="0" w="10" h="10"/>)", {},
                                 R"(<param_copier title="cp" selectors_count="3" )" + attributes + R"(>
                                      <multiple_params param="1"/><multiple_params param="2"/><multiple_params param="3"/>
                                      <multiple_params param="100"/><multiple_params param="101"/>
                                      <multiple_params param="50"/></param_copier>)");
        EXPECT_TRUE(built) << BuildError();
        auto* copier = dynamic_cast<ParamCopier*>(mBuilder->GetComponentListener("cp"));
        // The recorders are attached only to a copier that exists; on a null result the caller's
        // ASSERT reports the failure.
        if (copier != nullptr) {
            mCopies.Listen(copier, "CopySignal");
            mPastes.Listen(copier, "PasteSignal");
        }
        return copier;
    }
    // Clearing the three selectors first makes the argument the complete selection, whatever an
    // earlier call left behind.
    void Select(std::initializer_list<int> sections)
    {
        for (int i = 0; i < 3; ++i)
            mParams[static_cast<std::uint32_t>(1 + i)].value = 0.0f;
        for (int i : sections)
            mParams[static_cast<std::uint32_t>(1 + i)].value = 1.0f;
    }
    // Aims at the middle of the item's share of the 0 to 1 range, away from the rounding edges:
    // item 2 of 4 gives 2.5 / 4 = 0.625.
    void Target(int item) { mParams[50].value = (static_cast<float>(item) + 0.5f) / 4.0f; }
    SignalRecorder mCopies, mPastes;
};

TEST_F(ParamCopierTest, CopyAndPasteOfOneSectionMovesExactlyItsParameters)
{
    ParamCopier* copier = Make();
    ASSERT_NE(copier, nullptr);
    // Section 2 starts two widths of 2 after id 100, which gives 104.
    EXPECT_EQ(copier->GetMemberId(2, 0), 104u);
    Select({0});
    CallSlot<void()>(*copier, "Copy");
    // The two-member section is announced twice on copy, while the paste below announces its
    // section once.
    EXPECT_THAT(mCopies.Take(), ElementsAre("CopySignal 0", "CopySignal 0"));
    // Item 0 is "none", so item 2 means section index 1, whose members are 102 and 103.
    Target(2);
    // Drops the calls made so far, so the next comparison sees the writes of Paste alone.
    mParams.TakeCalls();
    CallSlot<void()>(*copier, "Paste");
    EXPECT_THAT(mParams.TakeCalls(), ElementsAre("set 102 0.10", "set 103 0.11"));
    EXPECT_THAT(mPastes.Take(), ElementsAre("PasteSignal 1"));
    CallSlot<void()>(*copier, "Paste"); // the buffer stays: pasted again
    EXPECT_EQ(mParams.TakeCalls().size(), 2u);
}

TEST_F(ParamCopierTest, SelectedSectionsLandOnConsecutiveSectionsFromTheTarget)
{
    ParamCopier* copier = Make();
    ASSERT_NE(copier, nullptr);
    // Sections 0 and 2 leave a gap, which the paste has to close: the values of section 2 land on
    // section 1, right after those of section 0.
    Select({0, 2});
    mParams[2].value = 0.999f; // not exactly 1: not selected
    EXPECT_TRUE(copier->Copy());
    // Two selected sections of two members each.
    EXPECT_EQ(copier->GetCount(), 4);
    Target(1);
    mParams.TakeCalls();
    copier->Paste();
    EXPECT_THAT(mParams.TakeCalls(), ElementsAre("set 100 0.10", "set 101 0.11", "set 102 0.30", "set 103 0.31"));
    EXPECT_THAT(mPastes.Take(), ElementsAre("PasteSignal 0", "PasteSignal 1"));
    Target(3); // from the last section: the second stored section is dropped
    copier->Paste();
    EXPECT_THAT(mParams.TakeCalls(), ElementsAre("set 104 0.10", "set 105 0.11"));
    Target(0); // item 0 names no section
    copier->Paste();
    EXPECT_THAT(mParams.TakeCalls(), IsEmpty());

    // An empty selection still counts as a successful copy. It replaces the old buffer with
    // nothing, so the paste that follows has a proper target but writes nothing.
    Select({});
    EXPECT_TRUE(copier->Copy());
    mCopies.Take();
    EXPECT_EQ(copier->GetCount(), 0);
    Target(1);
    copier->Paste();
    EXPECT_THAT(mParams.TakeCalls(), IsEmpty());
}

TEST_F(ParamCopierTest, ResetCopiesDefaults)
{
    ParamCopier* copier = Make(R"(reset="1")");
    ASSERT_NE(copier, nullptr);
    Select({0});
    copier->Copy();
    Target(2);
    copier->Paste();
    // Without reset these two would receive 0.10 and 0.11, the current values of section 0.
    EXPECT_FLOAT_EQ(mParams[102].value, 0.5f);
    EXPECT_FLOAT_EQ(mParams[103].value, 0.5f);
}

TEST_F(ParamCopierTest, APasteWritesOnlyExistingMembersOfTheCopiedKind)
{
    ParamCopier* copier = Make();
    ASSERT_NE(copier, nullptr);
    // The source members 100 and 101 have no items, so a member with three items is of another
    // kind and has to be skipped.
    mParams[103].items = {"x", "y", "z"};     // another kind than member 101
    mParams[104].mapping.mMax = 20000.0f;     // another range than member 100
    mParams.params.erase(105);                // an id that names no parameter
    Select({0});
    copier->Copy();
    Target(2);
    mParams.TakeCalls();
    copier->Paste();
    Target(3);
    copier->Paste();
    // Two pastes leave one write. The first skips 103 for its items; the second finds 104 with
    // another range and 105 gone.
    EXPECT_THAT(mParams.TakeCalls(), ElementsAre("set 102 0.10"));
    EXPECT_TRUE(mParams[105].writes.empty()) << "the missing id is never written";
    // A member of the wrong kind for the mode stops the copy, keeping what came before it.
    mParams[103].items.clear();
    // A data parameter cannot be copied in float mode. Member 102 comes before it and is already
    // stored when the copy stops, hence a false result with a count of 1.
    mParams[103].isData = true;
    Select({1});
    EXPECT_FALSE(copier->Copy());
    EXPECT_EQ(copier->GetCount(), 1);
}

TEST_F(ParamCopierTest, DataModeCopiesBlocksUpToTheSizeLimit)
{
    for (std::uint32_t id = 100; id < 106; ++id)
        mParams[id].isData = true;
    // 1024 bytes is the largest block accepted; the 1025 used further down is one too many.
    mParams[100].data = std::string(1024, 'a');
    // The explicit length keeps the zero byte inside the string. A copy that treated the block as
    // C text would end after "b".
    mParams[101].data = std::string("b\0c", 3);
    ParamCopier* copier = Make(R"(is_data="1")");
    ASSERT_NE(copier, nullptr);
    Select({0});
    EXPECT_TRUE(copier->Copy());
    Target(3);
    copier->Paste();
    EXPECT_EQ(mParams[104].data, std::string(1024, 'a'));
    EXPECT_EQ(mParams[105].data, std::string("b\0c", 3));

    // Section 0 is still selected. Its first member fits and is stored again, the second is
    // refused, so the count stops at 1.
    mParams[101].data = std::string(1025, 'x');
    EXPECT_FALSE(copier->Copy());
    EXPECT_EQ(copier->GetCount(), 1);
    EXPECT_THAT(mLog.Text(), HasSubstr("[Param Copier] : param data is bigger than max allowed : 1025"));
}

TEST_F(ParamCopierTest, DescriptionErrors)
{
    // One selector needs four parameters in all: itself, the two ends of the section and the
    // target. The first case gives three. The third has the right number but its section runs
    // backwards, from 101 to 100.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<param_copier title="c" selectors_count="1"><multiple_params param="1"/><multiple_params param="100"/>
            <multiple_params param="101"/></param_copier>)",
         "[ParamCopier] invalid number of parameters :3"},
        {R"(<param_copier title="c" param="1"/>)", "[ParamCopier] invalid number of parameters :0"},
        {R"(<param_copier title="c" selectors_count="1"><multiple_params param="1"/><multiple_params param="101"/>
            <multiple_params param="100"/><multiple_params param="50"/></param_copier>)",
         "[ParamCopier] invalid parameter range"},
        {R"(<param_copier title="c"/>)", "No parameter passed to component"},
    };
    for (const auto& [actions, error] : cases) {
        EXPECT_FALSE(Build("", {}, actions)) << actions;
        EXPECT_THAT(BuildError(), HasSubstr(error)) << actions;
    }
}

} // namespace
