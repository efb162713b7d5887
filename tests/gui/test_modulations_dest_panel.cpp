// The modulation destination panel over the matrices of the test instrument: its rows follow the
// slots routed to the shown destination, a click on the first empty row reserves a slot, the
// destination indicators follow the sources, and MIDI-learn mode shows every row.

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "gui/ModulationTestSupport.h"
#include "jucevelmoralib/src/modulations/ModulationsDestPanel.h"
#include "jucevelmoralib/src/modulations/MultiModulationsCache.h"
#include "jucevelmoralib/src/widgets/Combobox.h"
#include "jucevelmoralib/src/widgets/Slider.h"

namespace {

using namespace GuiTest;
using Velmora::JuceVelmoraLib::ModulationsDestPanel;
namespace vui = Velmora::JuceVelmoraLib::DeclarativeUI;

const char* const kMatrix = R"(<multimodulations><modulations nb-slots="2" param="M0S0Src"/></multimodulations>)";
const char* const kPanel = R"(<modulations-dest-panel title="P" x="0" y="0" w="300" h="200" nb-src-max="2">
    <combobox title="P_Src1" x="0" y="0" w="100" h="20" param="M0S0Src"/>
    <knob title="P_Amount1" x="110" y="0" w="30" h="30" param="M0S0Amt"/>
    <combobox title="P_Src2" x="0" y="40" w="100" h="20" param="M0S0Src"/>
    <knob title="P_Amount2" x="110" y="40" w="30" h="30" param="M0S0Amt"/>
  </modulations-dest-panel>)";

class DestPanel : public EditorTest
{
protected:
    DestPanel() { mProduct.WriteResource(ControllerTest::ProductFolder::ContentFileName(), ModulationContentXml()); }

    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(Build(kPanel, kMatrix)) << mLog.Text();
        mPanel = dynamic_cast<ModulationsDestPanel*>(mBuilder->GetSmartComponent("P"));
        ASSERT_NE(mPanel, nullptr);
        for (int d = 0; d < 4; ++d) {
            vui::SignalSlotEntry entry;
            ASSERT_TRUE(mPanel->GetSignal("IsModulationOnDestination_" + std::to_string(d), entry));
            boost::any_cast<vui::Signal<void(int)>*>(entry.object)->connect([this, d](int on) { mLit[d] = on; });
        }
    }

    /** Which row widgets show: "S" the source selector, "A" the amount, per row. */
    std::string Shown()
    {
        std::string text;
        for (const auto& row : mPanel->GetRows())
            text += std::string(row.source->isVisible() ? "S" : "-") + (row.amount->isVisible() ? "A" : "-") + " ";
        return text;
    }
    std::vector<std::int32_t> Slots()
    {
        std::vector<std::int32_t> slots;
        for (const auto& row : mPanel->GetRows())
            slots.push_back(row.slot);
        return slots;
    }

    ModulationsDestPanel* mPanel = nullptr;
    std::map<int, int> mLit;
};

TEST_F(DestPanel, RowsFollowTheSlotsOfTheShownDestination)
{
    // Destination 1 at first, no slot on it: only the first row's source selector shows.
    EXPECT_EQ(mPanel->GetDestination(), 1);
    EXPECT_EQ(Shown(), "S- -- ");

    // A click on it reserves slot 0 for destination 1; the row shows it, the next row offers.
    const auto& rows = mPanel->GetRows();
    mPanel->onSmartComponentClicked(rows[0].source, EventOn(*rows[0].source, 1, 1, 1, 1));
    EXPECT_FLOAT_EQ(mHosted.ValueOf(Id(0, 0, 1)), 1.0f / 3.0f);
    EXPECT_EQ(Slots(), (std::vector<std::int32_t>{0, -1}));
    EXPECT_EQ(Shown(), "SA S- ");
    EXPECT_EQ(mLit[1], 0) << "a slot without a source lights nothing";

    // The host routes slot 1 from the LFO to destination 1: the second row binds to it.
    Set(Id(0, 1, 0), 0.5f, ChangeTypeOf(ChangeOrigin::kHost));
    Set(Id(0, 1, 1), 1.0f / 3.0f, ChangeTypeOf(ChangeOrigin::kHost));
    EXPECT_EQ(Slots(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(rows[1].source->GetParamIdFromIdx(0), Id(0, 1, 0));
    EXPECT_EQ(rows[1].amount->GetParamIdFromIdx(0), Id(0, 1, 2));
    EXPECT_EQ(mLit[1], 1);

    // Slot 1 moves to destination 2: its row is released, destination 2 lights up.
    Set(Id(0, 1, 1), 2.0f / 3.0f, ChangeTypeOf(ChangeOrigin::kHost));
    EXPECT_EQ(Slots(), (std::vector<std::int32_t>{0, -1}));
    EXPECT_TRUE(mLog.Contains("Slot idx 1 is no more affected to the current destination - clean it"));
    EXPECT_EQ(mLit[2], 1);
    EXPECT_EQ(mLit[1], 0);
    EXPECT_EQ(rows[1].source->GetParamIdFromIdx(0), Id(0, 0, 0)) << "an empty row goes back to its own binding";

    // MIDI learn shows every row; leaving it restores the layout.
    vui::SignalSlotEntry slot;
    ASSERT_TRUE(mPanel->GetSlot("MIDILearn_ModeChange", slot));
    boost::any_cast<vui::SlotFunction<void(int)>>(slot.object)(1);
    EXPECT_EQ(Shown(), "SA SA ");
    boost::any_cast<vui::SlotFunction<void(int)>>(slot.object)(0);
    EXPECT_EQ(Shown(), "SA S- ");

    // Another destination shown: slot 1 only.
    mPanel->SetDestinationIdx(2);
    EXPECT_EQ(Slots(), (std::vector<std::int32_t>{1, -1}));
    mPanel->SetDestinationIdx(-1);
    EXPECT_EQ(Slots(), (std::vector<std::int32_t>{1, -1})) << "no destination changes no binding";
}

TEST_F(DestPanel, MoreSlotsThanRowsClearTheLastOnes)
{
    ASSERT_TRUE(Build(R"(<modulations-dest-panel title="Q" x="0" y="0" w="300" h="200" nb-src-max="1">
        <combobox title="Q_Src1" x="0" y="0" w="100" h="20" param="M0S0Src"/>
        <knob title="Q_Amount1" x="110" y="0" w="30" h="30" param="M0S0Amt"/></modulations-dest-panel>)",
                      kMatrix))
        << mLog.Text();
    auto* panel = dynamic_cast<ModulationsDestPanel*>(mBuilder->GetSmartComponent("Q"));
    Set(Id(0, 0, 0), 0.5f);
    Set(Id(0, 0, 1), 1.0f / 3.0f);
    Set(Id(0, 1, 0), 0.5f);
    Set(Id(0, 1, 1), 1.0f / 3.0f);
    EXPECT_TRUE(mLog.Contains("Cannot add another modulations sources on the panel")) << mLog.Text();
    EXPECT_FLOAT_EQ(mHosted.ValueOf(Id(0, 1, 1)), 0.0f) << "the extra slot is cleared in the matrix";
    EXPECT_EQ(panel->GetRows()[0].slot, 0);
}

TEST_F(DestPanel, DescriptionErrors)
{
    struct Case
    {
        std::string components;
        std::string shared;
        const char* message;
    };
    for (const Case& c : {Case{kPanel, "", "without defining a modulations on sharedcomponent"},
                          Case{R"(<modulations-dest-panel title="R" x="0" y="0" w="10" h="10"/>)", kMatrix,
                               "Attribute (nb-src-max) required not defined"},
                          Case{R"(<modulations-dest-panel title="R" x="0" y="0" w="10" h="10" nb-src-max="1">
                               <knob title="R_Src1" x="0" y="0" w="10" h="10" param="M0S0Src"/></modulations-dest-panel>)",
                               kMatrix, "The widget R should have a child called R_Src1"}}) {
        EXPECT_FALSE(Build(c.components, c.shared)) << c.message;
        EXPECT_TRUE(mLog.Contains(c.message)) << c.message << "\n" << mLog.Text();
    }
}

} // namespace
