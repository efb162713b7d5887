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

#include "processor/engine/EngineCommand.h"
#include "processor/engine/HarvenEngine.h"
#include "processor/shell/EngineNoteBridge.h"
#include "processor/shell/ILegacyProcessor.h"

namespace Velmora {
namespace Processor {

class HarvenProcessor : public ILegacyProcessor<0, 2, 44>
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

    HarvenProcessor();
    ~HarvenProcessor() override;

    // --- IProcessor -------------------------------------------------------------------------

    /** Rate in Hz; 0 (or not a number) is replaced by 44100 with a warning. False for a null
        pointer. */
    bool SetSampleRate(const float* rate) override;

    /** The normalised value 0..1 of a parameter. */
    bool GetParameter(std::uint32_t id, float& value) override;

    /** Applies a normalised value 0..1 to a parameter. */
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
    void BuildParamRanges() override;
    void GetStateBuffer(void*& data, std::uint64_t& size) override;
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

private:
    /** Last step of construction: engine set-up at 44100 Hz, tempo 120, routes forgotten. */
    void StartEngine();

    float mProgram[kProgramRecordSize / 4] = {}; ///< the program record, 32-bit words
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
    std::int32_t mRouteInput[kCardCount][kModulationRows] = {};  ///< remembered source per row, -1 none
    std::int32_t mRouteOutput[kCardCount][kModulationRows] = {}; ///< remembered destination per row, -1 none
    std::int32_t mRouteState[kCardCount][kRouteStates] = {};
    std::uint8_t mEngineStarted = 0;
    std::uint8_t mNoteValues[kKeyCount] = {};     ///< key colour bytes
    ParameterPacket mNotePackets[kKeyCount];
    std::uint8_t mNotePending = 0;                ///< 1 when key colours wait for delivery
    EngineNoteBridge mNoteBridge{*this};
};

} // namespace Processor
} // namespace Velmora
