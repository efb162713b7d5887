// Patch programmer: the two line selectors (PATCH_PROGRAMMER_HIGH for line I, _LOW for line II)
// of the edited patch. Positions 1..11 write one of eleven built-in line voices over the line,
// position 12 brings back the user's own line, which is kept aside whenever the selector leaves
// position 12. Every change is re-applied to the cards and reported to the host.

#include "processor/shell/HarvenProcessor.h"
#include "processor/shell/StoredValue.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "processor/engine/program/ParameterList.h"

namespace Velmora {
namespace Processor {

namespace {

using A = PatchParamA;
using B = PatchParamB;

constexpr std::int32_t kLineCount = PatchRecord::kLineCount;
constexpr std::int32_t kBuiltInVoiceCount = 11;
constexpr std::int32_t kSelectorPositions = 12; // position = stored value x 12
constexpr std::int32_t kSaveOperation = -1;
constexpr std::int32_t kRestoreOperation = kBuiltInVoiceCount;


// --- built-in line voices ------------------------------------------------------------------------

/** The stored values one built-in voice writes into a line. The range and the tuning are never
    written; the values every voice shares are written by WriteVoice. */
struct LineVoice
{
    float width, sine, highCutoff, highResonance, lowCutoff, lowResonance, filterLevel;
    float initialBrilliance, initialLevel, afterBrilliance, afterLevel;
    float lfoSpeed, lfoDepth;
    float filterAttack, filterDecay, filterRelease, filterInitLevel, filterAttackLevel;
    float ampAttack, ampDecay, ampSustain, ampRelease;
    float sawTriangle, square, sineOn, highFilterOn;
};

// Rows of each voice: oscillator and filters (width, sine, high cutoff and resonance, low cutoff
// and resonance, filter level); touch (initial brilliance and level, after brilliance and level);
// LFO (speed, depth); filter envelope (attack, decay, release, initial and attack level);
// amplitude envelope (attack, decay, sustain, release); switches (saw/triangle, square, sine
// stage, high-pass stage).
constexpr LineVoice kVoices[kLineCount][kBuiltInVoiceCount] = {
    {
        // Line I, 0: bright saw, opening filter.
        {0.0f, 0.0f, 0.4946874f, 0.50125f, 0.739375f, 0.3828125f, 1.0f,
         0.1796875f, 0.25f, 0.0f, 0.09375f,
         0.5f, 0.0f,
         0.37725f, 0.4871875f, 0.50375f, 0.875f, 0.48875f,
         0.4315625f, 0.7734375f, 0.5703125f, 0.1015325f,
         1.0f, 0.0f, 0.0f, 1.0f},
        // Line I, 1: square lead.
        {0.25f, 0.0f, 0.3f, 0.5f, 0.68f, 0.45f, 1.0f,
         0.2f, 0.25f, 0.1f, 0.1f,
         0.5f, 0.0f,
         0.2f, 0.5f, 0.45f, 0.75f, 0.55f,
         0.1f, 0.6f, 0.85f, 0.2f,
         0.0f, 1.0f, 0.0f, 1.0f},
        // Line I, 2: soft triangle with sine.
        {0.0f, 0.25f, 0.35f, 0.5f, 0.55f, 0.2f, 1.0f,
         0.15f, 0.3f, 0.05f, 0.2f,
         0.5f, 0.0f,
         0.3f, 0.4f, 0.4f, 0.9f, 0.5f,
         0.35f, 0.5f, 0.9f, 0.3f,
         0.5f, 0.0f, 1.0f, 0.0f},
        // Line I, 3: slow saw ensemble.
        {0.0f, 0.0f, 0.42f, 0.5f, 0.7f, 0.3f, 1.0f,
         0.1f, 0.2f, 0.2f, 0.15f,
         0.5f, 0.0f,
         0.6f, 0.6f, 0.6f, 0.8f, 0.45f,
         0.62f, 0.7f, 0.9f, 0.55f,
         1.0f, 0.0f, 0.0f, 1.0f},
        // Line I, 4: plucked bass.
        {0.1f, 0.2f, 0.2f, 0.5f, 0.45f, 0.55f, 1.0f,
         0.35f, 0.3f, 0.0f, 0.0f,
         0.5f, 0.0f,
         0.0f, 0.35f, 0.2f, 0.95f, 0.8f,
         0.0f, 0.45f, 0.3f, 0.15f,
         1.0f, 1.0f, 1.0f, 0.0f},
        // Line I, 5: pulse and sine, organ-like.
        {0.5f, 0.7f, 0.3f, 0.5f, 0.8f, 0.2f, 1.0f,
         0.0f, 0.2f, 0.0f, 0.0f,
         0.5f, 0.0f,
         0.0f, 0.5f, 0.3f, 1.0f, 0.5f,
         0.02f, 0.5f, 1.0f, 0.08f,
         0.0f, 1.0f, 1.0f, 0.0f},
        // Line I, 6: hollow wide pulse.
        {0.6f, 0.0f, 0.45f, 0.6f, 0.6f, 0.5f, 1.0f,
         0.25f, 0.25f, 0.15f, 0.1f,
         0.5f, 0.0f,
         0.15f, 0.55f, 0.45f, 0.8f, 0.6f,
         0.05f, 0.55f, 0.7f, 0.25f,
         0.0f, 1.0f, 0.0f, 1.0f},
        // Line I, 7: saw and pulse stab.
        {0.15f, 0.0f, 0.4f, 0.5f, 0.5f, 0.4f, 1.0f,
         0.3f, 0.25f, 0.2f, 0.1f,
         0.5f, 0.0f,
         0.3f, 0.45f, 0.35f, 0.85f, 0.7f,
         0.2f, 0.4f, 0.75f, 0.2f,
         1.0f, 1.0f, 0.0f, 1.0f},
        // Line I, 8: resonant decaying bell.
        {0.3f, 0.4f, 0.5f, 0.75f, 0.65f, 0.75f, 1.0f,
         0.2f, 0.3f, 0.1f, 0.1f,
         0.5f, 0.0f,
         0.0f, 0.7f, 0.7f, 0.9f, 0.4f,
         0.0f, 0.8f, 0.0f, 0.7f,
         0.5f, 1.0f, 1.0f, 1.0f},
        // Line I, 9: slow pad.
        {0.4f, 0.1f, 0.38f, 0.5f, 0.58f, 0.35f, 1.0f,
         0.1f, 0.2f, 0.3f, 0.2f,
         0.5f, 0.0f,
         0.8f, 0.8f, 0.75f, 0.7f, 0.5f,
         0.78f, 0.8f, 0.95f, 0.8f,
         1.0f, 0.0f, 1.0f, 1.0f},
        // Line I, 10: resonant square with a moving pulse width.
        {0.2521875f, 0.161f, 0.3885f, 0.806125f, 0.259375f, 0.80425f, 1.0f,
         0.3671875f, 0.250625f, 0.4140625f, 0.2159375f,
         0.6205f, 0.4765625f,
         0.7753125f, 0.776375f, 0.3984375f, 0.6875f, 0.6326875f,
         0.0f, 0.14f, 1.0f, 0.11f,
         0.0f, 1.0f, 1.0f, 1.0f},
    },
    {
        // Line II, 0: round square with sine.
        {0.0f, 0.3f, 0.2f, 0.5f, 0.5f, 0.3f, 1.0f,
         0.1f, 0.25f, 0.0f, 0.1f,
         0.5f, 0.0f,
         0.1f, 0.5f, 0.5f, 0.85f, 0.4f,
         0.02f, 0.6f, 0.9f, 0.2f,
         0.0f, 1.0f, 1.0f, 0.0f},
        // Line II, 1: soft-attack saw.
        {0.0f, 0.0f, 0.45f, 0.5f, 0.72f, 0.35f, 1.0f,
         0.18f, 0.25f, 0.05f, 0.1f,
         0.5f, 0.0f,
         0.35f, 0.5f, 0.5f, 0.875f, 0.5f,
         0.4f, 0.75f, 0.6f, 0.15f,
         1.0f, 0.0f, 0.0f, 1.0f},
        // Line II, 2: glassy triangle.
        {0.2f, 0.5f, 0.55f, 0.6f, 0.75f, 0.4f, 1.0f,
         0.2f, 0.2f, 0.1f, 0.1f,
         0.5f, 0.0f,
         0.05f, 0.6f, 0.55f, 0.9f, 0.55f,
         0.03f, 0.65f, 0.5f, 0.45f,
         0.5f, 0.0f, 1.0f, 1.0f},
        // Line II, 3: warm saw strings.
        {0.0f, 0.0f, 0.3f, 0.5f, 0.62f, 0.25f, 1.0f,
         0.05f, 0.15f, 0.25f, 0.2f,
         0.5f, 0.0f,
         0.55f, 0.65f, 0.6f, 0.8f, 0.4f,
         0.58f, 0.7f, 0.85f, 0.6f,
         1.0f, 0.0f, 0.0f, 1.0f},
        // Line II, 4: narrow pulse bass.
        {0.7f, 0.15f, 0.15f, 0.5f, 0.42f, 0.6f, 1.0f,
         0.3f, 0.35f, 0.0f, 0.0f,
         0.5f, 0.0f,
         0.0f, 0.3f, 0.25f, 0.95f, 0.75f,
         0.0f, 0.4f, 0.25f, 0.12f,
         0.0f, 1.0f, 1.0f, 0.0f},
        // Line II, 5: nasal reed at a lower filter level.
        {0.45f, 0.0f, 0.48f, 0.65f, 0.57f, 0.55f, 0.6875f,
         0.25f, 0.3f, 0.2f, 0.15f,
         0.5f, 0.0f,
         0.25f, 0.5f, 0.4f, 0.8f, 0.5f,
         0.12f, 0.55f, 0.8f, 0.25f,
         1.0f, 1.0f, 0.0f, 1.0f},
        // Line II, 6: thin pulse.
        {0.85f, 0.0f, 0.5f, 0.5f, 0.7f, 0.3f, 1.0f,
         0.15f, 0.25f, 0.1f, 0.05f,
         0.5f, 0.0f,
         0.1f, 0.5f, 0.4f, 0.85f, 0.5f,
         0.05f, 0.5f, 0.75f, 0.3f,
         0.0f, 1.0f, 0.0f, 1.0f},
        // Line II, 7: breathy vocal pad.
        {0.3f, 0.35f, 0.4f, 0.55f, 0.5f, 0.45f, 1.0f,
         0.1f, 0.2f, 0.25f, 0.25f,
         0.5f, 0.0f,
         0.7f, 0.75f, 0.7f, 0.75f, 0.45f,
         0.7f, 0.75f, 0.9f, 0.75f,
         0.5f, 1.0f, 1.0f, 1.0f},
        // Line II, 8: percussive square.
        {0.1f, 0.0f, 0.35f, 0.5f, 0.6f, 0.5f, 1.0f,
         0.35f, 0.35f, 0.0f, 0.05f,
         0.5f, 0.0f,
         0.0f, 0.4f, 0.3f, 0.9f, 0.7f,
         0.0f, 0.35f, 0.1f, 0.2f,
         0.0f, 1.0f, 0.0f, 1.0f},
        // Line II, 9: pure sine.
        {0.0f, 0.8f, 0.1f, 0.5f, 0.9f, 0.1f, 1.0f,
         0.0f, 0.25f, 0.0f, 0.1f,
         0.5f, 0.0f,
         0.0f, 0.5f, 0.5f, 1.0f, 0.5f,
         0.1f, 0.6f, 0.9f, 0.35f,
         0.0f, 0.0f, 1.0f, 0.0f},
        // Line II, 10: bright resonant lead.
        {0.2f, 0.1f, 0.45f, 0.7f, 0.66f, 0.7f, 1.0f,
         0.3f, 0.25f, 0.3f, 0.15f,
         0.5f, 0.0f,
         0.2f, 0.55f, 0.45f, 0.8f, 0.65f,
         0.05f, 0.6f, 0.8f, 0.3f,
         1.0f, 1.0f, 0.0f, 1.0f},
    },
};

/** Writes a built-in voice over every field of the line but its range and tuning. */
void WriteVoice(LineSettings& line, const LineVoice& voice)
{
    line.mWidth = voice.width;
    line.mSine = voice.sine;
    line.mNoise = 0.0f;
    line.mHighCutoff = voice.highCutoff;
    line.mHighResonance = voice.highResonance;
    line.mLowCutoff = voice.lowCutoff;
    line.mLowResonance = voice.lowResonance;
    line.mFilterLevel = voice.filterLevel;
    line.mVolume = 1.0f;
    line.mInitialBrilliance = voice.initialBrilliance;
    line.mInitialLevel = voice.initialLevel;
    line.mAfterBrilliance = voice.afterBrilliance;
    line.mAfterLevel = voice.afterLevel;
    line.mLfoSpeed = voice.lfoSpeed;
    line.mLfoDepth = voice.lfoDepth;
    line.mLfoWave = 1.0f;
    line.mLfoTrigger = 0.0f;
    line.mLfoSync = 0.0f;
    line.mFilterEnvelope = {voice.filterAttack, voice.filterDecay, 0.0f, voice.filterRelease,
                            voice.filterInitLevel, voice.filterAttackLevel};
    line.mAmpEnvelope = {voice.ampAttack, voice.ampDecay, voice.ampSustain, voice.ampRelease, 0.0f, 1.0f};
    line.mSawTriangle = voice.sawTriangle;
    line.mSquare = voice.square;
    line.mFixedPitch = 0.0f;
    line.mSineOn = voice.sineOn;
    line.mHighFilterOn = voice.highFilterOn;
    line.mLowFilterOn = 1.0f;
    line.mFilterType = 0.0f;
}

/** A plain line for operations beyond the built-in voices: open low-pass, saw, full level. */
void WriteNeutralLine(LineSettings& line)
{
    line.mWidth = 0.0f;
    line.mSine = 0.0f;
    line.mNoise = 0.0f;
    line.mHighCutoff = 0.0f;
    line.mHighResonance = 0.0f;
    line.mLowCutoff = 1.0f;
    line.mLowResonance = 0.0f;
    line.mFilterLevel = 1.0f;
    line.mVolume = 1.0f;
    line.mInitialBrilliance = 0.0f;
    line.mInitialLevel = 0.0f;
    line.mAfterBrilliance = 0.0f;
    line.mAfterLevel = 0.0f;
    line.mLfoSpeed = 0.5f;
    line.mLfoDepth = 0.0f;
    line.mFilterEnvelope.mAttackTime = 0.0f;
    line.mFilterEnvelope.mDecayTime = 0.0f;
    line.mFilterEnvelope.mSustainLevel = 0.0f;
    line.mFilterEnvelope.mReleaseTime = 0.0f;
    line.mFilterEnvelope.mInitialLevel = 0.0f;
    line.mFilterEnvelope.mAttackLevel = 0.0f;
    line.mAmpEnvelope.mAttackTime = 0.0f;
    line.mAmpEnvelope.mDecayTime = 0.0f;
    line.mAmpEnvelope.mSustainLevel = 1.0f;
    line.mAmpEnvelope.mReleaseTime = 0.0f;
    line.mAmpEnvelope.mAttackLevel = 1.0f;
    line.mSawTriangle = 1.0f;
    line.mSquare = 0.0f;
    line.mSineOn = 0.0f;
    line.mHighFilterOn = 0.0f;
    line.mLowFilterOn = 1.0f;
}

// --- the parameters of a line, re-applied and reported -------------------------------------------

/** Line I's parameters in report order; line II's are the same controls of its half (block A
    index + 24, block B index + 10). */
constexpr A kLineParamsA[] = {
    A::kLFO1_SPEED,         A::kLFO1_DEPTH_PWM,     A::kOSC1_WIDTH,         A::kOSC1_NOISE,
    A::kCUTOFF_HIGHT1,      A::kRES_HIGHT1,         A::kCUTOFF_LOW1,        A::kRES_LOW1,
    A::kLEVEL_VCF1,         A::kOSC1_SINUS,         A::kVOLUME_VCA1,        A::kINIT_LEVEL_VCF1,
    A::kATTACK_LEVEL_VCF1,  A::kATTACK_TEMPS_VCF1,  A::kDECAY_TEMPS_VCF1,   A::kRELEASE_TEMPS_VCF1,
    A::kATTACK_TEMPS_VCA1,  A::kDECAY_TEMPS_VCA1,   A::kSUSTAIN_LEVEL_VCA1, A::kRELEASE_TEMPS_VCA1,
    A::kINITIAL_BRILLANCE1, A::kINITIAL_LEVEL1,     A::kAFTER_BRILLANCE1,   A::kAFTER_LEVEL1,
};
constexpr B kLineParamsB[] = {
    B::kOSC1_SAW_TRI, B::kOSC1_SQR,  B::kOSC1_ON_SIN, B::kON_HIGHT1,  B::kON_LOW1,
    B::kFILTRE1_TYPE, B::kLFO1_WAVE, B::kLFO1_TRIGG,  B::kLFO1_SYNC,
};
constexpr std::uint32_t kLineOffsetA =
    static_cast<std::uint32_t>(A::kLFO2_SPEED) - static_cast<std::uint32_t>(A::kLFO1_SPEED);
constexpr std::uint32_t kLineOffsetB =
    static_cast<std::uint32_t>(B::kOSC2_SAW_TRI) - static_cast<std::uint32_t>(B::kOSC1_SAW_TRI);

static_assert(sizeof kLineParamsA / sizeof kLineParamsA[0] + sizeof kLineParamsB / sizeof kLineParamsB[0] + 2 ==
                  HarvenProcessor::kProgramPacketCount,
              "one program packet per re-applied parameter");

} // namespace

void HarvenProcessor::MoveProgrammerSelector(std::int32_t line, float position)
{
    float& last = line == 0 ? mProgram.mGlobal.mProgrammerHighLast : mProgram.mGlobal.mProgrammerLowLast;
    // Only a move counts: re-applying the program (a state restore among others) sends every
    // selector its own last value, which must not write a voice or a kept line over the line
    // the program brought.
    if (position == last)
        return;
    const std::int32_t patch = EditedPatch();
    // Leaving the last position keeps the user's own line for a later restore.
    const bool save = last == 1.0f && position != 1.0f;
    last = position;
    if (save)
        RunPatchProgrammer(line, kSaveOperation, patch);
    const std::int32_t step = Round(position * static_cast<float>(kSelectorPositions));
    if (step > 0) // a negative step names no operation (and step - 1 could overflow)
        RunPatchProgrammer(line, step - 1, patch);
}

void HarvenProcessor::RunPatchProgrammer(std::int32_t line, std::int32_t operation, std::int32_t patch)
{
    // Only a corrupt program gives a patch or operation outside these; it must not write
    // outside the record.
    if (line < 0 || line >= kLineCount || patch < 0 || patch >= kPatchCount || operation < kSaveOperation)
        return;

    mEngine.AllNotesOff();
    PatchRecord& record = mProgram.mPatches[patch];
    LineSettings& settings = record.mLines[line];
    if (operation == kSaveOperation) {
        mProgrammerSave[patch][line] = settings;
        return;
    }

    if (operation <= kRestoreOperation) {
        if (operation < kBuiltInVoiceCount)
            WriteVoice(settings, kVoices[line][operation]);
        else
            settings = mProgrammerSave[patch][line];
        settings.mLfoWave = 1.0f;
        settings.mLfoTrigger = 0.0f;
        settings.mLfoSync = 0.0f;
        settings.mFilterType = 0.0f;
    } else {
        WriteNeutralLine(settings);
    }
    record.mOscSync = 0.0f;
    record.mDerive = 0.0f;

    // Every card of the patch receives the new line; the host hears of every changed value.
    const std::uint32_t offsetA = line == 0 ? 0u : kLineOffsetA;
    const std::uint32_t offsetB = line == 0 ? 0u : kLineOffsetB;
    std::int32_t queue = 0;
    for (const A param : kLineParamsA)
        PushProgramPacket(ParameterList::IdOf(param, patch) + offsetA, queue++);
    for (const B param : kLineParamsB)
        PushProgramPacket(ParameterList::IdOf(param, patch) + offsetB, queue++);
    PushProgramPacket(ParameterList::IdOf(B::kOSC1_SYNCHRO, patch), queue++);
    PushProgramPacket(ParameterList::IdOf(B::kOSC2_DERIVE, patch), queue++);
    mProgramPacketPending = 1;
}

} // namespace Processor
} // namespace Velmora
