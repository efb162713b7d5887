#pragma once
// HarvenEngine: the synthesis engine of the instrument. 32 voices on 8 voice cards (card c owns
// voices c, c + 8, c + 16 and c + 24), two synthesis lines per voice, four keyboard zones, an
// arpeggiator, modulation routes between module ports, a ring-modulator path at twice the rate,
// chorus and delay. It renders fixed blocks of 44 samples into a two-channel output queue from
// which the processor pulls the frames it needs.
//
// Every setting arrives through Command with the processor's one EngineCommand record; notes wait
// in a 64-entry ring until the next rendered block. Everything runs on the processing thread; the
// engine takes no lock and allocates only in Init (and when a higher sample rate needs longer
// delay lines), never while rendering.

#include <cstdint>
#include <vector>

#include "processor/engine/voice/AmpStage.h"
#include "processor/engine/core/Arpeggiator.h"
#include "processor/engine/effects/BiquadFilter.h"
#include "processor/engine/modulation/LogisticRandom.h"
#include "processor/engine/effects/ChorusEffect.h"
#include "processor/engine/effects/DelayEffect.h"
#include "processor/engine/core/EngineCommand.h"
#include "processor/engine/core/EngineGlobals.h"
#include "processor/engine/core/EngineVoice.h"
#include "processor/engine/modulation/EnvelopeGenerator.h"
#include "processor/engine/core/FloatLanes.h"
#include "processor/engine/modulation/GlobalModOscillator.h"
#include "processor/engine/core/INoteReporter.h"
#include "processor/engine/core/KeyboardZone.h"
#include "processor/engine/core/LookupTables.h"
#include "processor/engine/modulation/ModAmountSlots.h"
#include "processor/engine/modulation/ModLfo.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/NoteRing.h"
#include "processor/engine/effects/OversamplingFilter.h"
#include "processor/engine/core/PortBank.h"
#include "processor/engine/effects/RingModulator.h"
#include "processor/engine/core/RouteMap.h"
#include "processor/engine/voice/VoiceFilter.h"
#include "processor/engine/voice/VoiceLevelStage.h"
#include "processor/engine/voice/VoiceMixer.h"
#include "processor/engine/voice/VoiceOscillator.h"

namespace Velmora {
namespace Processor {

class HarvenEngine
{
public:
    static constexpr int32_t kVoiceCount = ModuleGeometry::kMaxVoices;
    static constexpr int32_t kCardCount = 8;
    static constexpr int32_t kRowCount = 4;          ///< voices per card
    static constexpr int32_t kZoneCount = 4;
    static constexpr int32_t kBlockLength = ModuleGeometry::kBlockLength; ///< samples per rendered block
    static constexpr int32_t kSourceCount = kRouteSourceCount;           ///< route sources 0..41
    static constexpr int32_t kDestinationCount = kRouteDestinationCount; ///< route destinations 0..111

    /** Every member zero, the note ring empty (keys and channels -1); not ready until Init. */
    HarvenEngine();
    ~HarvenEngine();
    HarvenEngine(const HarvenEngine&) = delete;
    HarvenEngine& operator=(const HarvenEngine&) = delete;

    // --- life cycle ------------------------------------------------------------------------

    /** Builds the tables, sets up every module, allocates the buffers and makes the default
        routes. Reads the record's `value` (sample rate, Hz) and `count` (output channels, 1 or
        2). Returns 0 on success, 1 when an allocation failed (everything is released again). */
    int32_t Init(const EngineCommand& record);

    /** Frees every voice at once and hands the new rate (Hz) to every module. Called by command 2
        after it has stored the rate and recomputed the engine's own coefficients. */
    void SetSampleRate(float rate);

    /** Releases every buffer and table; the engine is not ready afterwards. */
    void Reset();

    /** True once Init has succeeded (and until Reset). */
    bool IsReady() const;

    /** The note-report interface (key colours, note start and end); null disables the reports. */
    void SetNoteReporter(INoteReporter* reporter);

    // --- commands and notes ----------------------------------------------------------------

    /** Applies one setting: the fields `code` reads are taken from `record` (codes 7, 8 and 96
        also write back into it). Unknown codes do nothing. */
    void Command(EngineCommand& record, EngineCode code);

    /** Queues a note-off for all keys, played at the next block (a fresh record: the
        processor's own record keeps its fields). */
    void ReleaseAllKeys();

    /** Queues note-off for all keys and silences the engine at once (Panic). */
    void AllNotesOff();

    /** Frees every voice, clears chorus and delay and zeroes the output queue (its fill stays, so
        pending samples come out as silence). */
    void Panic();

    /** Panic, then the running state that would carry sound into a new program back to where a
        new engine starts: every voice free in every module (envelopes idle at once), the voices'
        filter memories and the ring path's filters. A restored state starts from this silence,
        whatever the program before it left ringing. */
    void Silence();

    /** A note from the ring: offered to each keyboard zone. Channel 0..15, key 21..127,
        velocity 0..126. */
    void NoteOn(int32_t channel, int32_t key, int32_t velocity);

    /** Note-off from the ring; key -1 releases every key of every zone. */
    void NoteOff(int32_t channel, int32_t key, int32_t velocity);

    /** Sends the 128-key colour map to the note reporter; all 16 when `enabled` is false. */
    void UpdateKeyColours(bool enabled);

    /** Sounding voices of a card 0..7: its rows below voices-per-card whose gate is on. */
    int32_t CountCardVoices(int32_t card) const;

    // --- routing ---------------------------------------------------------------------------

    /** Connects route source 0..41 to destination 0..111 for the card's four voices; a negative
        destination removes the source from every destination of the card. 0 = done, 1 = refused
        (not ready, negative source, no free slot, invalid source or destination). */
    int32_t ConnectRoute(int32_t source, int32_t destination, int32_t card);

    /** Removes `source` from `destination` for the card's four voices; a negative source empties
        the destination for the card. */
    void DisconnectRoute(int32_t destination, int32_t source, int32_t card);

    /** Routes a destination accepts per card: 1 for a single input, 6 for a group, 0 when
        outside 0..111. */
    static int32_t InputCapacity(int32_t destination);

    // --- rendering -------------------------------------------------------------------------

    /** Renders one block and appends it at the output queue's fill position (PullOutput adds
        the block length to the fill). Does nothing while not ready. */
    void RenderBlock();

    /** Copies up to `count` frames from the output queue into channel0/channel1 at `offset`,
        rendering one block first when the queue holds fewer. On return `count` = frames copied
        and `more` = 1 while samples remain queued. Returns 0. */
    int32_t PullOutput(float* channel0, float* channel1, int32_t offset, int32_t& count,
                       int32_t& more);

    /** Sends one ring-modulator command to ring modulator 1, then 2 (command 65). */
    void CommandRingModulators(int32_t code);

    /** Blocks that repeat an earlier block, or need less than the whole sample loop, and are
        replayed or shortened instead of rendered. */
    enum Shortcut : uint32_t
    {
        kRingPathReplay = 1u << 0,   ///< a silent ring path from the remembered filter states
        kBusFilterReplay = 1u << 1,  ///< the ring buses' high-passes on a repeated block
        kDelayShortcuts = 1u << 2,   ///< the delay at a settled tap time and on a silent line
        kChorusBlockReads = 1u << 3, ///< the chorus stage by stage, a block's taps read at once
        kGateWatch = 1u << 4,        ///< the envelopes skip their gate look while no gate is written
        kAllShortcuts = kRingPathReplay | kBusFilterReplay | kDelayShortcuts | kChorusBlockReads | kGateWatch
    };
    /** For tests: only the shortcuts in `mask` are taken (all of them unless told otherwise);
        every other block runs in full, which must give the same bits. */
    void EnableShortcuts(uint32_t mask);

    // --- state, for inspection ------------------------------------------------------------

    float GetSampleRate() const { return mSampleRate; }
    int32_t GetBlockLength() const { return mBlockLength; }
    int32_t GetHistoryLength() const { return mHistoryLength; }
    int32_t GetFifoFill() const { return mFifoFill; }
    int32_t GetPhraseWindow() const { return mPhraseWindow; }
    const EngineVoice& GetVoice(int32_t voice) const { return mVoices[ClampVoice(voice)]; }
    const KeyboardZone& GetZone(int32_t zone) const { return mZones[ClampZone(zone)]; }
    const EngineGlobals& GetGlobals() const { return mGlobals; }
    const NoteRing& GetNoteRing() const { return mNoteRing; }
    const Arpeggiator& GetArpeggiator() const { return mArpeggiator; }
    /** The tables the engine reads (shared with the process's other engines); Init builds or
        finds them, Reset lets them go. */
    const LookupTables* GetTables() const { return mTables.get(); }
    int32_t GetNextRow(int32_t card) const { return mNextRow[ClampCard(card)]; }
    /** Source id routed into (destination, card, slot), -1 = free; -1 for invalid arguments. */
    int32_t GetRouteSlot(int32_t destination, int32_t card, int32_t slot) const;
    /** The port of one of the engine's own sources 19..28 for a voice (null for others). */
    const SignalPort* GetControlSource(int32_t source, int32_t voice) const;

    const VoiceOscillator& GetOscillator(int32_t line) const { return mOscillators[line & 1]; }
    const VoiceFilter& GetFilter(int32_t index) const { return mFilters[index & 3]; }
    const EnvelopeGenerator& GetEnvelope(int32_t bank) const { return mEnvelopes[bank & 3]; }
    const AmpStage& GetAmp(int32_t line) const { return mAmps[line & 1]; }
    const VoiceMixer& GetMixer() const { return mMixer; }
    const ModLfo& GetLfo(int32_t index) const { return mLfos[index & 1]; }
    const GlobalModOscillator& GetVibrato() const { return mVibrato; }
    const ModAmountSlots& GetAmountSlots() const { return mAmountSlots; }
    const RingModulator& GetRingModulator(int32_t index) const { return mRingModulators[index & 1]; }
    const ChorusEffect& GetChorus() const { return mChorus; }
    const DelayEffect& GetDelay() const { return mDelay; }
    const BiquadFilter& GetBusFilter(int32_t index) const { return mBusFilters[index & 1]; }

private:
    static constexpr int32_t kRouteSlots = kRouteGroupSlots;

    static int32_t ClampVoice(int32_t voice);
    static int32_t ClampZone(int32_t zone);
    static int32_t ClampCard(int32_t card);

    // Initialisation.
    int32_t SetUpModules();
    bool AllocateBuffers();
    void InitialiseVoices();
    void InitialiseValues();
    void MakeDefaultRoutes();
    void ComputeRateValues();

    // Block rendering.
    /** One block into the two channel blocks (RenderBlock: at the output queue's fill). */
    void RenderBlockInto(float* channel0, float* channel1);
    void DrainNoteRing();
    void UpdateGlobalControllers();
    bool UpdateVoice(int32_t voice, float& highestPressure);
    bool UpdateLiveVoice(int32_t voice, const int32_t states[2], float& highestPressure);
    float KeyPitch(int32_t voice, float target);
    void MixVoice(int32_t voice, float* fifo0, float* fifo1);
    void RunRingPath();
    void SettleRingPath();
    /** Every voice idle and free, for the engine and for every module that renders voices. */
    void FreeEveryVoice();
    static FloatLanes Saturate(FloatLanes samples);

    // Commands.
    float SemitoneRatio(int32_t semitones) const;
    void UpdateLinePitch(int32_t voice, int32_t line);
    void ApplyArpeggiatorSettings(EngineCommand& record);
    void ApplySampleRate(const EngineCommand& record);
    void SetCardOscillator(EngineCommand& record, EngineCode code);
    void SetCardWaveforms(const EngineCommand& record, EngineCode code);
    void SetPortamento(const EngineCommand& record);
    void SetCardLfo(const EngineCommand& record);
    void SetCardEnvelope(const EngineCommand& record);
    void SetKeyScaling(const EngineCommand& record);
    void SetRingModulation(const EngineCommand& record);
    void SetChorus(const EngineCommand& record);
    void SetDelay(const EngineCommand& record);
    void SetSustainPedal(const EngineCommand& record);
    void LinkCardLfo(const EngineCommand& record);
    void SetUpZone(const EngineCommand& record);
    void AssignCard(const EngineCommand& record);
    void ApplyDetuneSpread(const EngineCommand& record);
    void CommandEnvelopes(int32_t code);

    // Notes and voices.
    /** A note a zone takes: voices start on its cards by the zone's assignment mode. */
    void StartVoice(int32_t key, int32_t velocity, KeyboardZone& zone, int32_t previousKey);
    /** What every assignment mode needs of the note: key, velocity, the zone's card count and
        its mode. */
    struct VoiceStart
    {
        int32_t key;
        int32_t velocity;
        int32_t cardCount;
        int32_t mode;
    };
    void QuickReleaseZone(const KeyboardZone& zone, int32_t count);
    bool ReplayHeldKey(int32_t key, int32_t velocity, const KeyboardZone& zone, int32_t count, int32_t mode);
    void StartRotating(const VoiceStart& start, KeyboardZone& zone, int32_t previousKey);
    bool StartOnSameVoice(const VoiceStart& start, KeyboardZone& zone);
    void StartOnFirstFree(const VoiceStart& start, KeyboardZone& zone);
    void StartUnison(const VoiceStart& start, KeyboardZone& zone);
    void StartOnRandomCard(const VoiceStart& start, KeyboardZone& zone, int32_t previousKey);
    void StartOn(int32_t voice, int32_t key, int32_t velocity, bool fresh, int32_t mode);
    void TriggerVoice(int32_t key, int32_t voice, bool fresh);
    void ReleaseZoneVoices(KeyboardZone& zone, int32_t key, int32_t velocity);
    void ReleaseAllOfZone(KeyboardZone& zone);
    void ReleaseVoice(int32_t voice);
    void UpdateKeyTracking(int32_t key, int32_t voice);
    bool CardHasFreeVoice(int32_t card) const;
    int32_t FindFreeRow(int32_t card) const;
    void SetGlide(int32_t voice, int32_t previousKey);
    void ReportNote(int32_t key, bool on);
    void StepArpeggiator();

    // Routing.
    SignalPort* AcquireSource(int32_t source, int32_t voice);
    void ReleaseSource(int32_t source, int32_t voice);
    /** The engine's own port of a voice-port or global-port source, for `voice`. */
    const SignalPort* OwnPort(const RouteSource& entry, int32_t voice) const;
    SignalPort* OwnPort(const RouteSource& entry, int32_t voice)
    {
        return const_cast<SignalPort*>(static_cast<const HarvenEngine&>(*this).OwnPort(entry, voice));
    }
    void ConnectDestination(int32_t destination, SignalPort* port, int32_t voice, int32_t source);
    void DisconnectDestination(int32_t destination, int32_t voice, int32_t source);
    void DisconnectSlot(int32_t destination, int32_t card, int32_t slot);
    static bool IsValidSource(int32_t source);

    // Rates and sizes.
    int32_t mReady = 0;                ///< 1 once Init has succeeded
    int32_t mFifoFill = 0;             ///< samples queued per channel
    int32_t mFifoCapacity = 0;         ///< two blocks
    float mSampleRate = 0.0f;          ///< Hz
    float mSamplesPerMs = 0.0f;        ///< sample rate x 0.001
    int32_t mBlockLength = 0;          ///< 44, from the oscillator
    int32_t mHistoryLength = 0;        ///< 9, from the oscillator
    int32_t mOutputChannelCount = 0;   ///< 1 or 2
    int32_t mBufferLength = 0;         ///< block + history
    double mSemitoneRatio = 0.0;       ///< 2^(1/12)

    // Audio buffers (one block each unless noted).
    std::vector<float> mFifo[2];       ///< output queue, FIFO-capacity samples per channel
    alignas(16) float mVoiceBuffer[kBlockLength] = {}; ///< one voice's summed lines
    /** The ring path's four channels: the bus of voices sent only to the ring path (0, 1) and
        the bus of voices sent to the ring path and the effects (2, 3), in its lanes' order. */
    alignas(16) float mRingBuses[4][kBlockLength] = {};
    alignas(16) float mEffectsBus[2][kBlockLength] = {}; ///< voices sent only to the effects
    std::vector<float> mUpsampled[4];  ///< ring path at twice the rate, two blocks each
    /** Where a voice is mixed: straight into the output block, or into one of the buses. A
        destination is cleared by the first voice mixed into it in a block; one that no voice
        took holds stale samples and is read as silence. */
    enum MixTarget { kMixDirect, kMixRing, kMixRingEffects, kMixEffects, kMixTargetCount };
    bool mMixUsed[kMixTargetCount] = {}; ///< a voice was mixed into the destination this block
    const float* mAmpOutput[32][2] = {}; ///< per voice, the two amplifiers' output blocks

    // Modules.
    VoiceOscillator mOscillators[2];   ///< line I, line II
    OscillatorCommand mOscCommand;
    // The ring path's four channels (ring bus 0, 1, ring-and-effects bus 0, 1) run as the four
    // lanes of its filters and of its up-sampled block.
    OversamplingLanes mUpFilters;
    OversamplingLanes mDownFilters;
    FloatLanes mUpLanes[2 * kBlockLength]; ///< the up-sampled block, one sample of all four per entry

    /** The last ring-path block rendered without ring modulation from silent buses: the filter
        states it started from and ended in, and the four buses it left. Without modulation the
        ring path is a pure function of its input and filter states, so a silent block from the
        same states (a silent engine at rest repeats them every block) is replayed instead of
        rendered. */
    struct RingPathMemo
    {
        bool valid = false;
        alignas(16) float output[4][kBlockLength];
        OversamplingLanes upStart, downStart, upEnd, downEnd;
    };
    RingPathMemo mRingMemo;
    bool mRingReplay = true;           ///< the memo may be replayed (EnableShortcuts)
    VoiceFilter mFilters[4];           ///< line I high, line II high, line I low, line II low
    FilterCommand mFilterCommand;
    EnvelopeCommand mEnvCommand;
    EnvelopeGenerator mEnvelopes[4];   ///< line I filter, line I amp, line II filter, line II amp
    VoiceMixer mMixer;
    MixerCommand mMixerCommand;
    AmpCommand mAmpCommand;
    AmpStage mAmps[2];                 ///< line I, line II
    ModLfo mLfos[2];
    LfoCommand mLfoCommand;
    GlobalModOscillator mVibrato;
    VibratoCommand mVibratoCommand;
    ModAmountSlots mAmountSlots;
    SlotsCommand mSlotsCommand;
    ChorusEffect mChorus;
    ChorusSettings mChorusSettings;
    DelayEffect mDelay;
    DelaySettings mDelaySettings;
    VoiceLevelStage mLevelStage;
    RingCommand mRingCommand;
    RingModulator mRingModulators[2];  ///< ring bus, ring-and-effects bus
    BiquadFilter mBusFilters[2];       ///< 10 Hz high-passes of the two ring buses

    // Voices, zones, controllers.
    EngineVoice mVoices[kVoiceCount];
    uint8_t mGainSnap[kVoiceCount] = {}; ///< 1: the amplifiers jump to their gain next block
    /** Counts every write to the voices' gate records (the envelopes watch it). */
    uint32_t mGateWrites = 0;
    bool mGateWatch = true;            ///< the envelopes watch mGateWrites (EnableShortcuts)
    KeyboardZone mZones[kZoneCount];
    int32_t mNextRow[kCardCount] = {}; ///< row each card used last
    int32_t mPhraseWindow = 0;         ///< blocks in 200 ms
    EngineGlobals mGlobals;
    float mCoef08ms = 1.0f;            ///< one-pole coefficients c(t) per block step
    float mCoef002ms = 1.0f;
    float mCoef3ms[2] = {1.0f, 1.0f};
    float mCoef10ms = 1.0f;

    // Engine-owned route sources 19..28.
    PortBank mVoiceSources;            ///< VoicePortRow x 32 ports
    PortBank mGlobalSources;           ///< GlobalPortRow ports

    Arpeggiator mArpeggiator;
    NoteRing mNoteRing;
    LogisticRandom mChaos;            ///< detune spread, random-card voice mode, random arpeggio order
    int32_t mRoutes[kDestinationCount][kCardCount][kRouteSlots]; ///< source per slot, -1 = free
    std::shared_ptr<const LookupTables> mTables;
    INoteReporter* mNoteReporter = nullptr; ///< note reports; null = none
};

} // namespace Processor
} // namespace Velmora
