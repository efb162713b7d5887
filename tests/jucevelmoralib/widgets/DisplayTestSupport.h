#pragma once
// What the suites that need a display share: the widget fixture with its root on the desktop as a
// real window at (100, 100) and a script of steps run on JUCE's message loop with time between
// them for the X server and the toolkit.

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"
#include "jucevelmoralib/widgets/XTestInput.h"

/** Steps run one after the other on the message loop, each `delayMs` after the one before; the
    loop (which runs once per process) ends after the last. */
class Script : public juce::Timer
{
public:
    Script& Then(int delayMs, std::function<void()> step)
    {
        mSteps.emplace_back(delayMs, std::move(step));
        return *this;
    }
    void Run()
    {
        if (mSteps.empty())
            return;
        startTimer(mSteps.front().first);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }
    void timerCallback() override
    {
        stopTimer();
        mSteps[mNext++].second();
        if (mNext < mSteps.size())
            startTimer(mSteps[mNext].first);
        else
            juce::MessageManager::getInstance()->stopDispatchLoop();
    }

private:
    std::vector<std::pair<int, std::function<void()>>> mSteps;
    std::size_t mNext = 0;
};

class DisplayWidgetTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (xvfb-run)";
        if (!XTestInput::Available())
            GTEST_SKIP() << "needs the XTest extension";
        mDisplayLock = std::make_unique<XTestInput::DisplayLock>();
        mDelivery = std::make_unique<XTestInput::QueuedEventDelivery>();
        // The pointer starts outside every test window, wherever the last test left it.
        XTestInput::MoveTo(0, 0);
    }
    ~DisplayWidgetTest() override
    {
        if (mRoot != nullptr && mRoot->isOnDesktop())
            mRoot->removeFromDesktop();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    /** Held from SetUp until the window is gone. */
    std::unique_ptr<XTestInput::DisplayLock> mDisplayLock;
    std::unique_ptr<XTestInput::QueuedEventDelivery> mDelivery;

    /** Puts the built root on the desktop as a window at (100, 100), with the editor's look. */
    void Show()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(Velmora::JuceVelmoraLib::ALookAndFeel::Instance());
        mRoot->setTopLeftPosition(100, 100);
        mRoot->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        mRoot->setVisible(true);
        mRoot->toFront(true);
    }

    /** The screen point at (x, y) of `component`. */
    static juce::Point<int> OnScreen(juce::Component& component, int x, int y)
    {
        return component.localPointToGlobal(juce::Point<int>(x, y));
    }
    /** A person's drag on `component`: press at `from`, move to `to` in `steps`, run `whileHeld`
        (when given) with the button still down, release. */
    static void DragOn(juce::Component& component, juce::Point<int> from, juce::Point<int> to, int steps = 6,
                       const std::function<void()>& whileHeld = {})
    {
        OnDisplay::Move(OnScreen(component, from.x, from.y));
        OnDisplay::Press();
        for (int i = 1; i <= steps; ++i) {
            const juce::Point<int> at = from + (to - from) * i / steps;
            OnDisplay::Move(OnScreen(component, at.x, at.y));
        }
        if (whileHeld)
            whileHeld();
        OnDisplay::Release();
    }

    /** Writes a snapshot of `component` as `name`.png (SaveScreenshot); the image. */
    static juce::Image Screenshot(juce::Component& component, const std::string& name)
    {
        return SaveScreenshot(component.createComponentSnapshot(component.getLocalBounds(), true), name);
    }
};
