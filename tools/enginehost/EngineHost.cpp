/*
 * Drives an engine module loaded at run time: Load opens the library, gets a factory from it,
 * creates and initialises one processor, and leaves that processor playing its default program.
 * The other members call through that processor without a null check, so they need a Load that
 * returned true. Packets turns parameter names into the engine's ids through ParameterIds, and its
 * result goes into Process along with MIDI packets. ValueText makes a small process call of its
 * own to read a text back, so it advances the engine too.
 */
#include "tools/enginehost/EngineHost.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <vector>

namespace Velmora::Tools {

using namespace Processor;

void StderrProcessorHandler::Message(const char* text, std::int32_t type)
{
    // Any type other than 1 or 2 prints as a plain message. A null text becomes an empty string,
    // since streaming a null char pointer is undefined.
    std::cerr << (type == 2 ? "engine error: " : type == 1 ? "engine warning: " : "engine: ")
              << (text != nullptr ? text : "") << "\n";
}

void StderrProcessorHandler::Dump(const void*, std::uint64_t size)
{
    std::cerr << "engine dump of " << size << " bytes ignored\n";
}

EngineHost::~EngineHost()
{
    // After a failed Load the processor may still be null. The library goes last because the
    // destructors run code that lives inside it.
    if (mProcessor != nullptr) {
        mProcessor->Terminate();
        delete mProcessor;
    }
    delete mFactory;
    Platform::FreeLibrary(mLibrary);
}

bool EngineHost::Load(const std::string& path, IProcessorHandler* handler)
{
    mLibrary = Platform::LoadLibrary(path);
    if (mLibrary == nullptr) {
        mError = "cannot load " + path + ": " + Platform::LastLoadError();
        return false;
    }
    auto getFactory = reinterpret_cast<GetProcessorFactoryFunction>(
        Platform::GetSymbol(mLibrary, kGetProcessorFactoryName));
    // A missing symbol and a factory function that returns null both end in the same error below.
    mFactory = getFactory != nullptr ? getFactory() : nullptr;
    IProcessorFactory* factory = mFactory;
    if (factory == nullptr) {
        mError = path + " has no " + kGetProcessorFactoryName;
        return false;
    }
    mDescription = std::string(IProcessorFactory::TextAt(*factory, IProcessorFactory::kVendorOffset)) + " " +
                   IProcessorFactory::TextAt(*factory, IProcessorFactory::kNameOffset) + " " +
                   IProcessorFactory::TextAt(*factory, IProcessorFactory::kVersionOffset);
    mProcessor = factory->CreateProcessor();
    if (mProcessor == nullptr || !mProcessor->Initialize(handler)) {
        mError = "the engine did not initialise";
        return false;
    }
    // The engine holds its default program after Initialize, but it reaches the synthesis engine
    // only when applied, as the plug-in does by sending every value: a state round trip does it.
    std::vector<std::uint8_t> state;
    std::uint64_t size = 0;
    // With a null buffer this call only asks for the size, which the second GetState needs to fill
    // the buffer.
    if (!mProcessor->GetState(nullptr, size) || size == 0) {
        mError = "the engine reports no state";
        return false;
    }
    state.resize(size);
    if (!mProcessor->GetState(state.data(), size) || !mProcessor->SetState(state.data(), size)) {
        mError = "the engine did not apply its default program";
        return false;
    }
    return true;
}

std::map<std::string, std::uint32_t> EngineHost::ParameterIds() const
{
    std::map<std::string, std::uint32_t> ids;
    const std::int32_t count = mProcessor->GetInfo()->mParameterNumber;
    for (std::int32_t index = 0; index < count; ++index) {
        ParamInfo info;
        std::uint32_t id = 0;
        // When two parameters share a name, emplace keeps the id of the lower index.
        if (mProcessor->GetParamInfo(static_cast<std::uint32_t>(index), id, info) && info.mName[0] != '\0' &&
            std::string(info.mName) != "UNUSED")
            ids.emplace(info.mName, id);
    }
    return ids;
}

std::vector<ParameterPacket> EngineHost::Packets(const std::vector<std::pair<std::string, float>>& values) const
{
    // The whole name map is rebuilt on each call, so build packets ahead of a render loop. The
    // packets keep the order of the input, repeated names included.
    const auto ids = ParameterIds();
    std::vector<ParameterPacket> packets;
    for (const auto& [name, value] : values) {
        const auto found = ids.find(name);
        if (found == ids.end())
            continue;
        ParameterPacket packet;
        packet.mId = found->second;
        packet.mValue = value;
        packets.push_back(packet);
    }
    return packets;
}

bool EngineHost::Process(float* left, float* right, int frames, float sampleRate,
                         const std::vector<MIDIPacket>& midi, const std::vector<ParameterPacket>& parameters)
{
    float* channels[2] = {left, right};
    ProcessData data;
    data.mSampleRate = sampleRate;
    data.mOutputs = channels;
    data.mNumOutputs = 2;
    data.mNumFrames = frames;
    // The packet lists are lent to the engine through non-const pointers, hence the casts; an
    // empty list goes in with a count of 0.
    data.mMidiIn = const_cast<MIDIPacket*>(midi.data());
    data.mNumMidiIn = static_cast<std::uint32_t>(midi.size());
    data.mParamsIn = const_cast<ParameterPacket*>(parameters.data());
    data.mNumParamsIn = static_cast<std::uint32_t>(parameters.size());
    return mProcessor->Process(data);
}

MIDIPacket MakeMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t offset)
{
    MIDIPacket packet;
    packet.mStatus = status;
    packet.mData1 = data1;
    packet.mData2 = data2;
    packet.mOffset = offset;
    // The length is fixed at 3, so a note-on such as MakeMidi(0x90, 60, 100, 0) fits, while a
    // two-byte message would carry an extra byte.
    packet.mLength = 3;
    return packet;
}

std::string EngineHost::ValueText(std::uint32_t id, float value)
{
    // The engine describes the parameter TOOLTIP_UPDATE names into TOOLTIP_TEXT, which its next
    // process call hands out.
    constexpr std::uint32_t kTooltipText = 2121;
    constexpr std::uint32_t kTooltipUpdate = 2122;
    constexpr int kFrames = 44;
    // The value is set before the text is requested, so the text describes the new value. The
    // request carries the id itself as a float, not normalised: id 350 goes in as 350.0.
    if (!mProcessor->SetParameter(id, value) || !mProcessor->SetParameter(kTooltipUpdate, static_cast<float>(id)))
        return {};
    float left[kFrames];
    float right[kFrames];
    float* channels[2] = {left, right};
    ProcessData data;
    data.mOutputs = channels;
    data.mNumOutputs = 2;
    data.mNumFrames = kFrames;
    // The rendered audio is dropped; the call is made for its data output.
    if (!mProcessor->Process(data))
        return {};
    for (std::uint32_t i = 0; i < data.mNumDataOut; ++i) {
        const DataPacket& packet = data.mDataOut[i];
        if (packet.mId == kTooltipText && packet.mData != nullptr) {
            const char* text = static_cast<const char*>(packet.mData);
            // The text ends at its terminator or at mSize bytes, whichever comes first, and is
            // copied so that the result doesn't depend on the engine's buffer.
            return std::string(text, strnlen(text, static_cast<std::size_t>(packet.mSize)));
        }
    }
    return {};
}

} // namespace Velmora::Tools
