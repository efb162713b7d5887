// The module's exports: GetPluginFactory with the processor and controller classes, and
// VSTPluginMain, which presents the same classes to VST2 hosts through the VST2 wrapper.
#include "wrapperlib/src/VST3/PlugInEntry.h"

#include <exception>

#include "jucevelmoralib/src/Preset/Instruments.h"
#include "log/Log.h"
#include "platform/vst3/JuceMessageThread.h"
#include "platform/vst3/JuceRunLoop.h"
#include "platform/vst3/ModuleEntry.h"
#include "platform/vst3/PluginFactory.h"
#include "platform/vst3/Vst2Wrapper.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseProcessor.h"

namespace Velmora::WrapperLib {

namespace {

constexpr const char* kClassName = "Harven 3";
/** The version hosts are told: the product's one version text. */
constexpr const char* kClassVersion = Velmora::JuceVelmoraLib::kCurrentInstrumentVersion;
constexpr const char* kSdkVersion = "VST 3.5.2";

const Steinberg::PFactoryInfo& FactoryInfo()
{
    static const Steinberg::PFactoryInfo info("Velmora", "https://www.velmora.invalid", "mailto:support@velmora.invalid",
                                              Steinberg::PFactoryInfo::kUnicode);
    return info;
}

const Steinberg::PClassInfo2& ProcessorClassInfo()
{
    static const Steinberg::PClassInfo2 info = [] {
        Steinberg::TUID cid;
        ProcessorClassId().toTUID(cid);
        return Steinberg::PClassInfo2(cid, Steinberg::PClassInfo::kManyInstances, kVstAudioEffectClass, kClassName,
                                      Steinberg::Vst::kDistributable, "Instrument|Synth", nullptr, kClassVersion,
                                      kSdkVersion);
    }();
    return info;
}

const Steinberg::PClassInfo2& ControllerClassInfo()
{
    static const Steinberg::PClassInfo2 info = [] {
        Steinberg::TUID cid;
        ControllerClassId().toTUID(cid);
        return Steinberg::PClassInfo2(cid, Steinberg::PClassInfo::kManyInstances, kVstComponentControllerClass,
                                      kClassName, 0, "", nullptr, kClassVersion, kSdkVersion);
    }();
    return info;
}

::AEffect* CreateVst2Effect(audioMasterCallback audioMaster);

} // namespace

namespace {

::AEffect* CreateVst2Effect(audioMasterCallback audioMaster)
{
    Steinberg::Vst::Vst2Wrapper::SetEditorIdle(&Platform::JuceRunLoop::DispatchOnCallingThread);
    Steinberg::TUID cid;
    ProcessorClassId().toTUID(cid);
    Steinberg::IPluginFactory* factory = GetPluginFactory();
    ::AEffect* effect = Steinberg::Vst::Vst2Wrapper::create(factory, cid, kVst2UniqueId, audioMaster);
    // The wrapper holds what it made; the factory reference taken here is not kept.
    factory->release();
    return effect;
}

} // namespace

} // namespace Velmora::WrapperLib

// The loaded module serves JUCE's messages on a thread of its own while no host loop drives JUCE;
// the module's last exit stops and joins it, so no thread of the module outlives its code.
// ModuleEntry and ModuleExit, InitDll and ExitDll, and each VST2 instance from VSTPluginMain to
// its effClose enter and leave the module in pairs, and nest (a VST2 host lists a plug-in's
// programs through a second instance, closed while the first lives); the thread counts them as it
// starts and stops, in one step, so an instance closed on one thread as another opens on a second
// leaves the thread serving the one that lives.
bool InitModule()
{
    Platform::JuceMessageThread::EnterModule();
    return true;
}

bool DeinitModule()
{
    Platform::JuceMessageThread::LeaveModule();
    return true;
}

void HandNKSNotifierToController(Steinberg::Vst::IEditController* controller, Velmora::NKSHostNotifier* notifier)
{
    if (auto* base = dynamic_cast<Velmora::WrapperLib::BaseController*>(controller))
        base->SetNKSHostNotifier(notifier);
}

extern "C" {

SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    using namespace Velmora::WrapperLib;
    // Also for hosts that never call ModuleEntry.
    Platform::JuceMessageThread::Enable();
    if (Steinberg::gPluginFactory != nullptr) {
        Steinberg::gPluginFactory->addRef();
        return Steinberg::gPluginFactory;
    }
    auto* factory = new Steinberg::CPluginFactory(FactoryInfo());
    Steinberg::gPluginFactory = factory;
    factory->registerClass(&ProcessorClassInfo(), CreateProcessorInstance);
    factory->registerClass(&ControllerClassInfo(), BaseController::createInstance);
    return factory;
}

SMTG_EXPORT_SYMBOL ::AEffect* VSTPluginMain(audioMasterCallback audioMaster)
{
    if (audioMaster == nullptr || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    if (!InitModule())
        return nullptr;
    return Velmora::WrapperLib::CreateVst2Effect(audioMaster);
}

} // extern "C"
