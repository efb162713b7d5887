// Parameter application of the two patch blocks: a patch parameter's stored value is turned into
// engine commands and route changes for every voice card that plays the patch.

#include <climits>
#include <cmath>

#include "processor/engine/program/ParameterList.h"
#include "processor/engine/program/ValueCurves.h"
#include "processor/shell/HarvenProcessor.h"
#include "processor/shell/StoredValue.h"

namespace Velmora {
namespace Processor {

namespace {

// Route ids.
using T = RouteTarget;
using O = RouteOrigin;
// Indexed by LFO number, 0 or 1. UpdatePulseWidthRoute picks source and destination with the same
// index, so LFO n drives the pulse width of oscillator n and the entries must stay in the same
// order in both arrays.
constexpr std::int32_t kSourceLfo[2] = {RouteSourceId(O::kLfo, 0, 0), RouteSourceId(O::kLfo, 1, 0)};
// One gate source serves the trigger routes of both LFOs, so UpdateTriggerRoute selects only the
// destination by LFO number.
constexpr std::int32_t kSourceTrigger = RouteSourceId(O::kVoicePort, 0, kGatePort);
constexpr std::int32_t kDestinationPulseWidth[2] = {
    RouteDestinationId(T::kOscillator, 0, VoiceOscillator::kInputWidth),
    RouteDestinationId(T::kOscillator, 1, VoiceOscillator::kInputWidth)};
constexpr std::int32_t kDestinationLfoTrigger[2] = {RouteDestinationId(T::kLfo, 0, ModLfo::kSyncInput),
                                                    RouteDestinationId(T::kLfo, 1, ModLfo::kSyncInput)};

// Equals the number of entries in kSlotOutputDestinations. RouteSlotOutput accepts 0..38 and
// indexes the table with every accepted value except this one, so a new destination means raising
// both together.
constexpr std::int32_t kSlotOutputNone = 38;        // selector value of "no destination"

/** Sources of the modulation slot inputs, by input selector value 0..12. */
constexpr std::int32_t kSlotInputSources[13] = {
    RouteSourceId(O::kLfo, 0, 0),
    RouteSourceId(O::kLfo, 1, 0),
    RouteSourceId(O::kVibrato, 0, 0),
    RouteSourceId(O::kEnvelope, 0, 0),
    RouteSourceId(O::kEnvelope, 1, 0),
    RouteSourceId(O::kEnvelope, 2, 0),
    RouteSourceId(O::kEnvelope, 3, 0),
    RouteSourceId(O::kVoicePort, 0, kVelocityPort),
    RouteSourceId(O::kVoicePort, 0, kPressurePort),
    RouteSourceId(O::kVoicePort, 0, kPitchWheelPort),
    RouteSourceId(O::kGlobalPort, 0, kModWheelPort),
    RouteSourceId(O::kGlobalPort, 0, kFootControllerPort),
    RouteSourceId(O::kVoicePort, 0, kKeyPositionPort),
};

/** Destinations of the modulation slot outputs, by output selector value 0..37. */
constexpr std::int32_t kSlotOutputDestinations[38] = {
    RouteDestinationId(T::kOscillator, 0, VoiceOscillator::kInputPitch),
    RouteDestinationId(T::kOscillator, 0, VoiceOscillator::kInputWidthGroup),
    RouteDestinationId(T::kOscillator, 0, VoiceOscillator::kInputNoise),
    RouteDestinationId(T::kOscillator, 1, VoiceOscillator::kInputNoise),
    RouteDestinationId(T::kOscillator, 1, VoiceOscillator::kInputPitch),
    RouteDestinationId(T::kOscillator, 1, VoiceOscillator::kInputWidthGroup),
    RouteDestinationId(T::kFilter, 0, VoiceFilter::kCutoffGroup),
    RouteDestinationId(T::kFilter, 0, VoiceFilter::kResonanceGroup),
    RouteDestinationId(T::kFilter, 2, VoiceFilter::kCutoffGroup),
    RouteDestinationId(T::kFilter, 2, VoiceFilter::kResonanceGroup),
    RouteDestinationId(T::kFilter, 1, VoiceFilter::kCutoffGroup),
    RouteDestinationId(T::kFilter, 1, VoiceFilter::kResonanceGroup),
    RouteDestinationId(T::kFilter, 3, VoiceFilter::kCutoffGroup),
    RouteDestinationId(T::kFilter, 3, VoiceFilter::kResonanceGroup),
    RouteDestinationId(T::kAmp, 0, AmpStage::kInputGroup),
    RouteDestinationId(T::kAmp, 1, AmpStage::kInputGroup),
    RouteDestinationId(T::kMixerAmount, 1, 0),
    RouteDestinationId(T::kMixerAmount, 3, 0),
    RouteDestinationId(T::kLfo, 0, ModLfo::kRateGroup),
    RouteDestinationId(T::kLfo, 0, ModLfo::kAmplitudeGroup),
    RouteDestinationId(T::kLfo, 1, ModLfo::kRateGroup),
    RouteDestinationId(T::kLfo, 1, ModLfo::kAmplitudeGroup),
    RouteDestinationId(T::kEnvelope, 0, EnvelopeGenerator::kRestInput),
    RouteDestinationId(T::kEnvelope, 0, EnvelopeGenerator::kPeakInput),
    RouteDestinationId(T::kEnvelope, 0, EnvelopeGenerator::kAttackInput),
    RouteDestinationId(T::kEnvelope, 0, EnvelopeGenerator::kDecayInput),
    RouteDestinationId(T::kEnvelope, 0, EnvelopeGenerator::kReleaseInput),
    RouteDestinationId(T::kEnvelope, 2, EnvelopeGenerator::kRestInput),
    RouteDestinationId(T::kEnvelope, 2, EnvelopeGenerator::kPeakInput),
    RouteDestinationId(T::kEnvelope, 2, EnvelopeGenerator::kAttackInput),
    RouteDestinationId(T::kEnvelope, 2, EnvelopeGenerator::kDecayInput),
    RouteDestinationId(T::kEnvelope, 2, EnvelopeGenerator::kReleaseInput),
    RouteDestinationId(T::kEnvelope, 1, EnvelopeGenerator::kAttackInput),
    RouteDestinationId(T::kEnvelope, 1, EnvelopeGenerator::kDecayInput),
    RouteDestinationId(T::kEnvelope, 1, EnvelopeGenerator::kReleaseInput),
    RouteDestinationId(T::kEnvelope, 3, EnvelopeGenerator::kAttackInput),
    RouteDestinationId(T::kEnvelope, 3, EnvelopeGenerator::kDecayInput),
    RouteDestinationId(T::kEnvelope, 3, EnvelopeGenerator::kReleaseInput),
};




/** Transposition in semitones of a line's range selector. */
std::int32_t RangeSemitones(float stored)
{
    // The stored range 0..1 is cut into six equal steps, from the highest transposition to the
    // lowest. A value exactly on a boundary belongs to the next step: 0.5 fails the "< 0.5" test
    // and gives 7, not 12.
    if (stored < 0.16666667f)
        return 24;
    if (stored < 0.33333334f)
        return 19;
    if (stored < 0.5f)
        return 12;
    if (stored < 0.6666667f)
        return 7;
    if (stored < 0.8333333f)
        return 0;
    // Takes whatever is left, from 5/6 upwards, so a stored value above 1 still gives a valid
    // transposition.
    return -12;
}

} // namespace

// --- dispatch --------------------------------------------------------------------------------

bool HarvenProcessor::ApplyPatchParameter(std::uint32_t id)
{
    // The id is split into block, patch and index within the block. Whatever is not block A is
    // handled as block B, so the id has to belong to one of the two patch blocks. Block A cannot
    // refuse a value; a false result comes only from a modulation slot's output selector in block
    // B.
    const ParameterList::Location where = ParameterList::Locate(id);
    if (where.mBlock == ParameterList::Block::kPatchA) {
        ApplyPatchBlockA(where.mPatch, static_cast<PatchParamA>(where.mIndex));
        return true;
    }
    return ApplyPatchBlockB(where.mPatch, static_cast<PatchParamB>(where.mIndex));
}

// A negative patch number means every patch, and a number past the last patch is ignored. For
// example, -1 walks 0..kPatchCount - 1, while 0 walks patch 0 alone.
void HarvenProcessor::ReapplyPatchParameters(std::int32_t patch)
{
    if (patch >= kPatchCount)
        return;
    const std::int32_t first = patch < 0 ? 0 : patch;
    const std::int32_t last = patch < 0 ? kPatchCount - 1 : patch;
    // Block A goes out for the whole range of patches before block B starts. The level parameters
    // in block A depend on the sine stage state of each card, which is why the sine switches in
    // block B reapply the levels themselves.
    for (std::int32_t p = first; p <= last; ++p)
        for (std::int32_t n = 0; n < static_cast<std::int32_t>(PatchParamA::kCount); ++n)
            ReapplyParameter(ParameterList::IdOf(static_cast<PatchParamA>(n), p));
    for (std::int32_t p = first; p <= last; ++p)
        for (std::int32_t n = 0; n < static_cast<std::int32_t>(PatchParamB::kCount); ++n)
            ReapplyParameter(ParameterList::IdOf(static_cast<PatchParamB>(n), p));
}

// --- patch block A ---------------------------------------------------------------------------

void HarvenProcessor::ApplyPatchBlockA(std::int32_t patch, PatchParamA param)
{
    using P = PatchParamA;
    // The handlers read the stored values from the record, not from an argument, so the record
    // must already hold the new value when this runs. Parameters that share an engine command
    // share a case, and changing one of them sends the whole group again.
    const PatchRecord& record = mProgram.mPatches[patch];
    const std::int32_t n = static_cast<std::int32_t>(param);

    switch (param) {
    case P::kOSC1_WIDTH: case P::kOSC1_NOISE: case P::kOSC1_ACCORD:
    case P::kOSC2_WIDTH: case P::kOSC2_NOISE: case P::kOSC2_ACCORD: {
        // Width, noise and tune travel in one command, so it is enough to know which line the
        // parameter belongs to; all three fields are then refilled from that line's settings.
        const bool lineOne = param == P::kOSC1_WIDTH || param == P::kOSC1_NOISE || param == P::kOSC1_ACCORD;
        const std::int32_t line = lineOne ? 0 : 1;
        const LineSettings& settings = record.mLines[line];
        ForEachCard(patch, [&](std::int32_t) {
            // The mapped width is inverted here, so a larger mapped value gives a smaller width in
            // the command.
            mCommand.width = 1.0f - ValueCurves::MapPulseWidth(settings.mWidth);
            mCommand.amount = ValueCurves::MapNoiseLevel(settings.mNoise);
            // Stored 0..1 becomes a whole tune step from -12 to 12: 0 gives -12, 0.5 gives 0 and 1
            // gives 12. SetWaveforms uses the same field for the range transposition, so it must
            // be set again before each of these commands.
            mCommand.tuneIndex = Trunc(settings.mTune * 24.0f - 12.0f);
            mEngine.Command(mCommand, CodeAt(EngineCode::kOscillator1, line));
        });
        break;
    }
    case P::kOSC1_SINUS: case P::kOSC2_SINUS: {
        const std::int32_t line = param == P::kOSC1_SINUS ? 0 : 1;
        ForEachCard(patch, [&](std::int32_t) {
            // The sine of a line uses the odd mixer channel, 1 or 3. The even channels 0 and 2
            // take the filter level in the level case below, and 4 and 5 belong to the derived
            // mix.
            mCommand.index = line == 0 ? 1 : 3;
            mCommand.amount = ValueCurves::MapSineLevel(record.mLines[line].mSine);
            mEngine.Command(mCommand, EngineCode::kMixerChannel);
        });
        break;
    }
    case P::kDETUNE:
        ForEachCard(patch, [&](std::int32_t) {
            // The stored value is turned round before the curve is applied: a stored 0 is mapped
            // as 1 and a stored 1 as 0.
            mCommand.level = ValueCurves::MapDetuneRatio(1.0f - record.mDetune);
            mEngine.Command(mCommand, EngineCode::kLineFine2);
        });
        break;
    case P::kMIXE:
        ForEachCard(patch, [&](std::int32_t) { SendLineMix(record); });
        break;
    case P::kCUTOFF_HIGHT1: case P::kRES_HIGHT1: case P::kCUTOFF_LOW1: case P::kRES_LOW1:
    case P::kCUTOFF_HIGHT2: case P::kRES_HIGHT2: case P::kCUTOFF_LOW2: case P::kRES_LOW2: {
        // The line is told by enum position: the first line's filter parameters must be declared
        // before kLFO2_SPEED and the second line's after it. Reordering PatchParamA would send one
        // line's settings to the other.
        const std::int32_t line = n < static_cast<std::int32_t>(P::kLFO2_SPEED) ? 0 : 1;
        const LineSettings& settings = record.mLines[line];
        ForEachCard(patch, [&](std::int32_t) {
            // The command object is shared, so the high filter's command must be sent before
            // cutoff and resonance are overwritten for the low filter.
            mCommand.cutoff = ValueCurves::MapCutoffHz(settings.mHighCutoff);
            mCommand.resonance = ValueCurves::MapFilterResonance(settings.mHighResonance);
            mEngine.Command(mCommand, CodeAt(EngineCode::kHighFilter1, line));
            mCommand.cutoff = ValueCurves::MapCutoffHz(settings.mLowCutoff);
            mCommand.resonance = ValueCurves::MapFilterResonance(settings.mLowResonance);
            mEngine.Command(mCommand, CodeAt(EngineCode::kLowFilter1, line));
        });
        break;
    }
    case P::kLEVEL_VCF1: case P::kVOLUME_VCA1: case P::kLEVEL_VCF2: case P::kVOLUME_VCA2: {
        const std::int32_t line = (param == P::kLEVEL_VCF1 || param == P::kVOLUME_VCA1) ? 0 : 1;
        const LineSettings& settings = record.mLines[line];
        // The split is decided per card from its route state, not from the stored sine switch, so
        // it matches what is actually routed on that card.
        const std::int32_t sineState = line == 0 ? kStateSineStage1 : kStateSineStage2;
        ForEachCard(patch, [&](std::int32_t card) {
            // With the sine stage in, the filter level goes to the mixer channel that carries
            // the filtered signal; otherwise the amplifier takes both factors.
            if (mRouteState[card][sineState] == 0) {
                // Example with a mapped volume of 0.5 and a mapped filter level of 0.8: without
                // the sine stage the amplifier gets 0.4 and no mixer command is sent. With it, the
                // mixer channel gets 0.8 and the amplifier 0.5, so the filter level does not scale
                // the sine as well.
                mCommand.amount = ValueCurves::MapLevelCurve(settings.mVolume) *
                                  ValueCurves::MapFilterLevel(settings.mFilterLevel);
            } else {
                mCommand.index = line == 0 ? 0 : 2;
                mCommand.amount = ValueCurves::MapFilterLevel(settings.mFilterLevel);
                mEngine.Command(mCommand, EngineCode::kMixerChannel);
                // Replaces the filter level only after the mixer command has gone out; the
                // amplifier command below is shared by both branches and sends whatever amount
                // holds.
                mCommand.amount = ValueCurves::MapLevelCurve(settings.mVolume);
            }
            mEngine.Command(mCommand, CodeAt(EngineCode::kAmpLevel1, line));
        });
        break;
    }
    case P::kINITIAL_BRILLANCE1: case P::kAFTER_BRILLANCE1:
    case P::kINITIAL_BRILLANCE2: case P::kAFTER_BRILLANCE2:
        ForEachCard(patch, [&](std::int32_t) {
            // Both lines are sent whichever of the four values changed. The stored values go out
            // without a curve, and one pair serves the high and the low filter of a line.
            mCommand.valueA = record.mLines[0].mInitialBrilliance;
            mCommand.valueB = record.mLines[0].mAfterBrilliance;
            mEngine.Command(mCommand, EngineCode::kTouchHighFilter1);
            mEngine.Command(mCommand, EngineCode::kTouchLowFilter1);
            mCommand.valueA = record.mLines[1].mInitialBrilliance;
            mCommand.valueB = record.mLines[1].mAfterBrilliance;
            mEngine.Command(mCommand, EngineCode::kTouchHighFilter2);
            mEngine.Command(mCommand, EngineCode::kTouchLowFilter2);
        });
        break;
    case P::kINITIAL_LEVEL1: case P::kAFTER_LEVEL1: case P::kINITIAL_LEVEL2: case P::kAFTER_LEVEL2:
        ForEachCard(patch, [&](std::int32_t) {
            // Unlike the volume, the touch amounts are passed on as stored. Both fields are
            // refilled between the two commands because the second line would otherwise inherit
            // the first line's values.
            mCommand.valueA = record.mLines[0].mInitialLevel;
            mCommand.valueB = record.mLines[0].mAfterLevel;
            mEngine.Command(mCommand, EngineCode::kAmpTouch1);
            mCommand.valueA = record.mLines[1].mInitialLevel;
            mCommand.valueB = record.mLines[1].mAfterLevel;
            mEngine.Command(mCommand, CodeAt(EngineCode::kAmpTouch1, 1));
        });
        break;
    case P::kINIT_LEVEL_VCF1: case P::kATTACK_LEVEL_VCF1: case P::kATTACK_TEMPS_VCF1:
    case P::kDECAY_TEMPS_VCF1: case P::kRELEASE_TEMPS_VCF1:
        // The engine's four envelopes are shared out by line: 0 and 1 are the filter and amplifier
        // envelopes of the first line, 2 and 3 those of the second. The slot output table above
        // counts on the same numbering.
        ForEachCard(patch, [&](std::int32_t) { SendFilterEnvelope(record.mLines[0], 0); });
        break;
    case P::kINIT_LEVEL_VCF2: case P::kATTACK_LEVEL_VCF2: case P::kATTACK_TEMPS_VCF2:
    case P::kDECAY_TEMPS_VCF2: case P::kRELEASE_TEMPS_VCF2:
        ForEachCard(patch, [&](std::int32_t) { SendFilterEnvelope(record.mLines[1], 2); });
        break;
    case P::kATTACK_TEMPS_VCA1: case P::kDECAY_TEMPS_VCA1: case P::kSUSTAIN_LEVEL_VCA1:
    case P::kRELEASE_TEMPS_VCA1:
        ForEachCard(patch, [&](std::int32_t) { SendAmpEnvelope(record.mLines[0], 1); });
        break;
    case P::kATTACK_TEMPS_VCA2: case P::kDECAY_TEMPS_VCA2: case P::kSUSTAIN_LEVEL_VCA2:
    case P::kRELEASE_TEMPS_VCA2:
        ForEachCard(patch, [&](std::int32_t) { SendAmpEnvelope(record.mLines[1], 3); });
        break;
    case P::kLFO1_SPEED: case P::kLFO2_SPEED: {
        const std::int32_t lfo = param == P::kLFO1_SPEED ? 0 : 1;
        // Speed also decides the tempo division, so the complete LFO settings are sent, including
        // wave and sync.
        ForEachCard(patch, [&](std::int32_t) { SendLfoSettings(record.mLines[lfo], lfo); });
        break;
    }
    case P::kLFO1_DEPTH_PWM: case P::kLFO2_DEPTH_PWM: {
        const std::int32_t lfo = param == P::kLFO1_DEPTH_PWM ? 0 : 1;
        // The unmapped depth is kept because the route is switched on an exact stored zero,
        // whatever the curve makes of that value.
        const float depth = record.mLines[lfo].mLfoDepth;
        ForEachCard(patch, [&](std::int32_t card) {
            mCommand.index = lfo;
            mCommand.valueA = ValueCurves::MapLfoDepth(depth);
            mEngine.Command(mCommand, CodeAt(EngineCode::kPulseWidthDepth1, lfo));
            UpdatePulseWidthRoute(lfo, depth, card);
        });
        break;
    }
    default: {
        // The ten modulation slot amounts.
        const std::int32_t slot = n - static_cast<std::int32_t>(P::kMODULATION01_AMOUNT);
        // Parameters without a case of their own that are not slot amounts end here and have no
        // effect. The check also keeps the slot index inside mModulation.
        if (slot < 0 || slot >= PatchRecord::kUsedModulationSlots)
            break;
        ForEachCard(patch, [&](std::int32_t) {
            mCommand.index = slot;
            mCommand.amount = ValueCurves::MapModulationAmount(record.mModulation[slot].mAmount);
            mEngine.Command(mCommand, EngineCode::kSlotAmount);
        });
        break;
    }
    }
}

// --- patch block B ---------------------------------------------------------------------------

bool HarvenProcessor::ApplyPatchBlockB(std::int32_t patch, PatchParamB param)
{
    using P = PatchParamB;
    PatchRecord& record = mProgram.mPatches[patch];
    // The position in the enum is used further down to tell the two LFOs apart and to work out the
    // modulation slot, so the order of PatchParamB matters here.
    const std::int32_t n = static_cast<std::int32_t>(param);

    switch (param) {
    case P::kOSC1_SAW_TRI: case P::kOSC1_SQR: case P::kOSC1_KEYB: case P::kRANGE1: case P::kOSC1_SYNCHRO:
        ForEachCard(patch, [&](std::int32_t) {
            SetWaveforms(record.mLines[0]);
            // Oscillator sync is stored once per patch and is filled in only for the first
            // oscillator's command, which is why kOSC1_SYNCHRO shares this case and the second
            // oscillator's case has no such field.
            mCommand.oscSync = IsOn(record.mOscSync) ? 1 : 0;
            mEngine.Command(mCommand, EngineCode::kWaveforms1);
        });
        return true;
    case P::kOSC2_SAW_TRI: case P::kOSC2_SQR: case P::kOSC2_KEYB: case P::kRANGE2:
        ForEachCard(patch, [&](std::int32_t) {
            SetWaveforms(record.mLines[1]);
            mEngine.Command(mCommand, CodeAt(EngineCode::kWaveforms1, 1));
        });
        return true;
    case P::kFILTRE1_TYPE: case P::kFILTRE2_TYPE: {
        const std::int32_t line = param == P::kFILTRE1_TYPE ? 0 : 1;
        ForEachCard(patch, [&](std::int32_t) {
            // The filter type is a two-way choice, so it is sent as an on/off flag for the slope
            // of that line.
            mCommand.enable = IsOn(record.mLines[line].mFilterType) ? 1 : 0;
            mEngine.Command(mCommand, CodeAt(EngineCode::kFilterSlope1, line));
        });
        return true;
    }
    case P::kON_HIGHT1: {
        const std::int32_t on = IsOn(record.mLines[0].mHighFilterOn) ? 1 : 0;
        ForEachCard(patch, [&](std::int32_t card) { SwitchHighFilter1(on, card); });
        return true;
    }
    case P::kON_LOW1: {
        const std::int32_t on = IsOn(record.mLines[0].mLowFilterOn) ? 1 : 0;
        ForEachCard(patch, [&](std::int32_t card) { SwitchLowFilter1(on, card); });
        return true;
    }
    case P::kON_HIGHT2: {
        const std::int32_t on = IsOn(record.mLines[1].mHighFilterOn) ? 1 : 0;
        ForEachCard(patch, [&](std::int32_t card) {
            // While a card is derived, the second line's filter and sine switches leave its routes
            // alone. The choice stays stored in the record. The test is made per card, since the
            // route state is kept per card.
            if (mRouteState[card][kStateDerive] == 0)
                SwitchHighFilter2(on, card);
        });
        return true;
    }
    case P::kON_LOW2: {
        const std::int32_t on = IsOn(record.mLines[1].mLowFilterOn) ? 1 : 0;
        ForEachCard(patch, [&](std::int32_t card) {
            if (mRouteState[card][kStateDerive] == 0)
                SwitchLowFilter2(on, card);
        });
        return true;
    }
    case P::kOSC1_ON_SIN: {
        const std::int32_t on = IsOn(record.mLines[0].mSineOn) ? 1 : 0;
        // The cards must be switched before the levels are reapplied, because the level case reads
        // each card's sine stage state to choose the split.
        ForEachCard(patch, [&](std::int32_t card) { SwitchSineStage1(on, card); });
        // The line's levels are split differently with the sine stage in or out.
        ReapplyParameter(ParameterList::IdOf(PatchParamA::kLEVEL_VCF1, patch));
        return true;
    }
    case P::kOSC2_ON_SIN: {
        const std::int32_t on = IsOn(record.mLines[1].mSineOn) ? 1 : 0;
        ForEachCard(patch, [&](std::int32_t card) {
            if (mRouteState[card][kStateDerive] == 0)
                SwitchSineStage2(on, card);
        });
        // Runs even when derived cards were skipped above. Reapplying the filter level is enough
        // for the volume too, as both share one case.
        ReapplyParameter(ParameterList::IdOf(PatchParamA::kLEVEL_VCF2, patch));
        return true;
    }
    case P::kOSC2_DERIVE:
        // The whole patch is handed over rather than a flag.
        ForEachCard(patch, [&](std::int32_t card) { SwitchDerive(patch, card); });
        return true;
    case P::kLFO1_WAVE: case P::kLFO1_TRIGG: case P::kLFO1_SYNC:
    case P::kLFO2_WAVE: case P::kLFO2_TRIGG: case P::kLFO2_SYNC: {
        // The first LFO's three selectors must be declared before kOSC2_SAW_TRI and the second's
        // after it.
        const std::int32_t lfo = n < static_cast<std::int32_t>(P::kOSC2_SAW_TRI) ? 0 : 1;
        ForEachCard(patch, [&](std::int32_t card) {
            SendLfoSettings(record.mLines[lfo], lfo);
            // Has to come after SendLfoSettings and before the link command: it switches the
            // trigger route and leaves the LFO number and the card to follow in the shared
            // command, but sends nothing itself.
            UpdateTriggerRoute(patch, lfo, record.mLines[lfo].mLfoTrigger, card);
            mEngine.Command(mCommand, EngineCode::kLfoLink);
        });
        return true;
    }
    default: {
        // The modulation slots: output selector at 24 + 2k, input selector at 25 + 2k.
        const std::int32_t k = (n - static_cast<std::int32_t>(P::kMODULATION01_OUTPUT)) / 2;
        if (k < 0 || k >= PatchRecord::kUsedModulationSlots)
            return true;
        // The output selector is the only one whose result is passed on, as it can be refused. An
        // input selector out of range is corrected in the record instead, and the change is
        // reported as applied.
        if ((n - static_cast<std::int32_t>(P::kMODULATION01_OUTPUT)) % 2 == 0)
            return RouteSlotOutput(patch, k);
        RouteSlotInput(patch, k);
        return true;
    }
    }
}

// --- shared pushes ---------------------------------------------------------------------------

void HarvenProcessor::SendLineMix(const PatchRecord& record)
{
    // Follows the stored derive switch, not the cards' route state, so every card of the patch
    // gets the same form of the mix.
    if (!IsOn(record.mDerive)) {
        mCommand.amount = record.mMix;
        mEngine.Command(mCommand, EngineCode::kLineMix);
        return;
    }
    // Derived: both oscillators share line I through mixer channels 4 and 5.
    mCommand.index = 4;
    // The two channels take complementary shares that add up to 1: a stored mix of 0.25 sends 0.25
    // to channel 4 and 0.75 to channel 5.
    mCommand.amount = record.mMix;
    mEngine.Command(mCommand, EngineCode::kMixerChannel);
    mCommand.index = 5;
    mCommand.amount = 1.0f - record.mMix;
    mEngine.Command(mCommand, EngineCode::kMixerChannel);
}

// Only fills the shared command; the caller sends it with the code of the right oscillator, adding
// sync for the first one.
void HarvenProcessor::SetWaveforms(const LineSettings& line)
{
    // Compared as double against exact thirds. The float nearest to 1/3 lies slightly above it and
    // so selects the triangle, and the float nearest to 2/3 selects the saw. Saw and triangle are
    // exclusive, and the lowest third turns both off.
    const double sawTriangle = line.mSawTriangle;
    if (sawTriangle < 1.0 / 3.0) {
        mCommand.sawOn = 0;
        mCommand.triangleOn = 0;
    } else if (sawTriangle < 2.0 / 3.0) {
        mCommand.sawOn = 0;
        mCommand.triangleOn = 1;
    } else {
        mCommand.sawOn = 1;
        mCommand.triangleOn = 0;
    }
    mCommand.pulseOn = IsOn(line.mSquare) ? 1 : 0;
    mCommand.fixedPitch = IsOn(line.mFixedPitch) ? 1 : 0;
    // Here the field carries the range transposition, 24 down to -12 semitones, not the tune step
    // of the oscillator command.
    mCommand.tuneIndex = RangeSemitones(line.mRange);
}

// Sends a complete envelope each time, so one changed time or level also repeats the other values
// of the line.
void HarvenProcessor::SendFilterEnvelope(const LineSettings& line, std::int32_t envelope)
{
    const EnvelopeSettings& settings = line.mFilterEnvelope;
    mCommand.index = envelope;
    mCommand.attackMs = ValueCurves::MapAttackTime(settings.mAttackTime);
    mCommand.decayMs = ValueCurves::MapDecayTime(settings.mDecayTime);
    mCommand.releaseMs = ValueCurves::MapReleaseTime(settings.mReleaseTime);
    // The mapped initial level is negated, so a positive mapped value makes the envelope rest
    // below zero, rise to the peak and settle on the fixed sustain level of 0.
    mCommand.restLevel = -ValueCurves::MapFilterEnvInitLevel(settings.mInitialLevel);
    mCommand.peakLevel = ValueCurves::MapFilterEnvAttackLevel(settings.mAttackLevel);
    mCommand.sustainLevel = 0.0f;
    mEngine.Command(mCommand, EngineCode::kEnvelope);
}

void HarvenProcessor::SendAmpEnvelope(const LineSettings& line, std::int32_t envelope)
{
    const EnvelopeSettings& settings = line.mAmpEnvelope;
    mCommand.index = envelope;
    mCommand.attackMs = ValueCurves::MapAttackTime(settings.mAttackTime);
    mCommand.decayMs = ValueCurves::MapDecayTime(settings.mDecayTime);
    mCommand.releaseMs = ValueCurves::MapReleaseTime(settings.mReleaseTime);
    // Rest and peak are fixed at 0 and 1, so the amplifier envelope is shaped by its times and the
    // sustain level alone. They must be written on each call, because a filter envelope may have
    // left other levels in the shared command.
    mCommand.restLevel = 0.0f;
    mCommand.peakLevel = 1.0f;
    mCommand.sustainLevel = settings.mSustainLevel;
    mEngine.Command(mCommand, EngineCode::kEnvelope);
}

void HarvenProcessor::SendLfoSettings(const LineSettings& line, std::int32_t lfo)
{
    mCommand.index = lfo;
    mCommand.wave = LfoWaveCode(line.mLfoWave);
    mCommand.rate = ValueCurves::MapLfoRate(line.mLfoSpeed);
    // The one speed value serves two purposes: a free rate and, truncated to a whole number, a
    // tempo division. Both are worked out on each call, whether sync is on or off.
    SetTempoSync(IsOn(line.mLfoSync), Trunc(ValueCurves::MapTempoDivision(line.mLfoSpeed)));
    mEngine.Command(mCommand, EngineCode::kLfo);
}

// --- LFO routes ------------------------------------------------------------------------------

void HarvenProcessor::UpdatePulseWidthRoute(std::int32_t lfo, float depth, std::int32_t card)
{
    // The state is 1 while the route exists on this card and 0 while it does not. Routes are
    // touched only when that changes: moving the depth from 0 to 0.3 connects, 0.3 to 0.5 does
    // nothing, and back to 0 disconnects. Without it, each depth change would connect the route
    // again.
    std::int32_t& state = mRouteState[card][lfo == 0 ? kStatePulseWidthRoute1 : kStatePulseWidthRoute2];
    const std::int32_t source = kSourceLfo[lfo];
    const std::int32_t destination = kDestinationPulseWidth[lfo];
    if (depth == 0.0f && state == 1) {
        state = 0;
        // DisconnectRoute takes the destination first, while ConnectRoute takes the source first.
        // Both are plain integers, so the compiler will not notice a swap.
        mEngine.DisconnectRoute(destination, source, card);
    } else if (depth != 0.0f && state == 0) {
        state = 1;
        mEngine.ConnectRoute(source, destination, card);
    }
}

void HarvenProcessor::UpdateTriggerRoute(std::int32_t patch, std::int32_t lfo, float trigger, std::int32_t card)
{
    std::int32_t& state = mRouteState[card][lfo == 0 ? kStateTriggerRoute1 : kStateTriggerRoute2];
    const std::int32_t destination = kDestinationLfoTrigger[lfo];
    const double mode = trigger;
    // The stored selector has three positions. For example, 0.5 connects the gate and sets type to
    // -1, 0.1 drops the route and sets type to the patch's first card, and 0.9 drops the route and
    // sets type to -1.
    if (mode >= 1.0 / 3.0 && mode < 2.0 / 3.0) {
        // Restarted by the trigger source and free of any other voice.
        if (state == 0) {
            // Set together with the connection so that a repeated call in the same position does
            // not connect a second time.
            state = 1;
            mEngine.ConnectRoute(kSourceTrigger, destination, card);
        }
        mCommand.type = -1;
    } else {
        if (state == 1) {
            state = 0;
            mEngine.DisconnectRoute(destination, kSourceTrigger, card);
        }
        // Below 1/3 the LFO follows the patch's first card.
        mCommand.type = mode < 1.0 / 3.0 ? mCardList[patch][0] : -1;
    }
    // Set last for the caller's link command, which needs both type and index.
    mCommand.index = lfo;
}

// --- modulation slots ------------------------------------------------------------------------

void HarvenProcessor::RouteSlotInput(std::int32_t patch, std::int32_t slot)
{
    if (!IsOn(mProgram.mGlobal.mModulationRouting))
        return; // the selector waits until modulation routing is switched on

    // Not const, because a selector out of range is rewritten below.
    ModulationSlot& selector = mProgram.mPatches[patch].mModulation[slot];
    const std::int32_t destination = kFirstSlotDestination + slot;
    ForEachCard(patch, [&](std::int32_t card) {
        // Read again for each card. Once the first card has corrected a bad selector, the
        // following cards read "none" and leave it as it is.
        const std::int32_t s = Trunc(selector.mInput);
        std::int32_t& remembered = mRouteInput[card][slot];
        // The old source must be disconnected before the remembered id is overwritten, since that
        // id is the only record of which route to remove. A value of -1 means the slot has no
        // input route on this card.
        if (remembered >= 0)
            mEngine.DisconnectRoute(destination, remembered, card);
        if (s >= 0 && s < kSlotInputNone) {
            remembered = kSlotInputSources[s];
            mEngine.ConnectRoute(remembered, destination, card);
            // Leaves only the lambda; the next card is still handled.
            return;
        }
        remembered = -1;
        // Values from kSlotInputNone up to kSlotInputLast also leave the slot unconnected, but
        // they stay in the record unchanged. Only values outside the selector's range are
        // replaced.
        if (s < 0 || s > kSlotInputLast)
            selector.mInput = static_cast<float>(kSlotInputNone); // no such source: "none"
    });
}

bool HarvenProcessor::RouteSlotOutput(std::int32_t patch, std::int32_t slot)
{
    // While routing is off the selector counts as accepted and no route is changed; its range is
    // not checked either.
    if (!IsOn(mProgram.mGlobal.mModulationRouting))
        return true;

    const std::int32_t d = Trunc(mProgram.mPatches[patch].mModulation[slot].mOutput);
    // The check comes before any route is touched: 38 passes as "none", whereas 39 or -1 is
    // refused without disconnecting anything.
    if (d < 0 || d > kSlotOutputNone) {
        // No such destination: refused when a card would have been routed; every card keeps
        // its route.
        bool played = false;
        // The walk only finds out whether the patch has a card at all. With none, the result is
        // true although the selector is out of range.
        ForEachCard(patch, [&](std::int32_t) { played = true; });
        return !played;
    }
    const std::int32_t source = kFirstSlotSource + slot;
    ForEachCard(patch, [&](std::int32_t card) {
        std::int32_t& remembered = mRouteOutput[card][slot];
        // As on the input side, the previous route is removed first, even when the same
        // destination is chosen again; the remembered id is needed to name it.
        if (remembered >= 0)
            mEngine.DisconnectRoute(remembered, source, card);
        if (d == kSlotOutputNone) {
            remembered = -1;
            return;
        }
        // The range check and the "none" branch leave d within 0..37 here, so the table index is
        // valid. The id is stored so that the next change can disconnect this route.
        remembered = kSlotOutputDestinations[d];
        mEngine.ConnectRoute(source, remembered, card);
    });
    return true;
}

} // namespace Processor
} // namespace Velmora
