// harven-pack-report: renders every preset of the factory playlist through a built plug-in bundle
// (one note, an eight-note chord, a phrase of its category, the demo MIDI file) and prints what it
// measured, one table row per preset; then the demo as the run command plays it, with its preset,
// against the same render without the delay.
//
//   harven-pack-report --plugin build/harven_vst3.vst3 [--resources resources] [--preset NAME ...]
//                      [--set NAME=VALUE ...]   (a change tried on every preset rendered)

#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/pack-report/PackReport.h"

int main(int argc, char** argv)
{
    std::string bundle;
    std::string resources = HARVEN_SOURCE_DIR "/resources";
    std::set<std::string> only;
    std::map<std::string, float> changes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--plugin" && hasValue) bundle = argv[++i];
        else if (arg == "--resources" && hasValue) resources = argv[++i];
        else if (arg == "--preset" && hasValue) only.insert(argv[++i]);
        else if (arg == "--set" && hasValue) {
            // A change tried on every preset rendered: NAME=VALUE (normalised).
            const std::string text = argv[++i];
            const auto equals = text.find('=');
            if (equals == std::string::npos)
                return 2;
            changes[text.substr(0, equals)] = std::stof(text.substr(equals + 1));
        }
        else {
            std::cerr << "usage: harven-pack-report --plugin BUNDLE.vst3 [--resources FOLDER] [--preset NAME ...]\n"
                         "                          [--set NAME=VALUE ...]\n";
            return arg == "--help" ? 0 : 2;
        }
    }
    if (bundle.empty()) {
        std::cerr << "usage: harven-pack-report --plugin BUNDLE.vst3 [--resources FOLDER] [--preset NAME ...]\n";
        return 2;
    }

    using namespace Velmora::Tools;
    std::vector<PackPreset> presets;
    std::string error;
    if (!ReadFactoryPlaylist(resources + "/plugin.playlist.xml", resources + "/preset", presets, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    juce::MidiMessageSequence demo;
    if (!Vst3TestHost::ReadMidiFile(resources + "/demo/harven-demo.mid", demo, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    PackReport report(bundle);
    if (!report.Ready()) {
        std::cerr << report.Error() << "\n";
        return 1;
    }
    std::vector<PackPreset> shown;
    std::vector<PresetMeasures> measures;
    std::vector<PlayingMeasures> playing;
    for (const PackPreset& preset : presets) {
        if (!only.empty() && only.count(preset.mName) == 0)
            continue;
        PackPreset changed = preset;
        for (const auto& [name, value] : changes)
            changed.mValues[name] = value;
        PresetMeasures m;
        PlayingMeasures p;
        if (!report.MeasureNote(changed, m) || !report.MeasureChord(changed, m) || !report.MeasurePhrase(changed, m) ||
            !report.MeasureDemo(changed, demo, m) || !report.MeasurePlaying(changed, p)) {
            std::cerr << preset.mName << ": " << report.Error() << "\n";
            return 1;
        }
        shown.push_back(preset);
        measures.push_back(m);
        playing.push_back(p);
    }
    std::cout << ReportTable(shown, measures) << "\n" << PlayingTable(shown, playing);

    // The demo as the run command plays it: its stereo image, and the echoes of its lead (the
    // ring-out of channel 2's melody after its last note, against the same with the delay off).
    const std::string demoPreset = RunCommandPreset(HARVEN_SOURCE_DIR "/tools/run.sh");
    PackPreset played;
    if (demoPreset.empty() || !ReadPackPreset(resources + "/preset", demoPreset, played, error)) {
        std::cerr << "the run command's preset: " << (demoPreset.empty() ? "none named" : error) << "\n";
        return 1;
    }
    const juce::MidiMessageSequence lead = OneChannel(demo, 2);
    std::map<std::string, float> dry = played.mValues;
    dry["ON_DELAI"] = 0.0f;
    StereoMeasures whole;
    StereoMeasures echoed;
    StereoMeasures plain;
    if (!report.MeasureSequence(played.mValues, demo, whole) || !report.MeasureSequence(played.mValues, lead, echoed) ||
        !report.MeasureSequence(dry, lead, plain)) {
        std::cerr << played.mName << ": " << report.Error() << "\n";
        return 1;
    }
    // Its two players' balance, its wheel and its bend.
    const auto padAlone = report.RenderSequence(played.mValues, OneChannel(demo, 1));
    const auto leadAlone = report.RenderSequence(played.mValues, lead);
    const auto leadStill = report.RenderSequence(played.mValues, WithoutController(lead, 1));
    std::printf("\n| demo pad LUFS | demo lead LUFS | the wheel's change to the lead dB | widest bend cents |\n"
                "|---:|---:|---:|---:|\n| %.1f | %.1f | %.1f | %.0f |\n",
                Loudness(padAlone, report.SampleRate()), Loudness(leadAlone, report.SampleRate()),
                DifferenceDb(leadStill, leadAlone), WidestBendCents(demo, played));
    std::printf("\n| demo preset | peak dBFS | L/R corr | L-R dB | ring-out s | lead ring-out s | lead ring-out without the "
                "delay s |\n|---|---:|---:|---:|---:|---:|---:|\n| %s | %.1f | %.2f | %+.2f | %.2f | %.2f | %.2f |\n",
                played.mName.c_str(), whole.mPeak, whole.mCorrelation, whole.mBalance, whole.mRingOut, echoed.mRingOut,
                plain.mRingOut);
    return 0;
}
