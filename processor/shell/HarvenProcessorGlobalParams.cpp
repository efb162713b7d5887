// Global parameters: the settings stored once for the whole instrument (global blocks 496..548
// and 2000..2123) pushed into the engine, and the structural ones that decide which card plays
// which patch, single- or multi-patch mode, and whether the modulation slots are routed.

#include "processor/shell/HarvenProcessor.h"
#include "processor/shell/StoredValue.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

#include "log/Log.h"

#include "processor/engine/program/ParameterList.h"
#include "processor/engine/program/ValueCurves.h"

namespace Velmora {
namespace Processor {

namespace {

using G1 = GlobalParam1;
using G2 = GlobalParam2;
using B = PatchParamB;

// Both overloads are constexpr so that the row table and the card family lists below can be built
// at compile time.
constexpr std::uint32_t Id(G1 param) { return ParameterList::IdOf(param); }
constexpr std::uint32_t Id(G2 param) { return ParameterList::IdOf(param); }

// Kept at both ends by TruncClamped before a transposition is sent, so a stored value outside its
// range still gives an index within these limits.
constexpr std::int32_t kLowestSemitone = -36; // the engine's transposition range
constexpr std::int32_t kHighestSemitone = 71;
constexpr std::int32_t kAnyChannel = 16;
// Patch 3 is stored as about 0.42857. EditedPatch multiplies by 7 and rounds, so the small error
// of this float constant does not change the patch number.
constexpr float kOneSeventh = 0.14285715f;  // edited-patch step: CURRENT_EDITED_PATCH = patch / 7
// Bounds both directions of ApplyModulationRouting, so the slots routed at switch-on are the same
// ones that are unrouted at switch-off.
constexpr std::int32_t kModulationSlotsUsed = PatchRecord::kUsedModulationSlots;

// --- value helpers ---------------------------------------------------------------------------


/** A truncated selector value clamped into [low, high]. */
std::int32_t TruncClamped(float value, std::int32_t low, std::int32_t high)
{
    // Truncation comes before the clamp: with limits 0 and 7, a value of 7.9 gives 7 and 9.0 is
    // pulled down to 7. RebuildCardLists relies on this to get a valid array index.
    const std::int32_t n = Trunc(value);
    return n < low ? low : (n > high ? high : n);
}


/** Voice-assignment mode of a zone from its stored mode selector 0..6. */
std::int32_t ZoneModeOf(float stored)
{
    // The codes are not in selector order: 0 becomes 7, 1 to 5 keep their number, and what
    // remains, the selector value 6 included, becomes 6. The result is thus 1 to 7 and never 0,
    // the mode ResetVoiceCards sends. Exact comparison works because small whole numbers have
    // exact float values.
    if (stored == 0.0f)
        return 7;
    for (std::int32_t mode = 1; mode <= 5; ++mode) {
        if (stored == static_cast<float>(mode))
            return mode;
    }
    return 6;
}

/** Arpeggiator repeats or octaves 1..4 from a selector 0..1 in four steps. */
std::int32_t FourSteps(float stored)
{
    // Each step includes its lower bound: 0.24 gives 1, 0.25 gives 2, 0.5 gives 3, and 0.75 up to
    // 1 gives 4.
    if (stored < 0.25f)
        return 1;
    if (stored < 0.5f)
        return 2;
    if (stored < 0.75f)
        return 3;
    return 4;
}

/** Arpeggio order from ARP_MODE 0..1 in five steps (compared in double precision). */
std::int32_t ArpOrder(float stored)
{
    // The order code runs against the selector: 0.0 gives 4, 0.5 gives 2 and 1.0 gives 0. A value
    // on a boundary belongs to the higher step, so the float nearest 0.2 gives 3.
    const double v = stored;
    if (v < 0.2)
        return 4;
    if (v < 0.4)
        return 3;
    if (v < 0.6)
        return 2;
    if (v < 0.8)
        return 1;
    return 0;
}

// --- the global parameters, row by row ---------------------------------------------------------

/** What a global id pushes; ids of one row push the same commands. */
enum class Row
{
    kVibrato,           ///< VIB_RATE, VIB_WAVE
    kVibratoDepths,     ///< VIB_AMOUNT_VCO/VCF/VCA, TOUCH_AMOUNT_VCO/VCF
    kKeyScaling,        ///< KEYB_BRILLANCE_LOW/HIGHT, KEYB_LEVEL_LOW/HIGHT
    kCardPan,           ///< PANORAMIQUE_VOIEn
    kCardVolume,        ///< VOLUME_VOIEn
    kCardTuning,        ///< DETUNE_VOIEn, TRANSPOSE_VOIEn
    kPortamento,        ///< TOUCH_INITIAL, PORTAMENTO
    kGlissando,         ///< GLISSENDO
    kMasterVolume,      ///< VOLUME
    kRingModulator,     ///< RING_ATTACK .. RING_MODULATION, ON_RINGMOD
    kChorus,            ///< SPEED/DEPTH_CHORUS, ON/TYPE_CHORUS
    kDelay,             ///< SPEED/DEPTH/DRY_WET_DELAI, ON/SYNC_DELAI
    kFilterOffsets,     ///< BRILLANCE, RESONANCE
    kTouchSpeed,        ///< TOUCH_SPEED
    kPitchWheel,        ///< PITCH_WHEEL_CONTROL
    kModWheel,          ///< MODULATION_WHEEL_CONTROL
    kFootController,    ///< FOOT_WHEEL_CONTROL
    kCardPatch,         ///< NUM_PATCH_VOIEn
    kCardZone,          ///< AFFECTE_VOIEn
    kCardPortamento,    ///< PORTAMENTO_VOIEn
    kCardRingSend,      ///< RING_MOD_VOIEn
    kCardEffectSend,    ///< EFFETS_VOIEn
    kPedals,            ///< PEDALE_SUSTAIN_ON .. SUSTAIN_MODE, PEDALE_EXPRESSION, PEDALE_WHA
    kZone,              ///< ZONEz_INPUT, _INF, _SUP, _MODE, _ARP
    kArpeggiator,       ///< ARP_MODE .. ARP_REPEAT
    kModulationRouting, ///< TRAPPE_MODUL
    kPatchMode,         ///< TRAPPE_MULTI
    kPitchBend,         ///< PITCH_BEND_COARSE, PITCH_BEND_ACTIF, MODUL_TO_VIB
    kVoicesPerCard,     ///< NBR_POLY_CARTE
    kCardSpread,        ///< HARVEN_DETUNEn
    kMasterTune,        ///< HARVEN_TUNE
    kEditedPatch,       ///< CURRENT_EDITED_PATCH
    kProgrammer,        ///< PATCH_PROGRAMMER_HIGH, PATCH_PROGRAMMER_LOW
    kAftertouch,        ///< AFTERTOUCH_CONTROL
    kAllNotesOff,       ///< ALL_NOTES_OFF
    kPanic,             ///< PANIC
    kPresetLoading,     ///< PRESET_LOADING
    kHold,              ///< HOLD_CONTROL
    kReportedOutwards,  ///< LED_VOIE1..8: only ever reported outwards; nothing is stored or sent
};

/** Ids first..last push `row`; for the per-card, per-zone and per-line rows the position of
    an id in its range names the card, zone or line. */
struct RowRange
{
    // Both ends are inclusive; a single parameter has the same id in both.
    std::uint32_t first;
    std::uint32_t last;
    Row row;
};

// A row may have several ranges when its parameters lie in both global blocks or apart within one.
// Positions restart at 0 in each range, so the third detune id and the third transpose id both
// name card 2. Ranges must not overlap, because FindRow returns the first match, and a range used
// for cards, zones or lines must hold its ids consecutively, or the position would name the wrong
// one.
constexpr RowRange kRows[] = {
    {Id(G1::kVIB_RATE), Id(G1::kVIB_RATE), Row::kVibrato},
    {Id(G2::kVIB_WAVE), Id(G2::kVIB_WAVE), Row::kVibrato},
    {Id(G1::kVIB_AMOUNT_VCO), Id(G1::kVIB_AMOUNT_VCA), Row::kVibratoDepths},
    {Id(G1::kTOUCH_AMOUNT_VCO), Id(G1::kTOUCH_AMOUNT_VCF), Row::kVibratoDepths},
    {Id(G1::kKEYB_BRILLANCE_LOW), Id(G1::kKEYB_LEVEL_HIGHT), Row::kKeyScaling},
    {Id(G1::kPANORAMIQUE_VOIE1), Id(G1::kPANORAMIQUE_VOIE8), Row::kCardPan},
    {Id(G1::kVOLUME_VOIE1), Id(G1::kVOLUME_VOIE8), Row::kCardVolume},
    {Id(G1::kDETUNE_VOIE1), Id(G1::kDETUNE_VOIE8), Row::kCardTuning},
    {Id(G2::kTRANSPOSE_VOIE1), Id(G2::kTRANSPOSE_VOIE8), Row::kCardTuning},
    {Id(G1::kTOUCH_INITIAL), Id(G1::kTOUCH_INITIAL), Row::kPortamento},
    {Id(G1::kPORTAMENTO), Id(G1::kPORTAMENTO), Row::kPortamento},
    {Id(G2::kGLISSENDO), Id(G2::kGLISSENDO), Row::kGlissando},
    {Id(G1::kVOLUME), Id(G1::kVOLUME), Row::kMasterVolume},
    {Id(G1::kRING_ATTACK), Id(G1::kRING_MODULATION), Row::kRingModulator},
    {Id(G2::kON_RINGMOD), Id(G2::kON_RINGMOD), Row::kRingModulator},
    {Id(G1::kSPEED_CHORUS), Id(G1::kDEPTH_CHORUS), Row::kChorus},
    {Id(G2::kON_CHORUS), Id(G2::kTYPE_CHORUS), Row::kChorus},
    {Id(G1::kSPEED_DELAI), Id(G1::kDRY_WET_DELAI), Row::kDelay},
    {Id(G2::kON_DELAI), Id(G2::kSYNC_DELAI), Row::kDelay},
    {Id(G1::kBRILLANCE), Id(G1::kRESONANCE), Row::kFilterOffsets},
    {Id(G1::kTOUCH_SPEED), Id(G1::kTOUCH_SPEED), Row::kTouchSpeed},
    {Id(G1::kPITCH_WHEEL_CONTROL), Id(G1::kPITCH_WHEEL_CONTROL), Row::kPitchWheel},
    {Id(G1::kMODULATION_WHEEL_CONTROL), Id(G1::kMODULATION_WHEEL_CONTROL), Row::kModWheel},
    {Id(G1::kFOOT_WHEEL_CONTROL), Id(G1::kFOOT_WHEEL_CONTROL), Row::kFootController},
    {Id(G2::kNUM_PATCH_VOIE1), Id(G2::kNUM_PATCH_VOIE8), Row::kCardPatch},
    {Id(G2::kAFFECTE_VOIE1), Id(G2::kAFFECTE_VOIE8), Row::kCardZone},
    {Id(G2::kPORTAMENTO_VOIE1), Id(G2::kPORTAMENTO_VOIE8), Row::kCardPortamento},
    {Id(G2::kRING_MOD_VOIE1), Id(G2::kRING_MOD_VOIE8), Row::kCardRingSend},
    {Id(G2::kEFFETS_VOIE1), Id(G2::kEFFETS_VOIE8), Row::kCardEffectSend},
    {Id(G2::kPEDALE_SUSTAIN_ON), Id(G2::kSUSTAIN_MODE), Row::kPedals},
    {Id(G2::kPEDALE_EXPRESSION), Id(G2::kPEDALE_WHA), Row::kPedals},
    {Id(G2::kZONE1_INPUT), Id(G2::kZONE4_ARP), Row::kZone},
    {Id(G2::kARP_MODE), Id(G2::kARP_REPEAT), Row::kArpeggiator},
    {Id(G2::kTRAPPE_MODUL), Id(G2::kTRAPPE_MODUL), Row::kModulationRouting},
    {Id(G2::kTRAPPE_MULTI), Id(G2::kTRAPPE_MULTI), Row::kPatchMode},
    {Id(G2::kPITCH_BEND_COARSE), Id(G2::kMODUL_TO_VIB), Row::kPitchBend},
    {Id(G2::kNBR_POLY_CARTE), Id(G2::kNBR_POLY_CARTE), Row::kVoicesPerCard},
    {Id(G2::kHARVEN_DETUNE1), Id(G2::kHARVEN_DETUNE8), Row::kCardSpread},
    {Id(G2::kHARVEN_TUNE), Id(G2::kHARVEN_TUNE), Row::kMasterTune},
    {Id(G2::kCURRENT_EDITED_PATCH), Id(G2::kCURRENT_EDITED_PATCH), Row::kEditedPatch},
    {Id(G2::kPATCH_PROGRAMMER_HIGH), Id(G2::kPATCH_PROGRAMMER_LOW), Row::kProgrammer},
    {Id(G2::kAFTERTOUCH_CONTROL), Id(G2::kAFTERTOUCH_CONTROL), Row::kAftertouch},
    {Id(G2::kALL_NOTES_OFF), Id(G2::kALL_NOTES_OFF), Row::kAllNotesOff},
    {Id(G2::kPANIC), Id(G2::kPANIC), Row::kPanic},
    {Id(G2::kPRESET_LOADING), Id(G2::kPRESET_LOADING), Row::kPresetLoading},
    {Id(G2::kHOLD_CONTROL), Id(G2::kHOLD_CONTROL), Row::kHold},
    {Id(G2::kLED_VOIE1), Id(G2::kLED_VOIE8), Row::kReportedOutwards},
};

// Linear search in table order; null means that no row covers the id. ApplyGlobalParameter and the
// construction-time log share it, so both agree on which ids are refused.
const RowRange* FindRow(std::uint32_t id)
{
    for (const RowRange& range : kRows) {
        if (id >= range.first && id <= range.last)
            return &range;
    }
    return nullptr;
}

/** Whether SetParameter answers `id` itself, so it never reaches the rows: TOOLTIP_TEXT and
    TOOLTIP_UPDATE. */
constexpr bool IsAnsweredBeforeTheRows(std::uint32_t id)
{
    // Keeps the two tooltip ids out of LogGlobalParametersWithoutRow, which would otherwise report
    // them because they have no row.
    return id == Id(G2::kTOOLTIP_TEXT) || id == Id(G2::kTOOLTIP_UPDATE);
}

/** Per-card parameters re-applied, in this order, when multi-patch mode is switched on. */
constexpr std::uint32_t kMultiModeCardFamilies[] = {
    Id(G2::kNUM_PATCH_VOIE1), Id(G1::kPANORAMIQUE_VOIE1), Id(G1::kVOLUME_VOIE1), Id(G1::kDETUNE_VOIE1),
    Id(G2::kTRANSPOSE_VOIE1), Id(G2::kAFFECTE_VOIE1),
};
// Re-applied after the first zone. As in the list above, an entry is the id for card 0 and
// ApplyPatchMode adds 0 to 7 to it, so the eight ids of a family must be consecutive.
constexpr std::uint32_t kMultiModeLateCardFamilies[] = {
    Id(G2::kPORTAMENTO_VOIE1), Id(G2::kEFFETS_VOIE1), Id(G2::kRING_MOD_VOIE1),
};

} // namespace

// --- global parameters ---------------------------------------------------------------------------

void HarvenProcessor::SetTempoSync(bool synced, std::int32_t division)
{
    // The command record keeps its fields from one command to the next, so the free-running case
    // must write all three as well; otherwise a tempo or division left by a synchronised sender
    // would go out again. The tempo is the one held at this moment, so a later tempo change
    // reaches the engine only when the sender runs again.
    mCommand.sync = synced ? 1 : 0;
    mCommand.tempo = synced ? static_cast<float>(mTempo) : kFreeRunningTempo;
    mCommand.division = synced ? division : 1;
}

std::int32_t HarvenProcessor::LogGlobalParametersWithoutRow()
{
    // Goes through both global blocks with the same lookup that ApplyGlobalParameter uses. A new
    // global parameter added to the list without a range in kRows therefore shows up here by name.
    std::int32_t missing = 0;
    for (const auto& [first, last] : {std::pair{ParameterList::kGlobalBlock1First, ParameterList::kGlobalBlock1Last},
                                     std::pair{ParameterList::kGlobalBlock2First, ParameterList::kGlobalBlock2Last}}) {
        for (std::uint32_t id = first; id <= last; ++id) {
            // Three kinds of id are not missing: those the parameter list leaves unused, the
            // tooltip pair answered earlier, and those a row covers.
            if (ParameterList::Locate(id).mBlock == ParameterList::Block::kUnused || IsAnsweredBeforeTheRows(id) ||
                FindRow(id) != nullptr)
                continue;
            CLog::Instance()->Log("audioengine", CLog::kLevelError, "Global parameter ", ParameterList::GetName(id),
                                  " (id ", id, ") has no row in the parameter application: its changes are refused "
                                  "and reach no engine step");
            ++missing;
        }
    }
    return missing;
}

// Finds the id's row and sends that row's commands. Most cases read the settings from mProgram,
// where the new value already is, and so resend the neighbouring settings that share a command.
// The programmer, aftertouch, panic, preset-loading and hold cases use `stored` instead. The
// command record is shared by all senders and still holds what the last one wrote, so a case must
// set the fields it depends on before sending.
bool HarvenProcessor::ApplyGlobalParameter(std::uint32_t id, float stored)
{
    // An id without a row is refused: stored, but no engine step hears it. The line saying so is
    // written when a processor is made (LogGlobalParametersWithoutRow), not here on the audio
    // thread.
    const RowRange* range = FindRow(id);
    if (range == nullptr)
        return false;
    // FindRow guarantees that id is not below the range's first id, so the unsigned subtraction
    // cannot wrap. The fourth id of a card range gives 3, which is card 3.
    const std::int32_t position = static_cast<std::int32_t>(id - range->first); // card, zone field or line
    const GlobalSettings& g = mProgram.mGlobal;
    EngineCommand& c = mCommand;

    switch (range->row) {
    case Row::kVibrato:
        c.wave = LfoWaveCode(g.mVibratoWave);
        // The rate is stored inverted: a stored 0 enters the curve as 1, and a stored 1 as 0.
        c.rate = ValueCurves::MapVibratoRate(1.0f - g.mVibratoRate);
        c.tempo = kFreeRunningTempo;
        // The vibrato is never synchronised. Sync has to be cleared here because the delay or the
        // arpeggiator may have left it at 1 in the shared record.
        c.sync = 0;
        mEngine.Command(c, EngineCode::kVibrato);
        break;

    case Row::kVibratoDepths:
        ApplyVibratoDepths();
        break;

    case Row::kKeyScaling:
        // One command carries the four scaling amounts together, so a change to one of them sends
        // the other three again from the program.
        c.valueA = g.mKeyBrillianceLow;
        c.valueB = g.mKeyBrillianceHigh;
        c.valueC = g.mKeyLevelLow;
        c.valueD = g.mKeyLevelHigh;
        mEngine.Command(c, EngineCode::kKeyScaling);
        break;

    case Row::kCardPan:
        c.card = position;
        c.pan = g.mCardPan[position];
        mEngine.Command(c, EngineCode::kCardPan);
        break;

    case Row::kCardVolume:
        c.card = position;
        c.amount = ValueCurves::MapCardVolume(g.mCardVolume[position]);
        mEngine.Command(c, EngineCode::kCardVolume);
        break;

    case Row::kCardTuning:
        c.card = position;
        c.level = ValueCurves::MapDetuneRatio(g.mCardDetune[position]);
        // The stored value spans 72 semitones around its middle: 0.25 gives -18, 0.5 gives 0 and
        // 1.0 gives 36. Detune and transposition travel in the same commands, once for each of the
        // two codes, so a change to either one resends both.
        c.tuneIndex = TruncClamped(g.mCardTranspose[position] * 72.0f - 36.0f, kLowestSemitone, kHighestSemitone);
        mEngine.Command(c, EngineCode::kCardTranspose1);
        mEngine.Command(c, EngineCode::kCardTranspose2);
        break;

    case Row::kPortamento:
    case Row::kGlissando:
        // The two senders of code 52 differ in the initial-touch factor; the last one wins.
        c.enable = IsOn(g.mGlissando) ? 1 : 0;
        c.glideMs = ValueCurves::MapPortamentoTime(g.mPortamento);
        // With an initial touch of 0.2, a glissando change sends 0.8, while a change to the
        // portamento time or the initial touch sends 0.8 x 1.5 = 1.2.
        c.valueA = range->row == Row::kGlissando ? 1.0f - g.mTouchInitial : (1.0f - g.mTouchInitial) * 1.5f;
        mEngine.Command(c, EngineCode::kPortamento);
        break;

    case Row::kMasterVolume:
        c.amount = ValueCurves::MapMasterVolume(g.mVolume);
        mEngine.Command(c, EngineCode::kMasterVolume);
        break;

    case Row::kRingModulator:
        ApplyRingModulator();
        break;

    case Row::kChorus:
        ApplyChorus();
        break;

    case Row::kDelay:
        ApplyDelay();
        break;

    case Row::kFilterOffsets:
        // The brilliance offset is sent at half its curve value, the resonance offset at its full
        // value.
        c.valueA = ValueCurves::MapBrillanceResonance(g.mBrilliance) * 0.5f;
        c.valueB = ValueCurves::MapBrillanceResonance(g.mResonance);
        mEngine.Command(c, EngineCode::kFilterOffsets);
        break;

    case Row::kTouchSpeed:
        c.valueA = 1.0f - g.mTouchSpeed;
        mEngine.Command(c, EngineCode::kVibratoRateDepth);
        break;

    case Row::kPitchWheel:
        // Turns the wheel's 0 to 1 into -1 to 1, so that the resting position 0.5 sends no bend.
        c.bend = 2.0f * g.mPitchWheel - 1.0f;
        mEngine.Command(c, EngineCode::kPitchWheel);
        break;

    case Row::kModWheel:
        c.controller = g.mModWheel;
        mEngine.Command(c, EngineCode::kModWheel);
        break;

    case Row::kFootController:
        c.controller = g.mFootController;
        mEngine.Command(c, EngineCode::kFootController);
        break;

    case Row::kCardPatch:
        // The position is not needed: a card that changes patch must also leave its old patch's
        // list, so the lists are rebuilt from the patch numbers of all the cards.
        RebuildCardLists();
        break;

    case Row::kCardZone:
        c.card = position;
        c.zone = Trunc(g.mCardZone[position]);
        mEngine.Command(c, EngineCode::kCardZone);
        // The argument is true in multi-patch mode, that is, while mSinglePatch is 0;
        // ApplyPatchMode passes the matching constants.
        mEngine.UpdateKeyColours(g.mSinglePatch == 0.0f);
        break;

    case Row::kCardPortamento:
        c.card = position;
        c.type = IsOn(g.mCardPortamento[position]) ? 1 : 0;
        mEngine.Command(c, EngineCode::kCardPortamento);
        break;

    case Row::kCardRingSend:
        c.card = position;
        c.type = IsOn(g.mCardRingMod[position]) ? 1 : 0;
        mEngine.Command(c, EngineCode::kCardRingSend);
        break;

    case Row::kCardEffectSend:
        c.card = position;
        c.type = IsOn(g.mCardEffects[position]) ? 1 : 0;
        mEngine.Command(c, EngineCode::kCardEffectSend);
        break;

    case Row::kPedals:
        ApplyPedals();
        break;

    case Row::kZone:
        // A zone has five consecutive ids: position 7 is 7 / 5 = zone 1. Which of the five changed
        // does not matter, since ApplyZone sends the whole zone.
        ApplyZone(position / 5);
        break;

    case Row::kArpeggiator:
        ApplyArpeggiator();
        break;

    case Row::kModulationRouting:
        ApplyModulationRouting();
        break;

    case Row::kPatchMode:
        ApplyPatchMode();
        break;

    case Row::kPitchBend:
        // This command carries two switches: `type` turns the pitch bend on, and `enable` sends
        // the modulation wheel to the vibrato. `bend` holds the coarse range here, not a wheel
        // position as in the pitch wheel case.
        c.type = IsOn(g.mPitchBendActive) ? 1 : 0;
        c.enable = IsOn(g.mModWheelToVibrato) ? 1 : 0;
        c.bend = g.mPitchBendCoarse;
        mEngine.Command(c, EngineCode::kPitchBendRange);
        break;

    case Row::kVoicesPerCard:
        // The selector counts from 0: a stored 0 means one voice per card, and a stored 3 means
        // four.
        c.count = Trunc(g.mVoicesPerCard + 1.0f);
        mEngine.Command(c, EngineCode::kVoicesPerCard);
        break;

    case Row::kCardSpread:
        c.card = position;
        c.level = g.mCardSpread[position];
        mEngine.Command(c, EngineCode::kCardSpread);
        break;

    case Row::kMasterTune:
        c.level = ValueCurves::MapDetuneRatio(g.mTune);
        mEngine.Command(c, EngineCode::kMasterTune);
        break;

    case Row::kEditedPatch:
        // In single-patch mode every card follows the edited patch; otherwise it is only stored.
        if (g.mSinglePatch != 0.0f)
            ResetVoiceCards();
        break;

    case Row::kProgrammer:
        // Position 0 is the HIGH selector and line I, position 1 the LOW selector and line II. The
        // new value is handed over as an argument because the field still holds the previous one,
        // which MoveProgrammerSelector needs in order to see a change and to notice that the last
        // position is being left.
        MoveProgrammerSelector(position, stored);
        break;

    case Row::kAftertouch:
        c.pressure = stored;
        c.note = -1; // every sounding voice
        mEngine.Command(c, EngineCode::kPressure);
        break;

    case Row::kAllNotesOff: // whatever the value, also when re-applied with its read-back 0
        mEngine.ReleaseAllKeys();
        break;

    case Row::kPanic:
        // Acts on exactly 1, so re-applying this momentary control with its read-back value of 0
        // leaves sounding notes alone, unlike ALL_NOTES_OFF above.
        if (stored == 1.0f)
            mEngine.AllNotesOff();
        break;

    case Row::kPresetLoading:
        ApplyLoadingFlag(stored);
        break;

    case Row::kHold:
        c.type = IsOn(stored) ? 1 : 0;
        mEngine.Command(c, EngineCode::kHoldPedal);
        break;

    case Row::kReportedOutwards:
        // The row exists so that these ids count as known: a host writing to them gets true and
        // nothing changes.
        break;
    }
    // True means that a row was found, not that a command went out: a panic value of 0 or an
    // edited patch in multi-patch mode also ends here.
    return true;
}

// The vibrato's depths into the oscillators, the filters and every card's amplifiers.
void HarvenProcessor::ApplyVibratoDepths()
{
    const GlobalSettings& g = mProgram.mGlobal;
    EngineCommand& c = mCommand;
    // valueA and valueB are used in turn for pitch, filters and amplifiers, so each group of
    // commands must be sent before the next values overwrite them. The stored amounts are
    // inverted: a stored 1 enters the curve as 0.
    c.valueA = ValueCurves::MapVibratoAmount(1.0f - g.mVibratoAmountPitch);
    c.valueB = ValueCurves::MapVibratoAmount(1.0f - g.mTouchAmountPitch);
    mEngine.Command(c, EngineCode::kOscVibrato1);
    mEngine.Command(c, EngineCode::kOscVibrato2);
    // The filter depths are sent straight, without the amount curve that the pitch depths pass
    // through.
    c.valueA = 1.0f - g.mVibratoAmountFilter;
    c.valueB = 1.0f - g.mTouchAmountFilter;
    mEngine.Command(c, EngineCode::kLowFilterVibrato1);
    mEngine.Command(c, EngineCode::kLowFilterVibrato2);
    mEngine.Command(c, EngineCode::kHighFilterVibrato1);
    mEngine.Command(c, EngineCode::kHighFilterVibrato2);
    c.valueA = 1.0f - g.mVibratoAmountLevel;
    // Only the amplifier commands are sent card by card; the oscillator and filter commands above
    // go out once, with no card chosen.
    for (std::int32_t card = 0; card < kCardCount; ++card) {
        c.card = card;
        mEngine.Command(c, EngineCode::kAmpVibrato1);
        mEngine.Command(c, EngineCode::kAmpVibrato2);
    }
}

// The ring modulators' settings and switch.
void HarvenProcessor::ApplyRingModulator()
{
    const GlobalSettings& g = mProgram.mGlobal;
    EngineCommand& c = mCommand;
    c.enable = IsOn(g.mRingModOn) ? 1 : 0;
    // Speed, modulation, attack, decay and depth are all stored inverted, so a stored depth of 1
    // sends a peak level of 0. The on switch is not inverted.
    c.rate = ValueCurves::MapRingSpeed(1.0f - g.mRingSpeed);
    c.valueA = 1.0f - g.mRingModulation;
    c.attackMs = ValueCurves::MapRingAttackTime(1.0f - g.mRingAttack);
    c.decayMs = ValueCurves::MapRingDecayTime(1.0f - g.mRingDecay);
    c.peakLevel = 1.0f - g.mRingDepth;
    mEngine.Command(c, EngineCode::kRingModulator);
}

// The chorus settings and switch.
void HarvenProcessor::ApplyChorus()
{
    const GlobalSettings& g = mProgram.mGlobal;
    EngineCommand& c = mCommand;
    c.enable = IsOn(g.mChorusOn) ? 1 : 0;
    // The type is a two-way selector with the lower half as 1: 0.49 sends wave 1, and 0.5 sends
    // wave 0.
    c.wave = g.mChorusType < 0.5f ? 1 : 0;
    c.rate = ValueCurves::MapChorusSpeed(g.mChorusSpeed);
    c.valueA = g.mChorusDepth;
    mEngine.Command(c, EngineCode::kChorus);
}

// The delay settings, free-running or synchronised to the host tempo.
void HarvenProcessor::ApplyDelay()
{
    const GlobalSettings& g = mProgram.mGlobal;
    EngineCommand& c = mCommand;
    c.enable = IsOn(g.mDelayOn) ? 1 : 0;
    // The one speed setting is read through two curves, as a tempo division here and as a time in
    // milliseconds below, and the command carries both. When the delay runs free, SetTempoSync
    // drops the division computed here and sends 1.
    SetTempoSync(IsOn(g.mDelaySync), Trunc(ValueCurves::MapArpTempoDivision(g.mDelaySpeed)));
    c.periodMs = ValueCurves::MapDelayTime(g.mDelaySpeed);
    c.amount = g.mDelayDepth;
    c.valueA = g.mDelayDryWet;
    mEngine.Command(c, EngineCode::kDelay);
}

// The pedal modes: sustain and portamento pedals, then expression and wah.
void HarvenProcessor::ApplyPedals()
{
    const GlobalSettings& g = mProgram.mGlobal;
    EngineCommand& c = mCommand;
    // `type` and `option` mean different things in the two pedal commands, so the sustain command
    // must be sent before they are rewritten for expression and wah.
    c.type = IsOn(g.mPedalPortamentoOn) ? 1 : 0;
    c.enable = IsOn(g.mPedalSustainOn) ? 1 : 0;
    c.option = IsOn(g.mSustainMode) ? 1 : 0;
    c.releaseMs = ValueCurves::MapSustainTime(g.mSustainTime);
    mEngine.Command(c, EngineCode::kSustainPedal);
    c.type = IsOn(g.mPedalExpression) ? 1 : 0;
    c.option = IsOn(g.mPedalWah) ? 1 : 0;
    mEngine.Command(c, EngineCode::kExpressionPedals);
}

// A keyboard zone's channel, key range, arpeggiator switch and assignment mode.
void HarvenProcessor::ApplyZone(std::int32_t zone)
{
    const GlobalSettings& g = mProgram.mGlobal;
    EngineCommand& c = mCommand;
    // `zone` indexes the array unchecked; the caller gets it by dividing a position inside the
    // zone range by five.
    const ZoneSettings& settings = g.mZones[zone];
    c.zone = zone;
    c.zoneChannel = Trunc(settings.mInput);
    c.lowKey = Trunc(settings.mLowKey);
    c.highKey = Trunc(settings.mHighKey);
    c.type = IsOn(settings.mArp) ? 1 : 0;
    // The selector is translated and not sent as it is: a stored 0 goes out as 7, while a stored 3
    // stays 3.
    c.zoneMode = ZoneModeOf(settings.mMode);
    mEngine.Command(c, EngineCode::kZone);
    mEngine.UpdateKeyColours(g.mSinglePatch == 0.0f);
}


// Sends the complete arpeggiator state in one command whichever of its settings changed, so the
// engine receives a set of values that belong together.
void HarvenProcessor::ApplyArpeggiator()
{
    const GlobalSettings& g = mProgram.mGlobal;
    EngineCommand& c = mCommand;
    c.arpOn = IsOn(g.mArpPlay) ? 1 : 0;
    // The hold field takes 2 for on, not 1 as the other switches do.
    c.arpHold = IsOn(g.mArpHold) ? 2 : 0;
    c.option = ArpOrder(g.mArpMode);
    c.arpRepeats = FourSteps(g.mArpRepeat);
    c.arpOctaves = FourSteps(g.mArpOctave);
    // The speed is inverted before both curves, unlike the delay's: a stored 0.25 is looked up at
    // 0.75 for the division and for the period alike.
    SetTempoSync(IsOn(g.mArpSync), Trunc(ValueCurves::MapArpTempoDivision(1.0f - g.mArpSpeed)));
    c.periodMs = ValueCurves::MapDelayTime(1.0f - g.mArpSpeed);
    mEngine.Command(c, EngineCode::kArpeggiator);
}

// --- card lists and patch mode -------------------------------------------------------------------

std::int32_t HarvenProcessor::EditedPatch() const
{
    // Rounding, not truncation, is needed here: a patch / 7 value that comes out slightly under a
    // whole number after the multiplication would otherwise give the patch below.
    return Round(mProgram.mGlobal.mEditedPatch * 7.0f);
}

bool HarvenProcessor::AnyCardPlays(std::int32_t patch) const
{
    // The comparison is exact: a stored 2.0 matches patch 2, and a fractional value matches no
    // patch.
    const float wanted = static_cast<float>(patch);
    for (const float cardPatch : mProgram.mGlobal.mCardPatch) {
        if (cardPatch == wanted)
            return true;
    }
    return false;
}

// Leaves every patch without cards, so ForEachCard sends nothing until a caller fills the lists
// again. RebuildCardLists and ResetVoiceCards both do so directly afterwards.
void HarvenProcessor::ClearCardLists()
{
    for (std::int32_t p = 0; p < kPatchCount; ++p) {
        mCardListCount[p] = 0;
        for (std::int32_t& card : mCardList[p])
            card = -1;
    }
}

void HarvenProcessor::RebuildCardLists()
{
    // Not const, because the edited patch may be corrected: if no card plays it and card 0 plays
    // patch 3, the field becomes 3 x 0.14285715, which EditedPatch reads back as 3.
    GlobalSettings& g = mProgram.mGlobal;
    // The edited patch must be one that a card plays; otherwise it follows card 0.
    if (!AnyCardPlays(EditedPatch()))
        g.mEditedPatch = std::trunc(g.mCardPatch[0]) * kOneSeventh;

    // The lists must be empty first, because the loop appends at the current count; without this a
    // card would stay in its old patch's list and the counts would pass eight.
    ClearCardLists();
    for (std::int32_t card = 0; card < kCardCount; ++card) {
        // Clamped because the result indexes the lists and their counts.
        const std::int32_t patch = TruncClamped(g.mCardPatch[card], 0, kPatchCount - 1);
        // Each card is added to exactly one list, so no list can exceed eight entries, and
        // visiting the cards upwards keeps the entries in increasing order.
        mCardList[patch][mCardListCount[patch]++] = card;
    }
    // Cards that moved still sound with their old patch's settings, so the patch parameters are
    // sent again, now through the new lists.
    ReapplyPatchParameters();
}

// Apart from a possible correction of the edited patch, this changes the engine and the card lists
// but not the program. The stored patch numbers, pans, volumes, tunings and zones stay as they
// were, which lets ApplyPatchMode restore them when multi-patch mode returns.
void HarvenProcessor::ResetVoiceCards()
{
    GlobalSettings& g = mProgram.mGlobal;
    std::int32_t edited = EditedPatch();
    if (!AnyCardPlays(edited)) {
        edited = Trunc(g.mCardPatch[0]);
        g.mEditedPatch = static_cast<float>(edited) * kOneSeventh;
    }
    // The number is about to index the card lists, so it is held to 0 to 7 whatever the stored
    // fields contain.
    edited = edited < 0 ? 0 : (edited >= kPatchCount ? kPatchCount - 1 : edited);

    ClearCardLists();
    for (std::int32_t card = 0; card < kCardCount; ++card)
        mCardList[edited][card] = card;
    // Needed before the parameters are re-applied: ForEachCard reads this count, and at 0 no card
    // would receive anything.
    mCardListCount[edited] = kCardCount;
    ReapplyPatchParameters();

    // Neutral card settings: centred, full card volume, no detune or transposition, every card
    // in zone 0, which takes every channel over the whole keyboard.
    EngineCommand& c = mCommand;
    for (std::int32_t card = 0; card < kCardCount; ++card) {
        c.card = card;
        c.pan = 0.5f;
        mEngine.Command(c, EngineCode::kCardPan);
    }
    for (std::int32_t card = 0; card < kCardCount; ++card) {
        c.card = card;
        c.amount = ValueCurves::MapCardVolume(1.0f);
        mEngine.Command(c, EngineCode::kCardVolume);
    }
    for (std::int32_t card = 0; card < kCardCount; ++card) {
        c.card = card;
        c.level = ValueCurves::MapDetuneRatio(0.5f);
        // Index 0 is what the tuning case computes from a stored transposition of 0.5: 0.5 x 72 -
        // 36 = 0.
        c.tuneIndex = 0;
        mEngine.Command(c, EngineCode::kCardTranspose1);
        mEngine.Command(c, EngineCode::kCardTranspose2);
    }
    for (std::int32_t card = 0; card < kCardCount; ++card) {
        c.card = card;
        c.zone = 0;
        mEngine.Command(c, EngineCode::kCardZone);
    }
    c.zone = 0;
    c.zoneChannel = kAnyChannel;
    c.lowKey = 0;
    c.highKey = 127;
    // Mode 0 is sent from here only, as ZoneModeOf returns 1 to 7. `type` 1 is the zone's
    // arpeggiator switch, so the arpeggiator can play from the single zone.
    c.zoneMode = 0;
    c.type = 1;
    mEngine.Command(c, EngineCode::kZone);
    // These three commands read `type` as the card's on switch, so one loop can turn portamento,
    // effect send and ring send on for every card, whatever the stored switches say.
    const EngineCode cardSwitches[] = {EngineCode::kCardPortamento, EngineCode::kCardEffectSend,
                                       EngineCode::kCardRingSend};
    for (const EngineCode code : cardSwitches) {
        for (std::int32_t card = 0; card < kCardCount; ++card) {
            c.card = card;
            c.type = 1;
            mEngine.Command(c, code);
        }
    }
}

// Switching to single-patch mode overrides the cards' settings in the engine only; switching back
// sends the stored ones again in place of those neutral values.
void HarvenProcessor::ApplyPatchMode()
{
    const GlobalSettings& g = mProgram.mGlobal;
    if (g.mSinglePatch != 0.0f) {
        // Single-patch mode: every card plays the edited patch with one voice.
        mCommand.count = 1;
        mEngine.Command(mCommand, EngineCode::kVoicesPerCard);
        ResetVoiceCards();
        ReapplyPatchParameters();
        mEngine.UpdateKeyColours(false);
        return;
    }

    // Multi-patch mode: each card back on its own patch, settings and zone.
    mCommand.count = Trunc(g.mVoicesPerCard + 1.0f);
    mEngine.Command(mCommand, EngineCode::kVoicesPerCard);
    // The patch numbers come first, because re-applying them rebuilds the card lists that
    // single-patch mode had filled with all the cards on one patch. The families after them undo
    // the neutral pan, volume, tuning and zone from ResetVoiceCards.
    for (const std::uint32_t first : kMultiModeCardFamilies) {
        for (std::uint32_t card = 0; card < static_cast<std::uint32_t>(kCardCount); ++card)
            ReapplyParameter(first + card);
    }
    // Only the first zone is sent again, since it is the only one ResetVoiceCards overwrites.
    for (std::uint32_t id = Id(G2::kZONE1_INPUT); id <= Id(G2::kZONE1_ARP); ++id)
        ReapplyParameter(id);
    // Brings back the stored switches for portamento, effect send and ring send, which
    // single-patch mode had turned on for every card.
    for (const std::uint32_t first : kMultiModeLateCardFamilies) {
        for (std::uint32_t card = 0; card < static_cast<std::uint32_t>(kCardCount); ++card)
            ReapplyParameter(first + card);
    }
    ReapplyPatchParameters();
    mEngine.UpdateKeyColours(true);
}

// --- modulation routing and loading --------------------------------------------------------------

void HarvenProcessor::ApplyModulationRouting()
{
    if (!IsOn(mProgram.mGlobal.mModulationRouting)) {
        // Every slot unrouted; the selectors stay stored for the next switch-on.
        for (std::int32_t card = 0; card < kCardCount; ++card) {
            for (std::int32_t k = 0; k < kModulationSlotsUsed; ++k) {
                // DisconnectRoute takes the destination first and then the source. A slot's output
                // runs from the slot's own source to the remembered destination; its input, below,
                // runs from the remembered source to the slot's own destination.
                mEngine.DisconnectRoute(mRouteOutput[card][k], kFirstSlotSource + k, card);
                // The memory must be cleared together with the route, or a later change would take
                // a connection that is gone for one still in place.
                mRouteOutput[card][k] = -1;
                mEngine.DisconnectRoute(kFirstSlotDestination + k, mRouteInput[card][k], card);
                mRouteInput[card][k] = -1;
            }
        }
        return;
    }
    for (std::int32_t patch = 0; patch < kPatchCount; ++patch) {
        for (std::int32_t k = 0; k < kModulationSlotsUsed; ++k) {
            // Each slot has an output and an input selector, output first.
            const std::uint32_t output =
                ParameterList::IdOf(B::kMODULATION01_OUTPUT, patch) + 2u * static_cast<std::uint32_t>(k);
            // The selectors of a slot sit side by side and slots follow each other in steps of
            // two: slot 3 has its output selector 6 ids after the first one and its input selector
            // 7 after. Re-applying them makes the connections now because the routing switch is
            // already stored as on; while it is off, the same calls only keep the selectors.
            ReapplyParameter(output);
            ReapplyParameter(output + 1);
        }
    }
}

void HarvenProcessor::ApplyLoadingFlag(float value)
{
    // Only a change of state acts: a second 1 during a load, a 0 with no load running, or a value
    // in between does nothing, so the stages are engaged once per load.
    if (mLoading == 0 && value == 1.0f) {
        mEngine.AllNotesOff();
        mLoading = 1;
    } else if (mLoading == 1 && value == 0.0f) {
        // A finished load switches the stages in before the notes are silenced, and the loading
        // flag, which mutes the output, is dropped last.
        EngageAllStages();
        mEngine.AllNotesOff();
        mLoading = 0;
    }
}

} // namespace Processor
} // namespace Velmora
