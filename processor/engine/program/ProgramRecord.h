#pragma once
// ProgramRecord: every sound and performance setting of the instrument in one flat record of
// 5408 bytes: eight patch records and a global area. It is the processor's whole state: the
// state chunk a host saves is this record byte for byte, so the layout below is fixed and
// persisted. Every field is a 32-bit IEEE-754 float in little-endian byte order (the native
// order of the platforms built for) unless it is marked as bytes.
//
// A field holds a parameter's stored value: the normalised host value 0..1 already scaled to
// the parameter's integer range by the range table. Most fields therefore hold 0..1; selectors
// hold their range (patch numbers 0..7, zone keys 24..120, modulation selectors 0..38 and so on),
// as scaling produced them, unrounded. The record stores what it is given and checks nothing; the
// processor makes every value safe before the engine sees it (HarvenProcessor::SafeStoredValue:
// non-finite values take their default, others are held inside their range).
//
// A plain value type: trivially copyable, no allocation, no virtual functions; the processor
// keeps it inside its own object and copies it in and out with memcpy.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Velmora {
namespace Processor {

/** One envelope's six settings, stored values 0..1. */
struct EnvelopeSettings
{
    float mAttackTime;   //  0
    float mDecayTime;    //  4
    float mSustainLevel; //  8
    float mReleaseTime;  // 12
    float mInitialLevel; // 16
    float mAttackLevel;  // 20
};

/** One line (half) of a patch: oscillator, high-pass and low-pass filter, touch response, LFO
    and the two envelopes. Line I and line II share this layout. Stored values 0..1. */
struct LineSettings
{
    float mRange;             //   0 RANGE1/2: octave range selector
    float mWidth;             //   4 OSCn_WIDTH: pulse width
    float mSine;              //   8 OSCn_SINUS: sine level
    float mNoise;             //  12 OSCn_NOISE: noise level
    float mTune;              //  16 OSCn_ACCORD: semitone offset, 0.5 = none
    float mHighCutoff;        //  20 CUTOFF_HIGHTn
    float mHighResonance;     //  24 RES_HIGHTn
    float mLowCutoff;         //  28 CUTOFF_LOWn
    float mLowResonance;      //  32 RES_LOWn
    float mFilterLevel;       //  36 LEVEL_VCFn
    float mVolume;            //  40 VOLUME_VCAn
    float mInitialBrilliance; //  44 INITIAL_BRILLANCEn
    float mInitialLevel;      //  48 INITIAL_LEVELn
    float mAfterBrilliance;   //  52 AFTER_BRILLANCEn
    float mAfterLevel;        //  56 AFTER_LEVELn
    float mLfoSpeed;          //  60 LFOn_SPEED
    float mLfoDepth;          //  64 LFOn_DEPTH_PWM
    float mLfoWave;           //  68 LFOn_WAVE
    float mLfoTrigger;        //  72 LFOn_TRIGG
    float mLfoSync;           //  76 LFOn_SYNC: >= 0.5 follows the host tempo
    EnvelopeSettings mFilterEnvelope; //  80 ATTACK/DECAY/-/RELEASE_TEMPS_VCFn, INIT/ATTACK_LEVEL_VCFn;
                                      //     its sustain level has no parameter
    EnvelopeSettings mAmpEnvelope;    // 104 ATTACK/DECAY_TEMPS_VCAn, SUSTAIN_LEVEL_VCAn,
                                      //     RELEASE_TEMPS_VCAn; initial and attack level have no
                                      //     parameter
    float mSawTriangle;       // 128 OSCn_SAW_TRI: < 1/3 off, < 2/3 triangle, else saw
    float mSquare;            // 132 OSCn_SQR: pulse wave switch
    float mFixedPitch;        // 136 OSCn_KEYB: switch, the line ignores the played key
    float mSineOn;            // 140 OSCn_ON_SIN: sine stage switch
    float mHighFilterOn;      // 144 ON_HIGHTn: high-pass stage switch
    float mLowFilterOn;       // 148 ON_LOWn: low-pass stage switch
    float mFilterType;        // 152 FILTREn_TYPE: < 0.5 -12 dB, else -24 dB
};

/** One modulation slot: what it feeds, what feeds it, and how much. */
struct ModulationSlot
{
    float mOutput; // 0 MODULATIONkk_OUTPUT: destination selector 0..38, 38 = none
    float mInput;  // 4 MODULATIONkk_INPUT: source selector 0..13 (13 = none)
    float mAmount; // 8 MODULATIONkk_AMOUNT: 0..1, 0.5 = no modulation
};

/** One patch: its two lines, the settings they share and the modulation slots. */
struct PatchRecord
{
    static constexpr int kLineCount = 2;
    static constexpr int kModulationSlots = 20;    ///< slots 0..9 have parameters; 10..19 are reserved
    static constexpr int kUsedModulationSlots = 10;

    LineSettings mLines[kLineCount];               //   0 line I, 156 line II
    float mOscSync;                                // 312 OSC1_SYNCHRO: switch
    float mDerive;                                 // 316 OSC2_DERIVE: switch
    float mDetune;                                 // 320 DETUNE: 0.5 = none
    float mMix;                                    // 324 MIXE: line balance, 0.5 = even
    ModulationSlot mModulation[kModulationSlots];  // 328 slot k at 328 + 12k
};

/** Settings of one keyboard zone (stored in the zone's parameter ranges). */
struct ZoneSettings
{
    float mInput;   //  0 ZONEz_INPUT: MIDI channel 0..15, 16 = any
    float mLowKey;  //  4 ZONEz_INF: lowest key 24..120
    float mHighKey; //  8 ZONEz_SUP: highest key 24..120
    float mMode;    // 12 ZONEz_MODE: voice-assignment mode 0..6
    float mArp;     // 16 ZONEz_ARP: arpeggiator switch
};

/** The global area: per-card settings, controllers, zones, effects, pedals, arpeggiator and the
    instrument's tuning. Offsets are from the start of the ProgramRecord. */
struct GlobalSettings
{
    static constexpr int kCardCount = 8;
    static constexpr int kZoneCount = 4;

    float mCardPatch[kCardCount];      // 4544 NUM_PATCH_VOIEn: patch the card plays, 0..7
    float mCardZone[kCardCount];       // 4576 AFFECTE_VOIEn: zone assignment 0..4
    float mCardPortamento[kCardCount]; // 4608 PORTAMENTO_VOIEn: switch
    float mCardRingMod[kCardCount];    // 4640 RING_MOD_VOIEn: switch
    float mCardEffects[kCardCount];    // 4672 EFFETS_VOIEn: switch
    float mCardPan[kCardCount];        // 4704 PANORAMIQUE_VOIEn: 0 left .. 1 right
    float mCardVolume[kCardCount];     // 4736 VOLUME_VOIEn
    float mCardDetune[kCardCount];     // 4768 DETUNE_VOIEn: 0.5 = none
    float mCardTranspose[kCardCount];  // 4800 TRANSPOSE_VOIEn: 0.5 = none
    float mPitchWheel;                 // 4832 PITCH_WHEEL_CONTROL: 0.5 = centre
    float mModWheel;                   // 4836 MODULATION_WHEEL_CONTROL
    float mFootController;             // 4840 FOOT_WHEEL_CONTROL
    ZoneSettings mZones[kZoneCount];   // 4844 zone z at 4844 + 20z
    float mVibratoRate;                // 4924 VIB_RATE
    float mVibratoAmountPitch;         // 4928 VIB_AMOUNT_VCO
    float mVibratoAmountFilter;        // 4932 VIB_AMOUNT_VCF
    float mVibratoAmountLevel;         // 4936 VIB_AMOUNT_VCA
    float mVibratoWave;                // 4940 VIB_WAVE
    float mRingAttack;                 // 4944 RING_ATTACK
    float mRingDecay;                  // 4948 RING_DECAY
    float mRingDepth;                  // 4952 RING_DEPTH
    float mRingSpeed;                  // 4956 RING_SPEED
    float mRingModulation;             // 4960 RING_MODULATION
    float mBrilliance;                 // 4964 BRILLANCE
    float mResonance;                  // 4968 RESONANCE
    float mTouchInitial;               // 4972 TOUCH_INITIAL
    float mTouchSpeed;                 // 4976 TOUCH_SPEED
    float mTouchAmountPitch;           // 4980 TOUCH_AMOUNT_VCO
    float mTouchAmountFilter;          // 4984 TOUCH_AMOUNT_VCF
    float mKeyBrillianceLow;           // 4988 KEYB_BRILLANCE_LOW
    float mKeyBrillianceHigh;          // 4992 KEYB_BRILLANCE_HIGHT
    float mKeyLevelLow;                // 4996 KEYB_LEVEL_LOW
    float mKeyLevelHigh;               // 5000 KEYB_LEVEL_HIGHT
    float mVolume;                     // 5004 VOLUME
    float mPortamento;                 // 5008 PORTAMENTO
    float mChorusSpeed;                // 5012 SPEED_CHORUS
    float mChorusDepth;                // 5016 DEPTH_CHORUS
    float mChorusOn;                   // 5020 ON_CHORUS
    float mChorusType;                 // 5024 TYPE_CHORUS
    float mDelaySpeed;                 // 5028 SPEED_DELAI
    float mDelayDepth;                 // 5032 DEPTH_DELAI
    float mDelayDryWet;                // 5036 DRY_WET_DELAI
    float mDelayOn;                    // 5040 ON_DELAI
    float mDelaySync;                  // 5044 SYNC_DELAI
    float mPedalSustainOn;             // 5048 PEDALE_SUSTAIN_ON
    float mPedalPortamentoOn;          // 5052 PEDALE_PORTAMENTO_ON
    float mSustainTime;                // 5056 SUSTAIN_TIME
    float mModWheelToVibrato;          // 5060 MODUL_TO_VIB
    float mSustainMode;                // 5064 SUSTAIN_MODE
    float mGlissando;                  // 5068 GLISSENDO
    float mPedalExpression;            // 5072 PEDALE_EXPRESSION
    float mPedalWah;                   // 5076 PEDALE_WHA
    float mArpMode;                    // 5080 ARP_MODE
    float mArpSpeed;                   // 5084 ARP_SPEED
    float mArpSync;                    // 5088 ARP_SYNC
    float mArpHold;                    // 5092 ARP_HOLD
    float mArpOctave;                  // 5096 ARP_OCTAVE
    float mArpPlay;                    // 5100 ARP_PLAY
    float mArpRepeat;                  // 5104 ARP_REPEAT
    float mModulationRouting;          // 5108 TRAPPE_MODUL: >= 0.5 routes the modulation slots
    float mSinglePatch;                // 5112 TRAPPE_MULTI: not 0 = all cards play the edited patch
    float mPitchBendCoarse;            // 5116 PITCH_BEND_COARSE
    float mPitchBendActive;            // 5120 PITCH_BEND_ACTIF
    std::uint8_t mReserved5124[40];    // 5124 zero in the default program
    std::uint8_t mReserved5164[12];    // 5164 never written by the engine
    std::uint8_t mReserved5176[12];    // 5176 zero in the default program
    std::uint8_t mReserved5188[102];   // 5188 never written by the engine
    char mProgramName[7];              // 5290 NUL-terminated: "defaut" in the default program
    std::uint8_t mReserved5297[43];    // 5297 never written by the engine
    float mVoicesPerCard;              // 5340 NBR_POLY_CARTE: 0..3 (one to four voices)
    float mTune;                       // 5344 HARVEN_TUNE: 0.5 = none
    float mCardSpread[kCardCount];     // 5348 HARVEN_DETUNEn
    float mRingModOn;                  // 5380 ON_RINGMOD
    float mReserved5384;               // 5384 no parameter: 1.0 in the default program
    float mReserved5388;               // 5388 no parameter: 0.25 in the default program
    float mProgrammerHighLast;         // 5392 PATCH_PROGRAMMER_HIGH: the selector's last value
    float mProgrammerLowLast;          // 5396 PATCH_PROGRAMMER_LOW: the selector's last value
    float mEditedPatch;                // 5400 CURRENT_EDITED_PATCH: patch / 7
    float mReserved5404;               // 5404 zeroed whenever the range table is rebuilt
};

/** The program: eight patches and the global area, 5408 bytes, also the state chunk. */
struct ProgramRecord
{
    static constexpr int kPatchCount = 8;
    static constexpr std::uint32_t kSize = 5408;  ///< bytes of the record and of the state chunk
    static constexpr std::int32_t kNoField = -1;  ///< FieldOffset of an id stored nowhere

    PatchRecord mPatches[kPatchCount];  //    0 patch p at 568p
    GlobalSettings mGlobal;             // 4544

    // --- parameter fields ---------------------------------------------------------------------

    /** Byte offset in the record of the 32-bit float field that stores parameter `id`, or
        kNoField for ids stored nowhere: the unassigned ids (549..999, 1352..1999,
        2103..2105), the momentary controls (2107..2114, 2117..2123), the per-note ids
        (2124..2251) and every id from 2252 on. */
    static std::int32_t FieldOffset(std::uint32_t id);

    /** The field of parameter `id`; null when the id is stored nowhere. */
    float* Field(std::uint32_t id);
    const float* Field(std::uint32_t id) const;

    /** Stored value of parameter `id` (in its integer range) into `value`; false, `value`
        untouched, when the id is stored nowhere. */
    bool GetStoredValue(std::uint32_t id, float& value) const;

    /** Stores `value` (already in the parameter's integer range) into the field of `id`; false,
        nothing written, when the id is stored nowhere. */
    bool SetStoredValue(std::uint32_t id, float value);

    // --- defaults -----------------------------------------------------------------------------

    /** Writes the default program: every patch and global default, the name "defaut", the
        zero-filled reserved runs at 5124 and 5176 and the reserved words 1.0 and 0.25. Bytes
        5164..5175, 5188..5289, 5297..5339 and 5392..5407 (the patch programmer's last values,
        the edited patch and the last reserved word) are left as they are. */
    void SetDefaults();

    /** Writes the default values of one patch (both lines, the shared words, all 20 slots). */
    static void SetDefaultPatch(PatchRecord& patch);

    // --- state chunk --------------------------------------------------------------------------

    /** Copies the record out as a state chunk. `size` is the buffer's byte count in and the
        chunk's size out: 0 asks for the size (5408 written, true); any size but 5408 is refused
        (5408 written, false, nothing copied); 5408 copies the record (true, false for a null
        buffer). */
    bool CopyStateOut(void* buffer, std::uint64_t& size) const;

    /** Copies a state chunk of `size` bytes over the start of the record: a short chunk leaves
        the bytes beyond it as they were (the caller writes the defaults first), a long one is
        cut at 5408 bytes. Null `data` copies nothing. No field is checked. */
    void CopyStateIn(const void* data, std::uint64_t size);
};

// --- layout: persisted byte for byte -----------------------------------------------------------

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "fields are IEEE-754 binary32");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the state chunk is little-endian");
static_assert(std::is_trivially_copyable<ProgramRecord>::value, "the record is copied as bytes");
static_assert(std::is_standard_layout<ProgramRecord>::value, "field offsets must be well defined");

static_assert(sizeof(EnvelopeSettings) == 24, "EnvelopeSettings layout");
static_assert(sizeof(LineSettings) == 156, "LineSettings layout");
static_assert(offsetof(LineSettings, mLfoSync) == 76, "LineSettings layout");
static_assert(offsetof(LineSettings, mFilterEnvelope) == 80, "LineSettings layout");
static_assert(offsetof(LineSettings, mAmpEnvelope) == 104, "LineSettings layout");
static_assert(offsetof(LineSettings, mSawTriangle) == 128, "LineSettings layout");
static_assert(offsetof(LineSettings, mFilterType) == 152, "LineSettings layout");
static_assert(sizeof(ModulationSlot) == 12, "ModulationSlot layout");
static_assert(sizeof(PatchRecord) == 568, "PatchRecord layout");
static_assert(offsetof(PatchRecord, mOscSync) == 312, "PatchRecord layout");
static_assert(offsetof(PatchRecord, mMix) == 324, "PatchRecord layout");
static_assert(offsetof(PatchRecord, mModulation) == 328, "PatchRecord layout");
static_assert(sizeof(ZoneSettings) == 20, "ZoneSettings layout");
static_assert(sizeof(GlobalSettings) == 864, "GlobalSettings layout");
static_assert(sizeof(ProgramRecord) == ProgramRecord::kSize, "ProgramRecord layout");
static_assert(offsetof(ProgramRecord, mGlobal) == 4544, "ProgramRecord layout");
static_assert(4544 + offsetof(GlobalSettings, mPitchWheel) == 4832, "global area layout");
static_assert(4544 + offsetof(GlobalSettings, mZones) == 4844, "global area layout");
static_assert(4544 + offsetof(GlobalSettings, mVibratoRate) == 4924, "global area layout");
static_assert(4544 + offsetof(GlobalSettings, mPitchBendActive) == 5120, "global area layout");
static_assert(4544 + offsetof(GlobalSettings, mProgramName) == 5290, "global area layout");
static_assert(4544 + offsetof(GlobalSettings, mVoicesPerCard) == 5340, "global area layout");
static_assert(4544 + offsetof(GlobalSettings, mRingModOn) == 5380, "global area layout");
static_assert(4544 + offsetof(GlobalSettings, mProgrammerHighLast) == 5392, "global area layout");
static_assert(4544 + offsetof(GlobalSettings, mReserved5404) == 5404, "global area layout");

} // namespace Processor
} // namespace Velmora
