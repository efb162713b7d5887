#pragma once
// IHighLevelProcessor: the processing frame over IProcessor. It cuts every host call into blocks
// of kBlockLength frames (Rebufferize), hands each completed block its parameter changes and MIDI
// events, renders it through Render and collects the output lists after the call. The host's
// output runs one block late. A derived class supplies the parameters and the rendering.
//
// Everything allocated for processing (the block lists, the channel-pointer arrays) is allocated
// in Initialize; Process allocates nothing, takes no lock and switches the floating-point unit to
// flush denormals only while a block runs.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "processor/shell/HostEventList.h"
#include "processor/shell/ProcessorInterfaces.h"
#include "processor/shell/Rebufferize.h"
#include "processor/shell/ScopedFlushDenormals.h"

namespace Velmora {
namespace Processor {

template <std::int32_t kInputs, std::int32_t kOutputs, std::int32_t kBlockLength>
class IHighLevelProcessor : public IProcessor
{
public:
    static constexpr std::int32_t kInputCount = kInputs;
    static constexpr std::int32_t kOutputCount = kOutputs;
    static constexpr std::int32_t kBlockFrames = kBlockLength;

    IHighLevelProcessor() = default;
    IHighLevelProcessor(const IHighLevelProcessor&) = delete;
    IHighLevelProcessor& operator=(const IHighLevelProcessor&) = delete;

    // --- IProcessor -------------------------------------------------------------------------

    const ProcessorInfo* GetInfo() override { return &mInfo; }

    bool Process(ProcessData& data) override
    {
        if (mInitialised == 0 || data.mOutputs == nullptr) {
            Report("Ctor failed or no output channel");
            return false;
        }
        for (std::uint32_t i = 0; i < data.mNumOutputs; ++i) {
            if (data.mOutputs[i] == nullptr) {
                char text[128];
                std::snprintf(text, sizeof text, "Output channel %u empty (%u should have been allocated)", i,
                              data.mNumOutputs);
                Report(text);
                return false;
            }
        }
        if (data.mDataIn != nullptr) {
            for (std::uint32_t i = 0; i < data.mNumDataIn; ++i) {
                const DataPacket& entry = data.mDataIn[i];
                std::uint32_t size = static_cast<std::uint32_t>(entry.mSize);
                OnParameterChange(entry.mId, entry.mData, &size);
            }
        }

        const bool result = Rebufferize<kInputs, kOutputs, kBlockLength>(
            data, mBlock, mOutputHolder, mFill, [this](ProcessData& block) { return RunBlock(block); });

        ParameterPacket* params = nullptr;
        std::int32_t paramCount = 0;
        if (GetOutputParameterChanges(params, paramCount)) {
            data.mParamsOut = params;
            data.mNumParamsOut = static_cast<std::uint32_t>(paramCount);
        }
        DataPacket* blobs = nullptr;
        std::int32_t blobCount = 0;
        if (GetOutputBlob(blobs, blobCount)) {
            data.mDataOut = blobs;
            data.mNumDataOut = static_cast<std::uint32_t>(blobCount);
        }
        MIDIPacket* events = nullptr;
        std::int32_t eventCount = 0;
        if (GetOutputMidiEvents(events, eventCount)) {
            data.mMidiOut = events;
            data.mNumMidiOut = static_cast<std::uint32_t>(eventCount);
        }
        return result;
    }

    bool Initialize(IProcessorHandler* handler) override
    {
        mHandler = handler;
        mInfo.mParameterNumber = static_cast<std::int32_t>(GetParamCount());
        mInfo.mOutputNumber = kOutputs;
        mInfo.mInputNumber = kInputs;

        mBlockOutputs.reset(new (std::nothrow) float*[kOutputs]());
        mBlockParams.reset(new (std::nothrow) ParameterPacket[kBlockListCapacity]);
        mBlockMidi.reset(new (std::nothrow) MIDIPacket[kBlockListCapacity]);
        mBlockData.reset(new (std::nothrow) DataPacket[kBlockListCapacity]);
        mHolderOutputs.reset(new (std::nothrow) float*[kOutputs]());
        if (!mBlockOutputs || !mBlockParams || !mBlockMidi || !mBlockData || !mHolderOutputs) {
            Terminate();
            return false;
        }

        mBlock = ProcessData();
        mBlock.mOutputs = mBlockOutputs.get();
        mBlock.mParamsIn = mBlockParams.get();
        mBlock.mMidiIn = mBlockMidi.get();
        mBlock.mDataIn = mBlockData.get();

        mOutputHolder = ProcessData();
        mOutputHolder.mOutputs = mHolderOutputs.get();
        for (std::int32_t c = 0; c < kOutputs; ++c) {
            for (float& sample : mChannelBlocks[c])
                sample = 0.0f;
            mHolderOutputs[c] = mChannelBlocks[c];
        }

        mFill = 0;
        mInitialised = OnInitialize() ? 1 : 0;
        return mInitialised != 0;
    }

    bool Terminate() override
    {
        mInitialised = 0;
        mBlockParams.reset();
        mBlockMidi.reset();
        mBlockData.reset();
        mBlockOutputs.reset();
        mHolderOutputs.reset();
        mBlock = ProcessData();
        mOutputHolder = ProcessData();
        return OnTerminate();
    }

    bool SetState(const void* data, std::uint64_t size) override
    {
        (void)data;
        (void)size;
        return false;
    }

    bool GetState(void* buffer, std::uint64_t& size) override
    {
        (void)buffer;
        size = 0;
        return false;
    }

    // --- frame operations, used only inside the engine module ------------------------------

    /** Number of engine parameters. */
    virtual std::uint32_t GetParamCount() = 0;

    /** Last step of Initialize; its result becomes the initialised flag. */
    virtual bool OnInitialize() { return true; }

    /** Last step of Terminate. */
    virtual bool OnTerminate() { return true; }

    /** Renders `frames` frames of one block into `outputs` (kOutputs channels). */
    virtual void Render(float** inputs, float** outputs, std::int32_t frames, ProcessData& block)
    {
        (void)inputs; (void)outputs; (void)frames; (void)block;
    }

    /** Renders one block (after its parameter changes and events). */
    virtual bool ProcessBlock(ProcessData& block)
    {
        Render(block.mInputs, block.mOutputs, block.mNumFrames, block);
        return true;
    }

    /** Before the block's parameter changes are applied. */
    virtual bool PreParameterChanges(ProcessData& block) { (void)block; return true; }

    /** After the block's parameter changes are applied. */
    virtual bool PostParameterChanges(ProcessData& block) { (void)block; return true; }

    /** The events of one host event list. */
    virtual std::int32_t ProcessMidiEvents(const HostEventList& events) { (void)events; return 0; }

    /** One MIDI event of a block: passed on as a one-entry host event list; a note-on with
        velocity 0 travels as a note-off with release velocity 64. */
    virtual bool ProcessHostEvent(const MIDIPacket& packet)
    {
        HostMidiEvent event;
        event.mType = HostMidiEvent::kTypeMidi;
        event.mByteSize = static_cast<std::int32_t>(packet.mLength);
        event.mDeltaFrames = packet.mOffset;
        event.mFlags = 1;
        event.mMidiData[0] = packet.mStatus;
        event.mMidiData[1] = packet.mData1;
        event.mMidiData[2] = packet.mData2;
        event.mMidiData[3] = packet.mUnused;

        const std::uint8_t kind = packet.mStatus & 0xF0;
        if (kind == 0x90 && packet.mData2 == 0) {
            event.mMidiData[0] = static_cast<std::uint8_t>(0x80 | (packet.mStatus & 0x0F));
            event.mNoteOffVelocity = 64;
        } else if (kind == 0x80) {
            event.mNoteOffVelocity = packet.mData2;
        }

        HostEventList list;
        list.mCount = 1;
        list.mEvents[0] = &event;
        ProcessMidiEvents(list);
        return true;
    }

    /** The outgoing parameter changes of the call; `count` in: entries already filled. */
    virtual bool GetOutputParameterChanges(ParameterPacket*& list, std::int32_t& count)
    {
        list = nullptr;
        count = 0;
        return true;
    }

    /** The outgoing data values of the call. */
    virtual bool GetOutputBlob(DataPacket*& list, std::int32_t& count)
    {
        list = nullptr;
        count = 0;
        return true;
    }

    /** The outgoing MIDI events of the call. */
    virtual bool GetOutputMidiEvents(MIDIPacket*& list, std::int32_t& count)
    {
        list = nullptr;
        count = 0;
        return true;
    }

protected:
    /** Error report of the frame: to the handler as an error, else to standard output. */
    void Report(const char* text)
    {
        if (mHandler != nullptr)
            mHandler->Message(text, 2);
        else
            std::printf("%s\n Warning: Processor Handler not initialized\n", text);
    }

    /** Starts the block machinery over, as a new instance starts it: the block rendered last,
        which the host's next frames would still carry, is silenced, the block grid starts at
        the next call's first frame and what was gathered for the unfinished block (events and
        changes that the new program replaces) is dropped. A new program so starts from
        silence and sounds the same however the calls before it ended. */
    void RestartBlocks()
    {
        for (auto& channel : mChannelBlocks)
            for (float& sample : channel)
                sample = 0.0f;
        mFill = 0;
        mBlock.mNumMidiIn = 0;
        mBlock.mNumParamsIn = 0;
        mBlock.mNumDataIn = 0;
    }

    /** One completed block: its parameter changes, then its events, then the rendering, all
        with denormals flushed. */
    bool RunBlock(ProcessData& block)
    {
        ScopedFlushDenormals flushDenormals;
        PreParameterChanges(block);
        for (std::uint32_t i = 0; i < block.mNumParamsIn; ++i)
            SetParameter(block.mParamsIn[i].mId, block.mParamsIn[i].mValue);
        PostParameterChanges(block);
        for (std::uint32_t i = 0; i < block.mNumMidiIn; ++i)
            ProcessHostEvent(block.mMidiIn[i]);
        return ProcessBlock(block);
    }

    std::uint8_t mInitialised = 0;            ///< 1 between a successful Initialize and Terminate
    ProcessorInfo mInfo;
    IProcessorHandler* mHandler = nullptr;    ///< not owned
    float mChannelBlocks[kOutputs][kBlockLength] = {}; ///< the block rendered last, per channel
    ProcessData mOutputHolder;                ///< mOutputs -> the channel blocks
    ProcessData mBlock;                       ///< handed to every completed block
    std::int32_t mFill = 0;                   ///< frames of the current block gathered, 0..kBlockLength-1

private:
    std::unique_ptr<float*[]> mHolderOutputs;
    std::unique_ptr<float*[]> mBlockOutputs;
    std::unique_ptr<ParameterPacket[]> mBlockParams;
    std::unique_ptr<MIDIPacket[]> mBlockMidi;
    std::unique_ptr<DataPacket[]> mBlockData;
};

} // namespace Processor
} // namespace Velmora
