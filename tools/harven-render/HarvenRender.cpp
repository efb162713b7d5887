// harven-render: a small command-line host for the sound engine. It loads the engine module by
// path, exactly as the plug-in does, plays a phrase (built in, or notes given as arguments),
// optionally restores a state chunk and sets parameters by name, and writes the result to a WAV
// file.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "jucevelmoralib/src/Preset/PresetData.h"
#include "tools/enginehost/EngineHost.h"

namespace {

using namespace Velmora::Processor;
using Velmora::Tools::EngineHost;
using Velmora::Tools::MakeMidi;

struct NoteEvent
{
    int mKey = 60;            ///< MIDI key 0..127
    double mStart = 0.0;      ///< seconds
    double mLength = 0.5;     ///< seconds
    int mVelocity = 100;      ///< 1..127
};

struct ParameterSetting
{
    std::string mName;
    float mValue = 0.0f;      ///< normalised 0..1
};

struct Options
{
    std::string mEnginePath = HARVEN_DEFAULT_ENGINE_PATH;
    std::string mOutputPath = "harven-demo.wav";
    std::string mStatePath;
    std::string mPresetPath;
    double mSampleRate = 44100.0;
    int mBlockFrames = 512;
    double mTail = 1.5;       ///< seconds rendered after the last note ends
    std::vector<NoteEvent> mNotes;
    std::vector<ParameterSetting> mSettings;
};

void PrintUsage()
{
    std::cout <<
        "usage: harven-render [options] [KEY[:START[:LENGTH[:VELOCITY]]] ...]\n"
        "  Renders notes through the Harven 3 sound engine into a stereo WAV file.\n"
        "  A note is a MIDI key with optional start and length in seconds and velocity 1-127;\n"
        "  with no notes a short built-in phrase is played.\n"
        "options:\n"
        "  --engine PATH      engine module to load (default: the one built with this tool)\n"
        "  --out FILE         WAV file to write (default: harven-demo.wav)\n"
        "  --state FILE       restore this state chunk before playing\n"
        "  --preset FILE      load this preset file (its values by parameter name) after --state\n"
        "  --set NAME=VALUE   set an engine parameter by name to a normalised value 0..1\n"
        "                     (repeatable; applied after --state and --preset)\n"
        "  --rate HZ          sample rate (default 44100)\n"
        "  --block FRAMES     frames per host call (default 512)\n"
        "  --tail SECONDS     time rendered after the last note (default 1.5)\n";
}

std::vector<NoteEvent> BuiltInPhrase()
{
    // A short arpeggiated phrase ending on a held chord.
    std::vector<NoteEvent> notes;
    const int keys[] = {48, 55, 60, 64, 67, 72};
    for (int i = 0; i < 6; ++i)
        notes.push_back({keys[i], 0.25 * i, 0.22, 90 + 5 * (i % 3)});
    for (int key : {48, 60, 64, 67})
        notes.push_back({key, 1.6, 1.4, 100});
    return notes;
}

bool ParseNote(const std::string& text, NoteEvent& note)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : text) {
        if (c == ':') { fields.push_back(field); field.clear(); }
        else field += c;
    }
    fields.push_back(field);
    if (fields.empty() || fields.size() > 4)
        return false;
    try {
        note.mKey = std::stoi(fields[0]);
        if (fields.size() > 1) note.mStart = std::stod(fields[1]);
        if (fields.size() > 2) note.mLength = std::stod(fields[2]);
        if (fields.size() > 3) note.mVelocity = std::stoi(fields[3]);
    } catch (const std::exception&) {
        return false;
    }
    return note.mKey >= 0 && note.mKey <= 127 && note.mStart >= 0.0 && note.mLength > 0.0 &&
           note.mVelocity >= 1 && note.mVelocity <= 127;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") { PrintUsage(); std::exit(0); }
        else if (arg == "--engine") { if (!value(options.mEnginePath)) return false; }
        else if (arg == "--out") { if (!value(options.mOutputPath)) return false; }
        else if (arg == "--state") { if (!value(options.mStatePath)) return false; }
        else if (arg == "--preset") { if (!value(options.mPresetPath)) return false; }
        else if (arg == "--rate") { if (!value(text)) return false; options.mSampleRate = std::atof(text.c_str()); }
        else if (arg == "--block") { if (!value(text)) return false; options.mBlockFrames = std::atoi(text.c_str()); }
        else if (arg == "--tail") { if (!value(text)) return false; options.mTail = std::atof(text.c_str()); }
        else if (arg == "--set") {
            if (!value(text)) return false;
            const auto equals = text.find('=');
            if (equals == std::string::npos || equals == 0) return false;
            options.mSettings.push_back({text.substr(0, equals), std::strtof(text.c_str() + equals + 1, nullptr)});
        } else if (!arg.empty() && arg[0] == '-') {
            return false;
        } else {
            NoteEvent note;
            if (!ParseNote(arg, note)) return false;
            options.mNotes.push_back(note);
        }
    }
    if (options.mNotes.empty())
        options.mNotes = BuiltInPhrase();
    return options.mSampleRate >= 8000.0 && options.mSampleRate <= 384000.0 &&
           options.mBlockFrames >= 1 && options.mBlockFrames <= 4096 && options.mTail >= 0.0;
}

bool ReadFile(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

struct TimedMidi
{
    std::int64_t mFrame;
    MIDIPacket mPacket;
};

std::vector<TimedMidi> ScheduleNotes(const std::vector<NoteEvent>& notes, double sampleRate)
{
    std::vector<TimedMidi> events;
    for (const NoteEvent& note : notes) {
        const auto key = static_cast<std::uint8_t>(note.mKey);
        const MIDIPacket on = MakeMidi(0x90, key, static_cast<std::uint8_t>(note.mVelocity), 0);
        const MIDIPacket off = MakeMidi(0x80, key, 64, 0);
        events.push_back({std::llround(note.mStart * sampleRate), on});
        events.push_back({std::llround((note.mStart + note.mLength) * sampleRate), off});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.mFrame < b.mFrame; });
    return events;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return 2;
    }

    Velmora::Tools::StderrProcessorHandler handler;
    EngineHost engine;
    if (!engine.Load(options.mEnginePath, &handler)) {
        std::cerr << engine.Error() << "\n";
        return 1;
    }
    std::cout << "engine: " << engine.Description() << "\n";

    const float rate = static_cast<float>(options.mSampleRate);
    engine.Engine().SetSampleRate(&rate);

    if (!options.mStatePath.empty()) {
        std::vector<char> state;
        if (!ReadFile(options.mStatePath, state) || !engine.Engine().SetState(state.data(), state.size())) {
            std::cerr << "cannot restore the state chunk " << options.mStatePath << "\n";
            return 1;
        }
    }

    // Parameter changes go in with the first block, as a host sends automation.
    std::vector<ParameterPacket> parameters;
    if (!options.mPresetPath.empty()) {
        Velmora::JuceVelmoraLib::PresetData preset;
        if (!Velmora::JuceVelmoraLib::PresetData::ReadPresetFile(options.mPresetPath, preset, true)) {
            std::cerr << "cannot read the preset " << options.mPresetPath << "\n";
            return 1;
        }
        std::cout << "preset: " << preset.mId.mPack << " / " << preset.mId.mName << "\n";
        std::vector<ParameterSetting> settings;
        for (const auto& [name, value] : preset.mValues)
            settings.push_back({name, value});
        options.mSettings.insert(options.mSettings.begin(), settings.begin(), settings.end());
    }
    if (!options.mSettings.empty()) {
        const auto ids = engine.ParameterIds();
        for (const ParameterSetting& setting : options.mSettings) {
            const auto found = ids.find(setting.mName);
            if (found == ids.end()) {
                std::cerr << "no engine parameter named " << setting.mName << "\n";
                return 1;
            }
            ParameterPacket packet;
            packet.mId = found->second;
            packet.mValue = std::clamp(setting.mValue, 0.0f, 1.0f);
            parameters.push_back(packet);
        }
    }

    const std::vector<TimedMidi> events = ScheduleNotes(options.mNotes, options.mSampleRate);
    const std::int64_t totalFrames =
        (events.empty() ? 0 : events.back().mFrame) + std::llround(options.mTail * options.mSampleRate);

    juce::AudioBuffer<float> output(2, static_cast<int>(totalFrames));
    output.clear();
    std::vector<MIDIPacket> blockMidi;
    blockMidi.reserve(events.size());
    std::size_t nextEvent = 0;

    for (std::int64_t start = 0; start < totalFrames; start += options.mBlockFrames) {
        const int frames = static_cast<int>(std::min<std::int64_t>(options.mBlockFrames, totalFrames - start));
        blockMidi.clear();
        while (nextEvent < events.size() && events[nextEvent].mFrame < start + frames) {
            MIDIPacket packet = events[nextEvent].mPacket;
            packet.mOffset = static_cast<std::int32_t>(events[nextEvent].mFrame - start);
            blockMidi.push_back(packet);
            ++nextEvent;
        }
        static const std::vector<ParameterPacket> kNoParameters;
        if (!engine.Process(output.getWritePointer(0, static_cast<int>(start)),
                            output.getWritePointer(1, static_cast<int>(start)), frames, rate, blockMidi,
                            start == 0 ? parameters : kNoParameters)) {
            std::cerr << "the engine refused a process call\n";
            return 1;
        }
    }

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(options.mOutputPath);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), options.mSampleRate, 2, 24, {}, 0));
    if (writer == nullptr || !writer->writeFromAudioSampleBuffer(output, 0, output.getNumSamples())) {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    writer.reset();

    const float peak = output.getMagnitude(0, output.getNumSamples());
    std::printf("wrote %s: %.2f s, 2 channels, %.0f Hz, peak %.4f (%.1f dBFS)\n",
                file.getFullPathName().toRawUTF8(), static_cast<double>(totalFrames) / options.mSampleRate,
                options.mSampleRate, static_cast<double>(peak),
                peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : -INFINITY);
    return 0;
}
