/*
 * Runs ParamMappingMgr against an in-memory parameter service and checks the resulting values,
 * stored targets and listener counts. A change enters through FakeParamManager::SetParamFromX,
 * which stores it, tells the listeners and then calls the pages back, so a mapped control can
 * re-enter the same method for its destination. The fixture fills two descriptor sets, maps slot 1
 * and writes the mapping file before it builds the service and the pages, because the service
 * copies its parameters from the proxy once, at construction. The tests cover a macro with
 * amounts, two knobs mapped in a circle and a name that cannot be resolved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "ParamsTestSupport.h"
#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamMappingMgr.h"

using namespace Velmora::WrapperLib;
using ParamsTest::LogCapture;
using ParamsTest::Named;

namespace {

/** A parameter of the fake service: a value and its listeners. */
class FakeParam : public ParamInterface
{
public:
    FakeParam(std::uint32_t id, const ParamValue& value) : mId(id), mValue(value) {}
    void AddListener(IParamListener* listener) override { mListeners.push_back(listener); }
    bool RemoveListener(IParamListener* listener) override
    {
        const auto found = std::find(mListeners.begin(), mListeners.end(), listener);
        if (found == mListeners.end())
            return false;
        mListeners.erase(found);
        return true;
    }
    const ParamValue& GetValue() override { return mValue; }
    std::uint32_t GetParamId() const override { return mId; }

    std::uint32_t mId;
    ParamValue mValue;
    std::vector<IParamListener*> mListeners;
};

/** The controller's parameter service reduced to what the pages use: a change is stored, heard by
    the listeners and, for a mappable parameter, handed to the pages' hook. */
class FakeParamManager : public IParamManager
{
public:
    // Takes the parameters of slots 0 and 1 as they stand now, with the descriptor's mData as
    // start value. A descriptor added or a slot mapped later stays unknown here, so the proxy must
    // be set up first.
    explicit FakeParamManager(InstrumentParamDescProxy& proxy) : mProxy(proxy)
    {
        for (std::int32_t slot = 0; slot < 2; ++slot)
            for (bool vst : {true, false})
            {
                const std::uint32_t count = vst ? proxy.GetNbVstParams(slot) : proxy.GetNbInternalParams(slot);
                for (std::uint32_t i = 0; i < count; ++i)
                {
                    std::uint32_t id = 0;
                    proxy.MakeParamId(slot, i, vst, id);
                    mParams[id] = std::make_unique<FakeParam>(id, proxy.GetDescriptor(id).mData);
                }
            }
    }

    Velmora::JuceVelmoraLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return nullptr; }
    void SetLastSelectedParameterId(std::int32_t, bool, void*) override {}
    Steinberg::tresult BeginEdit(std::int32_t) override { return Steinberg::kResultOk; }
    Steinberg::tresult EndEdit(std::int32_t) override { return Steinberg::kResultOk; }
    // The value is stored before anyone is told, so a listener that calls GetValue sees the new
    // one. Nothing here guards against re-entry; a circular mapping ends only if the pages end it.
    // An unknown id throws std::out_of_range from at().
    bool SetParamFromX(std::int32_t changeType, std::int32_t paramId, const ParamValue& value) override
    {
        FakeParam& param = *mParams.at(static_cast<std::uint32_t>(paramId));
        param.mValue = value;
        // Iterates over a copy, because a listener may add or remove listeners while it is being
        // called, which would invalidate iterators into mListeners.
        const std::vector<IParamListener*> listeners = param.mListeners;
        for (IParamListener* listener : listeners)
            listener->OnParamChanged(param.mId, value, changeType);
        if (mPages != nullptr && mProxy.GetDescriptor(param.mId).mMappable)
            mPages->OnMappedParamChanged(paramId, value, changeType);
        return true;
    }
    void SetParamTitle(std::int32_t paramId, const std::string& title) override { mTitles[paramId] = title; }
    std::uint32_t AddParamListener(std::int32_t, IParamListener*, void*) override { return 8; }
    void RemoveParamListener(std::int32_t, IParamListener*) override {}
    ParamInterface* GetParamInterface(std::int32_t paramId) override
    {
        const auto found = mParams.find(static_cast<std::uint32_t>(paramId));
        if (found == mParams.end())
            HARVEN_THROW("Param Null");
        return found->second.get();
    }
    ParamInterface* GetReservedParamInterface(std::uint32_t) override { return nullptr; }

    float Value(std::uint32_t id) { return mParams.at(id)->mValue.GetFloat(); }
    // Reads a mapping parameter's four data bytes as a signed integer. -2 means the value does not
    // hold four bytes, which keeps that case apart from a stored -1, the unmapped state.
    std::int32_t Held(std::uint32_t id)
    {
        const void* data = nullptr;
        std::int32_t size = 0;
        mParams.at(id)->mValue.GetData(data, size);
        std::int32_t held = -2;
        if (size == 4)
            std::memcpy(&held, data, 4);
        return held;
    }
    std::size_t ListenerCount(std::uint32_t id) { return mParams.at(id)->mListeners.size(); }

    // Not owned, and null until the fixture connects it: the pages take this manager in their
    // constructor, so the link back can only be made afterwards. While it is null, changes reach
    // the listeners alone.
    ParamMappingMgr* mPages = nullptr;
    std::map<std::int32_t, std::string> mTitles;

private:
    InstrumentParamDescProxy& mProxy;
    std::map<std::uint32_t, std::unique_ptr<FakeParam>> mParams;
};

ParamDescriptor Mapped(const std::string& name, const std::string& mappingParam, std::int32_t nbMapping,
                       const std::string& amountParam = "", bool mapAssignable = true)
{
    ParamDescriptor d = Named(name);
    d.mMappable = true;
    d.mMappingParamName = mappingParam;
    d.mAmountParamName = amountParam;
    d.mNbMapping = nbMapping;
    d.mMapAssignable = mapAssignable;
    return d;
}

// Starts as a four-byte -1, so a target that was never assigned reads as unmapped and Held can
// decode it.
ParamDescriptor MappingParam(const std::string& name)
{
    ParamDescriptor d = Named(name);
    d.mIsMappingParam = true;
    const std::int32_t unmapped = -1;
    d.mData.SetData(&unmapped, sizeof(unmapped));
    return d;
}

ParamDescriptor AmountParam(const std::string& name)
{
    ParamDescriptor d = Named(name);
    d.mIsMappingAmountParam = true;
    return d;
}

// Slot 0: the controls. Slot 1 (the instrument a multi-instrument host shows for a single preset):
// the destinations A and B, the macro's mapping and amount parameters and the knobs' mapping
// parameters. The knobs draw their destinations from slot 0, where they can map onto each other.
constexpr std::uint32_t kMacro = 0;
constexpr std::uint32_t kKnob1 = 1;
constexpr std::uint32_t kKnob2 = 2;
// Ids of slot 1 start at 60000, so A, the first VST parameter there, is 60000 and B is 60001.
constexpr std::uint32_t kA = 60000;
constexpr std::uint32_t kB = 60001;
constexpr std::uint32_t kInternal = 0x80000000u;
// The internal offsets follow the order of the AddInternalDescriptor calls in SetUp: M_T1, M_T2,
// M_A1, M_A2, K1_T1, K2_T1 give 60000 to 60005. Reordering those calls shifts these constants.
constexpr std::uint32_t kTarget1 = kInternal | 60000;
constexpr std::uint32_t kTarget2 = kInternal | 60001;
constexpr std::uint32_t kAmount1 = kInternal | 60002;
constexpr std::uint32_t kAmount2 = kInternal | 60003;
constexpr std::uint32_t kKnob1Target = kInternal | 60004;
constexpr std::uint32_t kKnob2Target = kInternal | 60005;

// The names lack the number that the descriptors carry: the one M_T entry serves both M_T1 and
// M_T2.
const char* const kMappingFile = R"(<rootnode>
  <param name="M_T" dest_slot="current"><dest name="A"/><dest name="B"/></param>
  <param name="K1_T" dest_slot="0" default_mapping="0"><dest name="Knob2"/></param>
  <param name="K2_T" dest_slot="0" default_mapping="0"><dest name="Knob1"/></param>
</rootnode>)";

class MappingPages : public ParamsTest::FreshSingletons
{
protected:
    void SetUp() override
    {
        InstrumentParamDescArray* array = InstrumentParamDescArray::Instance();
        array->Resize(2);
        InstrumentParamDesc& controls = array->At(0);
        controls.AddVstDescriptor(Mapped("Macro", "M_T1", 2, "M_A1"), false);
        controls.AddVstDescriptor(Mapped("Knob1", "K1_T1", 1, "", false), false);
        controls.AddVstDescriptor(Mapped("Knob2", "K2_T1", 1, "", false), false);
        InstrumentParamDesc& instrument = array->At(1);
        instrument.AddVstDescriptor(Named("A"), false);
        instrument.AddVstDescriptor(Named("B"), false);
        for (const char* name : {"M_T1", "M_T2"})
            instrument.AddInternalDescriptor(MappingParam(name));
        for (const char* name : {"M_A1", "M_A2"})
            instrument.AddInternalDescriptor(AmountParam(name));
        for (const char* name : {"K1_T1", "K2_T1"})
            instrument.AddInternalDescriptor(MappingParam(name));
        // Must come before FakeParamManager is built. An unmapped slot reports zero parameters, so
        // A, B and the mapping parameters would not be created.
        ASSERT_TRUE(mProxy.SetInstrumentIndexForSlot(1, 1));

        WriteTextFile(mFolder.Path() + "/mapping.pref.xml", kMappingFile);
        Velmora::Resources::Instance()->SetResourcesFolder(mFolder.Path());
        mParams = std::make_unique<FakeParamManager>(mProxy);
        mPages = std::make_unique<ParamMappingMgr>(mParams.get(), &mProxy);
        mParams->mPages = mPages.get();
        mPages->IndexParameters();
        ASSERT_TRUE(mPages->LoadSlot(1, 2));
        ASSERT_EQ(mPages->GetCurrentSlot(), 1u);
    }
    void TearDown() override
    {
        // Runs while the manager and the proxy still exist, since the pages hold raw pointers to
        // both.
        mPages->Shutdown();
        Velmora::Resources::DestroyInstance();
    }

    // Goes through SetParamFromX instead of writing mValue, so that mappings react. Internal ids
    // have the top bit set and turn negative in the cast; the fake casts them back before its
    // lookup.
    void Set(std::uint32_t id, float value) { mParams->SetParamFromX(0, static_cast<std::int32_t>(id), ParamValue(value)); }

    TempFolder mFolder;
    LogCapture mLog;
    // Declared before mParams and mPages, which refer to it; members are destroyed in reverse
    // order, so the pages go first and the proxy outlives both.
    InstrumentParamDescProxy mProxy{3};
    std::unique_ptr<FakeParamManager> mParams;
    std::unique_ptr<ParamMappingMgr> mPages;
};

} // namespace

TEST_F(MappingPages, AMacroDrivesTheDestinationsOfTheShownSlotUntilThatSlotIsReset)
{
    EXPECT_EQ(mParams->Held(kTarget1), 0) << "default mapping: A, by position";
    EXPECT_EQ(mParams->Held(kTarget2), 1) << "B";
    Set(kAmount1, 0.75f);
    Set(kAmount2, 0.25f);
    // The expected values follow 0.5 + macro * (2 * amount - 1). With macro 0.4, amount 0.75 gives
    // A 0.5 + 0.4 * 0.5 = 0.7 and amount 0.25 gives B 0.5 - 0.2 = 0.3. An amount of 0.5 would
    // leave the destination still.
    const struct
    {
        float macro;
        float a;
        float b;
    } steps[] = {{0.4f, 0.7f, 0.3f}, {1.0f, 1.0f, 0.0f}, {0.0f, 0.5f, 0.5f}};
    for (const auto& step : steps)
    {
        Set(kMacro, step.macro);
        EXPECT_FLOAT_EQ(mParams->Value(kA), step.a) << step.macro;
        EXPECT_FLOAT_EQ(mParams->Value(kB), step.b) << step.macro;
    }

    ASSERT_EQ(mParams->ListenerCount(kA), 1u);
    EXPECT_TRUE(mPages->ResetSlot(1));
    EXPECT_EQ(mParams->ListenerCount(kA), 0u);
    EXPECT_EQ(mParams->ListenerCount(kAmount1), 0u);
    // The last step left A at 0.5. A mapping still alive would now drive it to 1.0, so an
    // unchanged 0.5 shows the macro is disconnected.
    Set(kMacro, 1.0f);
    EXPECT_FLOAT_EQ(mParams->Value(kA), 0.5f);
}

TEST_F(MappingPages, ControlsMappedOntoEachOtherEndTheirChainInsteadOfRecursing)
{
    ASSERT_TRUE(mPages->ResolveMappedParam("Knob1", "Knob2", -1, 0));
    ASSERT_TRUE(mPages->ResolveMappedParam("Knob2", "Knob1", -1, 0));
    // A target stores the destination's index within its slot, not its place in the file's list:
    // Knob2 is the sole entry for K1_T, yet 2 is held.
    EXPECT_EQ(mParams->Held(kKnob1Target), static_cast<std::int32_t>(kKnob2));
    EXPECT_EQ(mParams->Held(kKnob2Target), static_cast<std::int32_t>(kKnob1));

    // Knob1 sets Knob2, whose own mapping points back at Knob1. The value arrives unscaled because
    // the knobs have no amount parameter.
    Set(kKnob1, 0.8f);
    EXPECT_FLOAT_EQ(mParams->Value(kKnob2), 0.8f);
    EXPECT_EQ(mPages->GetDisplayText(kKnob1, true), "Knob1") << "the name search stops";
    std::int32_t index = 0;
    EXPECT_FALSE(mPages->GetMacroIndex(static_cast<std::int32_t>(kKnob1), index));
    EXPECT_EQ(mPages->SetMappingTarget(static_cast<std::int32_t>(kKnob1), false), -1)
        << "neither knob may be assigned itself";
}

TEST_F(MappingPages, ANameTheLookupSlotLacksClearsTheMapping)
{
    ASSERT_TRUE(mPages->ResolveMappedParam("Macro", "B", 0, 0));
    EXPECT_EQ(mParams->Held(kTarget1), 1);
    // Knob1 exists in slot 0, but M_T looks its names up in the current slot, 1. The failed call
    // also overwrites the earlier target B with -1 instead of keeping it.
    EXPECT_FALSE(mPages->ResolveMappedParam("Macro", "Knob1", 0, 0)) << "Knob1 is no parameter of slot 1";
    EXPECT_EQ(mParams->Held(kTarget1), -1);
    EXPECT_EQ(mPages->GetMappingChoices("Macro", false),
              (std::vector<std::pair<std::string, std::string>>{{"A", "A"}, {"B", "B"}, {"-", "-"}}));
}
