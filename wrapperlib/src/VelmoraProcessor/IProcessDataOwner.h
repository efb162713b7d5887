#pragma once
// IProcessDataOwner: what the audio-thread exchange needs of the audio processor that owns it:
// its parameter values and descriptors, its engine host, the audio thread's copy of its MIDI
// assignments, its link to the edit controller and its state flags. BaseProcessor implements
// it; tests implement it with a fake.

#include <cstdint>

#include "jucevelmoralib/src/Midi/MidiAssignmentAudioView.h"
#include "processor/shell/ProcessorInterfaces.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Velmora::WrapperLib {

class IProcessDataOwner
{
public:
    virtual ~IProcessDataOwner() = default;

    /** The processor's values, descriptor proxy and reserved ids. */
    virtual IParametersModifier& GetParametersModifier() = 0;

    /** Audio thread: the MIDI CC assignments as last published (MidiConfigManager::GetAudioView). */
    virtual JuceVelmoraLib::MidiAssignmentAudioView& GetMidiAssignmentAudioView() = 0;

    // ---- engine host (PlugInsManager and the slots' PlugInHandler)

    /** Number of instrument slots. */
    virtual std::uint32_t GetSlotCount() = 0;
    /** Index of the engine loaded in the slot; -1 for none. */
    virtual std::int32_t GetSlotProcessorIndex(std::uint32_t slot) = 0;
    /** The engine change {engine id, 0, engine value} for a normalised value; false when the slot
        has no engine or the engine does not know the parameter. */
    virtual bool CreateParameterPacket(std::uint32_t slot, const ParamDescriptor& descriptor, float value,
                                       Processor::ParameterPacket& outPacket) = 0;
    /** The normalised value of an engine value; false when the slot has no handler. */
    virtual bool ScaleEngineValueToParam(std::uint32_t slot, const ParamDescriptor& descriptor, float engineValue,
                                         float& outValue) = 0;

    // ---- controller link and state, read by the timer

    virtual bool IsConnectedToController() = 0;
    /** Synchronisation step 1-5, 0 when none runs. */
    virtual std::int32_t GetSynchronisationStep() = 0;
    /** True while a host state is being applied. */
    virtual bool IsLoadingState() = 0;
    /** Sends {id, size, bytes} as an internal-parameter message. */
    virtual bool SendMessageToController(const void* bytes, std::uint32_t size, std::uint32_t paramId) = 0;
    /** Sends the engine's current value of a parameter when it differs from the processor's copy. */
    virtual void SendEngineValueToController(std::uint32_t slot, std::uint32_t paramId) = 0;
};

} // namespace Velmora::WrapperLib
