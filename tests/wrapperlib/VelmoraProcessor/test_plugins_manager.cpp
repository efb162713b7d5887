/*
 * Exercises the manager that loads engine libraries, keeps their factories and places the engines
 * these create into numbered slots. A test describes processors in ProcessorDescriptors, puts stub
 * libraries or a broken file into a folder, then calls Init, LoadPlugins and, where needed,
 * SetProcessorInSlot(processor id, slot) in that order. The processor and parameter descriptions
 * are singletons read by the manager, so they have to be filled before the step that uses them.
 * Calls that reach the stub engine come back through a recorder as StubEvents, whose contents and
 * order the tests compare.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "EngineHostTestSupport.h"
#include "wrapperlib/Params/ParamsTestSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

using namespace Velmora;
using namespace Velmora::WrapperLib;
using EngineHostTest::EngineFolder;
using EngineHostTest::StubEvent;
using EngineHostTest::StubEvents;
using EngineHostTest::TableModifier;
using ParamsTest::LogCapture;

namespace {

constexpr char kStub[] = "harven_stub_engine.so";

/** Fresh descriptor singletons and a resources folder for each test. */
class EngineSlots : public ParamsTest::FreshSingletons
{
protected:
    void SetUp() override
    {
        InstrumentParamDescArray::Instance()->Resize(1); // slot 0's instrument, as the proxy expects
        StubEvents().clear();
    }

    // A fatal assertion in this helper or in InstallRecorder returns from the helper alone; the
    // calling test goes on.
    static void Describe(const std::string& path, const std::string& name, bool isMain)
    {
        ASSERT_TRUE(ProcessorDescriptors::Instance()->Add(path, name, isMain));
    }

    /** Installs the event recorder in the stub module (loaded by the manager from the folder). */
    void InstallRecorder()
    {
        // RTLD_NOLOAD yields a handle only for a module that is already loaded, so LoadPlugins has
        // to come first. The handle adds a reference, which dlclose gives back; if it were kept,
        // the library would stay mapped after the manager's end and the destruction test would
        // fail.
        void* module = dlopen((mFolder.Path() + "/" + kStub).c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
        using SetRecorder = void (*)(void (*)(const char*, std::uint32_t, float));
        auto setRecorder = reinterpret_cast<SetRecorder>(dlsym(module, "HarvenStubSetRecorder"));
        ASSERT_NE(setRecorder, nullptr);
        setRecorder(&EngineHostTest::RecordStubEvent);
        dlclose(module);
    }

    static std::vector<std::string> EventNames()
    {
        std::vector<std::string> names;
        for (const StubEvent& event : StubEvents())
            names.push_back(event.mEvent);
        return names;
    }

    EngineFolder mFolder;
    // Managers get its address. They are locals of the test body, so they end before the fixture's
    // members do.
    TableModifier mModifier;
};

ParamDescriptor Bound(const std::string& name, const std::string& engineName, std::int32_t processor = 0)
{
    ParamDescriptor descriptor = ParamsTest::Named(name);
    descriptor.mProcessorIndex = processor;
    descriptor.mProcessorParamName = engineName;
    return descriptor;
}

} // namespace

TEST_F(EngineSlots, DescriptorsAreAddedInOrderAndFoundByNameAndPath)
{
    ProcessorDescriptors& descriptors = *ProcessorDescriptors::Instance();
    LogCapture log;
    EXPECT_FALSE(descriptors.Add("", "Name", true));
    EXPECT_FALSE(descriptors.Add("lib/a.so", "", true));
    EXPECT_TRUE(log.Contains("empty id or type of descriptor"));
    ASSERT_TRUE(descriptors.Add("engines/harvenProcessor.so", "Main", true));
    ASSERT_TRUE(descriptors.Add("engines/harvenProcessorExtra.so", "Extra", false));
    EXPECT_EQ(descriptors.Size(), 2u);

    // Ids are positions in the order of adding; the two refused calls above used none up.
    EXPECT_EQ(descriptors.FindByName("Extra").mProcessorId, 1);
    EXPECT_FALSE(descriptors.FindByName("Extra").mIsMain);
    EXPECT_TRUE(descriptors.HasProcessor("Main"));
    EXPECT_FALSE(descriptors.HasProcessor("main"));
    // Paths are matched by substring: "harvenProcessor" occurs in both and the first one added is
    // returned, while "Extra" occurs in the second alone.
    EXPECT_EQ(descriptors.FindByLibPath("harvenProcessor").mProcessorInstanceName, "Main"); // first of two
    EXPECT_EQ(descriptors.FindByLibPath("Extra").mProcessorId, 1);

    log.Clear();
    EXPECT_EQ(descriptors.FindByName("None").mProcessorId, -1);
    EXPECT_TRUE(log.Contains("ProcessorDescriptors: processor not found: None"));
    EXPECT_EQ(descriptors.FindByLibPath("nowhere").mProcessorId, -1);
    EXPECT_TRUE(log.Contains("The processor fullname has not been found in any libpath xml tags for nowhere"));
    for (const std::int32_t index : {-1, 2}) {
        log.Clear();
        // An index out of range still gives a valid reference, to an empty descriptor, so callers
        // have to test for the id -1.
        const ProcessorDescriptor& none = descriptors.GetDescriptor(index);
        EXPECT_EQ(none.mProcessorId, -1);
        EXPECT_TRUE(none.mProcessorFullName.empty() && none.mProcessorInstanceName.empty());
        EXPECT_TRUE(log.Contains("parameter not found"));
    }
    EXPECT_EQ(descriptors.Dump(),
              "ProcessorDescriptor idx0 Type:engines/harvenProcessor.so Name:Main Id:0\n"
              "ProcessorDescriptor idx1 Type:engines/harvenProcessorExtra.so Name:Extra Id:1\n");
}

TEST_F(EngineSlots, OneDescribedProcessorGivesOneSlotAnyOtherCountThree)
{
    for (const int count : {0, 1, 2, 3}) {
        SCOPED_TRACE(count);
        // Without this the descriptions would add up over the rounds to 0, 1, 3 and 6 instead of
        // 0, 1, 2 and 3.
        ProcessorDescriptors::DestroyInstance();
        for (int i = 0; i < count; ++i)
            Describe("missing" + std::to_string(i) + ".so", "P" + std::to_string(i), false);
        PlugInsManager manager;
        ASSERT_TRUE(manager.Init(&mModifier));
        EXPECT_EQ(manager.GetNbSlots(), count == 1 ? 1u : 3u);
        // Init sizes the slots from the number of descriptions but places no engine, so the slots
        // start with a null handler and the id -1.
        for (std::uint32_t slot = 0; slot < manager.GetNbSlots(); ++slot) {
            EXPECT_EQ(manager.GetPlugInHandler(slot), nullptr);
            EXPECT_EQ(manager.GetProcessorIdOfSlot(slot), -1);
        }
        LogCapture log;
        EXPECT_EQ(manager.GetProcessorIdOfSlot(manager.GetNbSlots()), -1);
        EXPECT_EQ(manager.GetPlugInHandler(manager.GetNbSlots()), nullptr);
        EXPECT_TRUE(log.Contains("invalid processor slot id"));
    }
}

// A library that gives no factory does not make LoadPlugins fail: it returns true, logs the reason
// with the processor's name and path, and leaves slot 0 empty although the processor is a main
// one.
TEST_F(EngineSlots, LibrariesThatFailLeaveTheirProcessorWithoutEngine)
{
    mFolder.Write("broken.so", "not a library");
    mFolder.LinkStub("harven_stub_noexport.so");
    mFolder.LinkStub("harven_stub_nofactory.so");
    const struct
    {
        const char* mPath;
        std::vector<std::string> mLogged;
    } cases[] = {
        {"missing.so", {"unable to find lib: missing.so"}},
        {"broken.so", {"Library not found - Path = " + mFolder.Path() + "/broken.so"}},
        {"harven_stub_noexport.so", {"| ERROR : \n"}},
        {"harven_stub_nofactory.so", {"ERROR : Factory could not be created"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mPath);
        ProcessorDescriptors::DestroyInstance();
        Describe(c.mPath, "Engine", true);
        PlugInsManager manager;
        ASSERT_TRUE(manager.Init(&mModifier));
        LogCapture log;
        EXPECT_TRUE(manager.LoadPlugins());
        for (const std::string& logged : c.mLogged)
            EXPECT_TRUE(log.Contains(logged)) << log.Text();
        EXPECT_TRUE(log.Contains("could not load the engine \n[LOG] ## processor_name.c_str() = Engine\n"
                                 "[LOG] ## libPath.c_str() = "))
            << log.Text();
        EXPECT_EQ(manager.GetPlugInHandler(0), nullptr);
        EXPECT_EQ(manager.GetProcessorIdOfSlot(0), -1);

        // Placing it later fails, while the slot records the id.
        log.Clear();
        EXPECT_FALSE(manager.SetProcessorInSlot(0, 0));
        EXPECT_TRUE(log.Contains("invalid processorid 0 for mPlugInFactories"));
        EXPECT_EQ(manager.GetProcessorIdOfSlot(0), 0);
        EXPECT_EQ(manager.GetPlugInHandler(0), nullptr);
    }
}

// Unlike a library without a factory, this one leaves a handler in the slot, together with the
// processor's id. A non-null handler is therefore no proof of a working engine; callers have to
// ask IsInitialized too.
TEST_F(EngineSlots, AFactoryThatCreatesNoProcessorLeavesAnUninitialisedHandler)
{
    mFolder.LinkStub("harven_stub_noprocessor.so");
    Describe("harven_stub_noprocessor.so", "Engine", true);
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mModifier));
    LogCapture log;
    EXPECT_TRUE(manager.LoadPlugins());
    EXPECT_TRUE(log.Contains("Processor has not been initialized"));
    EXPECT_TRUE(log.Contains("could not init the engine Stub Engine"));
    ASSERT_NE(manager.GetPlugInHandler(0), nullptr);
    EXPECT_FALSE(manager.GetPlugInHandler(0)->IsInitialized());
    EXPECT_EQ(manager.GetProcessorIdOfSlot(0), 0);

    log.Clear();
    // A repeated call is a success that loads nothing, so the slot keeps the handler it has.
    EXPECT_TRUE(manager.LoadPlugins());
    EXPECT_TRUE(log.Contains("Plugins already loaded, no need to reload"));
}

TEST_F(EngineSlots, PlacementInSlotsOutOfRangeOrWithoutModifierFails)
{
    mFolder.LinkStub(kStub);
    Describe(kStub, "Engine", false);
    LogCapture log;
    {
        PlugInsManager manager;
        EXPECT_FALSE(manager.SetProcessorInSlot(0, 0)); // no modifier yet
        ASSERT_TRUE(manager.Init(&mModifier));
        ASSERT_TRUE(manager.LoadPlugins());
        EXPECT_EQ(manager.GetPlugInHandler(0), nullptr); // not a main processor
        EXPECT_FALSE(manager.SetProcessorInSlot(0, 3));
        EXPECT_TRUE(log.Contains("invalid processor slot id:3"));
        log.Clear();
        EXPECT_FALSE(manager.SetProcessorInSlot(0, 1));
        EXPECT_TRUE(log.Contains("invalid processor slot id:1 (mSlotIdToProcessorIdCache Size:1)")) << log.Text();
        // No factory belongs to id 7, and the call fails, but the slot records the id even so.
        // GetProcessorIdOfSlot alone does not tell whether an engine is there.
        EXPECT_FALSE(manager.SetProcessorInSlot(7, 0));
        EXPECT_TRUE(log.Contains("invalid processorid 7 for mPlugInFactories"));
        EXPECT_EQ(manager.GetProcessorIdOfSlot(0), 7);
    }
    {
        Describe(kStub, "Second", false); // two processors: three slots
        PlugInsManager manager;
        ASSERT_TRUE(manager.Init(&mModifier));
        // The id -1 stands for no processor. It needs no factory, so this works although
        // LoadPlugins was not called on this manager.
        EXPECT_TRUE(manager.SetProcessorInSlot(-1, 1)); // emptying an empty slot
        EXPECT_EQ(manager.GetProcessorIdOfSlot(1), -1);
        Processor::ParameterPacket packet;
        log.Clear();
        EXPECT_FALSE(manager.CreateParameterPacket(1, ParamDescriptor(), 0.5f, packet));
        EXPECT_FALSE(manager.CreateParameterPacket(5, ParamDescriptor(), 0.5f, packet));
        EXPECT_TRUE(log.Contains("no engine in slot 1"));
    }
}

// Loading places main processors in slot 0 in the order of their description, and a later one
// replaces the one before. The spare slots are not used for them, so slot 1 stays empty.
TEST_F(EngineSlots, TwoMainProcessorsTakeSlotZeroInTurnAndTheLaterStays)
{
    mFolder.LinkStub(kStub);
    Describe(kStub, "First", true);
    Describe(kStub, "Second", true);
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mModifier));
    ASSERT_TRUE(manager.LoadPlugins());
    EXPECT_EQ(manager.GetProcessorIdOfSlot(0), 1);
    ASSERT_NE(manager.GetPlugInHandler(0), nullptr);
    EXPECT_TRUE(manager.GetPlugInHandler(0)->IsInitialized());
    // The handler's name comes from the library; the description calls this processor "Second".
    EXPECT_EQ(manager.GetPlugInHandler(0)->GetName(), "Stub Engine");
    EXPECT_EQ(manager.GetPlugInHandler(1), nullptr);
}

// Slot 0's instrument: parameters of every binding kind; the stub engine knows "Volume" (id 10),
// "Mode" (11, three values), "Loading" (12) and "Blob" (13, data).
TEST_F(EngineSlots, BindingByEngineNameFailsOnlyTheUnknownNameAndSendsFirstValues)
{
    mFolder.LinkStub(kStub);
    Describe(kStub, "Engine", false);
    Describe(kStub, "Other", false);
    InstrumentParamDesc& set = InstrumentParamDescArray::Instance()->At(0);
    ParamDescriptor mode = Bound("ModeSwitch", "Mode");
    mode.mIsDiscrete = true;
    mode.mItemTexts = {"a", "b", "c"};
    mode.mItemValues = {0, 1, 2};
    ParamDescriptor notSent = Bound("NotSent", ParamDescriptor::kDontTransmitToEngine);
    notSent.mTransmittedToEngine = false;
    ParamDescriptor ignored = Bound("Ignored", "Volume");
    ignored.mFlags |= ParamDescriptor::kIgnoreOnLoad;
    ParamDescriptor listened = Bound("Listened", "Volume");
    listened.mEngineListener = true;
    set.AddVstDescriptor(Bound("Level", "Volume"), false);          // 0
    set.AddVstDescriptor(mode, false);                               // 1
    set.AddVstDescriptor(Bound("Unknown", "Nope"), false);           // 2
    set.AddVstDescriptor(Bound("Elsewhere", "Volume", 1), false);    // 3
    set.AddVstDescriptor(notSent, false);                            // 4
    set.AddVstDescriptor(Bound("NoName", ""), false);                // 5
    set.AddVstDescriptor(ignored, false);                            // 6
    set.AddVstDescriptor(listened, false);                           // 7
    ParamDescriptor blob = Bound("Blob", "Blob");
    // Gives a size without bytes; the six bytes themselves are set through the modifier below.
    blob.mData.SetData(nullptr, 6);
    set.AddInternalDescriptor(Bound("Loading", "Loading"));          // 0x80000000
    set.AddInternalDescriptor(blob);                                 // 0x80000001
    mModifier.SetVstValue(0, 0.8f, 0);
    mModifier.SetVstValue(1, 0.5f, 0);
    mModifier.SetVstValue(7, 0.1f, 0);
    // Internal ids start at 0x80000000, which is negative as a signed 32-bit number, hence the
    // casts.
    mModifier.SetInternalFloat(static_cast<std::int32_t>(0x80000000u), 0.25f);
    const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    mModifier.SetInternalValue(static_cast<std::int32_t>(0x80000001u), sizeof bytes, bytes, 0);

    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mModifier));
    ASSERT_TRUE(manager.LoadPlugins());
    // Neither processor is a main one, so loading has placed nothing yet and the recorder is in
    // position before the placement sends the first values.
    InstallRecorder();
    ParamsTest::ConfigureLog("parameters notice\n");
    LogCapture log;
    // The unknown name "Nope" makes the call return false without stopping it: parameters listed
    // after it are still bound and sent.
    EXPECT_FALSE(manager.SetProcessorInSlot(0, 0));
    EXPECT_TRUE(log.Contains("param Nope not found in the engine Stub Engine. Meaning VST not recognized"));
    EXPECT_TRUE(log.Contains("the parameter NoName did not provide processor_paramname informations and can't be connected"));
    EXPECT_TRUE(log.Contains("[XML] Binding between vst3 and engine parameters FAILED"));

    const struct
    {
        std::uint32_t mIndex;
        // -1 means not bound: an unknown engine name, a parameter of processor 1, one kept from
        // the engine and one with an empty engine name. Index 6 is bound, although its first value
        // is not sent.
        std::int32_t mBinding;
    } bindings[] = {{0, 10}, {1, 11}, {2, -1}, {3, -1}, {4, -1}, {5, -1}, {6, 10}, {7, 10},
                    {0x80000000u, 12}, {0x80000001u, 13}};
    for (const auto& b : bindings)
        EXPECT_EQ(set.GetDescriptor(b.mIndex).mPlugInsBinding, b.mBinding) << b.mIndex;

    std::vector<std::string> sent;
    for (const StubEvent& event : StubEvents())
        if (event.mEvent == "set" || event.mEvent == "data")
            sent.push_back(event.mEvent + " " + std::to_string(event.mId) + " " + std::to_string(event.mValue));
    // Values go out in index order, internal parameters last. "Mode" is converted on the way: 0.5
    // * 3 = 1.5 picks item 1, and 1 / 2 = 0.5. kIgnoreOnLoad keeps index 6 out, so id 10 gets 0.8
    // from index 0 and then 0.1 from index 7. For data the recorded number is the byte count, 6.
    const std::vector<std::string> expected = {"set 10 0.800000", "set 11 0.500000", "set 10 0.100000",
                                               "set 12 0.250000", "data 13 6.000000"};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(set.GetEngineListeners(), std::set<std::uint32_t>{7});
}

TEST_F(EngineSlots, AnExtraSlotsEngineIsToldAPresetIsLoadingAroundItsFirstValues)
{
    mFolder.LinkStub(kStub);
    Describe(kStub, "Engine", false);
    Describe(kStub, "Other", false);
    // SetUp made room for one instrument; slot 1 needs a second, which is tied to it below.
    InstrumentParamDescArray::Instance()->Resize(2);
    for (std::size_t instrument = 0; instrument < 2; ++instrument) {
        InstrumentParamDesc& set = InstrumentParamDescArray::Instance()->At(instrument);
        set.AddVstDescriptor(Bound("Level", "Volume", static_cast<std::int32_t>(instrument)), false);
        ParamDescriptor loading = Bound("PresetLoading", "Loading", -1); // not sent itself
        set.AddInternalDescriptor(loading);
    }
    ASSERT_TRUE(mModifier.GetDescProxy().SetInstrumentIndexForSlot(1, 1));
    mModifier.InitReservedParamIds(0);
    mModifier.InitReservedParamIds(1);
    mModifier.SetVstValue(0, 0.3f, 0);
    // The value stored under this id is the one that slot 1's engine receives, 0.7 in the expected
    // list.
    mModifier.SetVstValue(60000, 0.7f, 0);

    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mModifier));
    ASSERT_TRUE(manager.LoadPlugins());
    InstallRecorder();
    ASSERT_TRUE(manager.SetProcessorInSlot(0, 0));
    ASSERT_TRUE(manager.SetProcessorInSlot(1, 1));

    std::vector<std::string> sent;
    for (const StubEvent& event : StubEvents())
        if (event.mEvent == "set")
            sent.push_back(std::to_string(event.mId) + " " + std::to_string(event.mValue));
    // Slot 0 gets its value plainly. For slot 1 the loading parameter, id 12, goes to 1 before the
    // first value and back to 0 after it; if the order changed, the value would arrive outside the
    // loading phase.
    const std::vector<std::string> expected = {"10 0.300000", "12 1.000000", "10 0.700000", "12 0.000000"};
    EXPECT_EQ(sent, expected);
}

TEST_F(EngineSlots, SampleRateReachesEverySlotUntilOneFails)
{
    mFolder.LinkStub(kStub);
    mFolder.LinkStub("harven_stub_noprocessor.so");
    Describe("harven_stub_noprocessor.so", "Broken", false);
    Describe(kStub, "Engine", false);
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mModifier));
    ASSERT_TRUE(manager.LoadPlugins());
    InstallRecorder();
    // Slots 0 and 1 are still empty at this point; the set-up below passes over them and succeeds.
    EXPECT_TRUE(manager.SetProcessorInSlot(1, 2));
    const float rate = 48000.0f;
    EXPECT_TRUE(manager.SetUpProcessing(&rate));
    // The failed placement still leaves its handler in slot 0, ahead of the working engine in slot
    // 2, so the next set-up fails before it gets there.
    EXPECT_FALSE(manager.SetProcessorInSlot(0, 0)); // an uninitialised handler in slot 0

    StubEvents().clear();
    LogCapture log;
    const float other = 96000.0f;
    EXPECT_FALSE(manager.SetUpProcessing(&other));
    EXPECT_TRUE(log.Contains("error when setting processor::setup on plug in handler Stub Engine"
                             "PlugInsManager.cpp:"))
        << log.Text();
    EXPECT_TRUE(log.Contains(" [ Velmora::WrapperLib::PlugInsManager::SetUpProcessing ] "));
    int reported = 0;
    for (const std::string& line : log.Lines())
        reported += line.find("error when setting processor::setup") != std::string::npos ? 1 : 0;
    // The single failure is reported in two log lines that both carry this text.
    EXPECT_EQ(reported, 2);
    EXPECT_TRUE(EventNames().empty()); // the later slot was not called

    // The rate of the last set-up reaches an engine placed afterwards.
    ASSERT_TRUE(manager.SetProcessorInSlot(1, 1));
    ASSERT_FALSE(StubEvents().empty());
    bool rateSeen = false;
    // The manager keeps the rate although that set-up returned false. 96000 has an exact float
    // value, so the plain comparison holds.
    for (const StubEvent& event : StubEvents())
        rateSeen = rateSeen || (event.mEvent == "rate" && event.mValue == 96000.0f);
    EXPECT_TRUE(rateSeen);
}

// The order matters because the code of the processor and of the factory lies in the library:
// their destructors have to run before it is unloaded.
TEST_F(EngineSlots, DestructionEndsEnginesThenFactoriesThenLibraries)
{
    mFolder.LinkStub(kStub);
    Describe(kStub, "Engine", true);
    {
        PlugInsManager manager;
        ASSERT_TRUE(manager.Init(&mModifier));
        ASSERT_TRUE(manager.LoadPlugins());
        InstallRecorder();
        ASSERT_NE(manager.GetPlugInHandler(0), nullptr);
        StubEvents().clear();
    }
    const std::vector<std::string> expected = {"terminate", "processor deleted", "factory deleted"};
    EXPECT_EQ(EventNames(), expected);
    // A null result shows that no reference to the library is left. The events can still be
    // compared, as they are stored in the test program and not in the stub.
    EXPECT_EQ(dlopen((mFolder.Path() + "/" + kStub).c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);

    // Emptying a slot terminates and deletes its engine but keeps the factory.
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mModifier));
    ASSERT_TRUE(manager.LoadPlugins());
    // The library was unloaded with the first manager, and the recorder set in it went with it, so
    // the newly loaded one needs it again.
    InstallRecorder();
    StubEvents().clear();
    ASSERT_TRUE(manager.SetProcessorInSlot(-1, 0));
    EXPECT_EQ(manager.GetPlugInHandler(0), nullptr);
    EXPECT_EQ(manager.GetProcessorIdOfSlot(0), -1);
    const std::vector<std::string> emptied = {"terminate", "processor deleted"};
    EXPECT_EQ(EventNames(), emptied);
    // The kept factory creates a new engine for the same slot without another LoadPlugins.
    EXPECT_TRUE(manager.SetProcessorInSlot(0, 0));
}
