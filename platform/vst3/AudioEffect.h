#pragma once
// Steinberg::Vst::AudioEffect: the audio-processor half of a VST3 component, which the installed
// SDK subset leaves out. It adds IAudioProcessor to the SDK's Component: bus creation helpers,
// bus-arrangement answers from the buses the component holds, 32-bit sample support and the stored
// processing set-up. A plug-in derives from it and supplies `process`.

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vstcomponent.h"

namespace Steinberg {
namespace Vst {

class AudioEffect : public Component, public IAudioProcessor, public IProcessContextRequirements
{
public:
    AudioEffect();

    /** Appends an audio input bus and answers it (owned by the component). */
    AudioBus* addAudioInput(const TChar* name, SpeakerArrangement arrangement,
                            BusType busType = kMain, int32 flags = BusInfo::kDefaultActive);
    /** Appends an audio output bus and answers it (owned by the component). */
    AudioBus* addAudioOutput(const TChar* name, SpeakerArrangement arrangement,
                             BusType busType = kMain, int32 flags = BusInfo::kDefaultActive);
    /** Appends an event input bus and answers it (owned by the component). */
    EventBus* addEventInput(const TChar* name, int32 channels = 16, BusType busType = kMain,
                            int32 flags = BusInfo::kDefaultActive);
    /** Appends an event output bus and answers it (owned by the component). */
    EventBus* addEventOutput(const TChar* name, int32 channels = 16, BusType busType = kMain,
                             int32 flags = BusInfo::kDefaultActive);

    /** The audio bus of that index, or null. */
    AudioBus* getAudioInput(int32 index);
    AudioBus* getAudioOutput(int32 index);

    //---IAudioProcessor
    /** Accepts when every given arrangement has a bus of its own; sets the buses' arrangements. */
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) SMTG_OVERRIDE;
    tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index,
                                         SpeakerArrangement& arrangement) SMTG_OVERRIDE;
    /** kResultTrue for 32-bit samples only. */
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) SMTG_OVERRIDE;
    uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE { return 0; }
    /** Stores the set-up; refuses any sample size but 32-bit. */
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) SMTG_OVERRIDE;
    tresult PLUGIN_API setProcessing(TBool /*state*/) SMTG_OVERRIDE { return kNotImplemented; }
    uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE { return kNoTail; }

    //---IProcessContextRequirements: the context fields the processor reads
    uint32 PLUGIN_API getProcessContextRequirements() SMTG_OVERRIDE;

    OBJ_METHODS(AudioEffect, Component)
    DEFINE_INTERFACES
        DEF_INTERFACE(IAudioProcessor)
        DEF_INTERFACE(IProcessContextRequirements)
    END_DEFINE_INTERFACES(Component)
    REFCOUNT_METHODS(Component)

protected:
    ProcessSetup processSetup; ///< the last accepted set-up
};

} // namespace Vst
} // namespace Steinberg
