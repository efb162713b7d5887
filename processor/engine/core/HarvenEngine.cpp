/*
 * Renders a polyphonic synthesizer voice by voice in blocks of fixed length. Init sets up the
 * modules, wires them with a table of default routes and puts the ring path at rest; other calls
 * need that to have succeeded. Each block, queued notes reach the envelopes, the envelopes decide
 * which voices sound, the modules fill their own ports, and MixVoice adds each sounding voice to
 * one of four stereo targets. The ring path, high-pass filters, chorus and delay then lead those
 * targets to the output. One command record per module type is shared by all callers and keeps its
 * fields between calls, so voice and state must be set before a command is sent.
 */
#include "processor/engine/core/HarvenEngine.h"
#include "processor/engine/voice/KeyPitchTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

namespace Velmora {
namespace Processor {

namespace {

constexpr int32_t kKeyCount = KeyPitchTable::kKeyCount;

// Envelope states that count as finished for the voice (Finished, Idle).
constexpr int32_t kEnvelopeFinished = EnvelopeGenerator::kStateFinished;
constexpr int32_t kEnvelopeIdle = EnvelopeGenerator::kStateIdle;

// UpdateVoice frees a voice only when both amplitude envelopes pass this test. One line still in
// its release keeps the whole voice sounding.
inline bool IsFinished(int32_t envelopeState)
{
    return envelopeState == kEnvelopeFinished || envelopeState == kEnvelopeIdle;
}

// tanh(i / 10) for i = 0..49, to six decimals: the soft clipper of the ring path.
std::array<float, 50> BuildSaturationTable()
{
    std::array<float, 50> table{};
    // Saturate limits its table position to 48.99999, so the highest read interpolates between
    // entries 48 and 49. A change to the entry count, the step of 0.1 or that limit has to change
    // all three. Example: i = 10 stores tanh(1.0) as 0.761594.
    for (int32_t i = 0; i < 50; ++i)
        table[i] = static_cast<float>(std::round(std::tanh(i / 10.0) * 1e6) / 1e6);
    return table;
}

// This may be filled during static initialisation rather than by the compiler. An engine must
// therefore not be initialised from another source file's static initialiser, which might run
// first and settle the ring path on zeros.
const std::array<float, 50> kSaturation = BuildSaturationTable();

// A block of zeros, read in place of a destination that no voice was mixed into.
alignas(16) const float kSilence[HarvenEngine::kBlockLength] = {};

// Removes values too small to matter, which would otherwise decay into slow denormal numbers in
// the smoothing recursions. 1e-40 disappears when 1e-25 is added, and the subtraction leaves 0,
// while 0.5 comes back unchanged because 1e-25 is far below its last bit. It relies on the
// compiler keeping the order of the two operations, so the code cannot be built with
// value-changing float optimisation.
inline float Flush(float x)
{
    return (x + 1e-25f) - 1e-25f;
}

// One-pole coefficient c(t) = 1 - exp(-1 / (t x samples per millisecond)).
float OnePole(float ms, float samplesPerMs)
{
    // Written as a negated comparison so that a NaN rate is caught as well as zero and negative
    // ones. A coefficient of 1 makes each smoother jump straight to its target.
    if (!(samplesPerMs > 0.0f))
        return 1.0f;
    // At 48 samples per millisecond and 10 ms this is 1 - exp(-1/480), about 0.0021 of the
    // remaining distance per step. The time holds for one step per sample; a smoother stepped once
    // per block, as the controllers are, needs as many blocks as it would have needed samples.
    return 1.0f - std::exp(-1.0f / (ms * samplesPerMs));
}

// Default wiring of every card: (source, destination), in the order they are made.
struct DefaultRoute
{
    int32_t source;
    int32_t destination;
};

using T = RouteTarget;
using O = RouteOrigin;
constexpr int32_t Out(RouteOrigin origin, int32_t instance, int32_t output)
{
    return RouteSourceId(origin, instance, output);
}
constexpr int32_t In(RouteTarget target, int32_t instance, int32_t input)
{
    return RouteDestinationId(target, instance, input);
}

// ConnectRoute fills the first free slot of an input, so where several entries feed the same
// input, their order here decides which slot each one gets. The modules also receive their
// connections in this order.
constexpr DefaultRoute kDefaultRoutes[] = {
    // oscillators into their amplifiers
    {Out(O::kOscillator, 0, VoiceOscillator::kOutputMain), In(T::kAmp, 0, AmpStage::kInputSignal)},
    {Out(O::kOscillator, 1, VoiceOscillator::kOutputMain), In(T::kAmp, 1, AmpStage::kInputSignal)},
    // the gate into the four envelopes
    {Out(O::kVoicePort, 0, kGatePort), In(T::kEnvelope, 0, EnvelopeGenerator::kGateInput)},
    {Out(O::kVoicePort, 0, kGatePort), In(T::kEnvelope, 1, EnvelopeGenerator::kGateInput)},
    {Out(O::kVoicePort, 0, kGatePort), In(T::kEnvelope, 2, EnvelopeGenerator::kGateInput)},
    {Out(O::kVoicePort, 0, kGatePort), In(T::kEnvelope, 3, EnvelopeGenerator::kGateInput)},
    // envelopes into the filters and amplifiers
    {Out(O::kEnvelope, 0, 0), In(T::kFilter, 0, VoiceFilter::kEnvelopeInput)},
    {Out(O::kEnvelope, 0, 0), In(T::kFilter, 2, VoiceFilter::kEnvelopeInput)},
    {Out(O::kEnvelope, 1, 0), In(T::kAmp, 0, AmpStage::kInputEnvelope)},
    {Out(O::kEnvelope, 2, 0), In(T::kFilter, 1, VoiceFilter::kEnvelopeInput)},
    {Out(O::kEnvelope, 2, 0), In(T::kFilter, 3, VoiceFilter::kEnvelopeInput)},
    {Out(O::kEnvelope, 3, 0), In(T::kAmp, 1, AmpStage::kInputEnvelope)},
    // pressure into the filters
    {Out(O::kVoicePort, 0, kPressurePort), In(T::kFilter, 0, VoiceFilter::kDepthInput)},
    {Out(O::kVoicePort, 0, kPressurePort), In(T::kFilter, 1, VoiceFilter::kDepthInput)},
    {Out(O::kVoicePort, 0, kPressurePort), In(T::kFilter, 2, VoiceFilter::kDepthInput)},
    {Out(O::kVoicePort, 0, kPressurePort), In(T::kFilter, 3, VoiceFilter::kDepthInput)},
    // velocity into the filters
    {Out(O::kVoicePort, 0, kVelocityPort), In(T::kFilter, 0, VoiceFilter::kSecondAmountInput)},
    {Out(O::kVoicePort, 0, kVelocityPort), In(T::kFilter, 1, VoiceFilter::kSecondAmountInput)},
    {Out(O::kVoicePort, 0, kVelocityPort), In(T::kFilter, 2, VoiceFilter::kSecondAmountInput)},
    {Out(O::kVoicePort, 0, kVelocityPort), In(T::kFilter, 3, VoiceFilter::kSecondAmountInput)},
    // pressure and velocity into the amplifiers
    {Out(O::kVoicePort, 0, kPressurePort), In(T::kAmp, 0, AmpStage::kInputAmountB)},
    {Out(O::kVoicePort, 0, kPressurePort), In(T::kAmp, 1, AmpStage::kInputAmountB)},
    {Out(O::kVoicePort, 0, kVelocityPort), In(T::kAmp, 0, AmpStage::kInputAmountA)},
    {Out(O::kVoicePort, 0, kVelocityPort), In(T::kAmp, 1, AmpStage::kInputAmountA)},
    // vibrato, pitch wheel and pressure into the oscillators
    {Out(O::kVibrato, 0, 0), In(T::kOscillator, 0, VoiceOscillator::kInputPitchLfo)},
    {Out(O::kVibrato, 0, 0), In(T::kOscillator, 1, VoiceOscillator::kInputPitchLfo)},
    {Out(O::kVoicePort, 0, kPitchWheelPort), In(T::kOscillator, 0, VoiceOscillator::kInputRange)},
    {Out(O::kVoicePort, 0, kPitchWheelPort), In(T::kOscillator, 1, VoiceOscillator::kInputRange)},
    {Out(O::kVoicePort, 0, kPressurePort), In(T::kOscillator, 0, VoiceOscillator::kInputDepth)},
    {Out(O::kVoicePort, 0, kPressurePort), In(T::kOscillator, 1, VoiceOscillator::kInputDepth)},
    // vibrato into the filters
    {Out(O::kVibrato, 0, 0), In(T::kFilter, 0, VoiceFilter::kLfoInput)},
    {Out(O::kVibrato, 0, 0), In(T::kFilter, 1, VoiceFilter::kLfoInput)},
    {Out(O::kVibrato, 0, 0), In(T::kFilter, 2, VoiceFilter::kLfoInput)},
    {Out(O::kVibrato, 0, 0), In(T::kFilter, 3, VoiceFilter::kLfoInput)},
    // keyboard brilliance into the filters
    {Out(O::kVoicePort, 0, kBrillianceScalePort), In(T::kFilter, 0, VoiceFilter::kDirectCutoffInput)},
    {Out(O::kVoicePort, 0, kBrillianceScalePort), In(T::kFilter, 1, VoiceFilter::kDirectCutoffInput)},
    {Out(O::kVoicePort, 0, kBrillianceScalePort), In(T::kFilter, 2, VoiceFilter::kDirectCutoffInput)},
    {Out(O::kVoicePort, 0, kBrillianceScalePort), In(T::kFilter, 3, VoiceFilter::kDirectCutoffInput)},
    // vibrato and keyboard level into the amplifiers
    {Out(O::kVibrato, 0, 0), In(T::kAmp, 0, AmpStage::kInputVibrato)},
    {Out(O::kVibrato, 0, 0), In(T::kAmp, 1, AmpStage::kInputVibrato)},
    {Out(O::kVoicePort, 0, kLevelScalePort), In(T::kAmp, 0, AmpStage::kInputLevel)},
    {Out(O::kVoicePort, 0, kLevelScalePort), In(T::kAmp, 1, AmpStage::kInputLevel)},
    // line II resets line I (sync)
    {Out(O::kOscillator, 1, VoiceOscillator::kOutputSync),
     In(T::kOscillator, 0, VoiceOscillator::kInputSync)},
};

/** Once, for card 0: the highest pressure of all voices drives the vibrato rate. */
constexpr DefaultRoute kVibratoRateRoute = {Out(O::kGlobalPort, 0, kHighestPressurePort),
                                            In(T::kVibrato, 0, GlobalModOscillator::kRateInput)};

} // namespace

// ============================================================================================
// Construction

HarvenEngine::HarvenEngine()
{
    // GetRouteSlot does not ask whether the engine is ready, so the table has to read as free (-1)
    // from construction on.
    for (auto& destination : mRoutes)
        for (auto& card : destination)
            for (int32_t& slot : card)
                slot = -1;
}

HarvenEngine::~HarvenEngine()
{
    Reset();
}

// Pulls a number outside the range to the nearest valid voice, so -3 becomes 0, and the result can
// index the voice arrays without a further check.
int32_t HarvenEngine::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

int32_t HarvenEngine::ClampZone(int32_t zone)
{
    return std::min(std::max(zone, 0), kZoneCount - 1);
}

int32_t HarvenEngine::ClampCard(int32_t card)
{
    return std::min(std::max(card, 0), kCardCount - 1);
}

bool HarvenEngine::IsReady() const
{
    return mReady != 0;
}

void HarvenEngine::SetNoteReporter(INoteReporter* reporter)
{
    // Reset leaves this pointer alone, so a reporter set before Init stays in place through it and
    // through later calls of Init.
    mNoteReporter = reporter;
}

// ============================================================================================
// Initialisation

int32_t HarvenEngine::Init(const EngineCommand& record)
{
    // Releases whatever an earlier Init built, so that Init can be repeated. It has to come before
    // the fields below are filled.
    Reset();
    // This rate serves the engine's own coefficients and block times. The modules are set up at
    // 44100 and receive their rate from SetSampleRate, which does not change the values made here,
    // so both calls have to be given the same rate.
    mSampleRate = record.value;
    mSamplesPerMs = mSampleRate * 0.001f;
    mOutputChannelCount = record.count;
    mSemitoneRatio = std::pow(2.0, 1.0 / 12.0);

    mTables = LookupTables::Shared();
    // The order counts: the modules need the tables, and the buffers need the block length that
    // SetUpModules reads from the oscillator. If a step fails, Reset releases the modules already
    // set up, the engine stays not ready and the caller gets 1.
    if (mTables == nullptr || SetUpModules() != 0 || !AllocateBuffers()) {
        Reset();
        return 1;
    }
    // Has to run before InitialiseValues, because it replaces the whole of mGlobals with defaults
    // and would wipe the values set there.
    InitialiseVoices();
    InitialiseValues();
    // ConnectRoute refuses to work while this is 0, so it is set before the default routes are
    // made.
    mReady = 1;
    SettleRingPath();
    MakeDefaultRoutes();

    for (int32_t v = 0; v < kVoiceCount; ++v) {
        // Caches the addresses of the amplifier output samples for MixVoice. They point into
        // buffers owned by the amplifiers, so they hold only until those are released, and Reset
        // clears them for that reason.
        mAmpOutput[v][0] = mAmps[0].AcquireOutput(2, v)->mData;
        mAmpOutput[v][1] = mAmps[1].AcquireOutput(2, v)->mData;
    }

    // Mixer channels 1, 3 and 5 add into 0, 2 and 4 (the sine-mix stages of the two lines).
    static constexpr float kLevels[6] = {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    static constexpr int32_t kModes[6] = {0, 1, 0, 1, 0, 1};
    for (int32_t channel = 0; channel < 6; ++channel) {
        for (int32_t v = 0; v < kVoiceCount; ++v) {
            // One record serves both commands: channel and voice are set once and stay in place
            // while first the level and then the mode is sent.
            mMixerCommand.channel = channel;
            mMixerCommand.voice = v;
            mMixerCommand.level = kLevels[channel];
            mMixer.Command(mMixerCommand, VoiceMixer::kLevelCode);
            mMixerCommand.mode = kModes[channel];
            mMixer.Command(mMixerCommand, VoiceMixer::kModeCode);
        }
    }
    return 0;
}

int32_t HarvenEngine::SetUpModules()
{
    constexpr int32_t kSetUpRate = 44100;

    mOscCommand.voiceCount = kVoiceCount;
    mOscCommand.sineTable = mTables->GetSine();
    mOscCommand.sineTableSize = LookupTables::kSineSize;
    mOscCommand.semitoneTable = mTables->GetSemitoneRatios();
    mOscCommand.semitoneTableSize = LookupTables::kSemitoneSize;
    if (mOscillators[0].SetUp(mOscCommand, kSetUpRate, 1) != 0 ||
        mOscillators[1].SetUp(mOscCommand, kSetUpRate, 2) != 0)
        return 1;

    // The oscillator fixes block and history; every other module is set up to the same shape.
    const ModuleGeometry geometry = mOscillators[0].GetGeometry();
    mBlockLength = geometry.blockLength;
    // Two blocks are enough because PullOutput renders only when the queue holds less than the
    // request and hands out what it can at once, which leaves less than one block between calls.
    // Were the block 32 samples, a rest of 31 plus a new block would make 63 of 64.
    mFifoCapacity = 2 * mBlockLength;
    mHistoryLength = geometry.historyLength;
    mBufferLength = geometry.BufferLength();

    mFilterCommand.geometry = geometry;
    mFilterCommand.tangent = mTables->DescribeTangent();
    mFilterCommand.exponential = mTables->DescribeExponential();
    for (VoiceFilter& filter : mFilters) {
        if (filter.SetUp(mFilterCommand, VoiceFilter::kSetUpCode, kSetUpRate) != 0)
            return 1;
    }

    // By the default routes banks 0 and 2 drive the filters, and banks 1 and 3 the amplifiers, one
    // bank of each kind per line. UpdateVoice reads voice states from banks 1 and 3, so the
    // positions in this list are fixed by more than the routing.
    static constexpr int32_t kEnvelopeModes[4] = {1, 2, 1, 2};
    mEnvCommand.geometry = geometry;
    for (int32_t bank = 0; bank < 4; ++bank) {
        mEnvCommand.mode = kEnvelopeModes[bank];
        if (mEnvelopes[bank].SetUp(mEnvCommand, EnvelopeGenerator::kSetUpCode, kSetUpRate) != 0)
            return 1;
        // Carries over a choice that EnableShortcuts may have made before Init. The envelopes
        // receive the address of the engine's counter, so the counter has to outlive them.
        mEnvelopes[bank].WatchGateWrites(mGateWatch ? &mGateWrites : nullptr);
    }

    mAmpCommand.geometry = geometry;
    for (AmpStage& amp : mAmps) {
        if (amp.SetUp(mAmpCommand, AmpStage::kSetUpCode, kSetUpRate) != 0)
            return 1;
    }

    mVibratoCommand.geometry = geometry;
    // The table is taken from the first oscillator and not from mTables, so the oscillators must
    // already be set up at this point.
    mVibratoCommand.sineTable = mOscillators[0].GetSineTable();
    mVibratoCommand.tableSize = mOscillators[0].GetSineTableSize();
    if (mVibrato.SetUp(mVibratoCommand, GlobalModOscillator::kSetUpCode, kSetUpRate) != 0)
        return 1;

    mLfoCommand.geometry = geometry;
    mLfoCommand.sineTable = mTables->GetSine();
    mLfoCommand.tableSize = LookupTables::kSineSize;
    for (ModLfo& lfo : mLfos) {
        if (lfo.SetUp(mLfoCommand, ModLfo::kSetUpCode, kSetUpRate) != 0)
            return 1;
    }

    mMixerCommand.geometry = geometry;
    if (mMixer.SetUp(mMixerCommand, VoiceMixer::kSetUpCode, kSetUpRate) != 0)
        return 1;

    mRingCommand.sampleRate = static_cast<float>(kSetUpRate);
    mRingCommand.geometry = geometry;
    mRingCommand.sineTable = mTables->GetSine();
    mRingCommand.sineTableSize = LookupTables::kSineSize;
    for (RingModulator& ring : mRingModulators) {
        if (ring.SetUp(mRingCommand) != 0)
            return 1;
    }

    ChorusSetUp chorus;
    chorus.sampleRate = static_cast<float>(kSetUpRate);
    chorus.geometry = geometry;
    chorus.sineTable = mTables->GetSine();
    chorus.sineTableSize = LookupTables::kSineSize;
    if (mChorus.SetUp(chorus) != 0)
        return 1;
    mGlobals.ringModOn = 0;
    mGlobals.chorusRunning = 0;
    mChorusSettings.mode = 1;

    if (mDelay.SetUp(kSetUpRate) != 0)
        return 1;
    mGlobals.delayRunning = 0;

    if (mLevelStage.SetUp(kSetUpRate) != 0)
        return 1;

    mSlotsCommand.geometry = geometry;
    return mAmountSlots.SetUp(mSlotsCommand, ModAmountSlots::kSetUpCode, kSetUpRate);
}

bool HarvenEngine::AllocateBuffers()
{
    // Turns a failed allocation into a return value, so that Init can clean up and answer 1
    // instead of letting the exception out.
    try {
        for (std::vector<float>& channel : mFifo)
            channel.assign(static_cast<size_t>(mFifoCapacity), 0.0f);
        for (std::vector<float>& channel : mUpsampled)
            channel.assign(static_cast<size_t>(2 * mBlockLength), 0.0f);
    } catch (const std::bad_alloc&) {
        return false;
    }
    mFifoFill = 0;
    // Ports lie row by row, one row per kind of signal with one port for each voice: row r, voice
    // v is port r x kVoiceCount + v. With 16 voices, row 2 and voice 3 would be port 35. If the
    // first allocation fails the second is not tried, and Init's Reset releases what exists.
    return mVoiceSources.Allocate(kVoicePortRows * kVoiceCount, mBlockLength, mHistoryLength,
                                  SignalPort::kKindBlock) &&
           mGlobalSources.Allocate(kGlobalPortRows, mBlockLength, mHistoryLength, SignalPort::kKindControl);
}

void HarvenEngine::InitialiseVoices()
{
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        mVoices[v] = EngineVoice();
        // Replacing the voice also rewrites its gate record. Envelopes that watch this counter
        // must see that as a write, or they could go on from the old record.
        ++mGateWrites;
        // Passed to the amplifiers with their next block and cleared straight after it, so the
        // request lasts for one block.
        mGainSnap[v] = 1;
        // Sources fed once per block carry a control signal; the gate port carries the record.
        mVoiceSources.Port(kPitchWheelPort * kVoiceCount + v).mKind = SignalPort::kKindControl;
        SignalPort& gate = mVoiceSources.Port(kGatePort * kVoiceCount + v);
        gate.mKind = SignalPort::kKindControl;
        gate.mPortKind = SignalPort::kPortGate;
        // The port points at the record inside mVoices, not at a copy. Assigning a new EngineVoice
        // over an element is fine, but the elements must keep their addresses for as long as the
        // ports exist.
        gate.mAux = &mVoices[v].gate;
    }
    mGlobalSources.Port(kHighestPressurePort).mKind = SignalPort::kKindBlock; // a block of samples
    // Reset releases the modules without touching this table. Entries left from an earlier Init
    // would make ConnectRoute find the slots taken and refuse the default routes.
    for (auto& destination : mRoutes)
        for (auto& card : destination)
            for (int32_t& slot : card)
                slot = -1;
    mGlobals = EngineGlobals();
}

void HarvenEngine::InitialiseValues()
{
    mGlobals.fixedPitchValue = 261.62f;
    mGlobals.masterTune = 1.0f;
    mGlobals.masterVolume = 1.0f;
    // KeyPitch takes exactly 1 to mean no portamento when the pedal does not control it, so new
    // engines play without a glide.
    mGlobals.glideCoefficient = 1.0f;
    mGlobals.glideStep = 1.0f;
    mGlobals.voicesPerCard = 1;
    // Comes before the zones are reset, because they are given the phrase window that is computed
    // here.
    ComputeRateValues();
    mArpeggiator.Reset();
    // The arpeggiator counts time in blocks, so it needs the length of a block in milliseconds. At
    // 48 samples per millisecond, a block of 64 would last about 1.33 ms.
    mArpeggiator.SetMsPerBlock(mSamplesPerMs > 0.0f ? mBlockLength / mSamplesPerMs : 0.0f);
    mNoteRing.Clear();
    for (KeyboardZone& zone : mZones)
        zone.Reset(mPhraseWindow);
    std::fill(std::begin(mNextRow), std::end(mNextRow), 0);
    mChaos.Seed(0.1, 0.9999999);
}

void HarvenEngine::ComputeRateValues()
{
    mCoef08ms = OnePole(0.8f, mSamplesPerMs);
    mCoef002ms = OnePole(0.02f, mSamplesPerMs);
    mCoef3ms[0] = mCoef3ms[1] = OnePole(3.0f, mSamplesPerMs);
    mCoef10ms = OnePole(10.0f, mSamplesPerMs);
    // The number of blocks in 200 ms, rounded down, to be compared with a zone's phraseAge, which
    // grows by one per block. With 48 samples per millisecond and a block of 64 it would be 48 /
    // 64 x 200 = 150 blocks.
    mPhraseWindow = mBlockLength > 0 ? static_cast<int32_t>(mSamplesPerMs / mBlockLength * 200.0f) : 0;
}

void HarvenEngine::MakeDefaultRoutes()
{
    // The result of ConnectRoute is not looked at here, so an entry added to the table must fit
    // into the slots its input has; one beyond the capacity is refused and leaves no connection.
    for (const DefaultRoute& route : kDefaultRoutes) {
        for (int32_t card = 0; card < kCardCount; ++card)
            ConnectRoute(route.source, route.destination, card);
    }
    ConnectRoute(kVibratoRateRoute.source, kVibratoRateRoute.destination, 0);
}

void HarvenEngine::SetSampleRate(float rate)
{
    if (mReady == 0)
        return;

    // Every voice is freed, and one block with all voices free clears the modules' buffers.
    FreeEveryVoice();
    // The envelopes run first so that they take the idle commands just sent before any other
    // module renders its block.
    for (EnvelopeGenerator& envelope : mEnvelopes)
        envelope.ProcessBlock();
    mOscillators[0].ProcessBlock();
    mOscillators[1].ProcessBlock();
    for (VoiceFilter& filter : mFilters)
        filter.ProcessBlock();
    // A rate of zero gives a period of 0 instead of a division by zero.
    const float period = mSampleRate > 0.0f ? 1.0f / mSampleRate : 0.0f;
    mBusFilters[0].Init(period);
    mBusFilters[1].Init(period);
    // Follows the Init of the bus filters because it also sets the input history they start from.
    SettleRingPath();
    mMixer.ProcessBlock();
    mAmountSlots.ProcessBlock();
    mLfos[0].ProcessBlock();
    mLfos[1].ProcessBlock();
    mVibrato.ProcessBlock();
    mAmps[0].ProcessBlock(mGainSnap);
    mAmps[1].ProcessBlock(mGainSnap);

    // The modules change rate only now, after the clearing block, so no voice sounds across the
    // change. A module added to the engine has to appear both in that block and in this list.
    for (VoiceFilter& filter : mFilters)
        filter.SetSampleRate(rate);
    mOscillators[0].SetSampleRate(rate);
    mOscillators[1].SetSampleRate(rate);
    for (EnvelopeGenerator& envelope : mEnvelopes)
        envelope.SetSampleRate(rate);
    mAmps[0].SetSampleRate(rate);
    mAmps[1].SetSampleRate(rate);
    mMixer.SetSampleRate(rate);
    mAmountSlots.SetSampleRate(rate);
    mRingModulators[0].SetSampleRate(rate);
    mRingModulators[1].SetSampleRate(rate);
    mDelay.SetSampleRate(rate);
    mChorus.SetSampleRate(rate);
    mLevelStage.SetSampleRate(rate);
    mLfos[0].SetSampleRate(rate);
    mLfos[1].SetSampleRate(rate);
    mVibrato.SetSampleRate(rate);

    mArpeggiator.SetMsPerBlock(mSamplesPerMs > 0.0f ? mBlockLength / mSamplesPerMs : 0.0f);
    // Every voice is free now, so the next note starts a new phrase in every zone.
    for (KeyboardZone& zone : mZones)
        zone.phraseAge = mPhraseWindow + 1;
}

void HarvenEngine::FreeEveryVoice()
{
    // Tells each module that holds voice state, as well as the engine's own records. Clearing the
    // records alone would leave the modules rendering. The envelopes go idle only when their next
    // block runs, so callers follow this with one.
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        mEnvCommand.voice = v;
        CommandEnvelopes(EnvelopeGenerator::kIdle);
        // Setting the previous state too makes the next note count as starting, so that MixVoice
        // takes its gains and pan at once instead of gliding from those of an old note.
        mVoices[v].voiceState = mVoices[v].previousVoiceState = kVoiceFree;
        mAmpCommand.voice = v;
        mAmpCommand.state = kVoiceFree;
        mAmps[0].Command(mAmpCommand, AmpStage::kStateCode);
        mAmps[1].Command(mAmpCommand, AmpStage::kStateCode);
        mFilterCommand.voice = v;
        mFilterCommand.state = kVoiceFree;
        for (VoiceFilter& filter : mFilters)
            filter.Command(mFilterCommand, VoiceFilter::kStateCode);
        mOscCommand.voice = v;
        mOscCommand.state = kVoiceFree;
        mOscillators[0].Command(mOscCommand, VoiceOscillator::kStateCode);
        mOscillators[1].Command(mOscCommand, VoiceOscillator::kStateCode);
        mMixerCommand.voice = v;
        mMixerCommand.state = kVoiceFree;
        mMixer.Command(mMixerCommand, VoiceMixer::kStateCode);
        mSlotsCommand.voice = v;
        mSlotsCommand.state = kVoiceFree;
        mAmountSlots.Command(mSlotsCommand, ModAmountSlots::kStateCode);
    }
}

void HarvenEngine::Reset()
{
    // Cleared first, so that calls which check it do nothing from here on, including after a
    // failed Init.
    mReady = 0;
    for (VoiceFilter& filter : mFilters)
        filter.ReleaseBuffers();
    mOscillators[0].ReleaseBuffers();
    mOscillators[1].ReleaseBuffers();
    for (EnvelopeGenerator& envelope : mEnvelopes)
        envelope.ReleaseBuffers();
    mAmps[0].ReleaseBuffers();
    mAmps[1].ReleaseBuffers();
    mLfos[0].ReleaseBuffers();
    mLfos[1].ReleaseBuffers();
    mVibrato.ReleaseBuffers();
    mMixer.ReleaseBuffers();
    mAmountSlots.ReleaseBuffers();
    mChorus.Free();
    mDelay.Free();
    // Swapping with an empty vector gives the memory back, which clear() need not do. The empty
    // queue is also what PullOutput tests before it reads.
    for (std::vector<float>& channel : mFifo)
        std::vector<float>().swap(channel);
    for (std::vector<float>& channel : mUpsampled)
        std::vector<float>().swap(channel);
    // These pointed into the amplifier buffers released above and would dangle.
    for (auto& outputs : mAmpOutput)
        outputs[0] = outputs[1] = nullptr;
    mVoiceSources.Release();
    mGlobalSources.Release();
    // Let go after the modules, which were handed pointers into these tables during set-up.
    mTables.reset();
    mFifoFill = 0;
}

// ============================================================================================
// Block rendering

int32_t HarvenEngine::PullOutput(float* channel0, float* channel1, int32_t offset, int32_t& count,
                                 int32_t& more)
{
    // On entry count is the number of samples wanted, on return the number delivered. A negative
    // request is treated as 0.
    const int32_t requested = std::max(count, 0);
    if (mReady == 0 || mFifo[0].empty()) {
        // Nothing to pull from: deliver silence rather than stale samples.
        if (channel0 != nullptr)
            std::fill_n(channel0 + offset, requested, 0.0f);
        if (channel1 != nullptr && mOutputChannelCount == 2)
            std::fill_n(channel1 + offset, requested, 0.0f);
        more = 0;
        return 0;
    }
    if (mFifoFill == 0 && requested == mBlockLength && mOutputChannelCount == 2 && channel0 != nullptr &&
        channel1 != nullptr) {
        // Exactly one block with the queue empty: it is rendered where the caller wants it, as
        // the queue would have handed it over, and the queue stays empty.
        RenderBlockInto(channel0 + offset, channel1 + offset);
        more = 0;
        return 0;
    }
    // At most one block is rendered per call, so a longer request is answered in part. With a
    // block of 64, an empty queue and a request for 100, count comes back as 64 and more as 0; the
    // caller has to ask again for the other 36.
    if (mFifoFill < requested) {
        RenderBlock();
        mFifoFill += mBlockLength;
    }
    const int32_t n = std::min(mFifoFill, requested);
    count = n;
    if (n > 0) {
        // With one output channel only the first queue is handed out. The second is still written
        // by each block at the same position but is not read.
        const int32_t channels = mOutputChannelCount == 2 ? 2 : 1;
        float* outputs[2] = {channel0, channel1};
        for (int32_t c = 0; c < channels; ++c) {
            std::vector<float>& fifo = mFifo[c];
            // A null channel still has its samples removed from the queue, so both channels stay
            // in step.
            if (outputs[c] != nullptr)
                std::copy(fifo.begin(), fifo.begin() + n, outputs[c] + offset);
            // Moves the rest to the front. The ranges may overlap because the copy runs towards
            // the start, which std::copy allows only if the target lies before the source; n > 0
            // above makes sure of that.
            std::copy(fifo.begin() + n, fifo.begin() + mFifoFill, fifo.begin());
        }
        mFifoFill -= n;
    }
    more = mFifoFill > 0 ? 1 : 0;
    return 0;
}

// The fixed order of one block: notes, arpeggiator, envelopes, controllers, voice updates,
// module blocks, voice mix, ring path, bus filters, effects, output.
void HarvenEngine::RenderBlock()
{
    // Refuses to write beyond the end of the queue. The fill count is not advanced here:
    // PullOutput adds the block after this returns.
    if (mReady == 0 || mFifoFill + mBlockLength > mFifoCapacity)
        return;
    RenderBlockInto(mFifo[0].data() + mFifoFill, mFifo[1].data() + mFifoFill);
}

void HarvenEngine::RenderBlockInto(float* fifo0, float* fifo1)
{
    static_assert(VoiceOscillator::kBlockLength == kBlockLength,
                  "the engine's buses hold one block of the oscillator's length");

    // Notes come before the envelopes so that a gate set by a note is seen in the same block. The
    // envelopes in turn come before UpdateVoice, which reads their new states to decide whether a
    // voice sounds.
    DrainNoteRing();
    if (mArpeggiator.IsOn() != 0)
        StepArpeggiator();
    for (EnvelopeGenerator& envelope : mEnvelopes)
        envelope.ProcessBlock();
    UpdateGlobalControllers();

    bool startRing = false;
    float highest = 0.0f;
    // The call stands to the left of the || on purpose: UpdateVoice has to run for every voice,
    // and with the operands swapped the first voice that asked for the ring would stop the updates
    // of those after it.
    for (int32_t v = 0; v < kVoiceCount; ++v)
        startRing = UpdateVoice(v, highest) || startRing;
    mGlobals.highestPressure = Flush(mGlobals.highestPressure +
                                     (highest - mGlobals.highestPressure) * mCoef3ms[0]);
    // Written before the vibrato runs, because the default route of card 0 uses this port for the
    // vibrato rate.
    mGlobalSources.Port(kHighestPressurePort).mData[0] = mGlobals.highestPressure;

    // Sent in every block while the arpeggiator is off. While it is on, the ring modulators get
    // neither start nor stop from this place.
    if (mArpeggiator.IsOn() == 0)
        CommandRingModulators(startRing ? RingModulator::kStart : RingModulator::kStop);

    // The order follows the signal: modulators first, then oscillators, the mixer and amount
    // slots, the filters, and the amplifiers last. MixVoice reads the amplifier outputs directly,
    // so it can only run after them.
    mVibrato.ProcessBlock();
    mLfos[0].ProcessBlock();
    mLfos[1].ProcessBlock();
    mOscillators[0].ProcessBlock();
    mOscillators[1].ProcessBlock();
    mMixer.ProcessBlock();
    mAmountSlots.ProcessBlock();
    VoiceFilter::ProcessBlocks(mFilters, 4);
    AmpStage::ProcessBlocks(mAmps, 2, mGainSnap);
    std::fill(std::begin(mGainSnap), std::end(mGainSnap), 0);


    // Every destination starts the mix untaken (see MixTarget). Retrigger, taken-over and
    // released are one-block pulses, and nothing after the mix reads them.
    std::fill(std::begin(mMixUsed), std::end(mMixUsed), false);
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        EngineVoice& voice = mVoices[v];
        // A voice that went free in this block was still announced to the modules, but it is not
        // mixed any more.
        if (voice.voiceState == kVoiceSounding)
            MixVoice(v, fifo0, fifo1);
        // Updated after MixVoice, which compares the two states to recognise the first block of a
        // voice.
        voice.previousVoiceState = voice.voiceState;
        // Written only where a pulse is set: in a block without notes, none is.
        GateRecord& gate = voice.gate;
        if ((gate.mRetrigger | gate.mTakenOver | gate.mReleased) != 0) {
            gate.mRetrigger = 0;
            gate.mTakenOver = 0;
            gate.mReleased = 0;
        }
    }

    // Writes all four ring buses even when no voice used them, so the filters and sums below can
    // read them without asking mMixUsed.
    RunRingPath();

    // The clipper works around an offset and leaves a small constant on the ring buses, even in
    // silence. The 10 Hz high-pass takes it out before the buses reach the output.
    for (int32_t c = 0; c < 2; ++c) {
        mBusFilters[c].SetFrequency(10.0f);
        mBusFilters[c].SetBandwidth(1.0f);
        mBusFilters[c].SetType(BiquadFilter::kHighPass);
    }
    BiquadFilter::ProcessStereoPair(mBusFilters[0], mRingBuses[0], mRingBuses[1], mBusFilters[1],
                                    mRingBuses[2], mRingBuses[3], kBlockLength);

    // Each sum below is what adding to a cleared block gives where no voice was mixed in.
    float* effects0 = mEffectsBus[0];
    float* effects1 = mEffectsBus[1];
    const bool effectsUsed = mMixUsed[kMixEffects];
    const float* effectsIn0 = effectsUsed ? effects0 : kSilence;
    const float* effectsIn1 = effectsUsed ? effects1 : kSilence;
    for (int32_t i = 0; i < kBlockLength; ++i) {
        effects0[i] = effectsIn0[i] + mRingBuses[2][i];
        effects1[i] = effectsIn1[i] + mRingBuses[3][i];
    }
    // Both effects work in place and in this order, so the delay repeats the chorused sound. An
    // effect that is off leaves the bus as it is, and the voices on it are still heard dry.
    if (mGlobals.chorusRunning != 0)
        mChorus.Process(effects0, effects1, effects0, effects1, kBlockLength);
    if (mGlobals.delayRunning != 0)
        mDelay.Process(effects0, effects1, effects0, effects1, kBlockLength);

    // The target may be the caller's own buffer with unknown content. It is read back only when a
    // voice was mixed straight into it; otherwise the sum starts from silence.
    const bool direct = mMixUsed[kMixDirect];
    const float* fifoIn0 = direct ? fifo0 : kSilence;
    const float* fifoIn1 = direct ? fifo1 : kSilence;
    for (int32_t i = 0; i < kBlockLength; ++i) {
        fifo0[i] = fifoIn0[i] + (effects0[i] + mRingBuses[0][i]);
        fifo1[i] = fifoIn1[i] + (effects1[i] + mRingBuses[1][i]);
    }
}

void HarvenEngine::DrainNoteRing()
{
    int32_t key = 0;
    int32_t channel = 0;
    int32_t velocity = 0;
    // The sign of the key tells the two events apart: 60 is a note-on for key 60, -60 a note-off
    // for key 60. -1 is handed on as -1 instead of being turned into key 1, and 0 goes to NoteOff
    // as key 0.
    while (mNoteRing.Pop(key, channel, velocity)) {
        if (key > 0)
            NoteOn(channel, key, velocity);
        else
            NoteOff(channel, key == -1 ? -1 : -key, velocity);
    }
    // Ages grow after the notes are taken, once per block, so a note of this block meets the age
    // from before it.
    for (KeyboardZone& zone : mZones)
        ++zone.phraseAge;
}

void HarvenEngine::UpdateGlobalControllers()
{
    EngineGlobals& g = mGlobals;
    g.smoothedModWheel = Flush(g.smoothedModWheel + (g.modWheel - g.smoothedModWheel) * mCoef3ms[0]);
    mGlobalSources.Port(kModWheelPort).mData[0] = g.smoothedModWheel;
    g.smoothedFootController = Flush(g.smoothedFootController +
                                     (g.footController - g.smoothedFootController) * mCoef3ms[1]);
    mGlobalSources.Port(kFootControllerPort).mData[0] = g.smoothedFootController;
    const float distance = g.pitchWheel - g.smoothedPitchWheel;
    // Far from its target the wheel moves with the fast coefficient, near it with the slow one. At
    // 48 samples per millisecond a jump from 0 to 1 covers about 0.65 in the first block, and the
    // remaining 0.35 then closes by about 2.6 percent per block.
    const float c = std::fabs(distance) > 0.5f ? mCoef002ms : mCoef08ms;
    // The value is not written to a port here. UpdateLiveVoice copies it to each voice's own port,
    // because a releasing voice may have to keep the old one.
    g.smoothedPitchWheel = Flush(g.smoothedPitchWheel + distance * c);
}

// Per-voice step of the block: state from the amplitude envelopes, pressure, the modules' voice
// state and settings. True when the voice asks the ring modulators to start; `highestPressure`
// takes the voice's pressure (a free voice's is 0 and leaves it as it is).
inline bool HarvenEngine::UpdateVoice(int32_t v, float& highestPressure)
{
    EngineVoice& voice = mVoices[v];
    // Banks 1 and 3 feed the two amplifiers by default, so they tell whether the voice can still
    // be heard. Their block has already run, so a note taken in this block shows up here.
    const int32_t states[2] = {mEnvelopes[1].GetState(v), mEnvelopes[3].GetState(v)};
    if (IsFinished(states[0]) && IsFinished(states[1])) {
        // Prepares a free voice for its next note: with the wheel added to the pressure, the
        // smoother starts at the wheel's position and need not climb to it from 0.
        voice.smoothedPressure = mGlobals.wheelToVibrato != 0 ? mGlobals.modWheel : 0.0f;
        voice.voicePressure = 0.0f;
        mVoiceSources.Port(kPressurePort * kVoiceCount + v).mData[0] = 0.0f;
        // A free voice that stays free has nothing else to update.
        if (voice.voiceState != kVoiceSounding)
            return false;
        // Reached once, in the block where the voice ends. UpdateLiveVoice then passes the free
        // state to the modules, and from the next block on the early return above applies.
        voice.voiceState = kVoiceFree;
        mEnvCommand.voice = v;
        CommandEnvelopes(EnvelopeGenerator::kIdle);
        // One more block lets the modules see the voice go free.
    }
    return UpdateLiveVoice(v, states, highestPressure);
}

// The rest of the step for a voice that sounds, or went free in this block.
bool HarvenEngine::UpdateLiveVoice(int32_t v, const int32_t states[2], float& highestPressure)
{
    EngineVoice& voice = mVoices[v];
    const EngineGlobals& g = mGlobals;
    SignalPort& pressurePort = mVoiceSources.Port(kPressurePort * kVoiceCount + v);
    bool startRing = false;
    for (int32_t line = 0; line < 2; ++line) {
        const int32_t state = states[line];
        if (IsFinished(state))
            continue;
        voice.voiceState = kVoiceSounding;
        // A line in quick release or a later state no longer asks for the ring, so a dying voice
        // does not hold it on.
        if (state < EnvelopeGenerator::kStateQuickRelease && voice.ringSend == 1)
            startRing = true;
        // With sustainOption 0, a line in release does not refresh the wheel, so the ending note
        // keeps its last bend. Both lines share one port: as long as one of them is unfinished and
        // not in release, the port still follows the wheel.
        if (!(g.sustainOption == 0 && state == EnvelopeGenerator::kStateRelease))
            mVoiceSources.Port(kPitchWheelPort * kVoiceCount + v).mData[0] = g.smoothedPitchWheel;
    }

    const float pressureTarget = voice.voicePressure + (g.wheelToVibrato != 0 ? g.modWheel : 0.0f);
    voice.smoothedPressure = Flush(voice.smoothedPressure +
                                   (pressureTarget - voice.smoothedPressure) * mCoef3ms[0]);
    pressurePort.mData[0] = voice.smoothedPressure;
    // Starts from 0 in the caller and collects the maximum over the live voices, which becomes the
    // vibrato rate input after smoothing.
    highestPressure = std::max(highestPressure, voice.smoothedPressure);

    mAmpCommand.voice = v;
    mAmpCommand.state = voice.voiceState;
    mAmps[0].Command(mAmpCommand, AmpStage::kStateCode);
    mAmps[1].Command(mAmpCommand, AmpStage::kStateCode);
    mMixerCommand.voice = v;
    mMixerCommand.state = voice.voiceState;
    mMixer.Command(mMixerCommand, VoiceMixer::kStateCode);
    mSlotsCommand.voice = v;
    mSlotsCommand.state = voice.voiceState;
    mAmountSlots.Command(mSlotsCommand, ModAmountSlots::kStateCode);

    mFilterCommand.voice = v;
    for (int32_t f = 0; f < 4; ++f) {
        const int32_t line = f & 1;
        const bool high = f < 2;
        mFilterCommand.cutoff = (high ? voice.highCutoff[line] : voice.lowCutoff[line]) * voice.spreadCutoff;
        mFilterCommand.resonance = high ? voice.highResonance[line] : voice.lowResonance[line];
        mFilterCommand.typeOrSlope = high ? 5 : 6;
        mFilters[f].Command(mFilterCommand, VoiceFilter::kCutoffCode);
    }
    mFilterCommand.state = voice.voiceState;
    for (VoiceFilter& filter : mFilters)
        filter.Command(mFilterCommand, VoiceFilter::kStateCode);

    // Runs exactly once per block for a live voice, since each call moves the portamento by one
    // step.
    const float p = KeyPitch(v, voice.pitchTarget);
    // A touch factor is used once: it sets the starting pitch for this block and is cleared, and
    // the branch below then brings the pitch back to the key.
    if (voice.touchPitch != 0.0f) {
        voice.voicePitch = p * voice.touchPitch;
        voice.touchPitch = 0.0f;
    } else if (g.initialTouch != 0.0f && voice.voicePitch != p) {
        // Aims at twice the key pitch so that the key is reached in finite time instead of being
        // approached for ever. For p = 440, a start at 220 and a coefficient of 0.1, the blocks
        // give 286, 345.4, 398.9 and then 447, which is above 0.99 p = 435.6 and becomes 440. With
        // a coefficient from 0 to 1, a start above the key lands on it in the next block.
        const float y = voice.voicePitch + (2.0f * p - voice.voicePitch) * voice.touchCoefficient;
        voice.voicePitch = y > 0.99f * p ? p : y;
    } else {
        voice.voicePitch = p;
    }

    mOscCommand.voice = v;
    mOscCommand.state = voice.voiceState;
    for (int32_t line = 0; line < 2; ++line) {
        // A line with fixed pitch ignores key, portamento and touch and keeps only its own ratio.
        // With a ratio of 2 and the initial value of 261.62 it plays 523.24 Hz on every key.
        mOscCommand.frequency = voice.linePitch[line] *
                                (voice.fixedPitch[line] != 0 ? g.fixedPitchValue : voice.voicePitch);
        mOscCommand.width = voice.oscWidth[line];
        mOscCommand.syncMode = line == 0 ? voice.oscSync : 0;
        mOscillators[line].Command(mOscCommand, VoiceOscillator::kStateCode);
    }
    return startRing;
}

// The voice's key pitch in Hz: the target, or the portamento's position on the key pitch table.
float HarvenEngine::KeyPitch(int32_t v, float target)
{
    EngineVoice& voice = mVoices[v];
    const EngineGlobals& g = mGlobals;
    // When the pedal controls portamento, only its position counts; otherwise any glide
    // coefficient other than 1 turns it on. Either way the voice must allow it.
    const bool portamento = voice.portamentoOn != 0 &&
        (g.pedalPortamento != 0 ? g.holdPedal == 1 : g.glideCoefficient != 1.0f);
    if (!portamento) {
        // Keeps the glide position at the current key while portamento is off, so that a glide
        // switched on later starts from the last note played.
        if (voice.voiceKey > 0) {
            voice.glideFromKey = static_cast<float>(voice.voiceKey);
            voice.glidePlaced = 1;
        }
        return target;
    }
    if (voice.voiceKey > 0) {
        const float key = static_cast<float>(voice.voiceKey);
        // A voice that has never been at a key has no note to glide from.
        if (voice.glidePlaced == 0) {
            voice.glideFromKey = key;
            voice.glidePlaced = 1;
        }
        // Moves by glissStep keys per call and stops at the key without overshooting. From 60 to
        // 64 with a step of 1.5 the positions are 61.5, 63 and 64.
        if (voice.glideFromKey < key)
            voice.glideFromKey = std::min(voice.glideFromKey + voice.glissStep, key);
        else if (voice.glideFromKey > key)
            voice.glideFromKey = std::max(voice.glideFromKey - voice.glissStep, key);
    }
    // Held inside the table; a NaN takes its first entry (std::max and std::min pass NaN on).
    const float glide = voice.glideFromKey;
    const float position = glide > 0.0f ? std::min(glide, static_cast<float>(kKeyCount - 1)) : 0.0f;
    const int32_t index = static_cast<int32_t>(position);
    const float* table = KeyPitchTable::Data();
    // Glissando drops the fraction, so the pitch moves in whole keys: position 61.5 sounds as
    // entry 61. Without it the lines below interpolate linearly in Hz between neighbouring keys.
    if (g.glissando != 0)
        return table[index];
    const float fraction = position - static_cast<float>(index);
    // At the last key there is no next entry. Reading the last one again keeps the access inside
    // the table, and the fraction is 0 there anyway.
    const float next = table[std::min(index + 1, kKeyCount - 1)];
    return table[index] + (next - table[index]) * fraction;
}

void HarvenEngine::MixVoice(int32_t v, float* fifo0, float* fifo1)
{
    EngineVoice& voice = mVoices[v];
    const EngineGlobals& g = mGlobals;
    const bool starting = voice.previousVoiceState == kVoiceFree;
    const float* amp1 = mAmpOutput[v][0];
    const float* amp2 = mAmpOutput[v][1];
    float* out = mVoiceBuffer;
    const bool levelStage = g.wahPedal != 0 || g.expressionPedal != 0;

    // Square roots keep the sum of the squared gains constant across the mix. At lineMix 0.25 the
    // factors are 0.5 and about 0.866. The mix has to lie between 0 and 1, or one root is not a
    // number.
    const float targetI = std::sqrt(voice.lineMix) * voice.voiceVolume * g.masterVolume;
    const float targetII = std::sqrt(1.0f - voice.lineMix) * voice.voiceVolume * g.masterVolume;
    // A voice that was free takes its gains at once; gliding from the previous note's values would
    // colour the attack.
    if (starting) {
        voice.lineGain[0] = targetI;
        voice.lineGain[1] = targetII;
    }
    const bool settled = std::fabs(voice.lineGain[0] - targetI) <= 0.0001f &&
                         std::fabs(voice.lineGain[1] - targetII) <= 0.0001f;
    if (settled) {
        voice.lineGain[0] = targetI;
        voice.lineGain[1] = targetII;
        // The buffer is filled here only when the level stage needs it. Without that stage a
        // settled voice takes the short path at the end, which does not read the buffer; the two
        // conditions have to stay matched.
        if (levelStage) {
            for (int32_t i = 0; i < mBlockLength; ++i)
                out[i] = amp1[i] * targetI + amp2[i] * targetII;
        }
    } else {
        // The line gains move with every sample, so a change of volume or mix causes no steps
        // inside the block.
        for (int32_t i = 0; i < mBlockLength; ++i) {
            voice.lineGain[0] = Flush(voice.lineGain[0] + (targetI - voice.lineGain[0]) * mCoef10ms);
            voice.lineGain[1] = Flush(voice.lineGain[1] + (targetII - voice.lineGain[1]) * mCoef10ms);
            out[i] = amp1[i] * voice.lineGain[0] + amp2[i] * voice.lineGain[1];
        }
    }

    if (levelStage) {
        // With the wah off the stage only sets the level, with the expression pedal off it is only
        // a wah, and with both on the level comes first. The case of both off does not get here.
        const int32_t mode = g.wahPedal == 0 ? VoiceLevelStage::kModeLevel
                           : g.expressionPedal == 0 ? VoiceLevelStage::kModeWah
                                                    : VoiceLevelStage::kModeLevelThenWah;
        mLevelStage.Process(mode, v, out, out, mBlockLength, g.smoothedFootController);
    }

    // The pan is linear: the channels get p and 1 - p, so 0.5 gives half to each and 1 puts the
    // whole voice into channel 0.
    const float panTarget[2] = {voice.voicePan, 1.0f - voice.voicePan};
    if (starting) {
        voice.panGain[0] = panTarget[0];
        voice.panGain[1] = panTarget[1];
    }
    float pan[2] = {panTarget[0], panTarget[1]};
    if (std::fabs(voice.panGain[0] - panTarget[0]) > 0.0001f ||
        std::fabs(voice.panGain[1] - panTarget[1]) > 0.0001f) {
        // In contrast to the line gains, the pan moves one step per block and then stays constant
        // for that block. Once both differences are within 0.0001 the target itself is used.
        for (int32_t c = 0; c < 2; ++c) {
            voice.panGain[c] = Flush(voice.panGain[c] - (voice.panGain[c] - panTarget[c]) * mCoef10ms);
            pan[c] = voice.panGain[c];
        }
    }

    float* destination[2] = {fifo0, fifo1};
    MixTarget target = kMixDirect;
    // Two sends select one of four targets. Ring and effects together use buses 2 and 3, which
    // join the effects bus after the ring path; ring alone uses buses 0 and 1, which go to the
    // output past the effects. With neither, the voice goes straight to the output.
    if (voice.effectSend != 0 && voice.ringSend != 0) {
        destination[0] = mRingBuses[2];
        destination[1] = mRingBuses[3];
        target = kMixRingEffects;
    } else if (voice.effectSend != 0) {
        destination[0] = mEffectsBus[0];
        destination[1] = mEffectsBus[1];
        target = kMixEffects;
    } else if (voice.ringSend != 0) {
        destination[0] = mRingBuses[0];
        destination[1] = mRingBuses[1];
        target = kMixRing;
    }
    // The first voice into a destination adds to silence in place of what it holds.
    const bool first = !mMixUsed[target];
    // The mark tells later voices to add to what is there. It also tells the ring path and the
    // final sums that this target holds samples of the current block.
    mMixUsed[target] = true;
    const float* sum0 = first ? kSilence : destination[0];
    const float* sum1 = first ? kSilence : destination[1];
    float* channel0 = destination[0];
    float* channel1 = destination[1];
    if (settled && !levelStage) {
        // The usual voice: each of its samples is made once and goes straight to both channels.
        for (int32_t i = 0; i < kBlockLength; ++i) {
            const float sample = amp1[i] * targetI + amp2[i] * targetII;
            channel0[i] = sum0[i] + sample * pan[0];
            channel1[i] = sum1[i] + sample * pan[1];
        }
        return;
    }
    for (int32_t i = 0; i < kBlockLength; ++i) {
        channel0[i] = sum0[i] + out[i] * pan[0];
        channel1[i] = sum1[i] + out[i] * pan[1];
    }
}

// The soft clipper, four samples at a time with the scalar formula's operations per lane:
// x = 0.8 s + 0.2; a = min(10 |x|, 48.99999); t = (1 - f) table[i] + f table[i + 1] with i and f the
// integer and fractional parts of a; result = sign(x) t - 0.2. The table starts at tanh(0) = 0, so
// taking x's sign also gives 0 at x = 0.
FloatLanes HarvenEngine::Saturate(FloatLanes s)
{
    // Worked through: s = 1 gives x = 1, a = 10, t = 0.761594 and a result of about 0.5616. s = 0
    // gives x = 0.2, a = 2, t = 0.197375 and about -0.0026, the small constant that SettleRingPath
    // deals with.
    const FloatLanes x = FloatLanes::Splat(0.8f) * s + FloatLanes::Splat(0.2f);
    // Min gives 10 |x| unless the limit is smaller, as std::min(v, limit) does, and the limit for
    // a NaN, so that the table index stays inside the table.
    const FloatLanes a = FloatLanes::Min(FloatLanes::Splat(10.0f) * FloatLanes::Abs(x),
                                         FloatLanes::Splat(48.99999f));
    // The table's entries are not negative, so the read is a magnitude.
    const FloatLanes t = FloatLanes::Interpolate(kSaturation.data(), a);
    return FloatLanes::WithSignOf(t, x) - FloatLanes::Splat(0.2f);
}

// The ring buses at twice the rate: up-sample, ring-modulate, saturate, down-sample, and add the
// processed copy to the dry bus. The four channels are independent recursions; they run as the
// four lanes of one vector so that the filters' feedback latency is paid once, not four times.
void HarvenEngine::RunRingPath()
{
    const bool used[2] = {mMixUsed[kMixRing], mMixUsed[kMixRingEffects]};
    float* buses[4] = {mRingBuses[0], mRingBuses[1], mRingBuses[2], mRingBuses[3]};
    // An unused bus still holds an earlier block, so silence is read in its place.
    const float* in[4] = {used[0] ? buses[0] : kSilence, used[0] ? buses[1] : kSilence,
                          used[1] ? buses[2] : kSilence, used[1] ? buses[3] : kSilence};
    const int32_t n = kBlockLength;
    // Modulation is skipped for an unused bus. A silent block therefore depends on nothing but the
    // filter states, which is what allows the replay below to compare those alone.
    const bool modulate[2] = {mGlobals.ringModOn != 0 && used[0], mGlobals.ringModOn != 0 && used[1]};
    const bool silent = !used[0] && !used[1];

    // A silent block from the remembered block's starting states leaves the same buses.
    RingPathMemo& memo = mRingMemo;
    if (silent && mRingReplay && memo.valid && memo.upStart.SameState(mUpFilters) &&
        memo.downStart.SameState(mDownFilters)) {
        std::memcpy(mRingBuses, memo.output, sizeof mRingBuses);
        // The filters are moved to the states the computed block ended with, so the next block
        // continues exactly as if this one had been calculated. Once start and end states agree,
        // each further silent block can be replayed.
        mUpFilters = memo.upEnd;
        mDownFilters = memo.downEnd;
        return;
    }
    // Invalid while the block is being computed; it becomes valid again at the end, and only for a
    // silent block, when output and end states are stored together.
    memo.valid = false;
    if (silent) {
        memo.upStart = mUpFilters;
        memo.downStart = mDownFilters;
    }

    const FloatLanes scale = FloatLanes::Splat(OversamplingFilter::kInputScale);
    FloatLanes* up = mUpLanes;
    for (int32_t i = 0; i < n; ++i) {
        const FloatLanes x = FloatLanes::FromValues(in[0][i], in[1][i], in[2][i], in[3][i]) * scale;
        // Each input sample is fed in twice to produce the two samples of the doubled rate. The
        // filter state moves on with each call, so the two results differ in general.
        up[2 * i] = mUpFilters.Process(x, true);
        up[2 * i + 1] = mUpFilters.Process(x, true);
    }

    // The ring modulators work on a bus's two channels as plain arrays.
    for (int32_t pair = 0; pair < 2; ++pair) {
        if (!modulate[pair])
            continue;
        const int32_t lane = 2 * pair;
        float* a = mUpsampled[lane].data();
        float* b = mUpsampled[lane + 1].data();
        // Takes the two lanes of this pair out of the vectors. The loop after the modulator puts
        // just these two back and keeps the others, so the first pair's result survives the second
        // pass.
        for (int32_t i = 0; i < 2 * n; ++i) {
            alignas(16) float lanes[4];
            up[i].Store(lanes);
            a[i] = lanes[lane];
            b[i] = lanes[lane + 1];
        }
        mRingModulators[pair].Process(a, b, a, b, n);
        for (int32_t i = 0; i < 2 * n; ++i) {
            alignas(16) float lanes[4];
            up[i].Store(lanes);
            lanes[lane] = a[i];
            lanes[lane + 1] = b[i];
            up[i] = FloatLanes::Load(lanes);
        }
    }

    for (int32_t i = 0; i < 2 * n; ++i)
        up[i] = Saturate(up[i]);

    for (int32_t k = 0; k < n; ++k) {
        const FloatLanes y = mDownFilters.Process(up[2 * k] * scale, false);
        // The result is dropped, which halves the rate, but the call is needed: the filter must
        // see both samples to keep its state right.
        mDownFilters.Process(up[2 * k + 1] * scale, false);
        alignas(16) float added[4];
        y.Store(added);
        // The dry signal is read from in, not from the bus, so an unused bus gets the processed
        // part alone and its old content is overwritten.
        for (int32_t c = 0; c < 4; ++c)
            buses[c][k] = in[c][k] + added[c];
    }
    if (silent) {
        std::memcpy(memo.output, mRingBuses, sizeof mRingBuses);
        memo.upEnd = mUpFilters;
        memo.downEnd = mDownFilters;
        memo.valid = true;
    }
}

// The ring path at the rest a silent input settles to. Silence does not saturate to exactly 0
// (the table's value at the clipper's offset is not the offset itself), so a silent path carries
// a small constant; started from empty filters, the step into that constant would ring through
// the down-sampling filter and the 10 Hz high-passes and be heard as a click before any note.
// The down-sampling filters are run on the constant until their state repeats (exactly the
// states a silent path reaches), and the high-passes start with it as their input history, from
// which their output is exactly zero.
void HarvenEngine::SettleRingPath()
{
    constexpr int32_t kSettleLimit = 4096; // output samples; the filter settles within a few hundred
    mUpFilters = OversamplingLanes();
    mDownFilters = OversamplingLanes();
    const FloatLanes rest = Saturate(FloatLanes::Splat(0.0f)) * FloatLanes::Splat(OversamplingFilter::kInputScale);
    FloatLanes output = FloatLanes::Splat(0.0f);
    for (int32_t k = 0; k < kSettleLimit; ++k) {
        // Compared over two filter calls, the same pair that RunRingPath makes per output sample.
        // An unchanged state means that further silence cannot alter it, so the loop can stop
        // before its limit.
        const OversamplingLanes before = mDownFilters;
        output = mDownFilters.Process(rest, false);
        mDownFilters.Process(rest, false);
        if (mDownFilters.SameState(before))
            break;
    }
    // A silent bus adds the processed copy to zero, which leaves it as it is.
    alignas(16) float outputLanes[FloatLanes::kCount];
    output.Store(outputLanes);
    // All four lanes ran on the same input, so the first stands for all. Adding to 0.0f repeats
    // the sum RunRingPath makes on a silent bus, which also turns -0 into +0, so the high-passes
    // start from the very value they will be fed.
    const float busRest = 0.0f + outputLanes[0];
    mBusFilters[0].StartAtRest(busRest);
    mBusFilters[1].StartAtRest(busRest);
    mRingMemo.valid = false;
}

// Each call sets every shortcut anew: a bit that is absent from the mask turns its shortcut off.
// The gate choice is also kept in mGateWatch, because SetUpModules has to apply it again.
void HarvenEngine::EnableShortcuts(uint32_t mask)
{
    mRingReplay = (mask & kRingPathReplay) != 0;
    mBusFilters[0].EnableReplay((mask & kBusFilterReplay) != 0);
    mBusFilters[1].EnableReplay((mask & kBusFilterReplay) != 0);
    mDelay.EnableShortcuts((mask & kDelayShortcuts) != 0);
    mChorus.EnableBlockReads((mask & kChorusBlockReads) != 0);
    mGateWatch = (mask & kGateWatch) != 0;
    for (EnvelopeGenerator& envelope : mEnvelopes)
        envelope.WatchGateWrites(mGateWatch ? &mGateWrites : nullptr);
}

void HarvenEngine::Panic()
{
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        mVoices[v].voiceState = kVoiceFree;
        mEnvCommand.voice = v;
        CommandEnvelopes(EnvelopeGenerator::kIdle);
    }
    mChorus.Clear();
    mDelay.Clear();
    // The fill count stays as it is, so samples already queued are still delivered, but as
    // silence.
    for (std::vector<float>& channel : mFifo)
        std::fill(channel.begin(), channel.end(), 0.0f);
}

void HarvenEngine::Silence()
{
    Panic();
    if (mReady == 0)
        return;
    // Panic frees the voices for the engine only; the modules are told as well, or they would
    // go on rendering the old program's voices.
    FreeEveryVoice();
    // The envelopes take their idle command in their next block: run it now, or the next
    // render would find them still sounding and bring the voices back for a block or two.
    for (EnvelopeGenerator& envelope : mEnvelopes)
        envelope.ProcessBlock();
    for (VoiceFilter& filter : mFilters)
        filter.ClearMemories();
    SettleRingPath();
}

void HarvenEngine::CommandRingModulators(int32_t code)
{
    mRingModulators[0].Command(mRingCommand, code);
    mRingModulators[1].Command(mRingCommand, code);
}

// Acts on the voice in mEnvCommand, which the caller has to set first, and reaches that voice in
// all four banks.
void HarvenEngine::CommandEnvelopes(int32_t code)
{
    for (EnvelopeGenerator& envelope : mEnvelopes)
        envelope.Command(mEnvCommand, code);
}

// ============================================================================================
// Routing

int32_t HarvenEngine::InputCapacity(int32_t destination)
{
    // A capacity of 0 makes the slot loops of the callers run zero times, so a bad destination
    // needs no check of its own there.
    if (destination < 0 || destination >= kDestinationCount)
        return 0;
    return kRouteDestinations[destination].slots;
}

bool HarvenEngine::IsValidSource(int32_t source)
{
    return source >= 0 && source < kSourceCount && kRouteSources[source].origin != RouteOrigin::kNone;
}

int32_t HarvenEngine::GetRouteSlot(int32_t destination, int32_t card, int32_t slot) const
{
    // -1 stands both for a free slot and for an argument out of range.
    if (destination < 0 || destination >= kDestinationCount || card < 0 || card >= kCardCount ||
        slot < 0 || slot >= kRouteSlots)
        return -1;
    return mRoutes[destination][card][slot];
}

int32_t HarvenEngine::ConnectRoute(int32_t source, int32_t destination, int32_t card)
{
    if (mReady == 0 || !IsValidSource(source) || card < 0 || card >= kCardCount)
        return 1;
    // A negative destination reverses the call: the source is removed from every input of the
    // card, and the answer is 0 even if it was connected nowhere.
    if (destination < 0) {
        for (int32_t d = 0; d < kDestinationCount; ++d) {
            const int32_t capacity = InputCapacity(d);
            for (int32_t slot = 0; slot < capacity; ++slot) {
                if (mRoutes[d][card][slot] == source)
                    DisconnectSlot(d, card, slot);
            }
        }
        return 0;
    }
    const int32_t capacity = InputCapacity(destination);
    // Takes the first free slot without looking for the same source in others, so connecting a
    // source twice uses two slots. When none is free nothing has changed and the result is 1.
    for (int32_t slot = 0; slot < capacity; ++slot) {
        if (mRoutes[destination][card][slot] != -1)
            continue;
        for (int32_t row = 0; row < kRowCount; ++row) {
            // A card owns every kCardCount-th voice. With 4 cards, card 1 would cover voices 1, 5,
            // 9 and so on, one per row.
            const int32_t voice = card + kCardCount * row;
            ConnectDestination(destination, AcquireSource(source, voice), voice, source);
        }
        mRoutes[destination][card][slot] = source;
        return 0;
    }
    return 1;
}

void HarvenEngine::DisconnectRoute(int32_t destination, int32_t source, int32_t card)
{
    if (mReady == 0 || destination < 0 || card < 0 || card >= kCardCount)
        return;
    const int32_t capacity = InputCapacity(destination);
    for (int32_t slot = 0; slot < capacity; ++slot) {
        const int32_t held = mRoutes[destination][card][slot];
        // A negative source matches whatever the slot holds and so empties the whole input for
        // this card.
        if (held != -1 && (source < 0 || held == source))
            DisconnectSlot(destination, card, slot);
    }
}

void HarvenEngine::DisconnectSlot(int32_t destination, int32_t card, int32_t slot)
{
    const int32_t source = mRoutes[destination][card][slot];
    for (int32_t row = 0; row < kRowCount; ++row) {
        const int32_t voice = card + kCardCount * row;
        // The destination lets go of the port before the source is released, so no input is left
        // attached to an output that has been given up.
        DisconnectDestination(destination, voice, source);
        ReleaseSource(source, voice);
    }
    mRoutes[destination][card][slot] = -1;
}

// Voice ports are found by row and voice, and the voice number is clamped. Global ports have one
// entry for all voices, so the voice is ignored.
const SignalPort* HarvenEngine::OwnPort(const RouteSource& entry, int32_t voice) const
{
    return entry.origin == RouteOrigin::kVoicePort
        ? &mVoiceSources.Port(entry.output * kVoiceCount + ClampVoice(voice))
        : &mGlobalSources.Port(entry.output);
}

SignalPort* HarvenEngine::AcquireSource(int32_t source, int32_t voice)
{
    // The amplifiers and LFOs are given the whole source number, while the oscillators and the
    // mixer get the output index from the table. Each acquisition made for a route is matched by
    // one ReleaseSource call in DisconnectSlot, so a new origin needs a case in both switches.
    const RouteSource& e = kRouteSources[source];
    switch (e.origin) {
    case RouteOrigin::kOscillator: return mOscillators[e.instance].AcquireOutput(e.output, voice);
    case RouteOrigin::kFilter: return mFilters[e.instance].AcquireOutput(voice);
    case RouteOrigin::kAmp: return mAmps[e.instance].AcquireOutput(source, voice);
    case RouteOrigin::kEnvelope: return mEnvelopes[e.instance].AcquireOutput(voice);
    case RouteOrigin::kMixer: return mMixer.AcquireOutput(e.output, voice);
    case RouteOrigin::kVoicePort:
    case RouteOrigin::kGlobalPort: return OwnPort(e, voice);
    case RouteOrigin::kLfo: return mLfos[e.instance].AcquireOutput(source, voice);
    case RouteOrigin::kVibrato: return mVibrato.AcquireOutput(source);
    case RouteOrigin::kAmountSlot: return mAmountSlots.AcquireOutput(e.instance, voice);
    case RouteOrigin::kNone: break;
    }
    return nullptr;
}

void HarvenEngine::ReleaseSource(int32_t source, int32_t voice)
{
    const RouteSource& e = kRouteSources[source];
    switch (e.origin) {
    case RouteOrigin::kOscillator: mOscillators[e.instance].ReleaseOutput(e.output, voice); break;
    case RouteOrigin::kFilter: mFilters[e.instance].ReleaseOutput(); break;
    case RouteOrigin::kAmp: mAmps[e.instance].ReleaseOutput(voice); break;
    case RouteOrigin::kEnvelope: mEnvelopes[e.instance].ReleaseOutput(); break;
    case RouteOrigin::kMixer: mMixer.ReleaseOutput(e.output); break;
    case RouteOrigin::kLfo: mLfos[e.instance].ReleaseOutput(voice); break;
    case RouteOrigin::kVibrato: mVibrato.ReleaseOutput(); break;
    case RouteOrigin::kAmountSlot: mAmountSlots.ReleaseOutput(e.instance); break;
    case RouteOrigin::kVoicePort:  // the engine's own ports count no users
    case RouteOrigin::kGlobalPort:
    case RouteOrigin::kNone: break;
    }
}

void HarvenEngine::ConnectDestination(int32_t destination, SignalPort* port, int32_t voice,
                                      int32_t source)
{
    const RouteDestination& e = kRouteDestinations[destination];
    switch (e.target) {
    case RouteTarget::kOscillator: mOscillators[e.instance].Connect(e.input, port, voice, source); break;
    // The audio input has its own connect call, which takes no source number. Disconnect handles
    // both kinds through the input index.
    case RouteTarget::kFilter:
        if (e.input == VoiceFilter::kAudioInput)
            mFilters[e.instance].ConnectAudio(port, voice);
        else
            mFilters[e.instance].Connect(e.input, port, voice, source);
        break;
    case RouteTarget::kMixerSignal: mMixer.ConnectSignal(e.instance, port, voice); break;
    case RouteTarget::kMixerAmount: mMixer.ConnectAmount(e.instance, port, voice, source); break;
    case RouteTarget::kAmp: mAmps[e.instance].ConnectInput(e.input, port, voice, source); break;
    // The vibrato is shared by all voices, so no voice is passed and the calls for the rows of a
    // card all name the same input.
    case RouteTarget::kVibrato: mVibrato.ConnectRate(e.input, port); break;
    case RouteTarget::kLfo: mLfos[e.instance].ConnectInput(e.input, port, voice, source); break;
    case RouteTarget::kEnvelope:
        if (e.input == EnvelopeGenerator::kGateInput)
            mEnvelopes[e.instance].ConnectGate(e.input, port, voice);
        else
            mEnvelopes[e.instance].ConnectInput(e.input, port, voice, source);
        break;
    case RouteTarget::kAmountSlot: mAmountSlots.ConnectInput(e.instance, port, voice); break;
    }
}

void HarvenEngine::DisconnectDestination(int32_t destination, int32_t voice, int32_t source)
{
    const RouteDestination& e = kRouteDestinations[destination];
    switch (e.target) {
    case RouteTarget::kOscillator: mOscillators[e.instance].Disconnect(e.input, voice, source); break;
    case RouteTarget::kFilter: mFilters[e.instance].Disconnect(e.input, voice, source); break;
    case RouteTarget::kMixerSignal: mMixer.DisconnectSignal(e.instance, voice); break;
    case RouteTarget::kMixerAmount: mMixer.DisconnectAmount(e.instance, voice, source); break;
    case RouteTarget::kAmp: mAmps[e.instance].DisconnectInput(e.input, voice, source); break;
    case RouteTarget::kVibrato: mVibrato.DisconnectRate(e.input); break;
    case RouteTarget::kLfo: mLfos[e.instance].DisconnectInput(e.input, voice, source); break;
    case RouteTarget::kEnvelope:
        if (e.input == EnvelopeGenerator::kGateInput)
            mEnvelopes[e.instance].DisconnectGate(e.input, voice);
        else
            mEnvelopes[e.instance].DisconnectInput(e.input, voice, source);
        break;
    case RouteTarget::kAmountSlot: mAmountSlots.DisconnectInput(e.instance, voice); break;
    }
}

const SignalPort* HarvenEngine::GetControlSource(int32_t source, int32_t voice) const
{
    // Answers null until Init has allocated the ports, for numbers out of range, and for sources
    // that belong to a module. Only the engine's own voice and global ports are given out, without
    // counting a user.
    if (!mVoiceSources.IsAllocated() || source < 0 || source >= kSourceCount)
        return nullptr;
    const RouteSource& e = kRouteSources[source];
    const bool own = e.origin == RouteOrigin::kVoicePort || e.origin == RouteOrigin::kGlobalPort;
    return own ? OwnPort(e, voice) : nullptr;
}

} // namespace Processor
} // namespace Velmora
