// harven-render: Standard MIDI Files read through JUCE's MidiFile as the plug-in passes host
// input to the engine, broken files refused, and parameter changes at given times.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "log/LogTestSupport.h"
#include "tools/harven-render/MidiFileInput.h"

using Velmora::Tools::MidiFileInput;
using Velmora::Tools::ReadMidiFile;

namespace {

const std::string kDemo = std::string(HARVEN_SOURCE_DIR) + "/resources/demo/harven-demo.mid";
const std::string kRender = std::string(HARVEN_BINARY_DIR) + "/tools/harven-render";

// An unreadable path gives an empty string rather than an error, so callers that depend on the
// content have to check for it.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of its statement and the file
// is complete before a reader or another process opens the returned path. Writing the same name
// again replaces the content, which the loops over broken files rely on.
std::string Write(const TempFolder& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = folder.Path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// MIDI files store their lengths with the highest byte first: 13 becomes 00 00 00 0D. Each cast
// keeps the low eight bits of the shifted value.
std::string Be32(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

/** A format-0 file with one track holding `events` (delta times included) and its end marker. */
std::string OneTrack(const std::string& events, std::uint16_t division = 480, bool endMarker = true)
{
    // The length 4 is needed because the marker starts with a zero byte; built from the bare
    // literal, the string would be empty.
    const std::string body = events + (endMarker ? std::string("\x00\xff\x2f\x00", 4) : std::string());
    // The bytes after the header length are format 0 and one track, then the division, so 480 is
    // written as 01 E0. The header takes 14 bytes and "MTrk" four more, which puts the track
    // length at offsets 18 to 21.
    return std::string("MThd") + Be32(6) + std::string("\x00\x00\x00\x01", 4) +
           std::string{static_cast<char>(division >> 8), static_cast<char>(division & 0xFF)} + "MTrk" +
           Be32(static_cast<std::uint32_t>(body.size())) + body;
}

// The second delta time, 83 60, is a variable-length number: 3 x 128 + 96 = 480 ticks, one quarter
// at the default division.
const std::string kNote("\x00\x90\x3c\x64\x83\x60\x80\x3c\x40", 9); // C4 for one quarter

// Returns the raw status of std::system, so compare it with zero only; other values are not plain
// exit codes on every platform.
int RunRender(const std::string& arguments)
{
    return std::system((kRender + " " + arguments + " > /dev/null 2>&1").c_str());
}

// The reader owns the stream, and passing true has JUCE delete it when no reader can be made. A
// file that cannot be read as WAV gives an empty vector.
std::vector<float> ReadWavLeft(const std::string& path)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(new juce::FileInputStream(juce::File(path)), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return {buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples()};
}

} // namespace

TEST(HarvenRenderMidi, DemoFilePlaysNotesControllersAndItsTempoMap)
{
    MidiFileInput input;
    std::string error;
    ASSERT_TRUE(ReadMidiFile(kDemo, input, error)) << error;

    int noteOns = 0, bends = 0, wheel = 0, sustain = 0;
    double lastMelodyOn = 0.0;
    for (const auto& event : input.mInputs) {
        if (event.mIsMidi && (event.mMidi.mStatus & 0xF0) == 0x90) {
            ++noteOns;
            // The low nibble counts channels from 0, so 1 is MIDI channel 2, the melody. The last
            // assignment wins, which is the latest note because the inputs are in time order, as
            // checked at the end.
            if ((event.mMidi.mStatus & 0x0F) == 1)
                lastMelodyOn = event.mSeconds;
        }
        bends += !event.mIsMidi && event.mParameter == "PITCH_WHEEL_CONTROL";
        wheel += !event.mIsMidi && event.mParameter == "MODULATION_WHEEL_CONTROL";
        sustain += !event.mIsMidi && event.mParameter == "HOLD_CONTROL";
    }
    EXPECT_EQ(noteOns, 8 * 4 + 16);
    EXPECT_EQ(bends, 10);
    EXPECT_EQ(wheel, 8);
    EXPECT_EQ(sustain, 1 + 2 * 8);
    // No program change: the plug-in would load that playlist entry over the preset the demo
    // is played with.
    EXPECT_EQ(input.mProgramChanges, 0);
    // The melody's sixteenth quarter starts after 12 quarters at 100 bpm and 3 at 84 bpm.
    EXPECT_NEAR(lastMelodyOn, 12 * 0.6 + 3 * 60.0 / 84.0, 1e-3);
    // Equal times are allowed, since the notes of a chord start together.
    for (std::size_t i = 1; i < input.mInputs.size(); ++i)
        ASSERT_LE(input.mInputs[i - 1].mSeconds, input.mInputs[i].mSeconds);
}

TEST(HarvenRenderMidi, DemoFileIsWhatItsGeneratorWrites)
{
    TempFolder folder;
    const std::string written = folder.Path() + "/demo.mid";
    ASSERT_EQ(std::system(("python3 " + std::string(HARVEN_SOURCE_DIR) + "/tools/generators/make_demo_midi.py --out " + written)
                              .c_str()),
              0);
    const std::string expected = Bytes(written);
    // Without this check, two unreadable files would compare as equal.
    ASSERT_FALSE(expected.empty());
    // Compared inside EXPECT_TRUE so that a mismatch prints the hint and not two binary files.
    EXPECT_TRUE(Bytes(kDemo) == expected) << "run tools/generators/make_demo_midi.py again";
}

TEST(HarvenRenderMidi, BrokenFilesAreRefusedWithAReason)
{
    TempFolder folder;
    const std::string demo = Bytes(kDemo);
    std::string biggerChunk = OneTrack(kNote);
    // Offset 21 is the low byte of the track length. The note's 9 bytes and the end marker's 4
    // make 13, so the track now claims 17.
    biggerChunk[21] = static_cast<char>(biggerChunk[21] + 4); // the track claims 4 bytes it lacks
    std::string smallerChunk = OneTrack(kNote);
    // The claimed 10 bytes end just after the end marker's delta time, leaving the marker itself
    // outside the track.
    smallerChunk[21] = static_cast<char>(smallerChunk[21] - 3);
    const std::string zeroTempo = OneTrack(std::string("\x00\xff\x51\x03\x00\x00\x00", 7) + kNote);

    // The last case multiplies the slowest tempo, about 16.8 s per quarter, by the longest delta
    // time, 268435455 ticks or some 559240 quarters: about 9.4 million seconds.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"not a MIDI file", "RIFF0000WAVEfmt "},
        {"header cut short", demo.substr(0, 10)},
        {"cut inside the first track", demo.substr(0, 40)},
        {"cut inside the last track", demo.substr(0, demo.size() - 5)},
        {"chunk claims more than the file holds", biggerChunk},
        {"chunk claims less than its events", smallerChunk},
        {"no end-of-track event", OneTrack(kNote, 480, false)},
        {"running status at the start", OneTrack(std::string("\x00\x3c\x64", 3) + kNote)},
        {"tempo of zero", zeroTempo},
        {"time division of zero", OneTrack(kNote, 0)},
        {"absurdly long", OneTrack(std::string("\x00\xff\x51\x03\xff\xff\xff", 7) + "\xff\xff\xff\x7f\x90\x3c\x64", 480)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        MidiFileInput input;
        std::string error;
        EXPECT_FALSE(ReadMidiFile(Write(folder, "broken.mid", bytes), input, error));
        EXPECT_FALSE(error.empty());
    }
    // A data byte above 127 only comes from a damaged file: the event would carry a note, a
    // velocity or a controller value outside MIDI's range.
    const std::vector<std::pair<std::string, std::string>> dataBytes = {
        {"note above 127", std::string("\x00\x90\xbc\x64", 4)},
        {"velocity above 127", std::string("\x00\x90\x3c\xc8", 4)},
        {"note-off velocity above 127", std::string("\x00\x80\x3c\xff", 4)},
        {"controller value above 127", std::string("\x00\xb0\x01\x81", 4)},
        {"pitch bend above 127", std::string("\x00\xe0\x00\xff", 4)},
        {"channel pressure above 127", std::string("\x00\xd0\x90", 3)},
        {"key pressure above 127", std::string("\x00\xa0\x3c\x80", 4)},
    };
    // Each event follows a valid note in a track with a correct length and end marker, so the data
    // byte is the only damage and the reason given must name it.
    for (const auto& [what, event] : dataBytes) {
        SCOPED_TRACE(what);
        MidiFileInput input;
        std::string error;
        EXPECT_FALSE(ReadMidiFile(Write(folder, "damaged.mid", OneTrack(kNote + event)), input, error));
        EXPECT_NE(error.find("data byte above 127"), std::string::npos) << error;
    }
    MidiFileInput input;
    std::string error;
    EXPECT_FALSE(ReadMidiFile(folder.Path() + "/missing.mid", input, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // The same builder's undamaged file must be accepted; otherwise the refusals above could come
    // from the builder and not from the damage.
    EXPECT_TRUE(ReadMidiFile(Write(folder, "good.mid", OneTrack(kNote)), input, error)) << error;
}

TEST(HarvenRenderTool, PlaysTheDemoAndRefusesBrokenFiles)
{
    TempFolder folder;
    EXPECT_EQ(RunRender("--midi " + kDemo + " --tail 0.2 --out " + folder.Path() + "/demo.wav"), 0);
    const std::vector<float> demo = ReadWavLeft(folder.Path() + "/demo.wav");
    ASSERT_GT(demo.size(), 44100u * 10);
    float peak = 0.0f;
    for (float sample : demo)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.01f);

    const std::string broken = Write(folder, "broken.mid", Bytes(kDemo).substr(0, 100));
    EXPECT_NE(RunRender("--midi " + broken + " --out " + folder.Path() + "/broken.wav"), 0);
    // The time after the @ must be a number and not negative.
    EXPECT_NE(RunRender("--set Patch1_CUTOFF_LOW1=0.5@-1 60"), 0);
    EXPECT_NE(RunRender("--set Patch1_CUTOFF_LOW1=0.5@x 60"), 0);
}

TEST(HarvenRenderTool, ParameterChangeAtATimeTakesEffectThere)
{
    TempFolder folder;
    const std::string plain = folder.Path() + "/plain.wav", changed = folder.Path() + "/changed.wav";
    ASSERT_EQ(RunRender("--tail 0.2 --out " + plain + " 48:0:2"), 0);
    ASSERT_EQ(RunRender("--tail 0.2 --out " + changed + " --set Patch1_CUTOFF_LOW1=0.05@1.0 48:0:2"), 0);
    const std::vector<float> a = ReadWavLeft(plain), b = ReadWavLeft(changed);
    ASSERT_EQ(a.size(), b.size());
    // The engine works in 44-frame blocks one block late: everything before the change's block
    // is untouched, and the darker filter shows soon after.
    const std::size_t change = 44100;
    // The margin of 88 samples is two blocks, and the samples must match exactly, so rendering has
    // to be repeatable from one run to the next.
    for (std::size_t i = 0; i + 88 < change; ++i)
        ASSERT_EQ(a[i], b[i]) << i;
    double difference = 0.0;
    // Sums from 50 ms to half a second after the change, which gives the filter time to settle.
    for (std::size_t i = change + 2205; i < change + 22050; ++i)
        difference += std::fabs(a[i] - b[i]);
    EXPECT_GT(difference, 1.0);
}
