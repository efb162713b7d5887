// The plug-in's editor through its VST2 entry points, as a VST2 host on Linux opens it: the module
// loaded and entered at VSTPluginMain, the editor put into a plain X window of the host's own
// (effEditOpen), sized by effEditGetRect and run by nothing but the host's effEditIdle calls (a
// VST2 host offers no run loop). The test reads the pixels off the X server, drags a knob with
// XTest mouse input and reads the change back through getParameter; the editor's size switch asks
// the host to size its window (audioMasterSizeWindow).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "jucevelmoralib/widgets/XTestInput.h"
#include "platform/vst3/Vst2Interface.h"
#include "vst3host/BundleTestSupport.h"
#include "vst3host/EditorLayout.h"
#include "vst3host/HostWindow.h"
#include "vst3host/ScreenGrab.h"

namespace {

constexpr int kWindowX = 8;
constexpr int kWindowY = 8;
constexpr std::uint32_t kHeaderColour = 0x2A2E35;
constexpr std::uint32_t kBackgroundColour = 0x1E2126;
const char* const kKnobParameter = "Patch 1 Line 1 Osc width"; ///< as the host is shown it
const char* const kKnobTitle = "Patch1 Oscillator Line 1 Width";

/** What the host was asked through its callback. */
struct HostRecord
{
    std::vector<std::pair<int, int>> windowSizes; ///< audioMasterSizeWindow: width, height
    std::vector<int> automated;                   ///< audioMasterAutomate: parameter index
    HostWindow* window = nullptr;                 ///< sized when the editor asks
};
HostRecord gHost;

VstIntPtr Host(AEffect* /*effect*/, int opcode, int index, VstIntPtr value, void* /*ptr*/, float /*opt*/)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterSizeWindow:
        gHost.windowSizes.emplace_back(index, static_cast<int>(value));
        if (gHost.window != nullptr)
            gHost.window->Resize(index, static_cast<int>(value));
        return 1;
    case audioMasterAutomate:
        gHost.automated.push_back(index);
        return 0;
    default:
        return 0;
    }
}

class Vst2EditorOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr || !XTestInput::Available())
            GTEST_SKIP() << "needs a display with the XTest extension (xvfb-run)";
        gHost = {};
        mLock = std::make_unique<XTestInput::DisplayLock>();
        const std::string module = std::string(HARVEN_VST3_BUNDLE) + "/Contents/x86_64-linux/harven_vst3.so";
        mLibrary = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(mLibrary, nullptr) << dlerror();
        auto main = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(mLibrary, "VSTPluginMain"));
        ASSERT_NE(main, nullptr);
        mEffect = main(Host);
        ASSERT_NE(mEffect, nullptr);
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        Dispatch(effSetBlockSize, 0, 512);
        Dispatch(effMainsChanged, 0, 1);
    }

    void TearDown() override
    {
        if (mEffect != nullptr) {
            if (mOpen)
                Dispatch(effEditClose);
            Dispatch(effMainsChanged, 0, 0);
            Dispatch(effClose);
        }
        gHost.window = nullptr;
        mWindow.reset();
        if (mLibrary != nullptr)
            dlclose(mLibrary);
        mLock.reset();
    }

    VstIntPtr Dispatch(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
    }

    /** The editor's size as effEditGetRect answers it; (0, 0) when it answers none. */
    std::pair<int, int> EditorSize()
    {
        ERect* rect = nullptr;
        if (Dispatch(effEditGetRect, 0, 0, &rect) != 1 || rect == nullptr)
            return {0, 0};
        return {rect->right - rect->left, rect->bottom - rect->top};
    }

    /** Once the input sent so far is with the plug-in's toolkit (the server has handled it and
        handed it on: XTest round trips), one idle call, in which the toolkit takes it. */
    void TakeInput()
    {
        XTestInput::ToolkitCaughtUp();
        mWindow->HandleEvents();
        Dispatch(effEditIdle);
    }

    /** The idle loop until `done` holds or `timeoutMs` has passed; whether it held. */
    bool IdleUntil(const std::function<bool()>& done, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            mWindow->HandleEvents();
            Dispatch(effEditIdle);
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    /** Opens the editor as a VST2 host does: a window of its own, effEditOpen, then the window
        sized to effEditGetRect's answer. */
    void OpenEditor()
    {
        XTestInput::MoveTo(0, 0);
        mWindow = std::make_unique<HostWindow>(kWindowX, kWindowY, 1, 1);
        ASSERT_TRUE(mWindow->Valid());
        gHost.window = mWindow.get();
        ASSERT_EQ(Dispatch(effEditOpen, 0, 0, mWindow->Id()), 1);
        mOpen = true;
        const auto [width, height] = EditorSize();
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        mWindow->Resize(width, height);
    }

    static ScreenGrab::Pixels Grab(int x, int y, int width, int height)
    {
        return ScreenGrab::Grab(kWindowX + x, kWindowY + y, width, height);
    }

    int IndexOf(const std::string& name)
    {
        for (int index = 0; index < mEffect->numParams; ++index) {
            Steinberg::Vst::Vst2ParameterProperties properties{};
            if (Dispatch(Steinberg::Vst::kEffGetParameterProperties, index, 0, &properties) == 1 &&
                name == properties.label)
                return index;
        }
        return -1;
    }

    BundleTest::ScratchHome mHome;
    std::unique_ptr<XTestInput::DisplayLock> mLock;
    void* mLibrary = nullptr;
    AEffect* mEffect = nullptr;
    std::unique_ptr<HostWindow> mWindow;
    bool mOpen = false;
};

TEST_F(Vst2EditorOnDisplay, OpensPaintsFollowsADragAndAsksTheHostToSizeItsWindow)
{
    ASSERT_TRUE(mEffect->flags & effFlagsHasEditor);
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    EXPECT_EQ(EditorSize(), std::make_pair(1000, 650));

    // The description's header and page background appear, painted through the idle calls alone.
    const juce::Point<int> header(EditorLayout::Bounds("Preset Toolbar").getCentreX(),
                                  EditorLayout::Bounds("Header").getBottom() - 4);
    const bool painted = IdleUntil(
        [&] {
            const ScreenGrab::Pixels screen = Grab(0, 0, 1000, 650);
            return screen.width == 1000 && screen.At(header.x, header.y) == kHeaderColour &&
                   screen.At(3, 300) == kBackgroundColour;
        },
        15000);
    ASSERT_TRUE(painted) << "the editor never painted its header and background";

    // A drag up on the knob raises its parameter, as the host reads it, and the knob's pixels.
    const int index = IndexOf(kKnobParameter);
    ASSERT_GE(index, 0);
    const float before = mEffect->getParameter(mEffect, index);
    const juce::Rectangle<int> knob = EditorLayout::Bounds(kKnobTitle);
    const auto knobPixels = [&] { return Grab(knob.getX(), knob.getY(), knob.getWidth(), knob.getHeight()).rgb; };
    const std::vector<std::uint32_t> knobBefore = knobPixels();
    const juce::Point<int> centre(kWindowX + knob.getCentreX(), kWindowY + knob.getCentreY());
    XTestInput::MoveTo(centre.x, centre.y);
    TakeInput();
    XTestInput::Button(1, true);
    TakeInput();
    for (int step = 1; step <= 10; ++step) {
        XTestInput::MoveTo(centre.x, centre.y - 8 * step);
        TakeInput();
    }
    XTestInput::Button(1, false);
    EXPECT_TRUE(IdleUntil([&] { return mEffect->getParameter(mEffect, index) > before; }, 5000))
        << "the drag did not reach the parameter (" << before << ")";
    EXPECT_NE(std::count(gHost.automated.begin(), gHost.automated.end(), index), 0) << "the host heard the edit";
    EXPECT_TRUE(IdleUntil([&] { return knobPixels() != knobBefore; }, 3000)) << "the knob was not drawn anew";

    // The size switch: the editor asks the host to size its window to the large editor.
    const juce::Point<int> sizeSwitch = EditorLayout::Centre("Size Switch");
    gHost.windowSizes.clear();
    XTestInput::Click(kWindowX + sizeSwitch.x, kWindowY + sizeSwitch.y);
    ASSERT_TRUE(IdleUntil([] { return !gHost.windowSizes.empty(); }, 5000)) << "no audioMasterSizeWindow";
    EXPECT_EQ(gHost.windowSizes.back().first, 1500);
    EXPECT_EQ(EditorSize(), gHost.windowSizes.back()) << "the editor's size is the one it asked for";
}

// Ardour opens, idles and closes a VST2 editor on a GUI thread of its own, not on the thread that
// made the plug-in: the editor runs there all the same.
TEST_F(Vst2EditorOnDisplay, RunsOnAnEditorThreadOtherThanTheOneThatMadeThePlugIn)
{
    bool opened = false;
    bool painted = false;
    bool reopened = false;
    std::thread editorThread([&] {
        OpenEditor();
        opened = mOpen;
        if (!opened)
            return;
        painted = IdleUntil([] { return Grab(3, 300, 1, 1).rgb == std::vector<std::uint32_t>{kBackgroundColour}; },
                            15000);
        Dispatch(effEditClose);
        mOpen = false;
        // Opened again in a fresh window, it paints again.
        mWindow.reset();
        OpenEditor();
        reopened = mOpen && IdleUntil([] { return Grab(3, 300, 1, 1).rgb == std::vector<std::uint32_t>{kBackgroundColour}; },
                                      15000);
        Dispatch(effEditClose);
        mOpen = false;
    });
    editorThread.join();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(painted) << "the editor never painted on the editor thread";
    EXPECT_TRUE(reopened) << "the reopened editor never painted";
}

} // namespace
