// The plug-in's editor in a stock host under Xvfb: JUCE's own VST3 hosting embeds it in a real
// window, drives it through its run loop, and the test looks at the pixels on the X server and
// moves a knob with XTest mouse input as a person would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <functional>
#include <thread>
#include <vector>

#include "jucevelmoralib/skin/XErrorHandler.h"
#include "jucevelmoralib/widgets/XTestInput.h"
#include "platform/ThreadNames.h"
#include "platform/vst3/JuceMessageThread.h"
#include "vst3host/EditorLayout.h"
#include "vst3host/HostedEditorTestSupport.h"

namespace {

/** The width knob of the first patch's first oscillator, its centre in the editor, and the pixels
    around it. */
const char* const kKnobParameter = "Patch1_OSC1_WIDTH";
const juce::Point<int> kKnob = EditorLayout::Centre("Patch1 Oscillator Line 1 Width");
const int kKnobX = kKnob.x;
const int kKnobY = kKnob.y;
const int kKnobHalf = EditorLayout::Bounds("Patch1 Oscillator Line 1 Width").getWidth() / 2;
constexpr std::uint32_t kHeaderColour = 0x2A2E35;
/** A point of the header that no control covers: below the preset toolbar. */
const juce::Point<int> kHeaderPoint(EditorLayout::Bounds("Preset Toolbar").getCentreX(),
                                    EditorLayout::Bounds("Header").getBottom() - 4);
constexpr std::uint32_t kBackgroundColour = 0x1E2126;

/** What the process writes to its standard output while this lives (the plug-in's log goes
    there), kept in a temporary file and read back by Text(). */
class StandardOutputCapture
{
public:
    StandardOutputCapture() : mFile(std::tmpfile())
    {
        std::cout.flush();
        std::fflush(stdout);
        mSaved = dup(STDOUT_FILENO);
        if (mFile != nullptr)
            dup2(fileno(mFile), STDOUT_FILENO);
    }
    ~StandardOutputCapture()
    {
        Restore();
        if (mFile != nullptr)
            std::fclose(mFile);
    }
    std::string Text()
    {
        Restore();
        std::string text;
        if (mFile == nullptr)
            return text;
        std::rewind(mFile);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, mFile)) > 0;)
            text.append(buffer, n);
        return text;
    }

private:
    void Restore()
    {
        if (mSaved < 0)
            return;
        std::cout.flush();
        std::fflush(stdout);
        dup2(mSaved, STDOUT_FILENO);
        close(mSaved);
        mSaved = -1;
    }
    std::FILE* mFile;
    int mSaved = -1;
};

/** The first candidate of every "File not found on" report in `log` whose candidates name an
    image file. */
std::vector<std::string> MissingImages(const std::string& log)
{
    static const char* const kExtensions[] = {".png", ".svg", ".jpg", ".jpeg", ".gif"};
    const auto isImage = [](const std::string& path) {
        return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const std::string& extension) {
            return path.size() >= extension.size() && path.compare(path.size() - extension.size(), extension.size(),
                                                                    extension) == 0;
        });
    };
    std::vector<std::string> missing;
    const std::string marker = "File not found on ";
    for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        // The candidates tried follow, one a line, up to the next log line.
        const std::size_t end = std::min(log.find("[LOG]", at), log.size());
        std::istringstream candidates(log.substr(at + marker.size(), end - at - marker.size()));
        for (std::string candidate; std::getline(candidates, candidate);) {
            if (isImage(candidate)) {
                missing.push_back(candidate);
                break;
            }
        }
    }
    return missing;
}

class HostedEditorOnDisplay : public HostedEditorTest
{
protected:
    /** The pixels of the knob. */
    std::vector<std::uint32_t> KnobPixels() const
    {
        const juce::Point<int> origin = mEditor->getScreenPosition();
        const ScreenGrab::Pixels pixels = ScreenGrab::Grab(origin.x + kKnobX - kKnobHalf, origin.y + kKnobY - kKnobHalf,
                                                           2 * kKnobHalf, 2 * kKnobHalf);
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
    EXPECT_EQ(screen.At(kHeaderPoint.x, kHeaderPoint.y), kHeaderColour);
    EXPECT_EQ(screen.At(3, 300), kBackgroundColour);
    EXPECT_NE(screen.At(kKnobX, kKnobY - kKnobHalf + 2), 0x2A2E35u) << "the knob image covers its panel";

    // A drag up on the knob raises the host-visible parameter.
    juce::AudioProcessorParameter* parameter = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, kKnobParameter);
    ASSERT_NE(parameter, nullptr);
    const float before = parameter->getValue();
    const std::vector<std::uint32_t> knobBefore = KnobPixels();
    const juce::Point<int> knob = mEditor->getScreenPosition() + kKnob;
    OnDisplay::Drag(knob, knob - juce::Point<int>(0, 80), 10);
    EXPECT_TRUE(PumpUntil([&] { return parameter->getValue() > before; })) << "the drag raises the value";
    EXPECT_TRUE(PumpUntil([&] { return KnobPixels() != knobBefore; })) << "and turns the knob";

    // Host automation moves the knob back.
    parameter->setValue(0.0f);
    EXPECT_TRUE(PumpUntil([&] { return KnobPixels() == knobBefore; })) << "the host's value turns it back";
}

TEST_F(HostedEditorOnDisplay, TheAboutButtonOpensTheAboutBoxAndAClickBesideItClosesIt)
{
    ASSERT_NE(OpenEditor(), nullptr);
    const juce::Point<int> origin = mEditor->getScreenPosition();
    constexpr std::uint32_t kAboutColour = 0x101215; // nearly opaque over the page
    const auto centre = [&] { return GrabEditor().At(500, 250); };
    EXPECT_NE(centre() & 0xF0F0F0u, kAboutColour & 0xF0F0F0u);
    const auto aboutShows = [&] { return (centre() & 0xF0F0F0u) == (kAboutColour & 0xF0F0F0u); };
    OnDisplay::Click(origin + EditorLayout::Centre("About Button"));
    EXPECT_TRUE(PumpUntil(aboutShows)) << "the about box covers the page";
    SaveScreenshot(GrabEditor(), "harven_editor_about.png");
    OnDisplay::Click(origin + juce::Point<int>(100, 600));
    EXPECT_TRUE(PumpUntil([&] { return !aboutShows(); })) << "a click beside it closes it";
}

TEST_F(HostedEditorOnDisplay, ThePatchSelectorShowsAPatchsEnvelopesAndADragEditsThem)
{
    ASSERT_NE(OpenEditor(), nullptr);
    const juce::Point<int> origin = mEditor->getScreenPosition();
    const juce::Rectangle<int> selector = OnScreen(EditorLayout::Bounds("Patch 3 Select"));
    const std::vector<std::uint32_t> selectorBefore = ScreenPixels(selector);
    OnDisplay::Click(selector.getCentre());
    OnDisplay::Move(origin + juce::Point<int>(3, 300));
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixels(selector) != selectorBefore; })) << "patch 3 is selected";
    WaitUntilEditorStill();
    SaveScreenshot(GrabEditor(), "harven_editor_patch3.png");

    // The third patch's line 1 amplifier envelope: with no attack and a full peak its attack point
    // sits at its top left (the sustain point, drawn over it otherwise, put at the bottom); dragged
    // to the right, it lengthens the attack.
    juce::AudioProcessorParameter* attack = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "Patch3_ATTACK_TEMPS_VCA1");
    juce::AudioProcessorParameter* peak = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "Patch3_VOLUME_VCA1");
    juce::AudioProcessorParameter* sustain = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "Patch3_SUSTAIN_LEVEL_VCA1");
    ASSERT_NE(attack, nullptr);
    ASSERT_NE(peak, nullptr);
    ASSERT_NE(sustain, nullptr);
    const juce::Rectangle<int> envelope = EditorLayout::Bounds("Patch3 Line1 AmpEnvelope");
    ASSERT_FALSE(envelope.isEmpty());
    const std::vector<std::uint32_t> shownBefore = ScreenPixels(OnScreen(envelope));
    const bool redraws = attack->getValue() != 0.0f || peak->getValue() != 1.0f || sustain->getValue() != 0.0f;
    attack->setValue(0.0f);
    peak->setValue(1.0f);
    sustain->setValue(0.0f);
    if (redraws) {
        ASSERT_TRUE(PumpUntil([&] { return ScreenPixels(OnScreen(envelope)) != shownBefore; }))
            << "the envelope redraws with the host's values";
    }
    ASSERT_TRUE(WaitUntilStill(OnScreen(envelope)));
    // Most of the box is its background; the ruler's faint lines and the curve cross it.
    std::map<std::uint32_t, int> colours;
    for (const std::uint32_t pixel : ScreenPixels(OnScreen(envelope)))
        ++colours[pixel];
    const auto most = std::max_element(colours.begin(), colours.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(most->first, 0x202328u) << "an envelope's background";
    // The attack point's handle is 32 pixels at the normal size (68 high), centred on the left edge
    // at the top level.
    const juce::Point<int> point = origin + envelope.getPosition() + juce::Point<int>(6, 16 * envelope.getHeight() / 68);
    OnDisplay::Drag(point, point + juce::Point<int>(80, 0), 10);
    EXPECT_TRUE(PumpUntil([&] { return attack->getValue() > 0.05f; })) << attack->getValue();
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
        before[Velmora::Tools::Vst3TestHost::ContentName(*mInstance, *parameter)] = parameter->getValue();
    ASSERT_NE(before.at("Patch1_OSC1_WIDTH"), before.at("Patch2_OSC1_WIDTH"));
    ASSERT_NE(before.at("Patch1_MODULATION10_INPUT"), before.at("Patch2_MODULATION10_INPUT"));

    // On the global page: select patch 1, copy, choose "Patch 2" (third of the nine 22-pixel items
    // of the menu, which opens above the box), paste.
    const juce::Point<int> origin = mEditor->getScreenPosition();
    const auto click = [&](const char* title) { OnDisplay::Click(origin + EditorLayout::Centre(title)); };
    ASSERT_TRUE(ShowTab("Global Tab"));
    click("Copy Patch 1");
    click("BtnCopyPatch");
    const juce::Rectangle<int> target = EditorLayout::Bounds("Paste Target");
    const juce::Point<int> patch2(target.getCentreX(), target.getY() - 2 - 6 * 22 - 11);
    ASSERT_TRUE(OpenMenu(origin + target.getCentre(), OnScreen({patch2.x - 20, patch2.y - 4, 40, 8})))
        << "the patch menu opens";
    const std::vector<std::uint32_t> targetBefore = ScreenPixels(OnScreen(target));
    OnDisplay::Click(origin + patch2);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixels(OnScreen(target)) != targetBefore; })) << "the box names patch 2";
    click("BtnPastePatch");
    const auto pasted = [&] {
        for (const char* name : {"OSC1_WIDTH", "MODULATION10_INPUT"}) {
            juce::AudioProcessorParameter* patch2Parameter =
                Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, std::string("Patch2_") + name);
            if (patch2Parameter == nullptr ||
                std::abs(patch2Parameter->getValue() - before.at(std::string("Patch1_") + name)) > 1e-5f)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(PumpUntil(pasted)) << "patch 2 takes patch 1's values";
    SaveScreenshot(GrabEditor(), "harven_editor_copy_paste.png");

    int moved = 0;
    for (juce::AudioProcessorParameter* parameter : mInstance->getParameters()) {
        const std::string name = Velmora::Tools::Vst3TestHost::ContentName(*mInstance, *parameter);
        const bool inPatch2 = name.rfind("Patch2_", 0) == 0;
        const float expected = inPatch2 ? before.at("Patch1_" + name.substr(7)) : before.at(name);
        EXPECT_NEAR(parameter->getValue(), expected, 1e-5f) << name;
        moved += inPatch2 && parameter->getValue() != before.at(name) ? 1 : 0;
    }
    EXPECT_GE(moved, 2);
}

TEST_F(HostedEditorOnDisplay, ChoosingAModulationSourceByNameSetsTheSlotAsTheHostSeesIt)
{
    juce::AudioProcessorParameter* source =
        Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "Patch1_MODULATION01_INPUT");
    ASSERT_NE(source, nullptr);
    source->setValue(12.0f / 13.0f);
    ASSERT_EQ(source->getText(source->getValue(), 128), "Key");
    ASSERT_NE(OpenEditor(), nullptr);
    const juce::Point<int> origin = mEditor->getScreenPosition();
    ASSERT_TRUE(ShowTab("Modulation Section Tab"));
    const juce::Rectangle<int> box = EditorLayout::Bounds("Patch1 Modulation1 Slot 1 Source");
    ASSERT_FALSE(box.isEmpty());
    const auto boxPixels = [&] { return ScreenPixels(OnScreen(box)); };
    ASSERT_TRUE(WaitUntilStill(OnScreen(box)));
    const std::vector<std::uint32_t> showingKey = boxPixels();
    // The list of the sources' names opens below the box, one 20-pixel item each: the second is
    // "LFO 2".
    const juce::Point<int> lfo2(box.getCentreX(), box.getBottom() + 2 + 20 + 10);
    ASSERT_TRUE(OpenMenu(origin + box.getCentre(), OnScreen({lfo2.x - 20, lfo2.y - 4, 40, 8}))) << "the list opens";
    OnDisplay::Click(origin + lfo2);
    EXPECT_TRUE(PumpUntil([&] { return std::abs(source->getValue() - 1.0f / 13.0f) < 1e-6f; }))
        << "the slot's source value the host sees: " << source->getValue();
    EXPECT_EQ(source->getText(source->getValue(), 128), "LFO 2");
    EXPECT_TRUE(PumpUntil([&] { return boxPixels() != showingKey; })) << "the box shows the new source's name";
    SaveScreenshot(GrabEditor(), "harven_editor_modulation_source.png");
}

TEST_F(HostedEditorOnDisplay, ChoosingAZoneModeByNameSendsTheValueThatPlaysIt)
{
    // A zone's mode plays random card at exactly 0 of its stored 0..6, modes 1 to 5 at exactly 1
    // to 5, the unison of the last key at any other value; Init's 1/12 is that unison.
    juce::AudioProcessorParameter* mode = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "ZONE1_MODE");
    ASSERT_NE(mode, nullptr);
    mode->setValue(1.0f / 12.0f);
    ASSERT_NE(OpenEditor(), nullptr);
    const juce::Point<int> origin = mEditor->getScreenPosition();
    ASSERT_TRUE(ShowTab("Cards Tab"));
    const juce::Rectangle<int> box = EditorLayout::Bounds("Zones Zone 1 Mode");
    ASSERT_FALSE(box.isEmpty());
    // The list opens below the box, one 20-pixel item per word, in the order of the stored
    // values 0..6: "Random", "Rotate", ..., "Uni last". Each choice waits for the list to open
    // and take clicks, and for it to be gone (the pointer off the page) before the next opens.
    struct Case
    {
        int mItem;
        float mSent;
        const char* mHostText;
    };
    for (const Case& c : {Case{1, 1.0f / 6.0f, "1.0000"}, Case{0, 0.0f, "0.0000"}, Case{6, 1.0f, "6.0000"}}) {
        SCOPED_TRACE(c.mItem);
        const juce::Point<int> item(box.getCentreX(), box.getBottom() + 2 + 20 * c.mItem + 10);
        const std::vector<std::uint32_t> named = ScreenPixels(OnScreen(box));
        ASSERT_TRUE(OpenMenu(origin + box.getCentre(), OnScreen({item.x - 20, item.y - 4, 40, 8}))) << "the list opens";
        OnDisplay::Click(origin + item);
        EXPECT_TRUE(PumpUntil([&] { return mode->getValue() == c.mSent; })) << mode->getValue();
        OnDisplay::Move(origin + juce::Point<int>(3, 300));
        EXPECT_TRUE(PumpUntil([&] { return ScreenPixels(OnScreen(box)) != named; })) << "the box names the mode";
        ASSERT_TRUE(BubbleGone()) << "the list closes";
        EXPECT_EQ(6.0f * mode->getValue(), 6.0f * c.mSent) << "exactly the stored value of the mode";
        EXPECT_EQ(mode->getText(mode->getValue(), 128), c.mHostText);
    }
}

TEST_F(HostedEditorOnDisplay, TheOutputMeterFollowsAPlayedNoteAndFallsBackAfterIt)
{
    ASSERT_NE(OpenEditor(), nullptr);
    const juce::Rectangle<int> meter = EditorLayout::Bounds("Output Meter");
    ASSERT_FALSE(meter.isEmpty());
    constexpr std::uint32_t kMeterColour = 0x40D060;
    // How many pixels of the meter's middle row its bar and peak marker light.
    const auto lit = [&] {
        const ScreenGrab::Pixels screen = GrabEditor();
        int count = 0;
        for (int x = meter.getX(); x < meter.getRight(); ++x)
            count += screen.At(x, meter.getCentreY()) == kMeterColour ? 1 : 0;
        return count;
    };
    EXPECT_EQ(lit(), 0) << "silent before the note";

    // An audio thread at the pace of real time; a note struck in its first block, released later.
    std::atomic<bool> running{true};
    std::atomic<bool> held{true};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, BundleTest::kBlock);
        bool struck = false;
        bool released = false;
        while (running.load()) {
            juce::MidiBuffer midi;
            const bool release = !held.load();
            if (!struck)
                midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
            if (release && !released)
                midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
            struck = true;
            released = release;
            buffer.clear();
            mInstance->processBlock(buffer, midi);
            std::this_thread::sleep_for(std::chrono::milliseconds(11));
        }
    });
    const auto stop = [&] {
        running = false;
        audio.join();
    };

    int playing = 0;
    PumpUntil([&] { return (playing = lit()) > meter.getWidth() / 4; });
    SaveScreenshot(GrabEditor(), "harven_editor_output_meter.png");
    held = false;
    int after = playing;
    PumpUntil([&] { return (after = lit()) == 0; }, 10000);
    stop();
    EXPECT_GT(playing, meter.getWidth() / 4) << "the bar follows the note's level";
    EXPECT_EQ(after, 0) << "and falls back after its release";
}

TEST_F(HostedEditorOnDisplay, TheOnScreenKeyboardPlaysWhileAKeyIsHeld)
{
    ASSERT_NE(OpenEditor(), nullptr);
    const auto level = [&] {
        float peak = 0.0f;
        juce::MidiBuffer midi;
        for (int block = 0; block < 20; ++block) {
            juce::AudioBuffer<float> buffer(2, BundleTest::kBlock);
            buffer.clear();
            mInstance->processBlock(buffer, midi);
            peak = std::max(peak, buffer.getMagnitude(0, 0, BundleTest::kBlock));
        }
        return peak;
    };
    EXPECT_EQ(level(), 0.0f) << "silent before a key is pressed";

    // The first key (the C of MIDI note 36, the keyboard's lowest, which must play note 36 and
    // not note 0, below every zone) and middle C, each low on its white key where no black key
    // covers it.
    const juce::Rectangle<int> keys = EditorLayout::Bounds("Keyboard");
    const int whiteKeys = 36; // five octaves and a top C from MIDI note 36
    for (const int white : {0, 14}) {
        SCOPED_TRACE(white);
        const int x = keys.getX() + keys.getWidth() * white / whiteKeys + keys.getWidth() / whiteKeys / 2;
        const juce::Point<int> key = mEditor->getScreenPosition() + juce::Point<int>(x, keys.getBottom() - 8);
        OnDisplay::Move(key);
        OnDisplay::Press();
        float held = 0.0f;
        PumpUntil([&] { return (held = level()) > 0.001f; });
        EXPECT_GT(held, 0.001f) << "the held key sounds";
        SaveScreenshot(GrabEditor(), "harven_editor_key_held.png");
        OnDisplay::Release();
        // The released note dies away before the next key is tried.
        for (int block = 0; block < 100 && level() > 0.0f; ++block) {
        }
    }
}

TEST_F(HostedEditorOnDisplay, AControlUnderTheMouseIsNamedInABubble)
{
    ASSERT_NE(OpenEditor(), nullptr);
    // The bubble opens beside the knob: the area below and right of it changes while the mouse
    // rests on the knob, and is restored once it leaves.
    const juce::Rectangle<int> knob = EditorLayout::Bounds("Patch1 Oscillator Line 1 Width");
    const juce::Point<int> origin = mEditor->getScreenPosition();
    const auto around = [&] {
        return ScreenGrab::Grab(origin.x + knob.getX() - 60, origin.y + knob.getY() - 40, 200, 120).rgb;
    };
    const std::vector<std::uint32_t> before = around();
    OnDisplay::Move(origin + knob.getCentre());
    EXPECT_TRUE(PumpUntil([&] { return around() != before; })) << "a bubble is shown";
    // The bubble fades in: the screenshot shows it in full.
    WaitUntilStill({origin.x + knob.getX() - 60, origin.y + knob.getY() - 40, 200, 120});
    SaveScreenshot(GrabEditor(), "harven_editor_tooltip.png");
    SaveScreenshot(ScreenGrab::Grab(origin.x + knob.getX() - 60, origin.y + knob.getY() - 40, 200, 120),
                   "harven_editor_tooltip_bubble.png");
    OnDisplay::Move(origin + juce::Point<int>(3, 300));
    EXPECT_TRUE(PumpUntil([&] { return around() == before; })) << "and goes once the mouse leaves";
}

TEST_F(HostedEditorOnDisplay, MidiLearnModeMarksEveryLearnableControl)
{
    ASSERT_NE(OpenEditor(), nullptr);
    const juce::Point<int> origin = mEditor->getScreenPosition();
    const juce::Rectangle<int> knob = EditorLayout::Bounds("Patch1 Filters Line 2 Low-pass");
    const auto knobPixels = [&] {
        return ScreenGrab::Grab(origin.x + knob.getX(), origin.y + knob.getY(), knob.getWidth(), knob.getHeight()).rgb;
    };
    const std::vector<std::uint32_t> before = knobPixels();
    const juce::Point<int> learn = origin + EditorLayout::Centre("Midi Learn");
    OnDisplay::Click(learn);
    OnDisplay::Move(origin + juce::Point<int>(3, 300));
    EXPECT_TRUE(PumpUntil([&] { return knobPixels() != before; })) << "the knob is marked in learn mode";
    SaveScreenshot(GrabEditor(), "harven_editor_midi_learn.png");
    OnDisplay::Click(learn);
    OnDisplay::Move(origin + juce::Point<int>(3, 300));
    EXPECT_TRUE(PumpUntil([&] { return knobPixels() == before; })) << "and unmarked after it";
}

TEST_F(HostedEditorOnDisplay, ItsBuildAndFirstPaintLookUpOnlyImagesTheBundleHas)
{
    std::string log;
    {
        StandardOutputCapture capture;
        const bool opened = OpenEditor() != nullptr;
        log = capture.Text();
        ASSERT_TRUE(opened);
    }
    ASSERT_NE(log.find("[LOG]"), std::string::npos) << "the plug-in's log reaches standard output";
    const std::vector<std::string> missing = MissingImages(log);
    EXPECT_TRUE(missing.empty()) << missing.size() << " lookups of images the bundle lacks, the first "
                                 << (missing.empty() ? std::string() : missing.front());
}

TEST_F(HostedEditorOnDisplay, ClosesAndReopensRepeatedly)
{
    for (int round = 0; round < 6; ++round) {
        ASSERT_NE(OpenEditor(), nullptr) << round;
        EXPECT_EQ(GrabEditor().At(kHeaderPoint.x, kHeaderPoint.y), kHeaderColour) << round;
        CloseEditor();
    }
}

// The module serves its JUCE messages on a thread of its own only while no host loop does: the
// editor's run loop (JUCE's hosting offers one through the frame) takes over while it is open, and
// gives back when it closes.
TEST_F(HostedEditorOnDisplay, ItsRunLoopTakesOverFromTheModulesOwnMessageThreadAndGivesBack)
{
    const auto moduleThreads = [] { return ThreadNames::Count(Platform::JuceMessageThread::kThreadName); };
    EXPECT_TRUE(PumpUntil([&] { return moduleThreads() == 1; }));
    for (int round = 0; round < 2; ++round) {
        ASSERT_NE(OpenEditor(), nullptr) << round;
        EXPECT_TRUE(PumpUntil([&] { return moduleThreads() == 0; })) << round;
        EXPECT_EQ(GrabEditor().At(kHeaderPoint.x, kHeaderPoint.y), kHeaderColour) << round;
        CloseEditor();
        EXPECT_TRUE(PumpUntil([&] { return moduleThreads() == 1; })) << round;
    }
}

/** What an editor's life needs of its editor: open it (answers the window), move its knob from
    the host, close it. */
struct EditorLife
{
    std::function<juce::Component*()> open;
    std::function<void(float)> hostChange;
    std::function<void()> close;
};

/** One editor's life as a session has it: opened, a few host changes, 80 drags on the knob, three
    reopenings, the release. Answers the X errors the process raised meanwhile. */
long XErrorsOfALife(const EditorLife& life)
{
    XErrors::Install();
    const long before = XErrors::Count();
    juce::Component* window = life.open();
    if (window == nullptr)
        return -1;
    const juce::Point<int> knob = window->getScreenPosition() + kKnob;
    const juce::Rectangle<int> knobArea(knob.x - kKnobHalf, knob.y - kKnobHalf, 2 * kKnobHalf, 2 * kKnobHalf);
    for (const float value : {0.2f, 0.7f, 0.4f, 0.9f, 0.1f}) {
        const std::vector<std::uint32_t> shown = HostedEditorTest::ScreenPixels(knobArea);
        life.hostChange(value);
        PumpUntil([&] { return HostedEditorTest::ScreenPixels(knobArea) != shown; });
    }
    for (int drag = 0; drag < 80; ++drag)
        OnDisplay::Drag(knob, knob + juce::Point<int>(0, drag % 2 == 0 ? -18 : 18), 3);
    OnDisplay::Move({0, 0});
    for (int reopening = 0; reopening < 3; ++reopening) {
        life.close();
        if (life.open() == nullptr)
            return -1;
    }
    life.close();
    // The errors of the last requests of a closed editor reach the handler on its toolkit's own
    // thread, and nothing tells when: this wait is a time.
    Pump(200);
    return XErrors::Count() - before;
}

/** A JUCE editor of JUCE's own controls: the window, with a rotary slider where the editor's knob
    is, put on the desktop the way the host puts its editor window. */
class JuceControlsEditor : public juce::Component
{
public:
    JuceControlsEditor()
    {
        setSize(1000, 650);
        mKnob.setBounds(EditorLayout::Bounds("Patch1 Oscillator Line 1 Width"));
        addAndMakeVisible(mKnob);
        mLabel.setBounds(20, 20, 200, 24);
        addAndMakeVisible(mLabel);
    }

    juce::Slider mKnob{juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox};
    juce::Label mLabel{"label", "Oscillator width"};
};

// X errors are the host's to handle: a host whose handler stops at one (a GTK host does) does not
// survive an editor that raises them by the thousand. Without a window manager JUCE asks for
// properties the server has no name for, once for each parent a click walks up to find a focus
// and each time a window moves: an editor's life raises hundreds so, in proportion to its tree's
// depth, with the host's toolkit and the editor's each asking. What the editor adds of its own
// must not scale with its frames: its life stays within a few times what JUCE's own controls
// raise in the same life.
TEST_F(HostedEditorOnDisplay, AnEditorsLifeRaisesNoMoreXErrorsThanJucesOwnControls)
{
    std::unique_ptr<JuceControlsEditor> juceEditor;
    const long juceErrors = XErrorsOfALife(EditorLife{
        [&]() -> juce::Component* {
            juceEditor = std::make_unique<JuceControlsEditor>();
            juceEditor->setTopLeftPosition(8, 8);
            juceEditor->addToDesktop(0);
            juceEditor->setVisible(true);
            OnDisplay::Settle();
            HostedEditorTest::WaitUntilStill(juceEditor->getScreenBounds());
            return juceEditor.get();
        },
        [&](float value) { juceEditor->mKnob.setValue(value * 10.0); },
        [&] {
            juceEditor.reset();
            OnDisplay::Settle();
        }});
    ASSERT_GE(juceErrors, 0);

    juce::AudioProcessorParameter* parameter = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, kKnobParameter);
    ASSERT_NE(parameter, nullptr);
    const long editorErrors = XErrorsOfALife(EditorLife{[&] { return static_cast<juce::Component*>(OpenEditor()); },
                                                        [&](float value) { parameter->setValueNotifyingHost(value); },
                                                        [&] { CloseEditor(); }});
    ASSERT_GE(editorErrors, 0) << "the editor opens";
    std::printf("X errors of an editor's life: %ld; of JUCE's own controls: %ld\n", editorErrors, juceErrors);
    EXPECT_LE(editorErrors, 6 * juceErrors);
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
    OnDisplay::Settle();
    EXPECT_TRUE(WaitUntilEditorStill()) << "the editor paints";
    const int afterOpen = blocks.load();
    running = false;
    audio.join();
    EXPECT_GT(afterCreate, beforeOpen);
    EXPECT_GT(afterOpen, afterCreate);
}

/** The pages at both resolutions: each page shown through its tab, at the normal size and after
    the size switch, written as a screenshot to the build tree's editor-screenshots folder and
    checked at chosen pixels found by title. The large editor needs a screen of 1600 x 1100 (the
    test's own X server, see tests/vst3host/editor_pages.sh); on a smaller one it is skipped. */
class EditorPagesOnDisplay : public HostedEditorOnDisplay
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") != nullptr) {
            const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
            if (display == nullptr || display->totalArea.getWidth() < 1520 || display->totalArea.getHeight() < 1000)
                GTEST_SKIP() << "the large editor needs a screen of 1600 x 1100 (tests/vst3host/editor_pages.sh)";
        }
        HostedEditorOnDisplay::SetUp();
    }

    void Click(const std::string& title, double scale)
    {
        OnDisplay::Click(mEditor->getScreenPosition() + EditorLayout::Centre(title, scale));
    }

    /** The pixel a few base pixels inside the bottom left corner of the titled element. */
    static juce::Point<int> Inside(const std::string& title, double scale)
    {
        const juce::Rectangle<int> bounds = EditorLayout::Bounds(title);
        return {juce::roundToInt((bounds.getX() + 4) * scale), juce::roundToInt((bounds.getBottom() - 4) * scale)};
    }

    /** Kept as a test artefact in the build tree. */
    static void SaveShot(const ScreenGrab::Pixels& screen, const std::string& name)
    {
        const juce::File folder(HARVEN_SCREENSHOT_DIR);
        folder.createDirectory();
        SavePng(screen, folder.getChildFile(name + ".png"));
    }

    /** Shows each page (and the patch page's modulation section) and checks its pixels: the tab
        lit in the accent colour, one of the page's panels, the page's background beside the
        panels, a white key of the keyboard. */
    void CheckPages(const std::string& resolution, double scale)
    {
        for (const EditorLayout::PageView& view : EditorLayout::kPageViews) {
            if (std::string(view.tab) == "Cards Tab") {
                ASSERT_TRUE(ShowTab("Voice Section Tab", scale)) << "leave the patch page as it opened";
            }
            ASSERT_TRUE(ShowTab(view.tab, scale)) << view.name;
            // The mouse leaves the tab, and its name's bubble fades before the screenshot: no
            // bubble, the page painted and still.
            const juce::Point<int> rest = mEditor->getScreenPosition() + juce::Point<int>(3, juce::roundToInt(300 * scale));
            OnDisplay::Move(rest);
            EXPECT_TRUE(BubbleGone()) << view.name;
            WaitUntilEditorStill();
            const ScreenGrab::Pixels screen = GrabEditor();
            ASSERT_EQ(screen.width, juce::roundToInt(1000 * scale)) << view.name;
            SaveShot(screen, "editor_" + resolution + "_" + view.name);
            const juce::Rectangle<int> tab = EditorLayout::Bounds(view.tab);
            EXPECT_EQ(screen.At(juce::roundToInt((tab.getX() + 6) * scale), juce::roundToInt((tab.getY() + 4) * scale)),
                      0x3FA9F5u)
                << view.name << ": its tab is lit";
            const juce::Point<int> panel = Inside(view.panel, scale);
            EXPECT_EQ(screen.At(panel.x, panel.y), kHeaderColour) << view.name << ": " << view.panel;
            EXPECT_EQ(screen.At(juce::roundToInt(3 * scale), juce::roundToInt(300 * scale)), kBackgroundColour)
                << view.name;
            const juce::Rectangle<int> keys = EditorLayout::Bounds("Keyboard");
            EXPECT_GT(screen.At(juce::roundToInt((keys.getX() + 10) * scale), juce::roundToInt((keys.getBottom() - 6) * scale)) &
                          0xFFu,
                      0xC0u)
                << view.name << ": a white key";
        }
    }
};

TEST_F(EditorPagesOnDisplay, EveryPageAtBothResolutions)
{
    ASSERT_NE(OpenEditor(), nullptr);
    ASSERT_EQ(mEditor->getWidth(), 1000);
    CheckPages("normal", 1.0);

    // The size switch: the editor and its host window grow to the large resolution, drawn anew.
    Click("Size Switch", 1.0);
    ASSERT_TRUE(PumpUntil([&] { return mEditor->getWidth() == 1500; })) << mEditor->getWidth();
    ASSERT_EQ(mEditor->getHeight(), 975);
    CheckPages("large", 1.5);

    // The choice stays with the instance: the editor opens again at the large size.
    CloseEditor();
    ASSERT_NE(OpenEditor(), nullptr);
    EXPECT_EQ(mEditor->getWidth(), 1500);

    Click("Size Switch", 1.5);
    EXPECT_TRUE(PumpUntil([&] { return mEditor->getWidth() == 1000; })) << mEditor->getWidth();
}

} // namespace
