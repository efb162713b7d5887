#include "processor/shell/HarvenProcessor.h"

#include <cmath>
#include <cstring>

#include "log/Log.h"

namespace Velmora {
namespace Processor {

namespace {

// Engine command codes used by the frame.
constexpr std::int32_t kCommandNote = 1;
constexpr std::int32_t kCommandSampleRate = 2;
constexpr std::int32_t kCommandPolyPressure = 81;

constexpr std::int32_t kNoteOnType = 105;  // 'i'
constexpr std::int32_t kNoteOffType = 112; // 'p'

constexpr float kDefaultSampleRate = 44100.0f;
constexpr std::uint32_t kTextParamSize = 256;

// Program-record layout of the parameters whose rates follow the host tempo.
constexpr std::uint32_t kPatchRecordBytes = 568;
constexpr std::uint32_t kLfo1SyncByte = 76;        // line I of a patch
constexpr std::uint32_t kLfo2SyncByte = 156 + 76;  // line II of a patch
constexpr std::uint32_t kPatchBlockFirstId = 1000;
constexpr std::uint32_t kPatchBlockIds = 44;
constexpr std::uint32_t kLfo1SyncLocal = 9;
constexpr std::uint32_t kLfo2SyncLocal = 19;
constexpr std::uint32_t kParamArpSync = 2082;
constexpr std::uint32_t kArpSyncByte = 5088;
constexpr std::uint32_t kParamDelaySync = 2044;
constexpr std::uint32_t kDelaySyncByte = 5044;

struct TempoSyncedParam
{
    std::uint32_t mId;
    std::uint32_t mByte; // offset in the program record
};

constexpr std::int32_t kTempoSyncedCount = 18;

constexpr TempoSyncedParam TempoSynced(std::int32_t i)
{
    if (i < 16) {
        const std::uint32_t patch = static_cast<std::uint32_t>(i / 2);
        const bool second = (i % 2) != 0;
        return {kPatchBlockFirstId + kPatchBlockIds * patch + (second ? kLfo2SyncLocal : kLfo1SyncLocal),
                kPatchRecordBytes * patch + (second ? kLfo2SyncByte : kLfo1SyncByte)};
    }
    return i == 16 ? TempoSyncedParam{kParamArpSync, kArpSyncByte} : TempoSyncedParam{kParamDelaySync, kDelaySyncByte};
}

// Program words set at construction: the patch programmer's last selector values and the edited
// patch.
constexpr std::uint32_t kProgrammerHighByte = 5392;
constexpr std::uint32_t kProgrammerLowByte = 5396;
constexpr std::uint32_t kEditedPatchByte = 5400;

} // namespace

HarvenProcessor::HarvenProcessor()
{
    mProgram[kProgrammerHighByte / 4] = 1.0f;
    mProgram[kProgrammerLowByte / 4] = 1.0f;
    mProgram[kEditedPatchByte / 4] = 0.0f;

    for (std::int32_t c = 0; c < kCardCount; ++c)
        mCardPackets[c].mId = kParamFirstCardLed + static_cast<std::uint32_t>(c);
    for (std::int32_t n = 0; n < kKeyCount; ++n)
        mNotePackets[n].mId = kParamFirstNoteColour + static_cast<std::uint32_t>(n);

    StartEngine();
}

HarvenProcessor::~HarvenProcessor()
{
    mEngine.Reset();
    CLog::DestroyInstance();
}

void HarvenProcessor::StartEngine()
{
    mCommand.count = mOutputChannelCount;
    mEngine.Init(mCommand);
    mCommand.value = mStartSampleRate;
    mEngine.Command(mCommand, kCommandSampleRate);

    mEngineStarted = 1;
    mTempo = 120.0;

    for (std::int32_t c = 0; c < kCardCount; ++c) {
        for (std::int32_t row = 0; row < kModulationRows; ++row) {
            mRouteInput[c][row] = -1;
            mRouteOutput[c][row] = -1;
        }
        for (std::int32_t& state : mRouteState[c])
            state = 0;
    }

    mEngine.SetNoteReporter(&mNoteBridge);
    mRenderBusy = 0;
}

// --- IProcessor ----------------------------------------------------------------------------

bool HarvenProcessor::SetSampleRate(const float* rate)
{
    if (rate == nullptr)
        return false;
    mCommand.value = *rate;
    if (mCommand.value == 0.0f || std::isnan(mCommand.value)) {
        CLog::Instance()->Log("dsp", CLog::kLevelWarning,
                              "You're trying to set sample rate to 0, which is not supported. We automatically "
                              "force sample rate to 44100");
        mCommand.value = kDefaultSampleRate;
    }
    mEngine.Command(mCommand, kCommandSampleRate);
    return true;
}

bool HarvenProcessor::GetParameter(std::uint32_t id, float& value)
{
    // Minimal until parameter read-back from the program record exists: nothing is stored yet.
    (void)id;
    value = 0.0f;
    return false;
}

bool HarvenProcessor::SetParameter(std::uint32_t id, float value)
{
    // Minimal until parameter application exists: a known id is accepted and not applied yet.
    (void)value;
    return id < kParamCount;
}

bool HarvenProcessor::GetParameterData(std::uint32_t id, void* data, std::uint32_t& size)
{
    (void)id;
    (void)data;
    size = 0;
    return true;
}

bool HarvenProcessor::OnParameterChange(std::uint32_t id, const void* data, std::uint32_t* size)
{
    (void)id;
    (void)data;
    (void)size;
    return true;
}

bool HarvenProcessor::GetParamInfoById(std::uint32_t id, ParamInfo& info)
{
    std::uint32_t scratchId = 0;
    return GetParamInfo(id, scratchId, info);
}

bool HarvenProcessor::GetParamInfo(std::uint32_t index, std::uint32_t& id, ParamInfo& info)
{
    if (index >= GetParamCount())
        return false;
    id = index;
    const std::string name = GetParamName(index);
    const std::size_t length = name.size() < sizeof info.mName - 1 ? name.size() : sizeof info.mName - 1;
    std::memcpy(info.mName, name.data(), length);
    info.mName[length] = '\0';
    if (index == kParamTooltipText) {
        info.mType = kType_Data;
        info.mDataSize = kTextParamSize;
    }
    return true;
}

// --- frame -----------------------------------------------------------------------------------

void HarvenProcessor::Render(float** inputs, float** outputs, std::int32_t frames, ProcessData& block)
{
    (void)inputs;
    if (mRenderBusy != 0)
        mEngine.AllNotesOff(); // the previous block left by an exception
    mRenderBusy = 1;

    if (mEngineStarted != 0) {
        const double tempo = static_cast<double>(block.mTempo);
        if (tempo != mTempo) {
            mTempo = tempo == 0.0 ? static_cast<double>(0.0001f) : tempo;
            for (std::int32_t i = 0; i < kTempoSyncedCount; ++i) {
                const TempoSyncedParam param = TempoSynced(i);
                const float stored = mProgram[param.mByte / 4];
                if (stored != 0.0f)
                    SetParameter(param.mId, stored);
            }
        }
        std::int32_t count = frames;
        std::int32_t more = 0;
        mEngine.PullOutput(outputs[0], outputs[1], 0, count, more);
    }

    if (mLoading != 0) {
        for (std::int32_t c = 0; c < 2; ++c)
            std::memset(outputs[c], 0, sizeof(float) * static_cast<std::size_t>(frames));
    }
    mRenderBusy = 0;
}

bool HarvenProcessor::GetOutputParameterChanges(ParameterPacket*& list, std::int32_t& count)
{
    if (mNotePending != 0) {
        std::int32_t filled = count < 0 ? 0 : (count > kKeyCount ? kKeyCount : count);
        for (std::int32_t n = 0; n < kKeyCount && filled < kKeyCount; ++n, ++filled) {
            ParameterPacket& packet = mNotePackets[filled];
            packet.mId = kParamFirstNoteColour + static_cast<std::uint32_t>(n);
            packet.mOffset = 0;
            packet.mValue = static_cast<float>(mNoteValues[n]);
        }
        list = mNotePackets;
        count = filled;
        mNotePending = 0;
        return true;
    }
    if (mProgramPacketPending != 0) {
        mProgramPacketPending = 0;
        list = mProgramPackets;
        count = kProgramPacketCount;
        return true;
    }
    for (std::int32_t c = 0; c < kCardCount; ++c) {
        mCardPackets[c].mId = kParamFirstCardLed + static_cast<std::uint32_t>(c);
        mCardPackets[c].mOffset = 0;
        mCardPackets[c].mValue = static_cast<float>(mEngine.CountCardVoices(c));
    }
    list = mCardPackets;
    count = kCardCount;
    return true;
}

bool HarvenProcessor::GetOutputBlob(DataPacket*& list, std::int32_t& count)
{
    mOutputBlob = DataPacket();
    mOutputBlob.mId = kParamTooltipText;
    mOutputBlob.mSize = kTextParamSize;
    mOutputBlob.mData = mOutputText;
    if (mOutputTextPending == 0)
        return false;
    mOutputTextPending = 0;
    list = &mOutputBlob;
    count = 1;
    return true;
}

// --- engine-facing operations ----------------------------------------------------------------

void HarvenProcessor::ResetEngine()
{
    mEngine.AllNotesOff();
}

void HarvenProcessor::BuildParamRanges()
{
    // Minimal until the range table and the default program exist: nothing to rebuild yet.
}

void HarvenProcessor::GetStateBuffer(void*& data, std::uint64_t& size)
{
    data = mProgram;
    size = kProgramRecordSize;
}

void HarvenProcessor::ReapplyAllParameters()
{
    const std::uint32_t count = GetParamCount();
    for (std::uint32_t id = 0; id < count; ++id) {
        float value = 0.0f;
        if (GetParameter(id, value))
            SetParameter(id, value);
    }
}

void HarvenProcessor::NoteEvent(std::int32_t note, std::int32_t velocity, std::int32_t channel)
{
    mCommand.note = note;
    mCommand.velocity = velocity;
    mCommand.channel = channel;
    mCommand.type = velocity != 0 ? kNoteOnType : kNoteOffType;
    mEngine.Command(mCommand, kCommandNote);
}

void HarvenProcessor::PolyPressure(std::int32_t note, std::int32_t pressure)
{
    mCommand.note = note;
    mCommand.pressure = static_cast<float>(pressure) * (1.0f / 127.0f);
    mEngine.Command(mCommand, kCommandPolyPressure);
}

void HarvenProcessor::ValueToText(std::uint32_t id)
{
    // Minimal until the value texts exist: no parameter has a text yet.
    (void)id;
    std::memset(mValueText, 0, sizeof mValueText);
}

bool HarvenProcessor::NotifyValue(std::uint8_t index, std::uint8_t value)
{
    if (index >= kKeyCount)
        return false;
    mNoteValues[index] = value;
    mNotePending = 1;
    return true;
}

std::string HarvenProcessor::GetParamName(std::uint32_t id)
{
    // Minimal until the parameter list exists: no parameter has a name yet.
    (void)id;
    return std::string();
}

void HarvenProcessor::PushProgramPacket(std::uint32_t id, std::int32_t index)
{
    float value = 0.0f;
    GetParameter(id, value);
    SetParameter(id, value);
    if (index < 0 || index >= kProgramPacketCount) {
        CLog::Instance()->Log("audioengine", CLog::kLevelError, "Not enough memory in the program packet queue");
        return;
    }
    ParameterPacket& packet = mProgramPackets[index];
    packet.mId = id;
    packet.mValue = value;
}

} // namespace Processor
} // namespace Velmora
