// Readers ask only for the attribute names their element declares: built with the read check on,
// every lookup a widget's reader makes (written or not) must be in the list its row declares.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jucevelmoralib/src/DeclarativeUI/AttributeNames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/widgets/FreshBuildTest.h"

namespace {

using ui::AttributeReadCheck;

// Builds widgets one at a time with the read check switched on and asserts that no reader asked
// for a name its element's row leaves out. The check is a switch and a list shared by the whole
// process: lookups add undeclared names to the list while the switch is on, and taking the list
// empties it. So the fixture switches on and empties before a test and switches off after it, and
// a test takes the list after each build, before the next one can add to it. A probe element with
// a deliberate mismatch shows that the check does report.
class DeclaredAttributesTest : public FreshBuildTest
{
protected:
    // The switch is turned on here, before any build, since only lookups made while it is on are
    // recorded.
    DeclaredAttributesTest()
    {
        // Fourteen parameters, as the widgets with the most children below, `param-eq` and
        // `envelopemixer`, bind p1 to p14. They have two choices each, so that widgets which work
        // on a list of choices find one. The values are given by position, so they have to follow
        // the order of the fields in `FakeParam`.
        for (std::uint32_t id = 1; id <= 14; ++id)
            mParams.params[id] = FakeParam{"p" + std::to_string(id), 0.0f, 0.0f, {"a", "b"}, {}, -1, {}};
        AttributeReadCheck::SwitchOn(true);
        // Throws away what earlier code in the same process may have left in the list; otherwise
        // the first element built here would be blamed for it.
        AttributeReadCheck::TakeUndeclaredReads();
    }
    // The switch outlives the fixture, so leaving it on would go on recording in unrelated tests.
    // Being in the destructor, this also runs when an assertion has ended the test early.
    ~DeclaredAttributesTest() override { AttributeReadCheck::SwitchOn(false); }
};

/** `count` parameter children, p1 on. */
std::string Params(int count)
{
    // The names must be those the fixture registers, so `count` may be at most 14. Params(2) gives
    // two children, bound to p1 and p2 in that order; 0 gives an empty string.
    std::string children;
    for (int id = 1; id <= count; ++id)
        children += R"(<multiple_params param="p)" + std::to_string(id) + R"("/>)";
    return children;
}

} // namespace

// A name missing from a row would otherwise go unnoticed, because a lookup for an attribute that
// is not written just finds nothing. Here the lookup itself is recorded, so an optional attribute
// is checked even where the element below does not write it.
TEST_F(DeclaredAttributesTest, EachWidgetReadsOnlyTheNamesItsElementDeclares)
{
    // The list is kept by hand: a new widget is covered only once it has an entry. An entry must
    // hold what its reader needs to get to the end, such as the thirteen parameters of
    // `partialselector`, the titled ones of `adsrenvelope`, or the child "c" that
    // `zoomablecomponent` attaches. Where a reader takes different paths, one entry for each path
    // is needed: `textbox` appears with and without a parameter, and `graduation` once with a
    // parameter and once with its own mapping.
    const std::string elements[] = {
        R"(<label title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<smartcomponent title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<toolbar_preset title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<button title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<icon-button title="e" x="0" y="0" w="10" h="10" icon-text="x"/>)",
        R"(<buttoncontrolled title="e" x="0" y="0" w="10" h="10" param="p1"/>)",
        R"(<icon-buttoncontrolled title="e" x="0" y="0" w="10" h="10" param="p1" icon-text="x"/>)",
        R"(<combobox title="e" x="0" y="0" w="10" h="10" param="p1"/>)",
        R"(<knob title="e" x="0" y="0" w="10" h="10" param="p1"/>)",
        R"(<fader title="e" x="0" y="0" w="10" h="10" param="p1" style="kVerticalFader"/>)",
        R"(<double_knob title="e" x="0" y="0" w="10" h="10" param="p1"/>)",
        R"(<resizablecornercomponent title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<paramtext title="e" x="0" y="0" w="10" h="10" param="p1"/>)",
        R"(<vumeter title="e" x="0" y="0" w="10" h="10" param="p1"/>)",
        R"(<textbox title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<textbox title="e" x="0" y="0" w="10" h="10" param="p1"/>)",
        R"(<cpumeter title="e" x="0" y="0" w="10" h="10" param="p1"/>)",
        R"(<zoomablecomponent title="e" x="0" y="0" w="10" h="10" attached_comp="c">
             <smartcomponent title="c" x="0" y="0" w="10" h="10"/></zoomablecomponent>)",
        R"(<toplevel title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<window title="e" x="0" y="0" w="10" h="10" window-title="w"/>)",
        R"(<dialog title="e" x="0" y="0" w="10" h="10" window-title="w"/>)",
        R"(<okcanceldialog title="e" x="0" y="0" w="10" h="10" window-title="w"/>)",
        R"(<aboutpanel title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<sclist title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<circularbutton title="e" x="0" y="0" w="10" h="10" param="p1"/>)",
        R"(<file_navigator title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<statusbar title="e" x="0" y="0" w="10" h="10" param="p1"/>)",
        R"(<logger_output title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<adsrenvelope title="e" x="0" y="0" w="10" h="10"><multiple_params param="p1" title="attack"/>
           <multiple_params param="p2" title="peak"/><multiple_params param="p3" title="decay"/>
           <multiple_params param="p4" title="sustain"/><multiple_params param="p5" title="release"/></adsrenvelope>)",
        R"(<kbdrangeselector title="e" x="0" y="0" w="10" h="10"><multiple_params param="p1"/>
           <multiple_params param="p2"/><multiple_params param="p3"/><multiple_params param="p4"/></kbdrangeselector>)",
        R"(<cablemanager title="e" x="0" y="0" w="10" h="10" nb-inputs="2" nb-outputs="1" none-index="0" gravity="1"
             cable_tension="1"><multiple_params param="p1"/><multiple_params param="p2"/>
             <input-submenu title="s" display-order="0_1"/>
             <cableinput title="e In 1" x="0" y="0" w="10" h="10" param="p1" none-index="0" bypass-index="1">
               <submenu title="s" display-order="0_1"/></cableinput>
             <cableinput title="e In 2" x="0" y="0" w="10" h="10" param="p2" none-index="0"/>
             <cableoutput title="e Out 1" x="0" y="0" w="10" h="10" out-target="a" cable-color="FF000000"/>
           </cablemanager>)",
        R"(<graduation title="e" x="0" y="0" w="10" h="10" param="p1" padding="1" graduation-step="0.5"/>)",
        R"(<graduation title="e" x="0" y="0" w="10" h="10" mapping-min="0" mapping-max="2" mapping-type="linear"
             mapping-precision="1" min-distance="5" factor="2" style="left-to-right"/>)",
        R"(<joystick title="e" x="0" y="0" w="10" h="10" image-nb="1" mapping-min="0" mapping-max="1" rotate="1">
             <multiple_params param="p1"/><multiple_params param="p2"/></joystick>)",
        R"(<partialselector title="e" x="0" y="0" w="10" h="10" partial-default-color="FF000000"
             allow-empty-selection="1" multi-select-order="0"><multiple_params param="p1"/><multiple_params param="p2"/>
           <multiple_params param="p3"/><multiple_params param="p4"/><multiple_params param="p5"/>
           <multiple_params param="p6"/><multiple_params param="p7"/><multiple_params param="p8"/>
           <multiple_params param="p9"/><multiple_params param="p10"/><multiple_params param="p11"/>
           <multiple_params param="p12"/><multiple_params param="p13"/></partialselector>)",
        R"(<matrixhighlight title="e" x="0" y="0" w="10" h="10" columns="2" color="FF000000" hl-color="FFFFFFFF">
             <matrixline title="e1" x="0" y="0" w="10" h="10" param="p1" nb-column="2" mask="3" mouse-to-parent="1"/>
           </matrixhighlight>)",
        R"(<timeruler title="e" x="0" y="0" w="10" h="10" max_time="10" ruler_height="5" default_zoom="2"
             zoom_reset="1" max-zoom-factor="8"/>)",
        R"(<step-sequencer title="e" x="0" y="0" w="10" h="10" max-step="2" off-color="FF000000" accent-color="FF000000"
             current-color="FF000000" step-bg-color="FF000000" length-over-color="FF000000"
             current-text-color="FF000000"><multiple_params param="p1"/><multiple_params param="p2"/>
           <multiple_params param="p3"/><multiple_params param="p4"/><multiple_params param="p5"/>
           <multiple_params param="p6"/><multiple_params param="p7"/><multiple_params param="p8"/></step-sequencer>)",
        R"(<rangeselector title="e" x="0" y="0" w="10" h="10" internal="0" param-id-start="p1" param-id-stop="p2"
             split-param-stop="p3" split-param-start="p4" selector-color="FF000000">
             <smartcomponent title="e_Child" x="0" y="0" w="10" h="10"/></rangeselector>)",
        R"(<envelopemixer title="e" x="0" y="0" w="10" h="10" mouse-precision="2" mouse-precision-finetune="1"
             compute-coeff="1" line-color="FF000000" hl-line-color="FF000000">
           <multiple_params param="p1"/><multiple_params param="p2"/><multiple_params param="p3"/>
           <multiple_params param="p4"/><multiple_params param="p5"/><multiple_params param="p6"/>
           <multiple_params param="p7"/><multiple_params param="p8"/><multiple_params param="p9"/>
           <multiple_params param="p10"/><multiple_params param="p11"/><multiple_params param="p12"/>
           <multiple_params param="p13"/><multiple_params param="p14"/></envelopemixer>)",
        R"(<spinner title="e" x="0" y="0" w="10" h="10" spinning="0" period="1"/>)",
        R"(<histogram title="e" x="0" y="0" w="10" h="10" bars-count="2" signed="1" shift="0.5">)" + Params(2) +
            "</histogram>",
        R"(<waveformdisplay title="e" x="0" y="0" w="10" h="10" wave-color="FF000000" axis-color="FF000000"
             centered="0"><multiple_params param="p1" title="WaveForm"/><multiple_params param="p2" title="Phase"/>
           </waveformdisplay>)",
        R"(<modulation-curve title="e" x="0" y="0" w="10" h="10" line-color="FF000000" arrow-color="FF000000"
             background-color="FF000000">)" + Params(4) + "</modulation-curve>",
        R"(<envelopeeditor title="e" x="0" y="0" w="10" h="10" mouse-precision="2" mouse-precision-finetune="1"
             y5-locked="1" line-color="FF000000">)" + Params(10) + "</envelopeeditor>",
        R"(<multipointenvelopeditor title="e" x="0" y="0" w="10" h="10" param="p1" max-points="2"
             segment-color="FF000000" cursor-width="2" cursor-rate="1" cursor-color="FF000000" min-x="0" max-x="1"
             min-y="0" max-y="1" max-tension="2">)" + Params(4) + "</multipointenvelopeditor>",
        R"(<param-eq title="e" x="0" y="0" w="10" h="10" color="FF000000" point-size="4" min-freq="20" max-freq="20000"
             dB-lines="4" freq-lines="4" draw-grid="0" draw-glow="1" min1="1" max1="2" min4="1" max4="2">)" +
            Params(14) + "</param-eq>",
        R"(<galaxy-screen title="e" x="0" y="0" w="10" h="10" background-color="FF000000" axis-color="FF000000">)" +
            Params(4) + "</galaxy-screen>",
        R"(<distortion-screen title="e" x="0" y="0" w="10" h="10" param="p1" background-color="FF000000"
             curve-color="FF000000"/>)",
        R"(<curve-editor title="e" x="0" y="0" w="10" h="10" color="FF000000" glow-size="2" alpha-value="0.5">)" +
            Params(2) + "</curve-editor>",
        R"(<reverb-screen title="e" x="0" y="0" w="10" h="10" color="FF000000">)" + Params(2) + "</reverb-screen>",
        R"(<curve-small-view title="e" x="0" y="0" w="10" h="10" color="FF000000">)" + Params(2) +
            "</curve-small-view>",
        R"(<param-label title="e" x="0" y="0" w="10" h="10" param="p1" unit="ms" min-val="0" max-val="10"/>)",
        R"(<modulemanager title="e" x="0" y="0" w="10" h="10" empty-index="0">)" + Params(2) + "</modulemanager>",
        R"(<instrument-viewer title="e" x="0" y="0" w="10" h="10" attached_comp="c" fit-instrument="0">
             <smartcomponent title="c" x="0" y="0" w="10" h="10"/></instrument-viewer>)",
        R"(<voicemodulator title="e" x="0" y="0" w="10" h="10" param="p1" active-color="FF000000"/>)",
        R"(<basiccurveeditor title="e" x="0" y="0" w="10" h="10" seqxaxisconstraint="1" firstxaxisfixed="1"
             lastxaxisfixed="1" gap-size="2"/>)",
        R"(<stomps title="e" x="0" y="0" w="10" h="10" nb-effects="3">)" + Params(3) + "</stomps>",
        R"(<effect-pedals title="e" x="0" y="0" w="10" h="10" nb-slots="2" slot-width="10">)" + Params(3) +
            "</effect-pedals>",
        R"(<stomp-cable title="e" x="0" y="0" w="10" h="10" from-slot="1" to-slot="2"/>)",
        R"(<xyparameterpin title="e" x="0" y="0" w="10" h="10">)" + Params(2) + "</xyparameterpin>",
        R"(<AdditiveWaveformDisplay title="e" x="0" y="0" w="10" h="10">)" + Params(2) + "</AdditiveWaveformDisplay>",
        R"(<timesliceselector title="e" x="0" y="0" w="10" h="10">)" + Params(2) + "</timesliceselector>",
        R"(<vocalfilter title="e" x="0" y="0" w="10" h="10">)" + Params(2) + "</vocalfilter>",
        R"(<waveform_viewer title="e" x="0" y="0" w="10" h="10"/>)",
        R"(<browsablevelocityeditor title="e" x="0" y="0" w="10" h="10"/>)",
    };
    // An element inside another, such as `cableinput` in `cablemanager`, is read in the same
    // build, so its undeclared names turn up under the outer entry.
    for (const std::string& element : elements) {
        // The build has to succeed for the next check to mean anything: a reader that stopped at
        // an error would not have asked for its remaining names, and the list would be empty for
        // the wrong reason. The failed expectation does not stop the loop, so one run shows all
        // the elements at fault.
        EXPECT_EQ(BuildAlone(element), "built") << element;
        // Taking the list also clears it for the next element. Comparing with an empty vector, not
        // just testing for emptiness, makes a failure print the names to add.
        EXPECT_EQ(AttributeReadCheck::TakeUndeclaredReads(), std::vector<std::string>{}) << element;
    }
}

// Proves that the check can fail. Without it, the long test above would pass just as well if
// nothing were ever recorded. The probe is registered in the one table of the process and stays
// there afterwards, so its name must not be that of a real element.
TEST_F(DeclaredAttributesTest, ANameTheReaderAsksForButItsElementDoesNotDeclareIsFound)
{
    // A reader that asks for one name more than its row declares.
    ui::ElementTable::Instance().RegisterElement(
        "declared-attributes-probe",
        [](const rapidxml::xml_node<>* element, const std::string& title, ui::UIBuilder& builder) -> ui::SmartComponent* {
            // The reader is made from the element itself, which is how a lookup is matched to the
            // row of that element's name.
            const Velmora::JuceVelmoraLib::WidgetAttributeReader reader(element, builder.GetRootAttribute());
            reader.Text("declared");
            // Neither this name nor the one before is written in the probe's description. Only the
            // declaration tells them apart, so a report of this one alone shows that the check
            // goes by the row and not by what the description holds.
            reader.Text("undeclared");
            // An ordinary component is enough, since only the lookups matter, but the build needs
            // one to answer "built".
            return new ui::SmartComponent(title);
        },
        ui::AttributeNames{"declared"}.Add(ui::CommonComponentAttributeNames()));
    EXPECT_EQ(BuildAlone(R"(<declared-attributes-probe title="e" x="0" y="0" w="10" h="10"/>)"), "built");
    // An entry has the form "element: name". There is exactly one, so the title, position and size
    // looked up for a component are covered by the common names that the row adds to its own.
    EXPECT_EQ(AttributeReadCheck::TakeUndeclaredReads(),
              std::vector<std::string>{"declared-attributes-probe: undeclared"});

    // Off, nothing is checked.
    AttributeReadCheck::SwitchOn(false);
    // The same probe makes the same undeclared lookup again, so only the switch can account for
    // the empty list that follows. The list was emptied just above, so nothing from the first
    // build can remain in it.
    EXPECT_EQ(BuildAlone(R"(<declared-attributes-probe title="f" x="0" y="0" w="10" h="10"/>)"), "built");
    EXPECT_EQ(AttributeReadCheck::TakeUndeclaredReads(), std::vector<std::string>{});
}
