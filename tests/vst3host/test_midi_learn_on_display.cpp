// MIDI learn in the hosted editor, as a person does it: learn mode on, a click on a knob opens the
// learn dialog beside it, a controller message to the plug-in's MIDI input assigns the controller,
// and the knob and the value the host saves follow the controller from then on. The assignment is
// kept in the user's MIDI configuration and drives the parameter again after a restart.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "jucevelmoralib/widgets/XTestInput.h"
#include "vst3host/EditorLayout.h"
#include "vst3host/HostedEditorTestSupport.h"

namespace {

const char* const kKnob = "Patch1 Oscillator Line 1 Width";
const char* const kKnobParameter = "Patch1_OSC1_WIDTH";
constexpr int kController = 20;
constexpr int kDialogWidth = 310;
constexpr int kDialogHeight = 120;
constexpr int kGap = 20;

class MidiLearnOnDisplay : public HostedEditorTest
{
protected:
    /** Where the dialog goes beside a widget: left of it when there is room, else right; above
        it when there is room, else below. */
    static juce::Rectangle<int> DialogBeside(juce::Rectangle<int> widget, juce::Rectangle<int> editor)
    {
        const int x = widget.getX() > kDialogWidth + kGap ? widget.getX() - kDialogWidth - kGap
                                                          : widget.getRight() + kGap;
        const int y = widget.getY() > kDialogHeight + kGap ? widget.getY() - kDialogHeight - kGap
                                                            : widget.getBottom() + kGap;
        EXPECT_TRUE(editor.contains(juce::Rectangle<int>(x, y, kDialogWidth, kDialogHeight)));
        return {x, y, kDialogWidth, kDialogHeight};
    }

    std::vector<std::uint32_t> Pixels(juce::Rectangle<int> area) const
    {
        const juce::Point<int> origin = mEditor->getScreenPosition();
        return ScreenGrab::Grab(origin.x + area.getX(), origin.y + area.getY(), area.getWidth(), area.getHeight()).rgb;
    }

    /** The host's audio thread, at the pace of real time: each block carries the controller
        value sent last, once. Processing on the message thread instead, JUCE's hosting would hand
        the mapped controller to the edit controller inside the block, and the controller's
        restart request on learning would wait for the block's own lock. */
    class AudioThread
    {
    public:
        explicit AudioThread(juce::AudioPluginInstance& instance)
            : mThread([this, &instance] {
                  juce::AudioBuffer<float> audio(2, BundleTest::kBlock);
                  while (mRunning.load()) {
                      juce::MidiBuffer midi;
                      const int value = mPending.exchange(-1);
                      if (value >= 0)
                          midi.addEvent(juce::MidiMessage::controllerEvent(1, kController, value), 0);
                      audio.clear();
                      instance.processBlock(audio, midi);
                      std::this_thread::sleep_for(std::chrono::milliseconds(11));
                  }
              })
        {
        }
        ~AudioThread()
        {
            mRunning = false;
            mThread.join();
        }
        /** Controller kController on MIDI channel 1 at `value`, in the next block. */
        void SendController(int value) { mPending = value; }

    private:
        std::atomic<bool> mRunning{true};
        std::atomic<int> mPending{-1};
        std::thread mThread;
    };

    /** The mouse rests where no control is, so no tooltip covers what the test looks at. */
    void RestMouse()
    {
        OnDisplay::Move(mEditor->getScreenPosition() + juce::Point<int>(3, 600));
    }

    /** A click at `at` (editor pixels), handled before the mouse moves on to rest. */
    void ClickAt(juce::Point<int> at)
    {
        OnDisplay::Click(mEditor->getScreenPosition() + at);
        RestMouse();
    }

    /** The value a host that saves the instance now and restores it keeps for `name`: what the
        edit controller reports, also where the host's own cache of it lags. */
    float SavedValue(const char* name)
    {
        juce::MemoryBlock state;
        mInstance->getStateInformation(state);
        auto probe = Create();
        if (probe == nullptr)
            return -1.0f;
        probe->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        juce::AudioProcessorParameter* parameter = Velmora::Tools::Vst3TestHost::FindParameter(*probe, name);
        return parameter != nullptr ? parameter->getValue() : -1.0f;
    }

    std::string UserMidiConfiguration() const
    {
        return juce::File(mHome.Path())
            .getChildFile(".local/share/Velmora/harven_vst3/tmp/plugin.prefmidi.xml")
            .loadFileAsString()
            .toStdString();
    }
};

TEST_F(MidiLearnOnDisplay, AKnobLearnsAControllerThatThenDrivesItAlsoAfterARestart)
{
    ASSERT_NE(OpenEditor(), nullptr);
    juce::AudioProcessorParameter* parameter = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, kKnobParameter);
    ASSERT_NE(parameter, nullptr);
    const juce::Rectangle<int> knob = EditorLayout::Bounds(kKnob);
    const juce::Rectangle<int> dialog = DialogBeside(knob, {0, 0, mEditor->getWidth(), mEditor->getHeight()});
    const juce::Point<int> origin = mEditor->getScreenPosition();
    RestMouse();
    // Whatever the pointer's way across the page left (a hover look) fades.
    WaitUntilStill(OnScreen(dialog));
    const std::vector<std::uint32_t> pageUnderDialog = Pixels(dialog);
    auto audio = std::make_unique<AudioThread>(*mInstance);

    // Learn mode, then a click on the knob: the balloon opens beside it, dark grey.
    const juce::Point<int> learn = EditorLayout::Centre("Midi Learn");
    ClickAt(learn);
    const float before = parameter->getValue();
    ClickAt(knob.getCentre());
    ASSERT_TRUE(PumpUntil([&] { return Pixels(dialog) != pageUnderDialog; })) << "the dialog opens beside the knob";
    // The dialog fades in, and the tooltip of the knob fades.
    WaitUntilStill(OnScreen(dialog));
    const std::vector<std::uint32_t> unassigned = Pixels(dialog);
    SaveScreenshot(GrabEditor(), "harven_editor_midi_learn_dialog.png");
    const std::uint32_t body =
        ScreenGrab::Grab(origin.x + dialog.getX() + 40, origin.y + dialog.getY() + 104, 1, 1).At(0, 0);
    EXPECT_LT(body & 0xFFu, 0x40u) << "the balloon's dark body";
    // The balloon is translucent: the page's blue-grey value cells show through a little.
    EXPECT_NEAR(static_cast<int>((body >> 16) & 0xFFu), static_cast<int>(body & 0xFFu), 16) << "grey";
    EXPECT_EQ(parameter->getValue(), before) << "a learn click does not change the value";

    // A controller moved now is learned: the dialog shows the assignment.
    audio->SendController(64);
    EXPECT_TRUE(PumpUntil([&] { return Pixels(dialog) != unassigned; })) << "the dialog shows the controller";
    SaveScreenshot(GrabEditor(), "harven_editor_midi_learn_assigned.png");

    // Learn mode off closes the dialog; the controller now drives the knob, and the value the
    // host saves with the instance follows.
    ClickAt(learn);
    EXPECT_TRUE(PumpUntil([&] { return Pixels(dialog) == pageUnderDialog; })) << "the dialog closes";
    for (const int value : {127, 0, 127}) {
        const std::vector<std::uint32_t> knobBefore = Pixels(knob);
        audio->SendController(value);
        EXPECT_TRUE(PumpUntil([&] { return Pixels(knob) != knobBefore; })) << "the knob follows " << value;
        EXPECT_NEAR(SavedValue(kKnobParameter), static_cast<float>(value) / 127.0f, 0.01f) << value;
    }
    SaveScreenshot(GrabEditor(), "harven_editor_midi_learn_driven.png");

    // The assignment is in the user's MIDI configuration once the instance ends.
    audio.reset();
    CloseEditor();
    mInstance.reset();
    const std::string saved = UserMidiConfiguration();
    EXPECT_NE(saved.find("controller=\"" + std::to_string(kController) + "\" channel=\"0\""), std::string::npos)
        << saved;

    // After a restart the controller drives the parameter without learning.
    mInstance = Create();
    ASSERT_NE(mInstance, nullptr);
    audio = std::make_unique<AudioThread>(*mInstance);
    for (const int value : {0, 100}) {
        audio->SendController(value);
        const float expected = static_cast<float>(value) / 127.0f;
        EXPECT_TRUE(PumpUntil([&] { return std::abs(SavedValue(kKnobParameter) - expected) < 0.01f; }))
            << "after the restart, for " << value;
    }
    audio.reset();
}

} // namespace
