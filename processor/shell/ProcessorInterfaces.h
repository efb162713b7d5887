#pragma once
// The boundary between the plug-in module and the sound engine module: the plain records that
// cross it and the three virtual interfaces through which the two sides talk. Both modules
// include this one header, so the records and the operation tables match field for field and
// slot for slot. Records use natural alignment on the 64-bit platform; their padding is spelt
// out so that every byte is accounted for.
//
// Each module has its own heap: neither frees what the other allocated. The engine creates and
// destroys its factory and processors itself (through their virtual destructors), and the lists
// it returns stay valid until its next call.

#include <cstddef>
#include <cstdint>

namespace Velmora {
namespace Processor {

// ---------------------------------------------------------------------------------------------
// Records

/** What a processor reports about itself; all zero until Initialize. */
struct ProcessorInfo
{
    std::int32_t mParameterNumber = 0; ///< engine parameters (ids 0 .. count - 1)
    std::int32_t mOutputNumber = 0;    ///< audio outputs
    std::int32_t mInputNumber = 0;     ///< audio inputs
};

/** Value kinds of ParamInfo::mType. */
constexpr std::int32_t kType_Data = 0;  ///< the value is a block of bytes
constexpr std::int32_t kType_Float = 1; ///< the value is a float

/** Description of one parameter. The host owns it and pre-fills every field; the engine
    overwrites only what it knows. */
struct ParamInfo
{
    char mName[256] = {};              ///< NUL-terminated name
    float mMin = 0.0f;                 ///< lower end of the value range
    float mMax = 1.0f;                 ///< upper end of the value range
    std::int32_t mValuesNb = 0;        ///< discrete values; 0 = continuous
    std::int32_t mReserved = 0;        ///< not written by the engine
    std::int32_t mType = kType_Float;  ///< kType_Float or kType_Data
    std::uint8_t mPadding0[4] = {};
    std::uint64_t mDataSize = 0;       ///< bytes of a data parameter's value
};

/** One parameter change. */
struct ParameterPacket
{
    std::uint32_t mId = 0xFFFFFFFFu;   ///< engine parameter id
    std::int32_t mOffset = 0;          ///< sample offset within the call's frames
    float mValue = 0.0f;               ///< normalised 0..1 for incoming changes
};

/** One MIDI event. */
struct MIDIPacket
{
    std::uint8_t mStatus = 0;          ///< status byte (channel in the low nibble)
    std::uint8_t mData1 = 0;           ///< first data byte 0..127
    std::uint8_t mData2 = 0;           ///< second data byte 0..127
    std::uint8_t mUnused = 0;
    std::int32_t mOffset = 0;          ///< sample offset within the call's frames
    std::uint32_t mLength = 0;         ///< event bytes; 3 for channel messages
    std::uint8_t mPadding0[4] = {};
};

/** One data value: a block of bytes for a parameter. The bytes belong to the list's owner. */
struct DataPacket
{
    std::uint32_t mId = 0xFFFFFFFFu;   ///< engine parameter id
    std::uint8_t mPadding0[4] = {};
    std::uint64_t mSize = 0;           ///< bytes at mData
    const void* mData = nullptr;
};

/** One process call. The host owns the record, the channel buffers and the input lists; the
    engine owns the output lists it sets (valid until its next call). */
struct ProcessData
{
    std::int32_t mOffline = 0;         ///< 1 when the host renders offline
    float mSampleRate = 44100.0f;      ///< Hz
    float mTempo = 120.0f;             ///< beats per minute; 120 when the host gives none
    std::uint8_t mPlaying = 0;         ///< 1 while the host transport plays
    std::uint8_t mPadding0[3] = {};
    float** mOutputs = nullptr;        ///< mNumOutputs channel pointers, mNumFrames samples each
    float** mInputs = nullptr;         ///< mNumInputs channel pointers
    std::uint32_t mNumInputs = 0;
    std::uint32_t mNumOutputs = 0;
    std::int32_t mNumFrames = 0;       ///< frames in this call
    std::uint8_t mPadding1[4] = {};
    std::uint32_t mNumMidiIn = 0;
    std::uint8_t mPadding2[4] = {};
    MIDIPacket* mMidiIn = nullptr;
    std::uint32_t mNumParamsIn = 0;
    std::uint8_t mPadding3[4] = {};
    ParameterPacket* mParamsIn = nullptr;
    std::uint32_t mNumDataIn = 0;
    std::uint8_t mPadding4[4] = {};
    DataPacket* mDataIn = nullptr;
    std::uint32_t mNumParamsOut = 0;   ///< set by the engine
    std::uint8_t mPadding5[4] = {};
    ParameterPacket* mParamsOut = nullptr;
    std::uint32_t mNumDataOut = 0;     ///< set by the engine
    std::uint8_t mPadding6[4] = {};
    DataPacket* mDataOut = nullptr;
    std::uint32_t mNumMidiOut = 0;     ///< set by the engine
    std::uint8_t mPadding7[4] = {};
    MIDIPacket* mMidiOut = nullptr;
};

static_assert(sizeof(void*) == 8, "the boundary records are laid out for 64-bit modules");

static_assert(sizeof(ProcessorInfo) == 12, "ProcessorInfo layout");
static_assert(offsetof(ProcessorInfo, mOutputNumber) == 4 && offsetof(ProcessorInfo, mInputNumber) == 8,
              "ProcessorInfo layout");

static_assert(sizeof(ParamInfo) == 288, "ParamInfo layout");
static_assert(offsetof(ParamInfo, mMin) == 256 && offsetof(ParamInfo, mMax) == 260 &&
                  offsetof(ParamInfo, mValuesNb) == 264 && offsetof(ParamInfo, mReserved) == 268 &&
                  offsetof(ParamInfo, mType) == 272 && offsetof(ParamInfo, mDataSize) == 280,
              "ParamInfo layout");

static_assert(sizeof(ParameterPacket) == 12, "ParameterPacket layout");
static_assert(offsetof(ParameterPacket, mOffset) == 4 && offsetof(ParameterPacket, mValue) == 8,
              "ParameterPacket layout");

static_assert(sizeof(MIDIPacket) == 16, "MIDIPacket layout");
static_assert(offsetof(MIDIPacket, mData1) == 1 && offsetof(MIDIPacket, mData2) == 2 &&
                  offsetof(MIDIPacket, mOffset) == 4 && offsetof(MIDIPacket, mLength) == 8,
              "MIDIPacket layout");

static_assert(sizeof(DataPacket) == 24, "DataPacket layout");
static_assert(offsetof(DataPacket, mSize) == 8 && offsetof(DataPacket, mData) == 16, "DataPacket layout");

static_assert(sizeof(ProcessData) == 144, "ProcessData layout");
static_assert(offsetof(ProcessData, mSampleRate) == 4 && offsetof(ProcessData, mTempo) == 8 &&
                  offsetof(ProcessData, mPlaying) == 12 && offsetof(ProcessData, mOutputs) == 16 &&
                  offsetof(ProcessData, mInputs) == 24 && offsetof(ProcessData, mNumInputs) == 32 &&
                  offsetof(ProcessData, mNumOutputs) == 36 && offsetof(ProcessData, mNumFrames) == 40 &&
                  offsetof(ProcessData, mNumMidiIn) == 48 && offsetof(ProcessData, mMidiIn) == 56 &&
                  offsetof(ProcessData, mNumParamsIn) == 64 && offsetof(ProcessData, mParamsIn) == 72 &&
                  offsetof(ProcessData, mNumDataIn) == 80 && offsetof(ProcessData, mDataIn) == 88 &&
                  offsetof(ProcessData, mNumParamsOut) == 96 && offsetof(ProcessData, mParamsOut) == 104 &&
                  offsetof(ProcessData, mNumDataOut) == 112 && offsetof(ProcessData, mDataOut) == 120 &&
                  offsetof(ProcessData, mNumMidiOut) == 128 && offsetof(ProcessData, mMidiOut) == 136,
              "ProcessData layout");

// ---------------------------------------------------------------------------------------------
// Interfaces

/** Implemented by the host side: where the engine reports errors. */
class IProcessorHandler
{
public:
    /** A message text of the engine; type 1 warning, 2 error, other values notices. */
    virtual void Message(const char* text, std::int32_t type) = 0;
    /** A block of `size` bytes for the host to keep as a diagnostic file. */
    virtual void Dump(const void* data, std::uint64_t size) = 0;
    virtual ~IProcessorHandler() = default;
};

/** One engine processor. The host drives it only through these operations, in this slot order;
    further operations of an implementation stay inside the engine module. */
class IProcessor
{
public:
    /** The processor's description; lives as long as the processor. */
    virtual const ProcessorInfo* GetInfo() = 0;

    /** Renders one host call of data.mNumFrames frames and fills the output lists. False when
        nothing was rendered. */
    virtual bool Process(ProcessData& data) = 0;

    /** The sample rate in Hz. */
    virtual bool SetSampleRate(const float* rate) = 0;

    /** Makes the processor ready; the handler is kept, not owned (null allowed). */
    virtual bool Initialize(IProcessorHandler* handler) = 0;

    /** Releases what Initialize allocated; Process is refused until the next Initialize. */
    virtual bool Terminate() = 0;

    /** Restores the state from `size` bytes at `data`. */
    virtual bool SetState(const void* data, std::uint64_t size) { (void)data; (void)size; return true; }

    /** Copies the state into `buffer` of `size` bytes; `size` 0 asks for the size. */
    virtual bool GetState(void* buffer, std::uint64_t& size) { (void)buffer; (void)size; return true; }

    /** The parameter's normalised value 0..1. */
    virtual bool GetParameter(std::uint32_t id, float& value) = 0;

    /** Sets a parameter to a normalised value 0..1. */
    virtual bool SetParameter(std::uint32_t id, float value) = 0;

    /** Copies a data parameter's value into `data` of `size` bytes; `size` gets the byte count. */
    virtual bool GetParameterData(std::uint32_t id, void* data, std::uint32_t& size)
    {
        (void)id; (void)data; (void)size;
        return false;
    }

    /** A data value for a parameter: `*size` bytes at `data`. */
    virtual bool OnParameterChange(std::uint32_t id, const void* data, std::uint32_t* size)
    {
        (void)id; (void)data; (void)size;
        return false;
    }

    /** Fills `info` for the parameter `id`. */
    virtual bool GetParamInfoById(std::uint32_t id, ParamInfo& info) = 0;

    /** Fills `info` for the parameter at `index` and writes its id. */
    virtual bool GetParamInfo(std::uint32_t index, std::uint32_t& id, ParamInfo& info)
    {
        if (!GetParamInfoById(index, info))
            return false;
        id = index;
        return true;
    }

    virtual ~IProcessor() = default;
};

/** What GetProcessorFactory hands out. Its implementation keeps three NUL-terminated texts of
    kFactoryTextSize bytes right after the operation-table pointer, at the offsets below; the
    host reads them there. */
class IProcessorFactory
{
public:
    static constexpr std::size_t kFactoryTextSize = 256;
    static constexpr std::size_t kVersionOffset = sizeof(void*);                    ///< "?.?.?"
    static constexpr std::size_t kVendorOffset = kVersionOffset + kFactoryTextSize; ///< maker name
    static constexpr std::size_t kNameOffset = kVendorOffset + kFactoryTextSize;    ///< product name

    /** Version of these interfaces: 2. */
    virtual std::int32_t GetInterfaceVersion() { return 2; }

    /** A new processor, owned by the caller until it deletes it; null when out of memory. */
    virtual IProcessor* CreateProcessor() = 0;

    virtual ~IProcessorFactory() = default;

    /** The text at `offset` (one of the offsets above) of a factory. */
    static const char* TextAt(const IProcessorFactory& factory, std::size_t offset)
    {
        return reinterpret_cast<const char*>(&factory) + offset;
    }
};

/** The engine module's one export. */
using GetProcessorFactoryFunction = IProcessorFactory* (*)();
constexpr const char* kGetProcessorFactoryName = "GetProcessorFactory";

} // namespace Processor
} // namespace Velmora
