#pragma once
// What the hosted editor tests share: a fixture with the bundle's instance, its editor in a window
// of its own and the editor's pixels off the X server.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "jucevelmoralib/widgets/XTestInput.h"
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
        // The editor paints through the bundle's own toolkit, on its own connection and timers:
        // nothing on the host's side tells when its first full painting is done.
        Pump(1200);
        return mEditor.get();
    }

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
};
