/*
 * Plays a constant signal whose value is the last level received, so one output sample tells a
 * test what reached the processor. The level comes in as a parameter change inside a block or as
 * four little-endian bytes of state; Processor::getState writes the same layout that
 * Controller::setComponentState reads, which keeps both halves in step. Instances are created
 * behind a factory, so static pointers and a static view record give tests a way to reach them.
 * Those statics are shared by all instances and do not own what they point to.
 */
#include "FakePlugin.h"

#include "base/source/fstreamer.h"

using namespace Steinberg;

namespace FakePlugin {

Processor* Processor::sLast = nullptr;
Controller* Controller::sLast = nullptr;

Processor::Processor()
{
    setControllerClass(kControllerId);
    sLast = this;
}

tresult PLUGIN_API Processor::initialize(FUnknown* context)
{
    const tresult result = AudioEffect::initialize(context);
    addAudioOutput(STR16("Stereo Out"), Vst::SpeakerArr::kStereo);
    addEventInput(STR16("Midi In"), 16);
    return result;
}

tresult PLUGIN_API Processor::process(Vst::ProcessData& data)
{
    // Counted before the data is looked at, so a block without events, changes or outputs counts
    // too.
    ++mBlocks;
    if (data.inputParameterChanges != nullptr) {
        for (int32 i = 0; i < data.inputParameterChanges->getParameterCount(); ++i) {
            Vst::IParamValueQueue* queue = data.inputParameterChanges->getParameterData(i);
            int32 offset = 0;
            Vst::ParamValue value = 0;
            // Only the last point of a queue is read, and its offset is ignored. Points of 0.1 at
            // sample 0 and 0.7 at sample 32 make the whole block 0.7.
            if (queue->getParameterId() == kLevelId && queue->getPoint(queue->getPointCount() - 1, offset, value) == kResultOk)
                mLevel = static_cast<float>(value);
        }
    }
    if (data.inputEvents != nullptr) {
        for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i) {
            Vst::Event event{};
            data.inputEvents->getEvent(i, event);
            // Events pile up over blocks and are not cleared here, so a test compares the total
            // after each render.
            mEvents.push_back(event);
        }
    }
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
        for (int32 c = 0; c < data.outputs[bus].numChannels; ++c)
            for (int32 s = 0; s < data.numSamples; ++s)
                data.outputs[bus].channelBuffers32[c][s] = mLevel;
    return kResultOk;
}

tresult PLUGIN_API Processor::setState(IBStream* state)
{
    // The fixed byte order keeps the state readable whatever the machine's own order is.
    IBStreamer streamer(state, kLittleEndian);
    return streamer.readFloat(mLevel) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Processor::getState(IBStream* state)
{
    IBStreamer streamer(state, kLittleEndian);
    return streamer.writeFloat(mLevel) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Controller::initialize(FUnknown* context)
{
    const tresult result = EditController::initialize(context);
    // Registered first, so it sits at index 0 although its id is 7; the VST2 tests address it by
    // that index. The default of 0.25 equals the initial mLevel, so both halves agree before any
    // state is loaded.
    parameters.addParameter(STR16("Level"), STR16("dB"), 0, 0.25, Vst::ParameterInfo::kCanAutomate, kLevelId);
    parameters.addParameter(STR16("Other"), nullptr, 0, 0.0, 0, kOtherId);
    sLast = this;
    return result;
}

tresult PLUGIN_API Controller::setComponentState(IBStream* state)
{
    IBStreamer streamer(state, kLittleEndian);
    float level = 0;
    if (!streamer.readFloat(level))
        return kResultFalse;
    // The stored level is already normalized, so it goes in without conversion.
    return setParamNormalized(kLevelId, level);
}

ViewRecord View::sRecord;
View* View::sOpen = nullptr;

View::View()
{
    ViewRect size(0, 0, 300, 200);
    rect = size;
}

tresult PLUGIN_API View::attached(void* parent, FIDString type)
{
    sRecord.parent = parent;
    ++sRecord.opened;
    sOpen = this;
    return CPluginView::attached(parent, type);
}

tresult PLUGIN_API View::removed()
{
    ++sRecord.removed;
    sOpen = nullptr;
    return CPluginView::removed();
}

tresult PLUGIN_API View::setFrame(IPlugFrame* frame)
{
    sRecord.frame = frame;
    return CPluginView::setFrame(frame);
}

tresult View::RequestSize(int32 width, int32 height)
{
    // There is no frame until the host sets one, and none again after it sets null. The view's own
    // rect is not touched here; a new size has to come back through the frame.
    if (plugFrame == nullptr)
        return kResultFalse;
    ViewRect size(0, 0, width, height);
    return plugFrame->resizeView(this, &size);
}

IPlugView* PLUGIN_API Controller::createView(FIDString)
{
    // The caller receives the new view's single reference. The requested name is ignored, so any
    // name yields this view.
    return new View;
}

CPluginFactory* MakeFactory()
{
    static const PFactoryInfo info("Test Vendor", "https://example.invalid", "mailto:none@example.invalid",
                                   PFactoryInfo::kUnicode);
    auto* factory = new CPluginFactory(info);
    TUID cid;
    // One buffer serves both classes, because PClassInfo2 copies the identifier when it is
    // constructed.
    kProcessorId.toTUID(cid);
    // The version differs from the controller's "1.0" so that a test can tell which class the
    // wrapper took it from: 2510 against 1000.
    const PClassInfo2 processor(cid, PClassInfo::kManyInstances, kVstAudioEffectClass, "Fake Synth",
                                Vst::kDistributable, "Instrument|Synth", nullptr, "2.5.1.17", kVstVersionString);
    factory->registerClass(&processor, Processor::create);
    kControllerId.toTUID(cid);
    const PClassInfo2 controller(cid, PClassInfo::kManyInstances, kVstComponentControllerClass, "Fake Synth",
                                 0, "", nullptr, "1.0", kVstVersionString);
    factory->registerClass(&controller, Controller::create);
    return factory;
}

} // namespace FakePlugin
