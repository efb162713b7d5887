// The factory pack as a host hears it: every preset of the factory playlist played through the
// built bundle (one note, an eight-note chord at full velocity, a phrase of its category, the demo
// MIDI file) and held to the pack's rules, so that a preset edit that breaks one fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

#include <boost/filesystem.hpp>

#include "tools/pack-report/PackReport.h"

namespace {

using Velmora::Tools::PackPreset;
using Velmora::Tools::PackReport;
using Velmora::Tools::PlayingMeasures;
using Velmora::Tools::PresetMeasures;

const std::string kResources = std::string(HARVEN_SOURCE_DIR) + "/resources";

/** The plug-in installs its factory pack, database and settings into the user's data folder: the
    tests give the process an empty home of its own, so the tester's stays untouched. */
class ScratchHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        namespace fs = boost::filesystem;
        mPath = fs::temp_directory_path() / fs::unique_path("harven-pack-home-%%%%%%%%");
        fs::create_directories(mPath);
        ::setenv("HOME", mPath.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(mPath, ignored);
    }

private:
    boost::filesystem::path mPath;
};

::testing::Environment* const kScratchHome = ::testing::AddGlobalTestEnvironment(new ScratchHome);

class PackReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(Velmora::Tools::ReadFactoryPlaylist(kResources + "/plugin.playlist.xml", kResources + "/preset",
                                                        mPresets, error))
            << error;
        ASSERT_TRUE(mReport.Ready()) << mReport.Error();
    }

    /** The single note of every preset, measured. */
    std::vector<PresetMeasures> Notes()
    {
        std::vector<PresetMeasures> measures(mPresets.size());
        for (std::size_t i = 0; i < mPresets.size(); ++i)
            EXPECT_TRUE(mReport.MeasureNote(mPresets[i], measures[i])) << mReport.Error();
        return measures;
    }

    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }

    std::vector<PackPreset> mPresets;
    PackReport mReport{HARVEN_VST3_BUNDLE};
};

TEST_F(PackReportTest, InitIsPolyphonicInTunePlainAndAtAModerateLevel)
{
    ASSERT_FALSE(mPresets.empty());
    const PackPreset& init = mPresets.front();
    ASSERT_EQ(init.mName, "Init");

    // What it is made of: every card on patch 1 in the one zone, one line sounding, no vibrato,
    // filters open (the low-pass fully, the high-pass at its lowest), no effects (the ring
    // modulator is on as a loaded preset leaves it, with no mix and no card sent to it), the
    // cards centred.
    for (int card = 1; card <= 8; ++card) {
        const std::string n = std::to_string(card);
        EXPECT_EQ(init.Value("NUM_PATCH_VOIE" + n), 0.0f) << card;
        EXPECT_EQ(init.Value("AFFECTE_VOIE" + n), 0.0f) << card;
        EXPECT_EQ(init.Value("PANORAMIQUE_VOIE" + n), 0.5f) << card;
        EXPECT_EQ(init.Value("EFFETS_VOIE" + n), 0.0f) << card;
        EXPECT_EQ(init.Value("RING_MOD_VOIE" + n), 0.0f) << card;
    }
    for (const char* off : {"ON_CHORUS", "ON_DELAI", "ARP_PLAY", "Patch1_OSC2_SQR", "Patch1_OSC2_SINUS",
                            "Patch1_OSC2_NOISE", "Patch1_OSC1_NOISE", "Patch1_OSC1_SINUS", "Patch1_LFO1_DEPTH_PWM",
                            "Patch1_CUTOFF_HIGHT1"})
        EXPECT_EQ(init.Value(off), 0.0f) << off;
    EXPECT_LT(init.Value("Patch1_OSC2_SAW_TRI"), 1.0f / 3.0f); // line II has no wave
    for (const char* full : {"VIB_AMOUNT_VCO", "VIB_AMOUNT_VCF", "VIB_AMOUNT_VCA", "Patch1_CUTOFF_LOW1",
                             "RING_MODULATION"})
        EXPECT_EQ(init.Value(full), 1.0f) << full;

    PresetMeasures measures;
    ASSERT_TRUE(mReport.MeasureNote(init, measures)) << mReport.Error();
    ASSERT_TRUE(mReport.MeasureChord(init, measures)) << mReport.Error();
    EXPECT_EQ(Velmora::Tools::MeasuredKey(init), 69);
    EXPECT_GE(measures.mPeak, -24.0);
    EXPECT_LE(measures.mPeak, -12.0);
    EXPECT_NEAR(measures.mPitchHz, 440.0, 440.0 * (std::pow(2.0, 1.0 / 1200.0) - 1.0)); // within a cent
    EXPECT_LT(measures.mWobble, 1.0);            // no vibrato
    EXPECT_GT(measures.mHeldEnd, -1.0);          // no tremolo, no decay while held
    EXPECT_LT(measures.mDc, -60.0);
    EXPECT_EQ(measures.mVoices, 8);              // every key of the chord its own voice
    EXPECT_LE(measures.mChordPeak, -4.0);

    // Patch 1 is what is heard: its low-pass turned down darkens the sound.
    PackPreset darker = init;
    darker.mValues["Patch1_CUTOFF_LOW1"] = 0.6f;
    PresetMeasures dark;
    ASSERT_TRUE(mReport.MeasureNote(darker, dark)) << mReport.Error();
    EXPECT_LT(dark.mCentroid, 0.6 * measures.mCentroid);
}

TEST_F(PackReportTest, EveryNoteIsCleanInTuneAtThePacksLevelAndSoundsLikeItsCategory)
{
    EXPECT_GE(mPresets.size(), 32u);
    const std::vector<PresetMeasures> notes = Notes();
    std::vector<double> levels;
    for (const PresetMeasures& m : notes)
        levels.push_back(m.mLoudest);
    const double median = Median(levels);
    ASSERT_EQ(mPresets.front().mName, "Init");
    const double initCentroid = notes.front().mCentroid;
    for (std::size_t i = 0; i < mPresets.size(); ++i) {
        const PackPreset& preset = mPresets[i];
        const PresetMeasures& m = notes[i];
        SCOPED_TRACE(preset.mName);
        EXPECT_LT(m.mDc, -60.0);
        EXPECT_LT(m.mPeak, -1.0);
        EXPECT_NEAR(m.mLoudest, median, 6.0);
        // In tune at the played key: its partial stands out and sits within 5 cents.
        EXPECT_GT(m.mPitchLevel, -20.0);
        EXPECT_LT(std::fabs(m.mPitchCents), 5.0);
        if (!preset.Arpeggiates()) {
            EXPECT_LT(m.mWobble, 5.0);
        }

        // Bright and dark as the preset or its description says: the spectrum's centre against
        // the key's pitch, and bright at least as the plain saw of Init.
        const double keyHz = 440.0 * std::pow(2.0, (Velmora::Tools::MeasuredKey(preset) - 69) / 12.0);
        if (preset.Has("bright") || preset.Says("bright")) {
            EXPECT_GT(m.mCentroid, 2.0 * keyHz);
            EXPECT_GE(m.mCentroid, initCentroid);
        }
        // A key, a bell, a mallet or a pluck strikes: 10 ms in it is within 6 dB of its peak.
        if (preset.IsStruck()) {
            EXPECT_GT(m.mStrike, -6.0);
        }
        // What the name promises is heard: the noise, the ring modulator's partials.
        if (preset.mName.find("Noise") != std::string::npos) {
            EXPECT_GT(m.mInharmonic, 0.2);
        }
        if (preset.mName.find("Ring") != std::string::npos) {
            EXPECT_GT(m.mInharmonic, 0.05);
        }
        if (preset.Has("dark")) {
            EXPECT_LT(m.mCentroid, 1.5 * keyHz);
        }
        if (preset.mType.find("Bass") != std::string::npos) {
            EXPECT_GT(m.mLowShare, 0.5);  // the energy below 250 Hz
        }
        if (preset.mType == "Pluck") {
            EXPECT_LT(m.mDecay, 1.0);     // gone within a second
        }
        if (preset.mType == "Pad") {
            EXPECT_GT(m.mAttack, 0.3);    // swells
            EXPECT_GT(m.mHeldEnd, -10.0);
        }
        if (preset.mType == "Brass" && !preset.Has("short")) {
            EXPECT_GT(m.mHeldEnd, -10.0); // holds its level
        }
        if (preset.mType == "Bell") {
            EXPECT_GT(m.mInharmonic, 0.2);
            EXPECT_GT(m.mDecay, 1.5);
        }
    }
}


TEST_F(PackReportTest, DescriptionsNameThePartialsThatAreHeard)
{
    // Harmonic n of the key against the held note's strongest partial: a tone two octaves up is
    // harmonic 4, a triangle's first partial over the key harmonic 3, an octave harmonic 2.
    struct Partial
    {
        const char* mPreset;
        std::size_t mHarmonic;
        double mAtLeast;
        double mAtMost;
    };
    const Partial kPartials[] = {
        {"Organ", 4, -10.0, 0.0},          // "two octaves up"
        {"Organ", 2, -200.0, -20.0},       // and no octave
        {"Electric Keys", 3, -30.0, 0.0},  // "a soft triangle body at the key"
        {"Electric Keys", 4, -30.0, 0.0},  // "a triangle tine two octaves up"
        {"Marimba", 4, -20.0, 0.0},        // "a softer one two octaves up"
    };
    for (const Partial& partial : kPartials) {
        SCOPED_TRACE(std::string(partial.mPreset) + " harmonic " + std::to_string(partial.mHarmonic));
        const auto preset = std::find_if(mPresets.begin(), mPresets.end(),
                                         [&](const PackPreset& p) { return p.mName == partial.mPreset; });
        ASSERT_NE(preset, mPresets.end());
        PresetMeasures m;
        ASSERT_TRUE(mReport.MeasureNote(*preset, m)) << mReport.Error();
        EXPECT_GE(m.mHarmonics[partial.mHarmonic - 1], partial.mAtLeast);
        EXPECT_LE(m.mHarmonics[partial.mHarmonic - 1], partial.mAtMost);
    }
}


TEST_F(PackReportTest, GlidingPresetsStartTheirFirstNoteAtItsPitchAndSaySo)
{
    // A fresh instance's glide starts from its initial key, far above a bass note: a first note
    // that glided would start more than an octave above where it settles.
    int gliding = 0;
    for (const PackPreset& preset : mPresets) {
        bool glides = false;
        for (int card = 1; card <= 8; ++card)
            glides = glides || preset.Value("PORTAMENTO_VOIE" + std::to_string(card)) >= 0.5f;
        if (!glides)
            continue;
        SCOPED_TRACE(preset.mName);
        ++gliding;
        EXPECT_TRUE(preset.Says("glide")) << preset.mComment;
        if (preset.Value("PEDALE_PORTAMENTO_ON") >= 0.5f) {
            EXPECT_TRUE(preset.Says("pedal")) << preset.mComment;
        }
        if (preset.mType == "Split")
            continue; // its gliding part plays on MIDI channel 2, which the note does not reach
        PresetMeasures m;
        ASSERT_TRUE(mReport.MeasureNote(preset, m, 36)) << mReport.Error();
        EXPECT_LT(std::fabs(m.mOnsetCents), 50.0);
        EXPECT_LT(std::fabs(m.mPitchCents), 5.0);
        if (preset.Value("PEDALE_PORTAMENTO_ON") >= 0.5f) {
            // With the pedal down from before it, the first note after loading still starts at
            // its own pitch; the next one glides up to its own from there.
            juce::MidiMessageSequence played;
            played.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 0.0);
            played.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 0.1);
            played.addEvent(juce::MidiMessage::noteOff(1, 36), 0.9);
            played.addEvent(juce::MidiMessage::noteOn(1, 48, static_cast<juce::uint8>(100)), 1.0);
            played.addEvent(juce::MidiMessage::noteOff(1, 48), 2.0);
            played.updateMatchedPairs();
            const auto audio = mReport.RenderSequence(preset.mValues, played);
            ASSERT_GT(audio.getNumSamples(), 0) << mReport.Error();
            const double rate = mReport.SampleRate();
            auto cents = [&](double onset, double settled) {
                return 1200.0 * std::log2(Velmora::Tools::PitchAt(audio, rate, onset, 0.03) /
                                          Velmora::Tools::PitchAt(audio, rate, settled, 0.03));
            };
            EXPECT_LT(std::fabs(cents(0.11, 0.6)), 50.0);
            EXPECT_LT(cents(1.01, 1.8), -300.0);
        }
    }
    EXPECT_GE(gliding, 3);
}

TEST_F(PackReportTest, DemoPlaysTheRunCommandsPresetInStereoWithEchoesOnTheLeadOnly)
{
    const std::string path = Velmora::Tools::RunCommandPreset(std::string(HARVEN_SOURCE_DIR) + "/tools/run.sh");
    ASSERT_FALSE(path.empty());
    PackPreset preset;
    std::string error;
    ASSERT_TRUE(Velmora::Tools::ReadPackPreset(kResources + "/preset", path, preset, error)) << error;
    EXPECT_EQ(preset.mName, "Duo");
    juce::MidiMessageSequence demo;
    ASSERT_TRUE(Velmora::Tools::Vst3TestHost::ReadMidiFile(kResources + "/demo/harven-demo.mid", demo, error)) << error;

    // The demo's channels apart, and each with the delay switched off.
    auto channel = [&demo](int number) { return Velmora::Tools::OneChannel(demo, number); };
    PackPreset dry = preset;
    dry.mValues["ON_DELAI"] = 0.0f;
    Velmora::Tools::StereoMeasures played, pad, padDry, lead, leadDry;
    ASSERT_TRUE(mReport.MeasureSequence(preset.mValues, demo, played)) << mReport.Error();
    ASSERT_TRUE(mReport.MeasureSequence(preset.mValues, channel(1), pad)) << mReport.Error();
    ASSERT_TRUE(mReport.MeasureSequence(dry.mValues, channel(1), padDry)) << mReport.Error();
    ASSERT_TRUE(mReport.MeasureSequence(preset.mValues, channel(2), lead)) << mReport.Error();
    ASSERT_TRUE(mReport.MeasureSequence(dry.mValues, channel(2), leadDry)) << mReport.Error();

    EXPECT_LT(played.mCorrelation, 0.9); // stereo, as the preset is, not the mono Init
    EXPECT_LE(played.mPeak, -4.0);
    EXPECT_LT(std::fabs(played.mBalance), 1.5);
    // Echoes on the lead only: its melody (channel 2) rings on after its last note for longer
    // than without the delay, while the pad (channel 1) rings the same with or without it.
    EXPECT_GT(lead.mRingOut, leadDry.mRingOut + 0.3);
    EXPECT_NEAR(pad.mRingOut, padDry.mRingOut, 0.02);
}


TEST_F(PackReportTest, ShowcasesSplitsLayersArpeggioOverASplitRingAndChorusDelay)
{
    // A split: two zones side by side, on cards of different patches; a layer: two zones over
    // the same keys on cards of different patches.
    auto zones = [](const PackPreset& preset, bool overlapping) {
        const float low1 = preset.Value("ZONE1_INF"), high1 = preset.Value("ZONE1_SUP");
        const float low2 = preset.Value("ZONE2_INF"), high2 = preset.Value("ZONE2_SUP");
        std::set<float> patches;
        bool zoneTwo = false;
        for (int card = 1; card <= 8; ++card) {
            patches.insert(preset.Value("NUM_PATCH_VOIE" + std::to_string(card)));
            zoneTwo = zoneTwo || preset.Value("AFFECTE_VOIE" + std::to_string(card)) == 0.25f;
        }
        const bool overlap = low2 <= high1 && low1 <= high2;
        return zoneTwo && patches.size() > 1 && overlap == overlapping;
    };
    std::set<std::string> shown;
    for (const PackPreset& preset : mPresets) {
        if (zones(preset, false))
            shown.insert(preset.Arpeggiates() ? "arpeggio over a split" : "split");
        if (zones(preset, true))
            shown.insert("layer");
        if (preset.Value("ON_RINGMOD") == 1.0f && preset.Value("RING_MOD_VOIE1") == 1.0f)
            shown.insert("ring modulator");
        if (preset.Value("ON_CHORUS") == 1.0f && preset.Value("ON_DELAI") == 1.0f)
            shown.insert("chorus and delay");
    }
    EXPECT_EQ(shown, (std::set<std::string>{"split", "layer", "arpeggio over a split", "ring modulator",
                                            "chorus and delay"}));

    // A split is heard as such: a low key and a high key play different sounds.
    const auto split = std::find_if(mPresets.begin(), mPresets.end(),
                                    [&](const PackPreset& preset) { return zones(preset, false) && !preset.Arpeggiates(); });
    ASSERT_NE(split, mPresets.end());
    PresetMeasures low;
    PresetMeasures high;
    ASSERT_TRUE(mReport.MeasureNote(*split, low, 45)) << mReport.Error();
    ASSERT_TRUE(mReport.MeasureNote(*split, high, 69)) << mReport.Error();
    // The bass below the split speaks at once, the pad above it swells.
    EXPECT_LT(low.mAttack, 0.1);
    EXPECT_GT(high.mAttack, 0.3);
}

/** How every preset answers the hands and ends its voices: the parts of the measures a test
    reads. */
class PackPlayingTest : public PackReportTest
{
protected:
    void Measure(int parts)
    {
        mPlaying.assign(mPresets.size(), PlayingMeasures{});
        for (std::size_t i = 0; i < mPresets.size(); ++i)
            ASSERT_TRUE(mReport.MeasurePlaying(mPresets[i], mPlaying[i], parts)) << mPresets[i].mName << ": "
                                                                                    << mReport.Error();
    }

    /** Its zones lie side by side on the keyboard, a part below middle C and one above. */
    static bool IsKeyboardSplit(const PackPreset& preset)
    {
        return preset.mType == "Split" && preset.Value("ZONE1_SUP") < preset.Value("ZONE2_INF");
    }

    std::vector<PlayingMeasures> mPlaying;
};






TEST_F(PackReportTest, TheWheelReachesTheEngineThroughTheHostsControllerMapping)
{
    // CC 1 through the plug-in's controller mapping into the engine's wheel: it changes what
    // Init plays, whose wheel brings in the vibrato, and nothing once that routing is off.
    const PackPreset& init = mPresets.front();
    ASSERT_GE(init.Value("MODUL_TO_VIB"), 0.5f);
    auto played = [](int wheel) {
        juce::MidiMessageSequence sequence;
        sequence.addEvent(juce::MidiMessage::controllerEvent(1, 1, wheel), 0.0);
        sequence.addEvent(juce::MidiMessage::noteOn(1, 69, static_cast<juce::uint8>(100)), 0.1);
        sequence.addEvent(juce::MidiMessage::noteOff(1, 69), 1.1);
        sequence.updateMatchedPairs();
        return sequence;
    };
    auto off = init.mValues;
    off["MODUL_TO_VIB"] = 0.0f;
    const auto down = mReport.RenderSequence(init.mValues, played(0));
    const auto up = mReport.RenderSequence(init.mValues, played(127));
    const auto downOff = mReport.RenderSequence(off, played(0));
    const auto upOff = mReport.RenderSequence(off, played(127));
    ASSERT_GT(down.getNumSamples(), 0) << mReport.Error();
    EXPECT_GT(Velmora::Tools::DifferenceDb(down, up), -20.0);
    EXPECT_EQ(Velmora::Tools::DifferenceDb(downOff, upOff), -200.0);
}

TEST_F(PackPlayingTest, TheSplitsAndLayersKeepTheirPartsInBalance)
{
    Measure(PackReport::kParts);
    int parted = 0;
    for (std::size_t i = 0; i < mPresets.size(); ++i) {
        const std::vector<double>& parts = mPlaying[i].mPartLoudness;
        if (parts.empty())
            continue;
        SCOPED_TRACE(mPresets[i].mName);
        ++parted;
        const auto [quietest, loudest] = std::minmax_element(parts.begin(), parts.end());
        EXPECT_GT(*quietest, -60.0);
        EXPECT_LE(*loudest - *quietest, 3.0);
    }
    EXPECT_GE(parted, 5);
}

TEST_F(PackPlayingTest, TheSplitsPartsHoldingTheirKeysSoundAlike)
{
    // A bass's held C2 against a chord part's held C4 triad, each part alone: by the loudest
    // 400 ms and by K-weighted loudness over the whole held span, where a plucked bass falls
    // to its sustain while a pad swells.
    Measure(PackReport::kParts);
    int parted = 0;
    for (std::size_t i = 0; i < mPresets.size(); ++i) {
        const PlayingMeasures& m = mPlaying[i];
        if (m.mHeldPartLoudest.empty() || !IsKeyboardSplit(mPresets[i]))
            continue;
        SCOPED_TRACE(mPresets[i].mName);
        ++parted;
        for (const std::vector<double>* measure : {&m.mHeldPartLoudest, &m.mHeldPartLoudness}) {
            const auto [quietest, loudest] = std::minmax_element(measure->begin(), measure->end());
            EXPECT_GT(*quietest, -60.0);
            EXPECT_LE(*loudest - *quietest, 3.0) << (measure == &m.mHeldPartLoudest ? "loudest 400 ms " : "LUFS ")
                                                 << measure->front() << " / " << measure->back();
        }
    }
    EXPECT_GE(parted, 1);
}



TEST_F(PackReportTest, TheSweepsAreWhatTheirNamesSay)
{
    auto measured = [this](const std::string& name) {
        PlayingMeasures m;
        const auto preset = std::find_if(mPresets.begin(), mPresets.end(),
                                         [&](const PackPreset& p) { return p.mName == name; });
        EXPECT_NE(preset, mPresets.end()) << name;
        if (preset != mPresets.end()) {
            EXPECT_TRUE(mReport.MeasurePlaying(*preset, m, PackReport::kTouch)) << mReport.Error();
        }
        return m;
    };
    const PlayingMeasures noise = measured("Noise Sweep");
    const PlayingMeasures ring = measured("Ring Sweep");
    EXPECT_GT(noise.mNoiseShare, 0.5); // mostly noise
    // The ring modulator's partial stands above every harmonic of the key but its own, and
    // sweeps up by more than a third while the key is held.
    const auto ringPreset = std::find_if(mPresets.begin(), mPresets.end(),
                                         [](const PackPreset& p) { return p.mName == "Ring Sweep"; });
    ASSERT_NE(ringPreset, mPresets.end());
    PresetMeasures note;
    ASSERT_TRUE(mReport.MeasureNote(*ringPreset, note)) << mReport.Error();
    EXPECT_GT(ring.mOddLevel, *std::max_element(note.mHarmonics.begin() + 1, note.mHarmonics.end()));
    EXPECT_GT(ring.mOddTo, 1.25 * ring.mOddFrom);
}

TEST_F(PackReportTest, DemoBalancesItsLeadAndPadHearsItsWheelAndBendsALittle)
{
    const std::string path = Velmora::Tools::RunCommandPreset(std::string(HARVEN_SOURCE_DIR) + "/tools/run.sh");
    PackPreset preset;
    std::string error;
    ASSERT_TRUE(Velmora::Tools::ReadPackPreset(kResources + "/preset", path, preset, error)) << error;
    juce::MidiMessageSequence demo;
    ASSERT_TRUE(Velmora::Tools::Vst3TestHost::ReadMidiFile(kResources + "/demo/harven-demo.mid", demo, error)) << error;
    const auto pad = mReport.RenderSequence(preset.mValues, Velmora::Tools::OneChannel(demo, 1));
    const juce::MidiMessageSequence melody = Velmora::Tools::OneChannel(demo, 2);
    const auto lead = mReport.RenderSequence(preset.mValues, melody);
    const auto still = mReport.RenderSequence(preset.mValues, Velmora::Tools::WithoutController(melody, 1));
    ASSERT_GT(pad.getNumSamples(), 0) << mReport.Error();
    const double rate = mReport.SampleRate();
    EXPECT_NEAR(Velmora::Tools::Loudness(lead, rate), Velmora::Tools::Loudness(pad, rate), 3.0);
    EXPECT_GT(Velmora::Tools::DifferenceDb(still, lead), -20.0); // the rising wheel is heard
    EXPECT_LE(Velmora::Tools::WidestBendCents(demo, preset), 100.0);
}

TEST_F(PackReportTest, PlaylistStartsOnInitAndKeepsEachCategoryTogether)
{
    ASSERT_FALSE(mPresets.empty());
    EXPECT_EQ(mPresets.front().mPath, "/Harven 3/Factory/Basics/Init");
    std::set<std::string> names;
    std::set<std::string> finished;
    std::string current;
    for (const PackPreset& preset : mPresets) {
        EXPECT_TRUE(names.insert(preset.mName).second) << preset.mName;
        if (preset.mPack != current) {
            EXPECT_EQ(finished.count(preset.mPack), 0u) << preset.mPack << " comes back at " << preset.mName;
            finished.insert(current);
            current = preset.mPack;
        }
    }
}

// The measures of one preset at a time, each its own test, so that the pack's renders spread over
// the tests run side by side.

/** The factory playlist's presets, read once when the tests are made: one test per preset. */
const std::vector<PackPreset>& FactoryPresets()
{
    static const std::vector<PackPreset> presets = [] {
        std::vector<PackPreset> read;
        std::string error;
        if (!Velmora::Tools::ReadFactoryPlaylist(kResources + "/plugin.playlist.xml", kResources + "/preset", read,
                                                 error))
            read.clear();
        return read;
    }();
    return presets;
}

std::vector<std::size_t> FactoryPresetIndexes()
{
    std::vector<std::size_t> indexes(FactoryPresets().size());
    for (std::size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = i;
    return indexes;
}

/** "<position>_<name>" of the preset, in the characters a test name may hold. */
std::string PresetTestName(const ::testing::TestParamInfo<std::size_t>& info)
{
    std::string name = std::to_string(info.param) + "_";
    for (const char c : FactoryPresets().at(info.param).mName)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

/** One preset of the factory playlist (the parameter: its position). */
class PackPresetTest : public PackPlayingTest, public ::testing::WithParamInterface<std::size_t>
{
protected:
    void SetUp() override
    {
        PackPlayingTest::SetUp();
        ASSERT_LT(GetParam(), mPresets.size());
    }
    const PackPreset& Preset() const { return mPresets[GetParam()]; }
    /** The parts `parts` of the preset's playing measures. */
    PlayingMeasures Playing(int parts)
    {
        PlayingMeasures m;
        EXPECT_TRUE(mReport.MeasurePlaying(Preset(), m, parts)) << Preset().mName << ": " << mReport.Error();
        return m;
    }
};

TEST_P(PackPresetTest, ChordIsHeardWholeUnlessMonoAndNeverClips)
{
    const PackPreset& preset = Preset();
    PresetMeasures m;
    ASSERT_TRUE(mReport.MeasureChord(preset, m)) << mReport.Error();
    EXPECT_LE(m.mChordPeak, -4.0); // 4 dB of headroom
    EXPECT_LT(m.mDc, -60.0);
    if (preset.IsMono()) {
        EXPECT_EQ(m.mVoices, 1);
    } else if (preset.Arpeggiates()) {
        EXPECT_GE(m.mVoices, 4); // the pattern walks through the held keys
    } else {
        EXPECT_EQ(m.mVoices, 8);
    }
}

TEST_P(PackPresetTest, PhraseKeepsHeadroomAndBalanceAndAWideSoundIsWide)
{
    const PackPreset& preset = Preset();
    PresetMeasures m;
    ASSERT_TRUE(mReport.MeasurePhrase(preset, m)) << mReport.Error();
    EXPECT_LE(m.mPhrasePeak, -4.0);
    EXPECT_LT(std::fabs(m.mPhraseBalance), 1.5); // neither side louder
    if (preset.IsWide()) {
        EXPECT_LT(m.mPhraseCorrelation, 0.9);
    }
}

TEST_P(PackPresetTest, DemoRingsOutAndNeverClips)
{
    juce::MidiMessageSequence demo;
    std::string error;
    ASSERT_TRUE(Velmora::Tools::Vst3TestHost::ReadMidiFile(kResources + "/demo/harven-demo.mid", demo, error)) << error;
    const double end = demo.getEndTime();
    PresetMeasures m;
    ASSERT_TRUE(mReport.MeasureDemo(Preset(), demo, m)) << mReport.Error();
    EXPECT_LT(m.mDemoPeak, 0.0);
    EXPECT_GT(m.mDemoPeak, -30.0);
    // The render goes on until the releases and echoes have died away, not a fixed time.
    EXPECT_LT(m.mDemoEnd, -80.0);
    EXPECT_GE(m.mDemoSeconds, end + 1.5);
}

TEST_P(PackPresetTest, NoVoiceEndsWithAStep)
{
    EXPECT_LE(Playing(PackReport::kEnds).mEndStep, -55.0);
}

TEST_P(PackPresetTest, EveryVoicingKeepsItsHeadroom)
{
    const PlayingMeasures m = Playing(PackReport::kVoicings);
    ASSERT_EQ(m.mVoicingPeaks.size(), Velmora::Tools::Voicings().size());
    for (std::size_t v = 0; v < Velmora::Tools::Voicings().size(); ++v) {
        EXPECT_LE(m.mVoicingPeaks[v], -3.0) << "voicing " << v;
    }
}

TEST_P(PackPresetTest, AnswersTheTouchItsKindWants)
{
    const PackPreset& preset = Preset();
    const PlayingMeasures m = Playing(PackReport::kTouch);
    const double range = m.mTouchLevel[2] - m.mTouchLevel[0];
    if (preset.mName == "Organ") {
        EXPECT_LT(std::fabs(range), 1.0); // an organ's keys are switches
        return;
    }
    EXPECT_LT(m.mTouchLevel[0], m.mTouchLevel[1]);
    EXPECT_LT(m.mTouchLevel[1], m.mTouchLevel[2]);
    const bool played = preset.IsStruck() || preset.mType.find("Bass") != std::string::npos ||
                        preset.mType.find("Lead") != std::string::npos || preset.mType == "Brass";
    if (played) {
        // Struck and played sounds: louder the harder they are played, and brighter where a
        // saw or a pulse gives the filter partials to open on (never darker).
        EXPECT_GE(range, 5.0);
        const bool rich = preset.Value("Patch1_OSC1_SAW_TRI") > 0.75f || preset.Value("Patch1_OSC1_SQR") >= 0.5f;
        EXPECT_GT(m.mTouchCentroid[2], (rich ? 1.05 : 0.99) * m.mTouchCentroid[0]);
    } else {
        // Pads, strings and the rest answer more gently.
        EXPECT_GE(range, 1.5);
        EXPECT_LE(range, 8.0);
    }
}

TEST_P(PackPresetTest, SustainsUnderThePedalUnlessThePedalGlides)
{
    const PackPreset& preset = Preset();
    if (Velmora::Tools::Glides(preset) && preset.Value("PEDALE_PORTAMENTO_ON") >= 0.5f) {
        EXPECT_TRUE(preset.Says("pedal") && preset.Says("glide")) << preset.mComment;
        return;
    }
    const PlayingMeasures m = Playing(PackReport::kPedal);
    // A key let go under the pedal sounds a second later as if it were still held (or, for a
    // sound still swelling, as it was when let go), far above its release without the pedal;
    // unless the note dies away under a held key too.
    if (m.mPedalKeyHeld < -60.0)
        return;
    EXPECT_GT(m.mPedalHeld, std::min(m.mPedalKeyHeld, m.mPedalKeyUp) - 6.0);
    EXPECT_GT(m.mPedalHeld, m.mPedalFree + 6.0);
}

TEST_P(PackPresetTest, TheBendIsAWholeToneUnlessALeadSaysMore)
{
    const PackPreset& preset = Preset();
    if (preset.mType.find("Lead") != std::string::npos && preset.Says("bend"))
        return;
    EXPECT_EQ(preset.Value("PITCH_BEND_COARSE") * 24.0f, 2.0f);
    // Heard where the sound has a pitch to follow (not under an arpeggio or in noise).
    if (!preset.Arpeggiates() && !preset.Has("noisy")) {
        EXPECT_NEAR(Playing(PackReport::kBend).mBendCents, 200.0, 15.0);
    }
}

/** Init, Duo, the leads and the pads: the presets whose wheel must be heard. */
bool WheelIsHeardOn(const PackPreset& preset)
{
    return preset.mName == "Init" || preset.mName == "Duo" || preset.mType.find("Lead") != std::string::npos ||
           preset.mType == "Pad";
}

TEST_P(PackPresetTest, TheWheelIsHeardOnInitTheLeadsAndThePads)
{
    if (!WheelIsHeardOn(Preset()))
        return;
    const PlayingMeasures m = Playing(PackReport::kWheel);
    EXPECT_LT(m.mWheelSwingAtRest, 5.0); // steady with the wheel down
    // Up, it brings in a vibrato or moves the brightness.
    EXPECT_TRUE(m.mWheelSwing >= 15.0 || std::fabs(m.mWheelBrightness - 1.0) >= 0.05)
        << m.mWheelSwing << " cents, brightness x" << m.mWheelBrightness;
}

TEST_P(PackPresetTest, TheWheelsVibratoKeepsAVibratosPaceWhileTheWheelSetsItsDepth)
{
    // The rate from a pitch track that follows the note period by period (a window of tens of
    // milliseconds would average a fast vibrato away), at every measured wheel position.
    if (Preset().Value("MODUL_TO_VIB") < 0.5f)
        return;
    const PlayingMeasures m = Playing(PackReport::kVibrato);
    for (std::size_t p = 0; p < Velmora::Tools::kWheelPositions.size(); ++p) {
        SCOPED_TRACE("wheel at " + std::to_string(Velmora::Tools::kWheelPositions[p]));
        EXPECT_GE(m.mVibratoRate[p], 3.5) << m.mVibratoDepth[p] << " cents";
        EXPECT_LE(m.mVibratoRate[p], 8.0) << m.mVibratoDepth[p] << " cents";
        if (p > 0) {
            EXPECT_GT(m.mVibratoDepth[p], m.mVibratoDepth[p - 1]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Factory, PackPresetTest, ::testing::ValuesIn(FactoryPresetIndexes()), PresetTestName);

TEST(FactoryPresets, ThePerPresetTestsCoverTheWholePlaylistAndItsWheels)
{
    EXPECT_GE(FactoryPresets().size(), 32u);
    int wheel = 0;
    int vibrato = 0;
    for (const PackPreset& preset : FactoryPresets()) {
        wheel += WheelIsHeardOn(preset) ? 1 : 0;
        vibrato += preset.Value("MODUL_TO_VIB") >= 0.5f ? 1 : 0;
    }
    EXPECT_GE(wheel, 10) << "presets whose wheel is heard";
    EXPECT_GE(vibrato, 10) << "presets whose wheel brings in a vibrato";
}

} // namespace
