// The plug-in module as hosts load it: the built harven_vst3.so opened at run time, its factory,
// its exports and its VST2 entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CommaLocale.h"
#include "log/LogTestSupport.h"
#include "platform/vst3/Vst2Wrapper.h"
#include "platform/UnprivilegedRun.h"
#include "processor/RealTimeProbe.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "vst3plugin/ModuleHost.h"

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

using ModuleHost::kControllerId;
using ModuleHost::kProcessorId;

using PluginModule = ModuleHost::LoadedModule;

using GetFactoryFunction = IPluginFactory* (*)();

/** The low-pass cutoff of patch 1's first line, by the name a host is shown. */
const char* const kCutoffTitle = "Patch 1 Line 1 Low-pass cutoff";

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

// A VST2 host offers the plug-in's own editor and shows the version of the VST3 class.
TEST_F(PluginModule, Vst2EffectOffersItsEditorAndTheClassVersion)
{
    AEffect* effect = Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain")(TestHost);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->flags & effFlagsHasEditor);
    EXPECT_EQ(effect->version, 3040); // class version 3.0.4.1095
    EXPECT_EQ(effect->dispatcher(effect, effGetVendorVersion, 0, 0, nullptr, 0.0f), 3040);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// The full name comes with the parameter's properties and, up to 32 characters (every display
// name), with the old name request too, so a host can tell every parameter apart by either.
TEST_F(PluginModule, Vst2ParametersAnswerTheirFullNames)
{
    auto main = Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain");
    AEffect* effect = main(TestHost);
    ASSERT_NE(effect, nullptr);
    auto dispatch = [effect](int opcode, int index, void* ptr) {
        return effect->dispatcher(effect, opcode, index, 0, ptr, 0.0f);
    };
    std::set<std::string> labels;
    int longNames = 0;
    for (int index = 0; index < effect->numParams; ++index) {
        Vst::Vst2ParameterProperties properties{};
        ASSERT_EQ(dispatch(Vst::kEffGetParameterProperties, index, &properties), 1) << index;
        const std::string label(properties.label, strnlen(properties.label, sizeof properties.label));
        ASSERT_LT(label.size(), sizeof properties.label) << index;
        const std::string shortLabel(properties.shortLabel, strnlen(properties.shortLabel, sizeof properties.shortLabel));
        ASSERT_LT(shortLabel.size(), sizeof properties.shortLabel) << index;
        EXPECT_EQ(label.compare(0, shortLabel.size(), shortLabel), 0) << label;
        longNames += label.size() > 7 ? 1 : 0;
        labels.insert(label);

        // The old request gives the same name, within the 33 bytes hosts give it in practice
        // (Ardour names its automation lanes by it).
        char name[64];
        std::memset(name, '#', sizeof name);
        dispatch(effGetParamName, index, name);
        ASSERT_EQ(name[33], '#') << index;
        EXPECT_EQ(name, label.substr(0, 32)) << index;
    }
    EXPECT_GT(longNames, 0);
    EXPECT_EQ(labels.size(), static_cast<size_t>(effect->numParams));
    EXPECT_STREQ(labels.count(kCutoffTitle) == 1 ? "found" : "missing", "found");

    Vst::Vst2ParameterProperties unknown{};
    EXPECT_EQ(dispatch(Vst::kEffGetParameterProperties, effect->numParams, &unknown), 0);
    EXPECT_EQ(dispatch(Vst::kEffGetParameterProperties, 0, nullptr), 0);
    dispatch(effClose, 0, nullptr);
}

// A VST2 host gets MIDI as events: it is shown the instrument's own parameters, each at the index
// of its VST3 twin (the content's order), and nothing of the program change and the MIDI CC
// helpers that follow them; an index past them reaches nothing.
TEST_F(PluginModule, Vst2HostIsShownTheInstrumentsOwnParametersAtTheirIndexes)
{
    std::vector<std::string> displayNames;
    {
        std::ifstream content(std::string(HARVEN_SOURCE_DIR) + "/resources/harven_vst3.xml");
        const std::string text((std::istreambuf_iterator<char>(content)), std::istreambuf_iterator<char>());
        const std::size_t vst = text.find("<vst>");
        const std::size_t end = text.find("</vst>");
        ASSERT_NE(vst, std::string::npos);
        const std::string attribute = "display_name=\"";
        for (std::size_t at = text.find("<param ", vst); at < end; at = text.find("<param ", at + 1)) {
            const std::size_t name = text.find(attribute, at) + attribute.size();
            displayNames.push_back(text.substr(name, text.find('"', name) - name));
        }
    }
    ASSERT_EQ(displayNames.size(), 1009u);

    AEffect* effect = Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain")(TestHost);
    ASSERT_NE(effect, nullptr);
    auto dispatch = [effect](int opcode, int index, void* ptr) {
        return effect->dispatcher(effect, opcode, index, 0, ptr, 0.0f);
    };
    ASSERT_EQ(effect->numParams, 1009);
    for (int index = 0; index < effect->numParams; ++index) {
        Vst::Vst2ParameterProperties properties{};
        ASSERT_EQ(dispatch(Vst::kEffGetParameterProperties, index, &properties), 1) << index;
        EXPECT_EQ(properties.label, displayNames[static_cast<std::size_t>(index)]) << index;
    }
    // Past the list: no name, no value, not automatable, and a value set there goes nowhere.
    for (const int index : {effect->numParams, effect->numParams + 1, effect->numParams + 2080}) {
        char name[16] = "unchanged";
        EXPECT_EQ(dispatch(effGetParamName, index, name), 0);
        EXPECT_STREQ(name, "unchanged");
        Vst::Vst2ParameterProperties properties{};
        EXPECT_EQ(dispatch(Vst::kEffGetParameterProperties, index, &properties), 0);
        EXPECT_EQ(dispatch(effCanBeAutomated, index, nullptr), 0);
        effect->setParameter(effect, index, 0.5f);
        EXPECT_EQ(effect->getParameter(effect, index), 0.0f);
    }
    dispatch(effClose, 0, nullptr);
}

// A host that set a decimal-comma locale is shown the same texts of the values as under C: the
// texts hosts show, store and send back keep the C form.
TEST_F(PluginModule, Vst2DisplayTextsAreTheSameUnderADecimalComma)
{
    AEffect* effect = Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain")(TestHost);
    ASSERT_NE(effect, nullptr);
    const auto texts = [effect] {
        std::vector<std::string> shown;
        for (int index = 0; index < effect->numParams; ++index) {
            char text[64] = {};
            effect->dispatcher(effect, effGetParamDisplay, index, 0, text, 0.0f);
            shown.emplace_back(text);
        }
        return shown;
    };
    for (int index = 0; index < effect->numParams; index += 2)
        effect->setParameter(effect, index, 0.37f);
    const std::vector<std::string> underC = texts();
    ASSERT_EQ(underC.size(), 1009u);
    EXPECT_TRUE(std::any_of(underC.begin(), underC.end(),
                            [](const std::string& text) { return text.find('.') != std::string::npos; }));
    std::vector<std::string> underComma;
    {
        ASSERT_COMMA_LOCALE(comma);
        underComma = texts();
    }
    EXPECT_EQ(underComma, underC);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

/** A VST2 instance as a host runs it: opened at 48 kHz, blocks of 512 frames, stereo out. */
class Vst2Instance
{
public:
    static constexpr int kFrames = 512;

    explicit Vst2Instance(AEffect* (*main)(audioMasterCallback)) : mEffect(main(TestHost))
    {
        if (mEffect == nullptr)
            return;
        Dispatch(effOpen, 0, 0, nullptr, 0.0f);
        Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        Dispatch(effSetBlockSize, 0, kFrames, nullptr, 0.0f);
        Dispatch(effMainsChanged, 0, 1, nullptr, 0.0f);
    }
    ~Vst2Instance()
    {
        if (mEffect == nullptr)
            return;
        Dispatch(effMainsChanged, 0, 0, nullptr, 0.0f);
        Dispatch(effClose, 0, 0, nullptr, 0.0f);
    }
    Vst2Instance(const Vst2Instance&) = delete;
    Vst2Instance& operator=(const Vst2Instance&) = delete;

    VstIntPtr Dispatch(int opcode, int index, VstIntPtr value, void* ptr, float opt)
    {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
    }

    int IndexOf(const std::string& name)
    {
        for (int index = 0; index < mEffect->numParams; ++index) {
            Vst::Vst2ParameterProperties properties{};
            if (Dispatch(Vst::kEffGetParameterProperties, index, 0, &properties, 0.0f) == 1 && name == properties.label)
                return index;
        }
        return -1;
    }

    void Controller(int controller, int value)
    {
        VstMidiEvent message{};
        message.type = kVstMidiType;
        message.byteSize = sizeof message;
        message.midiData[0] = static_cast<char>(0xB0);
        message.midiData[1] = static_cast<char>(controller);
        message.midiData[2] = static_cast<char>(value);
        struct
        {
            int numEvents;
            VstIntPtr reserved;
            VstEvent* events[1];
        } events{1, 0, {reinterpret_cast<VstEvent*>(&message)}};
        Dispatch(effProcessEvents, 0, 0, &events, 0.0f);
    }

    void NoteOn(int key)
    {
        VstMidiEvent note{};
        note.type = kVstMidiType;
        note.byteSize = sizeof note;
        note.midiData[0] = static_cast<char>(0x90);
        note.midiData[1] = static_cast<char>(key);
        note.midiData[2] = 100;
        struct
        {
            int numEvents;
            VstIntPtr reserved;
            VstEvent* events[1];
        } events{1, 0, {reinterpret_cast<VstEvent*>(&note)}};
        Dispatch(effProcessEvents, 0, 0, &events, 0.0f);
    }

    /** One block; answers its energy. */
    double Process()
    {
        float* outputs[2] = {mLeft.data(), mRight.data()};
        mEffect->processReplacing(mEffect, nullptr, outputs, kFrames);
        double energy = 0.0;
        for (int i = 0; i < kFrames; ++i)
            energy += static_cast<double>(mLeft[i]) * mLeft[i] + static_cast<double>(mRight[i]) * mRight[i];
        return energy;
    }

    AEffect* mEffect;
    std::vector<float> mLeft = std::vector<float>(kFrames, 0.0f);
    std::vector<float> mRight = std::vector<float>(kFrames, 0.0f);
};

// Hosts play automation through setParameter on their audio thread: the value reaches the block
// and, later on the host's own thread, the edit controller, which is never touched on the audio
// thread.
TEST_F(PluginModule, Vst2AutomationOnTheAudioThreadReachesTheControllerOnTheHostThread)
{
    Vst2Instance instance(Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain"));
    ASSERT_NE(instance.mEffect, nullptr);
    const int cutoff = instance.IndexOf(kCutoffTitle);
    ASSERT_GE(cutoff, 0);
    const float before = instance.mEffect->getParameter(instance.mEffect, cutoff);
    instance.NoteOn(60);
    instance.Process();

    std::uint64_t heapCalls = 0;
    std::uint64_t locks = 0;
    std::thread audio([&] {
        RealTimeProbe probe;
        for (int block = 0; block < 8; ++block) {
            instance.mEffect->setParameter(instance.mEffect, cutoff, 0.25f + 0.01f * static_cast<float>(block));
            instance.Process();
        }
        heapCalls = probe.NewCalls() + probe.MallocCalls();
        locks = probe.Locks();
    });
    audio.join();
    if (RealTimeProbe::Available()) {
        EXPECT_EQ(heapCalls, 0u);
        EXPECT_EQ(locks, 0u);
    }
    EXPECT_NE(before, 0.32f);
    EXPECT_FLOAT_EQ(instance.mEffect->getParameter(instance.mEffect, cutoff), 0.32f);
}

// Every start of a fresh instance sounds from its first note, also while the host restores its
// parameters from another thread.
TEST_F(PluginModule, Vst2InstancesSoundAtEachOfFiftyStarts)
{
    auto main = Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain");
    for (int start = 0; start < 50; ++start) {
        Vst2Instance instance(main);
        ASSERT_NE(instance.mEffect, nullptr);
        AEffect* effect = instance.mEffect;
        std::thread restore([effect] {
            for (int index = 0; index < effect->numParams; ++index)
                effect->setParameter(effect, index, effect->getParameter(effect, index));
        });
        instance.NoteOn(60);
        double energy = 0.0;
        for (int block = 0; block < 24; ++block)
            energy += instance.Process();
        restore.join();
        ASSERT_GT(energy, 1e-3) << "start " << start;
    }
}

// A VST2 install is flat: the module, and beside it its resources with the engine among them as
// "harvenProcessor.engine", a name VST2 hosts do not scan for plug-ins. The module opened there
// (a copy, as a user installs it, from a folder that holds no other engine) maps the engine from
// that place and sounds.
TEST(PluginModuleVst2Install, TheModuleFindsTheEngineAmongItsResources)
{
    namespace fs = boost::filesystem;
    TempFolder home, install;
    ::setenv("HOME", home.Path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    const fs::path modules = fs::path(HARVEN_VST3_MODULE).parent_path();
    const fs::path folder = fs::path(install.Path()) / "harven_vst3";
    const fs::path resources = folder / "resources";
    fs::create_directories(resources);
    fs::copy_file(HARVEN_VST3_MODULE, folder / "harven_vst3.so");
    for (const fs::directory_entry& entry : fs::directory_iterator(modules.parent_path() / "resources"))
        fs::create_symlink(entry.path(), resources / entry.path().filename());
    fs::copy_file(modules / "harvenProcessor.so", resources / "harvenProcessor.engine");
    const fs::path previous = fs::current_path();
    fs::current_path(folder); // the search's bare names, relative to the working folder, find nothing else

    void* library = dlopen((folder / "harven_vst3.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    {
        auto main = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(main, nullptr);
        Vst2Instance instance(main);
        ASSERT_NE(instance.mEffect, nullptr);
        std::ifstream maps("/proc/self/maps");
        const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        EXPECT_NE(mapped.find((resources / "harvenProcessor.engine").string()), std::string::npos);
        instance.NoteOn(60);
        double energy = 0.0;
        for (int block = 0; block < 24; ++block)
            energy += instance.Process();
        EXPECT_GT(energy, 1e-3);
    }
    dlclose(library);
    fs::current_path(previous);
}

// An instance starts, and sounds, whatever the user's folders hold: a playlist folder it cannot
// enter (as a host once run as root leaves it) or a loop of two links as the playlist file. Both
// entries make their instance, VST2 and VST3.
TEST_F(PluginModule, InstancesStartWhenThePlaylistFileCannotBeRead)
{
    HARVEN_RUN_UNPRIVILEGED();
    namespace fs = boost::filesystem;
    const std::string folder = mHome.Path() + "/.local/share/Velmora/harven_vst3/User";
    const std::string file = folder + "/plugin.playlist.xml";
    fs::create_directories(folder);
    auto main = Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain");
    const struct
    {
        const char* label;
        bool loop; ///< a loop of links as the file, else a folder that cannot be entered
    } cases[] = {{"a folder it cannot enter", false}, {"a loop of two links", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.loop) {
            fs::create_symlink("loop.xml", file);
            fs::create_symlink("plugin.playlist.xml", folder + "/loop.xml");
        } else {
            fs::permissions(folder, fs::no_perms);
        }
        {
            Vst2Instance instance(main);
            ASSERT_NE(instance.mEffect, nullptr);
            instance.NoteOn(60);
            double energy = 0.0;
            for (int block = 0; block < 24; ++block)
                energy += instance.Process();
            EXPECT_GT(energy, 1e-3);
        }
        {
            ASSERT_TRUE(Symbol<bool (*)(void*)>("ModuleEntry")(mLibrary));
            IPluginFactory* factory = Symbol<GetFactoryFunction>("GetPluginFactory")();
            ASSERT_NE(factory, nullptr);
            Steinberg::Vst::HostApplication context;
            {
                ModuleHost::Instance instance(factory, &context);
                EXPECT_TRUE(instance.Ready());
            }
            factory->release();
            Symbol<bool (*)()>("ModuleExit")();
        }
        fs::permissions(folder, fs::owner_all);
        boost::system::error_code ignored;
        fs::remove(file, ignored);
        fs::remove(folder + "/loop.xml", ignored);
    }
}

// The user's configuration files as a host once run as root with umask 077 leaves them (here
// files this process may only write, what another user's private files are to it): a start and
// a close keep each whole beside the new file the plug-in writes under its name.
TEST_F(PluginModule, AStartKeepsTheUsersFilesItCannotRead)
{
    HARVEN_RUN_UNPRIVILEGED();
    namespace fs = boost::filesystem;
    const std::string folder = mHome.Path() + "/.local/share/Velmora/harven_vst3/tmp";
    const struct { const char* mName; const char* mContent; } files[] = {
        {"plugin.prefmidi.xml", "<rootnode><defaultmidiconfig name=\"A\"/><midiconfig name=\"A\">"
                                "<assignment controller=\"7\" channel=\"0\" paramid=\"3\"/></midiconfig></rootnode>"},
        {"plugin.pref.xml", "<rootnode><param name=\"Kept\" value=\"0.5\"/></rootnode>"},
    };
    for (const auto& file : files) {
        WriteTextFile(folder + "/" + file.mName, file.mContent);
        fs::permissions(folder + "/" + file.mName, fs::owner_write);
    }
    {
        Vst2Instance instance(Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain"));
        ASSERT_NE(instance.mEffect, nullptr);
    }
    for (const auto& file : files) {
        SCOPED_TRACE(file.mName);
        const std::string kept = folder + "/" + file.mName + ".unreadable";
        ASSERT_TRUE(fs::exists(kept));
        fs::permissions(kept, fs::owner_read | fs::owner_write);
        EXPECT_EQ(ReadTextFile(kept), file.mContent);
        EXPECT_FALSE(ReadTextFile(folder + "/" + file.mName).empty()) << "the new file reads";
    }
}

// A host's chunk whose value lies outside 0..1 (a damaged or foreign chunk) is taken clamped:
// the parameter answers a value inside its range.
TEST_F(PluginModule, Vst2ChunkValuesOutsideZeroToOneAreClamped)
{
    Vst2Instance instance(Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain"));
    ASSERT_NE(instance.mEffect, nullptr);
    AEffect* effect = instance.mEffect;
    const int cutoff = instance.IndexOf(kCutoffTitle);
    ASSERT_GE(cutoff, 0);
    effect->setParameter(effect, cutoff, 0.5f);
    instance.Process();
    void* data = nullptr;
    const VstIntPtr size = instance.Dispatch(effGetChunk, 0, 0, &data, 0.0f);
    ASSERT_GT(size, 8);
    const std::string chunk(static_cast<const char*>(data), static_cast<std::size_t>(size));
    const std::string key = " Patch1_CUTOFF_LOW1 ";
    ASSERT_NE(chunk.find(key + "5.000000000e-01"), std::string::npos);

    for (const auto& [stored, applied] : {std::pair<const char*, float>{"2.000000000e+00", 1.0f}, {"-1.00000000e+00", 0.0f}}) {
        SCOPED_TRACE(stored);
        std::string damaged = chunk; // every copy of the value (the processor's and the controller's)
        for (std::size_t at = damaged.find(key); at != std::string::npos; at = damaged.find(key, at + 1))
            damaged.replace(at + key.size(), 15, stored);
        effect->setParameter(effect, cutoff, 0.5f);
        EXPECT_EQ(instance.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(damaged.size()), damaged.data(), 0.0f), 1);
        float value = effect->getParameter(effect, cutoff);
        for (int block = 0; block < 100 && value != applied; ++block) {
            instance.Process();
            value = effect->getParameter(effect, cutoff);
        }
        EXPECT_FLOAT_EQ(value, applied);
    }
}

// A VST2 host hands MIDI controllers over as events. The processor plays them through their
// assignments, and the edit controller sees each one as the parameter it maps it to, as under a
// VST3 host: a parameter assigned to a controller follows it in the value the host reads (and in
// the editor), and a controller moved while learning is learned.
TEST_F(PluginModule, Vst2ControllerEventsReachTheEditControllerAsTheirMappedParameters)
{
    auto main = Symbol<AEffect* (*)(audioMasterCallback)>("VSTPluginMain");
    constexpr int kController = 20;
    int width = -1;
    {
        Vst2Instance first(main);
        ASSERT_NE(first.mEffect, nullptr);
        width = first.IndexOf("Patch 1 Line 1 Osc width");
    }
    ASSERT_GE(width, 0);
    // The user's MIDI configuration, as a learn of the controller by the parameter left it.
    const std::string configuration = mHome.Path() + "/.local/share/Velmora/harven_vst3/tmp/plugin.prefmidi.xml";
    {
        std::ofstream file(configuration, std::ios::trunc);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rootnode><defaultmidiconfig name=\"Default\"/>"
             << "<midiconfig name=\"Default\"><assignment controller=\"" << kController << "\" channel=\"0\" paramid=\""
             << width << "\" min=\"0\" max=\"1\" isrelative=\"0\" takeover=\"none\"/></midiconfig></rootnode>\n";
        ASSERT_TRUE(file.good()) << configuration;
    }

    Vst2Instance instance(main);
    ASSERT_NE(instance.mEffect, nullptr);
    AEffect* effect = instance.mEffect;
    for (const int value : {127, 0, 100}) {
        instance.Controller(kController, value);
        instance.Process();
        const float expected = static_cast<float>(value) / 127.0f;
        EXPECT_TRUE(ModuleHost::WaitUntil([&] { return std::abs(effect->getParameter(effect, width) - expected) < 1e-3f; }, 5.0))
            << "controller value " << value << ": the host reads " << effect->getParameter(effect, width);
    }
}

} // namespace
