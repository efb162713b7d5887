// The editor view over the real edit controller, headless: the view the host gets from
// createView around the GUI built from the product's description, its size answers, the host
// window following a resolution switch, and the GUI kept while views come and go.

#include <utility>

#include <gtest/gtest.h>

#include "basictools/CException.h"
#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "gui/GuiTestSupport.h"
#include "jucevelmoralib/src/Midi/ParamMidiAssignDialog.h"
#include "jucevelmoralib/src/StandaloneHostNotifier.h"
#include "jucevelmoralib/src/widgets/Slider.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "wrapperlib/src/GUI/JucedBaseView.h"
#include "wrapperlib/src/GUI/JucedViewComp.h"

namespace {

using namespace GuiTest;
using Steinberg::IPlugFrame;
using Steinberg::IPlugView;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::ViewRect;
using Velmora::WrapperLib::JucedBaseView;
using Velmora::WrapperLib::JucedViewComp;
using Velmora::JuceVelmoraLib::ParamMidiAssignDialog;
using Velmora::JuceVelmoraLib::Slider;

const char* const kDescription = R"(<rootnode>
  <resolutions>
    <resolution name="normal" w="400" h="300"/>
    <resolution name="large" w="600" h="450"/>
  </resolutions>
  <components x="0" y="0" w="400" h="300">
    <knob title="volume" x="10" y="10" w="48" h="48" param="Volume"/>
    <paramtext title="volume text" x="10" y="60" w="80" h="16" param="Volume"/>
    <aboutpanel title="AboutPanel" x="50" y="50" w="200" h="100" hide="1"/>
  </components>
</rootnode>)";

/** A host frame without a run loop that records the resize requests. */
class RecordingFrame : public IPlugFrame
{
public:
    Steinberg::tresult PLUGIN_API resizeView(IPlugView*, ViewRect* rect) override
    {
        mRequests.push_back(*rect);
        return kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<ViewRect> mRequests;
};

/** What a description hears of the root's signals: one line per emission ("SlotActivated 1 0"). */
class SignalRecorder : public ui::SmartComponent
{
public:
    explicit SignalRecorder(const std::string& name) : SmartComponent(name)
    {
        RegisterSlot<void(int, int)>("Activated", ui::e_void_int_int, [this](int active, int slot) {
            mLines.push_back("SlotActivated " + std::to_string(active) + " " + std::to_string(slot));
        });
        RegisterSlot<void(int)>("BuildFailed", ui::e_void_int, [this](int slot) {
            mLines.push_back("SlotBuildGuiFailed " + std::to_string(slot));
        });
        RegisterSlot<void(int)>("AudioSettings", ui::e_void_int, [this](int on) {
            mLines.push_back("SetAudioSettingsEnabled " + std::to_string(on));
        });
    }
    /** The lines since the last call. */
    std::vector<std::string> Take() { return std::exchange(mLines, {}); }

    static void Register()
    {
        ui::ElementTable::Instance().RegisterElement(
            "root-signal-recorder",
            [](const rapidxml::xml_node<>*, const std::string& title, ui::UIBuilder&) -> ui::SmartComponent* {
                return new SignalRecorder(title);
            },
            ui::CommonComponentAttributeNames());
    }

private:
    std::vector<std::string> mLines;
};

/** `description` with a recorder "rec" connected to the root's three signals. */
std::string WithRecorder(std::string description)
{
    description.insert(description.rfind("</components>"),
                       R"(<root-signal-recorder title="rec" x="0" y="0" w="1" h="1"/>)");
    description.insert(description.rfind("</rootnode>"), R"(<actions>
    <connect title="rec 1" src="View Component" signal="SlotActivated" dest="rec" slot="Activated"/>
    <connect title="rec 2" src="View Component" signal="SlotBuildGuiFailed" dest="rec" slot="BuildFailed"/>
    <connect title="rec 3" src="View Component" signal="SetAudioSettingsEnabled" dest="rec" slot="AudioSettings"/>
  </actions>)");
    return description;
}

/** Calls the slot `name` of `slots` as a connected signal would. */
template <class Sig, class... Args>
void CallSlot(ui::Slots& slots, const std::string& name, Args&&... args)
{
    ui::SignalSlotEntry entry;
    ASSERT_TRUE(slots.GetSlot(name, entry)) << name;
    boost::any_cast<ui::SlotFunction<Sig>>(entry.object)(std::forward<Args>(args)...);
}

/** A standalone host's side: the requests it received ("0 ''"). */
class RecordingHost : public Velmora::JuceVelmoraLib::IStandaloneHost
{
public:
    void OnPluginRequest(std::int32_t code, const std::string& text) override
    {
        mRequests.push_back(std::to_string(code) + " '" + text + "'");
    }
    std::vector<std::string> mRequests;
};

class EditorView : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        SignalRecorder::Register();
        mProduct.WriteResource(BaseController::ModuleBaseName(GetDyLibFullPath()) + "_gui.xml", kDescription);
    }
    BaseController& Controller() { return *mHosted.controller; }
    SignalRecorder& Recorder()
    {
        auto* recorder = dynamic_cast<SignalRecorder*>(Controller().GetUIBuilder(0)->GetSmartComponent("rec"));
        EXPECT_NE(recorder, nullptr) << mLog.Text();
        return *recorder;
    }
};

TEST_F(EditorView, CreateViewBuildsTheGuiOnceAndEveryViewShowsIt)
{
    IPlugView* view = Controller().createView("anything");
    ASSERT_NE(view, nullptr) << mLog.Text();
    auto* editor = static_cast<JucedBaseView*>(view);
    EXPECT_TRUE(editor->IsGuiBuilt()) << mLog.Text();
    JucedViewComp* root = Controller().GetRootComponent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParentComponent(), editor);

    // Headless the screen is 1920 x 1080: the larger resolution fits and is chosen.
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 600);
    EXPECT_EQ(size.getHeight(), 450);
    EXPECT_EQ(root->GetResolutionName(), "large");

    // The value text shows the parameter's and follows it.
    auto* text = dynamic_cast<Velmora::JuceVelmoraLib::DeclarativeUI::SmartComponent*>(
        Controller().GetUIBuilder(0)->GetSmartComponent("volume text"));
    ASSERT_NE(text, nullptr);
    Set(ControllerTest::kVolume, 0.25f, ChangeTypeOf(ChangeOrigin::kHost));
    EXPECT_EQ(text->GetText(), "0.25 dB");

    view->release();
    EXPECT_EQ(Controller().GetPlugView(), nullptr);
    EXPECT_EQ(root->GetBaseView(), nullptr);

    // The next view wraps the same tree.
    IPlugView* again = Controller().createView("editor");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Controller().GetRootComponent(), root);
    EXPECT_EQ(root->getParentComponent(), static_cast<JucedBaseView*>(again));
    again->release();
}

TEST_F(EditorView, SizeAnswersAndTheHostWindowFollowsAResolutionSwitch)
{
    IPlugView* view = Controller().createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(Steinberg::kPlatformTypeX11EmbedWindowID), kResultTrue);
    for (const char* type : {"HWND", "x11embedwindowid", "NSView", ""})
        EXPECT_EQ(view->isPlatformTypeSupported(type), kResultFalse) << type;
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    EXPECT_EQ(view->attached(nullptr, Steinberg::kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->canResize(), kResultFalse);
    EXPECT_EQ(view->getSize(nullptr), kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kResultFalse);

    // A host that offers no run loop still gets its resize requests.
    RecordingFrame frame;
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    EXPECT_TRUE(mLog.Contains("The host offers no run loop"));
    frame.mRequests.clear();
    Controller().GetUIBuilder(0)->SetResolution("normal");
    ASSERT_FALSE(frame.mRequests.empty());
    EXPECT_EQ(frame.mRequests.back().getWidth(), 400);
    EXPECT_EQ(frame.mRequests.back().getHeight(), 300);

    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 400);
    ViewRect asked(10, 20, 0, 0);
    ASSERT_EQ(view->checkSizeConstraint(&asked), kResultOk);
    EXPECT_EQ(asked.right, 410);
    EXPECT_EQ(asked.bottom, 320);
    // The host's own size is stored, the editor keeps its size.
    ViewRect hostSize(0, 0, 500, 500);
    EXPECT_EQ(view->onSize(&hostSize), kResultOk);
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 400);

    view->setFrame(nullptr);
    view->release();
}

TEST_F(EditorView, TheAboutBoxAndTheBoundsFiles)
{
    IPlugView* view = Controller().createView("editor");
    ASSERT_NE(view, nullptr);
    auto* about = Controller().GetUIBuilder(0)->GetSmartComponent("AboutPanel");
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->IsWantedVisible());
    EXPECT_EQ(Controller().openAboutBox(true), kResultTrue);
    EXPECT_FALSE(about->IsWantedVisible());
    EXPECT_EQ(Controller().openAboutBox(false), kResultTrue);
    EXPECT_TRUE(about->IsWantedVisible());

    // Applying the resolution at the view's creation made its bounds file, with the root's entry
    // alone, in the user's data folder; a save writes the tree into it.
    const std::string file = Velmora::Resources::Instance()->GetUserFolder() + "/" +
                             BaseController::ModuleBaseName(GetDyLibFullPath()) + "_large_bounds.xml";
    ASSERT_TRUE(juce::File(file).existsAsFile()) << file;
    EXPECT_TRUE(juce::File(file).loadFileAsString().contains("JUCED_VIEW_COMP"));
    EXPECT_FALSE(juce::File(file).loadFileAsString().contains("volume"));
    EXPECT_TRUE(Controller().SaveGuiBounds("large"));
    EXPECT_TRUE(juce::File(file).loadFileAsString().contains("volume"));
    EXPECT_TRUE(Controller().LoadGuiBounds("large"));
    EXPECT_TRUE(Controller().ResetGuiBounds("large"));
    EXPECT_FALSE(juce::File(file).loadFileAsString().contains("volume"));
    view->release();
}

TEST_F(EditorView, TheDebugToolbarSitsAboveTheGuiAndItsButtonsRebuildAndSaveBounds)
{
    std::string description = kDescription;
    description.replace(description.find("<resolutions>"), 0, "<sharedcomponents><debugtoolbar/></sharedcomponents>");
    mProduct.WriteResource(BaseController::ModuleBaseName(GetDyLibFullPath()) + "_gui.xml", description);
    IPlugView* view = Controller().createView("editor");
    ASSERT_NE(view, nullptr);
    auto* editor = static_cast<JucedBaseView*>(view);
    ASSERT_NE(editor->GetDebugToolbar(), nullptr) << mLog.Text();
    EXPECT_EQ(editor->GetToolbarHeight(), 36);
    EXPECT_EQ(Controller().GetRootComponent()->getY(), 36);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getHeight(), 450 + 36);
    ViewRect asked(10, 20, 0, 0);
    ASSERT_EQ(view->checkSizeConstraint(&asked), kResultOk);
    EXPECT_EQ(asked.bottom, 20 + 450 + 36);

    const auto click = [&](const char* name) {
        ui::SmartComponent* button = nullptr;
        for (juce::Component* child : editor->GetDebugToolbar()->getChildren())
            if (child->getName() == name)
                button = dynamic_cast<ui::SmartComponent*>(child);
        ASSERT_NE(button, nullptr) << name;
        // The buttons report to the view (their own clicks are the button tests' business).
        editor->onSmartComponentClicked(button, EventOn(*button, 5, 5, 5, 5));
    };
    const std::string file = Velmora::Resources::Instance()->GetUserFolder() + "/" +
                             BaseController::ModuleBaseName(GetDyLibFullPath()) + "_large_bounds.xml";
    click("Save Button");
    EXPECT_TRUE(juce::File(file).loadFileAsString().contains("volume"));
    click("Reset Button");
    EXPECT_FALSE(juce::File(file).loadFileAsString().contains("volume"));

    // The rebuild waits a moment, then puts a new tree under the same view.
    JucedViewComp* before = Controller().GetRootComponent();
    click("Rebuild Button");
    EXPECT_EQ(Controller().GetRootComponent(), before);
    EXPECT_TRUE(PumpUntil([&] { return Controller().GetRootComponent() != before; }));
    EXPECT_NE(Controller().GetRootComponent(), before);
    EXPECT_EQ(Controller().GetRootComponent()->getParentComponent(), editor);
    view->release();
}

TEST_F(EditorView, KeysAndOpenGlVersionTexts)
{
    struct KeyCase
    {
        Steinberg::int16 virtualKey;
        int juceCode;
    };
    for (const KeyCase& c : {KeyCase{11, juce::KeyPress::leftKey}, KeyCase{4, juce::KeyPress::returnKey},
                             KeyCase{40, juce::KeyPress::F1Key}, KeyCase{27, juce::KeyPress::numberPad3},
                             KeyCase{3, 0}, KeyCase{53, 0}})
        EXPECT_EQ(JucedBaseView::JuceKeyCodeOf(c.virtualKey), c.juceCode) << c.virtualKey;

    struct GlCase
    {
        const char* text;
        int major;
    };
    for (const GlCase& c : {GlCase{"4.5 (Core Profile) Mesa 22.3.6", 4}, GlCase{"1.1 Microsoft", 1},
                            GlCase{"OpenGL ES 3.2 Mesa", 3}, GlCase{"10.2.0", 10}, GlCase{"", 0},
                            GlCase{nullptr, 0}, GlCase{"no version", 0}})
        EXPECT_EQ(JucedViewComp::ParseGlMajorVersion(c.text), c.major) << (c.text != nullptr ? c.text : "null");
}

TEST_F(EditorView, SlotGuiRefreshesOnlyForItsSlotsAndARebuildKeepsTheView)
{
    IPlugView* view = Controller().createView("editor");
    ASSERT_NE(view, nullptr);
    // Slot 3 has no placeholder and no builder; an instrument without a description builds none.
    Controller().RefreshSlotGui(3);
    Controller().RefreshSlotGui(1);
    EXPECT_EQ(Controller().GetUIBuilder(1), nullptr);

    JucedViewComp* before = Controller().GetRootComponent();
    EXPECT_TRUE(Controller().BuildGui());
    JucedViewComp* after = Controller().GetRootComponent();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->GetBaseView(), static_cast<JucedBaseView*>(view));
    EXPECT_EQ(static_cast<JucedBaseView*>(view)->GetRoot(), after);
    view->release();
}

TEST_F(EditorView, ABuildTellsWhichSlotsAreInUseAndAStandaloneHostGetsTheAudioSettingsRequest)
{
    mProduct.WriteResource(BaseController::ModuleBaseName(GetDyLibFullPath()) + "_gui.xml",
                           WithRecorder(kDescription));
    IPlugView* view = Controller().createView("editor");
    ASSERT_NE(view, nullptr);
    auto* editor = static_cast<JucedBaseView*>(view);
    EXPECT_EQ(Recorder().Take(), (std::vector<std::string>{"SlotActivated 0 0", "SlotActivated 0 1"}));

    // Before a host registers the request reaches nobody; the registration enables the settings.
    JucedViewComp* root = Controller().GetRootComponent();
    CallSlot<void()>(*root, "OpenAudioSettings");
    RecordingHost host;
    editor->SetListener(&host);
    EXPECT_EQ(Recorder().Take(), std::vector<std::string>{"SetAudioSettingsEnabled 1"});
    EXPECT_EQ(host.mRequests, std::vector<std::string>{});
    CallSlot<void()>(*root, "OpenAudioSettings");
    EXPECT_EQ(host.mRequests, std::vector<std::string>{"0 ''"});

    // A rebuild tells the new tree again; without a view the request goes nowhere.
    ASSERT_TRUE(Controller().BuildGui());
    EXPECT_EQ(Recorder().Take(), (std::vector<std::string>{"SlotActivated 0 0", "SlotActivated 0 1"}));
    view->release();
    CallSlot<void()>(*Controller().GetRootComponent(), "OpenAudioSettings");
    EXPECT_EQ(host.mRequests, std::vector<std::string>{"0 ''"});
}

TEST_F(EditorView, ALearnClickOpensTheMidiLearnDialogBesideTheWidgetThroughTheController)
{
    std::string description = kDescription;
    description.replace(description.find("<resolutions>"), 0,
                        "<sharedcomponents><dialog_midi_assign/></sharedcomponents>");
    description.replace(description.find("<aboutpanel"), 0,
                        "<knob title=\"cutoff\" x=\"300\" y=\"200\" w=\"48\" h=\"48\" param=\"Cutoff\"/>");
    mProduct.WriteResource(BaseController::ModuleBaseName(GetDyLibFullPath()) + "_gui.xml", description);
    IPlugView* view = Controller().createView("editor");
    ASSERT_NE(view, nullptr);
    JucedUIBuilder* builder = Controller().GetUIBuilder(0);
    ParamMidiAssignDialog* dialog = ParamMidiAssignDialog::Find(*builder);
    ASSERT_NE(dialog, nullptr) << mLog.Text();
    auto* volume = dynamic_cast<Slider*>(builder->GetSmartComponent("volume"));
    auto* cutoff = dynamic_cast<Slider*>(builder->GetSmartComponent("cutoff"));
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(cutoff, nullptr);
    EXPECT_FALSE(dialog->isVisible());

    // In learn mode a click on the knob selects its parameter and opens the dialog for it, right
    // of the knob (which sits at the left edge) and below it, in front.
    Set(ControllerTest::kMidiAssign, 1.0f);
    ASSERT_TRUE(volume->GetParameterController(ControllerTest::kVolume)->NotifyMouseDown(false));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->GetParamId(), ControllerTest::kVolume);
    EXPECT_EQ(dialog->GetNameLabel().getText(), "Volume");
    EXPECT_EQ(dialog->getX(), volume->getRight() + ParamMidiAssignDialog::kGap);
    EXPECT_EQ(dialog->getY(), volume->getBottom() + ParamMidiAssignDialog::kGap);
    EXPECT_FALSE(dialog->IsPlacedLeft());
    EXPECT_FALSE(dialog->IsPlacedAbove());
    const auto& siblings = dialog->getParentComponent()->getChildren();
    EXPECT_EQ(siblings.getLast(), dialog) << "brought to the front";

    // A controller moved now is shown in the open dialog; the controller's close closes it.
    Controller().LearnMidiController(74, 15);
    EXPECT_EQ(dialog->GetAssignmentLabel().getText(), "CC# 74, Ch 16");
    Controller().CloseMidiAssignDialog();
    EXPECT_FALSE(dialog->isVisible());

    // A disabled widget: the dialog takes the parameter and its content, and stays closed where
    // it was.
    const juce::Rectangle<int> placed = dialog->getBounds();
    cutoff->setEnabled(false);
    Controller().OpenMidiAssignDialog(ControllerTest::kCutoff, static_cast<ui::SmartComponent*>(cutoff));
    EXPECT_EQ(dialog->GetParamId(), ControllerTest::kCutoff);
    EXPECT_EQ(dialog->GetNameLabel().getText(), "Filter Cutoff") << "its display name";
    EXPECT_EQ(dialog->GetStateLabel().getText(), "UNASSIGNED");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->getBounds(), placed);

    // Without a view the controller's operations reach nothing; the GUI (and its dialog) stays.
    view->release();
    Controller().OpenMidiAssignDialog(ControllerTest::kVolume, static_cast<ui::SmartComponent*>(volume));
    EXPECT_EQ(dialog->GetParamId(), ControllerTest::kCutoff);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(EditorView, WithoutAMidiLearnDialogInTheDescriptionALearnClickOnlySelects)
{
    IPlugView* view = Controller().createView("editor");
    ASSERT_NE(view, nullptr);
    JucedUIBuilder* builder = Controller().GetUIBuilder(0);
    EXPECT_EQ(ParamMidiAssignDialog::Find(*builder), nullptr);
    auto* volume = dynamic_cast<Slider*>(builder->GetSmartComponent("volume"));
    ASSERT_NE(volume, nullptr);
    const int children = Controller().GetRootComponent()->getNumChildComponents();
    Set(ControllerTest::kMidiAssign, 1.0f);
    EXPECT_TRUE(volume->GetParameterController(ControllerTest::kVolume)->NotifyMouseDown(false));
    EXPECT_EQ(Controller().MIDICCAssignmentParamChanged(), ControllerTest::kVolume);
    static_cast<JucedBaseView*>(view)->CloseMidiAssignDialog();
    EXPECT_EQ(Controller().GetRootComponent()->getNumChildComponents(), children);
    view->release();
}

/** A main description with the places of slot 1's GUI part, and a slot description with the
    pieces of its two toolbars, a message manager and a component that follows a root signal. */
const char* const kSlotMain = R"(<rootnode>
  <resolutions>
    <resolution name="normal" w="400" h="300"/>
    <resolution name="large" w="600" h="450"/>
  </resolutions>
  <components x="0" y="0" w="400" h="300">
    <smartcomponent title="Top Toolbar" x="0" y="0" w="400" h="30">
      <smartcomponent title="Slot 1 Toolbar_Specific" x="100" y="0" w="10" h="30"/>
    </smartcomponent>
    <smartcomponent title="Slot 1 View" x="0" y="30" w="400" h="240"/>
    <smartcomponent title="Bottom Toolbar" x="0" y="270" w="400" h="30">
      <smartcomponent title="Slot 1 Toolbar_bottom_Specific" x="0" y="0" w="10" h="30"/>
      <smartcomponent title="Toolbar_bottom_Instruments_1" x="300" y="0" w="100" h="30"/>
    </smartcomponent>
  </components>
</rootnode>)";

std::string SlotDescription(bool toolbars)
{
    const std::string pieces = toolbars ? R"(
    <smartcomponent title="toolbarfile" x="0" y="0" w="200" h="20">
      <smartcomponent title="Toolbar_BG" x="0" y="0" w="200" h="20">
        <smartcomponent title="Toolbar_Specific" x="40" y="2" w="60" h="16"/>
      </smartcomponent>
    </smartcomponent>
    <smartcomponent title="bottomtoolbarfile" x="0" y="80" w="200" h="20">
      <smartcomponent title="Toolbar_bottom_BG" x="0" y="0" w="200" h="20">
        <smartcomponent title="Toolbar_bottom_Specific" x="10" y="0" w="50" h="20"/>
      </smartcomponent>
    </smartcomponent>)"
                                        : "";
    return R"(<rootnode>
  <resolutions>
    <resolution name="normal" w="200" h="100"/>
    <resolution name="large" w="200" h="100"/>
  </resolutions>
  <sharedcomponents><messagemanager x="0" y="30" w="100" h="20"/></sharedcomponents>
  <components x="0" y="0" w="200" h="100">)" +
           pieces + R"(
    <smartcomponent title="lamp" x="20" y="40" w="30" h="30"/>
  </components>
  <actions>
    <connect title="failure shows" src="View Component" signal="SlotBuildGuiFailed" dest="lamp" slot="OpenOrClose"/>
  </actions>
</rootnode>)";
}

class SlotGuiView : public EditorView
{
public:
    static constexpr std::int32_t kSlot1Volume = 60000 + ControllerTest::kVolume;

protected:
    void SetUp() override
    {
        EditorView::SetUp();
        mProduct.WriteResource(BaseController::ModuleBaseName(GetDyLibFullPath()) + "_gui.xml", kSlotMain);
    }
    ui::SmartComponent* Main(const std::string& name)
    {
        return Controller().GetRootComponent()->FindSmartChild(name, true);
    }
    std::size_t RootConnections() { return Controller().GetRootComponent()->GetConnections().size(); }
};

TEST_F(SlotGuiView, AnInstrumentChangeDropsTheSlotPartAndTellsTheRootUnlessItsParameterFileIsDamaged)
{
    mProduct.WriteResource(BaseController::ModuleBaseName(GetDyLibFullPath()) + "_gui.xml", WithRecorder(kSlotMain));
    mProduct.WriteResource("Instrument 2.xml", ControllerTest::ContentXml());
    mProduct.WriteResource("Instrument 2_gui.xml", SlotDescription(false));
    mProduct.WriteResource("Instrument 3.xml", "<rootnode><vst><param name=");
    mProduct.WriteResource("Instrument 4_gui.xml", "<rootnode><components>");
    IPlugView* view = Controller().createView("editor");
    ASSERT_NE(view, nullptr);
    Recorder().Take();

    Controller().SetSlotInstrument(1, 2);
    EXPECT_EQ(Recorder().Take(), std::vector<std::string>{"SlotActivated 1 0"});
    Controller().RefreshSlotGui(1);
    ASSERT_NE(Controller().GetUIBuilder(1), nullptr) << mLog.Text();

    // A damaged parameter file: the slot's GUI part goes, its parameters stay, no signal.
    const auto* volume = Controller().GetParamInterface(kSlot1Volume);
    Controller().SetSlotInstrument(1, 3);
    EXPECT_TRUE(mLog.Contains("' has not been parsed correctly")) << mLog.Text();
    EXPECT_EQ(Controller().GetUIBuilder(1), nullptr);
    EXPECT_EQ(Main("Slot 1 View")->GetNbSmartChildren(), 0u);
    EXPECT_EQ(Controller().GetParamInterface(kSlot1Volume), volume);
    EXPECT_EQ(Recorder().Take(), std::vector<std::string>{});

    // An instrument without a parameter file empties the slot; one whose GUI does not build is
    // reported to the root.
    Controller().SetSlotInstrument(1, 4);
    EXPECT_EQ(Recorder().Take(), std::vector<std::string>{"SlotActivated 0 0"});
    EXPECT_THROW(Controller().GetParamInterface(kSlot1Volume), Velmora::CException);
    Controller().RefreshSlotGui(1);
    EXPECT_TRUE(mLog.Contains("Building gui failed : send signal"));
    EXPECT_EQ(Recorder().Take(), std::vector<std::string>{"SlotBuildGuiFailed 0"});
    view->release();
}

TEST_F(SlotGuiView, ASlotPartTakesItsToolbarPiecesBoundsAndMessagesAndGivesThemBack)
{
    // Instrument 2 in slot 1 (a multi preset's second part): its description and its bounds
    // files of both resolutions.
    mProduct.WriteResource("Instrument 2_gui.xml", SlotDescription(true));
    for (const auto& [resolution, x] : {std::pair<const char*, int>{"large", 120}, {"normal", 60}})
        mProduct.WriteResource(std::string("Instrument 2_") + resolution + "_bounds.xml",
                               R"(<rootnode><component title="Slot 1 View Comp"><component title="lamp" x=")" +
                                   std::to_string(x) + R"(" y="50"/></component></rootnode>)");
    IPlugView* view = Controller().createView("editor");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Controller().GetRootComponent()->GetResolutionName(), "large");
    const std::size_t connectionsBefore = RootConnections();
    Controller().SetSlotInstrument(1, 2);
    Controller().RefreshSlotGui(1);
    JucedUIBuilder* slot = Controller().GetUIBuilder(1);
    ASSERT_NE(slot, nullptr);

    // The editor's root is the slot description's "View Component": its signal reaches the lamp.
    EXPECT_EQ(slot->GetSmartComponent("View Component"), Controller().GetRootComponent());
    EXPECT_EQ(RootConnections(), connectionsBefore + 1);

    // The pieces sit in the main toolbars, which take their widths; the slot's toolbars close.
    ui::SmartComponent* top = Main("Slot 1 Toolbar_Specific");
    ui::SmartComponent* bottom = Main("Slot 1 Toolbar_bottom_Specific");
    ASSERT_NE(top->FindSmartChild("Toolbar_Specific", false), nullptr);
    EXPECT_EQ(top->FindSmartChild("Toolbar_Specific", false)->getPosition(), juce::Point<int>(0, 2));
    EXPECT_EQ(top->getWidth(), 60);
    ASSERT_NE(bottom->FindSmartChild("Toolbar_bottom_Specific", false), nullptr);
    EXPECT_EQ(bottom->getWidth(), 49);
    EXPECT_FALSE(slot->GetSmartComponent("toolbarfile")->isVisible());
    EXPECT_FALSE(slot->GetSmartComponent("bottomtoolbarfile")->isVisible());
    EXPECT_EQ(slot->GetSmartComponent("Message Manager")->getParentComponent(), Main("Toolbar_bottom_Instruments_1"));
    // The slot's bounds file of the resolution placed the lamp, and that of the next one does
    // when the editor switches (at x 60 of the slot's 200 pixels, which then fill its
    // placeholder's width).
    ui::SmartComponent* lamp = slot->GetSmartComponent("lamp");
    EXPECT_EQ(lamp->getPosition(), juce::Point<int>(120, 50));
    Controller().GetUIBuilder(0)->SetResolution("normal");
    EXPECT_EQ(lamp->getX() * 200, 60 * Main("Slot 1 View Comp")->getWidth());

    // Built again over itself: the pieces and the connection are there once.
    ASSERT_TRUE(Controller().BuildSlotGui(1, "Instrument 2"));
    EXPECT_EQ(top->GetNbSmartChildren(), 1u);
    EXPECT_EQ(RootConnections(), connectionsBefore + 1);

    // Unloading gives the pieces back and ends the root's connection to the slot's lamp.
    Controller().UnloadSlotGui(1);
    EXPECT_EQ(Controller().GetUIBuilder(1), nullptr);
    EXPECT_EQ(top->FindSmartChild("Toolbar_Specific", false), nullptr);
    EXPECT_EQ(bottom->FindSmartChild("Toolbar_bottom_Specific", false), nullptr);
    EXPECT_EQ(Main("Slot 1 View")->GetNbSmartChildren(), 0u);
    EXPECT_EQ(RootConnections(), connectionsBefore);
    Controller().GetRootComponent()->EmitSlotBuildGuiFailed(0); // reaches nothing deleted
    view->release();
}

TEST_F(SlotGuiView, WithoutToolbarsOrWithADamagedBoundsFileTheSlotPartStillBuilds)
{
    mProduct.WriteResource("Fixture_gui.xml", SlotDescription(false));
    mProduct.WriteResource("Fixture_large_bounds.xml", "<rootnode><component title=\"Slot 1 View Comp\"><component");
    IPlugView* view = Controller().createView("editor");
    ASSERT_NE(view, nullptr);
    const int topWidth = Main("Slot 1 Toolbar_Specific")->getWidth();
    const int bottomWidth = Main("Slot 1 Toolbar_bottom_Specific")->getWidth();
    ASSERT_TRUE(Controller().BuildSlotGui(1, "Fixture")) << mLog.Text();
    JucedUIBuilder* slot = Controller().GetUIBuilder(1);
    ASSERT_NE(slot, nullptr);
    // Nothing to move: the main toolbars keep their own widths; the message manager stays with
    // the slot's part.
    EXPECT_EQ(Main("Slot 1 Toolbar_Specific")->getWidth(), topWidth);
    EXPECT_EQ(Main("Slot 1 Toolbar_Specific")->GetNbSmartChildren(), 0u);
    EXPECT_EQ(Main("Slot 1 Toolbar_bottom_Specific")->getWidth(), bottomWidth);
    EXPECT_EQ(Main("Toolbar_bottom_Instruments_1")->getNumChildComponents(), 0);
    // The damaged bounds file is refused with a line; the lamp stays where the description has it.
    EXPECT_TRUE(mLog.Contains("Refused the damaged components bounds file")) << mLog.Text();
    EXPECT_EQ(slot->GetSmartComponent("lamp")->getPosition(), juce::Point<int>(20, 40));
    Controller().UnloadSlotGui(1);
    EXPECT_EQ(Main("Slot 1 View")->GetNbSmartChildren(), 0u);
    view->release();
}

} // namespace
