// The built module started again and again through its VST2 entry by a small host of the tests'
// own that calls it as Ardour 7.3 does when it renders a saved session: the module opened, the
// instance made, opened, set up and activated on the host's main thread, its blocks played on a
// process thread of the host's from the moment it is active (notes, automation and the transport
// from the host's callback), then deactivated, closed and the module unloaded on the main thread,
// while the module's own message thread serves the instance. Under AddressSanitizer and
// ThreadSanitizer (tools/test.sh builds the module and this program so) it shows what a host
// cannot: a write outside the instance's memory, a race between the instance's threads and the
// host's. Every build checks what the host sees: every sample finite and within the engine's
// range, and every call into the host made on a thread the host made.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst3/Vst2Interface.h"

namespace {

constexpr double kSampleRate = 48000.0;
/** Ardour's default period; its export plays whole periods. */
constexpr int kBlockSize = 1024;
/** The blocks of one start: the first notes sound and end within them. */
constexpr int kBlocks = 48;
/** No sample the engine makes comes near this (+24 dBFS): beyond it lies garbage. */
constexpr float kLoudest = 16.0f;
/** The VST2 bypass request, which the free header leaves out. */
constexpr int kEffSetBypass = 44;

/** How the module is opened: with HARVEN_VST2_KEEP_MODULE set (not empty) it stays mapped after its last
    dlclose (RTLD_NODELETE), so that ThreadSanitizer names the module's code in every start's
    reports (it cannot after a module is mapped again); the AddressSanitizer run unloads it as
    Ardour does. */
int OpenFlags()
{
    const char* keep = std::getenv("HARVEN_VST2_KEEP_MODULE");
    return RTLD_NOW | RTLD_LOCAL | (keep != nullptr && keep[0] != '\0' ? RTLD_NODELETE : 0);
}

int StartCount()
{
    const char* text = std::getenv("HARVEN_VST2_STARTS");
    const int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : 6;
}

/** What one instance's host knows: the threads it made, its transport, and what the instance
    asked of it from where. */
struct Host
{
    std::thread::id mainThread;
    std::atomic<std::thread::id> processThread{};
    VstTimeInfo time{};
    std::atomic<long long> samplePosition{0};
    std::mutex mutex;
    /** Each call the instance made on a thread the host did not make: opcode -> thread name. */
    std::map<int, std::string> foreignCalls;

    void Record(int opcode)
    {
        const std::thread::id me = std::this_thread::get_id();
        if (me == mainThread || me == processThread.load())
            return;
        char name[32] = "?";
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> lock(mutex);
        foreignCalls.emplace(opcode, name);
    }
};

/** The host of the instance being made: VSTPluginMain calls back before the host can know the
    instance (Ardour answers such calls without it too). */
Host* sLoading = nullptr;

Host* HostOf(AEffect* effect)
{
    if (effect != nullptr && effect->resvd1 != 0)
        return reinterpret_cast<Host*>(effect->resvd1);
    return sLoading;
}

/** Ardour's answers (its session's VST callback), every call but the version question recorded. */
VstIntPtr HostCallback(AEffect* effect, int opcode, int /*index*/, VstIntPtr value, void* ptr, float /*opt*/)
{
    Host* host = HostOf(effect);
    if (host != nullptr && opcode != audioMasterVersion)
        host->Record(opcode);
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        if (host == nullptr)
            return 0;
        host->time.samplePos = static_cast<double>(host->samplePosition.load());
        host->time.sampleRate = kSampleRate;
        host->time.tempo = 120.0;
        host->time.flags = kVstTransportPlaying | ((value & kVstTempoValid) ? kVstTempoValid : 0);
        return reinterpret_cast<VstIntPtr>(&host->time);
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(kSampleRate);
    case audioMasterGetBlockSize:
        return kBlockSize;
    case audioMasterCanDo: {
        static const char* const kCanDo[] = {"supplyIdle", "sendVstTimeInfo", "sendVstEvents",
                                             "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
                                             "sizeWindow"};
        for (const char* can : kCanDo)
            if (ptr != nullptr && std::strcmp(can, static_cast<const char*>(ptr)) == 0)
                return 1;
        return 0;
    }
    case audioMasterSizeWindow:
        return 1;
    default:
        return 0;
    }
}

VstIntPtr Dispatch(AEffect* effect, int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

/** One block's MIDI as Ardour hands it over: a VstEvents record with room for its events. */
struct MidiBlock
{
    struct
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[8];
    } list{};
    VstMidiEvent events[8]{};

    void Add(int frame, unsigned char status, unsigned char data1, unsigned char data2)
    {
        VstMidiEvent& event = events[list.numEvents];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.deltaFrames = frame;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = static_cast<char>(data1);
        event.midiData[2] = static_cast<char>(data2);
        list.events[list.numEvents++] = reinterpret_cast<VstEvent*>(&event);
    }
};

/** What one start saw. */
struct Start
{
    bool made = false;
    int numOutputs = 0;
    float peak = 0.0f;
    long long badSamples = 0;
    std::string firstBad;
    std::map<int, std::string> foreignCalls;
    bool messageThreadServes = false;
};

/** Whether the module's message thread runs in this process. */
bool MessageThreadRuns()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "Harven messages")
            return true;
    }
    return false;
}

/** The process thread: every block gets the host's MIDI, an automation value and a read of it
    (Ardour reads a parameter before it sets it), then processReplacing into buffers of exactly the
    block's length, which the checks read. */
void Play(AEffect* effect, Host& host, Start& start)
{
    host.processThread.store(std::this_thread::get_id());
    const int outputs = effect->numOutputs;
    const int inputs = effect->numInputs;
    for (int block = 0; block < kBlocks; ++block) {
        // Ardour splits a period where the transport loops or automation asks: blocks of other
        // lengths; and one longer than the block size the instance was given, which a host that
        // changes its period late may hand over.
        const int frames = block % 7 == 3 ? kBlockSize / 2 + 13 : block == 30 ? 2 * kBlockSize + 7 : kBlockSize;
        MidiBlock midi;
        if (block == 0) {
            for (unsigned char key : {60, 64, 67, 72})
                midi.Add(17, 0x90, key, 100);
        } else if (block == 20) {
            for (unsigned char key : {60, 64, 67, 72})
                midi.Add(frames - 1, 0x80, key, 0);
        } else if (block % 5 == 1) {
            midi.Add(0, 0xB0, 1, static_cast<unsigned char>(block * 3 % 128)); // the modulation wheel
        }
        if (midi.list.numEvents > 0)
            Dispatch(effect, effProcessEvents, 0, 0, &midi.list);
        if (effect->numParams > 0) {
            const int index = block % effect->numParams;
            const float value = effect->getParameter(effect, index);
            effect->setParameter(effect, index, std::fabs(value - 0.25f) < 1e-6f ? 0.3f : 0.25f);
        }
        // Buffers of exactly the block: a write past the block's end is a write past the buffer.
        std::vector<std::vector<float>> in(static_cast<size_t>(inputs), std::vector<float>(static_cast<size_t>(frames)));
        std::vector<std::vector<float>> out(static_cast<size_t>(outputs), std::vector<float>(static_cast<size_t>(frames)));
        std::vector<float*> inPointers(1), outPointers;
        inPointers.clear();
        for (auto& channel : in)
            inPointers.push_back(channel.data());
        for (auto& channel : out)
            outPointers.push_back(channel.data());
        effect->processReplacing(effect, inPointers.data(), outPointers.data(), frames);
        host.samplePosition += frames;
        for (int channel = 0; channel < outputs; ++channel) {
            for (int frame = 0; frame < frames; ++frame) {
                const float sample = out[static_cast<size_t>(channel)][static_cast<size_t>(frame)];
                if (std::isfinite(sample) && std::fabs(sample) <= kLoudest) {
                    start.peak = std::max(start.peak, std::fabs(sample));
                    continue;
                }
                if (start.badSamples++ == 0)
                    start.firstBad = "block " + std::to_string(block) + " channel " + std::to_string(channel) +
                                     " frame " + std::to_string(frame) + ": " + std::to_string(sample);
            }
        }
    }
}

/** The programs' names as Ardour reads them: the module opened again, an instance made that
    knows no host object, opened, asked, deactivated and closed, the module closed. */
void ListPrograms(const std::string& modulePath)
{
    void* library = dlopen(modulePath.c_str(), OpenFlags());
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry != nullptr ? entry(reinterpret_cast<audioMasterCallback>(&HostCallback)) : nullptr;
    if (effect != nullptr) {
        effect->resvd1 = 0;
        Dispatch(effect, effOpen);
        Dispatch(effect, effGetVstVersion);
        for (int i = 0; i < effect->numPrograms; ++i) {
            char name[256] = {};
            Dispatch(effect, effGetProgramNameIndexed, i, 0, name);
        }
        Dispatch(effect, effMainsChanged, 0, 0);
        Dispatch(effect, effClose);
    }
    dlclose(library);
    EXPECT_NE(effect, nullptr) << "VSTPluginMain made no instance for the program list";
}

/** One fresh start in Ardour's order; the module is loaded and unloaded around it. */
Start StartOnce(const std::string& modulePath)
{
    Start start;
    void* library = dlopen(modulePath.c_str(), OpenFlags());
    if (library == nullptr) {
        ADD_FAILURE() << dlerror();
        return start;
    }
    auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    Host host;
    host.mainThread = std::this_thread::get_id();
    sLoading = &host;
    AEffect* effect = entry != nullptr ? entry(reinterpret_cast<audioMasterCallback>(&HostCallback)) : nullptr;
    sLoading = nullptr;
    if (effect == nullptr) {
        ADD_FAILURE() << "VSTPluginMain made no instance";
        dlclose(library);
        return start;
    }
    start.made = true;
    start.numOutputs = effect->numOutputs;
    // Ardour: the instance learns its host, is opened, asked its version, given rate and block size.
    effect->resvd1 = reinterpret_cast<VstIntPtr>(&host);
    Dispatch(effect, effOpen);
    Dispatch(effect, effGetVstVersion);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    Dispatch(effect, effSetBlockSize, 0, kBlockSize);
    if (Dispatch(effect, effCanDo, 0, 0, const_cast<char*>("bypass")) != 0)
        Dispatch(effect, kEffSetBypass, 0, 0);
    // The session's state: the instance's chunk as it gave it, given back.
    void* chunk = nullptr;
    const VstIntPtr size = Dispatch(effect, effGetChunk, 0, 0, &chunk);
    if (size > 0 && chunk != nullptr) {
        std::vector<char> saved(static_cast<const char*>(chunk), static_cast<const char*>(chunk) + size);
        Dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(saved.size()), saved.data());
    }
    // Ardour lists a VST2 plug-in's programs through an instance of their own, made, opened and
    // closed while the session's instance lives, on a handle of its own.
    ListPrograms(modulePath);
    start.messageThreadServes = MessageThreadRuns();
    Dispatch(effect, effMainsChanged, 0, 1);
    // Processing starts at once, on the host's process thread; the main thread waits meanwhile.
    std::thread process(Play, effect, std::ref(host), std::ref(start));
    process.join();
    Dispatch(effect, effMainsChanged, 0, 0);
    Dispatch(effect, effClose);
    dlclose(library);
    std::lock_guard<std::mutex> lock(host.mutex);
    start.foreignCalls = host.foreignCalls;
    return start;
}

class Vst2Starts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/harven-vst2-starts-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mHome = pattern;
        ::setenv("HOME", mHome.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(mHome, ignored);
    }
    std::string mHome;
};

TEST_F(Vst2Starts, InArdoursOrderEachStartPlaysSoundSamplesAndCallsTheHostOnItsOwnThreads)
{
    const int starts = StartCount();
    for (int n = 1; n <= starts; ++n) {
        const Start start = StartOnce(HARVEN_VST3_MODULE);
        ASSERT_TRUE(start.made) << "start " << n;
        EXPECT_EQ(start.numOutputs, 2) << "start " << n;
        EXPECT_EQ(start.badSamples, 0) << "start " << n << ": first at " << start.firstBad;
        EXPECT_GT(start.peak, 0.0f) << "start " << n << ": the notes sound";
        EXPECT_TRUE(start.messageThreadServes) << "start " << n << ": the session's instance lost its message thread";
        std::string foreign;
        for (const auto& [opcode, thread] : start.foreignCalls)
            foreign += " opcode " + std::to_string(opcode) + " from \"" + thread + "\";";
        EXPECT_TRUE(foreign.empty()) << "start " << n << ": calls into the host from a thread it did not make:"
                                     << foreign;
        if (::testing::Test::HasFailure())
            return;
    }
}

} // namespace
