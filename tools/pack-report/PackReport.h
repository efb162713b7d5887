#pragma once
// The factory pack's report: every preset of the factory playlist rendered through the built
// plug-in (one held note, an eight-note chord at full velocity, a phrase of its category, the demo
// MIDI file) and measured, so that the pack's sound rules can be checked on what a host really
// hears.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tools/vst3host/Vst3TestHost.h"

namespace Velmora::Tools {

/** One preset of the factory playlist, as read from its file. */
struct PackPreset
{
    std::string mPath;          ///< the playlist's item, relative to the presets root
    std::string mName;
    std::string mPack;          ///< the preset's folder (category)
    std::string mType;
    std::vector<std::string> mCharacteristics;
    std::string mComment;       ///< the description the browser shows
    std::map<std::string, float> mValues;

    bool Has(const std::string& characteristic) const;
    /** Its description holds the word (case-insensitive), e.g. "bright". */
    bool Says(const std::string& word) const;
    /** Struck, plucked or hit (keys, bells, plucks, and what its characteristics call plucked or
        percussive): it speaks at once and then falls. */
    bool IsStruck() const;
    /** Heard as a wide sound: pads, strings, layers and splits. */
    bool IsWide() const;
    /** Mono by design, as its type says ("Mono Bass", "Mono Lead"): one voice at a time. */
    bool IsMono() const { return mType.rfind("Mono ", 0) == 0; }
    /** A zone of it feeds the running arpeggiator. */
    bool Arpeggiates() const;
    /** The value stored for a parameter; -1 when the preset has none. */
    float Value(const std::string& name) const;
};

/** The presets of the first playlist of `playlistFile`, in its order, read from `presetsRoot`.
    False with a reason when the playlist or one of its presets cannot be read. */
bool ReadFactoryPlaylist(const std::string& playlistFile, const std::string& presetsRoot,
                         std::vector<PackPreset>& presets, std::string& error);

/** One preset file, `path` relative to `presetsRoot`; false with a reason when it cannot be read. */
bool ReadPackPreset(const std::string& presetsRoot, const std::string& path, PackPreset& preset, std::string& error);

/** The preset the run command plays the demo with: the path after "resources/preset" of its
    "--preset" argument (e.g. "/Harven 3/Factory/Splits/Duo"); empty when it names none. */
std::string RunCommandPreset(const std::string& runScript);

/** The events of one MIDI channel (1..16) of a sequence, with its tempo and other meta events. */
juce::MidiMessageSequence OneChannel(const juce::MidiMessageSequence& sequence, int channel);

/** The key a preset's single note is measured on: A4 (440 Hz), for basses C2. */
int MeasuredKey(const PackPreset& preset);

/** What a musician plays on a sound of the preset's category, at velocity 100: a bass line, a
    melody, chords, chords under a melody, or a held chord for the arpeggiator; a split gets
    chords from middle C up over a bass line and a melody on MIDI channel 2. Time stamps in
    seconds. */
juce::MidiMessageSequence CategoryPhrase(const PackPreset& preset);

/** The chord: eight keys no two of which sit a fifth, an octave or a twelfth apart, so every
    key's fundamental stands clear of the others' low partials. */
const std::vector<int>& ChordKeys();

constexpr double kNoteStart = 0.1;   ///< seconds of lead-in before the note and the chord
constexpr double kNoteLength = 2.5;  ///< seconds the note is held
constexpr double kChordLength = 1.5; ///< seconds the chord is held

/** What the report measures of one preset. Levels in dBFS (-200 for silence). */
struct PresetMeasures
{
    // The single note at velocity 100.
    double mPeak = -200.0;
    double mRms = -200.0;        ///< the loudest 300 ms while the key is held
    double mDc = -200.0;         ///< the larger channel mean, of note and chord
    double mPitchHz = 0.0;       ///< the partial at the played key's pitch class
    double mPitchCents = 0.0;    ///< its distance from the key's pitch (nearest octave)
    double mPitchLevel = -200.0; ///< that partial against the note's strongest one, dB
    double mWobble = 0.0;        ///< the pitch's swing, cents peak to peak, over four quarter seconds
    double mAttack = 0.0;        ///< seconds from the key to 3 dB under the note's peak
    double mDecay = 0.0;         ///< seconds from the key until 20 dB under the peak (held length if never)
    double mHeldEnd = 0.0;       ///< the level of the hold's last 300 ms against the peak, dB
    double mCentroid = 0.0;      ///< spectral centroid, Hz
    double mLowShare = 0.0;      ///< share of the energy below 250 Hz
    double mInharmonic = 0.0;    ///< share of the energy away from the key's harmonics
    double mLoudest = -200.0;    ///< the loudest 400 ms while the key is held
    double mStrike = -200.0;     ///< the 10 ms around 10 ms after the key against the loudest 10 ms, dB
    /** The pitch 10 to 40 ms after the key against the held note's, cents; infinite when either
        has no clear pitch (as a note in the middle of a glide). */
    double mOnsetCents = 0.0;
    /** Harmonics 1..8 of the key against the strongest partial of the held note, dB. */
    std::array<double, 8> mHarmonics{};
    // The chord at velocity 127.
    int mVoices = 0;             ///< keys of the chord heard
    double mChordPeak = -200.0;
    // The category phrase.
    double mPhrasePeak = -200.0;
    double mPhraseCorrelation = 1.0; ///< of the left and right channels
    double mPhraseBalance = 0.0;     ///< left against right, dB
    // The demo MIDI file.
    double mDemoPeak = -200.0;
    double mDemoSeconds = 0.0;
    double mDemoEnd = -200.0;    ///< the level of the demo's last 100 ms
    double mDemoCorrelation = 1.0;
    double mDemoRingOut = 0.0;   ///< seconds it sounds (above -60 dBFS) after its last event
};

/** The velocities the touch is measured at. */
constexpr std::array<int, 3> kTouchVelocities{40, 100, 127};

/** The modulation wheel's positions (CC 1 values) its vibrato is measured at. */
constexpr std::array<int, 4> kWheelPositions{32, 64, 96, 127};

/** How a preset answers the player's hands and how it ends, each from its own renders through
    the host's MIDI input (controllers and pitch bend mapped by the plug-in as a host maps them). */
struct PlayingMeasures
{
    /** The measured key at velocities 40, 100 and 127: its loudest 400 ms (dBFS) and its
        spectral centroid (Hz). */
    std::array<double, 3> mTouchLevel{};
    std::array<double, 3> mTouchCentroid{};
    /** The level 1 s after the key is let go against the note's loudest 100 ms (dB), with the
        sustain pedal held from before the key and without it. */
    double mPedalHeld = -200.0;
    double mPedalFree = -200.0;
    double mPedalKeyUp = -200.0;      ///< the level as the key is let go, against the same
    double mPedalKeyHeld = -200.0;    ///< the level at the same time with the key still held

    double mBendCents = 0.0;          ///< the held note's pitch with the bend fully up, against none
    /** The modulation wheel fully up against fully down: the pitch's swing (cents, the middle
        90 % of a 10 ms pitch track) and the spectral centroid's ratio. */
    double mWheelSwing = 0.0;
    double mWheelSwingAtRest = 0.0;
    double mWheelBrightness = 1.0;
    /** The wheel's vibrato at each of kWheelPositions, on presets whose wheel brings it in
        (MODUL_TO_VIB on; zero on the others): its rate (Hz) and depth (cents, peak to peak)
        from a pitch track that follows the held note period by period. */
    std::array<double, 4> mVibratoRate{};
    std::array<double, 4> mVibratoDepth{};
    std::vector<double> mPartLoudness; ///< LUFS of each part of a split or layer, in card order
    /** Each part of a split or layer alone (the other cards silent) holding its keys for
        kNoteLength at velocity 100 on its zone's channel - C2 where its zone lies below middle
        C, else the C4 triad - in card order: its loudest 400 ms (dBFS) and its K-weighted
        loudness over the held span (LUFS). */
    std::vector<double> mHeldPartLoudest;
    std::vector<double> mHeldPartLoudness;
    /** The largest step to silence when voices end (dBFS): an eight-key chord and a 32-key
        cluster, let go together. */
    double mEndStep = -200.0;
    std::array<double, 5> mVoicingPeaks{}; ///< the voicings' peaks (the summed stereo output, tail included), dBFS
    /** The strongest partial of the note at velocity 100 away from the key's harmonics (a
        ring modulator's): its level against the strongest partial (dB, the louder of the
        note's first 200 ms after 150 ms and its last 200 ms held) and its frequency in each (Hz). */
    double mOddLevel = -200.0;
    double mOddFrom = 0.0;
    double mOddTo = 0.0;
    double mNoiseShare = 0.0; ///< the share of the held note's energy away from the key's harmonics
};

/** The voicings every preset keeps its headroom on, held 2 s at velocity 127: five eight-note
    chords, the clustered one and C, A minor, F and G7 over two octaves. */
const std::vector<std::vector<int>>& Voicings();

/** The parts of a split or layer: the cards of each patch that a zone plays, in card order
    (cards numbered 1..8); empty for other presets. */
std::vector<std::vector<int>> Parts(const PackPreset& preset);

/** Integrated loudness of a stereo render, K-weighted and gated (LUFS; -200 for silence). */
double Loudness(const juce::AudioBuffer<float>& audio, double sampleRate);

/** The glide presets: some card glides. */
bool Glides(const PackPreset& preset);

/** The pitch (Hz) of both channels' mean over `length` seconds from `from`: the repetition
    rate; 0 without a clear one. */
double PitchAt(const juce::AudioBuffer<float>& audio, double sampleRate, double from, double length);

/** How much `changed` differs from `reference`: the level of their difference against the
    reference's, dB (-200 when they are identical). */
double DifferenceDb(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& changed);

/** The widest pitch bend of a sequence with the preset's bend range, cents (either way). */
double WidestBendCents(const juce::MidiMessageSequence& sequence, const PackPreset& preset);

/** The sequence without its controller events of `controller`. */
juce::MidiMessageSequence WithoutController(const juce::MidiMessageSequence& sequence, int controller);

/** What a stereo render of a sequence measures. */
struct StereoMeasures
{
    double mPeak = -200.0;
    double mSeconds = 0.0;
    double mEnd = -200.0;        ///< the level of the last 100 ms
    double mCorrelation = 1.0;   ///< of the left and right channels over the whole render
    double mBalance = 0.0;       ///< left against right, dB
    double mRingOut = 0.0;       ///< seconds it sounds (above -60 dBFS) after the sequence's last event
};

class PackReport
{
public:
    /** Scans the bundle; `error` says why when no instrument is found. */
    PackReport(const std::string& bundlePath, double sampleRate = 44100.0, int blockSize = 512);

    bool Ready() const { return mInstrument != nullptr; }
    const std::string& Error() const { return mError; }

    /** Each part of the measures, from a fresh instance that plays the preset; the note on
        `key`, or without one on the preset's measured key. */
    bool MeasureNote(const PackPreset& preset, PresetMeasures& measures, int key = 0);
    bool MeasureChord(const PackPreset& preset, PresetMeasures& measures);
    bool MeasurePhrase(const PackPreset& preset, PresetMeasures& measures);
    bool MeasureDemo(const PackPreset& preset, const juce::MidiMessageSequence& demo, PresetMeasures& measures);
    /** What MeasurePlaying measures: any of these, or'ed. */
    enum PlayingPart : int
    {
        kTouch = 1,
        kPedal = 2,
        kBend = 4,
        kWheel = 8,
        kParts = 16,
        kEnds = 32,
        kVoicings = 64,
        kVibrato = 128,
        kEverything = 255,
    };
    /** Touch (with the odd partial and the noise share), pedal, bend, wheel, the parts'
        balance, the voices' ends, the voicings and the wheel's vibrato: those of `parts`. */
    bool MeasurePlaying(const PackPreset& preset, PlayingMeasures& measures, int parts = kEverything);
    /** A sequence played on a fresh instance with the values, rung out; empty on failure. */
    juce::AudioBuffer<float> RenderSequence(const std::map<std::string, float>& values,
                                            const juce::MidiMessageSequence& sequence, double tail = 1.5);
    /** A sequence played on a fresh instance with the preset's values, rung out. */
    bool MeasureSequence(const std::map<std::string, float>& values, const juce::MidiMessageSequence& sequence,
                         StereoMeasures& measures);

    double SampleRate() const { return mRate; }

private:
    juce::AudioBuffer<float> RenderNote(const std::map<std::string, float>& values, int key,
                                        std::vector<std::string>* missing);
    std::unique_ptr<juce::AudioPluginInstance> Create();

    Vst3TestHost mHost;
    std::vector<juce::PluginDescription> mDescriptions;
    const juce::PluginDescription* mInstrument = nullptr;
    std::string mError;
    double mRate;
    int mBlock;
};

/** dBFS of a linear level; -200 for silence. */
double Dbfs(double level);

/** The partial nearest `frequency` (within `cents`) in samples [begin, end) of `signal`, and its
    level in dB against the segment's strongest partial. */
double PartialNear(const std::vector<float>& signal, double sampleRate, std::size_t begin, std::size_t end,
                   double frequency, double cents, double* levelDb = nullptr);

/** Correlation of the left and right channels (1 for silence) and their balance, left against
    right in dB. */
double Correlation(const juce::AudioBuffer<float>& audio, double* balanceDb = nullptr);

/** The table the report prints: a header line and one line per preset. */
std::string ReportTable(const std::vector<PackPreset>& presets, const std::vector<PresetMeasures>& measures);
/** The playing table: a header line and one line per preset. */
std::string PlayingTable(const std::vector<PackPreset>& presets, const std::vector<PlayingMeasures>& measures);

} // namespace Velmora::Tools
