// The plug-in module as hosts load it: the built harven_vst3.so opened at run time, its factory,
// its exports and its VST2 entry.
#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <dlfcn.h>

#include "log/LogTestSupport.h"
#include "platform/vst3/Vst2Wrapper.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

using namespace Steinberg;

namespace {

/** A 32-bit code from four characters, the first in the most significant byte. */
constexpr VstInt32 Code(const char (&text)[5])
{
    return static_cast<VstInt32>((static_cast<uint32>(static_cast<unsigned char>(text[0])) << 24) |
                                 (static_cast<uint32>(static_cast<unsigned char>(text[1])) << 16) |
                                 (static_cast<uint32>(static_cast<unsigned char>(text[2])) << 8) |
                                 static_cast<uint32>(static_cast<unsigned char>(text[3])));
}

// 'Velm' 'VIZI' 'HRV3' 'Proc' / 'Ctrl' in the COM-compatible layout.
const unsigned char kProcessorId[16] = {0x6D, 0x6C, 0x65, 0x56, 0x49, 0x56, 0x49, 0x5A,
                                        0x48, 0x52, 0x56, 0x33, 0x50, 0x72, 0x6F, 0x63};
const unsigned char kControllerId[16] = {0x6D, 0x6C, 0x65, 0x56, 0x49, 0x56, 0x49, 0x5A,
                                         0x48, 0x52, 0x56, 0x33, 0x43, 0x74, 0x72, 0x6C};

class PluginModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The module writes into the user's data folder: a home of the test's own.
        ::setenv("HOME", mHome.Path().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        mLibrary = dlopen(HARVEN_VST3_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(mLibrary, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (mLibrary != nullptr)
            dlclose(mLibrary);
    }
    template <class Function>
    Function Symbol(const char* name)
    {
        return reinterpret_cast<Function>(dlsym(mLibrary, name));
    }
    TempFolder mHome;
    void* mLibrary = nullptr;
};

using GetFactoryFunction = IPluginFactory* (*)();

TEST_F(PluginModule, ExportsOnlyTheEntryPoints)
{
    for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit", "InitDll", "ExitDll", "VSTPluginMain"})
        EXPECT_NE(dlsym(mLibrary, name), nullptr) << name;
    // The module hooks and our own classes stay inside.
    for (const char* name : {"_Z10InitModulev", "_Z12DeinitModulev", "gPluginFactory"})
        EXPECT_EQ(dlsym(mLibrary, name), nullptr) << name;

    auto moduleEntry = Symbol<bool (*)(void*)>("ModuleEntry");
    auto moduleExit = Symbol<bool (*)()>("ModuleExit");
    EXPECT_TRUE(moduleEntry(mLibrary));
    EXPECT_TRUE(moduleExit());
    EXPECT_TRUE(Symbol<bool (*)()>("InitDll")());
    EXPECT_TRUE(Symbol<bool (*)()>("ExitDll")());
}

TEST_F(PluginModule, FactoryIsSharedAndCountsItsReferences)
{
    auto getFactory = Symbol<GetFactoryFunction>("GetPluginFactory");
    IPluginFactory* first = getFactory();
    IPluginFactory* second = getFactory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->addRef(), 3u);
    EXPECT_EQ(first->release(), 2u);
    EXPECT_EQ(first->release(), 1u);
    EXPECT_EQ(first->release(), 0u);
    // A later call makes a new factory with the same classes.
    IPluginFactory* again = getFactory();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->countClasses(), 2);
    again->release();
}

TEST_F(PluginModule, FactoryDescribesTheTwoClasses)
{
    IPluginFactory* factory = Symbol<GetFactoryFunction>("GetPluginFactory")();
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Velmora");
    EXPECT_EQ(info.flags, 16);

    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)), kResultOk);
    ASSERT_EQ(factory2->countClasses(), 2);
    struct Expected
    {
        const unsigned char* mId;
        const char* mCategory;
        uint32 mFlags;
        const char* mSubCategories;
    };
    const Expected expected[] = {{kProcessorId, "Audio Module Class", 1, "Instrument|Synth"},
                                 {kControllerId, "Component Controller Class", 0, ""}};
    for (int32 i = 0; i < 2; ++i) {
        PClassInfo2 classInfo{};
        ASSERT_EQ(factory2->getClassInfo2(i, &classInfo), kResultOk);
        EXPECT_EQ(std::memcmp(classInfo.cid, expected[i].mId, 16), 0) << i;
        EXPECT_EQ(classInfo.cardinality, 0x7FFFFFFF);
        EXPECT_STREQ(classInfo.category, expected[i].mCategory);
        EXPECT_STREQ(classInfo.name, "Harven 3");
        EXPECT_EQ(classInfo.classFlags, expected[i].mFlags);
        EXPECT_STREQ(classInfo.subCategories, expected[i].mSubCategories);
        EXPECT_STREQ(classInfo.vendor, "");
        EXPECT_STREQ(classInfo.version, "3.0.4.1095");
        EXPECT_STREQ(classInfo.sdkVersion, "VST 3.5.2");
    }
    factory2->release();

    // The processor names the controller class as its own.
    Vst::IComponent* component = nullptr;
    ASSERT_EQ(factory->createInstance(reinterpret_cast<const char*>(kProcessorId), Vst::IComponent::iid,
                                      reinterpret_cast<void**>(&component)),
              kResultOk);
    TUID controllerClass{};
    EXPECT_EQ(component->getControllerClassId(controllerClass), kResultOk);
    EXPECT_EQ(std::memcmp(controllerClass, kControllerId, 16), 0);
    component->release();
    factory->release();
}

// A VST2 host that answers `sVersion` to the version question and knows no NKS.
VstIntPtr sVersion = 2400;
VstIntPtr TestHost(AEffect* /*effect*/, int opcode, int /*index*/, VstIntPtr /*value*/, void* const /*ptr*/, float /*opt*/)
{
    return opcode == audioMasterVersion ? sVersion : 0;
}

TEST_F(PluginModule, Vst2EntryRefusesAHostWithoutVersion)
{
    auto main = Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain");
    sVersion = 0;
    EXPECT_EQ(main(TestHost), nullptr);
    sVersion = 2400;
}

TEST_F(PluginModule, Vst2EntryAnswersTheNKSQuestions)
{
    auto main = Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain");
    AEffect* effect = main(TestHost);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->uniqueID, Code("HRV3"));
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_GT(effect->numParams, 0);
    EXPECT_TRUE(effect->flags & effFlagsIsSynth);
    auto dispatch = [effect](int opcode, int index, VstIntPtr value, void* ptr) {
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    };
    const std::pair<const char*, VstIntPtr> canDo[] = {
        {"NKSCallbacks", 1}, {"nkscallbacks", 0}, {"receiveVstTimeInfo", 1}, {"sendVstMidiEvent", 1}};
    for (const auto& [text, answer] : canDo)
        EXPECT_EQ(dispatch(effCanDo, 0, 0, const_cast<char*>(text)), answer) << text;

    unsigned char buffer[16] = {};
    EXPECT_EQ(dispatch(effVendorSpecific, Code("stCA"), Code("FUID"), buffer), 1);
    EXPECT_EQ(std::memcmp(buffer, kProcessorId, 16), 0);
    EXPECT_EQ(dispatch(effVendorSpecific, Code("stCA"), Code("FUID"), nullptr), 0);

    char name[64] = {};
    dispatch(effGetEffectName, 0, 0, name);
    EXPECT_STREQ(name, "Harven 3");
    dispatch(effClose, 0, 0, nullptr);
}

} // namespace
