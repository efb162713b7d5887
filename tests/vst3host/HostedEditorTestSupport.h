#pragma once
// What the hosted editor tests share: a fixture with the bundle's instance, its editor in a window
// of its own and the editor's pixels off the X server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "jucevelmoralib/widgets/XTestInput.h"
#include "vst3host/EditorLayout.h"
#include "vst3host/BundleTestSupport.h"
#include "vst3host/ScreenGrab.h"

class HostedEditorTest : public BundleTest::BundleFixture
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (xvfb-run)";
        if (!XTestInput::Available())
            GTEST_SKIP() << "needs the XTest extension";
        mLock = std::make_unique<XTestInput::DisplayLock>();
        BundleFixture::SetUp();
        mInstance = Create();
        ASSERT_NE(mInstance, nullptr);
    }

    void TearDown() override
    {
        CloseEditor();
        mInstance.reset();
        mLock.reset();
    }

    /** The editor in a window of its own at (8, 8), painted, the pointer outside it. */
    juce::AudioProcessorEditor* OpenEditor()
    {
        // The pointer starts outside the editor, wherever the last test left it on the display.
        XTestInput::MoveTo(0, 0);
        mEditor.reset(mInstance->createEditor());
        if (mEditor == nullptr)
            return nullptr;
        mEditor->setTopLeftPosition(8, 8);
        mEditor->addToDesktop(0);
        mEditor->setVisible(true);
        OnDisplay::Settle();
        if (!WaitUntilEditorStill())
            ADD_FAILURE() << "the editor's first painting shows and settles";
        mShownWindows = ScreenGrab::ShownWindows();
        return mEditor.get();
    }

public:
    /** Waits until the screen area is painted and still: not one colour, and the same over
        kStillGrabs grabs in a row, the message loop run between them, the `ignored` screen areas
        left out. The editor paints through the bundle's own toolkit, on its own connection, thread
        and timers, so its pixels are what the host sees of its painting. */
    static bool WaitUntilStill(juce::Rectangle<int> area, const std::vector<juce::Rectangle<int>>& ignored = {},
                               int timeoutMs = 10000)
    {
        std::vector<std::uint32_t> last;
        int same = 0;
        return PumpUntil(
            [&] {
                std::vector<std::uint32_t> now = ScreenPixels(area);
                for (const juce::Rectangle<int>& skip : ignored) {
                    const juce::Rectangle<int> cut = skip.getIntersection(area);
                    for (int y = cut.getY(); y < cut.getBottom(); ++y)
                        for (int x = cut.getX(); x < cut.getRight(); ++x)
                            now[static_cast<std::size_t>((y - area.getY()) * area.getWidth() + x - area.getX())] = 0;
                }
                const bool painted =
                    !now.empty() && std::any_of(now.begin(), now.end(), [&](std::uint32_t p) { return p != now.front(); });
                same = painted && now == last ? same + 1 : 0;
                last = std::move(now);
                return same + 1 >= kStillGrabs;
            },
            timeoutMs);
    }
    static constexpr int kStillGrabs = 6;

    /** The pixels of a screen area, row by row. */
    static std::vector<std::uint32_t> ScreenPixels(juce::Rectangle<int> area)
    {
        return ScreenGrab::Grab(area.getX(), area.getY(), area.getWidth(), area.getHeight()).rgb;
    }

protected:
    /** The editor's header meters on the screen: they move on their own (the processor load
        changes all the time), so a still editor is still but for them. */
    std::vector<juce::Rectangle<int>> EditorMeters() const
    {
        const double scale = mEditor->getWidth() / 1000.0;
        std::vector<juce::Rectangle<int>> meters;
        for (const char* title : {"CPU Meter", "Output Meter"}) {
            const juce::Rectangle<int> bounds = EditorLayout::Bounds(title);
            meters.push_back(juce::Rectangle<int>(juce::roundToInt(bounds.getX() * scale), juce::roundToInt(bounds.getY() * scale),
                                                  juce::roundToInt(bounds.getWidth() * scale) + 1,
                                                  juce::roundToInt(bounds.getHeight() * scale) + 1) +
                             mEditor->getScreenPosition());
        }
        return meters;
    }

    /** Waits until the editor is painted and still, its meters left out. */
    bool WaitUntilEditorStill() const { return WaitUntilStill(mEditor->getScreenBounds(), EditorMeters()); }

    /** Clicks the page tab of that title (`scale`: of the base resolution) and waits until it is
        lit in the accent colour; the page it shows is painted in the same frame. */
    bool ShowTab(const std::string& title, double scale = 1.0)
    {
        const juce::Rectangle<int> tab = EditorLayout::Bounds(title);
        const juce::Point<int> lit =
            mEditor->getScreenPosition() +
            juce::Point<int>(juce::roundToInt((tab.getX() + 6) * scale), juce::roundToInt((tab.getY() + 4) * scale));
        OnDisplay::Click(mEditor->getScreenPosition() + EditorLayout::Centre(title, scale));
        return PumpUntil([&] { return ScreenPixels({lit.x, lit.y, 1, 1}).front() == kTabLit; }) && BubbleGone();
    }

    /** Waits until the name bubble that the pointer's way over a control opened has faded and left
        the screen (a window of its own, which a click or the pointer's leaving hides), with `menus`
        pop-up windows open beside the editor. */
    bool BubbleGone(int menus = 0) const
    {
        return PumpUntil([&] { return ScreenGrab::ShownWindows() <= mShownWindows + menus; });
    }
    static constexpr std::uint32_t kTabLit = 0x3FA9F5;

    /** Clicks at `at` (on the screen) to open a pop-up menu and waits until the menu covers
        `probe` (a screen area) and takes clicks; false when no menu showed there. */
    static bool OpenMenu(juce::Point<int> at, juce::Rectangle<int> probe)
    {
        const std::vector<std::uint32_t> before = ScreenPixels(probe);
        OnDisplay::Click(at);
        if (!PumpUntil([&] { return ScreenPixels(probe) != before; }))
            return false;
        // The toolkit's menus take no release in their first 250 ms, and nothing shows when those
        // are over: this wait is a time.
        Pump(300);
        return true;
    }

    /** The screen area of an editor area. */
    juce::Rectangle<int> OnScreen(juce::Rectangle<int> area) const { return area + mEditor->getScreenPosition(); }

    void CloseEditor()
    {
        mEditor.reset();
        OnDisplay::Settle();
    }

    ScreenGrab::Pixels GrabEditor() const
    {
        const juce::Rectangle<int> area = mEditor->getScreenBounds();
        return ScreenGrab::Grab(area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }

    /** Writes the pixels to a PNG in the temporary folder, to look at. */
    static void SaveScreenshot(const ScreenGrab::Pixels& screen, const char* name)
    {
        SavePng(screen, juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name));
    }

    static void SavePng(const ScreenGrab::Pixels& screen, const juce::File& png)
    {
        juce::Image shot(juce::Image::RGB, screen.width, screen.height, false);
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x)
                shot.setPixelAt(x, y, juce::Colour(0xFF000000u | screen.At(x, y)));
        png.deleteFile();
        juce::FileOutputStream stream(png);
        juce::PNGImageFormat().writeImageToStream(shot, stream);
        std::printf("screenshot: %s\n", png.getFullPathName().toRawUTF8());
    }

    std::unique_ptr<XTestInput::DisplayLock> mLock;
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
    /** The top-level windows shown with the editor open and nothing over it. */
    int mShownWindows = 0;
};
