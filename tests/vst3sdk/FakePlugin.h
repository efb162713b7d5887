#pragma once
// A tiny VST3 synth for the platform layer's tests: a processor that records what each block
// brings and writes a level into its outputs, a controller with two parameters and a view, and a
// factory that offers both classes.

#include <vector>

#include "platform/vst3/AudioEffect.h"
#include "platform/vst3/PluginFactory.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "public.sdk/source/common/pluginview.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace FakePlugin {

inline const Steinberg::FUID kProcessorId(0x11111111, 0x22222222, 0x33333333, 0x44444444);
inline const Steinberg::FUID kControllerId(0x11111111, 0x22222222, 0x33333333, 0x55555555);
constexpr Steinberg::Vst::ParamID kLevelId = 7;
constexpr Steinberg::Vst::ParamID kOtherId = 9;

class Processor : public Steinberg::Vst::AudioEffect
{
public:
    Processor();
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

    static Steinberg::FUnknown* create(void*) { return static_cast<Steinberg::Vst::IAudioProcessor*>(new Processor); }
    /** The last instance made (tests look into it). */
    static Processor* sLast;

    float mLevel = 0.25f;
    std::vector<Steinberg::Vst::Event> mEvents;
    int mBlocks = 0;
};

/** What the controller's views went through, for the tests to read after a view is gone. */
struct ViewRecord
{
    void* parent = nullptr;                  ///< the window of the last attach
    Steinberg::IPlugFrame* frame = nullptr;  ///< the frame set last
    int opened = 0;
    int removed = 0;
};

/** The controller's editor: 300 x 200 until it asks its frame for another size. */
class View : public Steinberg::CPluginView
{
public:
    View();
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString) override { return Steinberg::kResultTrue; }
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    /** Asks the frame for the size, as an editor does when the user switches its size. */
    Steinberg::tresult RequestSize(Steinberg::int32 width, Steinberg::int32 height);

    static ViewRecord sRecord;
    static View* sOpen; ///< the view between attach and removal
};

class Controller : public Steinberg::Vst::EditController
{
public:
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    static Steinberg::FUnknown* create(void*) { return static_cast<Steinberg::Vst::IEditController*>(new Controller); }
    static Controller* sLast;
};

/** A factory with the processor ("Instrument|Synth") and the controller; one reference for the caller. */
Steinberg::CPluginFactory* MakeFactory();

} // namespace FakePlugin
