#include "processor/engine/program/ProgramRecord.h"

#include <array>
#include <cstring>

#include "processor/engine/program/ParameterList.h"

namespace Velmora {
namespace Processor {

namespace {

// --- field of every parameter id ---------------------------------------------------------------

using A = PatchParamA;
using B = PatchParamB;
using G1 = GlobalParam1;
using G2 = GlobalParam2;

constexpr std::int32_t kLineII = static_cast<std::int32_t>(sizeof(LineSettings));
constexpr std::int32_t kSlotSize = static_cast<std::int32_t>(sizeof(ModulationSlot));

#define HARVEN_LINE(member) static_cast<std::int16_t>(offsetof(LineSettings, member))
#define HARVEN_PATCH(member) static_cast<std::int16_t>(offsetof(PatchRecord, member))
#define HARVEN_SLOT(member) static_cast<std::int16_t>(offsetof(ModulationSlot, member))
#define HARVEN_GLOBAL(member) static_cast<std::int16_t>(offsetof(ProgramRecord, mGlobal.member))

/** A control present in both lines of a patch and the field it has in each line. */
template <typename Param>
struct LineField
{
    Param mLineI;
    Param mLineII;
    std::int16_t mOffset; ///< inside LineSettings
};

/** A control stored once per patch or once in the global area. */
template <typename Param>
struct SingleField
{
    Param mParam;
    std::int16_t mOffset; ///< inside PatchRecord for patch controls, inside ProgramRecord for global ones
};

constexpr LineField<A> kPatchALineFields[] = {
    {A::kLFO1_SPEED, A::kLFO2_SPEED, HARVEN_LINE(mLfoSpeed)},
    {A::kLFO1_DEPTH_PWM, A::kLFO2_DEPTH_PWM, HARVEN_LINE(mLfoDepth)},
    {A::kOSC1_WIDTH, A::kOSC2_WIDTH, HARVEN_LINE(mWidth)},
    {A::kOSC1_NOISE, A::kOSC2_NOISE, HARVEN_LINE(mNoise)},
    {A::kCUTOFF_HIGHT1, A::kCUTOFF_HIGHT2, HARVEN_LINE(mHighCutoff)},
    {A::kRES_HIGHT1, A::kRES_HIGHT2, HARVEN_LINE(mHighResonance)},
    {A::kCUTOFF_LOW1, A::kCUTOFF_LOW2, HARVEN_LINE(mLowCutoff)},
    {A::kRES_LOW1, A::kRES_LOW2, HARVEN_LINE(mLowResonance)},
    {A::kLEVEL_VCF1, A::kLEVEL_VCF2, HARVEN_LINE(mFilterLevel)},
    {A::kOSC1_SINUS, A::kOSC2_SINUS, HARVEN_LINE(mSine)},
    {A::kINIT_LEVEL_VCF1, A::kINIT_LEVEL_VCF2, HARVEN_LINE(mFilterEnvelope.mInitialLevel)},
    {A::kATTACK_LEVEL_VCF1, A::kATTACK_LEVEL_VCF2, HARVEN_LINE(mFilterEnvelope.mAttackLevel)},
    {A::kATTACK_TEMPS_VCF1, A::kATTACK_TEMPS_VCF2, HARVEN_LINE(mFilterEnvelope.mAttackTime)},
    {A::kDECAY_TEMPS_VCF1, A::kDECAY_TEMPS_VCF2, HARVEN_LINE(mFilterEnvelope.mDecayTime)},
    {A::kRELEASE_TEMPS_VCF1, A::kRELEASE_TEMPS_VCF2, HARVEN_LINE(mFilterEnvelope.mReleaseTime)},
    {A::kATTACK_TEMPS_VCA1, A::kATTACK_TEMPS_VCA2, HARVEN_LINE(mAmpEnvelope.mAttackTime)},
    {A::kDECAY_TEMPS_VCA1, A::kDECAY_TEMPS_VCA2, HARVEN_LINE(mAmpEnvelope.mDecayTime)},
    {A::kSUSTAIN_LEVEL_VCA1, A::kSUSTAIN_LEVEL_VCA2, HARVEN_LINE(mAmpEnvelope.mSustainLevel)},
    {A::kRELEASE_TEMPS_VCA1, A::kRELEASE_TEMPS_VCA2, HARVEN_LINE(mAmpEnvelope.mReleaseTime)},
    {A::kVOLUME_VCA1, A::kVOLUME_VCA2, HARVEN_LINE(mVolume)},
    {A::kINITIAL_BRILLANCE1, A::kINITIAL_BRILLANCE2, HARVEN_LINE(mInitialBrilliance)},
    {A::kINITIAL_LEVEL1, A::kINITIAL_LEVEL2, HARVEN_LINE(mInitialLevel)},
    {A::kAFTER_BRILLANCE1, A::kAFTER_BRILLANCE2, HARVEN_LINE(mAfterBrilliance)},
    {A::kAFTER_LEVEL1, A::kAFTER_LEVEL2, HARVEN_LINE(mAfterLevel)},
    {A::kOSC1_ACCORD, A::kOSC2_ACCORD, HARVEN_LINE(mTune)},
};

constexpr SingleField<A> kPatchAFields[] = {
    {A::kDETUNE, HARVEN_PATCH(mDetune)},
    {A::kMIXE, HARVEN_PATCH(mMix)},
};

constexpr LineField<B> kPatchBLineFields[] = {
    {B::kOSC1_SAW_TRI, B::kOSC2_SAW_TRI, HARVEN_LINE(mSawTriangle)},
    {B::kOSC1_SQR, B::kOSC2_SQR, HARVEN_LINE(mSquare)},
    {B::kOSC1_KEYB, B::kOSC2_KEYB, HARVEN_LINE(mFixedPitch)},
    {B::kOSC1_ON_SIN, B::kOSC2_ON_SIN, HARVEN_LINE(mSineOn)},
    {B::kON_HIGHT1, B::kON_HIGHT2, HARVEN_LINE(mHighFilterOn)},
    {B::kON_LOW1, B::kON_LOW2, HARVEN_LINE(mLowFilterOn)},
    {B::kFILTRE1_TYPE, B::kFILTRE2_TYPE, HARVEN_LINE(mFilterType)},
    {B::kLFO1_WAVE, B::kLFO2_WAVE, HARVEN_LINE(mLfoWave)},
    {B::kLFO1_TRIGG, B::kLFO2_TRIGG, HARVEN_LINE(mLfoTrigger)},
    {B::kLFO1_SYNC, B::kLFO2_SYNC, HARVEN_LINE(mLfoSync)},
    {B::kRANGE1, B::kRANGE2, HARVEN_LINE(mRange)},
};

constexpr SingleField<B> kPatchBFields[] = {
    {B::kOSC2_DERIVE, HARVEN_PATCH(mDerive)},
    {B::kOSC1_SYNCHRO, HARVEN_PATCH(mOscSync)},
};

constexpr SingleField<G1> kGlobal1Fields[] = {
    {G1::kVIB_RATE, HARVEN_GLOBAL(mVibratoRate)},
    {G1::kVIB_AMOUNT_VCO, HARVEN_GLOBAL(mVibratoAmountPitch)},
    {G1::kVIB_AMOUNT_VCF, HARVEN_GLOBAL(mVibratoAmountFilter)},
    {G1::kVIB_AMOUNT_VCA, HARVEN_GLOBAL(mVibratoAmountLevel)},
    {G1::kRING_ATTACK, HARVEN_GLOBAL(mRingAttack)},
    {G1::kRING_DECAY, HARVEN_GLOBAL(mRingDecay)},
    {G1::kRING_DEPTH, HARVEN_GLOBAL(mRingDepth)},
    {G1::kRING_SPEED, HARVEN_GLOBAL(mRingSpeed)},
    {G1::kRING_MODULATION, HARVEN_GLOBAL(mRingModulation)},
    {G1::kBRILLANCE, HARVEN_GLOBAL(mBrilliance)},
    {G1::kRESONANCE, HARVEN_GLOBAL(mResonance)},
    {G1::kTOUCH_INITIAL, HARVEN_GLOBAL(mTouchInitial)},
    {G1::kTOUCH_SPEED, HARVEN_GLOBAL(mTouchSpeed)},
    {G1::kTOUCH_AMOUNT_VCO, HARVEN_GLOBAL(mTouchAmountPitch)},
    {G1::kTOUCH_AMOUNT_VCF, HARVEN_GLOBAL(mTouchAmountFilter)},
    {G1::kKEYB_BRILLANCE_LOW, HARVEN_GLOBAL(mKeyBrillianceLow)},
    {G1::kKEYB_BRILLANCE_HIGHT, HARVEN_GLOBAL(mKeyBrillianceHigh)},
    {G1::kKEYB_LEVEL_LOW, HARVEN_GLOBAL(mKeyLevelLow)},
    {G1::kKEYB_LEVEL_HIGHT, HARVEN_GLOBAL(mKeyLevelHigh)},
    {G1::kVOLUME, HARVEN_GLOBAL(mVolume)},
    {G1::kPORTAMENTO, HARVEN_GLOBAL(mPortamento)},
    {G1::kSPEED_CHORUS, HARVEN_GLOBAL(mChorusSpeed)},
    {G1::kDEPTH_CHORUS, HARVEN_GLOBAL(mChorusDepth)},
    {G1::kSPEED_DELAI, HARVEN_GLOBAL(mDelaySpeed)},
    {G1::kDEPTH_DELAI, HARVEN_GLOBAL(mDelayDepth)},
    {G1::kDRY_WET_DELAI, HARVEN_GLOBAL(mDelayDryWet)},
    {G1::kPITCH_WHEEL_CONTROL, HARVEN_GLOBAL(mPitchWheel)},
    {G1::kMODULATION_WHEEL_CONTROL, HARVEN_GLOBAL(mModWheel)},
    {G1::kFOOT_WHEEL_CONTROL, HARVEN_GLOBAL(mFootController)},
};

// The first of eight consecutive per-card ids (card 0) and the first of its eight words.
constexpr SingleField<G1> kGlobal1CardFields[] = {
    {G1::kPANORAMIQUE_VOIE1, HARVEN_GLOBAL(mCardPan)},
    {G1::kVOLUME_VOIE1, HARVEN_GLOBAL(mCardVolume)},
    {G1::kDETUNE_VOIE1, HARVEN_GLOBAL(mCardDetune)},
};

constexpr SingleField<G2> kGlobal2CardFields[] = {
    {G2::kNUM_PATCH_VOIE1, HARVEN_GLOBAL(mCardPatch)},
    {G2::kAFFECTE_VOIE1, HARVEN_GLOBAL(mCardZone)},
    {G2::kPORTAMENTO_VOIE1, HARVEN_GLOBAL(mCardPortamento)},
    {G2::kRING_MOD_VOIE1, HARVEN_GLOBAL(mCardRingMod)},
    {G2::kEFFETS_VOIE1, HARVEN_GLOBAL(mCardEffects)},
    {G2::kTRANSPOSE_VOIE1, HARVEN_GLOBAL(mCardTranspose)},
    {G2::kHARVEN_DETUNE1, HARVEN_GLOBAL(mCardSpread)},
};

constexpr SingleField<G2> kGlobal2Fields[] = {
    {G2::kVIB_WAVE, HARVEN_GLOBAL(mVibratoWave)},
    {G2::kON_CHORUS, HARVEN_GLOBAL(mChorusOn)},
    {G2::kTYPE_CHORUS, HARVEN_GLOBAL(mChorusType)},
    {G2::kON_DELAI, HARVEN_GLOBAL(mDelayOn)},
    {G2::kSYNC_DELAI, HARVEN_GLOBAL(mDelaySync)},
    {G2::kPEDALE_SUSTAIN_ON, HARVEN_GLOBAL(mPedalSustainOn)},
    {G2::kPEDALE_PORTAMENTO_ON, HARVEN_GLOBAL(mPedalPortamentoOn)},
    {G2::kSUSTAIN_TIME, HARVEN_GLOBAL(mSustainTime)},
    {G2::kSUSTAIN_MODE, HARVEN_GLOBAL(mSustainMode)},
    {G2::kGLISSENDO, HARVEN_GLOBAL(mGlissando)},
    {G2::kPEDALE_EXPRESSION, HARVEN_GLOBAL(mPedalExpression)},
    {G2::kPEDALE_WHA, HARVEN_GLOBAL(mPedalWah)},
    {G2::kARP_MODE, HARVEN_GLOBAL(mArpMode)},
    {G2::kARP_SPEED, HARVEN_GLOBAL(mArpSpeed)},
    {G2::kARP_SYNC, HARVEN_GLOBAL(mArpSync)},
    {G2::kARP_HOLD, HARVEN_GLOBAL(mArpHold)},
    {G2::kARP_OCTAVE, HARVEN_GLOBAL(mArpOctave)},
    {G2::kARP_PLAY, HARVEN_GLOBAL(mArpPlay)},
    {G2::kARP_REPEAT, HARVEN_GLOBAL(mArpRepeat)},
    {G2::kTRAPPE_MODUL, HARVEN_GLOBAL(mModulationRouting)},
    {G2::kTRAPPE_MULTI, HARVEN_GLOBAL(mSinglePatch)},
    {G2::kPITCH_BEND_COARSE, HARVEN_GLOBAL(mPitchBendCoarse)},
    {G2::kPITCH_BEND_ACTIF, HARVEN_GLOBAL(mPitchBendActive)},
    {G2::kMODUL_TO_VIB, HARVEN_GLOBAL(mModWheelToVibrato)},
    {G2::kNBR_POLY_CARTE, HARVEN_GLOBAL(mVoicesPerCard)},
    {G2::kHARVEN_TUNE, HARVEN_GLOBAL(mTune)},
    {G2::kON_RINGMOD, HARVEN_GLOBAL(mRingModOn)},
    {G2::kCURRENT_EDITED_PATCH, HARVEN_GLOBAL(mEditedPatch)},
    {G2::kPATCH_PROGRAMMER_HIGH, HARVEN_GLOBAL(mProgrammerHighLast)},
    {G2::kPATCH_PROGRAMMER_LOW, HARVEN_GLOBAL(mProgrammerLowLast)},
};

using FieldTable = std::array<std::int16_t, ParameterList::kCount>;

constexpr std::int16_t Offset(std::int32_t offset)
{
    return static_cast<std::int16_t>(offset);
}

// Byte offset of every parameter id's field, kNoField where it has none; built at compile time.
constexpr FieldTable BuildFieldTable()
{
    FieldTable table{};
    for (std::int16_t& offset : table)
        offset = ProgramRecord::kNoField;

    for (std::int32_t p = 0; p < ProgramRecord::kPatchCount; ++p) {
        const std::int32_t patch = static_cast<std::int32_t>(sizeof(PatchRecord)) * p;
        for (const LineField<A>& f : kPatchALineFields) {
            table[ParameterList::IdOf(f.mLineI, p)] = Offset(patch + f.mOffset);
            table[ParameterList::IdOf(f.mLineII, p)] = Offset(patch + kLineII + f.mOffset);
        }
        for (const SingleField<A>& f : kPatchAFields)
            table[ParameterList::IdOf(f.mParam, p)] = Offset(patch + f.mOffset);
        for (const LineField<B>& f : kPatchBLineFields) {
            table[ParameterList::IdOf(f.mLineI, p)] = Offset(patch + f.mOffset);
            table[ParameterList::IdOf(f.mLineII, p)] = Offset(patch + kLineII + f.mOffset);
        }
        for (const SingleField<B>& f : kPatchBFields)
            table[ParameterList::IdOf(f.mParam, p)] = Offset(patch + f.mOffset);

        // Modulation slot k: MODULATIONkk_AMOUNT in block A, _OUTPUT and _INPUT (in that order,
        // one pair per slot) in block B.
        for (std::int32_t k = 0; k < PatchRecord::kUsedModulationSlots; ++k) {
            const std::int32_t slot = patch + HARVEN_PATCH(mModulation) + kSlotSize * k;
            const std::uint32_t slotIndex = static_cast<std::uint32_t>(k);
            const std::uint32_t amount = ParameterList::IdOf(A::kMODULATION01_AMOUNT, p) + slotIndex;
            const std::uint32_t output = ParameterList::IdOf(B::kMODULATION01_OUTPUT, p) + 2 * slotIndex;
            table[amount] = Offset(slot + HARVEN_SLOT(mAmount));
            table[output] = Offset(slot + HARVEN_SLOT(mOutput));
            table[output + 1] = Offset(slot + HARVEN_SLOT(mInput));
        }
    }

    for (const SingleField<G1>& f : kGlobal1Fields)
        table[ParameterList::IdOf(f.mParam)] = f.mOffset;
    for (const SingleField<G2>& f : kGlobal2Fields)
        table[ParameterList::IdOf(f.mParam)] = f.mOffset;
    for (std::int32_t c = 0; c < GlobalSettings::kCardCount; ++c) {
        const std::uint32_t card = static_cast<std::uint32_t>(c);
        for (const SingleField<G1>& f : kGlobal1CardFields)
            table[ParameterList::IdOf(f.mParam) + card] = Offset(f.mOffset + 4 * c);
        for (const SingleField<G2>& f : kGlobal2CardFields)
            table[ParameterList::IdOf(f.mParam) + card] = Offset(f.mOffset + 4 * c);
    }

    // Zone z: ZONEz_INPUT, _INF, _SUP, _MODE, _ARP, five consecutive ids and words.
    for (std::int32_t z = 0; z < GlobalSettings::kZoneCount; ++z) {
        const std::int32_t zone = HARVEN_GLOBAL(mZones) + static_cast<std::int32_t>(sizeof(ZoneSettings)) * z;
        const std::uint32_t first = ParameterList::IdOf(G2::kZONE1_INPUT) + 5 * static_cast<std::uint32_t>(z);
        for (std::uint32_t i = 0; i < 5; ++i)
            table[first + i] = Offset(zone + 4 * static_cast<std::int32_t>(i));
    }
    return table;
}

constexpr FieldTable kFieldTable = BuildFieldTable();

#undef HARVEN_LINE
#undef HARVEN_PATCH
#undef HARVEN_SLOT
#undef HARVEN_GLOBAL

// --- default program ---------------------------------------------------------------------------

constexpr LineSettings kDefaultLineI = {
    0.5f, // RANGE1
    0.0f, // OSC1_WIDTH
    0.0f, // OSC1_SINUS
    0.0f, // OSC1_NOISE
    0.5f, // OSC1_ACCORD
    0.0f, // CUTOFF_HIGHT1
    0.0f, // RES_HIGHT1
    1.0f, // CUTOFF_LOW1
    0.0f, // RES_LOW1
    1.0f, // LEVEL_VCF1
    1.0f, // VOLUME_VCA1
    0.0f, // INITIAL_BRILLANCE1
    0.0f, // INITIAL_LEVEL1
    0.0f, // AFTER_BRILLANCE1
    0.0f, // AFTER_LEVEL1
    0.5f, // LFO1_SPEED
    0.0f, // LFO1_DEPTH_PWM
    0.0f, // LFO1_WAVE
    0.0f, // LFO1_TRIGG
    0.0f, // LFO1_SYNC
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, // filter envelope
    {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f}, // amplitude envelope: sustain 1, attack level 1
    1.0f, // OSC1_SAW_TRI: saw
    0.0f, // OSC1_SQR
    0.0f, // OSC1_KEYB
    0.0f, // OSC1_ON_SIN
    0.0f, // ON_HIGHT1
    1.0f, // ON_LOW1
    0.0f, // FILTRE1_TYPE
};

constexpr LineSettings kDefaultLineII = {
    0.8f, // RANGE2
    0.0f, // OSC2_WIDTH
    0.5f, // OSC2_SINUS
    0.0f, // OSC2_NOISE
    0.5f, // OSC2_ACCORD
    0.0f, // CUTOFF_HIGHT2
    0.0f, // RES_HIGHT2
    1.0f, // CUTOFF_LOW2
    0.0f, // RES_LOW2
    1.0f, // LEVEL_VCF2
    1.0f, // VOLUME_VCA2
    0.0f, // INITIAL_BRILLANCE2
    0.0f, // INITIAL_LEVEL2
    0.0f, // AFTER_BRILLANCE2
    0.0f, // AFTER_LEVEL2
    0.5f, // LFO2_SPEED
    0.0f, // LFO2_DEPTH_PWM
    0.0f, // LFO2_WAVE
    0.0f, // LFO2_TRIGG
    0.0f, // LFO2_SYNC
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, // filter envelope
    {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f}, // amplitude envelope: sustain 1, attack level 1
    0.0f, // OSC2_SAW_TRI: off
    1.0f, // OSC2_SQR
    0.0f, // OSC2_KEYB
    0.0f, // OSC2_ON_SIN
    0.0f, // ON_HIGHT2
    1.0f, // ON_LOW2
    0.0f, // FILTRE2_TYPE
};

// Output 38 feeds nothing; an amount of 0.5 modulates by nothing.
constexpr ModulationSlot kDefaultModulationSlot = {38.0f, 12.0f, 0.5f};

constexpr ZoneSettings kDefaultZone = {0.5f, 24.0f, 108.0f, 0.5f, 0.0f};

constexpr char kDefaultProgramName[sizeof(GlobalSettings::mProgramName)] = "defaut";

} // namespace

// --- parameter fields --------------------------------------------------------------------------

std::int32_t ProgramRecord::FieldOffset(std::uint32_t id)
{
    return id < ParameterList::kCount ? kFieldTable[id] : kNoField;
}

float* ProgramRecord::Field(std::uint32_t id)
{
    const std::int32_t offset = FieldOffset(id);
    return offset == kNoField ? nullptr : reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(this) + offset);
}

const float* ProgramRecord::Field(std::uint32_t id) const
{
    const std::int32_t offset = FieldOffset(id);
    return offset == kNoField ? nullptr
                              : reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(this) + offset);
}

bool ProgramRecord::GetStoredValue(std::uint32_t id, float& value) const
{
    const float* field = Field(id);
    if (field == nullptr)
        return false;
    value = *field;
    return true;
}

bool ProgramRecord::SetStoredValue(std::uint32_t id, float value)
{
    float* field = Field(id);
    if (field == nullptr)
        return false;
    *field = value;
    return true;
}

// --- defaults ----------------------------------------------------------------------------------

void ProgramRecord::SetDefaultPatch(PatchRecord& patch)
{
    patch.mLines[0] = kDefaultLineI;
    patch.mLines[1] = kDefaultLineII;
    patch.mOscSync = 0.0f;
    patch.mDerive = 0.0f;
    patch.mDetune = 0.5f;
    patch.mMix = 0.5f;
    for (ModulationSlot& slot : patch.mModulation)
        slot = kDefaultModulationSlot;
}

void ProgramRecord::SetDefaults()
{
    for (PatchRecord& patch : mPatches)
        SetDefaultPatch(patch);

    GlobalSettings& g = mGlobal;
    for (int c = 0; c < GlobalSettings::kCardCount; ++c) {
        g.mCardPatch[c] = static_cast<float>(c); // card c plays patch c
        g.mCardZone[c] = 0.0f;
        g.mCardPortamento[c] = 0.0f;
        g.mCardRingMod[c] = 0.0f;
        g.mCardEffects[c] = 0.0f;
        g.mCardPan[c] = 0.5f;
        g.mCardVolume[c] = 0.5f;
        g.mCardDetune[c] = 0.5f;
        g.mCardTranspose[c] = 0.5f;
        g.mCardSpread[c] = 0.0f;
    }
    g.mPitchWheel = 0.5f;
    g.mModWheel = 0.0f;
    g.mFootController = 0.0f;
    for (ZoneSettings& zone : g.mZones)
        zone = kDefaultZone;

    g.mVibratoRate = 0.5f;
    g.mVibratoAmountPitch = 0.5f;
    g.mVibratoAmountFilter = 0.5f;
    g.mVibratoAmountLevel = 0.5f;
    g.mVibratoWave = 0.5f;
    g.mRingAttack = 0.5f;
    g.mRingDecay = 0.5f;
    g.mRingDepth = 0.5f;
    g.mRingSpeed = 0.5f;
    g.mRingModulation = 0.5f;
    g.mBrilliance = 0.5f;
    g.mResonance = 0.5f;
    g.mTouchInitial = 0.5f;
    g.mTouchSpeed = 0.5f;
    g.mTouchAmountPitch = 0.5f;
    g.mTouchAmountFilter = 0.5f;
    g.mKeyBrillianceLow = 0.5f;
    g.mKeyBrillianceHigh = 0.5f;
    g.mKeyLevelLow = 0.5f;
    g.mKeyLevelHigh = 0.5f;
    g.mVolume = 0.5f;
    g.mPortamento = 0.5f;
    g.mChorusSpeed = 0.5f;
    g.mChorusDepth = 0.5f;
    g.mChorusOn = 0.0f;
    g.mChorusType = 0.0f;
    g.mDelaySpeed = 0.5f;
    g.mDelayDepth = 0.5f;
    g.mDelayDryWet = 0.0f;
    g.mDelayOn = 1.0f;
    g.mDelaySync = 0.0f;
    g.mPedalSustainOn = 0.0f;
    g.mPedalPortamentoOn = 0.0f;
    g.mSustainTime = 0.0f;
    g.mModWheelToVibrato = 0.0f;
    g.mSustainMode = 0.0f;
    g.mGlissando = 0.0f;
    g.mPedalExpression = 0.0f;
    g.mPedalWah = 0.0f;
    g.mArpMode = 0.0f;
    g.mArpSpeed = 0.0f;
    g.mArpSync = 0.0f;
    g.mArpHold = 0.0f;
    g.mArpOctave = 0.0f;
    g.mArpPlay = 0.0f;
    g.mArpRepeat = 0.0f;
    g.mModulationRouting = 0.0f;
    g.mSinglePatch = 0.0f;
    g.mPitchBendCoarse = 1.0f;
    g.mPitchBendActive = 1.0f;

    std::memset(g.mReserved5124, 0, sizeof(g.mReserved5124));
    std::memset(g.mReserved5176, 0, sizeof(g.mReserved5176));
    std::memcpy(g.mProgramName, kDefaultProgramName, sizeof(g.mProgramName));

    g.mVoicesPerCard = 0.0f;
    g.mTune = 0.5f;
    g.mRingModOn = 0.0f;
    g.mReserved5384 = 1.0f;
    g.mReserved5388 = 0.25f;
}

// --- state chunk -------------------------------------------------------------------------------

bool ProgramRecord::CopyStateOut(void* buffer, std::uint64_t& size) const
{
    if (size == 0) {
        size = kSize;
        return true;
    }
    if (size != kSize) {
        size = kSize;
        return false;
    }
    if (buffer == nullptr)
        return false;
    std::memcpy(buffer, this, kSize);
    return true;
}

void ProgramRecord::CopyStateIn(const void* data, std::uint64_t size)
{
    if (data == nullptr)
        return;
    std::memcpy(this, data, static_cast<std::size_t>(size < kSize ? size : kSize));
}

} // namespace Processor
} // namespace Velmora
