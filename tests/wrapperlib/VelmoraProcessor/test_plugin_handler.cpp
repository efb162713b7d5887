/*
 * Checks the handler that stands between the wrapper and one audio engine: it converts parameter
 * values both ways, builds parameter packets, moves through initialise, process and terminate,
 * forwards engine messages and dumps, and gets a factory from a shared library. Where a test needs
 * an engine, FakeEngine supplies a processor whose results are set through its fields, and the
 * handler is initialised, used and terminated from outside. Failures show as a return value, often
 * with a log message, so LogCapture objects compare message text too and rewording a message
 * breaks tests here. The fixed text form of a time is covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EngineHostTestSupport.h"
#include "wrapperlib/Params/ParamsTestSupport.h"
#include "basictools/TimeToString.h"
#include "platform/SharedLibraryLoader.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

using namespace Velmora;
using namespace Velmora::WrapperLib;
using EngineHostTest::FakeFactory;
using EngineHostTest::FakeParam;
using EngineHostTest::FakeProcessor;
using ParamsTest::LogCapture;

namespace {

/** A handler over a FakeProcessor with `params`; the processor stays reachable. */
struct FakeEngine
{
    // The factory dies when this constructor returns, so the handler can use it during its own
    // construction alone. The handler owns the processor from then on and deletes it when
    // destroyed; `processor` is a plain observer and dangles once `handler` is reset.
    explicit FakeEngine(std::vector<FakeParam> params = {})
    {
        processor = new FakeProcessor();
        processor->mParams = std::move(params);
        FakeFactory factory(processor);
        handler = std::make_unique<PlugInHandler>("Fake Engine", &factory);
    }
    FakeProcessor* processor;
    std::unique_ptr<PlugInHandler> handler;
};

ParamDescriptor Discrete(std::vector<std::int32_t> engineValues, std::int32_t engineId, std::size_t items = 0)
{
    ParamDescriptor descriptor;
    descriptor.mName = "Choice";
    descriptor.mIsDiscrete = true;
    descriptor.mItemValues = std::move(engineValues);
    // The size is read from mItemValues because engineValues has been moved from. A non-zero
    // `items` lets texts outnumber engine values: Discrete({0}, id, 3) has three items, but an
    // engine value for the first alone.
    descriptor.mItemTexts.resize(items != 0 ? items : descriptor.mItemValues.size(), "item");
    descriptor.mPlugInsBinding = engineId;
    return descriptor;
}

// Engine parameters by their count of discrete values: id 100 + count.
const std::vector<FakeParam> kCountedParams = {
    {100, "Continuous", 0}, {101, "One", 1}, {103, "Three", 3}, {104, "Four", 4}, {105, "Five", 5}};

} // namespace

TEST(PlugInHandlerConversion, NormalisedToEngineValues)
{
    // The expected numbers follow two steps. First, value * items, truncated and held at the last
    // item, picks an item: 0.34 * 3 = 1.02 gives item 1, 0.67 * 3 = 2.01 gives item 2. Then that
    // item's engine value is divided by the engine's count minus one: item 1 of {0, 2, 4} with
    // count 5 gives 2 / 4 = 0.5. With a count of 1 the result is 0 instead of a division by zero.
    const struct
    {
        const char* mLabel;
        std::vector<std::int32_t> mEngineValues;
        std::int32_t mValuesNb;
        float mValue;
        // False where no engine value can be given: -0.5 * 3 = -1.5 truncates to index -1, engine
        // value 5 does not fit a count of 3, item 2 has no entry in a one-element list, or the
        // input is not a number.
        bool mMapped;
        float mEngineValue;
        std::size_t mItems = 0; ///< 0: one item per engine value
    } cases[] = {
        {"three of three, start", {0, 1, 2}, 3, 0.0f, true, 0.0f},
        {"three of three, 0.34", {0, 1, 2}, 3, 0.34f, true, 0.5f},
        {"three of three, 0.67", {0, 1, 2}, 3, 0.67f, true, 1.0f},
        {"three of three, end", {0, 1, 2}, 3, 1.0f, true, 1.0f},
        {"reordered items", {3, 0, 1, 2}, 4, 0.0f, true, 1.0f},
        {"engine count 0 uses the items, 0.2", {0, 1, 2, 3, 4}, 0, 0.2f, true, 0.25f},
        {"engine count 0 uses the items, 0.99", {0, 1, 2, 3, 4}, 0, 0.99f, true, 1.0f},
        {"one engine value", {0, 0}, 1, 1.0f, true, 0.0f},
        {"sparse, middle", {0, 2, 4}, 5, 0.5f, true, 0.5f},
        {"sparse, end", {0, 2, 4}, 5, 1.0f, true, 1.0f},
        {"slightly negative truncates to the first item", {0, 1, 2}, 3, -0.2f, true, 0.0f},
        {"negative item index", {0, 1, 2}, 3, -0.5f, false, 0.0f},
        {"item beyond the engine's values", {0, 1, 5}, 3, 1.0f, false, 0.0f},
        {"more items than engine values", {0, 1}, 3, 0.0f, true, 0.0f},
        {"item without engine value", {0}, 3, 1.0f, false, 0.0f, 3},
        {"not a number", {0, 1, 2}, 3, std::nanf(""), false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mLabel);
        const ParamDescriptor descriptor = Discrete(c.mEngineValues, 0, c.mItems);
        Processor::ParamInfo info;
        info.mValuesNb = c.mValuesNb;
        // 42 lies outside the normalised range, so it reveals a stray write: a conversion that
        // returns false must leave the output as the caller set it.
        float engineValue = 42.0f;
        EXPECT_EQ(PlugInHandler::ScaleParamValueToIProcessor(descriptor, c.mValue, info, engineValue), c.mMapped);
        EXPECT_FLOAT_EQ(engineValue, c.mMapped ? c.mEngineValue : 42.0f);
    }
}

TEST(PlugInHandlerConversion, EngineToNormalisedValues)
{
    FakeEngine engine(kCountedParams);
    ASSERT_TRUE(engine.handler->Initialize());
    const struct
    {
        const char* mLabel;
        std::vector<std::int32_t> mEngineValues;
        std::int32_t mEngineId;
        // Multiplied by the engine's count minus one, this gives the number searched among the
        // items; the position found, divided by items minus one, is the result. For {3, 0, 1, 2}
        // and id 104, 1.0 * 3 = 3 stands at position 0, so 0.0. In {0, 1, 1} the value 1 stands at
        // positions 1 and 2 and the later wins: 2 / 2 = 1.0. For {0, 2, 4} and id 105, 0.3 * 4 =
        // 1.2 matches no item and yields 0 with a message.
        float mEngineValue;
        float mValue;
        bool mLogged;
    } cases[] = {
        {"three of three, start", {0, 1, 2}, 103, 0.0f, 0.0f, false},
        {"three of three, middle", {0, 1, 2}, 103, 0.5f, 0.5f, false},
        {"three of three, end", {0, 1, 2}, 103, 1.0f, 1.0f, false},
        {"reordered items", {3, 0, 1, 2}, 104, 1.0f, 0.0f, false},
        {"engine count 0 uses the items", {0, 1, 2, 3, 4}, 100, 0.75f, 0.75f, false},
        {"the later of two equal items", {0, 1, 1}, 103, 0.5f, 1.0f, false},
        {"sparse, found", {0, 2, 4}, 105, 0.5f, 0.5f, false},
        {"sparse, in no item", {0, 2, 4}, 105, 0.3f, 0.0f, true},
        {"empty item list", {}, 103, 0.5f, 0.0f, true},
        {"not a number", {0, 1, 2}, 103, std::nanf(""), 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mLabel);
        LogCapture log;
        const ParamDescriptor descriptor = Discrete(c.mEngineValues, c.mEngineId);
        EXPECT_FLOAT_EQ(engine.handler->ScaleIProcessorValueToParam(descriptor, c.mEngineValue), c.mValue);
        EXPECT_EQ(log.Contains("wrong value to map"), c.mLogged) << log.Text();
        if (c.mLogged) {
            EXPECT_TRUE(log.Contains("\n[LOG] ## inDesc.mName = Choice")) << log.Text();
            EXPECT_TRUE(log.Contains("\n[LOG] ## nb_processor_values = ")) << log.Text();
        }
    }

    // Continuous values pass unchanged, bound or not.
    ParamDescriptor continuous;
    continuous.mPlugInsBinding = 999;
    EXPECT_FLOAT_EQ(engine.handler->ScaleIProcessorValueToParam(continuous, 0.3f), 0.3f);
    LogCapture log;
    EXPECT_FLOAT_EQ(engine.handler->ScaleIProcessorValueToParam(Discrete({0, 1}, 999), 0.5f), 0.0f);
    EXPECT_TRUE(log.Contains("processor param id 999 not found on audio engine"));
}

TEST(PlugInHandlerConversion, ConversionsInvertEachOtherOverManyValues)
{
    // Larger counts put k / (count - 1) closer to the item boundaries, where float rounding could
    // pick a neighbour. With count 3 and k = 1, 0.5 * 3 = 1.5 gives item 1 and engine value 1 / 2
    // = 0.5, and the way back gives 0.5 again.
    for (const std::int32_t count : {2, 3, 7, 128, 4097}) {
        SCOPED_TRACE(count);
        std::vector<std::int32_t> engineValues(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            engineValues[static_cast<std::size_t>(i)] = i;
        FakeEngine engine({{7, "P", count}});
        ASSERT_TRUE(engine.handler->Initialize());
        const ParamDescriptor descriptor = Discrete(engineValues, 7);
        Processor::ParamInfo info;
        // The static conversion takes the count from this struct, the way back reads it from the
        // engine; the round trip closes only if both hold the same count.
        info.mValuesNb = count;
        for (std::int32_t k = 0; k < count; ++k) {
            const float normalised = static_cast<float>(k) / static_cast<float>(count - 1);
            float engineValue = -1.0f;
            ASSERT_TRUE(PlugInHandler::ScaleParamValueToIProcessor(descriptor, normalised, info, engineValue));
            ASSERT_FLOAT_EQ(engine.handler->ScaleIProcessorValueToParam(descriptor, engineValue), normalised) << k;
        }
    }
}

// The bound id is written first, then the value is converted with the count the engine reported
// for that id. When the second stage fails, the packet already holds the id and an offset of 0, so
// a caller has to go by the return value and not by the packet's contents.
TEST(PlugInHandlerPacket, PacketsCarryTheBoundIdAndTheEngineValueOnlyWhenTheyMap)
{
    FakeEngine engine({{103, "Three", 3}, {7, "", 0}, {8, "Level", 0}});
    ParamDescriptor level;
    level.mPlugInsBinding = 8;
    Processor::ParameterPacket packet;
    packet.mOffset = 5;

    LogCapture log;
    EXPECT_FALSE(engine.handler->CreateParameterPacket(level, 0.3f, packet));
    EXPECT_TRUE(log.Contains(" The Pluginhandler is not initialized PlugInHandler.cpp:"));
    EXPECT_EQ(packet.mId, 8u);
    EXPECT_EQ(packet.mOffset, 0);

    ASSERT_TRUE(engine.handler->Initialize());
    ASSERT_TRUE(engine.handler->CreateParameterPacket(level, 0.3f, packet));
    EXPECT_EQ(packet.mId, 8u);
    EXPECT_FLOAT_EQ(packet.mValue, 0.3f);

    // The rows after the first stop at different checks: engine value 5 exceeds the three values
    // of parameter 103, id 55 is not listed, the default binding of -1 is looked up as the
    // unsigned 4294967295, and parameter 7 is listed but has an empty name, which counts as
    // unknown.
    const struct
    {
        const char* mLabel;
        ParamDescriptor mDescriptor;
        float mValue;
        bool mMade;
        float mEngineValue;
        std::string mLogged;
    } cases[] = {
        {"discrete", Discrete({0, 1, 2}, 103), 0.5f, true, 0.5f, ""},
        {"item beyond the engine's values", Discrete({0, 1, 5}, 103), 1.0f, false, 0.0f, "couldnot map"},
        {"unknown engine id", Discrete({0, 1, 2}, 55), 0.5f, false, 0.0f,
         "processor param id 55 not found on audio engine"},
        {"unbound", ParamDescriptor(), 0.5f, false, 0.0f, "processor param id 4294967295 not found on audio engine"},
        {"engine parameter without name", Discrete({0, 1, 2}, 7), 0.5f, false, 0.0f, "error paramid unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mLabel);
        log.Clear();
        Processor::ParameterPacket made;
        // Failing rows expect this 0 back, since a refused packet keeps the value it had.
        made.mValue = 0.0f;
        EXPECT_EQ(engine.handler->CreateParameterPacket(c.mDescriptor, c.mValue, made), c.mMade);
        EXPECT_FLOAT_EQ(made.mValue, c.mEngineValue);
        if (!c.mLogged.empty()) {
            EXPECT_TRUE(log.Contains(c.mLogged)) << log.Text();
        }
    }
}

TEST(PlugInHandlerLifecycle, InitialiseReadsTheEngineParametersOrReportsWhy)
{
    {
        LogCapture log;
        PlugInHandler none("None", nullptr);
        EXPECT_FALSE(none.Initialize());
        EXPECT_TRUE(log.Contains("Processor has not been initialized"));
        EXPECT_FALSE(none.IsInitialized());
    }
    {
        LogCapture log;
        FakeEngine engine({{1, "A"}});
        engine.processor->mInitializeResult = false;
        EXPECT_FALSE(engine.handler->Initialize());
        EXPECT_TRUE(log.Contains("Processor init failed"));
    }
    {
        LogCapture log;
        FakeEngine engine({{1, "A"}, {2, "B"}, {3, "C"}});
        // The info of the parameter at index 1, "B", cannot be read. Reading goes in order and
        // stops there, so "A" is in the lookup table and "C" is not. The table is not rolled back,
        // while the reported parameter number stays 0.
        engine.processor->mFailInfoAt = 1;
        EXPECT_FALSE(engine.handler->Initialize());
        EXPECT_TRUE(log.Contains("ERROR : Processor Parameters info can not be accessed"));
        EXPECT_FALSE(engine.handler->IsInitialized());
        std::uint32_t id = 0;
        EXPECT_TRUE(engine.handler->FindProcessorParamId("A", id)); // read before the failure
        EXPECT_FALSE(engine.handler->FindProcessorParamId("C", id));
        EXPECT_EQ(engine.handler->GetInfo()->mParameterNumber, 0);
    }
    {
        LogCapture log;
        // An engine without parameters is reported in the log, yet it does not make Initialize
        // fail.
        FakeEngine engine;
        EXPECT_TRUE(engine.handler->Initialize());
        EXPECT_TRUE(log.Contains("assert fail  => mProcessor->GetInfo().mParameterNumber!=0\nat file : "));
        EXPECT_TRUE(log.Contains("\nERROR : mProcessor->GetInfo().mParameterNumber empty !"));
    }
    {
        // A name that fills its whole field is read without running past it.
        FakeEngine engine({{1, std::string(300, 'n')}});
        ASSERT_TRUE(engine.handler->Initialize());
        std::uint32_t id = 0;
        EXPECT_TRUE(engine.handler->FindProcessorParamId(std::string(255, 'n'), id));
    }
    {
        // Two parameters share a name: the later one takes over the lookup, so 9 is returned and 4
        // cannot be reached by name, while the parameter number still counts both. The lookup is
        // case-sensitive.
        FakeEngine engine({{4, "Same"}, {9, "Same"}, {5, "Other"}});
        ASSERT_TRUE(engine.handler->Initialize());
        std::uint32_t id = 0;
        ASSERT_TRUE(engine.handler->FindProcessorParamId("Same", id));
        EXPECT_EQ(id, 9u);
        EXPECT_FALSE(engine.handler->FindProcessorParamId("same", id));
        EXPECT_EQ(engine.handler->GetInfo()->mParameterNumber, 3);
        EXPECT_EQ(engine.handler->GetInfo()->mOutputNumber, 2);
    }
}

// Handlers side by side, of engines describing the same parameters or not: each answers from
// its own engine's descriptions, also after another was initialised or terminated.
TEST(PlugInHandlerLifecycle, EachHandlerAnswersFromItsOwnEngine)
{
    // The variants differ from `first` in one detail: a name in `renamed`, a value count in
    // `recounted`. Tables shared between handlers because the engines look alike would give an
    // answer from the wrong variant.
    const std::vector<FakeParam> first = {{1, "A", 3}, {2, "B", 0}};
    const std::vector<FakeParam> renamed = {{1, "A", 3}, {2, "C", 0}};
    const std::vector<FakeParam> recounted = {{1, "A", 4}, {2, "B", 0}};
    FakeEngine a(first), same(first), b(renamed), c(recounted);
    for (FakeEngine* engine : {&a, &same, &b, &c})
        ASSERT_TRUE(engine->handler->Initialize());
    ASSERT_TRUE(same.handler->Terminate());

    std::uint32_t id = 0;
    EXPECT_TRUE(a.handler->FindProcessorParamId("B", id));
    EXPECT_FALSE(a.handler->FindProcessorParamId("C", id));
    EXPECT_FALSE(same.handler->FindProcessorParamId("A", id)); // terminated: no tables
    EXPECT_TRUE(b.handler->FindProcessorParamId("C", id));
    EXPECT_EQ(id, 2u);
    EXPECT_FALSE(b.handler->FindProcessorParamId("B", id));
    // The last item, engine value 2: of three engine values in a, of four in c.
    Processor::ParameterPacket packet;
    ASSERT_TRUE(a.handler->CreateParameterPacket(Discrete({0, 1, 2}, 1), 1.0f, packet));
    EXPECT_FLOAT_EQ(packet.mValue, 1.0f);
    ASSERT_TRUE(c.handler->CreateParameterPacket(Discrete({0, 1, 2}, 1), 1.0f, packet));
    EXPECT_FLOAT_EQ(packet.mValue, 2.0f / 3.0f);

    // Engines that list what an earlier one did and then more, less, or fail part way.
    FakeEngine first2(first), longer({{1, "A", 3}, {2, "B", 0}, {3, "D", 0}}), shorter({{1, "A", 3}}), failing(first);
    // `failing` lists the same parameters as `first2` but breaks at index 1. It must end with "A"
    // alone, not with the complete table of the equal engine initialised before it.
    failing.processor->mFailInfoAt = 1;
    ASSERT_TRUE(first2.handler->Initialize());
    ASSERT_TRUE(longer.handler->Initialize());
    ASSERT_TRUE(shorter.handler->Initialize());
    EXPECT_FALSE(failing.handler->Initialize());
    EXPECT_TRUE(first2.handler->FindProcessorParamId("B", id));
    EXPECT_FALSE(first2.handler->FindProcessorParamId("D", id));
    EXPECT_TRUE(longer.handler->FindProcessorParamId("A", id));
    EXPECT_TRUE(longer.handler->FindProcessorParamId("D", id));
    EXPECT_EQ(id, 3u);
    EXPECT_TRUE(shorter.handler->FindProcessorParamId("A", id));
    EXPECT_FALSE(shorter.handler->FindProcessorParamId("B", id));
    EXPECT_TRUE(failing.handler->FindProcessorParamId("A", id)); // read before the failure
    EXPECT_FALSE(failing.handler->FindProcessorParamId("B", id));
}

// Takes one engine through its states: calls before initialise are refused without reaching it,
// and after a terminate the same processor can be initialised again, so terminate must not delete
// it.
TEST(PlugInHandlerLifecycle, TerminateAndDestructionFollowTheInitialisedState)
{
    ParamsTest::ConfigureLog("process info\n");
    LogCapture log;
    // The fake reports through pointers to these, even while it is being destroyed, so they have
    // to outlive the block that holds the engine.
    bool deleted = false;
    int terminateCount = 0;
    {
        FakeEngine engine({{1, "A"}});
        engine.processor->mDeleted = &deleted;
        engine.processor->mTerminateCount = &terminateCount;
        FakeProcessor* processor = engine.processor;
        Processor::ProcessData data;
        EXPECT_FALSE(engine.handler->Process(&data));
        float value = 0.0f;
        EXPECT_FALSE(engine.handler->SetParameter(1, 0.5f));
        EXPECT_FALSE(engine.handler->GetParameter(1, &value));
        EXPECT_FALSE(engine.handler->SetUpProcessing(&value));
        EXPECT_EQ(processor->mProcessCalls, 0);
        EXPECT_TRUE(log.Contains("PlugInHandler : audio engine not yet initialized"));

        ASSERT_TRUE(engine.handler->Initialize());
        EXPECT_TRUE(engine.handler->Process(&data));
        EXPECT_FALSE(engine.handler->Process(nullptr));
        EXPECT_EQ(processor->mProcessCalls, 1);
        EXPECT_TRUE(engine.handler->Terminate());
        std::uint32_t id = 0;
        EXPECT_FALSE(engine.handler->FindProcessorParamId("A", id));
        log.Clear();
        EXPECT_FALSE(engine.handler->Terminate());
        EXPECT_TRUE(log.Contains("ERROR : Handler is not initialized, always call initialize first"));

        // A refused engine terminate keeps the handler initialised; the destructor tries again.
        ASSERT_TRUE(engine.handler->Initialize());
        processor->mTerminateResult = false;
        EXPECT_FALSE(engine.handler->Terminate());
        EXPECT_TRUE(engine.handler->IsInitialized());
        log.Clear();
        engine.handler.reset();
        // The engine was asked three times: by the first terminate, by the refused one and by the
        // destructor. The terminate on the uninitialised handler did not reach it. The processor
        // is deleted although the destructor's attempt is refused too, as mTerminateResult is
        // still false.
        EXPECT_EQ(terminateCount, 3);
        EXPECT_TRUE(log.Contains("Dtor (call terminate) for plugins Fake Engine..."));
        EXPECT_TRUE(deleted);
    }
    {
        // A handler whose initialise failed destroys its engine without terminating it.
        log.Clear();
        deleted = false;
        FakeEngine engine({{1, "A"}});
        engine.processor->mInitializeResult = false;
        engine.processor->mDeleted = &deleted;
        EXPECT_FALSE(engine.handler->Initialize());
        engine.handler.reset();
        EXPECT_TRUE(deleted);
        EXPECT_FALSE(log.Contains("Dtor (call terminate)"));
    }
}

// One thread stands inside the engine's terminate while another tries to process. Process must
// give up at once: the thread that calls it also releases the terminate further down, so a
// blocking call would hang the test.
TEST(PlugInHandlerLifecycle, ABlockMeetingATerminateIsSkipped)
{
    FakeEngine engine({{1, "A"}});
    ASSERT_TRUE(engine.handler->Initialize());
    engine.processor->mHoldTerminate = true;

    LogCapture log;
    // No fatal assertion may stand between here and the join: an early return would destroy a
    // joinable thread, which ends the whole program.
    std::thread terminating([&] { EXPECT_TRUE(engine.handler->Terminate()); });
    engine.processor->WaitInTerminate();
    Processor::ProcessData data;
    EXPECT_FALSE(engine.handler->Process(&data));
    EXPECT_EQ(engine.processor->mProcessCalls, 0);
    EXPECT_TRUE(engine.handler->IsBusy()); // the block's caller counts the skipped block
    EXPECT_FALSE(log.Contains("Trying to process")); // the audio thread writes nothing
    engine.processor->ReleaseTerminate();
    terminating.join();

    EXPECT_FALSE(engine.handler->IsInitialized());
    EXPECT_FALSE(engine.handler->IsBusy());
    EXPECT_FALSE(engine.handler->Process(&data));
}

TEST(PlugInHandlerCallbacks, EngineMessagesTakeTheirLevel)
{
    ParamsTest::ConfigureLog("external debug\n");
    // Types 1 and 2 have levels of their own; 0, the unknown 5 and the negative number fall back
    // to notice. The blank in "error " brings it to the width of "notice".
    const struct
    {
        std::int32_t mType;
        const char* mLevel;
    } cases[] = {{1, "warning"}, {2, "error "}, {0, "notice"}, {5, "notice"}, {-1, "notice"}};
    PlugInHandler handler("Engine", nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mType);
        LogCapture log;
        handler.Message("engine says", c.mType);
        EXPECT_TRUE(log.Contains(std::string("| ") + c.mLevel + " | engine says")) << log.Text();
    }
}

// The dump is written to the current directory, so the test moves into a folder of its own, where
// the dump must be the sole entry. The process id in the folder's name keeps parallel runs apart.
TEST(PlugInHandlerCallbacks, ADumpGoesIntoADumplogFileNamedAfterTheTime)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("harven-dump-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    ParamsTest::ConfigureLog("external notice\n");
    LogCapture log;
    PlugInHandler handler("Engine", nullptr);
    // The zero byte shows where writing ends: four bytes are handed over, but the file holds "ab".
    const char block[] = {'a', 'b', '\0', 'c'};
    handler.Dump(block, sizeof block);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename());
    // Restored before the first fatal assertion: the current directory belongs to the whole
    // process, and a failure below would otherwise leave later tests in the temporary folder.
    std::filesystem::current_path(previous);
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].string();
    // The text of a time has blanks and a final line break, as the TimeToString test shows;
    // neither may get into the file name.
    EXPECT_EQ(name.find(' '), std::string::npos);
    EXPECT_EQ(name.find('\n'), std::string::npos);
    EXPECT_EQ(name.substr(name.size() - 8), ".dumplog");
    EXPECT_TRUE(log.Contains("Dump data in file " + name));
    std::ifstream file(folder / name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), "ab");
    std::filesystem::remove_all(folder);
}

TEST(TimeToString, ClassicFixedForm)
{
    const std::string text = TimeToString(1766806812); // a day in December 2025 or 2026, any zone
    // The layout is that of the C function ctime, "Www Mmm dd hh:mm:ss yyyy" and a line break, 24
    // + 1 characters. The check is fatal because the fixed positions below would run past the end
    // of a shorter text.
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text[3], ' ');
    EXPECT_EQ(text[7], ' ');
    EXPECT_EQ(text.substr(4, 3), "Dec");
    EXPECT_EQ(text[13], ':');
    EXPECT_EQ(text[16], ':');
    EXPECT_EQ(text.substr(20, 4), "2025");
    EXPECT_EQ(TimeToString(1765000000).substr(7, 2), "  "); // a day below 10 stands right-aligned
}

TEST(PlugInHandlerLibrary, AFactoryComesOnlyFromALibraryThatExportsAndCreatesOne)
{
    const std::string stubs = HARVEN_ENGINE_STUBS_DIR;
    // `mFactory` and `mHeld` can differ: a library that opens but exports or creates no factory
    // stays loaded, and releasing it is left to the loader.
    const struct
    {
        std::string mPath;
        bool mFactory;
        bool mHeld;
        std::string mLogged;
    } cases[] = {
        {stubs + "/none.so", false, false, "Library not found - Path = " + stubs + "/none.so"},
        {stubs + "/harven_stub_noexport.so", false, true, "| ERROR : \n"},
        {stubs + "/harven_stub_nofactory.so", false, true, "ERROR : Factory could not be created"},
        {stubs + "/harven_stub_engine.so", true, true, " -- Name    : Stub Engine"},
    };
    ParamsTest::ConfigureLog("process info\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mPath);
        LogCapture log;
        // Declared before the factory because locals are destroyed in reverse order: even on an
        // early exit the factory goes first, while its code is still mapped.
        SharedLibraryLoader loader;
        std::unique_ptr<Processor::IProcessorFactory> factory = PlugInHandler::LoadFactory(loader, c.mPath);
        EXPECT_EQ(factory != nullptr, c.mFactory);
        EXPECT_EQ(loader.IsLoaded(), c.mHeld);
        EXPECT_TRUE(log.Contains(c.mLogged)) << log.Text();
        EXPECT_TRUE(log.Contains("Loading PlugIn " + c.mPath + "..."));
        factory.reset(); // before the loader frees the library
    }
}
