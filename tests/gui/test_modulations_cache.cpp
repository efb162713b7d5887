// The modulation matrices of the editor over the edit controller: slots read and written through
// the parameter bridges, the source and destination signals, the links between the matrices of a
// "multimodulations" array and which matrix is active.

#include <gtest/gtest.h>

#include "basictools/CException.h"
#include "gui/GuiTestSupport.h"
#include "gui/ModulationTestSupport.h"
#include "jucevelmoralib/src/modulations/MultiModulationsCache.h"

namespace {

using namespace GuiTest;
using Velmora::JuceVelmoraLib::ModulationsCache;
using Velmora::JuceVelmoraLib::MultiModulationsCache;

// The array repeats its child once for each MIDX from 0 to 1, putting the number into the
// parameter name: M0S0Src for the first matrix, M1S0Src for the second.
const char* const kTwoMatrices = R"(<multimodulations><array><replace src="MIDX" from="0" to="1"/>
    <modulations nb-slots="2" param="MMIDXS0Src"/></array></multimodulations>)";
const char* const kLabel = R"(<label title="l" x="0" y="0" w="10" h="10"/>)";
const char* const kConstants = R"(<constants><string name="MIDX" value="0"/></constants>)";

class Modulations : public EditorTest
{
protected:
    // The constructor body runs once the base's members exist and before SetUp, so the modulation
    // content is already in the product folder when SetUp runs.
    Modulations() { mProduct.WriteResource(ControllerTest::ProductFolder::ContentFileName(), ModulationContentXml()); }
    // Reads the pointer through the current builder on each call, so it may be used only after a
    // Build that succeeded.
    MultiModulationsCache* Multi() { return mBuilder->GetRootAttribute().mModulationCache; }
};

TEST_F(Modulations, SlotsAreReadAndWrittenThroughTheParameters)
{
    // The param attribute names just the source of slot 0. The cache covers 2 slots of 3 fields
    // from there, and Id(matrix, slot, field) addresses them: field 0 is the source, 1 the
    // destination, 2 the amount.
    ASSERT_TRUE(Build(kLabel, R"(<multimodulations><modulations nb-slots="2" param="M0S0Src"/></multimodulations>)"))
        << mLog.Text();
    ASSERT_NE(Multi(), nullptr);
    ModulationsCache* cache = Multi()->GetActiveCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetNbSlots(), 2);
    EXPECT_EQ(cache->GetNbFields(), 3);
    EXPECT_EQ(cache->GetNbDestinations(), 4);
    EXPECT_EQ(cache->FindFirstFreeSlot(), 0);

    ASSERT_TRUE(cache->AssignSlot(0, 2, 3));
    // Indices are stored normalized over the highest index: source 2 of 0 to 2 gives 1.0, and
    // destination 3 of 0 to 3 gives 1.0 as well.
    EXPECT_FLOAT_EQ(mHosted.ValueOf(Id(0, 0, 0)), 1.0f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(Id(0, 0, 1)), 1.0f);
    EXPECT_EQ(cache->GetSlotSource(0), 2);
    EXPECT_EQ(cache->GetSlotDestination(0), 3);
    EXPECT_TRUE(cache->IsSlotUsed(0));
    EXPECT_EQ(cache->FindFirstFreeSlot(), 1);
    // A destination alone makes the slot used.
    cache->SetSlotDestination(1, 1);
    // Destination 1 of 4 choices is 1 / (4 - 1). The slot's source is still 0, yet no free slot is
    // left, which is reported as -1.
    EXPECT_FLOAT_EQ(mHosted.ValueOf(Id(0, 1, 1)), 1.0f / 3.0f);
    EXPECT_EQ(cache->FindFirstFreeSlot(), -1);
    EXPECT_TRUE(cache->ClearSlot(1));
    EXPECT_FALSE(cache->IsSlotUsed(1));
    // With two slots the valid indices are 0 and 1. One past the end and a negative index are both
    // refused through the return value.
    EXPECT_FALSE(cache->AssignSlot(2, 1, 1));
    EXPECT_FALSE(cache->AssignSlot(-1, 1, 1));
}

TEST_F(Modulations, HostChangesOfSourcesAndDestinationsAreSignalled)
{
    ASSERT_TRUE(Build(kLabel, R"(<multimodulations><modulations nb-slots="2" param="M0S0Src"/></multimodulations>)"))
        << mLog.Text();
    ModulationsCache* cache = Multi()->GetActiveCache();
    std::vector<std::string> heard;
    auto source = [&](int slot) { heard.push_back("source " + std::to_string(slot)); };
    auto destination = [&](int slot) { heard.push_back("destination " + std::to_string(slot)); };
    Velmora::JuceVelmoraLib::DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(cache->GetSignal("OneSourceChanged", entry));
    // The entry carries a pointer to the signal inside a boost::any, so the cast must name exactly
    // this pointer type; any other throws bad_any_cast.
    boost::any_cast<Velmora::JuceVelmoraLib::DeclarativeUI::Signal<void(int)>*>(entry.object)->connect(source);
    ASSERT_TRUE(cache->GetSignal("OneDestinationChanged", entry));
    boost::any_cast<Velmora::JuceVelmoraLib::DeclarativeUI::Signal<void(int)>*>(entry.object)->connect(destination);

    Set(Id(0, 1, 0), 0.5f, ChangeTypeOf(ChangeOrigin::kHost));
    Set(Id(0, 1, 2), 0.5f, ChangeTypeOf(ChangeOrigin::kHost)); // the amount: nothing
    Set(Id(0, 0, 1), 1.0f, ChangeTypeOf(ChangeOrigin::kHost));
    EXPECT_EQ(heard, (std::vector<std::string>{"source 1", "destination 0"}));
    // With notification off the source parameter still changes, but the count of heard signals
    // stays at 2.
    cache->SetNotify(false);
    Set(Id(0, 1, 0), 1.0f, ChangeTypeOf(ChangeOrigin::kHost));
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Modulations, TheMatricesOfAnArrayAreLinkedAndOneIsActive)
{
    ASSERT_TRUE(Build(kLabel, kTwoMatrices, kConstants)) << mLog.Text();
    ASSERT_EQ(Multi()->GetCaches().size(), 2u);
    // There is one link per slot and field, shared by the matrices: 2 slots x 3 fields = 6, not
    // 12.
    EXPECT_EQ(Multi()->GetNbLinks(), 6u);
    EXPECT_EQ(Multi()->LinkName(1, 2), "MultiModulations_Slot1_Param2");
    EXPECT_EQ(Multi()->GetActiveCache(), Multi()->GetCaches()[0]);

    // An amount set in matrix 0 is copied into matrix 1.
    Set(Id(0, 1, 2), 0.75f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(Id(1, 1, 2)), 0.75f);

    // Matrix 1 alone active: copies no longer reach matrix 0... until it is readmitted.
    Multi()->SetCacheActive(1, 1);
    EXPECT_EQ(Multi()->GetActiveCache(), Multi()->GetCaches()[1]);
    EXPECT_TRUE(Multi()->GetCaches()[1]->IsNotifying());
    EXPECT_FALSE(Multi()->GetCaches()[0]->IsNotifying());
    Multi()->SetCacheActive(0, 0);
    Set(Id(1, 0, 2), 0.25f);
    // Slot 0 is used because the earlier copy touched only slot 1. Its amount in matrix 0 is still
    // the initial 0, so a copy would show up as 0.25.
    EXPECT_FLOAT_EQ(mHosted.ValueOf(Id(0, 0, 2)), 0.0f);
    // Passing -1 for the matrix that was active leaves none active, so callers of GetActiveCache
    // must expect null.
    Multi()->SetCacheActive(1, -1);
    EXPECT_EQ(Multi()->GetActiveCache(), nullptr);
}

TEST_F(Modulations, DescriptionErrors)
{
    struct Case
    {
        const char* shared;
        const char* message;
    };
    // Each description breaks one rule: a missing slot count, a flag written as a word, and no
    // matrix at all. The messages differ, so one logged by an earlier case cannot satisfy a later
    // one.
    for (const Case& c : {
             Case{R"(<multimodulations><modulations param="M0S0Src"/></multimodulations>)",
                  "Attribute (nb-slots) required not defined"},
             Case{R"(<multimodulations><modulations nb-slots="2" quantize="true" param="M0S0Src"/></multimodulations>)",
                  "Invalid argument for attribute quantize in node Modulations: required 0 or 1"},
             Case{R"(<multimodulations/>)", "Node (modulations) required not defined"},
         }) {
        EXPECT_FALSE(Build(kLabel, c.shared, kConstants)) << c.shared;
        EXPECT_TRUE(mLog.Contains(c.message)) << c.message << "\n" << mLog.Text();
    }
}

// A plain TEST without the editor fixture: the shape check needs only caches built by hand.
TEST(ModulationsShape, MatricesOfAnotherShapeAreRefused)
{
    // Caches of other slot counts, or of equal slot counts but other field counts (the links
    // would pair other fields).
    struct NoController : Velmora::JuceVelmoraLib::DeclarativeUI::IParameterControllerGenerator
    {
        Velmora::JuceVelmoraLib::IParameterController* CreateParameterController(
            std::uint32_t, Velmora::JuceVelmoraLib::DeclarativeUI::SmartComponent*,
            Velmora::JuceVelmoraLib::DeclarativeUI::IViewControlled*) override
        {
            // The caches are built without any parameter controller, which is enough here because
            // no slot is read or written.
            return nullptr;
        }
    } generator;
    struct Case
    {
        std::size_t ids;
        std::int32_t fields;
        const char* message;
    };
    // Against the first cache's 6 ids in 3 fields, or 2 slots, 9 ids in 3 fields make 3 slots, so
    // the size differs. 8 ids in 4 fields make 2 slots again, so only the field count can be
    // refused.
    for (const Case& c : {Case{9, 3, "All ModulationCache should have the same size"},
                          Case{8, 4, "All ModulationCache should have the same number of fields"}}) {
        // Declared inside the loop because the constructor under test takes the vector over by
        // move; each case needs a fresh pair.
        std::vector<std::unique_ptr<ModulationsCache>> caches;
        caches.emplace_back(new ModulationsCache(&generator, {1, 2, 3, 4, 5, 6}, 3));
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < c.ids; ++i)
            ids.push_back(static_cast<std::uint32_t>(10 + i));
        caches.emplace_back(new ModulationsCache(&generator, ids, c.fields));
        try {
            MultiModulationsCache multi("M", nullptr, &generator, std::move(caches));
            // Reached only when the constructor did not throw. ADD_FAILURE is not fatal, so the
            // remaining case still runs.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const Velmora::CException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

} // namespace
