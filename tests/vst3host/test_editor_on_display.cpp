// The plug-in's editor in a stock host under Xvfb: JUCE's own VST3 hosting embeds it in a real
// window, drives it through its run loop, and the test looks at the pixels on the X server and
// moves a knob with XTest mouse input as a person would.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "jucevelmoralib/widgets/XTestInput.h"
#include "vst3host/EditorLayout.h"
#include "vst3host/HostedEditorTestSupport.h"

namespace {

/** The width knob of the first oscillator, its centre in the editor, and the pixels around it. */
const char* const kKnobParameter = "Patch1_OSC1_WIDTH";
constexpr int kKnobX = 16 + 97 + 24;
constexpr int kKnobY = 72 + 28 + 24;
constexpr std::uint32_t kHeaderColour = 0x2A2E35;
constexpr std::uint32_t kBackgroundColour = 0x1E2126;

class HostedEditorOnDisplay : public HostedEditorTest
{
protected:
    /** The 48 x 48 pixels of the knob. */
    std::vector<std::uint32_t> KnobPixels() const
    {
        const juce::Point<int> origin = mEditor->getScreenPosition();
        const ScreenGrab::Pixels pixels = ScreenGrab::Grab(origin.x + kKnobX - 24, origin.y + kKnobY - 24, 48, 48);
        return pixels.rgb;
    }
};

TEST_F(HostedEditorOnDisplay, OpensPaintsAndMovesItsKnobsAndFollowsTheHost)
{
    ASSERT_TRUE(mInstance->hasEditor());
    ASSERT_NE(OpenEditor(), nullptr);
    EXPECT_EQ(mEditor->getWidth(), 1000);
    EXPECT_EQ(mEditor->getHeight(), 650);

    const ScreenGrab::Pixels screen = GrabEditor();
    ASSERT_EQ(screen.width, 1000);
    SaveScreenshot(screen, "harven_editor.png");

    // The header, the page's background and the knob strip are the description's.
    EXPECT_EQ(screen.At(500, 30), kHeaderColour);
    EXPECT_EQ(screen.At(500, 640), kBackgroundColour);
    EXPECT_NE(screen.At(kKnobX, kKnobY - 20), 0x2A2E35u) << "the knob image covers its panel";

    // A drag up on the knob raises the host-visible parameter.
    juce::AudioProcessorParameter* parameter = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, kKnobParameter);
    ASSERT_NE(parameter, nullptr);
    const float before = parameter->getValue();
    const std::vector<std::uint32_t> knobBefore = KnobPixels();
    const juce::Point<int> origin = mEditor->getScreenPosition();
    XTestInput::MoveTo(origin.x + kKnobX, origin.y + kKnobY);
    Pump(100);
    XTestInput::Button(1, true);
    Pump(50);
    for (int step = 1; step <= 10; ++step) {
        XTestInput::MoveTo(origin.x + kKnobX, origin.y + kKnobY - 8 * step);
        Pump(30);
    }
    XTestInput::Button(1, false);
    Pump(300);
    const float dragged = parameter->getValue();
    EXPECT_GT(dragged, before);
    EXPECT_NE(KnobPixels(), knobBefore);

    // Host automation moves the knob back.
    parameter->setValue(0.0f);
    Pump(400);
    EXPECT_EQ(KnobPixels(), knobBefore);
}

TEST_F(HostedEditorOnDisplay, TheAboutButtonOpensTheAboutBoxAndAClickBesideItClosesIt)
{
    ASSERT_NE(OpenEditor(), nullptr);
    const juce::Point<int> origin = mEditor->getScreenPosition();
    constexpr std::uint32_t kAboutColour = 0x101215; // nearly opaque over the page
    const auto centre = [&] { return GrabEditor().At(500, 250); };
    EXPECT_NE(centre() & 0xF0F0F0u, kAboutColour & 0xF0F0F0u);
    const juce::Point<int> about = origin + EditorLayout::Centre("About Button");
    XTestInput::Click(about.x, about.y);
    Pump(500);
    EXPECT_EQ(centre() & 0xF0F0F0u, kAboutColour & 0xF0F0F0u);
    SaveScreenshot(GrabEditor(), "harven_editor_about.png");
    XTestInput::Click(origin.x + 100, origin.y + 600);
    Pump(500);
    EXPECT_NE(centre() & 0xF0F0F0u, kAboutColour & 0xF0F0F0u);
}

TEST_F(HostedEditorOnDisplay, TheEnvelopesTabShowsThePatchEnvelopesAndADragEditsThem)
{
    ASSERT_NE(OpenEditor(), nullptr);
    const juce::Point<int> origin = mEditor->getScreenPosition();
    // Between the amplifier and the filter envelope of the first patch's card.
    constexpr int kCardX = 100, kCardY = 218;
    constexpr std::uint32_t kPanelColour = 0x2A2E35;
    EXPECT_NE(GrabEditor().At(kCardX, kCardY), kPanelColour);
    const juce::Point<int> tab = origin + EditorLayout::Centre("Envelopes Tab");
    XTestInput::Click(tab.x, tab.y);
    Pump(500);
    const ScreenGrab::Pixels screen = GrabEditor();
    SaveScreenshot(screen, "harven_editor_envelopes.png");
    EXPECT_EQ(screen.At(500, 30), kHeaderColour);
    EXPECT_EQ(screen.At(kCardX, kCardY), kPanelColour);
    EXPECT_EQ(screen.At(234, 226), 0x202328u) << "an envelope's background";

    // The third patch's amplifier envelope (at (516, 100), 214 x 114): with no attack and a full peak
    // its attack point sits at its top left (the sustain point, drawn over it otherwise, put at the
    // bottom); dragged to the right, it lengthens the attack.
    juce::AudioProcessorParameter* attack = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "Patch3_ATTACK_TEMPS_VCA1");
    juce::AudioProcessorParameter* peak = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "Patch3_VOLUME_VCA1");
    ASSERT_NE(attack, nullptr);
    juce::AudioProcessorParameter* sustain = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "Patch3_SUSTAIN_LEVEL_VCA1");
    ASSERT_NE(peak, nullptr);
    ASSERT_NE(sustain, nullptr);
    attack->setValue(0.0f);
    peak->setValue(1.0f);
    sustain->setValue(0.0f);
    Pump(300);
    const int x = origin.x + 516 + 24, y = origin.y + 100 + 32;
    XTestInput::MoveTo(x, y);
    Pump(100);
    XTestInput::Button(1, true);
    Pump(50);
    for (int step = 1; step <= 10; ++step) {
        XTestInput::MoveTo(x + 8 * step, y);
        Pump(30);
    }
    XTestInput::Button(1, false);
    Pump(300);
    EXPECT_GT(attack->getValue(), 0.05f);
    SaveScreenshot(GrabEditor(), "harven_editor_envelopes_dragged.png");
}

TEST_F(HostedEditorOnDisplay, CopyingPatchOneAndPastingIntoPatchTwoMovesExactlyPatchTwosParameters)
{
    // Patch 1 differs from patch 2 in both of its id runs.
    for (const char* name : {"Patch1_OSC1_WIDTH", "Patch1_LFO1_SPEED", "Patch1_MODULATION10_INPUT"}) {
        juce::AudioProcessorParameter* parameter = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, name);
        ASSERT_NE(parameter, nullptr) << name;
        parameter->setValue(parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    }
    ASSERT_NE(OpenEditor(), nullptr);
    std::map<std::string, float> before;
    for (juce::AudioProcessorParameter* parameter : mInstance->getParameters())
        before[parameter->getName(1024).toStdString()] = parameter->getValue();
    ASSERT_NE(before.at("Patch1_OSC1_WIDTH"), before.at("Patch2_OSC1_WIDTH"));
    ASSERT_NE(before.at("Patch1_MODULATION10_INPUT"), before.at("Patch2_MODULATION10_INPUT"));

    // The panel at (200, 424): select patch 1, copy, choose "Patch 2" (third of the nine 22-pixel
    // items of the menu, which opens above the box), paste.
    const juce::Point<int> origin = mEditor->getScreenPosition();
    const auto click = [&](int x, int y) {
        XTestInput::Click(origin.x + x, origin.y + y);
        Pump(400);
    };
    click(200 + 8 + 17, 424 + 46 + 12);
    click(200 + 8 + 35, 424 + 86 + 13);
    click(200 + 160 + 45, 424 + 86 + 13);
    click(200 + 160 + 45, 424 + 86 - 2 - 6 * 22 - 11);
    click(200 + 254 + 34, 424 + 86 + 13);
    SaveScreenshot(GrabEditor(), "harven_editor_copy_paste.png");

    int moved = 0;
    for (juce::AudioProcessorParameter* parameter : mInstance->getParameters()) {
        const std::string name = parameter->getName(1024).toStdString();
        const bool inPatch2 = name.rfind("Patch2_", 0) == 0;
        const float expected = inPatch2 ? before.at("Patch1_" + name.substr(7)) : before.at(name);
        EXPECT_NEAR(parameter->getValue(), expected, 1e-5f) << name;
        moved += inPatch2 && parameter->getValue() != before.at(name) ? 1 : 0;
    }
    EXPECT_GE(moved, 2);
}

TEST_F(HostedEditorOnDisplay, ClosesAndReopensRepeatedly)
{
    for (int round = 0; round < 6; ++round) {
        ASSERT_NE(OpenEditor(), nullptr) << round;
        EXPECT_EQ(GrabEditor().At(500, 30), kHeaderColour) << round;
        CloseEditor();
    }
}

TEST_F(HostedEditorOnDisplay, TheAudioKeepsRunningWhileTheEditorOpens)
{
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, BundleTest::kBlock);
        juce::MidiBuffer midi;
        while (running.load()) {
            buffer.clear();
            mInstance->processBlock(buffer, midi);
            ++blocks;
        }
    });
    while (blocks.load() < 10)
        std::this_thread::yield();
    const int beforeOpen = blocks.load();
    mEditor.reset(mInstance->createEditor());
    const int afterCreate = blocks.load();
    ASSERT_NE(mEditor, nullptr);
    mEditor->addToDesktop(0);
    mEditor->setVisible(true);
    Pump(800);
    const int afterOpen = blocks.load();
    running = false;
    audio.join();
    EXPECT_GT(afterCreate, beforeOpen);
    EXPECT_GT(afterOpen, afterCreate);
}

} // namespace
