#pragma once
// The factory pack's report: every preset of the factory playlist rendered through the built
// plug-in (one held note, an eight-note chord at full velocity, the demo MIDI file) and measured,
// so that the pack's sound rules can be checked on what a host really hears.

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
    std::map<std::string, float> mValues;

    bool Has(const std::string& characteristic) const;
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

/** The key a preset's single note is measured on: A4 (440 Hz), for basses C2. */
int MeasuredKey(const PackPreset& preset);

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
    // The chord at velocity 127.
    int mVoices = 0;             ///< keys of the chord heard
    double mChordPeak = -200.0;
    // The demo MIDI file.
    double mDemoPeak = -200.0;
    double mDemoSeconds = 0.0;
    double mDemoEnd = -200.0;    ///< the level of the demo's last 100 ms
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
    bool MeasureDemo(const PackPreset& preset, const juce::MidiMessageSequence& demo, PresetMeasures& measures);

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

/** The table the report prints: a header line and one line per preset. */
std::string ReportTable(const std::vector<PackPreset>& presets, const std::vector<PresetMeasures>& measures);

} // namespace Velmora::Tools
