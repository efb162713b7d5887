// The element table row by row: the element names of the description language, the class each
// row creates and whether the builder builds the element's child nodes, with a name registered by
// two rows and a name outside the language both refused.

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "jucevelmoralib/src/DeclarativeUI/CpuMeter.h"
#include "jucevelmoralib/src/Midi/VelmoraToolbarMidiConfig.h"
#include "jucevelmoralib/src/Preset/PresetLoaderComponents.h"
#include "jucevelmoralib/src/PresetBrowser/BrowserToolbarPreset.h"
#include "jucevelmoralib/src/PresetBrowser/DropPresetComponent.h"
#include "jucevelmoralib/src/PresetBrowser/PlaylistComponent.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowser.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserComponents.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucevelmoralib/src/PresetBrowser/PresetInfoViewer.h"
#include "jucevelmoralib/src/PresetBrowser/PresetSavePopup.h"
#include "jucevelmoralib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucevelmoralib/src/PresetBrowser/SmartSearchBar.h"
#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/dialogs/VelmoraDialog.h"
#include "jucevelmoralib/src/modulations/ModulationsDestPanel.h"
#include "jucevelmoralib/src/widgets/ADSREnvelope.h"
#include "jucevelmoralib/src/widgets/ATopLevelComponent.h"
#include "jucevelmoralib/src/widgets/AWindow.h"
#include "jucevelmoralib/src/widgets/AboutPanel.h"
#include "jucevelmoralib/src/widgets/BasicCurveEditor.h"
#include "jucevelmoralib/src/widgets/BrowsableVelocityEditor.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/CableManager.h"
#include "jucevelmoralib/src/widgets/CircularButton.h"
#include "jucevelmoralib/src/widgets/Combobox.h"
#include "jucevelmoralib/src/widgets/ComboboxCustom.h"
#include "jucevelmoralib/src/widgets/CurveEditor.h"
#include "jucevelmoralib/src/widgets/CurveSmallView.h"
#include "jucevelmoralib/src/widgets/DistortionScreen.h"
#include "jucevelmoralib/src/widgets/DoubleSlider.h"
#include "jucevelmoralib/src/widgets/EffectPedals.h"
#include "jucevelmoralib/src/widgets/EightPositionsKeyboard.h"
#include "jucevelmoralib/src/widgets/EnvelopeEditor.h"
#include "jucevelmoralib/src/widgets/EnvelopeMixer.h"
#include "jucevelmoralib/src/widgets/FileNavigator.h"
#include "jucevelmoralib/src/widgets/GalaxyScreen.h"
#include "jucevelmoralib/src/widgets/GraduationComponent.h"
#include "jucevelmoralib/src/widgets/Histogram.h"
#include "jucevelmoralib/src/widgets/HoverableSlider.h"
#include "jucevelmoralib/src/widgets/InstrumentViewer.h"
#include "jucevelmoralib/src/widgets/Joystick.h"
#include "jucevelmoralib/src/widgets/Keyboard.h"
#include "jucevelmoralib/src/widgets/LoggerOutputView.h"
#include "jucevelmoralib/src/widgets/MatrixLine.h"
#include "jucevelmoralib/src/widgets/ModulationCurve.h"
#include "jucevelmoralib/src/widgets/ModuleManager.h"
#include "jucevelmoralib/src/widgets/MultiPointEnvelopEditor.h"
#include "jucevelmoralib/src/widgets/NoteCurveEditor.h"
#include "jucevelmoralib/src/widgets/ParamEQ.h"
#include "jucevelmoralib/src/widgets/ParamLabel.h"
#include "jucevelmoralib/src/widgets/ParamTextDisplay.h"
#include "jucevelmoralib/src/widgets/RangeSelector.h"
#include "jucevelmoralib/src/widgets/ResizableCornerComponent.h"
#include "jucevelmoralib/src/widgets/ReverbScreen.h"
#include "jucevelmoralib/src/widgets/Ribbon.h"
#include "jucevelmoralib/src/widgets/SCList.h"
#include "jucevelmoralib/src/widgets/Slider.h"
#include "jucevelmoralib/src/widgets/SoftKeyboard.h"
#include "jucevelmoralib/src/widgets/Spinner.h"
#include "jucevelmoralib/src/widgets/StandardWidgets.h"
#include "jucevelmoralib/src/widgets/StatusBar.h"
#include "jucevelmoralib/src/widgets/StepSequencer.h"
#include "jucevelmoralib/src/widgets/StompCable.h"
#include "jucevelmoralib/src/widgets/Stomps.h"
#include "jucevelmoralib/src/widgets/TextBox.h"
#include "jucevelmoralib/src/widgets/TimeRuler.h"
#include "jucevelmoralib/src/widgets/TrindleWaveDrawer.h"
#include "jucevelmoralib/src/widgets/VelocityCurveEditor.h"
#include "jucevelmoralib/src/widgets/VocalFilterComponentXY.h"
#include "jucevelmoralib/src/widgets/VoiceModulator.h"
#include "jucevelmoralib/src/widgets/VuMeter.h"
#include "jucevelmoralib/src/widgets/WaveformDisplay.h"
#include "jucevelmoralib/src/widgets/WaveformViewer.h"
#include "jucevelmoralib/src/widgets/XYParameterPin.h"
#include "jucevelmoralib/src/widgets/ZoomableComponent.h"
#include "jucevelmoralib/src/widgets/quenlar/AdditiveWaveformDisplay.h"
#include "jucevelmoralib/src/widgets/quenlar/KeyboardRangeSelector.h"
#include "jucevelmoralib/src/widgets/quenlar/KeyboardRuler.h"
#include "jucevelmoralib/src/widgets/quenlar/PartialSelector.h"
#include "jucevelmoralib/src/widgets/quenlar/ThreeDWaveDisplay.h"
#include "jucevelmoralib/src/widgets/quenlar/TimeSliceLine.h"
#include "jucevelmoralib/src/widgets/quenlar/TimeSliceSelector.h"

namespace {

using namespace GuiTest;
using namespace Velmora::JuceVelmoraLib;

// One expected row of the element table. The fields follow the order of the braces in kTable,
// which fills them by position, so a new field belongs at the end or every row has to change.
struct TableRow
{
    // Appears only in failure messages, to lead the reader to the row. No test compares it with
    // the position in the array.
    int number;
    // Each name is looked up on its own, so a synonym has to be registered with the same class and
    // the same children rule as the others in its row. For row 14 both "knob" and "fader" must
    // lead to Slider.
    std::vector<std::string> names;
    // A std::type_index, because a std::type_info can be neither copied nor assigned. It stands
    // for one exact class: a base or derived class compares unequal.
    std::type_index created;
    // True when the builder turns the element's child nodes into components. It is false where the
    // created class reads the child nodes itself, as the knob test at the end shows for Slider.
    bool buildsChildren;
};

/** The table in its order of testing: the names of a row are synonyms. */
const TableRow kTable[] = {
    {1, {"label", "smartcomponent"}, typeid(ui::SmartComponent), true},
    {2, {"sclist"}, typeid(SCList), true},
    {3, {"button", "icon-button"}, typeid(Button), true},
    {4, {"combobox"}, typeid(Combobox), true},
    {5, {"combobox-custom"}, typeid(ComboboxCustom), true},
    {6, {"buttoncontrolled", "icon-buttoncontrolled"}, typeid(ButtonControlled), true},
    {7, {"circularbutton"}, typeid(CircularButton), true},
    {8, {"joystick"}, typeid(Joystick), true},
    {9, {"distortion-screen"}, typeid(DistortionScreen), true},
    {10, {"param-label"}, typeid(ParamLabel), true},
    {11, {"galaxy-screen"}, typeid(GalaxyScreen), true},
    {12, {"graduation"}, typeid(GraduationComponent), true},
    {13, {"envelopemixer"}, typeid(EnvelopeMixer), true},
    {14, {"knob", "fader"}, typeid(Slider), false},
    {15, {"double_knob", "double_fader"}, typeid(DoubleSlider), false},
    {16, {"hoverable_knob"}, typeid(HoverableSlider), false},
    {17, {"envelopeeditor"}, typeid(EnvelopeEditor), false},
    {18, {"reverb-screen"}, typeid(ReverbScreen), true},
    {19, {"param-eq"}, typeid(ParamEQ), true},
    {20, {"paramtext"}, typeid(ParamTextDisplay), true},
    {21, {"step-sequencer"}, typeid(StepSequencer), true},
    {22, {"modulation-curve"}, typeid(ModulationCurve), false},
    {23, {"cpumeter"}, typeid(CpuMeter), true},
    {24, {"vumeter"}, typeid(VuMeter), true},
    {25, {"textbox", "data_message_textbox"}, typeid(TextBox), true},
    {26, {"file_navigator"}, typeid(FileNavigator), true},
    {27, {"waveform_viewer"}, typeid(WaveformViewer), true},
    {28, {"zoomablecomponent"}, typeid(ZoomableComponent), true},
    {29, {"instrument-viewer"}, typeid(InstrumentViewer), true},
    {30, {"vocalfilter"}, typeid(VocalFilterComponentXY), true},
    {31, {"xyparameterpin"}, typeid(XYParameterPin), true},
    {32, {"curve-editor"}, typeid(CurveEditor), true},
    {33, {"curve-small-view"}, typeid(CurveSmallView), true},
    {34, {"keyboard"}, typeid(Keyboard), true},
    {35, {"soft-keyboard"}, typeid(SoftKeyboard), true},
    {36, {"eight-positions-keyboard"}, typeid(EightPositionsKeyboard), true},
    {37, {"rangeselector"}, typeid(RangeSelector), true},
    {38, {"matrixline"}, typeid(MatrixLine), true},
    {39, {"matrixhighlight"}, typeid(MatrixHighlight), true},
    {40, {"logger_output"}, typeid(LoggerOutputView), true},
    {41, {"toolbar_preset"}, typeid(ui::SmartComponent), true},
    {42, {"toolbar_midiconfig"}, typeid(VelmoraToolbarMidiConfig), true},
    {43, {"presetloader"}, typeid(PresetLoaderComponent), true},
    {44, {"presetmultiloader"}, typeid(PresetMultiLoaderComponent), true},
    {45, {"dialog"}, typeid(VelmoraDialog), true},
    {46, {"okcanceldialog"}, typeid(OkCancelDialog), true},
    {47, {"window"}, typeid(AWindow), true},
    {48, {"toplevel"}, typeid(ATopLevelComponent), true},
    {49, {"aboutpanel"}, typeid(AboutPanel), true},
    {50, {"modulations-dest-panel"}, typeid(ModulationsDestPanel), true},
    {51, {"statusbar"}, typeid(StatusBar), true},
    {52, {"resizablecornercomponent"}, typeid(ResizableCornerComponent), true},
    {53, {"cablemanager"}, typeid(CableManager), true},
    {54, {"ribbon"}, typeid(Ribbon), true},
    {55, {"basiccurveeditor"}, typeid(BasicCurveEditor), true},
    {56, {"velocitycurveeditor"}, typeid(VelocityCurveEditor), true},
    {57, {"browsablevelocityeditor"}, typeid(BrowsableVelocityEditor), true},
    {58, {"notecurveeditor"}, typeid(NoteCurveEditor), true},
    {59, {"effect-pedals"}, typeid(EffectPedals), true},
    {60, {"stomps"}, typeid(Stomps), true},
    {61, {"stomp-cable"}, typeid(StompCable), true},
    {62, {"modulemanager"}, typeid(ModuleManager), true},
    {63, {"cableinput"}, typeid(CableInput), true},
    {64, {"cableoutput"}, typeid(CableOutput), true},
    {65, {"presetbrowser"}, typeid(PresetBrowser), true},
    {66, {"preset-save-popup"}, typeid(PresetSavePopup), true},
    {67, {"preset-viewer"}, typeid(PresetInfoViewer), true},
    {68, {"smartfilledcomponent"}, typeid(SmartFilledComponent), true},
    {69, {"playlistcomponent"}, typeid(PlaylistComponent), true},
    {70, {"filtercharacteristicsholder"}, typeid(FilterCharacteristicsHolder), true},
    {71, {"editablesmartfilledcomponent"}, typeid(EditableSmartFilledComponent), true},
    {72, {"smartsearchbar"}, typeid(SmartSearchBar), true},
    {73, {"browser_toolbar_preset"}, typeid(BrowserToolbarPreset), true},
    {74, {"droppresetcomponent"}, typeid(DropPresetComponent), true},
    {75, {"presetbrowserresultlistheader"}, typeid(PresetBrowserResultListHeader), true},
    {76, {"presetbrowserresultlist"}, typeid(PresetBrowserResultList), true},
    {77, {"presetbrowserresultlistfooter"}, typeid(PresetBrowserResultListFooter), true},
    {78, {"browsercombobox"}, typeid(BrowserCombobox), true},
    {79, {"3dwavedisplay"}, typeid(ThreeDWaveDisplay), true},
    {80, {"AdditiveWaveformDisplay"}, typeid(AdditiveWaveformDisplay), true},
    {81, {"adsrenvelope"}, typeid(ADSREnvelope), true},
    {82, {"histogram"}, typeid(Histogram), true},
    {83, {"trindle-wavedrawer"}, typeid(TrindleWaveDrawer), true},
    {84, {"voicemodulator"}, typeid(VoiceModulator), true},
    {85, {"partialselector"}, typeid(PartialSelector), true},
    {86, {"kbdrangeselector"}, typeid(KeyboardRangeSelector), true},
    {87, {"kbdruler"}, typeid(KeyboardRuler), true},
    {88, {"timesliceline"}, typeid(TimeSliceLine), true},
    {89, {"timeruler"}, typeid(TimeRuler), true},
    {90, {"multipointenvelopeditor"}, typeid(MultiPointEnvelopEditor), true},
    {91, {"timesliceselector"}, typeid(TimeSliceSelector), true},
    {92, {"waveformdisplay"}, typeid(WaveformDisplay), true},
    {93, {"spinner"}, typeid(Spinner), true},

};

/** Names the editor's tests register for themselves. */
const std::set<std::string> kTestElements = {"root-signal-recorder", "element-table-probe"};

// Flattens kTable into one set of names for the two tests that compare in the reverse direction.
// Synonyms become separate entries, so row 3 gives both "button" and "icon-button". Being a set,
// it would hide a name written in two rows of kTable.
std::set<std::string> TableNames()
{
    std::set<std::string> names;
    for (const TableRow& row : kTable)
        names.insert(row.names.begin(), row.names.end());
    return names;
}

// Compares kTable with the registered table in both directions: first every expected name is
// looked up, then every registered name is checked against the expected ones. A new element
// therefore fails here until it has a row in kTable, and a removed one fails until its row is
// gone.
TEST(ElementTable, EveryRowHoldsItsNamesItsClassAndItsChildrenRule)
{
    // Both registrations have to run before the lookups, since the names in kTable are expected
    // from the two together. The table is one instance for the whole process, so rows left by
    // other tests may be in it as well.
    RegisterStandardWidgets();
    RegisterPresetBrowserComponents();
    const ui::ElementTable& table = ui::ElementTable::Instance();
    for (const TableRow& row : kTable) {
        for (const std::string& name : row.names) {
            // Find gives a null pointer for a name without a row. The check after it is an ASSERT
            // because the following lines read through the pointer, so the first missing name ends
            // the test and later rows are not reported.
            const ui::ElementTable::Row* found = table.Find(name);
            ASSERT_NE(found, nullptr) << "row " << row.number << ": " << name;
            // Compares the class recorded in the row; no component is built here. Classes need not
            // be unique: rows 1 and 41 both expect ui::SmartComponent.
            EXPECT_TRUE(found->created == row.created)
                << "row " << row.number << ": " << name << " creates " << found->created.name();
            EXPECT_EQ(found->buildChildren, row.buildsChildren) << "row " << row.number << ": " << name;
            // A lookup alone can't reveal a name claimed twice, because the first row stays and is
            // found as usual. The list of refused names is where the second attempt shows.
            EXPECT_EQ(table.Refused().count(name), 0u) << "row " << row.number << ": " << name << " registered twice";
            EXPECT_TRUE(found->attributes.IsDeclared())
                << "row " << row.number << ": " << name << " declares no attributes";
        }
    }
    const std::set<std::string> names = TableNames();
    // The reverse direction: a registered name must come from kTable or be one of the names that
    // tests add. The extra names are needed because the probe registered in the next test stays in
    // the shared table, and the order in which tests run may be changed or repeated.
    for (const auto& entry : table.Rows())
        EXPECT_TRUE(names.count(entry.first) != 0 || kTestElements.count(entry.first) != 0)
            << entry.first << " is no element of the language";
}

// Registers the same name twice with rows that differ in class and in children rule. If the second
// replaced the first, even in part, one of the expectations on the row found would fail.
TEST(ElementTable, ASecondRowForANameIsRefusedAndTheFirstStays)
{
    // Not const here, unlike in the test above, because RegisterElement changes the table. The
    // change outlasts this test, which is why the probe's name stands in kTestElements.
    ui::ElementTable& table = ui::ElementTable::Instance();
    // Creates the simplest component and ignores the node and the builder. Its parameter list
    // still has to match that of the other creator, because both are handed to RegisterElement.
    const auto plain = [](const rapidxml::xml_node<>*, const std::string& title, ui::UIBuilder&) {
        return new ui::SmartComponent(title);
    };
    // Hands over to Slider::Create, so the refused row would have a class that is easy to tell
    // from ui::SmartComponent.
    const auto knob = [](const rapidxml::xml_node<>* element, const std::string& title, ui::UIBuilder& builder) {
        return Slider::Create(element, title, builder);
    };
    // The children rule is left out, and the row is expected to have buildChildren true further
    // down, so true is the default. The result isn't checked here; the lookups below show that the
    // row exists.
    table.RegisterElement("element-table-probe", plain, ui::CommonComponentAttributeNames());
    // Passes false for the children rule, the opposite of the first row, and expects the call to
    // report the refusal by its result.
    EXPECT_FALSE(table.RegisterElement("element-table-probe", knob, Slider::Attributes(), false));
    ASSERT_NE(table.Find("element-table-probe"), nullptr);
    // Still the class of the first registration. Had the second one won, this would be Slider and
    // the next check would find false.
    EXPECT_TRUE(table.Find("element-table-probe")->created == typeid(ui::SmartComponent));
    EXPECT_TRUE(table.Find("element-table-probe")->buildChildren);
    // The refusal is also kept under the name, which is the record the first test relies on to
    // find names registered twice.
    EXPECT_EQ(table.Refused().count("element-table-probe"), 1u);
}

/** The element names of the README's table by kind, each as often as it is listed. */
std::multiset<std::string> ReadmeElementNames()
{
    // The path starts from a macro set by the build, so the test doesn't depend on the working
    // directory. If the file can't be opened, the read loop ends at once and the result is empty;
    // the test below then reports every name of the table as missing.
    std::ifstream file(std::string(HARVEN_SOURCE_DIR) + "/README.md");
    // A multiset keeps repeats, so a name listed under two kinds has a count of 2 and can be
    // reported. A set would hide it.
    std::multiset<std::string> names;
    std::string line;
    // Turns true at the heading row and is never reset; the end of the table leaves the loop
    // instead.
    bool inTable = false;
    // Matches text between two backticks, with the text alone as group 1: `knob` gives knob. An
    // empty pair of backticks doesn't match.
    const std::regex quoted("`([^`]+)`");
    while (std::getline(file, line)) {
        // rfind with position 0 can only match at the start of the line, so this means "starts
        // with". The heading has to keep this exact wording and spacing, otherwise the table isn't
        // found and no names are returned.
        if (line.rfind("| kind | element names |", 0) == 0) {
            inTable = true;
            continue;
        }
        // Skips everything before the heading, and the separator row beneath it. That row is
        // recognised by a pipe directly followed by dashes, without a space.
        if (!inTable || line.rfind("|---", 0) == 0)
            continue;
        // The first line that doesn't start with a pipe, a blank one included, ends the table.
        // Other tables further down the README are therefore not read.
        if (line.rfind("|", 0) != 0)
            break;
        // Searching from position 1 passes over the leading pipe and finds the one that closes the
        // kind cell, so backticks in the kind are not taken for element names. For "| knobs |
        // `knob`, `fader` |" that pipe is at 8 and the rest is "| `knob`, `fader` |". Every row
        // needs this second pipe, because substr throws std::out_of_range when find returns npos.
        const std::string column = line.substr(line.find('|', 1));
        // The iterator refers to the string and the regex without copying them, so both have to be
        // named objects that outlive the loop. The default-constructed iterator marks the end. The
        // example row above yields knob and then fader.
        for (std::sregex_iterator it(column.begin(), column.end(), quoted), end; it != end; ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

// Compares the README with kTable, not with the registered table, so it needs no registration.
// Together with the first test it ties the README to the elements that are really registered.
TEST(ElementTable, TheReadmeListsEveryElementNameByKind)
{
    const std::multiset<std::string> listed = ReadmeElementNames();
    const std::set<std::string> names = TableNames();
    // The count must be exactly 1: 0 means the README lacks the name, 2 means it is listed twice.
    // Synonyms count as names of their own, so "double_knob" and "double_fader" both have to be
    // listed.
    for (const std::string& name : names)
        EXPECT_EQ(listed.count(name), 1u) << name << " in the README's table of element names";
    // Catches names that the README still lists after they have left kTable. The names are a set
    // here, so the count can only be 0 or 1.
    for (const std::string& name : listed)
        EXPECT_EQ(names.count(name), 1u) << name << " is listed in the README but is no element";
}

using ElementChildren = EditorTest;

// Shows the children rule at work in a built interface: the same kind of child node is placed in a
// knob, whose row has the rule false, and in a button, whose row has it true. The second half
// shows that element names are case-sensitive.
TEST_F(ElementChildren, AKnobReadsItsChildNodesItselfWhileAButtonsAreBuiltAndLabelIsNoElement)
{
    // The label inside the knob must not make the build fail; it is simply not built as a
    // component. The two labels have different titles so that each can be looked up separately.
    ASSERT_TRUE(Build(R"(<knob title="k" x="0" y="0" w="40" h="40" param="Volume">
                           <label title="inside knob" x="0" y="0" w="10" h="10"/></knob>
                         <button title="b" x="50" y="0" w="40" h="20">
                           <label title="inside button" x="0" y="0" w="10" h="10"/></button>)"))
        << mLog.Text();
    // typeid on the dereferenced pointer gives the class of the object itself, not that of the
    // pointer, so a class derived from Slider would fail here.
    EXPECT_TRUE(typeid(*Get<ui::SmartComponent>("k")) == typeid(Slider));
    // Null is the expected answer: no component with this title was created.
    EXPECT_EQ(Get<ui::SmartComponent>("inside knob"), nullptr);
    ASSERT_NE(Get<ui::SmartComponent>("inside button"), nullptr);
    // Being built is not enough; the label has to be a direct child of the button in the component
    // tree.
    EXPECT_EQ(Get<ui::SmartComponent>("inside button")->getParentComponent(), Get<ui::SmartComponent>("b"));

    // Only "label" is registered, so the capital letter makes it an unknown element and the whole
    // build fails. Case has to be kept in names such as "AdditiveWaveformDisplay" too.
    EXPECT_FALSE(Build(R"(<Label title="capital" x="0" y="0" w="10" h="10"/>)"));
    // The log line has to give the name as it was written, so that the author of a description can
    // find it.
    EXPECT_TRUE(mLog.Contains("Node not existing Label")) << mLog.Text();
}

} // namespace
