// A VST2 instrument that does nothing: it takes notes and one parameter and plays silence. The
// Ardour check's control: a fresh export of a session that holds it shows what the host does
// with a VST2 instrument that starts no thread, calls the host for nothing and touches no memory
// but its own.
//
// Two settings from its environment make it a control for what a larger instrument brings the
// host: HARVEN_NULL_CHURN=1 runs a thread in each instance that allocates and frees small blocks
// of the heap every millisecond, as an instrument's background threads (messages, timers,
// logging) do; HARVEN_NULL_PARAMS=N gives it N parameters ("Level", then "P2" ... "PN") instead
// of one, all read at the instance's start.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst3/Vst2Interface.h"

namespace {

constexpr VstInt32 kUniqueId = ('N' << 24) | ('u' << 16) | ('l' << 8) | '2';

struct NullInstrument
{
    AEffect effect{};
    std::vector<float> values;
    std::atomic<bool> churning{false};
    std::thread churn;

    void StartChurn()
    {
        churning = true;
        churn = std::thread([this] {
            std::vector<std::unique_ptr<char[]>> blocks(64);
            unsigned next = 1;
            while (churning.load()) {
                for (int i = 0; i < 16; ++i) {
                    next = next * 1103515245u + 12345u;
                    const size_t size = 16 + (next >> 8) % 4096;
                    auto block = std::make_unique<char[]>(size);
                    std::memset(block.get(), 0, size);
                    blocks[(next >> 20) % blocks.size()] = std::move(block);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }

    ~NullInstrument()
    {
        churning = false;
        if (churn.joinable())
            churn.join();
    }
};

NullInstrument* Of(AEffect* effect)
{
    return static_cast<NullInstrument*>(effect->object);
}

bool IsParameter(const AEffect* effect, int index)
{
    return index >= 0 && index < effect->numParams;
}

void CopyText(void* destination, const char* text, size_t size)
{
    if (destination == nullptr)
        return;
    std::strncpy(static_cast<char*>(destination), text, size - 1);
    static_cast<char*>(destination)[size - 1] = '\0';
}

VstIntPtr Dispatcher(AEffect* effect, int opcode, int index, VstIntPtr /*value*/, void* ptr, float /*opt*/)
{
    switch (opcode) {
    case effClose:
        delete Of(effect);
        return 1;
    case effGetParamName:
        if (index == 0)
            CopyText(ptr, "Level", kVstMaxParamStrLen);
        else
            CopyText(ptr, ("P" + std::to_string(index + 1)).c_str(), kVstMaxParamStrLen);
        return 0;
    case effGetParamLabel:
        CopyText(ptr, "", kVstMaxParamStrLen);
        return 0;
    case effGetParamDisplay:
        CopyText(ptr, "0", kVstMaxParamStrLen);
        return 0;
    case effCanBeAutomated:
        return IsParameter(effect, index);
    case effGetEffectName:
    case effGetProductString:
        CopyText(ptr, "Null Instrument", 32);
        return 1;
    case effGetVendorString:
        CopyText(ptr, "Tests", 32);
        return 1;
    case effGetPlugCategory:
        return kPlugCategSynth;
    case effCanDo:
        return ptr != nullptr && (std::strcmp(static_cast<const char*>(ptr), "receiveVstEvents") == 0 ||
                                  std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0);
    case effProcessEvents:
        return 1;
    case effGetVstVersion:
        return 2400;
    default:
        return 0;
    }
}

void Process(AEffect* effect, float** /*inputs*/, float** outputs, int frames)
{
    for (int channel = 0; channel < effect->numOutputs; ++channel)
        std::memset(outputs[channel], 0, sizeof(float) * static_cast<size_t>(frames));
}

void SetParameter(AEffect* effect, int index, float value)
{
    if (IsParameter(effect, index))
        Of(effect)->values[static_cast<size_t>(index)] = value;
}

float GetParameter(AEffect* effect, int index)
{
    return IsParameter(effect, index) ? Of(effect)->values[static_cast<size_t>(index)] : 0.0f;
}

} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster)
{
    if (audioMaster == nullptr)
        return nullptr;
    auto* instrument = new (std::nothrow) NullInstrument();
    if (instrument == nullptr)
        return nullptr;
    AEffect& effect = instrument->effect;
    effect.magic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';
    effect.dispatcher = Dispatcher;
    effect.process = Process;
    effect.processReplacing = Process;
    effect.setParameter = SetParameter;
    effect.getParameter = GetParameter;
    effect.numPrograms = 1;
    const char* params = std::getenv("HARVEN_NULL_PARAMS");
    effect.numParams = params != nullptr ? std::max(1, std::min(std::atoi(params), 100000)) : 1;
    instrument->values.assign(static_cast<size_t>(effect.numParams), 0.5f);
    effect.numInputs = 0;
    effect.numOutputs = 2;
    effect.flags = effFlagsCanReplacing | effFlagsIsSynth;
    effect.object = instrument;
    effect.uniqueID = kUniqueId;
    effect.version = 1000;
    if (const char* churn = std::getenv("HARVEN_NULL_CHURN"); churn != nullptr && std::strcmp(churn, "1") == 0)
        instrument->StartChurn();
    return &effect;
}
