/*
 * Connects the host's parameter, render and state calls to the synthesis engine and to the program
 * record that holds the stored settings. A parameter set by the host is turned from 0..1 into its
 * stored unit, brought into range, written to the program and then applied to the engine; reading
 * runs the opposite way. Engine orders travel in one shared command record whose fields keep their
 * values between calls. Values going back to the host are collected behind pending flags, which
 * the two output getters clear when they hand the data over.
 */
#include "processor/shell/HarvenProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "log/Log.h"
#include "processor/engine/program/ParameterList.h"
#include "processor/engine/program/ParameterTexts.h"

namespace Velmora {
namespace Processor {

namespace {

constexpr float kDefaultSampleRate = 44100.0f;
constexpr float kLowestSampleRate = 8000.0f;
// Both limits are themselves accepted by SetSampleRate.
constexpr float kHighestSampleRate = 768000.0f;
constexpr std::uint32_t kTextParamSize = 256;

// The parameters whose rates follow the host tempo: LFO1_SYNC and LFO2_SYNC of every patch,
// ARP_SYNC and SYNC_DELAI.
constexpr std::int32_t kTempoSyncedCount = 18;

// Maps 0..17 to parameter ids: the first 16 alternate between the two LFOs, patch by patch, then
// come the arpeggiator and the delay. For example, i = 5 gives patch 2 and, being odd, LFO2_SYNC.
// kTempoSyncedCount has to match this layout.
constexpr std::uint32_t TempoSyncedId(std::int32_t i)
{
    if (i < 16) {
        const std::int32_t patch = i / 2;
        return (i % 2) != 0 ? ParameterList::IdOf(PatchParamB::kLFO2_SYNC, patch)
                            : ParameterList::IdOf(PatchParamB::kLFO1_SYNC, patch);
    }
    return i == 16 ? ParameterList::IdOf(GlobalParam2::kARP_SYNC) : ParameterList::IdOf(GlobalParam2::kSYNC_DELAI);
}

// Ids the parameter application answers itself.
constexpr std::uint32_t kParamTooltipUpdate = 2122;
// These two selectors act on a change of value, so they are singled out twice below:
// ApplyStoredValue leaves their field alone, and ReapplyAllParameters skips them.
constexpr std::uint32_t kParamProgrammerHigh = 2115;
constexpr std::uint32_t kParamProgrammerLow = 2116;

/** Whether `where` is a modulation slot's input or output selector: patch block B from
    MODULATION01_OUTPUT on holds output, input, output, ... */
bool IsSlotSelector(const ParameterList::Location& where, bool input)
{
    // The lower bound matters as much as the parity: an entry two places before the first selector
    // would give -2 % 2 = 0 and pass for an output selector.
    const std::int32_t first = static_cast<std::int32_t>(PatchParamB::kMODULATION01_OUTPUT);
    return where.mBlock == ParameterList::Block::kPatchB && where.mIndex >= first &&
           (where.mIndex - first) % 2 == (input ? 1 : 0);
}

/** Whether `id` is a momentary control: it has no stored value and reads back as 0. */
constexpr bool IsMomentary(std::uint32_t id)
{
    // 2115 and 2116 are missing from the ranges because the programmer selectors do keep a stored
    // value.
    return (id >= 2107 && id <= 2114) || (id >= 2117 && id <= 2120) || id == kParamTooltipUpdate || id == 2123;
}

/** The low 8 bits of x truncated toward zero; 0 for a value no integer holds. */
std::uint8_t LowByte(float x)
{
    // Converting a float outside the 64-bit range to an integer is undefined, so the range is
    // tested first. NaN fails both comparisons and also gives 0. Within range, 300.7 becomes 300
    // and then 44, and -1.5 becomes -1 and then 255.
    constexpr float kLimit = 9.2233720e18f; // below 2^63
    if (!(x > -kLimit && x < kLimit))
        return 0;
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(x)) & 0xFFu);
}

// GetStateBuffer hands the record out as raw bytes, so a change to its layout or size changes the
// saved state as well.
static_assert(sizeof(ProgramRecord) == HarvenProcessor::kProgramRecordSize, "the state chunk is the program record");

} // namespace

// Prepares the program, the packet ids and the card lists before StartEngine runs. The default
// program is a separate copy, from which SafeStoredValue takes a replacement when a stored value
// is not finite.
HarvenProcessor::HarvenProcessor()
{
    mProgram.mGlobal.mProgrammerHighLast = 1.0f;
    mProgram.mGlobal.mProgrammerLowLast = 1.0f;
    mProgram.mGlobal.mEditedPatch = 0.0f;
    mDefaultProgram.SetDefaults();
    mDefaultProgram.mGlobal.mProgrammerHighLast = 1.0f;
    mDefaultProgram.mGlobal.mProgrammerLowLast = 1.0f;

    // -1 marks an empty entry, since 0 is a valid card number.
    for (auto& list : mCardList)
        for (std::int32_t& card : list)
            card = -1;
    for (std::int32_t c = 0; c < kCardCount; ++c)
        mCardPackets[c].mId = kParamFirstCardLed + static_cast<std::uint32_t>(c);
    for (std::int32_t n = 0; n < kKeyCount; ++n)
        mNotePackets[n].mId = kParamFirstNoteColour + static_cast<std::uint32_t>(n);

    LogGlobalParametersWithoutRow();
    StartEngine();
}

HarvenProcessor::~HarvenProcessor()
{
    // The engine goes first, so that the log still exists while it shuts down.
    mEngine.Reset();
    CLog::DestroyInstance();
}

// Initialises the engine with the output channel count, then gives it the start rate, and only
// afterwards clears the routing tables and attaches the note bridge. mEngineStarted is what lets
// Render pull audio.
void HarvenProcessor::StartEngine()
{
    mCommand.count = mOutputChannelCount;
    mEngine.Init(mCommand);
    mCommand.value = mStartSampleRate;
    mEngine.Command(mCommand, EngineCode::kSampleRate);

    mEngineStarted = 1;
    // Render compares each block's tempo with this value, so a first block at exactly 120 does not
    // trigger the tempo update, while any other tempo does.
    mTempo = 120.0;

    for (std::int32_t c = 0; c < kCardCount; ++c) {
        // -1 means that the row has no input or output routed.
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
    float value = *rate;
    // Zero and NaN are replaced by the default rate and the call succeeds. Other values outside
    // the limits, including negative and infinite ones, return false and leave both mSampleRate
    // and the engine as they were.
    if (value == 0.0f || std::isnan(value)) {
        CLog::Instance()->Log("dsp", CLog::kLevelWarning,
                              "You're trying to set sample rate to 0, which is not supported. We automatically "
                              "force sample rate to 44100");
        value = kDefaultSampleRate;
    } else if (!(value >= kLowestSampleRate && value <= kHighestSampleRate)) {
        // The delay lines are sized by the rate and the filters tuned by it: a rate far outside
        // what audio hardware runs at would take gigabytes or give non-finite output.
        CLog::Instance()->Log("dsp", CLog::kLevelWarning, "Sample rate ", value,
                              " Hz is outside 8000..768000 Hz and is refused; the sample rate stays ",
                              mSampleRate, " Hz");
        return false;
    }
    mSampleRate = value;
    mCommand.value = value;
    mEngine.Command(mCommand, EngineCode::kSampleRate);
    return true;
}

// Reads a parameter as the host sees it, normally 0..1. Note colours are the exception: they come
// back as their raw byte, 0..255. Ids without a value of their own are answered before the program
// is consulted, and false is returned for ids outside the list and for the tooltip text, which is
// data.
bool HarvenProcessor::GetParameter(std::uint32_t id, float& value)
{
    const ParameterList::Location where = ParameterList::Locate(id);
    if (where.mBlock == ParameterList::Block::kUnused) {
        value = 0.0f;
        return true;
    }
    if (where.mBlock == ParameterList::Block::kNoteColour) {
        value = static_cast<float>(mNoteValues[where.mIndex]);
        return true;
    }
    if (where.mBlock == ParameterList::Block::kOutside || id == kParamTooltipText)
        return false;
    if (IsMomentary(id)) {
        value = 0.0f;
        return true;
    }
    float stored = 0.0f;
    mProgram.GetStoredValue(id, stored);
    value = mRanges[id].ToNormalised(stored);
    return true;
}

// Counterpart of GetParameter: note colours are stored as a byte without scaling, and the tooltip
// update triggers a text instead of storing anything. Everything else is converted, limited and
// applied.
bool HarvenProcessor::SetParameter(std::uint32_t id, float value)
{
    const ParameterList::Location where = ParameterList::Locate(id);
    switch (where.mBlock) {
    case ParameterList::Block::kUnused: return true;
    case ParameterList::Block::kNoteColour: mNoteValues[where.mIndex] = LowByte(value); return true;
    case ParameterList::Block::kOutside: return false;
    default: break;
    }
    if (id == kParamTooltipText)
        return false;
    if (id == kParamTooltipUpdate) {
        GetParamValueText(ParameterTexts::RequestedId(value));
        return true;
    }

    // The upper limit has to be tested before SafeStoredValue, which would otherwise clamp an
    // output selector that is too high to the last destination. NaN compares false here and goes
    // on to be replaced by the default.
    const float stored = mRanges[id].ToStored(value);
    if (stored > static_cast<float>(mRanges[id].max) && IsSlotSelector(where, false))
        return false; // no such destination: refused before anything changes
    return ApplyStoredValue(id, SafeStoredValue(id, stored));
}

// Makes a stored value fit to apply. Non-finite values become the parameter's default, or 0 if it
// has no field; a slot input out of range becomes "none" rather than its nearest neighbour; all
// others are clamped to their range.
float HarvenProcessor::SafeStoredValue(std::uint32_t id, float stored) const
{
    if (!std::isfinite(stored)) {
        const float* field = mDefaultProgram.Field(id);
        return field != nullptr ? *field : 0.0f;
    }
    const ParamRange range = id < kParamCount ? mRanges[id] : ParamRange{};
    // The upper test is against last + 1, so a fraction above the last input, such as last + 0.5,
    // is still accepted.
    if (IsSlotSelector(ParameterList::Locate(id), true))
        return stored >= 0.0f && stored < static_cast<float>(kSlotInputLast + 1) ? stored
                                                                                : static_cast<float>(kSlotInputNone);
    const float low = static_cast<float>(range.min);
    const float high = static_cast<float>(range.max);
    return stored < low ? low : (stored > high ? high : stored);
}

bool HarvenProcessor::ApplyStoredValue(std::uint32_t id, float stored)
{
    // A patch-programmer selector compares the new value with its field, the previous one, so
    // it stores the value itself.
    if (id != kParamProgrammerHigh && id != kParamProgrammerLow)
        mProgram.SetStoredValue(id, stored);

    const ParameterList::Block block = ParameterList::Locate(id).mBlock;
    // The program is already updated here. The patch branch passes only the id, whereas the global
    // branch also passes the value, which the programmer selectors need because their field still
    // holds the previous one.
    if (block == ParameterList::Block::kPatchA || block == ParameterList::Block::kPatchB)
        return ApplyPatchParameter(id);
    return ApplyGlobalParameter(id, stored);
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
    // snprintf cuts a long name to the buffer and still terminates it.
    std::snprintf(info.mName, sizeof info.mName, "%s", ParameterList::GetName(index));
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
    // The flag is cleared on the last line of this method, so finding it set means that the
    // previous call never got there. Sounding notes are stopped before rendering resumes.
    if (mRenderBusy != 0)
        mEngine.AllNotesOff(); // the previous block left by an exception
    mRenderBusy = 1;

    if (mEngineStarted != 0) {
        const double tempo = static_cast<double>(block.mTempo);
        if (tempo != mTempo) {
            // A host tempo of 0 is kept as 0.0001, so mTempo never becomes 0 here.
            mTempo = tempo == 0.0 ? static_cast<double>(0.0001f) : tempo;
            for (std::int32_t i = 0; i < kTempoSyncedCount; ++i) {
                const std::uint32_t id = TempoSyncedId(i);
                const float stored = *mProgram.Field(id);
                if (stored != 0.0f)
                    SetParameter(id, stored);
            }
        }
        std::int32_t count = frames;
        std::int32_t more = 0;
        mEngine.PullOutput(outputs[0], outputs[1], 0, count, more);
    }

    // While loading, the engine has still been run for this block and its output is then
    // overwritten with zeros, so this must stay after PullOutput.
    if (mLoading != 0) {
        for (std::int32_t c = 0; c < 2; ++c)
            std::memset(outputs[c], 0, sizeof(float) * static_cast<std::size_t>(frames));
    }
    mRenderBusy = 0;
}

// Returns one list per call, in order of priority: key colours, then program packets, then card
// voice counts. Lower lists wait for a later call. With nothing pending the card counts are sent,
// so the result is true on every path.
bool HarvenProcessor::GetOutputParameterChanges(ParameterPacket*& list, std::int32_t& count)
{
    if (mNotePending != 0) {
        // count is read as well as written: packets are filled from that entry on, so a count of 0
        // sends every key from the first packet.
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
    // The descriptor is rebuilt on each call, but list and count are set only if a text is
    // pending. The data pointer refers to mOutputText itself, not to a copy.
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

void HarvenProcessor::SilenceEngine()
{
    mEngine.Silence();
}

// Fills the table that GetParameter, SetParameter and SafeStoredValue use for conversion and
// limits, so it has to run before their results mean anything. It also puts the program back to
// its defaults, discarding current settings.
void HarvenProcessor::BuildParamRanges()
{
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        mRanges[id] = ParamRange::ForId(id);
    mProgram.mGlobal.mReserved5404 = 0.0f;
    mProgram.SetDefaults();
}

void HarvenProcessor::GetStateBuffer(void*& data, std::uint64_t& size)
{
    // This is the live program, not a copy. Bytes written through the pointer do not reach the
    // engine until ReapplyAllParameters is called.
    data = &mProgram;
    size = ProgramRecord::kSize;
}

void HarvenProcessor::ReapplyAllParameters()
{
    // The patch-programmer selectors are left out: setting them runs the programmer, which would
    // overwrite the lines just restored with a built-in voice or the (empty) save area. Their
    // last values are part of the restored program already.
    const std::uint32_t count = GetParamCount();
    // The first pass repairs every field, the programmer selectors included, before the second
    // applies any, so no parameter is applied while another still holds a raw restored value.
    for (std::uint32_t id = 0; id < count; ++id) {
        if (float* field = mProgram.Field(id))
            *field = SafeStoredValue(id, *field);
    }
    for (std::uint32_t id = 0; id < count; ++id) {
        if (id == kParamProgrammerHigh || id == kParamProgrammerLow)
            continue;
        float value = 0.0f;
        // Serves as a filter: ids that cannot be read, such as the tooltip text, are skipped.
        if (GetParameter(id, value))
            ReapplyParameter(id);
    }
}

void HarvenProcessor::ReapplyParameter(std::uint32_t id)
{
    // A stored value is applied as it is: scaling it to 0..1 and back can move a selector just
    // below its whole number (27 of 0..38 comes back as 26.9999981) and so change its setting.
    float stored = 0.0f;
    if (mProgram.GetStoredValue(id, stored)) {
        ApplyStoredValue(id, stored);
        return;
    }
    // Reached by ids without a stored value. A note colour survives this round trip unchanged, as
    // both directions use the plain byte.
    float value = 0.0f;
    GetParameter(id, value);
    SetParameter(id, value);
}

void HarvenProcessor::NoteEvent(std::int32_t note, std::int32_t velocity, std::int32_t channel)
{
    mCommand.note = note;
    mCommand.velocity = velocity;
    mCommand.channel = channel;
    // A velocity of 0 means note off, as in MIDI.
    mCommand.type = velocity != 0 ? EngineCommand::kNoteOn : EngineCommand::kNoteOff;
    mEngine.Command(mCommand, EngineCode::kNote);
}

void HarvenProcessor::PolyPressure(std::int32_t note, std::int32_t pressure)
{
    mCommand.note = note;
    // Scales MIDI pressure 0..127 to 0..1; for example, 64 gives about 0.504.
    mCommand.pressure = static_cast<float>(pressure) * (1.0f / 127.0f);
    mEngine.Command(mCommand, EngineCode::kPressure);
}

void HarvenProcessor::ValueToText(std::uint32_t id)
{
    float value = 0.0f;
    float companion = 0.0f;
    GetParameter(id, value);
    // Some texts depend on a second parameter. Without one, companion stays 0.
    const std::uint32_t companionId = ParameterTexts::GetCompanionId(id);
    if (companionId != ParameterTexts::kNoCompanion)
        GetParameter(companionId, companion);
    ParameterTexts::Format(id, value, companion, mValueText);
}

bool HarvenProcessor::NotifyValue(std::uint8_t index, std::uint8_t value)
{
    // The index is a byte and could exceed the key table, so higher values are refused. Several
    // reports for one key between two calls of GetOutputParameterChanges merge, and only the last
    // value is sent.
    if (index >= kKeyCount)
        return false;
    mNoteValues[index] = value;
    mNotePending = 1;
    return true;
}

std::string HarvenProcessor::GetParamName(std::uint32_t id)
{
    return ParameterList::GetName(id);
}

void HarvenProcessor::PushProgramPacket(std::uint32_t id, std::int32_t index)
{
    // The value is read and applied again before the index is checked, so a bad index loses only
    // the packet, not the parameter change. mProgramPacketPending is not raised here; the packets
    // go out only once it is set.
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
