// The product's own content file: generated from the engine module and read end to end.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "tools/enginehost/EngineHost.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

using namespace Velmora::WrapperLib;

namespace {

const std::string kContentFile = std::string(HARVEN_SOURCE_DIR) + "/resources/harven_vst3.xml";
constexpr std::uint32_t kInternal = InternalParamIds::kInternalParamFlag;

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ContentFile, MatchesWhatTheGeneratorMakesOfTheEngine)
{
    const boost::filesystem::path out =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("harven-content-%%%%%%.xml");
    const std::string command = std::string(HARVEN_CONTENTGEN) + " --out '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string generated = ReadAll(out.string());
    boost::filesystem::remove(out);
    ASSERT_FALSE(generated.empty());
    EXPECT_TRUE(generated == ReadAll(kContentFile))
        << "resources/harven_vst3.xml is out of date: regenerate it with build/tools/harven-contentgen --out "
           "resources/harven_vst3.xml";
}

TEST(ContentFile, ReadsEndToEndAndBindsEveryParameterToTheEngine)
{
    ContentLoader loader(0);
    ASSERT_EQ(loader.Load(kContentFile), ContentLoader::kParseOk);

    // One engine library, the main one, with '/' separators.
    ProcessorDescriptors* processors = ProcessorDescriptors::Instance();
    ASSERT_EQ(processors->Size(), 1u);
    EXPECT_EQ(processors->GetDescriptor(0).mProcessorFullName, "./harvenProcessor.so");
    EXPECT_TRUE(processors->GetDescriptor(0).mIsMain);

    Velmora::Tools::StderrProcessorHandler handler;
    Velmora::Tools::EngineHost engine;
    ASSERT_TRUE(engine.Load(HARVEN_DEFAULT_ENGINE_PATH, &handler)) << engine.Error();
    const std::map<std::string, std::uint32_t> engineIds = engine.ParameterIds();

    const InstrumentParamDesc& set = InstrumentParamDescArray::Instance()->At(0);
    const std::uint32_t documentVst = set.GetNbVstParams() - 2081;
    const std::uint32_t documentInternal = set.GetNbInternalParams() - 40;
    // Every engine parameter is described once, VST or internal; beside them stand the six
    // mandatory internals, "MIDI Controller", the editor's nine patch copy parameters, the output
    // level the processor reports, the editor's size and the 128 notes of its keyboard.
    EXPECT_EQ(documentVst + documentInternal - 16 - 1 - 1 - 128, engineIds.size());

    std::map<std::string, int> bound;
    for (std::uint32_t i = 0; i < documentVst + documentInternal; ++i) {
        const std::uint32_t id = i < documentVst ? i : (i - documentVst) | kInternal;
        const ParamDescriptor& d = set.GetDescriptor(id);
        if (!d.mTransmittedToEngine)
            continue;
        SCOPED_TRACE(d.mName);
        EXPECT_EQ(engineIds.count(d.mProcessorParamName), 1u);
        EXPECT_EQ(d.mProcessorIndex, 0);
        ++bound[d.mProcessorParamName];
    }
    EXPECT_EQ(bound.size(), engineIds.size());

    // The mandatory internals, and TOOLTIP_TEXT as a 256-byte data value.
    const char* const mandatory[] = {"PluginEnabled", "MIDI Assign", "CurrentParamIdSelectedForMidiCCAssignment",
                                     "MIDI Channel", "ParamIdMidiAssignmentChanged", "CPU"};
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(set.GetDescriptor(i | kInternal).mName, mandatory[i]);
    // Nothing is selected for MIDI learn before a click: -1, where 0 would name the first parameter.
    EXPECT_EQ(set.GetDescriptor(2 | kInternal).mData.GetFloat(), -1.0f);
    // The hardware controllers the controller descriptions name.
    std::uint32_t controller = 0;
    ASSERT_TRUE(set.FindParamIndexByName("MIDI Controller", controller));
    EXPECT_TRUE(InternalParamIds::IsInternalParam(controller));
    EXPECT_EQ(set.GetDescriptor(controller).mItemTexts, (std::vector<std::string>{"No Controller", "Generic 8 Knobs"}));
    std::uint32_t tooltip = 0;
    ASSERT_TRUE(set.FindParamIndexByName("TOOLTIP_TEXT", tooltip));
    EXPECT_TRUE(InternalParamIds::IsInternalParam(tooltip));
    EXPECT_EQ(set.GetDescriptor(tooltip).mData.GetDataSize(), 256);
    // The output level: a float the processor reports, never sent to it, saved nowhere.
    std::uint32_t level = 0;
    ASSERT_TRUE(set.FindParamIndexByName("OutputLevel", level));
    EXPECT_TRUE(InternalParamIds::IsInternalParam(level));
    const ParamDescriptor& levelDesc = set.GetDescriptor(level);
    EXPECT_EQ(levelDesc.mData.GetType(), ParamValue::kType_Float);
    EXPECT_EQ(levelDesc.mFlags & (ParamDescriptor::kTransmittedToProcessor | ParamDescriptor::kSavedInState |
                                   ParamDescriptor::kSavedInPreset),
              0);
    EXPECT_FALSE(levelDesc.mTransmittedToEngine);

    // The MIDI CC helper block after the document's VST parameters.
    EXPECT_EQ(set.GetDescriptor(documentVst).mName, "VST_ProgramChange");
    EXPECT_EQ(set.GetFirstMIDICCHelperVstIndex(), static_cast<std::int32_t>(documentVst + 1));
    EXPECT_EQ(set.GetDescriptor(documentVst + 2080).mName, "MIDI CC helper 129 [16]");

    // The host's controllers reach the engine's wheel, pressure and hold parameters.
    const struct { std::int32_t mController; const char* mEngineName; } controllers[] = {
        {129, "PITCH_WHEEL_CONTROL"}, {1, "MODULATION_WHEEL_CONTROL"}, {128, "AFTERTOUCH_CONTROL"}, {64, "HOLD_CONTROL"}};
    for (const auto& c : controllers) {
        SCOPED_TRACE(c.mEngineName);
        std::uint32_t id = 0;
        ASSERT_EQ(set.GetMidiControllerParamId(c.mController, id), InstrumentParamDesc::kResultOk);
        EXPECT_EQ(set.GetDescriptor(id).mProcessorParamName, c.mEngineName);
        EXPECT_EQ(set.GetDescriptor(id).mVstFlags, 0);
    }

    // Defaults are the engine's default program.
    for (std::uint32_t i = 0; i < documentVst; ++i) {
        const ParamDescriptor& d = set.GetDescriptor(i);
        float value = -1.0f;
        ASSERT_TRUE(engine.Engine().GetParameter(engineIds.at(d.mProcessorParamName), value));
        EXPECT_EQ(d.mData.GetFloat(), value) << d.mName;
    }
}

// Hosts list the parameters by their display names: every host-visible parameter has one, of at
// most 32 characters (what an automation lane's header of a host shows whole), its own, in plain
// English words. The names presets, host states and the engine binding use stay the engine's.
TEST(ContentFile, HostVisibleParametersHaveShortDistinctDisplayNamesAndKeepTheirNames)
{
    constexpr std::size_t kMostDisplayNameLength = 32;
    ContentLoader loader(0);
    const std::int32_t loaded = loader.Load(kContentFile); // parsed once a process
    ASSERT_TRUE(loaded == ContentLoader::kParseOk || loaded == ContentLoader::kAlreadyLoaded) << loaded;
    const InstrumentParamDesc& set = InstrumentParamDescArray::Instance()->At(0);
    const std::uint32_t documentVst = set.GetNbVstParams() - 2081;
    ASSERT_EQ(documentVst, 1009u);
    const std::map<std::string, std::string> controllers = {{"VST3_PitchBend", "PITCH_WHEEL_CONTROL"},
                                                            {"VST3_CtrlModWheel", "MODULATION_WHEEL_CONTROL"},
                                                            {"VST3_AfterTouch", "AFTERTOUCH_CONTROL"},
                                                            {"VST3_CtrlSustainOnOff", "HOLD_CONTROL"}};
    std::map<std::string, std::string> owners;
    for (std::uint32_t i = 0; i < documentVst; ++i) {
        const ParamDescriptor& d = set.GetDescriptor(i);
        SCOPED_TRACE(d.mName);
        const auto controller = controllers.find(d.mName);
        EXPECT_EQ(controller != controllers.end() ? controller->second : d.mName, d.mProcessorParamName);
        EXPECT_NE(d.mDisplayName, d.mName);
        EXPECT_FALSE(d.mDisplayName.empty());
        EXPECT_LE(d.mDisplayName.size(), kMostDisplayNameLength) << d.mDisplayName;
        EXPECT_TRUE(owners.emplace(d.mDisplayName, d.mName).second)
            << d.mDisplayName << " is also " << owners[d.mDisplayName];
        for (const char c : d.mDisplayName)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '/')
                << d.mDisplayName;
        EXPECT_EQ(d.mDisplayName.find("  "), std::string::npos) << d.mDisplayName;
    }
    std::uint32_t cutoff = 0;
    ASSERT_TRUE(set.FindParamIndexByName("Patch1_CUTOFF_LOW1", cutoff));
    EXPECT_EQ(set.GetDescriptor(cutoff).mDisplayName, "Patch 1 Line 1 Low-pass cutoff");
    ASSERT_TRUE(set.FindParamIndexByName("VOLUME_VOIE3", cutoff));
    EXPECT_EQ(set.GetDescriptor(cutoff).mDisplayName, "Card 3 Volume");
}

// A host saves every automation lane, value and MIDI assignment by the parameter's id, its index
// in the content's VST list: a parameter put anywhere but after the last one, or one taken away,
// would move every later id and send each saved session's values to other parameters. The ids
// sessions have saved are the committed list's; the content file keeps each there, and a new
// parameter is appended to the list.
TEST(ContentFile, HostIdsStayWhereSavedSessionsFindThem)
{
    const std::string listPath = std::string(HARVEN_SOURCE_DIR) + "/tools/harven-contentgen/host-parameter-ids.txt";
    std::ifstream list(listPath);
    ASSERT_TRUE(list.is_open()) << listPath;
    std::vector<std::string> saved;
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        ASSERT_EQ(line.substr(0, space), std::to_string(saved.size())) << "ids are listed 0, 1, 2, ...: " << line;
        saved.push_back(line.substr(space + 1));
    }
    ASSERT_FALSE(saved.empty());

    ContentLoader loader(0);
    const std::int32_t loaded = loader.Load(kContentFile); // parsed once a process
    ASSERT_TRUE(loaded == ContentLoader::kParseOk || loaded == ContentLoader::kAlreadyLoaded) << loaded;
    const InstrumentParamDesc& set = InstrumentParamDescArray::Instance()->At(0);
    const std::uint32_t documentVst = set.GetNbVstParams() - 2081;
    for (std::uint32_t id = 0; id < saved.size(); ++id) {
        std::uint32_t found = 0;
        if (!set.FindParamIndexByName(saved[id], found))
            ADD_FAILURE() << saved[id] << " (host id " << id << ") is gone from the content file";
        else
            EXPECT_EQ(found, id) << saved[id] << " moved from host id " << id;
    }
    for (std::uint32_t id = static_cast<std::uint32_t>(saved.size()); id < documentVst; ++id)
        ADD_FAILURE() << set.GetDescriptor(id).mName << " has host id " << id << " but is not in " << listPath
                      << ": append \"" << id << " " << set.GetDescriptor(id).mName << "\"";
}
