// The preset system as a new user meets it in a stock host: the factory presets installed and
// indexed in the user's data folder, the start preset "Init" on both sides, and program change and
// bank select through the host's MIDI input choosing playlist entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <thread>

#include <boost/filesystem.hpp>

#include "jucevelmoralib/src/Preset/PresetData.h"
#include "jucevelmoralib/src/PresetBrowser/Database.h"
#include "vst3host/BundleTestSupport.h"

namespace {

namespace fs = boost::filesystem;
using Velmora::JuceVelmoraLib::PresetData;
using Velmora::Tools::Vst3TestHost;

using BundleTest::kBlock;

const std::string kBundleResources = std::string(HARVEN_VST3_BUNDLE) + "/Contents/resources";

int CountRows(void* user, int, char** values, char**)
{
    *static_cast<std::uint64_t*>(user) = values[0] != nullptr ? std::stoull(values[0]) : 0;
    return 0;
}

/** The factory presets the bundle ships, as paths relative to the presets root. */
std::vector<std::string> BundledFactoryPresets()
{
    std::vector<std::string> presets;
    const fs::path root = kBundleResources + "/preset";
    for (fs::recursive_directory_iterator it(root), end; it != end; ++it)
        if (fs::is_regular_file(it->path()) && it->path().filename().string()[0] != '.')
            presets.push_back(fs::relative(it->path(), root).generic_string());
    return presets;
}

/** The path of playlist entry `index` of the factory playlist, relative to the presets root. */
std::string FactoryPlaylistEntry(int index)
{
    std::ifstream file(kBundleResources + "/plugin.playlist.xml");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string tag = "<item idx=\"" + std::to_string(index) + "\" path=\"";
    const std::size_t at = text.find(tag);
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + tag.size();
    return text.substr(from, text.find('"', from) - from);
}

class PresetsInHost : public BundleTest::BundleFixture
{
protected:
    std::string PresetsRoot() const { return mHome.Path() + "/.local/share/Velmora/Presets"; }

    /** Every value of the preset that names a host-visible parameter matches the host's value. */
    void ExpectHostValuesOf(juce::AudioPluginInstance& instance, const std::string& relativePath)
    {
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(PresetsRoot() + relativePath, preset, true)) << relativePath;
        int compared = 0;
        for (const auto& [name, value] : preset.mValues) {
            juce::AudioProcessorParameter* parameter = Vst3TestHost::FindParameter(instance, name);
            if (parameter == nullptr)
                continue;
            ++compared;
            EXPECT_NEAR(parameter->getValue(), value, 1e-5f) << name << " of " << relativePath;
        }
        EXPECT_GT(compared, 100) << relativePath;
    }

    /** The preset's every value as host automation at the start. */
    std::vector<Velmora::Tools::HostAutomation> AllValuesOf(const std::string& relativePath) const
    {
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(PresetsRoot() + "/" + relativePath, preset, true)) << relativePath;
        std::vector<Velmora::Tools::HostAutomation> values;
        for (const auto& [name, value] : preset.mValues)
            values.push_back({name, 0.0, value});
        return values;
    }

    static double Energy(const juce::AudioBuffer<float>& audio)
    {
        double sum = 0.0;
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                sum += static_cast<double>(audio.getSample(channel, i)) * audio.getSample(channel, i);
        return sum;
    }

    /** Waits (10 s at most) until the background index has listed the factory playlist, which
        program changes choose from. */
    void WaitForTheIndex()
    {
        std::ifstream file(kBundleResources + "/plugin.playlist.xml");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::uint64_t items = 0;
        for (std::size_t at = text.find("<item "); at != std::string::npos; at = text.find("<item ", at + 1))
            ++items;
        std::uint64_t rows = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (rows < items && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!fs::exists(PresetsRoot() + "/db.db3"))
                continue;
            Velmora::JuceVelmoraLib::Database database(PresetsRoot() + "/db.db3", 1000);
            database.execute("SELECT COUNT(*) FROM Preset_Playlists WHERE preset_key <> -1", {}, CountRows, &rows);
        }
        ASSERT_EQ(rows, items);
    }

    /** Plays the messages in one block, then lets the host hand the plug-in's output parameter
        changes to its edit controller, as a host's message loop does (saving the state flushes
        them at once). */
    static void SendMidi(juce::AudioPluginInstance& instance, const std::vector<juce::MidiMessage>& messages)
    {
        juce::AudioBuffer<float> audio(2, kBlock);
        juce::MidiBuffer midi;
        for (const juce::MidiMessage& message : messages)
            midi.addEvent(message, 0);
        instance.processBlock(audio, midi);
        juce::MemoryBlock state;
        instance.getStateInformation(state);
    }

    /** A note at 0.1 s after the given messages at 0. */
    static juce::MidiMessageSequence NoteAfter(const std::vector<juce::MidiMessage>& first)
    {
        juce::MidiMessageSequence sequence;
        for (const juce::MidiMessage& message : first)
            sequence.addEvent(message, 0.0);
        sequence.addEvent(juce::MidiMessage::noteOn(1, 57, static_cast<juce::uint8>(100)), 0.1);
        sequence.addEvent(juce::MidiMessage::noteOff(1, 57), 0.5);
        sequence.updateMatchedPairs();
        return sequence;
    }
};

TEST_F(PresetsInHost, FreshUserStartsOnInitWithEveryFactoryPresetIndexed)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    ExpectHostValuesOf(*instance, "/" + FactoryPlaylistEntry(0));
    EXPECT_EQ(fs::path(FactoryPlaylistEntry(0)).filename(), "Init");

    const std::vector<std::string> factory = BundledFactoryPresets();
    ASSERT_FALSE(factory.empty());
    for (const std::string& preset : factory)
        EXPECT_TRUE(fs::is_regular_file(PresetsRoot() + "/" + preset)) << preset;
    EXPECT_FALSE(fs::exists(kBundleResources + "/../tmp")) << "nothing is written into the bundle";

    std::uint64_t rows = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (rows < factory.size() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!fs::exists(PresetsRoot() + "/db.db3"))
            continue;
        Velmora::JuceVelmoraLib::Database database(PresetsRoot() + "/db.db3", 1000);
        database.execute("SELECT COUNT(DISTINCT file_path) FROM Preset_Id", {}, CountRows, &rows);
    }
    EXPECT_EQ(rows, factory.size());
}

TEST_F(PresetsInHost, FirstNoteSoundsLikeInitNotLikeTheContentDefaults)
{
    auto started = Create();
    ASSERT_NE(started, nullptr);
    SendMidi(*started, {}); // one block, as the others get
    const auto init = Vst3TestHost::RenderSequence(*started, NoteAfter({}), {}, 0.2, kBlock);

    // A second instance moved to another preset, then given Init's values by the host: the same
    // sound, so the first instance's processor started on Init.
    auto moved = Create();
    auto automated = Create();
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(automated, nullptr);
    WaitForTheIndex();
    SendMidi(*moved, {juce::MidiMessage::programChange(1, 5)});
    SendMidi(*automated, {juce::MidiMessage::programChange(1, 5)});
    const auto other = Vst3TestHost::RenderSequence(*moved, NoteAfter({}), {}, 0.2, kBlock);
    const auto again = Vst3TestHost::RenderSequence(*automated, NoteAfter({}), AllValuesOf(FactoryPlaylistEntry(0)),
                                                    0.2, kBlock);
    ASSERT_GT(Energy(init), 0.0);
    EXPECT_GT(std::abs(Energy(other) - Energy(init)), 0.05 * Energy(init)) << "entry 5 must sound apart from Init";
    EXPECT_NEAR(Energy(again), Energy(init), 1e-3 * Energy(init));
}

TEST_F(PresetsInHost, ProgramChangeSelectsThePlaylistEntryOnBothSides)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    WaitForTheIndex();
    const int program = 5;
    SendMidi(*instance, {juce::MidiMessage::programChange(1, program)});
    ExpectHostValuesOf(*instance, "/" + FactoryPlaylistEntry(program));
    const auto chosen = Vst3TestHost::RenderSequence(*instance, NoteAfter({}), {}, 0.2, kBlock);

    // The render follows: the same note on an instance that the host gives the preset's values.
    // The two reach the preset a block apart, so the engine's smoothed values and free-running
    // modulators start from other points: the energies agree to a percent, while another preset
    // differs by far more.
    auto automated = Create();
    ASSERT_NE(automated, nullptr);
    const auto reference =
        Vst3TestHost::RenderSequence(*automated, NoteAfter({}), AllValuesOf(FactoryPlaylistEntry(program)), 0.2, kBlock);
    ASSERT_GT(Energy(reference), 0.0);
    EXPECT_NEAR(Energy(chosen), Energy(reference), 1e-2 * Energy(reference));
}

TEST_F(PresetsInHost, BankSelectThenProgramChangeChoosesFromThatBank)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    WaitForTheIndex();
    // Bank 0 holds the factory playlist; bank 3 does not exist, so its programs choose nothing.
    SendMidi(*instance, {juce::MidiMessage::controllerEvent(1, 0, 3)});
    SendMidi(*instance, {juce::MidiMessage::programChange(1, 2)});
    ExpectHostValuesOf(*instance, "/" + FactoryPlaylistEntry(0));
    SendMidi(*instance, {juce::MidiMessage::controllerEvent(1, 0, 0)});
    SendMidi(*instance, {juce::MidiMessage::programChange(1, 2)});
    ExpectHostValuesOf(*instance, "/" + FactoryPlaylistEntry(2));
}

} // namespace

namespace {

/** Writes `bytes` over `path`. */
void WriteBytes(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

} // namespace

TEST_F(PresetsInHost, ADamagedOrUnopenableDatabaseNeverKeepsThePluginFromStartingOnInit)
{
    // A damaged file is replaced by a fresh index; a database that cannot be opened at all (a
    // folder in its place) leaves the plug-in without a browser, playing all the same.
    for (const bool openable : {true, false}) {
        SCOPED_TRACE(openable ? "damaged" : "unopenable");
        fs::remove_all(PresetsRoot() + "/db.db3");
        if (openable)
            WriteBytes(PresetsRoot() + "/db.db3", std::string(4096, '\x5A'));
        else
            fs::create_directories(PresetsRoot() + "/db.db3");
        auto instance = Create();
        ASSERT_NE(instance, nullptr);
        ExpectHostValuesOf(*instance, "/" + FactoryPlaylistEntry(0));
        SendMidi(*instance, {juce::MidiMessage::programChange(1, 5)}); // nothing to choose from without a browser
        const auto audio = Vst3TestHost::RenderSequence(*instance, NoteAfter({}), {}, 0.2, kBlock);
        EXPECT_GT(Energy(audio), 0.0);
        if (openable) {
            WaitForTheIndex();
        } else {
            ExpectHostValuesOf(*instance, "/" + FactoryPlaylistEntry(0));
        }
    }
}

namespace {

/** Every file below `folder` with its size, as one text. */
std::string Listing(const std::string& folder)
{
    std::string text;
    std::vector<std::string> lines;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it)
        lines.push_back(fs::relative(it->path(), folder).generic_string() +
                        (fs::is_regular_file(it->path()) ? " " + std::to_string(fs::file_size(it->path())) : ""));
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

TEST(PresetsInReadOnlyBundle, StartsPlaysInitAndSavesItsSettingsWithoutWritingIntoTheBundle)
{
    BundleTest::ScratchHome home;
    const fs::path bundle = fs::path(home.Path()) / "system" / "harven_vst3.vst3";
    fs::create_directories(bundle.parent_path());
    ASSERT_EQ(std::system(("cp -r '" + std::string(HARVEN_VST3_BUNDLE) + "' '" + bundle.string() + "' && chmod -R a-w '" +
                           bundle.string() + "'")
                              .c_str()),
              0);
    const std::string before = Listing(bundle.string());
    {
        Velmora::Tools::Vst3TestHost host;
        juce::String error;
        const auto descriptions = host.Scan(bundle.string(), error);
        ASSERT_FALSE(descriptions.empty()) << error;
        auto instance = host.Create(descriptions.front(), BundleTest::kRate, kBlock, error);
        ASSERT_NE(instance, nullptr) << error;
        PresetData init;
        ASSERT_TRUE(PresetData::ReadPresetFile(home.Path() + "/.local/share/Velmora/Presets/" + FactoryPlaylistEntry(0),
                                               init, true));
        const auto* volume = Vst3TestHost::FindParameter(*instance, "VOLUME");
        ASSERT_NE(volume, nullptr);
        EXPECT_NEAR(volume->getValue(), init.mValues.at("VOLUME"), 1e-5f);
        const auto audio = Vst3TestHost::Render(*instance, {{57, 0.0, 0.3, 100}}, {}, 0.1, kBlock);
        EXPECT_GT(audio.getMagnitude(0, audio.getNumSamples()), 0.001f);
    }
    EXPECT_EQ(Listing(bundle.string()), before) << "nothing is written into the installed bundle";
    EXPECT_TRUE(fs::is_regular_file(home.Path() + "/.local/share/Velmora/harven_vst3/tmp/plugin.pref.xml"))
        << "the settings are saved in the user's data folder";
    ASSERT_EQ(std::system(("chmod -R u+w '" + bundle.string() + "'").c_str()), 0);
}

TEST(PresetsInTwoProcesses, StartingAtOnceOnOneFreshUserFolderGivesOneIndex)
{
    BundleTest::ScratchHome home;
    const std::string command = std::string("'") + HARVEN_VST3_HOST_TOOL + "' --plugin '" + HARVEN_VST3_BUNDLE +
                                "' --out '" + home.Path() + "/out";
    // Both hosts start together and each plays the demo phrase to its end.
    const std::string both = command + "1.wav' > '" + home.Path() + "/log1' 2>&1 & first=$!; " + command +
                             "2.wav' > '" + home.Path() + "/log2' 2>&1 & second=$!; wait $first && wait $second";
    ASSERT_EQ(std::system(both.c_str()), 0);
    for (const char* log : {"/log1", "/log2"}) {
        std::ifstream file(home.Path() + log);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("wrote "), std::string::npos) << text.substr(0, 2000);
        EXPECT_EQ(text.find("database"), std::string::npos) << "no database error in " << log;
    }
    const std::string root = home.Path() + "/.local/share/Velmora/Presets";
    Velmora::JuceVelmoraLib::Database database(root + "/db.db3", 1000);
    std::uint64_t rows = 0;
    std::uint64_t paths = 0;
    database.execute("SELECT COUNT(*) FROM Preset_Id", {}, CountRows, &rows);
    database.execute("SELECT COUNT(DISTINCT file_path) FROM Preset_Id", {}, CountRows, &paths);
    EXPECT_EQ(rows, BundledFactoryPresets().size()) << "every preset listed once";
    EXPECT_EQ(paths, rows);
    // A host that ends before its index update reaches the playlists (a busy machine slows the
    // update, not the render) leaves them to the next start, unmarked; once marked loaded the
    // factory playlist is there exactly once.
    std::uint64_t playlists = 0;
    std::uint64_t marked = 0;
    database.execute("SELECT COUNT(*) FROM Playlists", {}, CountRows, &playlists);
    database.execute("SELECT COUNT(*) FROM Status WHERE name = 'PlaylistsLoaded' AND value = '1'", {}, CountRows,
                     &marked);
    EXPECT_EQ(playlists, marked) << "the factory playlist once when marked loaded, else none yet";
}
