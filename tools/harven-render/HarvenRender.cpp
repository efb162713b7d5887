// harven-render: a small command-line host for the sound engine. It loads the engine module by
// path, exactly as the plug-in does, plays a phrase (built in, notes given as arguments, or a
// Standard MIDI File), optionally restores a state chunk and sets parameters by name, at the start
// or at given times, and writes the result to a WAV file.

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
#include "tools/harven-render/MidiFileInput.h"

namespace {

using namespace Velmora::Processor;
using Velmora::Tools::EngineHost;
using Velmora::Tools::MakeMidi;
using Velmora::Tools::TimedInput;

// The member order matters: BuiltInPhrase fills this struct by position as key, start, length,
// velocity.
struct NoteEvent
{
    int mKey = 60;            ///< MIDI key 0..127
    double mStart = 0.0;      ///< seconds
    double mLength = 0.5;     ///< seconds
    int mVelocity = 100;      ///< 1..127
};

// Filled by position for preset values as name, value, time. The default time of 0.0 puts a
// setting without @SECONDS at the start.
struct ParameterSetting
{
    std::string mName;
    float mValue = 0.0f;      ///< normalised 0..1
    double mSeconds = 0.0;    ///< when it is set
};

// The defaults hold for whatever the command line leaves out. An empty state, preset or MIDI path
// means that step is skipped.
struct Options
{
    std::string mEnginePath = HARVEN_DEFAULT_ENGINE_PATH;
    std::string mOutputPath = "harven-demo.wav";
    std::string mStatePath;
    std::string mPresetPath;
    std::string mMidiPath;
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
        "  --midi FILE.mid    play a Standard MIDI File (notes, poly pressure, pitch bend,\n"
        "                     channel pressure, modulation wheel and sustain, on the\n"
        "                     file's tempo map); notes given as arguments play with it\n"
        "  --set NAME=VALUE[@SECONDS]\n"
        "                     set an engine parameter by name to a normalised value 0..1,\n"
        "                     at the start or at the given time (repeatable; after --state\n"
        "                     and --preset)\n"
        "  --rate HZ          sample rate (default 44100)\n"
        "  --block FRAMES     frames per host call (default 512)\n"
        "  --tail SECONDS     time rendered after the last note (default 1.5)\n";
}

// The six single notes start every 0.25 s and last 0.22 s, leaving a 0.03 s gap between them;
// their velocities run 90, 95, 100, 90, 95, 100. The last one ends at 1.47 s, and the chord sounds
// from 1.6 s to 3.0 s.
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

// Fields left out keep the values note came in with: "60:1.5" gives key 60 at 1.5 s with the
// default length of 0.5 s and velocity 100. An empty field, as in "60::2", is refused because the
// number conversion throws on it.
bool ParseNote(const std::string& text, NoteEvent& note)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : text) {
        if (c == ':') { fields.push_back(field); field.clear(); }
        else field += c;
    }
    // No colon follows the last field, so it is added here.
    fields.push_back(field);
    if (fields.empty() || fields.size() > 4)
        return false;
    // stoi and stod throw both for text that is no number and for one too large for the type;
    // either way the note is refused.
    try {
        note.mKey = std::stoi(fields[0]);
        if (fields.size() > 1) note.mStart = std::stod(fields[1]);
        if (fields.size() > 2) note.mLength = std::stod(fields[2]);
        if (fields.size() > 3) note.mVelocity = std::stoi(fields[3]);
    } catch (const std::exception&) {
        return false;
    }
    // The length must be above zero: SortByTime puts a note-off before a note-on at the same time,
    // so a zero-length note would be released before it starts. The key and velocity limits also
    // make the narrowing to bytes in AddNotes lossless.
    return note.mKey >= 0 && note.mKey <= 127 && note.mStart >= 0.0 && note.mLength > 0.0 &&
           note.mVelocity >= 1 && note.mVelocity <= 127;
}

/** NAME=VALUE or NAME=VALUE@SECONDS; the value and time must be whole numbers, and finite. */
bool ParseSetting(const std::string& text, ParameterSetting& setting)
{
    const auto equals = text.find('=');
    // The first '=' ends the name, so a name can't contain one, and an empty name is refused.
    if (equals == std::string::npos || equals == 0)
        return false;
    setting.mName = text.substr(0, equals);
    const std::string rest = text.substr(equals + 1);
    const auto at = rest.find('@');
    char* end = nullptr;
    // Without an '@', at is npos and substr takes the whole rest as the value.
    const std::string valueText = rest.substr(0, at);
    setting.mValue = std::strtof(valueText.c_str(), &end);
    // strtof stops at the first character it can't use, so "0.5x" leaves end on the 'x' and is
    // refused. Empty text leaves end on the terminator and would pass that test, hence the
    // separate check.
    if (valueText.empty() || *end != '\0')
        return false;
    if (at != std::string::npos) {
        const std::string timeText = rest.substr(at + 1);
        setting.mSeconds = std::strtod(timeText.c_str(), &end);
        if (timeText.empty() || *end != '\0' || !std::isfinite(setting.mSeconds) || setting.mSeconds < 0.0)
            return false;
    }
    return true;
}

// Fills options from left to right: a repeated path or number replaces the earlier one, while
// notes and --set entries add up. False makes main print the usage and exit with 2.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current option. It advances the loop's own i, so the value
        // isn't read again as an option or a note.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        // Both are new for each argument. A setting kept across the loop would hand the time of an
        // earlier NAME=VALUE@SECONDS to a later one given without a time.
        std::string text;
        ParameterSetting setting;
        if (arg == "--help" || arg == "-h") { PrintUsage(); std::exit(0); }
        else if (arg == "--engine") { if (!value(options.mEnginePath)) return false; }
        else if (arg == "--out") { if (!value(options.mOutputPath)) return false; }
        else if (arg == "--state") { if (!value(options.mStatePath)) return false; }
        else if (arg == "--preset") { if (!value(options.mPresetPath)) return false; }
        else if (arg == "--midi") { if (!value(options.mMidiPath)) return false; }
        else if (arg == "--rate") { if (!value(text)) return false; options.mSampleRate = std::atof(text.c_str()); }
        else if (arg == "--block") { if (!value(text)) return false; options.mBlockFrames = std::atoi(text.c_str()); }
        else if (arg == "--tail") { if (!value(text)) return false; options.mTail = std::atof(text.c_str()); }
        else if (arg == "--set") {
            if (!value(text)) return false;
            if (!ParseSetting(text, setting)) return false;
            options.mSettings.push_back(setting);
        } else if (!arg.empty() && arg[0] == '-') {
            // An argument with a leading '-' that matched no option is refused here and never
            // tried as a note.
            return false;
        } else {
            NoteEvent note;
            if (!ParseNote(arg, note)) return false;
            options.mNotes.push_back(note);
        }
    }
    // The built-in phrase plays only when neither notes nor a MIDI file were given.
    if (options.mNotes.empty() && options.mMidiPath.empty())
        options.mNotes = BuiltInPhrase();
    // atof and atoi return 0 for text that holds no number, which the lower limits for rate and
    // block size turn down.
    return options.mSampleRate >= 8000.0 && options.mSampleRate <= 384000.0 &&
           options.mBlockFrames >= 1 && options.mBlockFrames <= 4096 && options.mTail >= 0.0;
}

// Binary mode keeps the bytes unchanged on platforms that translate line ends. An empty file
// counts as read and leaves bytes empty.
bool ReadFile(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// Turns each note into a note-on and a note-off on the first MIDI channel, the off with release
// velocity 64. The pairs are appended unsorted and with offset 0; main sorts the list later and
// sets the offset for each block.
void AddNotes(const std::vector<NoteEvent>& notes, std::vector<TimedInput>& inputs)
{
    for (const NoteEvent& note : notes) {
        TimedInput on;
        on.mSeconds = note.mStart;
        on.mMidi = MakeMidi(0x90, static_cast<std::uint8_t>(note.mKey), static_cast<std::uint8_t>(note.mVelocity), 0);
        TimedInput off = on;
        off.mSeconds = note.mStart + note.mLength;
        off.mMidi = MakeMidi(0x80, static_cast<std::uint8_t>(note.mKey), 64, 0);
        inputs.push_back(on);
        inputs.push_back(off);
    }
}

} // namespace

// Exits with 2 for bad arguments, 1 when a later step fails and 0 once the WAV file is written.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return 2;
    }

    // Declared before the engine, which gets its address in Load, so that it is destroyed after
    // the engine.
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
        // SetState runs only when the file could be read; both failures end in the same message.
        if (!ReadFile(options.mStatePath, state) || !engine.Engine().SetState(state.data(), state.size())) {
            std::cerr << "cannot restore the state chunk " << options.mStatePath << "\n";
            return 1;
        }
    }

    std::vector<TimedInput> inputs;
    if (!options.mMidiPath.empty()) {
        Velmora::Tools::MidiFileInput midi;
        std::string error;
        if (!Velmora::Tools::ReadMidiFile(options.mMidiPath, midi, error)) {
            std::cerr << "cannot play the MIDI file: " << error << "\n";
            return 1;
        }
        inputs = std::move(midi.mInputs);
        if (midi.mProgramChanges > 0 || midi.mUnboundControllers > 0)
            std::cout << "midi: " << midi.mProgramChanges << " program changes and " << midi.mUnboundControllers
                      << " controllers without a bound parameter left out\n";
    }
    // Notes from the command line share the MIDI file's time axis, with 0 s as the start of both.
    AddNotes(options.mNotes, inputs);
    // A preset's values go in at the start, before the settings given one by one.
    if (!options.mPresetPath.empty()) {
        Velmora::JuceVelmoraLib::PresetData preset;
        if (!Velmora::JuceVelmoraLib::PresetData::ReadPresetFile(options.mPresetPath, preset, true)) {
            std::cerr << "cannot read the preset " << options.mPresetPath << "\n";
            return 1;
        }
        std::cout << "preset: " << preset.mId.mPack << " / " << preset.mId.mName << "\n";
        std::vector<ParameterSetting> settings;
        for (const auto& [name, value] : preset.mValues)
            settings.push_back({name, value, 0.0});
        // These entries have time 0.0 and go in front. Because SortByTime is stable, a --set of
        // the same parameter at the start still comes after the preset's value in the first block.
        options.mSettings.insert(options.mSettings.begin(), settings.begin(), settings.end());
    }
    for (const ParameterSetting& setting : options.mSettings) {
        TimedInput input;
        input.mSeconds = setting.mSeconds;
        input.mIsMidi = false;
        input.mParameter = setting.mName;
        input.mValue = setting.mValue;
        inputs.push_back(input);
    }
    // The sort has to come after the last input is added: the render loop walks the list once, and
    // the length is taken from its last element.
    Velmora::Tools::SortByTime(inputs);

    // Parameters by name, as a host sends automation: each at the frame it falls on.
    const auto ids = engine.ParameterIds();
    // Checking each name before rendering means a mistyped one stops the run early, and ids.at()
    // in the loop below finds its entry.
    for (const TimedInput& input : inputs) {
        if (!input.mIsMidi && ids.find(input.mParameter) == ids.end()) {
            std::cerr << "no engine parameter named " << input.mParameter << "\n";
            return 1;
        }
    }

    // The last input may be a note-off or a timed setting, so a setting at 10 s stretches the
    // render too. For the built-in phrase the chord's release at 3.0 s plus the 1.5 s tail gives
    // 4.5 s, or 198450 frames at 44100 Hz.
    const double lastInput = inputs.empty() ? 0.0 : inputs.back().mSeconds;
    const std::int64_t totalFrames = std::llround((lastInput + options.mTail) * options.mSampleRate);
    // The whole render is kept in memory and each block is written in place. JUCE doesn't zero a
    // new buffer, hence the clear.
    juce::AudioBuffer<float> output(2, static_cast<int>(totalFrames));
    output.clear();
    std::vector<MIDIPacket> blockMidi;
    std::vector<ParameterPacket> blockParameters;
    // Index of the first input not yet sent; it carries over from block to block.
    std::size_t next = 0;

    for (std::int64_t start = 0; start < totalFrames; start += options.mBlockFrames) {
        // The last block is cut to what remains, so the engine doesn't write past the buffer:
        // 198450 frames in blocks of 512 end with one of 306.
        const int frames = static_cast<int>(std::min<std::int64_t>(options.mBlockFrames, totalFrames - start));
        blockMidi.clear();
        blockParameters.clear();
        for (; next < inputs.size(); ++next) {
            const TimedInput& input = inputs[next];
            const std::int64_t frame = std::llround(input.mSeconds * options.mSampleRate);
            // This input belongs to a later block, so next stays on it. At 44100 Hz an input at
            // 0.25 s is frame 11025; with blocks of 512 it waits for the one starting at 10752 and
            // gets offset 273.
            if (frame >= start + frames)
                break;
            const auto offset = static_cast<std::int32_t>(std::max<std::int64_t>(0, frame - start));
            if (input.mIsMidi) {
                MIDIPacket packet = input.mMidi;
                packet.mOffset = offset;
                blockMidi.push_back(packet);
            } else {
                ParameterPacket packet;
                packet.mId = ids.at(input.mParameter);
                packet.mOffset = offset;
                // Values outside the normalised range are pulled to its ends, so 1.5 is sent as
                // 1.0.
                packet.mValue = std::clamp(input.mValue, 0.0f, 1.0f);
                blockParameters.push_back(packet);
            }
        }
        if (!engine.Process(output.getWritePointer(0, static_cast<int>(start)),
                            output.getWritePointer(1, static_cast<int>(start)), frames, rate, blockMidi,
                            blockParameters)) {
            std::cerr << "the engine refused a process call\n";
            return 1;
        }
    }

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(options.mOutputPath);
    // A JUCE FileOutputStream opens an existing file with its position at the end, so an old file
    // has to go first or the new WAV data would be appended to it.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer takes over the stream and deletes it together with itself. The file gets 24-bit
    // samples.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), options.mSampleRate, 2, 24, {}, 0));
    if (writer == nullptr || !writer->writeFromAudioSampleBuffer(output, 0, output.getNumSamples())) {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    // Destroying the writer completes the WAV header and closes the file, so this comes before the
    // success message.
    writer.reset();

    const float peak = output.getMagnitude(0, output.getNumSamples());
    // A peak of 0.5 prints as -6.0 dBFS. Silence is handled apart, since the logarithm of 0 is
    // undefined.
    std::printf("wrote %s: %.2f s, 2 channels, %.0f Hz, peak %.4f (%.1f dBFS)\n",
                file.getFullPathName().toRawUTF8(), static_cast<double>(totalFrames) / options.mSampleRate,
                options.mSampleRate, static_cast<double>(peak),
                peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : -INFINITY);
    return 0;
}
