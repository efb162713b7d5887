/*
 * Connects the host's VST3 calls to an engine made of a plug-in manager, a mixer and a process
 * data manager. The constructor only locates the two XML files; initialize parses the parameter
 * description, builds and wires the engine objects and applies a start preset. setupProcessing
 * passes the sample rate to the mixer, which exists only after initialize. process hands each
 * block to the mixer and clears the output while loading or incomplete setup rules out valid
 * sound. Atomic flags carry the loading state to the block path and show whether a block is
 * running. terminate takes the engine apart again.
 */
#include "wrapperlib/src/VST3/BaseProcessor.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>

#include "basictools/MultiThreadLoader.h"
#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/SharedNames.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "log/FirstCtorLastDtor.h"
#include "log/LogLocation.h"
#include "pluginterfaces/base/ibstream.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/PlugInSupport.h"
#include "wrapperlib/src/VST3/PlugInEntry.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

using namespace Steinberg;

namespace Velmora::WrapperLib {

namespace {

/** Samples at or below this magnitude count as silence (about -77.6 dBFS). */
constexpr double kSilenceThreshold = 0.000132184039;
/** The waits for a running block: 20 polls, 10 ms apart. */
constexpr int kBlockWaitPolls = 20;
constexpr std::uint32_t kBlockWaitMs = 10;

// Tests a file by opening it for reading; the stream closes again on return. Used for the MIDI
// configuration files, which may be absent.
bool CanOpen(const std::string& path)
{
    std::ifstream file(path);
    return file.is_open();
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Construction and destruction

BaseProcessor::BaseProcessor()
    : IParametersModifier(kNbSlots), mMessageAttributes(owned(new Vst::HostAttributeList()))
{
    HARVEN_LOG_IN("init", 0, static_cast<const void*>(this));
    FirstCtorLastDtor::FirstCtor();
    // The host asks the component for this class id to create the matching edit controller.
    setControllerClass(ControllerClassId());

    Resources* resources = Resources::Instance();
    const std::string modulePath = GetDyLibFullPath();
    const std::string fileName = ContentFileName(modulePath, ".xml");
    std::string folder;
    // The folder found is joined to the name without a separator, so it has to end with one. The
    // same variable is reused for the second search below, after the first path has been stored.
    if (resources->FindFile(fileName, folder, true))
        mParamXML = folder + fileName;
    else
        HARVEN_LOG_FAILED_CHECK("description", "fileStatus", "[XML] File not found, unlock and exit.",
                                HARVEN_LOG_NAMED_VALUE("filename", fileName), HARVEN_LOG_VALUE(mParamXML));
    const std::string guiName = ContentFileName(modulePath, "_gui.xml");
    if (resources->FindFile(guiName, folder, true))
        mGUIXML = folder + guiName;
    else
        HARVEN_LOG_FAILED_CHECK("description", "fileStatus", "[XML] File not found, unlock and exit.",
                                HARVEN_LOG_NAMED_VALUE("filename_gui", guiName), HARVEN_LOG_VALUE(mGUIXML));

    // Gives slot 0 an entry from construction on; initialize rebuilds these containers and later
    // sizes them to the real number of slots.
    mVstParamValues.resize(1);
    mVstParamCounts.assign(1, 0);
    mInternalParamValues.resize(1);
    HARVEN_LOG_IN("init", 0, static_cast<const void*>(this));
}

BaseProcessor::~BaseProcessor()
{
    CLog::Instance()->Log("exit", 0, "In : ", HARVEN_LOG_LOCATION, static_cast<const void*>(this),
                          " FirstCtorLastDtor::Id ", FirstCtorLastDtor::Id());
    CLog::Instance()->StopFlushThread();
    // The engine host goes before the logger it writes to.
    mProcessDataManager.reset();
    // After terminate these pointers are already null and the resets do nothing. Otherwise the
    // order matches terminate: the mixer was given a raw pointer to the plug-in manager, so the
    // manager goes last.
    mPlugInsMixer.reset();
    mPlugInsManager.reset();
    FirstCtorLastDtor::LastDtor("Last Destructor BaseProcessor");
}

// Derives the name of a content file from the module's own name, so renaming the module means
// renaming its XML files. For "/x/libSynth.so" and "_gui.xml": the file name is "libSynth.so",
// without its extension "libSynth", without the prefix "Synth", and the result "Synth_gui.xml". A
// leading "lib" is dropped on every platform.
std::string BaseProcessor::ContentFileName(const std::string& modulePath, const char* suffix)
{
    std::string name = PathTools::RemoveExtension(PathTools::FileName(modulePath));
    if (name.compare(0, 3, "lib") == 0)
        name.erase(0, 3);
    return name + suffix;
}

// -------------------------------------------------------------------------------------------------
// Lifecycle

// The host's calls below run as host calls (Platform::JuceMessageThread::HostCall): never at the
// same time as the exchange's timer when the module's own thread serves JUCE's messages.

tresult PLUGIN_API BaseProcessor::initialize(FUnknown* context)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    // A corrupt content file, start preset or MIDI configuration must not throw into the host.
    try {
        return InitializeSteps(context);
    } catch (const std::exception& error) {
        CLog::Instance()->Log("init", 4, "exception caught in ", HARVEN_LOG_LOCATION, " what : ", error.what());
    } catch (...) {
        CLog::Instance()->Log("init", 4, "unknown exception caught in ", HARVEN_LOG_LOCATION);
    }
    return kResultFalse;
}

// The steps depend on each other: the slot count and the audio input are known only once the
// plug-ins are loaded. May throw; initialize catches that and answers kResultFalse.
tresult BaseProcessor::InitializeSteps(FUnknown* context)
{
    HARVEN_LOG_IN("init", 0);
    // A refusal by the base class does not stop the setup; it is remembered and turns the final
    // result into kResultFalse.
    const bool baseAccepted = AudioEffect::initialize(context) == kResultOk;

    addAudioOutput(STR16("Stereo Out"), Vst::SpeakerArr::kStereo);
    addEventInput(STR16("Midi In"), 0);

    ContentLoader loader(0);
    // Only a parse failure ends the setup here; other results of the loader let it go on.
    if (loader.Load(mParamXML) == MultiThreadLoader::kParseFailed)
        return kResultFalse;

    Resources* resources = Resources::Instance();
    // A folder that is already set is kept. Only an empty one is replaced, by the folder of the
    // parameter XML.
    if (resources->GetResourcesFolder().empty()) {
        const std::string folder = PathTools::ParentFolder(mParamXML);
        CLog::Instance()->Log("description", 2, "Processor : Set Resources Folder to : ", folder);
        resources->SetResourcesFolder(folder);
    }
    const std::string resourcesFolder = resources->GetResourcesFolder();
    PrepareUserFolders();
    // The multi-instrument host's own resource folders apply only to that product (id 1), not here.

    mVstParamValues.clear();
    // Cleared before resizing, because resize alone would keep values from an earlier initialize.
    mVstParamValues.resize(1);
    mVstParamCounts.assign(1, 0);
    mInternalParamValues.clear();
    mInternalParamValues.resize(1);
    if (!InitSlotParamValues(0))
        return kResultFalse;

    mPlugInsManager = std::make_unique<PlugInsManager>();
    mPlugInsMixer = std::make_unique<PlugInsMixer>();
    mProcessDataManager = std::make_unique<ProcessDataManager>();

    bool engineHostReady = mPlugInsManager->Init(this);
    // LoadPlugins stands on the left of && so that it runs even when Init failed; the other way
    // round it would be skipped.
    engineHostReady = mPlugInsManager->LoadPlugins() && engineHostReady;

    mProcessDataManager->SetUp(this);
    if (mPlugInsMixer->GetPlugInsManager() == nullptr)
        mPlugInsMixer->SetPlugInsManager(mPlugInsManager.get());
    if (mPlugInsMixer->GetProcessDataManager() == nullptr)
        mPlugInsMixer->SetProcessDataManager(mProcessDataManager.get());

    // The audio input is added this late because the handler that knows its number of inputs
    // exists only after LoadPlugins. A plug-in without inputs gets no input bus, and instrument id
    // 1 is left out altogether.
    if (JuceVelmoraLib::GetCurrentInstrumentId() != 1) {
        PlugInHandler* handler = mPlugInsManager->GetPlugInHandler(0);
        if (handler != nullptr && handler->GetInfo()->mInputNumber >= 1)
            addAudioInput(STR16("Stereo In"), Vst::SpeakerArr::kStereo);
    }

    const std::uint32_t slots = mPlugInsManager->GetNbSlots();
    // Resizing keeps the values InitSlotParamValues stored for slot 0 and adds empty entries for
    // further slots.
    mVstParamValues.resize(slots);
    mVstParamCounts.resize(slots, 0);
    mInternalParamValues.resize(slots);

    const std::string resourcesCopy = resourcesFolder + SharedNames::kMidiConfigFile;
    // Both MIDI configurations are optional and independent. The resource copy is loaded first and
    // the user's file after it, so the order matters wherever both set the same thing.
    if (CanOpen(resourcesCopy))
        LoadMIDIConfigs(resourcesCopy);
    if (CanOpen(UserMidiConfigFile()))
        LoadMIDIConfigs(UserMidiConfigFile());

    // Until this call ProcessAudio clears the output of every block, whatever the mixer rendered.
    SetInitialized(true);

    JuceVelmoraLib::PresetData start;
    // The start preset is applied only when InitPresetPath reports one; otherwise the values from
    // the parameter description stay.
    if (InitPresetPath(JuceVelmoraLib::GetPlaylistFilePath(), JuceVelmoraLib::GetPresetsFolder(), start)) {
        CLog::Instance()->Log("description", 2, "[Processor] Preset Initialization");
        setStateFromPresetData(start, true);
    }

    HARVEN_LOG_OUT("init", 0);
    return baseAccepted && engineHostReady ? kResultOk : kResultFalse;
}

tresult PLUGIN_API BaseProcessor::terminate()
{
    const Platform::JuceMessageThread::HostCall hostCall;
    try {
        HARVEN_LOG_IN("exit", 0);
        // Withdrawn before anything is freed, so that ProcessAudio sees an uninitialized processor
        // while values and engine go away.
        SetInitialized(false);
        for (InternalParamValues& values : mInternalParamValues)
            values.Clear();
        mInternalParamValues.clear();
        for (std::unique_ptr<float[]>& values : mVstParamValues)
            values.reset();
        mVstParamValues.clear();
        mVstParamCounts.clear();
        // Each engine object is moved out of its member before it is destroyed. The member is null
        // by then, so a query made during the teardown, such as GetSlotCount, takes its null
        // branch and answers 0.
        std::unique_ptr<ProcessDataManager> dataManager = std::move(mProcessDataManager);
        dataManager.reset();
        std::unique_ptr<PlugInsMixer> mixer = std::move(mPlugInsMixer);
        mixer.reset();
        std::unique_ptr<PlugInsManager> manager = std::move(mPlugInsManager);
        manager.reset();
        const tresult result = Component::terminate();
        HARVEN_LOG_OUT("exit", 0);
        return result;
    } catch (const std::exception& error) {
        CLog::Instance()->Log("exit", 4, "exception caught in ", HARVEN_LOG_LOCATION, " what : ", error.what());
    } catch (...) {
        CLog::Instance()->Log("exit", 4, "unknown exception caught in ", HARVEN_LOG_LOCATION);
    }
    return kResultFalse;
}

// Activation changes nothing in the engine, which lives from initialize to terminate.
tresult PLUGIN_API BaseProcessor::setActive(TBool /*state*/)
{
    return kResultOk;
}

// Accepts or refuses without altering the buses. Only the first bus of each direction is looked at
// and must have two channels; a count of 0 is accepted, a null array with another count is
// refused. No input with a stereo output passes, while a mono input fails.
tresult PLUGIN_API BaseProcessor::setBusArrangements(Vst::SpeakerArrangement* inputs, int32 numIns,
                                                     Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns != 0 && (inputs == nullptr || Vst::SpeakerArr::getChannelCount(inputs[0]) != 2))
        return kResultFalse;
    if (numOuts != 0 && (outputs == nullptr || Vst::SpeakerArr::getChannelCount(outputs[0]) != 2))
        return kResultFalse;
    return kResultTrue;
}

tresult PLUGIN_API BaseProcessor::setupProcessing(Vst::ProcessSetup& setup)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    CLog::Instance()->Log("init", 2, HARVEN_LOG_LOCATION);
    const tresult result = AudioEffect::setupProcessing(setup);
    if (result != kResultOk)
        CLog::Instance()->Log("init", 4, HARVEN_LOG_LOCATION, "AudioEffect::setupProcessing failed ");
    // The sample rate is passed on even when the base class refused the setup. Without a mixer,
    // before initialize or after terminate, this is logged and the base class's result still
    // stands.
    if (mPlugInsMixer != nullptr)
        mPlugInsMixer->SetSampleRate(static_cast<float>(setup.sampleRate));
    else
        CLog::Instance()->Log("init", 4, HARVEN_LOG_LOCATION, "No plugin mixer at this stage ");
    return result;
}

// -------------------------------------------------------------------------------------------------
// Block processing

tresult PLUGIN_API BaseProcessor::process(Vst::ProcessData& data)
{
    if (data.numSamples <= 0)
        return kResultOk;
    // Nothing on the block path throws by design; whatever still does is counted, not logged,
    // and the block ends as silence.
    try {
        ProcessAudio(data);
        return kResultOk;
    } catch (...) {
        // An exception skips the store at the end of ProcessAudio. Left true, the flag would make
        // WaitForBlockEnd use up its whole waiting time and report a block still running.
        mIsProcessing.store(false, std::memory_order_relaxed);
        if (mProcessDataManager != nullptr)
            mProcessDataManager->GetAudioLog().Count(AudioLine::kBlockFailed);
    }
    return kResultFalse;
}

// Renders one block, then decides whether the host may hear it. Engine or state loading keeps the
// mixer from being called at all; preset loading alone lets it run and only clears its output.
void BaseProcessor::ProcessAudio(Vst::ProcessData& data)
{
    mIsProcessing.store(true, std::memory_order_relaxed);
    bool rendered = false;
    const bool loading =
        mNbEnginesToLoad.load(std::memory_order_relaxed) != 0 || mIsLoadingState.load(std::memory_order_relaxed);
    // A missing mixer counts as rendered, so the other conditions below decide about clearing.
    if (!loading)
        rendered = mPlugInsMixer == nullptr || mPlugInsMixer->Process(data);
    // Counted, so that a silent render tells whether the plug-in held its sound back.
    if ((loading || mIsPresetLoading.load(std::memory_order_relaxed)) && mProcessDataManager != nullptr)
        mProcessDataManager->GetAudioLog().Count(AudioLine::kBlockSilencedWhileLoading);

    bool instrumentPresent = true;
    // With several slots, slot 0 does not count as an instrument: of 4 slots, 1 to 3 are searched,
    // and one whose processor id is not -1 is enough. With a single slot or no manager, an
    // instrument is taken as present.
    if (mPlugInsManager != nullptr && mPlugInsManager->GetNbSlots() > 1) {
        instrumentPresent = false;
        for (std::uint32_t slot = 1; slot < mPlugInsManager->GetNbSlots(); ++slot)
            instrumentPresent = instrumentPresent || mPlugInsManager->GetProcessorIdOfSlot(slot) != -1;
    }

    if (!rendered || mIsPresetLoading.load(std::memory_order_relaxed) || !IsInitialized() || !instrumentPresent) {
        for (int32 bus = 0; bus < data.numOutputs; ++bus) {
            Vst::AudioBusBuffers& buffers = data.outputs[bus];
            // Channels without a buffer are passed over. Sizes are in bytes: 512 samples clear
            // 2048 bytes per channel.
            for (int32 channel = 0; channel < buffers.numChannels; ++channel)
                if (buffers.channelBuffers32 != nullptr && buffers.channelBuffers32[channel] != nullptr)
                    std::memset(buffers.channelBuffers32[channel], 0,
                                sizeof(float) * static_cast<size_t>(data.numSamples));
        }
    }
    // Comes after the clearing, so the mixer is given the buffers as the host will receive them.
    if (mPlugInsMixer != nullptr)
        mPlugInsMixer->ReportLevel(data);
    mIsProcessing.store(false, std::memory_order_relaxed);
}

// Sets one bit per silent channel for the host: a stereo bus with both channels silent gets 3,
// with only the right one silent 2. The flags start at 0, and an inactive or unknown bus keeps
// that value.
void BaseProcessor::UpdateSilenceFlags(Vst::ProcessData& data)
{
    for (int32 bus = 0; bus < data.numOutputs; ++bus) {
        Vst::AudioBusBuffers& buffers = data.outputs[bus];
        buffers.silenceFlags = 0;
        Vst::AudioBus* own = getAudioOutput(bus);
        if (own == nullptr || !own->isActive())
            continue;
        for (int32 channel = 0; channel < buffers.numChannels; ++channel) {
            bool silent = true;
            // Reads every tenth sample and stops at the first one above the threshold, which keeps
            // the check cheap: a silent block of 512 samples takes 52 reads.
            for (int32 sample = 0; sample < data.numSamples && silent; sample += 10)
                silent = std::fabs(static_cast<double>(buffers.channelBuffers32[channel][sample])) <= kSilenceThreshold;
            // The cast makes the shift 64 bits wide, matching silenceFlags; a plain int would not
            // reach the higher channels.
            if (silent)
                buffers.silenceFlags |= static_cast<uint64>(1) << channel;
        }
    }
}

std::uint32_t BaseProcessor::GetSlotCount()
{
    return mPlugInsManager != nullptr ? mPlugInsManager->GetNbSlots() : 0;
}

// Without a manager the answer is -1, the same value ProcessAudio reads as a slot without an
// instrument.
std::int32_t BaseProcessor::GetSlotProcessorIndex(std::uint32_t slot)
{
    return mPlugInsManager != nullptr ? mPlugInsManager->GetProcessorIdOfSlot(slot) : -1;
}

// Without a manager this returns false and leaves outPacket untouched.
bool BaseProcessor::CreateParameterPacket(std::uint32_t slot, const ParamDescriptor& descriptor, float value,
                                          Processor::ParameterPacket& outPacket)
{
    return mPlugInsManager != nullptr && mPlugInsManager->CreateParameterPacket(slot, descriptor, value, outPacket);
}

// Lets the slot's handler convert an engine value back to the parameter's scale. On false, when
// there is no manager or no handler for the slot, outValue is not written.
bool BaseProcessor::ScaleEngineValueToParam(std::uint32_t slot, const ParamDescriptor& descriptor, float engineValue,
                                            float& outValue)
{
    PlugInHandler* handler = mPlugInsManager != nullptr ? mPlugInsManager->GetPlugInHandler(slot) : nullptr;
    if (handler == nullptr)
        return false;
    outValue = handler->ScaleIProcessorValueToParam(descriptor, engineValue);
    return true;
}

// Sleeps until the running block is over, for about 20 x 10 = 200 ms at least if it never ends,
// and returns at once when none is running. False means a block was still running at the last
// look. True holds only for that moment and does not keep a new block from starting. Not for the
// block path itself, which would wait for its own flag.
bool BaseProcessor::WaitForBlockEnd() const
{
    for (int poll = 0; poll < kBlockWaitPolls && mIsProcessing.load(std::memory_order_acquire); ++poll)
        Platform::Sleep(kBlockWaitMs);
    return !mIsProcessing.load(std::memory_order_acquire);
}

} // namespace Velmora::WrapperLib
