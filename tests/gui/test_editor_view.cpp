// The editor view over the real edit controller, headless: the view the host gets from
// createView around the GUI built from the product's description, its size answers, the host
// window following a resolution switch, and the GUI kept while views come and go.

#include <gtest/gtest.h>

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "gui/GuiTestSupport.h"
#include "wrapperlib/src/GUI/JucedBaseView.h"
#include "wrapperlib/src/GUI/JucedViewComp.h"

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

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

class EditorView : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        mProduct.WriteResource(BaseController::ModuleBaseName(GetDyLibFullPath()) + "_gui.xml", kDescription);
    }
    BaseController& Controller() { return *mHosted.controller; }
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
    const juce::uint32 end = juce::Time::getMillisecondCounter() + 2000;
    while (Controller().GetRootComponent() == before && juce::Time::getMillisecondCounter() < end) {
        while (juce::dispatchNextMessageOnSystemQueue(true)) {
        }
        juce::Thread::sleep(10);
    }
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

} // namespace
