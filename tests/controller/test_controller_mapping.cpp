/*
 * Runs a hosted plug-in controller on product files written for the test and checks how a macro
 * and a knob are mapped to the parameters they move. The fixture writes the content and mapping
 * files first and then initializes the controller, which reads them, and shows a multi preset so
 * that slot 0 is current. The tests set parameters and touch controls as an editor or host would.
 * They read the outcome from parameter values, from mapping parameters that hold a destination's
 * index, from selector texts and from the log. Derived fixtures write their own resource files in
 * their constructors, ahead of that start.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ControllerTestSupport.h"
#include "MappingTestSupport.h"
#include "wrapperlib/src/Params/ParamMappingMgr.h"
#include "wrapperlib/src/VST3/PresetManager.h"

namespace {

using namespace Steinberg;
using namespace ControllerTest;
using Velmora::WrapperLib::BaseController;
using Velmora::WrapperLib::ChangeOrigin;
using Velmora::WrapperLib::ChangeTypeOf;
using Velmora::WrapperLib::ParamMappingMgr;
using Velmora::WrapperLib::ParamValue;

constexpr std::int32_t kMacro = 5;
constexpr std::int32_t kKnob = 6;
// These ids have the top bit set, so as signed 32-bit numbers they are negative: 0x8000000A
// becomes -2147483638. The cast is needed because the unsigned literal does not fit the signed
// type without narrowing.
constexpr std::int32_t kTarget1 = static_cast<std::int32_t>(0x8000000Au);
constexpr std::int32_t kTarget2 = static_cast<std::int32_t>(0x8000000Bu);
constexpr std::int32_t kAmount1 = static_cast<std::int32_t>(0x8000000Cu);
constexpr std::int32_t kAmount2 = static_cast<std::int32_t>(0x8000000Du);
constexpr std::int32_t kKnobTarget = static_cast<std::int32_t>(0x8000000Eu);
constexpr std::int32_t kMapAssignMode = static_cast<std::int32_t>(0x8000000Fu);
constexpr std::int32_t kMacroEdited = static_cast<std::int32_t>(0x80000011u);
constexpr std::int32_t kMacroAssignIndex = static_cast<std::int32_t>(0x80000012u);
constexpr std::int32_t kAssignTarget = static_cast<std::int32_t>(0x80000013u);
constexpr std::int32_t kMacroName = static_cast<std::int32_t>(0x80000014u);
constexpr std::int32_t kMidiController = static_cast<std::int32_t>(0x80000015u);
constexpr std::int32_t kMapControllerTab = static_cast<std::int32_t>(0x80000010u);

/** The destination index a mapping parameter holds (-1 for none). */
std::int32_t HeldIndex(BaseController& controller, std::int32_t mappingParam)
{
    const void* data = nullptr;
    std::int32_t size = 0;
    controller.GetParamInterface(mappingParam)->GetValue().GetData(data, size);
    // Starts at -2, which is neither a destination index nor the -1 for none, so a parameter whose
    // data is not exactly four bytes fails a check for -1 as well instead of passing as unmapped.
    std::int32_t held = -2;
    if (size == 4)
        std::memcpy(&held, data, 4);
    return held;
}

// Stands in for an editor control that displays a mapping. The index says what it displays: 0 is a
// macro's first position, while -1 is the control itself, as used for the knob and for a macro's
// own name.
class RecordingSelector : public Velmora::WrapperLib::IMappingSelector
{
public:
    RecordingSelector(std::int32_t index, bool prefix) : mIndex(index), mPrefix(prefix) {}
    void SetText(const std::string& text) override { mText = text; }
    std::int32_t GetMappingIndex() const override { return mIndex; }
    bool ShowsPrefix() const override { return mPrefix; }
    // Starts with a text the tests never expect, so a selector that was never told anything can be
    // told apart from one set to an empty text.
    std::string mText = "unset";

private:
    std::int32_t mIndex;
    bool mPrefix;
};

class ControllerMapping : public ParamsTest::FreshSingletons
{
protected:
    ControllerMapping()
    {
        // Both files have to be in place before SetUp initializes the controller. The constructor
        // of a derived fixture runs after this one and still before SetUp, so it can overwrite
        // either file.
        mProduct.WriteResource(ProductFolder::ContentFileName(), MappingContentXml());
        mProduct.WriteResource("mapping.pref.xml", kMappingFile);
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // controller without checking again that it started.
        ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text();
        ShowMulti(*mHosted.controller);
    }

    /** The pages show slot 0 while the current preset is a multi. */
    static void ShowMulti(BaseController& controller) { ShowMultiPreset(controller); }

    // Sets one parameter as if a controller had moved it, unless another change type is given. The
    // type matters: some types make the mapping recompute its destinations and others do not.
    void Set(std::int32_t id, float value, std::int32_t changeType = ChangeTypeOf(ChangeOrigin::kController))
    {
        mHosted.controller->SetParamFromX(changeType, id, ParamValue(value));
    }

    /** Assigns the edited macro's position through the macro assign mode and a touch. */
    void AssignMacroPosition(std::int32_t position, std::int32_t touched)
    {
        // The macro has to be chosen before the position, because the position belongs to the
        // macro being edited. The touch must come last, while the assign mode is still on.
        Set(kMacroEdited, 0.5f);                                        // item 1: Macro1
        // Item 0 is off, so position 0 is item 1 and position 1 is item 2 of three. The added 0.01
        // keeps the value clear of the exact third: position 0 gives about 0.343, position 1 about
        // 0.677.
        Set(kMacroAssignIndex, static_cast<float>(position + 1) / 3.0f + 0.01f); // item position + 1
        mHosted.controller->SetLastSelectedParameterId(touched, false, nullptr);
        // Leaves the assign mode, so that a later touch is not taken as a new destination for this
        // position.
        Set(kMacroAssignIndex, 0.0f);
    }

    ParamMappingMgr& Pages() { return mHosted.controller->GetParamMappingMgr(); }

    // The order of these members matters: the hosted controller is declared last and so destroyed
    // first, while the product folder and the log capture still exist.
    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
};

TEST_F(ControllerMapping, TheConfigurationAndTheContentGiveTheMacroAndTheMappedControl)
{
    EXPECT_EQ(Pages().GetFamilies().size(), 4u);
    EXPECT_EQ(Pages().GetMacroIds(), std::vector<std::int32_t>({kMacro}));
    EXPECT_EQ(Pages().GetCurrentSlot(), 0u);
    // A macro position and the knob start differently under the same configuration: the position
    // stays empty until something is assigned, while the knob is mapped at once.
    EXPECT_EQ(HeldIndex(*mHosted.controller, kTarget1), -1) << "no default mapping for the macro";
    EXPECT_EQ(HeldIndex(*mHosted.controller, kKnobTarget), kCutoff) << "the knob takes its list's first entry";
    std::int32_t destination = -1;
    EXPECT_TRUE(Pages().GetSingleDestination(kKnob, destination));
    EXPECT_EQ(destination, kCutoff);
    EXPECT_FALSE(Pages().GetSingleDestination(kMacro, destination)) << "a macro has no single destination";
    EXPECT_FALSE(mLog.Contains("Couldn't find parameter")) << mLog.Text();
    EXPECT_FALSE(mLog.Contains("Can't find mapping family")) << mLog.Text();
}

// A destination's value is its base plus the macro times (2 x amount - 1), limited to 0..1. An
// amount of 1 thus adds the macro, 0 subtracts it and 0.5 leaves the base alone. The table runs in
// order and each row starts from the state the row before it left.
TEST_F(ControllerMapping, AMacroMovesEachDestinationByItsAmountAndKeepsDirectChangesAsBase)
{
    AssignMacroPosition(0, kVolume);
    AssignMacroPosition(1, kCutoff);
    ASSERT_EQ(HeldIndex(*mHosted.controller, kTarget1), kVolume) << mLog.Text();
    ASSERT_EQ(HeldIndex(*mHosted.controller, kTarget2), kCutoff);
    Set(kAmount1, 1.0f);
    Set(kAmount2, 0.0f);

    struct Step
    {
        const char* what;
        std::int32_t id;
        float value;
        float volume;
        float cutoff;
    };
    // The clamp applies to the result and not to the base: with the macro at 0.5 the cutoff would
    // be 0.25 - 0.5, shows 0, and still returns to 0.25 when the macro goes back to 0. A direct
    // change is stored without the macro's share, so 0.9 at macro 0.25 gives a base of 0.65.
    const Step steps[] = {
        {"macro up: +1 x 0.25 and -1 x 0.25", kMacro, 0.25f, 0.75f, 0.0f},
        {"the second destination is clamped at 0", kMacro, 0.5f, 1.0f, 0.0f},
        {"back to the base values", kMacro, 0.0f, 0.5f, 0.25f},
        {"a direct change at macro 0 sets the base", kVolume, 0.3f, 0.3f, 0.25f},
        {"macro again", kMacro, 0.25f, 0.55f, 0.0f},
        {"a direct change keeps the macro's offset", kVolume, 0.9f, 0.9f, 0.0f},
        {"macro down: the base is 0.9 - 0.25", kMacro, 0.0f, 0.65f, 0.25f},
        {"an amount of 0.5 contributes nothing", kAmount1, 0.5f, 0.65f, 0.25f},
    };
    for (const Step& step : steps)
    {
        // Direct changes of the volume come in as host changes and the other rows as controller
        // moves, so the table covers a change from outside as well as the macro's own.
        Set(step.id, step.value,
            step.id == kVolume ? ChangeTypeOf(ChangeOrigin::kHost) : ChangeTypeOf(ChangeOrigin::kController));
        EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), step.volume) << step.what;
        EXPECT_FLOAT_EQ(mHosted.ValueOf(kCutoff), step.cutoff) << step.what;
    }
    Set(kMacro, 1.0f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 0.65f) << "amount 0.5";

    // The manager's own change types and previews do not recompute the destinations.
    for (std::int32_t type : {6, 7, 8})
    {
        // With amount 1 and the macro at 1 the volume is 0.65 + 1, limited to 1. Taking the macro
        // to 0 would bring it back to 0.65 if the destinations were recomputed, so an unchanged 1
        // shows that they were not. The last line of the loop puts the macro back for the next
        // type.
        Set(kAmount1, 1.0f);
        const float before = mHosted.ValueOf(kVolume);
        Set(kMacro, 0.0f, type);
        EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), before) << "change type " << type;
        Set(kMacro, 1.0f);
    }
}

TEST_F(ControllerMapping, RemappingAMacroPositionGivesTheOldDestinationItsValueWithoutTheMacro)
{
    AssignMacroPosition(0, kVolume);
    Set(kAmount1, 1.0f);
    Set(kMacro, 0.2f);
    ASSERT_FLOAT_EQ(mHosted.ValueOf(kVolume), 0.7f);
    AssignMacroPosition(0, kBrightness);
    // The macro's share of 0.2 is taken off the volume (0.7 - 0.2) and put on the brightness (0.5
    // + 0.2). Without the first step the old destination would keep an offset that no macro could
    // remove any more.
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 0.5f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kBrightness), 0.7f);
    EXPECT_EQ(HeldIndex(*mHosted.controller, kTarget1), kBrightness);
}

// The state is saved with the macro away from 0, so the stored values already contain its share.
// The new controller has to work back to the bases, 0.75 - 0.25 for the volume and 0 + 0.25 for
// the cutoff, or the macro would be added a second time.
TEST_F(ControllerMapping, AMacroPageAssignmentIsSavedInTheHostStateAndAppliedByANewController)
{
    AssignMacroPosition(0, kVolume);
    AssignMacroPosition(1, kCutoff);
    Set(kAmount1, 1.0f);
    Set(kAmount2, 0.0f);
    Set(kMacro, 0.25f);
    IPtr<MemoryStream> saved = owned(new MemoryStream());
    ASSERT_EQ(mHosted.controller->getState(saved), kResultOk);

    HostedController other;
    ASSERT_EQ(other.Initialize(), kResultOk);
    ASSERT_EQ(other.controller->setState(StreamOf(BytesOf(*saved))), kResultOk);

    EXPECT_EQ(HeldIndex(*other.controller, kTarget1), kVolume);
    EXPECT_EQ(HeldIndex(*other.controller, kTarget2), kCutoff);
    EXPECT_FLOAT_EQ(other.ValueOf(kMacro), 0.25f);
    EXPECT_FLOAT_EQ(other.ValueOf(kVolume), 0.75f);

    // Applied: the macro moves its destinations from their restored base values.
    other.controller->SetParamFromX(ChangeTypeOf(ChangeOrigin::kHost), kMacro, ParamValue(0.0f));
    EXPECT_FLOAT_EQ(other.ValueOf(kVolume), 0.5f);
    EXPECT_FLOAT_EQ(other.ValueOf(kCutoff), 0.25f);
    other.controller->SetParamFromX(ChangeTypeOf(ChangeOrigin::kHost), kMacro, ParamValue(0.5f));
    EXPECT_FLOAT_EQ(other.ValueOf(kVolume), 1.0f);
    EXPECT_FLOAT_EQ(other.ValueOf(kCutoff), 0.0f);
}

// The mode works in two touches: the first picks the control to map, the second its destination.
// In between, the assign target parameter shows the destination the control has so far, and -1
// before the first touch.
TEST_F(ControllerMapping, TheMapAssignModeMakesATouchedControlTheTargetAndTheNextTouchItsDestination)
{
    // MIDI learn is switched on first so that the next line has a mode to end. Both modes act on a
    // touch, so they must not be on together.
    Set(static_cast<std::int32_t>(BaseController::kParamIdMidiAssign), 1.0f);
    Set(kMapAssignMode, 1.0f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(static_cast<std::int32_t>(BaseController::kParamIdMidiAssign)), 0.0f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kAssignTarget), -1.0f);
    EXPECT_TRUE(Pages().IsMapAssignModeOn());

    mHosted.controller->SetLastSelectedParameterId(kKnob, false, nullptr);
    EXPECT_EQ(Pages().GetAssignTarget(), kKnob);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kAssignTarget), static_cast<float>(kCutoff)) << "its current destination";
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kSelected), static_cast<float>(kKnob));

    // Gives the wave a value of its own before it is touched, so the knob's 0.7 below can only
    // come from its new destination.
    Set(kWave, 0.7f);
    mHosted.controller->SetLastSelectedParameterId(kWave, false, nullptr);
    EXPECT_EQ(HeldIndex(*mHosted.controller, kKnobTarget), kWave);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kAssignTarget), static_cast<float>(kWave));
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kKnob), 0.7f) << "the control takes over its destination's value";
    EXPECT_EQ(Pages().GetDisplayText(kKnob, true), "Main Wave");

    // The control and its destination follow each other.
    Set(kKnob, 0.2f, ChangeTypeOf(ChangeOrigin::kHost));
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kWave), 0.2f);
    Set(kWave, 0.6f, ChangeTypeOf(ChangeOrigin::kHost));
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kKnob), 0.6f);

    // MIDI learn on the control learns its destination.
    Set(kMapAssignMode, 0.0f);
    Set(static_cast<std::int32_t>(BaseController::kParamIdMidiAssign), 1.0f);
    mHosted.controller->SetLastSelectedParameterId(kKnob, false, nullptr);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kSelected), static_cast<float>(kWave));
}

TEST_F(ControllerMapping, SwitchingOneAssignModeOnSwitchesTheOthersOff)
{
    Set(kMapAssignMode, 1.0f);
    Set(kMacroAssignIndex, 0.5f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kMapAssignMode), 0.0f);
    EXPECT_TRUE(Pages().IsMacroAssignModeOn());
    EXPECT_FALSE(Pages().IsMapAssignModeOn());
    Set(static_cast<std::int32_t>(BaseController::kParamIdMidiAssign), 1.0f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kMacroAssignIndex), 0.0f);
    EXPECT_FALSE(Pages().IsMacroAssignModeOn());
}

// Covers the path an editor takes: register selectors, list the choices, resolve a chosen name to
// a parameter. Selectors are handed over as plain pointers to locals, so the controller has to be
// terminated before this test returns.
TEST_F(ControllerMapping, TheEditorsChoicesSelectorsAndResolvedNames)
{
    RecordingSelector knob(-1, true);
    RecordingSelector position0(0, false);
    RecordingSelector macro(-1, false);
    Pages().RegisterSelector("Knob", &knob);
    Pages().RegisterSelector("Macro1", &position0);
    Pages().RegisterSelector("Macro1", &macro);
    RecordingSelector ignored(-1, false);
    Pages().RegisterSelector("Volume", &ignored); // not a mapped parameter

    using Choices = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Pages().GetMappingChoices("Macro1", false),
              Choices({{"Volume", "Volume"}, {"Cutoff", "Filter Cutoff"}, {"-", "-"}}))
        << "the unselectable entry is left out; the list ends with none";
    EXPECT_EQ(Pages().GetMappingChoices("Knob", true),
              Choices({{"Cutoff", "Main Filter Cutoff"}, {"Wave", "Main Wave"}, {"-", "-"}}));

    // The third argument is the position, -1 for a control with a single mapping. The last one is
    // 0 where the name is the destination itself and 1 where it names another control whose
    // mapping is to be followed.
    EXPECT_TRUE(Pages().ResolveMappedParam("Macro1", "Volume", 0, 0));
    EXPECT_EQ(position0.mText, "Volume");
    EXPECT_EQ(macro.mText, "Macro1") << "a macro's own selector shows its name";
    EXPECT_EQ(HeldIndex(*mHosted.controller, kTarget1), kVolume);

    EXPECT_FALSE(Pages().ResolveMappedParam("Knob", "NoSuchParam", -1, 0));
    EXPECT_EQ(HeldIndex(*mHosted.controller, kKnobTarget), -1) << "an unknown name clears the mapping";
    EXPECT_EQ(knob.mText, "");
    EXPECT_TRUE(Pages().ResolveMappedParam("Knob", "Brightness", -1, 0));
    EXPECT_EQ(knob.mText, "Main Brightness");
    // A destination in use that the page lacks joins the choices once the slot is read again.
    ShowMulti(*mHosted.controller);
    EXPECT_EQ(Pages().GetMappingChoices("Knob", false).size(), 4u) << "Brightness added before \"-\"";
    EXPECT_EQ(Pages().GetMappingChoices("Knob", false)[2].first, "Brightness");

    // Following the knob's mapping: the macro position takes the knob's destination.
    EXPECT_TRUE(Pages().ResolveMappedParam("Macro1", "Knob", 1, 1));
    EXPECT_EQ(HeldIndex(*mHosted.controller, kTarget2), kBrightness);
    // A macro cannot be followed: the position is cleared.
    EXPECT_TRUE(Pages().ResolveMappedParam("Knob", "Macro1", -1, 1));
    EXPECT_EQ(HeldIndex(*mHosted.controller, kKnobTarget), -1);

    std::int32_t index = 0;
    // Macro indexes count from 1, the same item number that AssignMacroPosition selects for this
    // macro.
    EXPECT_TRUE(Pages().GetMacroIndex("Macro1", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(Pages().GetMacroIndex("Volume", index));
    EXPECT_EQ(mHosted.Terminate(), kResultOk) << "the selectors live until the controller ends";
    EXPECT_EQ(knob.mText, "");
}

TEST_F(ControllerMapping, MappedControlsCarryTheirDestinationsNameToTheHost)
{
    ASSERT_TRUE(Pages().ResolveMappedParam("Knob", "Wave", -1, 0));
    Velmora::WrapperLib::VstParam* knob = mHosted.controller->GetVstParam(kKnob);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetName(), "Main Wave");
    // A VST3 host is told to read parameter titles again through a restart notification, so a
    // rename without one could leave the old name on show.
    EXPECT_FALSE(mHosted.handler->mRestarts.empty());
}

TEST_F(ControllerMapping, NamingAMacroRenamesItForTheHostAndInItsSelectors)
{
    RecordingSelector macro(-1, false);
    Pages().RegisterSelector("Macro1", &macro);
    ASSERT_TRUE(Pages().ResolveMappedParam("Macro1", "Volume", 0, 0));
    ParamValue name;
    // The name travels as a raw block of 16 bytes, zero-filled behind the text. The expected names
    // are plain "Sweep", so the padding must not end up in the string.
    const char text[16] = "Sweep";
    name.SetData(text, sizeof(text));
    mHosted.controller->SetParamFromX(ChangeTypeOf(ChangeOrigin::kController), kMacroName, name);
    EXPECT_EQ(Pages().GetMacroNames(), std::vector<std::string>({"Sweep"}));
    EXPECT_EQ(mHosted.controller->GetVstParam(kMacro)->GetName(), "Sweep");
    EXPECT_EQ(macro.mText, "Sweep");
    EXPECT_EQ(Pages().GetDisplayText(kMacro, false), "Sweep");
    EXPECT_EQ(mHosted.Terminate(), kResultOk) << "the selector lives until the controller ends";
}

// The values fit three equal ranges: 0.34 x 3 is just over 1 and gives slot 1, 0.5 x 3 = 1.5 also
// gives 1, and 1.0, which would be 3, gives the last slot, 2.
TEST_F(ControllerMapping, TheShownSlotFollowsMapControllerTabAndTheCurrentPresetsMode)
{
    const struct
    {
        float tab;
        std::uint32_t slot;
    } cases[] = {{0.5f, 1}, {1.0f, 2}, {0.34f, 1}, {0.0f, 0}};
    for (const auto& c : cases)
    {
        // Switched on again for each case, because a change of slot ends this mode. The cases move
        // through slots 1, 2, 1 and 0, so each one does change the slot.
        Set(kMacroAssignIndex, 0.5f);
        Set(kMapControllerTab, c.tab);
        EXPECT_EQ(Pages().GetCurrentSlot(), c.slot) << c.tab;
    }
    Set(kMapControllerTab, 0.5f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kMacroAssignIndex), 0.0f) << "a change of slot ends the macro assign mode";

    // A single preset shows slot 1, whatever is asked.
    Velmora::JuceVelmoraLib::PresetData single = mHosted.controller->GetPresetManager()->GetCurrentState().mPreset;
    single.mId.mMode = Velmora::JuceVelmoraLib::kMode_Single;
    mHosted.controller->GetPresetManager()->SetCurrentPreset(single, 0);
    EXPECT_EQ(Pages().GetCurrentSlot(), 1u);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kMapControllerTab), 0.33333334f);
    Set(kMapControllerTab, 0.0f);
    EXPECT_EQ(Pages().GetCurrentSlot(), 1u);
}

/** The knob's destinations come from slot 1, which this instrument does not use. */
class ControllerMappingOtherSlot : public ControllerMapping
{
protected:
    ControllerMappingOtherSlot()
    {
        // Overwrites the file of the base fixture. The knob's list names slot 1 while the other
        // lists follow the current slot, so only the knob is left without a usable destination.
        mProduct.WriteResource("mapping.pref.xml", R"(<rootnode>
  <param name="Macro1_Target" dest_slot="current"><dest name="Volume"/></param>
  <param name="Knob_Target" dest_slot="1"><dest name="Cutoff"/></param>
  <param name="__Mapped__" dest_slot="current" default_mapping="0"><dest name="Volume"/></param>
  <param name="__HW_Mapped__" dest_slot="current" default_mapping="0"><dest name="Volume"/></param>
</rootnode>)");
    }
};

TEST_F(ControllerMappingOtherSlot, ATouchOutsideTheTargetsSlotIsRefusedButPublished)
{
    EXPECT_TRUE(mLog.Contains("ParamMappingMgr: Can't find parameter 'Cutoff' in slot 0")) << mLog.Text();
    EXPECT_EQ(HeldIndex(*mHosted.controller, kKnobTarget), -1);
    EXPECT_EQ(HeldIndex(*mHosted.controller, kTarget1), kVolume) << "default mapping by position";
    Set(kMapAssignMode, 1.0f);
    mHosted.controller->SetLastSelectedParameterId(kKnob, false, nullptr);
    ASSERT_EQ(Pages().GetAssignTarget(), kKnob);
    // The wave is refused because the knob's destinations belong to slot 1, and the knob stays
    // unmapped. The assign target parameter nevertheless shows the touched wave, so it reports the
    // last touch and not the mapping in force.
    mHosted.controller->SetLastSelectedParameterId(kWave, false, nullptr);
    EXPECT_TRUE(mLog.Contains("Cannot assign parameter 6 to parameter 2 on slot 1")) << mLog.Text();
    EXPECT_EQ(HeldIndex(*mHosted.controller, kKnobTarget), -1);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kAssignTarget), static_cast<float>(kWave));
}

/** A hardware controller of the product folder's description file. */
class ControllerHardware : public ControllerMapping
{
protected:
    ControllerHardware()
    {
        // The folder and the description file must exist before SetUp, as the descriptions are
        // read while the controller initializes.
        boost::filesystem::create_directories(mProduct.Resources() + "/controllers");
        mProduct.WriteResource("controllers/controllers.prefmidi.xml", R"(<rootnode>
  <defaultcontroller name="No Controller"/>
  <controller name="Pad" midiname="Pad MIDI 1">
    <actions type="set_value" version="1"><param param="Volume" itemid="1"/></actions>
  </controller>
  <defaultmidiconfig name="No Controller"/>
  <midiconfig name="No Controller"/>
  <midiconfig name="Pad"><assignment controller="21" channel="0" param="Volume"/></midiconfig>
</rootnode>)");
    }
};

TEST_F(ControllerHardware, TheDescriptionsAreReadAtStartAndMidiControllerSelectsOne)
{
    Velmora::WrapperLib::OutputMidiManager& feedback = mHosted.controller->GetOutputMidiManager();
    ASSERT_EQ(feedback.GetControllers().size(), 2u) << mLog.Text();
    EXPECT_EQ(feedback.GetControllers()[1].mName, "Pad") << "after the default entry";
    // The parameter selects from the list by position: with two entries, 1.0 is the last, "Pad",
    // and 0.0 the default entry.
    Set(kMidiController, 1.0f);
    EXPECT_EQ(feedback.GetStoredControllerName(), "Pad");
    Set(kVolume, 0.25f); // heard by the feedback; no port is open, so nothing is sent
    Set(kMidiController, 0.0f);
    EXPECT_EQ(feedback.GetStoredControllerName(), "No Controller");
    EXPECT_EQ(mHosted.Terminate(), kResultOk);
}

// The file is well-formed XML, but its controller lacks the attributes and the parameter entry the
// valid description has. SetUp already requires that initialization succeeds in spite of it.
class ControllerHardwareDamaged : public ControllerMapping
{
protected:
    ControllerHardwareDamaged()
    {
        boost::filesystem::create_directories(mProduct.Resources() + "/controllers");
        mProduct.WriteResource("controllers/controllers.prefmidi.xml",
                               R"(<rootnode><controller name="Pad"><actions type="set_value"/></controller></rootnode>)");
    }
};

TEST_F(ControllerHardwareDamaged, ADamagedDescriptionFileIsLoggedAndTheControllerStarts)
{
    EXPECT_TRUE(mLog.Contains("[XML] Error on parse controllers file ")) << mLog.Text();
    // The list is empty as a whole: after an error not even the controller's name is kept.
    EXPECT_TRUE(mHosted.controller->GetOutputMidiManager().GetControllers().empty());
}

// Writes the content but no mapping file. The macro is still known from the content, yet moving it
// to its maximum leaves the volume at its start value of 0.5, and the knob has no choices, not
// even the "-" entry.
TEST(ControllerMappingAbsent, WithoutTheConfigurationTheMappingFeaturesAreInert)
{
    ProductFolder product;
    product.WriteResource(ProductFolder::ContentFileName(), MappingContentXml());
    ParamsTest::LogCapture log;
    HostedController hosted;
    ASSERT_EQ(hosted.Initialize(), kResultOk);
    EXPECT_TRUE(log.Contains("Couldn't find parameter Macro1_Target in the list of mapped parameters."));
    ParamMappingMgr& pages = hosted.controller->GetParamMappingMgr();
    EXPECT_EQ(pages.GetMacroIds(), std::vector<std::int32_t>({kMacro})) << "still counted as a macro";
    hosted.controller->SetParamFromX(0, kMacro, ParamValue(1.0f));
    EXPECT_FLOAT_EQ(hosted.ValueOf(kVolume), 0.5f);
    EXPECT_TRUE(pages.GetMappingChoices("Knob", false).empty());
}

} // namespace
