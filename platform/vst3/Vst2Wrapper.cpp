/*
 * Presents a VST3 component and its edit controller to a VST2 host as one AEffect. The host calls
 * free entry functions, which find the wrapper in effect->object and pass the call on to it.
 * Parameter values wait in change sets: processReplacing drains one into the processor, and
 * updateController drains the other two into the controller. MIDI collects in mEvents and
 * mInputChanges until the next block has used it. create hands out the AEffect only after init
 * succeeds, because later calls use mComponent and mProcessor unchecked; effClose deletes the
 * wrapper.
 */
#include "platform/vst3/Vst2Wrapper.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "base/source/fstring.h"
#include "platform/vst3/ModuleEntry.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ustring.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace Steinberg {
namespace Vst {

namespace {

// Packs four characters with the first in the highest byte: 'V','s','t','P' gives 0x56737450. The
// cast through unsigned char keeps a negative char from spreading its sign bits over the other
// bytes.
constexpr VstInt32 FourChars(char a, char b, char c, char d)
{
    return static_cast<VstInt32>((static_cast<uint32>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<uint32>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<uint32>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<uint32>(static_cast<unsigned char>(d)));
}

constexpr VstInt32 kVendorIndexUpper = FourChars('s', 't', 'C', 'A');
constexpr VstInt32 kVendorIndexLower = FourChars('s', 't', 'C', 'a');
constexpr VstIntPtr kVendorValueFuid = FourChars('F', 'U', 'I', 'D');
constexpr VstIntPtr kVendorValueWheel = FourChars('W', 'h', 'e', 'e');
/** What effGetParamName writes: 32 characters and the terminator. The interface names 8 bytes,
    yet hosts give room for more and some show no other name (Ardour's automation lanes and
    processor box read this one), so the whole display name goes, as hosts commonly expect. */
constexpr size_t kHostParamNameSize = 33;
/** First bytes of the wrapper's chunk: component state size, then both states. */
constexpr int32 kChunkMagic = FourChars('H', 'V', '2', 'C');

/** The capability texts the wrapper answers with 1 itself. */
constexpr const char* kOwnCapabilities[] = {
    "sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
    "receiveVstTimeInfo", "offline", "midiProgramNames", "bypass"};

// Casts back from void*, so effect->object must hold exactly a Vst2Wrapper pointer; a pointer to
// one of its base classes could be a different address.
Vst2Wrapper* WrapperOf(::AEffect* effect)
{
    return effect != nullptr ? static_cast<Vst2Wrapper*>(effect->object) : nullptr;
}

VstIntPtr DispatcherEntry(::AEffect* effect, int opcode, int index, VstIntPtr value, void* const ptr,
                          float opt)
{
    Vst2Wrapper* wrapper = WrapperOf(effect);
    return wrapper != nullptr ? wrapper->dispatcher(opcode, index, value, ptr, opt) : 0;
}

void ProcessReplacingEntry(::AEffect* effect, float** inputs, float** outputs, int frames)
{
    if (Vst2Wrapper* wrapper = WrapperOf(effect))
        wrapper->processReplacing(inputs, outputs, frames);
}

void SetParameterEntry(::AEffect* effect, int index, float value)
{
    if (Vst2Wrapper* wrapper = WrapperOf(effect))
        wrapper->setParameter(index, value);
}

float GetParameterEntry(::AEffect* effect, int index)
{
    Vst2Wrapper* wrapper = WrapperOf(effect);
    return wrapper != nullptr ? wrapper->getParameter(index) : 0.0f;
}

/** Copies at most `size` - 1 characters and terminates. */
void CopyText(char* destination, const char* source, size_t size)
{
    if (destination == nullptr || size == 0)
        return;
    // strncpy leaves a long text unterminated, hence the explicit zero. It also pads a short text
    // with zeros, so the destination must really have `size` bytes: "Default" with size 64 writes
    // all 64.
    std::strncpy(destination, source, size - 1);
    destination[size - 1] = '\0';
}

void CopyText(char* destination, const TChar* source, size_t size)
{
    // The text becomes UTF-8 before it is cut, so `size` counts bytes, not characters.
    String text(source);
    text.toMultiByte(kCP_Utf8);
    CopyText(destination, text.text8(), size);
}

// Answers null for a null object or an interface it lacks. Otherwise the result carries its own
// reference, which the caller must release apart from the object's.
template <class Interface>
Interface* QueryFrom(FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(result);
}

// Takes the pointer by reference and leaves it null, so a second call does nothing and the null
// tests elsewhere stay true to what is held.
template <class Interface>
void ReleaseAndClear(Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}

} // namespace

// Turns "major.minor.patch" into one decimal number with one digit each for minor and patch:
// "1.2.3" gives 1230, "2" gives 2000. Larger parts stop at 9, so "1.12.3" gives 1930 and does not
// run into the major number. A text that does not start with a digit gives 0.
VstInt32 Vst2VersionOf(const char* classVersion)
{
    if (classVersion == nullptr || classVersion[0] < '0' || classVersion[0] > '9')
        return 0;
    int parts[3] = {0, 0, 0};
    const char* at = classVersion;
    for (int& part : parts) {
        long value = 0;
        while (*at >= '0' && *at <= '9') {
            // The cap keeps a long row of digits from overflowing: the largest major part, 1000000
            // times 1000, still fits in 32 bits.
            value = std::min<long>(value * 10 + (*at - '0'), 1000000L);
            ++at;
        }
        part = static_cast<int>(value);
        if (*at != '.')
            break;
        ++at;
    }
    return static_cast<VstInt32>(parts[0] * 1000 + std::min(parts[1], 9) * 100 + std::min(parts[2], 9) * 10);
}

::AEffect* Vst2Wrapper::create(IPluginFactory* factory, const TUID vst3ComponentID, VstInt32 vst2ID,
                               audioMasterCallback audioMaster)
{
    if (factory == nullptr || audioMaster == nullptr)
        return nullptr;
    auto* wrapper = new Vst2Wrapper(audioMaster, vst2ID);
    // init may stop halfway. The destructor copes with that, since it tests each interface pointer
    // and suspends only an active wrapper.
    if (!wrapper->init(factory, vst3ComponentID)) {
        delete wrapper;
        return nullptr;
    }
    return wrapper->getAEffect();
}

// The notifier is given the same effect record under its own AEffect type, with NksHostGate in
// place of the host's callback, so its calls to the host pass through the gate.
Vst2Wrapper::Vst2Wrapper(audioMasterCallback audioMaster, VstInt32 vst2ID)
    : mAudioMaster(audioMaster),
      mNotifier(reinterpret_cast<Velmora::Vst2::AEffect*>(&mEffect), &Vst2Wrapper::NksHostGate)
{
    mEffect.magic = FourChars('V', 's', 't', 'P');
    mEffect.dispatcher = DispatcherEntry;
    mEffect.process = ProcessReplacingEntry;
    mEffect.setParameter = SetParameterEntry;
    mEffect.getParameter = GetParameterEntry;
    mEffect.processReplacing = ProcessReplacingEntry;
    // No double-precision entry: setupProcessing asks for 32-bit samples, and
    // effSetProcessPrecision accepts nothing else.
    mEffect.processDoubleReplacing = nullptr;
    mEffect.object = this;
    mEffect.uniqueID = vst2ID;
    // Stands until init finds the class in an IPluginFactory2 and replaces it with the version
    // given there.
    mEffect.version = 1;
    mEffect.numPrograms = 1;
    mEffect.flags = effFlagsCanReplacing | effFlagsProgramChunks;
    // Asked once, here on the host's thread: the notifier asks before each notification, and
    // notifications come from the module's own threads too.
    mHostTakesNks = audioMaster(&mEffect, audioMasterCanDo, 0, 0,
                                const_cast<char*>(Velmora::NKSHostNotifier::kHostCapability), 0.0f) != 0;
}

// Stands between the notifier and the host. A host that did not report the capability receives
// nothing and every call answers 0; for one that did, the capability question is answered here
// without asking again, and all other calls go on to the host.
std::intptr_t Vst2Wrapper::NksHostGate(Velmora::Vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                       std::intptr_t value, void* pointer, float option)
{
    Vst2Wrapper* wrapper = WrapperOf(reinterpret_cast<::AEffect*>(effect));
    if (wrapper == nullptr || !wrapper->mHostTakesNks)
        return 0;
    if (opcode == audioMasterCanDo && pointer != nullptr &&
        std::strcmp(static_cast<const char*>(pointer), Velmora::NKSHostNotifier::kHostCapability) == 0)
        return 1;
    return wrapper->mAudioMaster(&wrapper->mEffect, opcode, index, value, pointer, option);
}

// Builds in order of need: component, processor, controller, parameter lists, first state, then
// the effect's counts and the process data. It fails only when the component or its processor
// cannot be had. Without a controller the wrapper still runs, with no parameters and no editor.
bool Vst2Wrapper::init(IPluginFactory* factory, const TUID vst3ComponentID)
{
    mHostContext = std::make_unique<HostApplication>();

    FUnknown* created = nullptr;
    if (factory->createInstance(vst3ComponentID, IComponent::iid, reinterpret_cast<void**>(&created)) != kResultOk ||
        created == nullptr)
        return false;
    mComponent = static_cast<IComponent*>(created);
    std::memcpy(mComponentId, vst3ComponentID, sizeof(TUID));
    mHasComponentId = true;
    if (mComponent->initialize(mHostContext.get()) != kResultOk)
        return false;
    mProcessor = QueryFrom<IAudioProcessor>(mComponent);
    if (mProcessor == nullptr)
        return false;

    // The controller: the component itself, or the class it names.
    mController = QueryFrom<IEditController>(mComponent);
    // Remembered because one object in both roles must not be initialised, connected, terminated
    // or saved a second time as controller.
    mControllerIsComponent = mController != nullptr;
    if (mController == nullptr) {
        TUID controllerId;
        if (mComponent->getControllerClassId(controllerId) == kResultOk &&
            factory->createInstance(controllerId, IEditController::iid, reinterpret_cast<void**>(&created)) == kResultOk &&
            created != nullptr) {
            mController = static_cast<IEditController*>(created);
            // A controller that refuses to initialise is dropped at once, so the rest of init and
            // the destructor treat the plug-in as one without a controller.
            if (mController->initialize(mHostContext.get()) != kResultOk)
                ReleaseAndClear(mController);
        }
    }
    if (mController != nullptr) {
        mController->setComponentHandler(this);
        mMidiMapping = QueryFrom<IMidiMapping>(mController);
        if (!mControllerIsComponent) {
            mComponentConnection = QueryFrom<IConnectionPoint>(mComponent);
            mControllerConnection = QueryFrom<IConnectionPoint>(mController);
            // Messages need both directions, so the two sides are joined only when both offer a
            // connection point. The destructor makes the same test before it parts them.
            if (mComponentConnection != nullptr && mControllerConnection != nullptr) {
                mComponentConnection->connect(mControllerConnection);
                mControllerConnection->connect(mComponentConnection);
            }
        }
        // The controller's interfaces are known: the NKS notifier goes to a controller that takes it.
        HandNKSNotifierToController(mController, &mNotifier);

        const int32 count = mController->getParameterCount();
        // A negative count is raised to 0 first; cast to size_t it would ask for a huge
        // reservation.
        mParameterIds.reserve(static_cast<size_t>(std::max<int32>(count, 0)));
        bool hostSide = true;
        for (int32 i = 0; i < count; ++i) {
            ParameterInfo info{};
            if (mController->getParameterInfo(i, info) != kResultOk)
                continue;
            // The program-change parameter and what follows it (the MIDI CC helpers) stand for
            // MIDI, which a VST2 host sends as events: the host is shown the parameters before it.
            hostSide = hostSide && (info.flags & ParameterInfo::kIsProgramChange) == 0;
            // Identifiers past the host's range are kept too, so that performEdit can still bring
            // them to the processor. With five parameters and the program change at index 3, five
            // identifiers are stored and mHostParamCount is 3.
            mParameterIds.push_back(info.id);
            mHostParamCount += hostSide ? 1 : 0;
        }
    }
    // The first two sets have one slot per stored identifier, so they can be made only after the
    // loop above. They exist without a controller as well, because processReplacing drains
    // mProcessorChanges unconditionally.
    mProcessorChanges = std::make_unique<ParameterChangeSet>(mParameterIds.size());
    mControllerChanges = std::make_unique<ParameterChangeSet>(mParameterIds.size());
    mMidiControllerChanges = std::make_unique<ParameterChangeSet>(static_cast<size_t>(kMidiChannels * kControllerSlots));
    if (mController != nullptr) {
        // The component's state reaches the controller once, as a host would pass it.
        MemoryStream state;
        if (mComponent->getState(&state) == kResultOk) {
            int64 position = 0;
            // getState leaves the stream at its end; without the rewind the controller would find
            // nothing to read.
            state.seek(0, IBStream::kIBSeekSet, &position);
            mController->setComponentState(&state);
        }
    }

    // The edit controller's view is the editor (a controller without one answers no view at
    // effEditOpen).
    if (mController != nullptr)
        mEffect.flags |= effFlagsHasEditor;
    mEffect.numParams = static_cast<VstInt32>(mHostParamCount);
    mEffect.numInputs = 0;
    mEffect.numOutputs = 0;
    // Only the first bus in each direction is shown to the host; a missing bus leaves its channel
    // count at 0.
    BusInfo bus{};
    if (mComponent->getBusCount(kAudio, kInput) > 0 && mComponent->getBusInfo(kAudio, kInput, 0, bus) == kResultOk)
        mEffect.numInputs = bus.channelCount;
    if (mComponent->getBusCount(kAudio, kOutput) > 0 && mComponent->getBusInfo(kAudio, kOutput, 0, bus) == kResultOk)
        mEffect.numOutputs = bus.channelCount;

    // An instrument class tells the host it is a synth.
    IPluginFactory2* factory2 = QueryFrom<IPluginFactory2>(factory);
    if (factory2 != nullptr) {
        PClassInfo2 info2{};
        for (int32 i = 0; i < factory2->countClasses(); ++i) {
            if (factory2->getClassInfo2(i, &info2) != kResultOk ||
                std::memcmp(info2.cid, vst3ComponentID, sizeof(TUID)) != 0)
                continue;
            // subCategories may hold several words, as in "Instrument|Synth", so the word is
            // searched for inside the text.
            if (std::strstr(info2.subCategories, "Instrument") != nullptr)
                mEffect.flags |= effFlagsIsSynth;
            // Ends the text by force, because Vst2VersionOf reads up to a character that is
            // neither digit nor dot.
            info2.version[sizeof info2.version - 1] = '\0';
            mEffect.version = Vst2VersionOf(info2.version);
        }
        factory2->release();
    }

    // mData points at members of this wrapper and is wired once, so the wrapper must stay at its
    // address. Each block then refreshes only the buffers, channel counts, sample count and
    // transport.
    mData.processMode = kRealtime;
    mData.symbolicSampleSize = kSample32;
    mData.numInputs = 0;
    mData.numOutputs = 1;
    mData.outputs = &mOutputBus;
    mData.inputs = &mInputBus;
    mData.inputEvents = &mEvents;
    mData.inputParameterChanges = &mInputChanges;
    mData.processContext = &mContext;
    mContext.sampleRate = mSampleRate;
    // Used until the host reports a tempo; kTempoValid is not set for it.
    mContext.tempo = 120.0;
    return true;
}

// Takes down in reverse order of need. The view goes before the controller that made it,
// processing stops before the interfaces are released, and the two sides are disconnected while
// both still live. The component handler is cleared so that the controller no longer holds a
// pointer to this wrapper.
Vst2Wrapper::~Vst2Wrapper()
{
    closeEditor();
    if (mActive)
        suspend();
    if (mComponentConnection != nullptr && mControllerConnection != nullptr) {
        mComponentConnection->disconnect(mControllerConnection);
        mControllerConnection->disconnect(mComponentConnection);
    }
    ReleaseAndClear(mComponentConnection);
    ReleaseAndClear(mControllerConnection);
    ReleaseAndClear(mMidiMapping);
    if (mController != nullptr) {
        mController->setComponentHandler(nullptr);
        // When both roles are one object, the component's terminate below is the only one it gets.
        if (!mControllerIsComponent)
            mController->terminate();
    }
    ReleaseAndClear(mController);
    ReleaseAndClear(mProcessor);
    if (mComponent != nullptr)
        mComponent->terminate();
    ReleaseAndClear(mComponent);
    // Also runs for a wrapper that create drops after a failed init.
    DeinitModule();
}

// Passes on the stored rate and block size together. While the wrapper is suspended, the
// dispatcher only stores new values, and resume brings them here. The context's rate is set too,
// so that it agrees with the setup.
void Vst2Wrapper::setupProcessing()
{
    ProcessSetup setup{};
    setup.processMode = kRealtime;
    setup.symbolicSampleSize = kSample32;
    setup.maxSamplesPerBlock = mBlockSize;
    setup.sampleRate = mSampleRate;
    mProcessor->setupProcessing(setup);
    mContext.sampleRate = mSampleRate;
}

// The setup must be known before activation, and the component must be active before processing
// starts. suspend undoes the last two steps in the opposite order.
void Vst2Wrapper::resume()
{
    setupProcessing();
    mComponent->setActive(true);
    mProcessor->setProcessing(true);
    mActive = true;
}

void Vst2Wrapper::suspend()
{
    mProcessor->setProcessing(false);
    mComponent->setActive(false);
    mActive = false;
}

// Answers the position in mParameterIds, or -1 for an unknown identifier. The position may lie
// beyond the host's range, so callers test it with isHostParameter before telling the host.
int32 Vst2Wrapper::indexOfParameter(ParamID id) const
{
    const auto found = std::find(mParameterIds.begin(), mParameterIds.end(), id);
    return found == mParameterIds.end() ? -1 : static_cast<int32>(found - mParameterIds.begin());
}

// Hands waiting values to the controller, but only on mMainThread or when the caller vouches for
// its thread with `editorThread`. Called from elsewhere it returns at once and the values stay in
// their sets for a later call.
void Vst2Wrapper::updateController(bool editorThread)
{
    if (mController == nullptr || (!editorThread && std::this_thread::get_id() != mMainThread))
        return;
    mControllerChanges->drain([this](size_t index, float value) {
        mController->setParamNormalized(mParameterIds[index], value);
        // True marks the value as taken; the drain in processReplacing answers false to keep one
        // waiting.
        return true;
    });
    if (mMidiMapping == nullptr)
        return;
    mMidiControllerChanges->drain([this](size_t index, float value) {
        // Undoes the slot number made in addMidiEvent, channel * kControllerSlots + controller.
        // Channel 2, controller 7 is slot 2 * kControllerSlots + 7: the division gives back 2 and
        // the remainder 7, as long as controller numbers stay below kControllerSlots.
        const auto channel = static_cast<int16>(index / kControllerSlots);
        const auto controller = static_cast<CtrlNumber>(index % kControllerSlots);
        ParamID id = kNoParamId;
        if (mMidiMapping->getMidiControllerAssignment(0, channel, controller, id) == kResultOk)
            mController->setParamNormalized(id, value);
        return true;
    });
}

// Translates one MIDI message for the coming block. Notes and key pressure become events in
// mEvents; controllers, channel pressure and pitch bend become parameter points in mInputChanges,
// and are ignored when the controller offers no MIDI mapping. Other messages, such as program
// change, are ignored.
void Vst2Wrapper::addMidiEvent(const VstMidiEvent& midi)
{
    // The first byte carries kind and channel: 0x93 splits into 0x90, note on, and channel 3. The
    // data bytes are cut to the 7 bits MIDI allows.
    const uint8 status = static_cast<uint8>(midi.midiData[0] & 0xF0);
    const int16 channel = static_cast<int16>(midi.midiData[0] & 0x0F);
    const uint8 data1 = static_cast<uint8>(midi.midiData[1] & 0x7F);
    const uint8 data2 = static_cast<uint8>(midi.midiData[2] & 0x7F);
    Event event{};
    event.busIndex = 0;
    event.sampleOffset = midi.deltaFrames;
    // In MIDI a note on with velocity 0 means note off, so it falls through to the next branch.
    // The note identifier is -1 because MIDI has none; pitch and channel tell notes apart.
    if (status == 0x90 && data2 > 0) {
        event.type = Event::kNoteOnEvent;
        event.noteOn = NoteOnEvent{channel, static_cast<int16>(data1), 0.0f, data2 / 127.0f, 0, -1};
        mEvents.addEvent(event);
    } else if (status == 0x80 || status == 0x90) {
        event.type = Event::kNoteOffEvent;
        event.noteOff = NoteOffEvent{channel, static_cast<int16>(data1), data2 / 127.0f, -1, 0.0f};
        mEvents.addEvent(event);
    } else if (status == 0xA0) {
        event.type = Event::kPolyPressureEvent;
        event.polyPressure = PolyPressureEvent{channel, static_cast<int16>(data1), data2 / 127.0f, -1};
        mEvents.addEvent(event);
    } else if (mMidiMapping != nullptr && (status == 0xB0 || status == 0xD0 || status == 0xE0)) {
        // Controllers reach the processor as the parameters the controller maps them to.
        CtrlNumber controller = data1;
        ParamValue value = data2 / 127.0;
        // Channel pressure has a single data byte, so its value is in data1, not in data2 as for a
        // controller.
        if (status == 0xD0) {
            controller = kAfterTouch;
            value = data1 / 127.0;
        } else if (status == 0xE0) {
            controller = kPitchBend;
            // Pitch bend is a 14-bit number with the high 7 bits in data2. Bytes 0 and 64 give
            // 8192 / 16383, about 0.5, the centre; 127 and 127 give exactly 1.0.
            value = ((data2 << 7) | data1) / 16383.0;
        }
        ParamID id = kNoParamId;
        // A controller that the plug-in maps to no parameter is dropped here.
        if (mMidiMapping->getMidiControllerAssignment(0, channel, controller, id) == kResultOk) {
            int32 index = 0;
            if (IParamValueQueue* queue = mInputChanges.addParameterData(id, index))
                queue->addPoint(midi.deltaFrames, value, index);
            // The controller learns and shows it too, on the host's thread.
            if (channel >= 0 && channel < kMidiChannels)
                mMidiControllerChanges->set(static_cast<size_t>(channel * kControllerSlots + controller),
                                            static_cast<float>(value));
        }
    }
}

// Runs one block: waiting parameter values, then buffers and transport, then the processor. Notes
// and controllers for the block must already have arrived through effProcessEvents.
void Vst2Wrapper::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    // Values set since the last block enter at its start; those the block has no room for wait
    // for the next one.
    mProcessorChanges->drain([this](size_t index, float value) {
        int32 slot = 0;
        IParamValueQueue* queue = mInputChanges.addParameterData(mParameterIds[index], slot);
        // False keeps the value in the set, either because no queue was to be had or because the
        // queue took no further point.
        return queue != nullptr && queue->addPoint(0, value, slot) == kResultOk;
    });

    // Set anew for each block, because the host may pass other buffers every time.
    mOutputBus.numChannels = mEffect.numOutputs;
    mOutputBus.channelBuffers32 = outputs;
    mOutputBus.silenceFlags = 0;
    mInputBus.numChannels = mEffect.numInputs;
    mInputBus.channelBuffers32 = inputs;
    mInputBus.silenceFlags = 0;
    mData.numInputs = mEffect.numInputs > 0 ? 1 : 0;
    mData.numSamples = sampleFrames;

    // The host's transport, when it tells it.
    mContext.state = 0;
    // The answer is a pointer carried in an integer, and 0 means the host has no time to give. The
    // position and tempo then keep their last values, but with `state` reset above neither the
    // tempo nor playback is flagged.
    const VstIntPtr timeAnswer = mAudioMaster(&mEffect, audioMasterGetTime, 0, kVstTempoValid, nullptr, 0.0f);
    if (const auto* time = reinterpret_cast<const VstTimeInfo*>(timeAnswer)) {
        mContext.projectTimeSamples = static_cast<TSamples>(time->samplePos);
        if (time->flags & kVstTempoValid) {
            mContext.tempo = time->tempo;
            mContext.state |= ProcessContext::kTempoValid;
        }
        if (time->flags & kVstTransportPlaying)
            mContext.state |= ProcessContext::kPlaying;
    }

    mProcessor->process(mData);
    // Counts every processed sample whether or not the transport plays, unlike projectTimeSamples,
    // which follows the host.
    mContext.continousTimeSamples += sampleFrames;
    // Cleared after the block, not before it: the host delivers events ahead of the call, and
    // clearing first would lose them. Left in place, they would sound again in the next block.
    mEvents.clear();
    mInputChanges.clear();
}

// The host's indices are the first mHostParamCount positions of mParameterIds, so an index that
// passes may be used there directly. A true answer also means that mController is not null.
bool Vst2Wrapper::isHostParameter(VstInt32 index) const
{
    return mController != nullptr && index >= 0 && index < static_cast<VstInt32>(mHostParamCount);
}

void Vst2Wrapper::setParameter(VstInt32 index, float value)
{
    if (!isHostParameter(index))
        return;
    // The value goes two ways: the processor takes it at the start of the next block, the
    // controller at once if this is the main thread, otherwise at a later updateController.
    mProcessorChanges->set(static_cast<size_t>(index), value);
    mControllerChanges->set(static_cast<size_t>(index), value);
    updateController();
}

float Vst2Wrapper::getParameter(VstInt32 index)
{
    if (!isHostParameter(index))
        return 0.0f;
    // Values still waiting go in first, so that a host on the main thread reads back what it has
    // just set.
    updateController();
    return static_cast<float>(mController->getParamNormalized(mParameterIds[static_cast<size_t>(index)]));
}

VstIntPtr Vst2Wrapper::canDo(const char* text)
{
    if (text == nullptr)
        return 0;
    // The wrapper's own texts match in any letter case; whatever is not among them is left to the
    // NKS answer.
    for (const char* own : kOwnCapabilities)
        if (strcasecmp(text, own) == 0)
            return 1;
    return Velmora::NKSPluginCanDo(text);
}

// Answers the two vendor requests it knows, under either spelling of the index, and leaves the
// rest to NKS. For the identifier, `ptr` must have room for the 16 bytes of a TUID. A wheel
// message counts as handled even when no editor is open.
VstIntPtr Vst2Wrapper::vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (index == kVendorIndexUpper || index == kVendorIndexLower) {
        if (value == kVendorValueFuid && ptr != nullptr && mHasComponentId) {
            std::memcpy(ptr, mComponentId, sizeof(TUID));
            return 1;
        }
        if (value == kVendorValueWheel) {
            if (mEditor != nullptr)
                mEditor->onWheel(opt);
            return 1;
        }
    }
    return Velmora::NKSVendorSpecific(&mNotifier, index, value, ptr);
}

bool Vst2Wrapper::getParameterProperties(VstInt32 index, Vst2ParameterProperties* properties)
{
    ParameterInfo info{};
    if (properties == nullptr || !isHostParameter(index) || mController->getParameterInfo(index, info) != kResultOk)
        return false;
    // Fields not filled below stay 0, whatever the host's record held before.
    std::memset(properties, 0, sizeof *properties);
    CopyText(properties->label, info.title, sizeof properties->label);
    // A parameter without a short title shows the start of its full one, at most 7 bytes:
    // "Resonance" becomes "Resonan".
    CopyText(properties->shortLabel, info.shortTitle[0] != 0 ? info.shortTitle : info.title,
             sizeof properties->shortLabel);
    // A step count of 1 means two values, off and on.
    if (info.stepCount == 1)
        properties->flags |= Vst2ParameterProperties::kIsSwitch;
    return true;
}

// Lays out magic, component size, component state and controller state; the controller's size is
// not stored, as it is whatever remains. States of 100 and 20 bytes make a chunk of 4 + 4 + 100 +
// 20 = 128. Both numbers are in the machine's own byte order.
VstIntPtr Vst2Wrapper::getChunk(void** data)
{
    if (data == nullptr)
        return 0;
    MemoryStream componentState;
    MemoryStream controllerState;
    if (mComponent->getState(&componentState) != kResultOk)
        return 0;
    // One object in both roles has already written its state as component.
    if (mController != nullptr && !mControllerIsComponent)
        mController->getState(&controllerState);
    const int32 componentSize = static_cast<int32>(componentState.getSize());
    const int32 controllerSize = static_cast<int32>(controllerState.getSize());
    mChunk.resize(2 * sizeof(int32) + static_cast<size_t>(componentSize + controllerSize));
    std::memcpy(mChunk.data(), &kChunkMagic, sizeof(int32));
    std::memcpy(mChunk.data() + sizeof(int32), &componentSize, sizeof(int32));
    // An empty state has no buffer at all.
    if (componentSize > 0)
        std::memcpy(mChunk.data() + 2 * sizeof(int32), componentState.getData(), static_cast<size_t>(componentSize));
    if (controllerSize > 0)
        std::memcpy(mChunk.data() + 2 * sizeof(int32) + componentSize, controllerState.getData(),
                    static_cast<size_t>(controllerSize));
    *data = mChunk.data();
    // The host receives a pointer into mChunk, not a copy. It holds until the next getChunk
    // resizes the buffer or the wrapper is deleted.
    return static_cast<VstIntPtr>(mChunk.size());
}

VstIntPtr Vst2Wrapper::setChunk(const void* data, VstIntPtr size)
{
    const auto* bytes = static_cast<const char*>(data);
    int32 magic = 0;
    int32 componentSize = 0;
    if (bytes == nullptr || size < static_cast<VstIntPtr>(2 * sizeof(int32)))
        return 0;
    std::memcpy(&magic, bytes, sizeof(int32));
    std::memcpy(&componentSize, bytes + sizeof(int32), sizeof(int32));
    // What follows the two numbers. In a chunk of 128 bytes `rest` is 120, so a component size of
    // 100 leaves 20 for the controller, while 121 or a negative size is refused before any state
    // is touched.
    const VstIntPtr rest = size - static_cast<VstIntPtr>(2 * sizeof(int32));
    if (magic != kChunkMagic || componentSize < 0 || componentSize > rest)
        return 0;
    const char* componentBytes = bytes + 2 * sizeof(int32);
    // The stream works on the host's bytes in place; the cast is there because its constructor
    // takes a mutable pointer.
    MemoryStream componentState(const_cast<char*>(componentBytes), componentSize);
    mComponent->setState(&componentState);
    if (mController != nullptr && !mControllerIsComponent) {
        // A second stream over the same bytes, since the component has moved the first one on. The
        // controller learns the component's state before its own, which may build on it.
        MemoryStream forController(const_cast<char*>(componentBytes), componentSize);
        mController->setComponentState(&forController);
        MemoryStream controllerState(const_cast<char*>(componentBytes + componentSize), rest - componentSize);
        mController->setState(&controllerState);
    }
    return 1;
}

// Answers 1 only when the view is attached to the host's window. A view still open is closed
// first, so at most one exists at a time.
VstIntPtr Vst2Wrapper::openEditor(void* window)
{
    if (mController == nullptr || window == nullptr)
        return 0;
    closeEditor();
    if (sEditorIdle != nullptr)
        sEditorIdle();
    mEditor = mController->createView(ViewType::kEditor);
    if (mEditor == nullptr)
        return 0;
    // The frame before the window: the view learns there is no run loop, and may ask for a size.
    mEditor->setFrame(&mEditorFrame);
    // A view that was never attached must not get removed(), so this path undoes only the frame
    // and the reference and does not go through closeEditor.
    if (mEditor->attached(window, kPlatformTypeX11EmbedWindowID) != kResultOk) {
        mEditor->setFrame(nullptr);
        ReleaseAndClear(mEditor);
        return 0;
    }
    return 1;
}

// Does nothing without an open editor, so openEditor, effEditClose and the destructor may call it
// freely. The view leaves the window before it loses its frame and its reference.
void Vst2Wrapper::closeEditor()
{
    if (mEditor == nullptr)
        return;
    if (sEditorIdle != nullptr)
        sEditorIdle();
    mEditor->removed();
    mEditor->setFrame(nullptr);
    ReleaseAndClear(mEditor);
}

VstIntPtr Vst2Wrapper::getEditorRect(ERect** rect)
{
    ViewRect size;
    if (rect == nullptr || mEditor == nullptr || mEditor->getSize(&size) != kResultOk)
        return 0;
    // The order is top, left, bottom, right: a view 800 wide and 600 high gives 0, 0, 600, 800.
    // The host gets a pointer to this member, which the next call overwrites.
    mEditorRect = ERect{0, 0, static_cast<short>(size.getHeight()), static_cast<short>(size.getWidth())};
    *rect = &mEditorRect;
    return 1;
}

// Serves only the view that is open now. The width goes to the host as index and the height as
// value; if the host does not answer 1, the view is not told of a new size and keeps its old one.
tresult PLUGIN_API Vst2Wrapper::EditorFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr || view != mOwner.mEditor)
        return kInvalidArgument;
    // The host sizes its window, then the view learns its new size, as a VST3 host does it.
    if (mOwner.mAudioMaster(&mOwner.mEffect, audioMasterSizeWindow, newSize->getWidth(), newSize->getHeight(),
                            nullptr, 0.0f) != 1)
        return kResultFalse;
    view->onSize(newSize);
    return kResultTrue;
}

tresult PLUGIN_API Vst2Wrapper::EditorFrame::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // No reference is added: the frame is a member of the wrapper and lives exactly as long as it
    // does.
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

VstIntPtr Vst2Wrapper::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Brings the controller up to date before the request is answered, so that names, values and
    // chunks reflect what was set before. The call has an effect only on the main thread.
    if (opcode != effClose && opcode != effProcessEvents)
        updateController();
    switch (opcode) {
    case effOpen:
        return 0;
    case effClose:
        // No member may be used after this, so the answer is a constant.
        delete this;
        return 1;
    case effSetProgram:
    case effSetProgramName:
        return 0;
    case effGetProgram:
        return 0;
    case effGetProgramName:
    case effGetProgramNameIndexed:
        CopyText(static_cast<char*>(ptr), "Default", kVstMaxProgNameLen);
        // There is one program: index 0 exists and any other does not. The name is written in
        // either case.
        return opcode == effGetProgramNameIndexed ? (index == 0 ? 1 : 0) : 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName: {
        if (!isHostParameter(index))
            return 0;
        const ParamID id = mParameterIds[static_cast<size_t>(index)];
        ParameterInfo info{};
        if (mController->getParameterInfo(index, info) != kResultOk)
            return 0;
        if (opcode == effGetParamLabel) {
            CopyText(static_cast<char*>(ptr), info.units, kVstMaxParamStrLen);
        } else if (opcode == effGetParamName) {
            CopyText(static_cast<char*>(ptr), info.title, kHostParamNameSize);
        } else {
            String128 text{};
            // Shows the value the controller holds now, formatted by the controller itself.
            mController->getParamStringByValue(id, mController->getParamNormalized(id), text);
            CopyText(static_cast<char*>(ptr), text, kVstMaxParamStrLen);
        }
        return 0;
    }
    case kEffGetParameterProperties:
        return getParameterProperties(index, static_cast<Vst2ParameterProperties*>(ptr)) ? 1 : 0;
    case effCanBeAutomated: {
        ParameterInfo info{};
        return isHostParameter(index) && mController->getParameterInfo(index, info) == kResultOk &&
               (info.flags & ParameterInfo::kCanAutomate) != 0;
    }
    case effSetSampleRate:
        mSampleRate = opt;
        if (mActive)
            setupProcessing();
        return 0;
    case effSetBlockSize:
        mBlockSize = static_cast<int32>(value);
        if (mActive)
            setupProcessing();
        return 0;
    case effMainsChanged:
        // Acts only on a change, so a host that repeats the same state does not activate or stop
        // the component twice.
        if (value != 0 && !mActive)
            resume();
        else if (value == 0 && mActive)
            suspend();
        return 0;
    case effEditGetRect:
        return getEditorRect(static_cast<ERect**>(ptr));
    case effEditOpen:
        return openEditor(ptr);
    case effEditClose:
        closeEditor();
        return 0;
    case effEditIdle:
        if (mEditor != nullptr && sEditorIdle != nullptr)
            sEditorIdle();
        // The editor's own thread: what the host set and played reaches the editor now.
        if (mEditor != nullptr)
            updateController(true);
        return 0;
    case effGetChunk:
        return getChunk(static_cast<void**>(ptr));
    case effSetChunk:
        return setChunk(ptr, value);
    case effProcessEvents: {
        const auto* events = static_cast<const VstEvents*>(ptr);
        if (events == nullptr)
            return 0;
        // Only MIDI events pass; null entries and other kinds, such as system exclusive, are
        // skipped. The type must be tested before the cast, because it tells which record the
        // pointer leads to.
        for (int i = 0; i < events->numEvents; ++i)
            if (events->events[i] != nullptr && events->events[i]->type == kVstMidiType)
                addMidiEvent(*reinterpret_cast<const VstMidiEvent*>(events->events[i]));
        return 1;
    }
    case effGetInputProperties:
    case effGetOutputProperties: {
        auto* pin = static_cast<VstPinProperties*>(ptr);
        const VstInt32 count = opcode == effGetInputProperties ? mEffect.numInputs : mEffect.numOutputs;
        if (pin == nullptr || index < 0 || index >= count)
            return 0;
        std::memset(pin, 0, sizeof *pin);
        // Pins are named in pairs: 0 is "Left", 1 "Right", 2 "Left" again.
        CopyText(pin->label, index % 2 == 0 ? "Left" : "Right", sizeof pin->label);
        return 1;
    }
    case effGetPlugCategory:
        return (mEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategEffect;
    case effGetEffectName:
    case effGetProductString: {
        CopyText(static_cast<char*>(ptr), "Harven 3", 64);
        return 1;
    }
    case effGetVendorString:
        CopyText(static_cast<char*>(ptr), "Velmora", 64);
        return 1;
    case effGetVendorVersion:
        return mEffect.version;
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return canDo(static_cast<const char*>(ptr));
    case effGetVstVersion:
        return kVstVersion;
    case effStartProcess:
    case effStopProcess:
        return 0;
    case effSetProcessPrecision:
        return value == kVstProcessPrecision32 ? 1 : 0;
    default:
        return 0;
    }
}

// The controller speaks of parameters by identifier, the host by index. An edit of a parameter the
// host is not shown is still answered with kResultOk, but the host does not hear of it.
tresult PLUGIN_API Vst2Wrapper::beginEdit(ParamID id)
{
    const int32 index = indexOfParameter(id);
    if (isHostParameter(index))
        mAudioMaster(&mEffect, audioMasterBeginEdit, index, 0, nullptr, 0.0f);
    return kResultOk;
}

// Brings the controller's edit to the processor and to the host. The processor gets any parameter
// with a known identifier, the host only those in its range: with mHostParamCount 3, index 3
// reaches the processor alone. mControllerChanges is left out, since the edit came from the
// controller.
tresult PLUGIN_API Vst2Wrapper::performEdit(ParamID id, ParamValue valueNormalized)
{
    const int32 index = indexOfParameter(id);
    if (index >= 0)
        mProcessorChanges->set(static_cast<size_t>(index), static_cast<float>(valueNormalized));
    if (isHostParameter(index))
        mAudioMaster(&mEffect, audioMasterAutomate, index, 0, nullptr, static_cast<float>(valueNormalized));
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::endEdit(ParamID id)
{
    const int32 index = indexOfParameter(id);
    if (isHostParameter(index))
        mAudioMaster(&mEffect, audioMasterEndEdit, index, 0, nullptr, 0.0f);
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::restartComponent(int32 /*flags*/)
{
    return kResultOk;
}

} // namespace Vst
} // namespace Steinberg
