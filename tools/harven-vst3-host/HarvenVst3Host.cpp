// harven-vst3-host: renders the demo phrase through an installed VST3 plug-in bundle with JUCE's own
// VST3 hosting, headless, into a WAV file. Parameters are set by their host-visible names before
// the first note, as host automation: a preset file's values first, then single settings.

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "jucevelmoralib/src/Preset/PresetData.h"
#include "tools/vst3host/Vst3TestHost.h"

namespace {

constexpr double kRingOutLimit = 30.0; // seconds after the tail at most

void PrintUsage()
{
    std::cout << "usage: harven-vst3-host --plugin BUNDLE.vst3 [--out FILE.wav] [--midi FILE.mid]\n"
                 "                        [--preset FILE] [--set NAME=VALUE ...] [--rate HZ]\n"
                 "                        [--block FRAMES]\n"
                 "  Plays a MIDI file (without one, a short phrase) through the bundle's instrument\n"
                 "  and writes the result; NAME is a parameter name the plug-in shows the host.\n";
}

} // namespace

// Settles the settings, finds and creates the instrument, renders and writes the WAV file. Exits
// with 2 for bad arguments, and with 1 when a later step fails or the result is silent.
int main(int argc, char** argv)
{
    std::string bundle;
    std::string out = "harven-vst3-demo.wav";
    std::string midiPath;
    std::string presetPath;
    double rate = 44100.0;
    int block = 512;
    std::vector<Velmora::Tools::HostAutomation> settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches no branch below and so ends in the usage
        // text with exit code 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--plugin" && hasValue) bundle = argv[++i];
        else if (arg == "--out" && hasValue) out = argv[++i];
        else if (arg == "--midi" && hasValue) midiPath = argv[++i];
        else if (arg == "--preset" && hasValue) presetPath = argv[++i];
        else if (arg == "--rate" && hasValue) rate = std::atof(argv[++i]);
        else if (arg == "--block" && hasValue) block = std::atoi(argv[++i]);
        else if (arg == "--set" && hasValue) {
            const std::string text = argv[++i];
            const auto equals = text.find('=');
            // The first '=' separates name and value; an argument without one, or with nothing
            // before it, is refused.
            if (equals == std::string::npos || equals == 0) { PrintUsage(); return 2; }
            settings.push_back({text.substr(0, equals), 0.0, std::strtof(text.c_str() + equals + 1, nullptr)});
        } else {
            PrintUsage();
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }
    // The bundle is the one required option. atof and atoi give 0 for text without a number, which
    // the lower limits catch.
    if (bundle.empty() || rate < 8000.0 || block < 1 || block > 8192) {
        PrintUsage();
        return 2;
    }

    if (!presetPath.empty()) {
        Velmora::JuceVelmoraLib::PresetData preset;
        if (!Velmora::JuceVelmoraLib::PresetData::ReadPresetFile(presetPath, preset, true)) {
            std::cerr << "cannot read the preset " << presetPath << "\n";
            return 1;
        }
        std::cout << "preset: " << preset.mId.mPack << " / " << preset.mId.mName << "\n";
        const auto values = Velmora::Tools::Vst3TestHost::ValuesAtStart(preset.mValues);
        // The preset's values go in front wherever --preset stood on the command line, so single
        // settings follow them in the list.
        settings.insert(settings.begin(), values.begin(), values.end());
    }

    Velmora::Tools::Vst3TestHost host;
    juce::String error;
    // This list has to stay alive while the instrument is in use, because the pointer below refers
    // to an element inside it.
    const auto descriptions = host.Scan(bundle, error);
    const juce::PluginDescription* instrument = nullptr;
    for (const juce::PluginDescription& description : descriptions) {
        std::cout << "class: " << description.name << " (" << description.category << ", "
                  << description.manufacturerName << " " << description.version << ")\n";
        // The first instrument is kept, but the loop goes on so that each class in the bundle is
        // printed.
        if (instrument == nullptr && description.isInstrument)
            instrument = &description;
    }
    if (instrument == nullptr) {
        std::cerr << "no instrument in " << bundle << " " << error << "\n";
        return 1;
    }
    // Created with the same block size that the render calls below are given.
    auto instance = host.Create(*instrument, rate, block, error);
    if (instance == nullptr) {
        std::cerr << "cannot create " << instrument->name << ": " << error << "\n";
        return 1;
    }

    // The last notes ring out: the render goes on until their releases and echoes have died away.
    std::vector<std::string> missing;
    juce::AudioBuffer<float> audio;
    if (midiPath.empty()) {
        // Both branches pass the same 1.5 s tail and ring-out limit, so the phrase and a MIDI file
        // end under the same terms.
        audio = Velmora::Tools::Vst3TestHost::Render(*instance, Velmora::Tools::DemoPhrase(), settings, 1.5, block, &missing,
                                                     kRingOutLimit);
    } else {
        juce::MidiMessageSequence sequence;
        std::string midiError;
        if (!Velmora::Tools::Vst3TestHost::ReadMidiFile(midiPath, sequence, midiError)) {
            std::cerr << midiError << "\n";
            return 1;
        }
        audio = Velmora::Tools::Vst3TestHost::RenderSequence(*instance, sequence, settings, 1.5, block, &missing,
                                                             kRingOutLimit);
    }
    // Unknown names are found out only after rendering, and each is printed, so several mistakes
    // show up in one run.
    for (const std::string& name : missing)
        std::cerr << "no parameter named " << name << "\n";
    // Comes before the early return, so the plug-in is told to release its resources on that path
    // as well.
    instance->releaseResources();
    if (!missing.empty())
        return 1;
    // Reached only when no name was missing, so a render that lacks a requested setting isn't
    // written to disk.
    if (!Velmora::Tools::Vst3TestHost::WriteWav(audio, rate, out)) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    const float peak = audio.getMagnitude(0, audio.getNumSamples());
    // A peak of 0.5 shows as about -6.02 dBFS, while silence shows as -999 because its logarithm
    // is undefined.
    std::cout << "wrote " << out << ": " << audio.getNumSamples() / rate << " s, peak "
              << (peak > 0.0f ? 20.0 * std::log10(peak) : -999.0) << " dBFS\n";
    // A silent render counts as a failure for the calling script, although its WAV file has been
    // written by then.
    return peak > 0.0f ? 0 : 1;
}
