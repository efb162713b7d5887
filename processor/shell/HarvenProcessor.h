#pragma once
// HarvenProcessor: the instrument's processor in the engine module. It owns the program record
// (its whole state), the engine command record and the synthesis engine, renders each 44-sample
// block by pulling it from the engine, and reports back per call: per-note key colours, program
// packets or the activity of the eight voice cards, the display text of a parameter, and the
// played notes as outgoing MIDI events.
//
// Everything here runs on the thread that calls Process (the host serialises the other slots
// with it); nothing takes a lock, and nothing allocates after Initialize.

#include <cstdint>
#include <string>

#include "processor/engine/core/EngineCommand.h"
#include "processor/engine/core/HarvenEngine.h"
#include "processor/engine/program/ParamRange.h"
#include "processor/engine/program/ParameterList.h"
#include "processor/engine/program/ProgramRecord.h"
#include "processor/shell/EngineNoteBridge.h"
#include "processor/shell/ILegacyProcessor.h"

namespace Velmora {
namespace Processor {

class HarvenProcessor : public ILegacyProcessor<0, 2, HarvenEngine::kBlockLength>
{
public:
    static constexpr std::uint32_t kParamCount = 2252;
    static constexpr std::uint32_t kProgramRecordSize = 5408;    ///< bytes of the state chunk
    static constexpr std::uint32_t kParamFirstCardLed = 2107;    ///< LED_VOIE1; cards 0..7 = 2107..2114
    static constexpr std::uint32_t kParamTooltipText = 2121;     ///< data parameter: 256-byte text
    static constexpr std::uint32_t kParamFirstNoteColour = 2124; ///< NoteColor1; keys 0..127 = 2124..2251
    static constexpr std::int32_t kCardCount = 8;
    static constexpr std::int32_t kKeyCount = 128;
    static constexpr std::int32_t kProgramPacketCount = 35;
    static constexpr std::int32_t kModulationRows = 20;          ///< modulation-slot rows per card
    static constexpr std::int32_t kRouteStates = 11;             ///< stage switch and LFO route states per card
    static constexpr std::int32_t kSlotInputNone = 13;           ///< modulation input selector of "no source"
    static constexpr std::int32_t kSlotInputLast = 14;           ///< 13 and 14 both mean "no source"
    static constexpr float kFreeRunningTempo = 120.0f;           ///< BPM sent with free-running rates

    HarvenProcessor();
    ~HarvenProcessor() override;

    // --- IProcessor -------------------------------------------------------------------------

    /** Rate in Hz; 0 (or not a number) is replaced by 44100 with a warning. A rate outside
        8000..768000 Hz is refused with a warning and the previous rate stays (false). False for a
        null pointer. */
    bool SetSampleRate(const float* rate) override;

    /** The normalised value 0..1 of a parameter: its stored value scaled back from its range;
        0 for the unassigned ids and the momentary controls, the byte 0..255 for a per-note id.
        False for TOOLTIP_TEXT (2121) and ids of 2252 and above. */
    bool GetParameter(std::uint32_t id, float& value) override;

    /** Applies a normalised value 0..1 to a parameter: scales it into the parameter's range,
        makes it safe (SafeStoredValue), stores it in the program and pushes it to the engine
        (for a patch parameter, to every card that plays the patch). Unassigned ids are ignored
        (true); a per-note id keeps the low byte of the raw value; TOOLTIP_UPDATE (2122)
        describes parameter trunc(value) into TOOLTIP_TEXT. False for 2121, ids of 2252 and
        above, a modulation output selector above 38 (refused: nothing changes) and a global
        parameter that no row pushes to the engine (stored, never heard). Runs inside
        Process: no allocation, no lock. */
    bool SetParameter(std::uint32_t id, float value) override;

    /** Data values are only ever sent out: writes size 0, true. */
    bool GetParameterData(std::uint32_t id, void* data, std::uint32_t& size) override;

    /** Incoming data values are accepted and ignored: true. */
    bool OnParameterChange(std::uint32_t id, const void* data, std::uint32_t* size) override;

    bool GetParamInfoById(std::uint32_t id, ParamInfo& info) override;

    /** Ids equal indices 0..2251: writes the id and the name; parameter 2121 is a 256-byte data
        parameter. Other fields keep the caller's pre-fill. False beyond the last index. */
    bool GetParamInfo(std::uint32_t index, std::uint32_t& id, ParamInfo& info) override;

    // --- frame ------------------------------------------------------------------------------

    std::uint32_t GetParamCount() override { return kParamCount; }

    /** Pulls one block (`frames` samples into outputs[0] and outputs[1]) from the engine;
        silence while a preset loads. A tempo change first re-applies the tempo-synchronised
        parameters. */
    void Render(float** inputs, float** outputs, std::int32_t frames, ProcessData& block) override;

    /** One list per call: the 128 key colours when they changed, else the 35 program packets
        when pending, else the voice counts of the eight cards. Always true. */
    bool GetOutputParameterChanges(ParameterPacket*& list, std::int32_t& count) override;

    /** The 256-byte display text (parameter 2121) once after it changed; false otherwise. */
    bool GetOutputBlob(DataPacket*& list, std::int32_t& count) override;

    // --- engine-facing operations -----------------------------------------------------------

    void ResetEngine() override;
    void SilenceEngine() override;
    void BuildParamRanges() override;
    void GetStateBuffer(void*& data, std::uint64_t& size) override;
    /** Makes every stored parameter value safe (a state chunk is checked nowhere else), then
        sends each to the engine again. */
    void ReapplyAllParameters() override;
    void NoteEvent(std::int32_t note, std::int32_t velocity, std::int32_t channel) override;
    void PolyPressure(std::int32_t note, std::int32_t pressure) override;
    void ValueToText(std::uint32_t id) override;

    /** Key colour of key `index` 0..127 (other keys are ignored: false); reported with the next
        call's output parameter changes. */
    bool NotifyValue(std::uint8_t index, std::uint8_t value) override;

    /** The name of parameter `id`; empty for an id without a name. Reads no processor state. */
    static std::string GetParamName(std::uint32_t id);

    /** Re-applies parameter `id` and queues its value as program packet `index` 0..34 for the
        next call's output. */
    void PushProgramPacket(std::uint32_t id, std::int32_t index);

    /** The value parameter `id` stores for `stored`, a value in its range's units from a host
        or a state chunk: the parameter's default when not finite, else clamped into its range.
        A modulation input selector outside 0..14 becomes 13 ("none"), as its application
        corrects it; 13 and 14 both mean "none". Ids stored nowhere take 0 for a non-finite
        value. Every value entering the program passes here once, so the engine sees only
        values of the parameter's range. */
    float SafeStoredValue(std::uint32_t id, float stored) const;

    /** The synthesis engine, for inspection. */
    const HarvenEngine& GetEngine() const { return mEngine; }

    /** Logs an error for every global parameter that no row of the parameter application
        pushes to the engine (such a parameter is stored but never heard, and SetParameter
        refuses it); returns how many. Every processor runs it when made, off the audio thread. */
    static std::int32_t LogGlobalParametersWithoutRow();

protected:
    /** Stores `stored` (already in the parameter's range) for patch or global parameter `id`
        and applies it: the part of SetParameter after scaling. False for a global id that no
        row pushes to the engine (the value stays stored). */
    bool ApplyStoredValue(std::uint32_t id, float stored);

private:
    static constexpr std::int32_t kPatchCount = 8;

    /** Indices into mRouteState: the seven stage switch states, then the LFO route states. */
    enum RouteStateIndex : std::int32_t
    {
        kStateHighFilter1 = 0,
        kStateLowFilter1,
        kStateSineStage1,
        kStateHighFilter2,
        kStateLowFilter2,
        kStateSineStage2,
        kStateDerive,
        kStatePulseWidthRoute1, ///< LFO 0 feeds oscillator 1's pulse width
        kStatePulseWidthRoute2, ///< LFO 1 feeds oscillator 2's pulse width
        kStateTriggerRoute1,    ///< LFO 0 restarts on the trigger source
        kStateTriggerRoute2,    ///< LFO 1 restarts on the trigger source
    };

    /** Last step of construction: engine set-up at 44100 Hz, tempo 120, routes forgotten. */
    void StartEngine();

    // --- parameter application (per patch) ----------------------------------------------------

    /** Pushes the stored value of patch-block parameter `id` (0..495 or 1000..1351) to every
        card of its patch. False only for a modulation output selector above 38. */
    bool ApplyPatchParameter(std::uint32_t id);

    /** Re-applies every patch parameter of patch `patch` 0..7, or of all patches when `patch`
        is negative, block A then block B, so that every card of a patch receives it. */
    void ReapplyPatchParameters(std::int32_t patch = -1);

    /** Sends parameter `id`'s stored value through the parameter application again, unscaled;
        ids without a field go through GetParameter then SetParameter. */
    void ReapplyParameter(std::uint32_t id);

    /** Calls send(card) for each card of patch 0..7's list, in list order, with the command
        record's `card` already set. */
    template <typename Action>
    void ForEachCard(std::int32_t patch, Action send)
    {
        const std::int32_t count = mCardListCount[patch];
        for (std::int32_t i = 0; i < count && i < kCardCount; ++i) {
            const std::int32_t card = mCardList[patch][i];
            if (card < 0 || card >= kCardCount)
                continue;
            mCommand.card = card;
            send(card);
        }
    }

    void ApplyPatchBlockA(std::int32_t patch, PatchParamA param);
    /** False only for a modulation output selector above 38. */
    bool ApplyPatchBlockB(std::int32_t patch, PatchParamB param);

    // Per-card pushes of the patch parameters; the command record's `card` is set.
    void SendLineMix(const PatchRecord& record);             ///< MIXE (code 69, or 87 twice while derived)
    void SetWaveforms(const LineSettings& line);             ///< fields of codes 17 / 18
    void SendFilterEnvelope(const LineSettings& line, std::int32_t envelope); ///< code 55, envelope 0 or 2
    void SendAmpEnvelope(const LineSettings& line, std::int32_t envelope);    ///< code 55, envelope 1 or 3
    void SendLfoSettings(const LineSettings& line, std::int32_t lfo);         ///< code 53, LFO 0 or 1
    /** Routes LFO `lfo` into its oscillator's pulse width while `depth` is not 0. */
    void UpdatePulseWidthRoute(std::int32_t lfo, float depth, std::int32_t card);
    /** Routes the trigger source into LFO `lfo` for trigger modes 1/3..2/3; sets the fields
        `type` and `index` of code 102. */
    void UpdateTriggerRoute(std::int32_t patch, std::int32_t lfo, float trigger, std::int32_t card);
    /** Routes modulation slot `slot` 0..9 of the patch from its input selector's source (only
        while TRAPPE_MODUL is on). */
    void RouteSlotInput(std::int32_t patch, std::int32_t slot);
    /** Routes the slot's output to its output selector's destination (only while TRAPPE_MODUL
        is on). False, nothing changed, for a selector above 38. */
    bool RouteSlotOutput(std::int32_t patch, std::int32_t slot);

    // --- voice signal-chain switches (per card 0..7; on 1 inserts, 0 removes the stage) ------

    void SwitchHighFilter1(std::int32_t on, std::int32_t card);
    void SwitchLowFilter1(std::int32_t on, std::int32_t card);
    void SwitchSineStage1(std::int32_t on, std::int32_t card);
    void SwitchHighFilter2(std::int32_t on, std::int32_t card);
    void SwitchLowFilter2(std::int32_t on, std::int32_t card);
    void SwitchSineStage2(std::int32_t on, std::int32_t card);

    /** OSC2_DERIVE of patch `patch` for card `card`: both oscillators into line I. */
    void SwitchDerive(std::int32_t patch, std::int32_t card);

    /** One line's stage states on one card (1 = in) and the source at the head of the line. */
    struct LineStages
    {
        std::int32_t& mHigh;
        std::int32_t& mLow;
        std::int32_t& mSine;
        std::int32_t mHead;  ///< line I: the derive mix (18) while derived, else oscillator 1 (0)
    };
    LineStages LineOneStages(std::int32_t card);
    LineStages LineTwoStages(std::int32_t card);

    /** After a preset load: every stage that is off is switched on with a neutral setting. */
    void EngageAllStages();

    // --- Global parameters and patch programmer ----------------------------------------------

    /** Pushes global parameter `id` (496..548, 2000..2120, 2123) to the engine; `stored` is
        its value scaled to its range. SetParameter has already written it into its field,
        except for the patch-programmer selectors 2115 and 2116, whose field holds the
        selector's previous value until this call replaces it. TOOLTIP_TEXT (2121) and
        TOOLTIP_UPDATE (2122) are answered by SetParameter and never arrive here. The result
        is SetParameter's: false for an id that no row pushes. */
    bool ApplyGlobalParameter(std::uint32_t id, float stored);
    /** The command record's sync, tempo and division: the host tempo and `division` when
        synchronised, else kFreeRunningTempo and division 1. */
    void SetTempoSync(bool synced, std::int32_t division);
    void ApplyVibratoDepths();
    void ApplyRingModulator();
    void ApplyChorus();
    void ApplyDelay();
    void ApplyPedals();
    void ApplyZone(std::int32_t zone);

    /** All eight cards on the edited patch over the whole keyboard, neutral card settings:
        empties every card list, puts cards 0..7 into the edited patch's list (the edited patch
        follows card 0 when no card plays it) and re-applies every patch parameter. */
    void ResetVoiceCards();

    /** Patch programmer on `line` (0 = line I, 1 = line II) of `patch` 0..7. `operation` -1
        keeps the line in the save area; 0..10 writes built-in voice `operation`; 11 brings the
        kept line back; 12 and above write a neutral line. Everything but a save re-applies the
        line's 35 parameters and queues them as program packets. Silences all notes. */
    void RunPatchProgrammer(std::int32_t line, std::int32_t operation, std::int32_t patch);

    /** Selector of `line` set to `position` 0..1 in twelfths: leaving 1 saves the line,
        position n / 12 (n = 1..12) runs operation n - 1 on the edited patch. The selector's
        own last value changes nothing. */
    void MoveProgrammerSelector(std::int32_t line, float position);

    /** CURRENT_EDITED_PATCH as a patch number: its stored value x 7, rounded. */
    std::int32_t EditedPatch() const;

    /** True when one of NUM_PATCH_VOIE1..8 holds exactly `patch`. */
    bool AnyCardPlays(std::int32_t patch) const;

    void ClearCardLists();                        ///< every count 0, every entry -1
    void RebuildCardLists();                      ///< after NUM_PATCH_VOIEn: lists from the cards
    void ApplyPatchMode();                        ///< after TRAPPE_MULTI: single or multi patch
    void ApplyModulationRouting();                ///< after TRAPPE_MODUL: slots routed or not
    void ApplyArpeggiator();                      ///< code 96 from the ARP_ fields
    void ApplyLoadingFlag(float value);           ///< PRESET_LOADING: exactly 1 starts, 0 ends

    /** Lines kept by the patch programmer when a selector leaves its last position. */
    LineSettings mProgrammerSave[kPatchCount][PatchRecord::kLineCount] = {};

    // --- end of global parameters and patch programmer ---------------------------------------

    ProgramRecord mProgram{};                     ///< the program record: the whole state
    ProgramRecord mDefaultProgram{};              ///< the default program: what a non-finite value takes
    float mSampleRate = 44100.0f;                 ///< Hz, the rate the engine runs at
    EngineCommand mCommand;                       ///< the one record of every engine command
    HarvenEngine mEngine;
    std::uint8_t mLoading = 0;                    ///< 1 while a preset loads: output silenced
    std::uint8_t mProgramPacketPending = 0;
    ParameterPacket mProgramPackets[kProgramPacketCount];
    DataPacket mOutputBlob;                       ///< {2121, 256, the output text}
    ParameterPacket mCardPackets[kCardCount];     ///< sounding voices per card
    std::int32_t mRenderBusy = 0;                 ///< set while Render runs
    std::int32_t mOutputChannelCount = 2;
    float mStartSampleRate = 44100.0f;            ///< Hz
    double mTempo = 0.0;                          ///< beats per minute of the last block
    std::int32_t mCardListCount[kPatchCount] = {};               ///< cards playing each patch, 0..8
    std::int32_t mCardList[kPatchCount][kCardCount];             ///< those cards in increasing order, -1 unused
    std::int32_t mRouteInput[kCardCount][kModulationRows] = {};  ///< remembered source per row, -1 none
    std::int32_t mRouteOutput[kCardCount][kModulationRows] = {}; ///< remembered destination per row, -1 none
    std::int32_t mRouteState[kCardCount][kRouteStates] = {};     ///< RouteStateIndex, 0/1
    ParamRange mRanges[kParamCount];              ///< integer range of each parameter's stored value
    std::uint8_t mEngineStarted = 0;
    std::uint8_t mNoteValues[kKeyCount] = {};     ///< key colour bytes, also the per-note ids 2124..2251
    ParameterPacket mNotePackets[kKeyCount];
    std::uint8_t mNotePending = 0;                ///< 1 when key colours wait for delivery
    EngineNoteBridge mNoteBridge{*this};
};

} // namespace Processor
} // namespace Velmora
