// Our layer over the VST3 SDK subset: the class factory, the host-side block helpers, the module
// entry points, and the VST2 wrapper driven the way a VST2 host drives it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FakePlugin.h"
#include "platform/vst3/HostProcessing.h"
#include "platform/vst3/ModuleEntry.h"
#include "platform/vst3/Vst2Wrapper.h"
#include "pluginterfaces/base/ustring.h"

using namespace Steinberg;

// The module hooks and the notifier hand-off that the plug-in module defines, counted here.
namespace {
// These are process-wide and keep their values from one test to the next, so a test that needs an
// exact count resets them first.
int gInitModuleCalls = 0;
int gDeinitModuleCalls = 0;
Velmora::NKSHostNotifier* gHandedNotifier = nullptr;
} // namespace

bool InitModule()
{
    ++gInitModuleCalls;
    return true;
}

bool DeinitModule()
{
    ++gDeinitModuleCalls;
    return true;
}

void HandNKSNotifierToController(Vst::IEditController* /*controller*/, Velmora::NKSHostNotifier* notifier)
{
    // Kept only to compare its address with the wrapper's own notifier.
    gHandedNotifier = notifier;
}

namespace {

/** A 32-bit code from four characters, the first in the most significant byte. */
constexpr VstInt32 Code(const char (&text)[5])
{
    // The array parameter admits only four characters plus the terminator. Going through unsigned
    // char stops a character above 0x7F from sign-extending over the higher bytes. "TEST" becomes
    // 0x54455354.
    return static_cast<VstInt32>((static_cast<uint32>(static_cast<unsigned char>(text[0])) << 24) |
                                 (static_cast<uint32>(static_cast<unsigned char>(text[1])) << 16) |
                                 (static_cast<uint32>(static_cast<unsigned char>(text[2])) << 8) |
                                 static_cast<uint32>(static_cast<unsigned char>(text[3])));
}

TEST(PluginFactory, ListsAndCreatesTheRegisteredClasses)
{
    // owned() adopts the reference MakeFactory returns instead of adding one, so the factory dies
    // with this pointer.
    IPtr<CPluginFactory> factory = owned(FakePlugin::MakeFactory());
    ASSERT_EQ(factory->countClasses(), 2);

    PClassInfo2 info{};
    ASSERT_EQ(factory->getClassInfo2(0, &info), kResultOk);
    EXPECT_STREQ(info.subCategories, "Instrument|Synth");
    PClassInfoW wide{};
    ASSERT_EQ(factory->getClassInfoUnicode(1, &wide), kResultOk);
    EXPECT_EQ(String(wide.name), String("Fake Synth"));
    // Two classes occupy indexes 0 and 1; 2 is the first index past the end.
    EXPECT_EQ(factory->getClassInfo2(2, &info), kInvalidArgument);

    // A second registration of an identifier is refused.
    factory->getClassInfo2(0, &info);
    EXPECT_FALSE(factory->registerClass(&info, FakePlugin::Processor::create));

    TUID cid;
    FakePlugin::kProcessorId.toTUID(cid);
    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ(factory->createInstance(cid, Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor)), kResultOk);
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(processor->canProcessSampleSize(Vst::kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(Vst::kSample64), kResultFalse);
    // A count of zero shows that createInstance left the caller exactly one reference.
    EXPECT_EQ(processor->release(), 0u);

    const TUID unknown = {1, 2, 3};
    void* object = reinterpret_cast<void*>(1);
    // The object pointer starts out non-null, so finding null afterwards proves that the failing
    // call cleared it.
    EXPECT_EQ(factory->createInstance(unknown, FUnknown::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

TEST(PluginFactory, ClearsTheModulePointerWhenDestroyed)
{
    // The global is a plain pointer holding one reference. The extra addRef makes two, so the
    // first release must leave the global alone and only the second, which destroys the factory,
    // may clear it.
    gPluginFactory = FakePlugin::MakeFactory();
    gPluginFactory->addRef();
    EXPECT_EQ(gPluginFactory->release(), 1u);
    EXPECT_NE(gPluginFactory, nullptr);
    gPluginFactory->release();
    EXPECT_EQ(gPluginFactory, nullptr);
}

TEST(HostParamValueQueue, KeepsPointsInSampleOrderAndRefusesWhenFull)
{
    // Room for three points, which the offsets 0, 10 and 20 fill; replacing the value at 20 takes
    // no new place.
    Vst::HostParamValueQueue queue(3);
    queue.reset(5);
    int32 index = -1;
    EXPECT_EQ(queue.addPoint(20, 0.2, index), kResultOk);
    EXPECT_EQ(queue.addPoint(0, 0.0, index), kResultOk);
    // Offset 0 arrived after offset 20 but is placed ahead of it, so its index is 0.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(queue.addPoint(20, 0.3, index), kResultOk); // same offset: replaced
    EXPECT_EQ(queue.getPointCount(), 2);
    EXPECT_EQ(queue.addPoint(10, 0.1, index), kResultOk);
    EXPECT_EQ(queue.addPoint(30, 0.4, index), kResultFalse);

    // The 0.3 shows that the second value at offset 20 won, and the refused point at 30 has left
    // no trace.
    const std::pair<int32, double> expected[] = {{0, 0.0}, {10, 0.1}, {20, 0.3}};
    for (int32 i = 0; i < 3; ++i) {
        int32 offset = -1;
        Vst::ParamValue value = -1;
        ASSERT_EQ(queue.getPoint(i, offset, value), kResultOk);
        EXPECT_EQ(offset, expected[i].first);
        EXPECT_DOUBLE_EQ(value, expected[i].second);
    }
}

TEST(HostParameterChanges, OneQueuePerParameterUpToItsCapacity)
{
    Vst::HostParameterChanges changes(2, 4);
    int32 index = -1;
    Vst::IParamValueQueue* first = changes.addParameterData(3, index);
    ASSERT_NE(first, nullptr);
    // Asking again for id 3 returns the queue it already has and uses no capacity, so id 4 still
    // fits and id 5 is the one refused.
    EXPECT_EQ(changes.addParameterData(3, index), first);
    EXPECT_NE(changes.addParameterData(4, index), nullptr);
    EXPECT_EQ(changes.addParameterData(5, index), nullptr);
    EXPECT_EQ(changes.getParameterCount(), 2);
    changes.clear();
    EXPECT_EQ(changes.getParameterCount(), 0);
    // After clear() index 0 is out of range, and the answer is null rather than an old queue.
    EXPECT_EQ(changes.getParameterData(0), nullptr);

    Vst::HostEventList events(1);
    Vst::Event event{};
    EXPECT_EQ(events.addEvent(event), kResultOk);
    EXPECT_EQ(events.addEvent(event), kResultFalse);
}

TEST(ModuleEntry, InitialisesOnTheFirstEntryAndLeavesOnTheLastExit)
{
    // Wrapper tests enter and leave the module as well, so the counts start from zero here.
    gInitModuleCalls = gDeinitModuleCalls = 0;
    // Only the address matters: it serves as a handle that can be recognised later.
    int handle = 0;
    EXPECT_TRUE(ModuleEntry(&handle));
    EXPECT_TRUE(ModuleEntry(&handle));
    EXPECT_EQ(gInitModuleCalls, 1);
    EXPECT_EQ(ModuleHandle(), &handle);
    EXPECT_TRUE(ModuleExit());
    EXPECT_EQ(gDeinitModuleCalls, 0);
    EXPECT_TRUE(ModuleExit());
    EXPECT_EQ(gDeinitModuleCalls, 1);
    EXPECT_EQ(ModuleHandle(), nullptr);
    // An exit without a matching entry is refused and must not run the deinit hook again.
    EXPECT_FALSE(ModuleExit());

    EXPECT_TRUE(InitDll());
    EXPECT_TRUE(ExitDll());
    // The InitDll and ExitDll pair starts from an empty module, so it counts as another first
    // entry and brings the total to two.
    EXPECT_EQ(gInitModuleCalls, 2);
}

// A VST2 host that answers the version, knows no NKS and has no transport.
VstIntPtr TestHost(AEffect* /*effect*/, int opcode, int /*index*/, VstIntPtr /*value*/, void* const /*ptr*/, float /*opt*/)
{
    // The 0 also answers a request to size the window, which is why a view's resize fails under
    // this host.
    return opcode == audioMasterVersion ? 2400 : 0;
}

class Vst2WrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFactory = owned(FakePlugin::MakeFactory());
        FakePlugin::kProcessorId.toTUID(mProcessorId);
        // The wrapper finds the processor class in the factory by this identifier. Each test gets
        // its own effect and, through it, its own processor and controller.
        mEffect = Vst::Vst2Wrapper::create(mFactory, mProcessorId, Code("TEST"), TestHost);
        ASSERT_NE(mEffect, nullptr);
    }

    void TearDown() override
    {
        // effClose ends the effect's life. A test that sends it itself must set mEffect to null,
        // or the effect would be closed twice.
        if (mEffect != nullptr)
            mEffect->dispatcher(mEffect, effClose, 0, 0, nullptr, 0.0f);
    }

    VstIntPtr Dispatch(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
    }

    Vst::Vst2Wrapper* Wrapper() { return static_cast<Vst::Vst2Wrapper*>(mEffect->object); }

    void Render(int frames)
    {
        // The buffers start at -1, a level no test sets, so a sample the effect failed to write
        // stands out. Inputs can be null because the effect reports none.
        mLeft.assign(static_cast<size_t>(frames), -1.0f);
        mRight.assign(static_cast<size_t>(frames), -1.0f);
        float* outputs[2] = {mLeft.data(), mRight.data()};
        mEffect->processReplacing(mEffect, nullptr, outputs, frames);
    }

    IPtr<CPluginFactory> mFactory;
    TUID mProcessorId{};
    AEffect* mEffect = nullptr;
    std::vector<float> mLeft, mRight;
};

TEST_F(Vst2WrapperTest, DescribesTheInstrumentToTheHost)
{
    EXPECT_EQ(mEffect->magic, static_cast<int>(0x56737450));
    EXPECT_EQ(mEffect->uniqueID, static_cast<int>(Code("TEST")));
    EXPECT_EQ(mEffect->numInputs, 0);
    EXPECT_EQ(mEffect->numOutputs, 2);
    // The two parameters are those the controller registers, Level at index 0 and Other at index
    // 1.
    EXPECT_EQ(mEffect->numParams, 2);
    EXPECT_TRUE(mEffect->flags & effFlagsIsSynth);
    EXPECT_TRUE(mEffect->flags & effFlagsProgramChunks);
    EXPECT_EQ(Dispatch(effGetPlugCategory), kPlugCategSynth);
    char name[64] = {};
    Dispatch(effGetParamName, 0, 0, name);
    EXPECT_STREQ(name, "Level");
    Dispatch(effGetParamLabel, 0, 0, name);
    EXPECT_STREQ(name, "dB");
    EXPECT_EQ(gHandedNotifier, &Wrapper()->nksNotifier());
}

TEST_F(Vst2WrapperTest, AnswersCapabilitiesItselfOrThroughTheNKSNotifier)
{
    // Case matters for "NKSCallbacks", whose lower-case form is denied, while the MIDI query is
    // accepted even in capitals. Unknown and empty queries get 0.
    const std::pair<const char*, VstIntPtr> cases[] = {
        {"NKSCallbacks", 1}, {"nkscallbacks", 0}, {"receiveVstTimeInfo", 1}, {"RECEIVEVSTMIDIEVENT", 1},
        {"bypass", 1}, {"offline", 1}, {"sizeWindow", 0}, {"", 0}};
    // The dispatcher takes a plain void pointer for all opcodes, hence the const_cast; the query
    // text is printed when a case fails.
    for (const auto& [text, answer] : cases)
        EXPECT_EQ(Dispatch(effCanDo, 0, 0, const_cast<char*>(text)), answer) << text;
}

TEST_F(Vst2WrapperTest, VendorSpecificFuidCopiesTheProcessorClassId)
{
    // The index carries the tag and the value names the request. Both spellings of the tag, "stCA"
    // and "stCa", are accepted.
    const VstInt32 stCA = Code("stCA");
    unsigned char buffer[16] = {};
    EXPECT_EQ(Dispatch(effVendorSpecific, stCA, Code("FUID"), buffer), 1);
    EXPECT_EQ(std::memcmp(buffer, mProcessorId, 16), 0);
    EXPECT_EQ(Dispatch(effVendorSpecific, Code("stCa"), Code("FUID"), buffer), 1);
    // Without a buffer the call goes to the NKS dispatcher, which does not know it.
    EXPECT_EQ(Dispatch(effVendorSpecific, stCA, Code("FUID"), nullptr), 0);
    // The wheel without an open editor is taken all the same.
    EXPECT_EQ(Dispatch(effVendorSpecific, stCA, Code("Whee"), nullptr, 1.0f), 1);
    // An NKS capability query ("NI" tag) is answered by the dispatcher.
    std::int32_t answer = 0;
    EXPECT_EQ(Dispatch(effVendorSpecific, static_cast<VstInt32>(0x4E49000C), 0, &answer), 1);
}

TEST_F(Vst2WrapperTest, BlocksCarryNotesAndParameterChanges)
{
    // Sample rate and block size come before the effect is switched on, since a VST3 component
    // takes its processing setup while inactive.
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effSetBlockSize, 0, 64);
    Dispatch(effMainsChanged, 0, 1);

    VstMidiEvent noteOn{};
    noteOn.type = kVstMidiType;
    noteOn.byteSize = sizeof noteOn;
    noteOn.deltaFrames = 5;
    // The upper half of the status byte, 9, is a note-on; the lower half, 1, is the zero-based
    // channel that the VST3 event must show.
    noteOn.midiData[0] = static_cast<unsigned char>(0x91);
    noteOn.midiData[1] = 60;
    noteOn.midiData[2] = 127;
    VstMidiEvent noteOff = noteOn;
    noteOff.deltaFrames = 9;
    noteOff.midiData[0] = static_cast<unsigned char>(0x91);
    noteOff.midiData[2] = 0; // a note-on of velocity 0 ends the note
    struct
    {
        // The layout follows the VST2 event list: a count, a reserved field, then the pointers.
        // Each pointer is cast because a MIDI event shares its leading fields with the generic
        // event.
        int numEvents;
        VstIntPtr reserved;
        VstEvent* events[2];
    } events{2, 0, {reinterpret_cast<VstEvent*>(&noteOn), reinterpret_cast<VstEvent*>(&noteOff)}};
    EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, &events), 1);

    // Index 0 is the Level parameter. The new value can be read back at once, before any block has
    // carried it to the processor.
    mEffect->setParameter(mEffect, 0, 0.75f);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), 0.75f);
    Render(64);

    FakePlugin::Processor* processor = FakePlugin::Processor::sLast;
    ASSERT_EQ(processor->mEvents.size(), 2u);
    EXPECT_EQ(processor->mEvents[0].type, Vst::Event::kNoteOnEvent);
    // The frame offset of the VST2 event arrives unchanged as the sample offset.
    EXPECT_EQ(processor->mEvents[0].sampleOffset, 5);
    EXPECT_EQ(processor->mEvents[0].noteOn.channel, 1);
    EXPECT_EQ(processor->mEvents[0].noteOn.pitch, 60);
    // MIDI velocity is scaled to the range 0 to 1: 127 / 127 = 1.
    EXPECT_FLOAT_EQ(processor->mEvents[0].noteOn.velocity, 1.0f);
    EXPECT_EQ(processor->mEvents[1].type, Vst::Event::kNoteOffEvent);
    // The last left sample and the first right one together show that the change reached both
    // channels over the full block.
    EXPECT_FLOAT_EQ(mLeft[63], 0.75f);
    EXPECT_FLOAT_EQ(mRight[0], 0.75f);

    // Events and changes belong to one block only.
    Render(32);
    // The processor only ever appends events, so a list sent again with the second block would
    // have made this 4.
    EXPECT_EQ(processor->mEvents.size(), 2u);
    EXPECT_EQ(processor->mBlocks, 2);
    Dispatch(effMainsChanged, 0, 0);
}

TEST_F(Vst2WrapperTest, ChunkRestoresProcessorAndController)
{
    // Written straight into the processor, past the controller. The parameter value checked after
    // the restore can then only have come from the chunk.
    FakePlugin::Processor::sLast->mLevel = 0.5f;
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    // The processor's state is just four bytes, so a chunk of more than 8 carries further data
    // around it.
    ASSERT_GT(size, 8);
    // Copied because the effect owns the chunk's memory, while the test still needs the bytes for
    // later calls.
    const std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);

    FakePlugin::Processor::sLast->mLevel = 0.0f;
    EXPECT_EQ(Dispatch(effSetChunk, 0, size, const_cast<char*>(chunk.data())), 1);
    EXPECT_FLOAT_EQ(FakePlugin::Processor::sLast->mLevel, 0.5f);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), 0.5f);

    // A foreign or cut chunk changes nothing.
    const char foreign[12] = {'x', 'y', 'z', 'w'};
    EXPECT_EQ(Dispatch(effSetChunk, 0, sizeof foreign, const_cast<char*>(foreign)), 0);
    // Six bytes are the start of a valid chunk, so here the length alone has to cause the refusal.
    EXPECT_EQ(Dispatch(effSetChunk, 0, 6, const_cast<char*>(chunk.data())), 0);
    EXPECT_FLOAT_EQ(FakePlugin::Processor::sLast->mLevel, 0.5f);
}

TEST(Vst2Version, IsTheClassVersionInVst2sDecimalForm)
{
    const std::pair<const char*, VstInt32> cases[] = {
        {"3.0.4.1095", 3040}, {"2.5.1.17", 2510}, {"1.0", 1000}, {"7", 7000}, {"10.2.1", 10210},
        {"1.12.3", 1930}, {"", 0}, {"v1.0", 0}, {nullptr, 0}};
    for (const auto& [text, version] : cases)
        EXPECT_EQ(Vst::Vst2VersionOf(text), version) << (text != nullptr ? text : "null");
}

// A VST2 host that sizes its editor window when asked (or refuses, with sAcceptSize false) and
// records the sizes asked for.
bool sAcceptSize = true;
std::vector<std::pair<VstIntPtr, VstIntPtr>> sWindowSizes;

VstIntPtr SizingHost(AEffect* /*effect*/, int opcode, int index, VstIntPtr value, void* const /*ptr*/, float /*opt*/)
{
    if (opcode == audioMasterSizeWindow) {
        // Width arrives in the index and height in the value. The request is noted before the
        // answer is chosen, so refused sizes are listed too.
        sWindowSizes.emplace_back(index, value);
        return sAcceptSize ? 1 : 0;
    }
    return opcode == audioMasterVersion ? 2400 : 0;
}

int gEditorIdles = 0;

TEST_F(Vst2WrapperTest, OffersTheControllersViewAsItsEditorWithTheClassVersion)
{
    EXPECT_TRUE(mEffect->flags & effFlagsHasEditor);
    EXPECT_EQ(mEffect->version, 2510);
    EXPECT_EQ(Dispatch(effGetVendorVersion), 2510);

    // The idle callback belongs to the wrapper class and not to one effect, so it outlives this
    // effect and is taken out again at the end of the test.
    Vst::Vst2Wrapper::SetEditorIdle([] { ++gEditorIdles; });
    gEditorIdles = 0;
    ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0) << "no editor open yet";
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, nullptr), 0) << "no window";
    // The address of a local stands in for a window, as the fake view merely records the pointer.
    int window = 0;
    // The record outlives views, so counts and pointers of earlier tests are wiped before the
    // editor opens.
    FakePlugin::View::sRecord = {};
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &window), 1);
    EXPECT_EQ(FakePlugin::View::sRecord.parent, &window);
    EXPECT_NE(FakePlugin::View::sRecord.frame, nullptr) << "the frame comes before the window";
    EXPECT_EQ(gEditorIdles, 1) << "the toolkit runs before the view is made";
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 300);
    EXPECT_EQ(rect->bottom - rect->top, 200);

    // The frame offers no run loop: the host's idle calls drive the editor.
    void* loop = reinterpret_cast<void*>(1);
    EXPECT_EQ(FakePlugin::View::sRecord.frame->queryInterface(Linux::IRunLoop::iid, &loop), kNoInterface);
    // Set to a non-null value beforehand, so null here shows that the refused query cleared it.
    EXPECT_EQ(loop, nullptr);
    Dispatch(effEditIdle);
    Dispatch(effEditIdle);
    // One call from opening the editor plus two from effEditIdle.
    EXPECT_EQ(gEditorIdles, 3);

    // This host does not size its window: the view keeps its size.
    ASSERT_NE(FakePlugin::View::sOpen, nullptr);
    // The request passes from the view to its frame and on to the host, whose 0 comes back as
    // kResultFalse.
    EXPECT_EQ(FakePlugin::View::sOpen->RequestSize(450, 300), kResultFalse);
    Dispatch(effEditGetRect, 0, 0, &rect);
    EXPECT_EQ(rect->right, 300);

    Dispatch(effEditClose);
    EXPECT_EQ(FakePlugin::View::sRecord.removed, 1);
    // Closing also takes the frame back from the view, so nothing in the view refers to it any
    // longer.
    EXPECT_EQ(FakePlugin::View::sRecord.frame, nullptr);
    EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);
    const int idles = gEditorIdles;
    Dispatch(effEditIdle);
    EXPECT_EQ(gEditorIdles, idles) << "no idle without an editor";
    Vst::Vst2Wrapper::SetEditorIdle(nullptr);
}

// Hosts give a VST2 editor a thread of its own for its idle calls: values the host set on its
// audio thread reach the controller there while the editor is open, and never on the audio thread.
TEST_F(Vst2WrapperTest, TheEditorsIdleThreadHandsTheHostsValuesToTheController)
{
    int window = 0;
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &window), 1);
    FakePlugin::Controller* controller = FakePlugin::Controller::sLast;
    ASSERT_NE(controller, nullptr);
    // Each thread is joined before the next step, so the calls run on different threads but never
    // overlap.
    std::thread([this] { mEffect->setParameter(mEffect, 0, 0.3f); }).join();
    EXPECT_NE(controller->getParamNormalized(FakePlugin::kLevelId), 0.3) << "not on the audio thread";
    std::thread([this] { Dispatch(effEditIdle); }).join();
    // The host passes a float, and 0.3f widened to double is not the double 0.3, so the expected
    // value takes the same conversion.
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(FakePlugin::kLevelId), static_cast<double>(0.3f));
    Dispatch(effEditClose);
}

TEST(Vst2WrapperEditor, AViewsResizeSizesTheHostsWindowThenTheView)
{
    IPtr<CPluginFactory> factory = owned(FakePlugin::MakeFactory());
    TUID processorId;
    FakePlugin::kProcessorId.toTUID(processorId);
    // The host callback is fixed when the effect is created, so this test builds its own effect
    // instead of using the fixture's.
    AEffect* effect = Vst::Vst2Wrapper::create(factory, processorId, Code("TEST"), SizingHost);
    ASSERT_NE(effect, nullptr);
    auto dispatch = [effect](int opcode, void* ptr) { return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f); };
    int window = 0;
    ASSERT_EQ(dispatch(effEditOpen, &window), 1);
    FakePlugin::View* view = FakePlugin::View::sOpen;
    ASSERT_NE(view, nullptr);

    // The list and the accept flag are shared by the whole program and are set afresh before the
    // request.
    sWindowSizes.clear();
    sAcceptSize = true;
    EXPECT_EQ(view->RequestSize(450, 300), kResultTrue);
    ASSERT_EQ(sWindowSizes.size(), 1u);
    EXPECT_EQ(sWindowSizes[0], std::make_pair(VstIntPtr{450}, VstIntPtr{300}));
    ERect* rect = nullptr;
    // The rectangle is asked for again after the resize; it reports 450 x 300 because the view
    // took the new size once the host had agreed.
    ASSERT_EQ(dispatch(effEditGetRect, &rect), 1);
    EXPECT_EQ(rect->right, 450);
    EXPECT_EQ(rect->bottom, 300);

    // A view other than the open one is not the host's to size.
    FakePlugin::View stranger;
    ViewRect size(0, 0, 10, 10);
    // The frame turns the call down before asking the host, so the list of sizes still has one
    // entry.
    EXPECT_EQ(FakePlugin::View::sRecord.frame->resizeView(&stranger, &size), kInvalidArgument);
    EXPECT_EQ(sWindowSizes.size(), 1u);

    // The editor is closed while the effect still exists; after effClose the effect pointer must
    // not be used.
    dispatch(effEditClose, nullptr);
    dispatch(effClose, nullptr);
}

TEST_F(Vst2WrapperTest, ClosingLeavesTheModule)
{
    // Effects closed by other tests have raised this count already.
    gDeinitModuleCalls = 0;
    Dispatch(effClose);
    // Keeps TearDown from sending effClose to an effect that is gone.
    mEffect = nullptr;
    EXPECT_EQ(gDeinitModuleCalls, 1);
}

} // namespace
