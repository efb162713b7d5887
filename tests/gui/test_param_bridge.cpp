// The editor's parameter bridge and UI builder over the real edit controller of the test
// instrument: widgets built from a description move the controller's parameters, which go on to
// the host and the processor; outside changes move the widgets; the MIDI-learn overlays follow
// the controller's modes.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "gui/GuiTestSupport.h"
#include "jucevelmoralib/src/Midi/MidiAssignmentConfig.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/Combobox.h"
#include "jucevelmoralib/src/widgets/Slider.h"
#include "wrapperlib/src/GUI/JucedGuiParamController.h"
#include "wrapperlib/src/GUI/ParamSelector.h"

namespace {

using namespace GuiTest;
using namespace ControllerTest;
using Velmora::JuceVelmoraLib::ButtonControlled;
using Velmora::JuceVelmoraLib::Combobox;
using Velmora::JuceVelmoraLib::Slider;
using Velmora::WrapperLib::JucedGuiParamController;
using Velmora::WrapperLib::ParamSelector;

// The same parameter as "Knob" in the descriptions below. Its value can be mapped onto another
// parameter such as Cutoff or Wave.
constexpr std::int32_t kKnob = 6;
// The top bit is set, so as a signed 32-bit id this is -2147483633, negative like the internal ids
// in the parameter dump.
constexpr std::int32_t kMapAssignMode = static_cast<std::int32_t>(0x8000000Fu);

// Volume and Wave are each bound twice so that tests can watch one binding refresh the other. Knob
// has a selector here but no slider, so a test that needs a slider on it appends one.
const char* const kEditor = R"(
    <knob title="volume" x="10" y="10" w="48" h="48" param="Volume"/>
    <knob title="volume2" x="70" y="10" w="48" h="48" param="Volume"/>
    <knob title="cutoff" x="130" y="10" w="48" h="48" param="Cutoff"/>
    <buttoncontrolled title="depth" x="10" y="70" w="40" h="20" param="Depth"/>
    <combobox title="wave" x="10" y="100" w="100" h="20" param="Wave"/>
    <combobox title="wave2" x="120" y="100" w="100" h="20" param="Wave"/>
    <param-selector title="target" x="10" y="130" w="100" h="20" param="Knob" mapping-index="0"/>)";

// Each test builds its own description first; until then there are no widgets to look up.
class EditorBridge : public EditorTest
{
protected:
    // Gives the bridge of one widget's binding, not one shared by the parameter: two widgets on
    // the same id yield two objects. The title must exist in the built description and the id must
    // be bound to that widget, as the view is dereferenced directly.
    JucedGuiParamController& BridgeOf(const std::string& widget, std::uint32_t id)
    {
        // A cross cast: the builder hands out a SmartComponent, while the parameter bindings sit
        // behind the IViewControlled interface.
        auto* view = dynamic_cast<ui::IViewControlled*>(mBuilder->GetSmartComponent(widget));
        return dynamic_cast<JucedGuiParamController&>(*view->GetParameterController(id));
    }
};

TEST_F(EditorBridge, WidgetsMoveTheControllerParametersAndOutsideChangesMoveTheWidgets)
{
    ASSERT_TRUE(Build(kEditor)) << mLog.Text();
    Slider* knob = Get<Slider>("volume");
    ASSERT_NE(knob, nullptr);

    // A drag up raises the volume: the controller holds it, the host got the edit (and hands it
    // to the processor).
    const float before = mHosted.ValueOf(kVolume);
    // The drag starts at the middle of the 48 by 48 knob. Screen y grows downwards, so -40 is a
    // move up.
    Drag(*knob, 24, 24, 0, -40);
    const float dragged = mHosted.ValueOf(kVolume);
    // The test checks the direction alone, since the distance per pixel belongs to the slider.
    EXPECT_GT(dragged, before);
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_FALSE(mHosted.handler->mEdits.empty());
    EXPECT_EQ(mHosted.handler->mEdits.back().id, static_cast<Steinberg::Vst::ParamID>(kVolume));
    EXPECT_NEAR(mHosted.handler->mEdits.back().value, dragged, 1e-6);

    // An internal parameter set from a button goes to the processor over the connection.
    ButtonControlled* button = Get<ButtonControlled>("depth");
    ASSERT_NE(button, nullptr);
    // Starting from 0 makes the toggle below a real change of value.
    Set(kDepth, 0.0f);
    // Forgets what the peer received so far, so the values checked below can come from the toggle
    // alone.
    mHosted.peer->mValues.clear();
    button->SetToggleState(true);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kDepth), 1.0f);
    ASSERT_FALSE(mHosted.peer->ValuesOf(kDepth).empty());
    EXPECT_FLOAT_EQ(mHosted.peer->ValuesOf(kDepth).back().AsFloat(), 1.0f);

    // Host automation moves the widgets: the combo box shows the new item.
    Combobox* wave = Get<Combobox>("wave");
    ASSERT_NE(wave, nullptr);
    // This is the call a VST3 host makes on the controller. With three items, 1.0 is the last one.
    mHosted.controller->setParamNormalized(kWave, 1.0);
    EXPECT_EQ(wave->GetText(), "Sine");
    Set(kDepth, 1.0f, ChangeTypeOf(ChangeOrigin::kHost));
    EXPECT_TRUE(button->GetToggleState());

    // The combo box's own choice reaches the controller.
    wave->SwitchToIdx(1);
    // Index 1 of three items is normalised as 1 / (3 - 1) = 0.5.
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kWave), 0.5f);
    EXPECT_EQ(wave->GetText(), "Square");
}

TEST_F(EditorBridge, TwoBindingsOfOneParameterHaveTheirOwnTokensAndRefreshEachOther)
{
    ASSERT_TRUE(Build(kEditor)) << mLog.Text();
    JucedGuiParamController& first = BridgeOf("volume", kVolume);
    JucedGuiParamController& second = BridgeOf("volume2", kVolume);
    // Both bridges carry the same parameter id, so the source id is what tells their edits apart.
    EXPECT_NE(first.GetSourceId(), second.GetSourceId());
    EXPECT_GE(first.GetSourceId(), 8);
    EXPECT_GE(second.GetSourceId(), 8);

    // The second argument says whether the editing widget is refreshed too; false suits a widget
    // that already shows its new value.
    first.SetValue(1.0f, false);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 1.0f);
    EXPECT_FLOAT_EQ(second.GetValue(), 1.0f);

    // An edit without its own refresh shows on the other widget of the parameter only.
    Combobox* wave = Get<Combobox>("wave");
    Combobox* other = Get<Combobox>("wave2");
    // The known start text matters: the check for "Saw" after the edit proves something if the
    // widget showed it before.
    ASSERT_EQ(wave->GetText(), "Saw");
    // The parameter moves to 1.0 and "wave2" follows, while "wave" keeps its old text until the
    // next edit, which asks for its own refresh.
    BridgeOf("wave", kWave).SetValue(1.0f, false);
    EXPECT_EQ(other->GetText(), "Sine");
    EXPECT_EQ(wave->GetText(), "Saw");
    BridgeOf("wave", kWave).SetValue(0.5f, true);
    EXPECT_EQ(wave->GetText(), "Square");
    EXPECT_EQ(other->GetText(), "Square");
}

TEST_F(EditorBridge, AnswersFromTheDescriptors)
{
    ASSERT_TRUE(Build(kEditor)) << mLog.Text();
    JucedGuiParamController& wave = BridgeOf("wave", kWave);
    EXPECT_TRUE(wave.IsDiscrete());
    EXPECT_EQ(wave.GetNbItems(), 3);
    EXPECT_EQ(wave.GetItemNames(), (std::vector<std::string>{"Saw", "Square", "Sine"}));
    struct Case
    {
        float value;
        int item;
        const char* text;
    };
    // The values fit three equal buckets, min(2, int(value * 3)): 0.5 gives int(1.5) = 1, 0.7
    // gives int(2.1) = 2, and 1.0 gives 3, capped to 2. Rounding to the nearest step would put 0.7
    // on item 1, so that case tells the two rules apart.
    for (const Case& c : {Case{0.0f, 0, "Saw"}, Case{0.5f, 1, "Square"}, Case{0.7f, 2, "Sine"}, Case{1.0f, 2, "Sine"}}) {
        Set(kWave, c.value);
        EXPECT_EQ(wave.GetCurrentItem(), c.item) << c.value;
        EXPECT_EQ(wave.GetValueText(), c.text) << c.value;
    }
    JucedGuiParamController& volume = BridgeOf("volume", kVolume);
    EXPECT_EQ(volume.GetName(), "Volume");
    EXPECT_TRUE(volume.IsAutomatable());
    EXPECT_TRUE(volume.IsMidiAssignable());
    // Volume has no mapping to a plain range, so its text carries the normalised number itself.
    Set(kVolume, 0.25f);
    EXPECT_EQ(volume.GetValueText(), "0.25 dB"); // two decimals, as the engine writes dB
    // A mapped parameter shows its plain value, not the normalised one.
    JucedGuiParamController& cutoff = BridgeOf("cutoff", kCutoff);
    Set(kCutoff, 0.25f);
    EXPECT_EQ(cutoff.GetValueText(), "5015 Hz"); // no decimals from 1000 on, to fit a cell
}

TEST_F(EditorBridge, TheUnknownElementsAndNamesOfTheBuilder)
{
    // Element names are case-sensitive: the same element in lower case builds in the other tests.
    EXPECT_FALSE(Build(R"(<Param-Selector title="s" x="0" y="0" w="10" h="10" param="Knob"/>)"));
    EXPECT_TRUE(mLog.Contains("Node not existing Param-Selector")) << mLog.Text();
    ASSERT_TRUE(Build(kEditor)) << mLog.Text();
    bool internal = false;
    EXPECT_EQ(mBuilder->GetParamIdFromText("x", "Cutoff", internal), static_cast<std::uint32_t>(kCutoff));
    // Depth is internal and its id negative; the cast keeps the bits, so the comparison is made on
    // the unsigned form the builder returns.
    EXPECT_EQ(mBuilder->GetParamIdFromText("x", "Depth", internal), static_cast<std::uint32_t>(kDepth));
    // An unknown name gives all bits set. Zero could not serve, as it is Volume's own id.
    EXPECT_EQ(mBuilder->GetParamIdFromText("x", "No Such", internal), 0xFFFFFFFFu);
    EXPECT_NE(Get<ParamSelector>("target"), nullptr);
}

TEST_F(EditorBridge, LearnModeAndAssignmentsReachTheOverlays)
{
    ASSERT_TRUE(Build(kEditor)) << mLog.Text();
    auto* knob = Get<Slider>("volume");
    Velmora::JuceVelmoraLib::MidiAssignable* overlay = knob->FindBindingMidiAssignable(kVolume);
    ASSERT_NE(overlay, nullptr);

    // Outside learn mode a press edits; in learn mode it selects the parameter and is taken.
    JucedGuiParamController& volume = BridgeOf("volume", kVolume);
    // The result tells the widget whether the press was taken: false lets it go on with its normal
    // edit, true means a mode has used the press.
    EXPECT_FALSE(volume.NotifyMouseDown(false));
    Set(kMidiAssign, 1.0f);
    EXPECT_TRUE(overlay->HasHighlight());
    EXPECT_TRUE(volume.NotifyMouseDown(false));
    // The selection holds the parameter id as a plain number. Volume's id is 0, which differs from
    // the -1 that means nothing is selected.
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kSelected), static_cast<float>(kVolume));

    // A learned controller shows on the label; then it moves the parameter.
    mHosted.controller->LearnMidiController(74, 0);
    ASSERT_NE(overlay->GetLabel(), nullptr);
    // The label counts channels from 1, so controller 74 on channel 0 reads "74[1]".
    EXPECT_EQ(overlay->GetLabel()->GetText(), "74[1]") << mLog.Text();
    Set(kMidiAssign, 0.0f);
    EXPECT_FALSE(overlay->HasHighlight());
    Steinberg::Vst::ParamID helper = 0;
    // VST3 hosts deliver MIDI controllers as parameter changes. They ask which parameter stands
    // for bus 0, channel 0, controller 74, then set that helper, and the controller passes the
    // value on to the learned parameter.
    ASSERT_EQ(mHosted.controller->getMidiControllerAssignment(0, 0, 74, helper), Steinberg::kResultOk);
    mHosted.controller->setParamNormalized(helper, 0.9);
    EXPECT_NEAR(mHosted.ValueOf(kVolume), 0.9f, 1e-6f);

    // A record of the wrong size is logged and still read for its parameter.
    std::int32_t record[2] = {kVolume, 0};
    mHosted.controller->SetParamFromX(ChangeTypeOf(ChangeOrigin::kController), kAssignmentChanged, [&] {
        ParamValue v;
        v.SetData(record, sizeof record);
        return v;
    }());
    // Two 32-bit integers make 8 bytes where 16 are expected. The id in the text is 0x80000004
    // printed unsigned.
    EXPECT_TRUE(mLog.Contains("ParamIdMidiAssignmentChanged data value size is wrong for param :2147483652, is 8 should be :16"))
        << mLog.Text();
}

// The learn frame goes to the clicked widget only, and each switch of learn mode starts with no
// widget framed.
TEST_F(EditorBridge, OnlyTheClickedWidgetIsFramedInLearnMode)
{
    ASSERT_TRUE(Build(kEditor)) << mLog.Text();
    Velmora::JuceVelmoraLib::MidiAssignable* volume = Get<Slider>("volume")->FindBindingMidiAssignable(kVolume);
    Velmora::JuceVelmoraLib::MidiAssignable* cutoff = Get<Slider>("cutoff")->FindBindingMidiAssignable(kCutoff);
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(cutoff, nullptr);
    // Captures by reference and reads both overlays at each call, so one lambda serves before and
    // after every step.
    auto framed = [&] { return std::make_pair(volume->IsSelected(), cutoff->IsSelected()); };

    Set(kMidiAssign, 1.0f);
    EXPECT_EQ(framed(), std::make_pair(false, false)) << "learn mode on, nothing clicked";
    EXPECT_TRUE(BridgeOf("cutoff", kCutoff).NotifyMouseDown(false));
    EXPECT_EQ(framed(), std::make_pair(false, true));
    // Switching off and on again must drop the frame left on "cutoff" as well as the stored
    // selection, which returns to -1.
    Set(kMidiAssign, 0.0f);
    Set(kMidiAssign, 1.0f);
    EXPECT_EQ(framed(), std::make_pair(false, false)) << "learn mode switched off and on";
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kSelected), -1.0f);
}

TEST_F(EditorBridge, MapAssignModeTintsMappableAndAutomatableWidgets)
{
    // The extra slider gives Knob an overlay and a bridge of its own to press.
    ASSERT_TRUE(Build(kEditor + std::string(R"(<knob title="knob" x="200" y="10" w="48" h="48" param="Knob"/>)")))
        << mLog.Text();
    auto* knob = Get<Slider>("knob");
    Velmora::JuceVelmoraLib::MidiAssignable* overlay = knob->FindBindingMidiAssignable(kKnob);
    Set(kMapAssignMode, 1.0f);
    EXPECT_TRUE(overlay->HasHighlight());
    EXPECT_TRUE(BridgeOf("knob", kKnob).NotifyMouseDown(false)) << "the press selects the map target";
    Set(kMapAssignMode, 0.0f);
    EXPECT_FALSE(overlay->HasHighlight());
    EXPECT_FALSE(BridgeOf("knob", kKnob).NotifyMouseDown(false));
}

TEST_F(EditorBridge, AnInternalParametersOverlayIgnoresLearnMode)
{
    ASSERT_TRUE(Build(kEditor)) << mLog.Text();
    // "Depth" is internal: neither MIDI-assignable, mappable nor automatable. A change of learn
    // mode leaves its button's overlay alone.
    auto* button = Get<ButtonControlled>("depth");
    Set(kMidiAssign, 1.0f);
    // An internal parameter still has an overlay object; it just takes no highlight, unlike
    // Volume's in the same mode.
    EXPECT_FALSE(button->FindBindingMidiAssignable(kDepth)->HasHighlight());
}

TEST_F(EditorBridge, TheEditorMayOutliveTheControllersTerminate)
{
    ASSERT_TRUE(Build(kEditor)) << mLog.Text();
    auto* selector = Get<ParamSelector>("target");
    ASSERT_NE(selector, nullptr);
    // The order is the point here: the controller ends while the selector still exists, so the
    // selector's later calls and its destruction must cope without the mapping manager.
    EXPECT_EQ(mHosted.Terminate(), Steinberg::kResultOk);
    selector->Reset(); // the manager is gone: nothing is reached
    EXPECT_EQ(selector->GetText(), "-");
    DropEditor();
}

TEST_F(EditorBridge, ASelectorGoneBeforeTheManagerIsNotReachedAgain)
{
    ASSERT_TRUE(Build(kEditor)) << mLog.Text();
    // The opposite order: the selectors are destroyed while the manager lives. They must be off
    // its list by now, or the rewrite of texts below would touch destroyed objects.
    DropEditor();
    // The manager rewrites its selectors' texts when a destination changes.
    mHosted.controller->GetParamMappingMgr().ResolveMappedParam("Knob", "Wave", 0, 0);
    EXPECT_EQ(mHosted.Terminate(), Steinberg::kResultOk);
}

TEST_F(EditorBridge, ParameterSelectorMapsTheChosenDestination)
{
    ASSERT_TRUE(Build(kEditor)) << mLog.Text();
    auto* selector = Get<ParamSelector>("target");
    auto choices = mHosted.controller->GetParamMappingMgr().GetMappingChoices("Knob", false);
    ASSERT_EQ(choices.size(), 3u); // Cutoff, Wave and none
    ASSERT_EQ(choices[1].first, "Wave");
    // Choices count from 1, because a popup menu returns 0 when it is dismissed. So 2 picks
    // choices[1], Wave.
    selector->ApplyChoice(2, choices);
    EXPECT_EQ(selector->GetText(), choices[1].second);
    // Starts at a value that is no destination, so the check below shows the call filled it in.
    std::int32_t destination = -1;
    ASSERT_TRUE(mHosted.controller->GetParamMappingMgr().GetSingleDestination(kKnob, destination));
    EXPECT_EQ(destination, kWave);
    // The knob now moves the wave.
    Set(kKnob, 1.0f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kWave), 1.0f);
    selector->ApplyChoice(0, choices);
    EXPECT_EQ(selector->GetText(), choices[1].second) << "a dismissed menu changes nothing";
    // Resetting removes the mapping itself as well as the text, so the lookup that follows finds
    // no destination.
    selector->Reset();
    EXPECT_EQ(selector->GetText(), "-");
    EXPECT_FALSE(mHosted.controller->GetParamMappingMgr().GetSingleDestination(kKnob, destination));
}

TEST_F(EditorBridge, ParameterSelectorAttributes)
{
    // Numeric attributes may be expressions over constants: with ONE = 1, "ONE+1" gives 2 and
    // "ONE*3" gives 3.
    const std::string constants = R"(<constants><double name="ONE" value="1"/></constants>)";
    ASSERT_TRUE(Build(R"(<param-selector title="s" x="0" y="0" w="10" h="10" param="Knob" mapping-index="ONE+1"
                          indirection="ONE*3" show-popup="ONE"/>)",
                      "", constants))
        << mLog.Text();
    const auto& settings = Get<ParamSelector>("s")->GetSettings();
    EXPECT_EQ(settings.mMappingIndex, 2);
    EXPECT_EQ(settings.mIndirection, 3);
    EXPECT_TRUE(settings.mShowPopup);
    // The prefix setting is not in the description, so it stays at its default, off.
    EXPECT_FALSE(settings.mShowPrefix);
    EXPECT_FALSE(Build(R"(<param-selector title="s" x="0" y="0" w="10" h="10" param="Knob" show-popup="true"/>)", "",
                       constants));
    EXPECT_TRUE(mLog.Contains("Invalid argument for attribute show-popup in node s: required 0 or 1")) << mLog.Text();
}

TEST(ParamSelectorMenu, LongListsSplitIntoPartsAndALivePart)
{
    auto choices = [](std::size_t n) {
        std::vector<std::pair<std::string, std::string>> list;
        for (std::size_t i = 0; i < n; ++i)
            list.emplace_back("P" + std::to_string(i), "Text " + std::to_string(i));
        return list;
    };
    // This test has no fixture to start JUCE, so it holds the initialiser itself while menus are
    // built and destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        std::size_t count;
        std::vector<std::string> titles; ///< empty: a flat menu
        std::vector<int> sizes;
    };
    // Up to 20 choices stay in one flat menu. Beyond that, each full 20 becomes a part and the
    // remainder goes to "Live": 21 gives 20 and 1, while 40 gives 20, 20 and an empty "Live".
    for (const Case& c : {Case{20, {}, {20}}, Case{21, {"Part 1", "Live"}, {20, 1}},
                          Case{40, {"Part 1", "Part 2", "Live"}, {20, 20, 0}}}) {
        // "Text 3" is the current choice. It sits at index 3, and item ids count from 1, so the
        // ticked item must have id 4.
        const juce::PopupMenu menu = ParamSelector::BuildMenu(choices(c.count), "Text 3");
        std::vector<std::string> titles;
        std::vector<int> sizes;
        int flat = 0;
        bool ticked = false;
        // The iterator starts before the first item, so next() has to succeed before getItem() is
        // used.
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr) {
                titles.push_back(item.text.toStdString());
                int n = 0;
                for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();) {
                    ++n;
                    // Ids run on from the flat list's numbering, so the same id 4 is looked for
                    // inside a part as well as at the top level.
                    ticked = ticked || (sub.getItem().isTicked && sub.getItem().itemID == 4);
                }
                sizes.push_back(n);
            } else {
                ++flat;
                ticked = ticked || (item.isTicked && item.itemID == 4);
            }
        }
        // A flat menu has no titles, so its single size is the count of top-level items.
        if (c.titles.empty())
            sizes.push_back(flat);
        EXPECT_EQ(titles, c.titles) << c.count;
        EXPECT_EQ(sizes, c.sizes) << c.count;
        EXPECT_TRUE(ticked) << c.count;
    }
}

} // namespace

namespace {

using namespace GuiTest;

class ParameterDump : public EditorTest
{
};

TEST_F(ParameterDump, ListsTheSlotsParametersInTheProductDataFolder)
{
    // One label is enough: the list comes from the controller's parameters, whether or not a
    // widget is bound to them.
    ASSERT_TRUE(Build(R"(<label title="l" x="0" y="0" w="10" h="10"/>)")) << mLog.Text();
    ASSERT_TRUE(mBuilder->DumpParameters(false)) << mLog.Text();
    const std::string dump = ReadTextFile(JucedUIBuilder::DumpFilePath());
    // rfind with position 0 can match at the very start alone, which makes this a "starts with"
    // test: the file must land under the test's own home folder.
    EXPECT_EQ(JucedUIBuilder::DumpFilePath().rfind(mProduct.Root() + "/home", 0), 0u) << JucedUIBuilder::DumpFilePath();
    // The columns are padded to fixed widths, so a change of layout breaks these strings even when
    // the values are right.
    EXPECT_NE(dump.find("Param: Volume               - Id:0      - Val: 0.5   \n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Param: Wave                 - Id:2      - Val: 0     \n ---- Saw\n ---- Square\n ---- Sine\n"),
              std::string::npos)
        << dump;
    EXPECT_EQ(dump.find("MIDI CC helper "), std::string::npos);
    // Internal parameters come after every host parameter, with negative ids.
    EXPECT_GT(dump.find("Param: MIDI Assign"), dump.find("Param: Knob"));
    // The signed form of 0x80000001.
    EXPECT_NE(dump.find("Id:-2147483647"), std::string::npos);

    // The argument adds the MIDI controller helper parameters, which the first dump left out.
    ASSERT_TRUE(mBuilder->DumpParameters(true));
    EXPECT_NE(ReadTextFile(JucedUIBuilder::DumpFilePath()).find("MIDI CC helper "), std::string::npos);

    // A dump that cannot be written is reported.
    boost::filesystem::remove(JucedUIBuilder::DumpFilePath());
    // A folder with content now takes the file's place, so the path can neither be opened for
    // writing nor replaced by a file.
    boost::filesystem::create_directories(JucedUIBuilder::DumpFilePath() + "/taken");
    EXPECT_FALSE(mBuilder->DumpParameters(false));
    EXPECT_TRUE(mLog.Contains("Failed to write the parameter list to ")) << mLog.Text();
}

} // namespace
