#pragma once
// Vst3TestHost: a headless VST3 host built on JUCE's own VST3 hosting, so that the plug-in is
// exercised by code that is not ours: it scans a bundle, creates the plug-in on the message
// thread, plays notes with parameter automation into a buffer, and saves and restores state.
// Used by the plug-in's outside tests and by the run command's demo.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace Velmora::Tools {

struct HostNote
{
    int mKey = 60;          ///< MIDI key 0..127
    double mStart = 0.0;    ///< seconds
    double mLength = 0.5;   ///< seconds
    int mVelocity = 100;    ///< 1..127
};

/** One parameter set to a normalised value at a time, as host automation. */
struct HostAutomation
{
    std::string mParameterName;
    double mTime = 0.0;     ///< seconds; applied from the block that starts at or after it
    float mValue = 0.0f;    ///< normalised 0..1
};

/** The demo phrase: a short arpeggio up to a held chord. */
std::vector<HostNote> DemoPhrase();

class Vst3TestHost
{
public:
    Vst3TestHost();

    /** The classes a bundle offers; empty (with `error` set) when none. */
    std::vector<juce::PluginDescription> Scan(const std::string& bundlePath, juce::String& error);

    /** A new instance of the description, prepared for `sampleRate` and blocks of `blockSize`. */
    std::unique_ptr<juce::AudioPluginInstance> Create(const juce::PluginDescription& description,
                                                      double sampleRate, int blockSize, juce::String& error);

    /** The parameter whose title or content name (the name presets and states use) is exactly
        `name`, or null. */
    static juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& instance,
                                                        const std::string& name);

    /** The content name of a parameter of the instance, from the bundle's content file by the
        title the host is shown; the title itself for a parameter the content does not list. */
    static std::string ContentName(juce::AudioPluginInstance& instance, juce::AudioProcessorParameter& parameter);

    /** Plays the notes (channel 1) for their length plus `tail` seconds, applying the automation,
        in blocks of `blockSize`; the stereo result. Unknown parameter names are skipped and
        reported in `missing`. A positive `ringOutLimit` rings out as RenderSequence does. */
    static juce::AudioBuffer<float> Render(juce::AudioPluginInstance& instance,
                                           const std::vector<HostNote>& notes,
                                           const std::vector<HostAutomation>& automation, double tail,
                                           int blockSize, std::vector<std::string>* missing = nullptr,
                                           double ringOutLimit = 0.0);

    /** Plays a MIDI sequence (time stamps in seconds) as it stands, controllers and pitch bend
        included, for its length plus `tail` seconds, applying the automation. With a positive
        `ringOutLimit` it goes on after the tail until the sound has died away (half a second
        under -80 dBFS), for at most that many seconds more, so that no release is cut. */
    static juce::AudioBuffer<float> RenderSequence(juce::AudioPluginInstance& instance,
                                                   const juce::MidiMessageSequence& sequence,
                                                   const std::vector<HostAutomation>& automation, double tail,
                                                   int blockSize, std::vector<std::string>* missing = nullptr,
                                                   double ringOutLimit = 0.0);

    /** Parameter values by host-visible name (a preset's), each set before the first block. */
    static std::vector<HostAutomation> ValuesAtStart(const std::map<std::string, float>& values);

    /** Every track of a Standard MIDI File merged into one sequence timed in seconds; false with
        a reason in `error` when the file cannot be read. */
    static bool ReadMidiFile(const std::string& path, juce::MidiMessageSequence& sequence, std::string& error);

    /** Writes a 24-bit stereo WAV file; false when it cannot be written. */
    static bool WriteWav(const juce::AudioBuffer<float>& audio, double sampleRate, const std::string& path);

private:
    juce::ScopedJuceInitialiser_GUI mJuce;
    juce::VST3PluginFormat mFormat;
};

} // namespace Velmora::Tools
