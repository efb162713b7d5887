/*
 * Saves the state of one controller into a memory stream and restores it into a second, fresh one,
 * then checks the values, the modified mark and what the host and the processor were sent. Without
 * the synchronisation parameter a state applies at once, whichever of the two calls delivers it.
 * With it, only setState applies values, and it opens a hand-over that lasts until the processor
 * answers. A controller has to be initialized before it saves or accepts a state.
 */
#include <gtest/gtest.h>

#include <random>

#include "ControllerTestSupport.h"
#include "pluginterfaces/base/ustring.h"
#include "wrapperlib/src/VST3/PresetManager.h"

namespace {

using namespace Steinberg;
using namespace ControllerTest;
using Velmora::WrapperLib::ParamValue;

class ControllerState : public ParamsTest::FreshSingletons
{
protected:
    void SetUp() override { ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text(); }

    /** The state of a controller whose Volume, Depth and Sequence were changed. */
    std::string ChangedState(bool markModified)
    {
        Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
        controller.SetParamFromX(0, kVolume, ParamValue(0.9f)); // a host change marks the preset modified
        controller.SetParamFromX(2, kDepth, ParamValue(0.125f));
        ParamValue sequence;
        // Eight raw bytes without a terminator, so both ends have to go by the stored size.
        const char bytes[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
        sequence.SetData(bytes, 8);
        controller.SetParamFromX(2, kSequence, sequence);
        // Making the current preset current again takes the modified mark away. It has to follow
        // the changes above, since the Volume change sets the mark.
        if (!markModified)
            controller.GetPresetManager()->SetCurrentPreset(controller.GetPresetManager()->GetCurrentState().mPreset, 0);
        // owned takes over the reference that new created, so the stream is released with the
        // pointer.
        IPtr<MemoryStream> stream = owned(new MemoryStream());
        EXPECT_EQ(controller.getState(stream), kResultOk);
        return BytesOf(*stream);
    }

    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
};

TEST_F(ControllerState, SavedStateRestoresEveryStateParameterAndTheModifiedMark)
{
    const std::string state = ChangedState(true);
    EXPECT_NE(state.find("__STATE__RESERVED__MODIFIED"), std::string::npos);

    // A second controller starts from its defaults, so a value found in it can only have come from
    // the state.
    HostedController other;
    ASSERT_EQ(other.Initialize(), kResultOk);
    EXPECT_EQ(other.controller->setState(StreamOf(state)), kResultOk);
    EXPECT_FLOAT_EQ(other.ValueOf(kVolume), 0.9f);
    EXPECT_FLOAT_EQ(other.ValueOf(kDepth), 0.125f);
    const ParamValue& sequence = other.controller->GetParamInterface(kSequence)->GetValue();
    ASSERT_EQ(sequence.GetDataSize(), 8);
    const void* data = nullptr;
    std::int32_t size = 0;
    sequence.GetData(data, size);
    EXPECT_EQ(std::string(static_cast<const char*>(data), 8), "abcdefgh");
    EXPECT_FLOAT_EQ(other.ValueOf(kBrightness), 0.5f) << "not saved in the state";
    EXPECT_TRUE(other.controller->GetPresetManager()->IsCurrentPresetModified());
    EXPECT_FALSE(other.controller->IsLoadingState()) << "no synchronisation parameter: cleared at the end";

    // Both sides hear the restored values: the host as edits, the processor as messages.
    bool volumeEdited = false;
    // The edit carries a double; casting it back to float gives exactly 0.9f again, while the
    // double itself would not equal the literal 0.9. The loop looks through all edits because
    // others may surround this one.
    for (const FakeComponentHandler::Edit& edit : other.handler->mEdits)
        volumeEdited = volumeEdited || (edit.id == kVolume && static_cast<float>(edit.value) == 0.9f);
    EXPECT_TRUE(volumeEdited);
    ASSERT_FALSE(other.peer->ValuesOf(kDepth).empty());
    // The last message counts, as the peer may have heard earlier values of Depth during
    // initialization.
    EXPECT_FLOAT_EQ(other.peer->ValuesOf(kDepth).back().AsFloat(), 0.125f);
}

TEST_F(ControllerState, AnUnmodifiedPresetComesBackUnmodified)
{
    const std::string state = ChangedState(false);
    HostedController other;
    ASSERT_EQ(other.Initialize(), kResultOk);
    EXPECT_EQ(other.controller->setState(StreamOf(state)), kResultOk);
    EXPECT_FALSE(other.controller->GetPresetManager()->IsCurrentPresetModified());
}

TEST_F(ControllerState, StreamsThatHoldNoReadableRecordChangeNothing)
{
    ParamsTest::ConfigureLog("state notice\n");
    const std::string good = ChangedState(true);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(17);
    std::string noise(600, ' ');
    for (char& c : noise)
        c = static_cast<char>(random());
    struct Case
    {
        const char* what;
        std::string bytes;
        tresult result;
        const char* logText;
    };
    // An empty stream counts as success with nothing to restore, while bytes that cannot be read
    // as a record are refused.
    const Case cases[] = {
        {"empty stream", "", kResultOk, "Size null"},
        {"random bytes", noise, kResultFalse, "assert fail  => false"},
        {"truncated record", good.substr(0, good.size() / 2), kResultFalse, "assert fail  => false"},
        {"text that is no archive", "22 serialization::archive 18 garbage", kResultFalse, "assert fail  => false"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HostedController other;
        ASSERT_EQ(other.Initialize(), kResultOk);
        // Depth is moved first so that a reset to defaults would show. Volume stays at its default
        // of 0.5, and the truncated record comes from a state with 0.9, so a half-applied record
        // would show there.
        other.controller->SetParamFromX(2, kDepth, ParamValue(0.5f));
        // Cleared for each case, so that the text looked for below cannot be left over from the
        // case before.
        mLog.Clear();
        EXPECT_EQ(other.controller->setState(StreamOf(c.bytes)), c.result);
        EXPECT_EQ(other.controller->setComponentState(StreamOf(c.bytes)), c.result);
        EXPECT_TRUE(mLog.Contains(c.logText)) << mLog.Text();
        EXPECT_FLOAT_EQ(other.ValueOf(kVolume), 0.5f);
        EXPECT_FLOAT_EQ(other.ValueOf(kDepth), 0.5f) << "the values stay as they were";
        EXPECT_FALSE(other.controller->IsLoadingState());
    }
    // A null stream is accepted like an empty one, but leaves its own text in the log.
    EXPECT_EQ(mHosted.controller->setState(nullptr), kResultOk);
    EXPECT_TRUE(mLog.Contains("Empty state"));
}

TEST_F(ControllerState, AControllerNeverInitializedRefusesAState)
{
    const std::string state = ChangedState(true);
    // Left without Initialize on purpose. The state itself is a good one, so the refusals can only
    // come from the controller.
    HostedController idle;
    EXPECT_EQ(idle.controller->setState(StreamOf(state)), kResultFalse);
    EXPECT_EQ(idle.controller->setComponentState(StreamOf(state)), kResultFalse);
    IPtr<MemoryStream> out = owned(new MemoryStream());
    EXPECT_EQ(idle.controller->getState(out), kResultFalse);
}

TEST_F(ControllerState, ReadingStartsAtTheStreamPosition)
{
    const std::string state = ChangedState(true);
    IPtr<MemoryStream> stream = StreamOf("HEADER" + state);
    // Skips the six characters of "HEADER". A reader that rewound to the start would meet that
    // text instead of the record.
    stream->seek(6, IBStream::kIBSeekSet, nullptr);
    HostedController other;
    ASSERT_EQ(other.Initialize(), kResultOk);
    EXPECT_EQ(other.controller->setState(stream), kResultOk);
    EXPECT_FLOAT_EQ(other.ValueOf(kVolume), 0.9f);
}

TEST_F(ControllerState, ComponentStateIsAppliedWithoutSynchronisation)
{
    const std::string state = ChangedState(true);
    HostedController other;
    ASSERT_EQ(other.Initialize(), kResultOk);
    EXPECT_EQ(other.controller->setComponentState(StreamOf(state)), kResultOk);
    EXPECT_FLOAT_EQ(other.ValueOf(kDepth), 0.125f);
}

// A host's state whose host-visible value lies outside 0..1 (a damaged or foreign state) comes
// in clamped, through setState and setComponentState alike.
TEST_F(ControllerState, StateValuesOutsideZeroToOneAreClamped)
{
    const std::string state = ChangedState(true);
    // The spaces on both sides match the name as a whole word; the stored value's text follows
    // right behind it.
    const std::string key = " Volume ";
    const std::size_t at = state.find(key);
    ASSERT_NE(at, std::string::npos);
    for (const auto& [stored, applied] : {std::pair<const char*, float>{"2.000000000e+00", 1.0f}, {"-1.00000000e+00", 0.0f}})
    {
        SCOPED_TRACE(stored);
        std::string damaged = state;
        // Both replacements are 15 characters long, like the stretch they overwrite, so everything
        // after the value stays in place.
        damaged.replace(at + key.size(), 15, stored);
        HostedController other;
        ASSERT_EQ(other.Initialize(), kResultOk);
        EXPECT_EQ(other.controller->setState(StreamOf(damaged)), kResultOk);
        EXPECT_FLOAT_EQ(other.ValueOf(kVolume), applied);
        EXPECT_FLOAT_EQ(other.ValueOf(kDepth), 0.125f) << "the rest of the state applies";
        // Puts Volume back inside the range. Otherwise the check after setComponentState would
        // pass on the value that setState had left.
        other.controller->SetParamFromX(2, kVolume, ParamValue(0.5f));
        EXPECT_EQ(other.controller->setComponentState(StreamOf(damaged)), kResultOk);
        EXPECT_FLOAT_EQ(other.ValueOf(kVolume), applied);
        EXPECT_TRUE(mLog.Contains(" of Volume lies outside 0..1: clamped")) << mLog.Text();
    }
}

/** The same with the content's "StateSynchronisation" parameter: the restore hand-over. */
class ControllerStateSynchronised : public ParamsTest::FreshSingletons
{
protected:
    ControllerStateSynchronised() : mProduct(ContentOptions{true}) {}
    void SetUp() override { ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text(); }

    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
};

TEST_F(ControllerStateSynchronised, StateRestoreHandsOverWithTheProcessor)
{
    ParamsTest::ConfigureLog("state notice\n");
    Velmora::WrapperLib::BaseController& controller = *mHosted.controller;
    // Differs from the default of 0.75, so it shows below whether a state was applied or ignored.
    controller.SetParamFromX(2, kDepth, ParamValue(0.25f));
    IPtr<MemoryStream> saved = owned(new MemoryStream());
    ASSERT_EQ(controller.getState(saved), kResultOk);

    HostedController other;
    ASSERT_EQ(other.Initialize(), kResultOk);
    // Drops what initialization sent, so that front() is the first message of the restore.
    other.peer->mValues.clear();
    EXPECT_EQ(other.controller->setComponentState(StreamOf(BytesOf(*saved))), kResultOk);
    EXPECT_FLOAT_EQ(other.ValueOf(kDepth), 0.75f) << "the processor's state is not applied with synchronisation";

    EXPECT_EQ(other.controller->setState(StreamOf(BytesOf(*saved))), kResultOk);
    EXPECT_TRUE(mLog.Contains("[SYNCHRO] Controller state received host= "));
    // The status is 2 while the controller waits and becomes 5 once the processor has answered.
    // The exchange on the synchronisation parameter runs: controller sends 0.1, processor answers
    // 0.4, controller replies 0.2.
    EXPECT_EQ(other.controller->GetStateSynchroStatus(), 2);
    EXPECT_TRUE(other.controller->IsLoadingState());
    EXPECT_FLOAT_EQ(other.ValueOf(kDepth), 0.25f);
    ASSERT_FALSE(other.peer->mValues.empty());
    EXPECT_EQ(static_cast<std::int32_t>(other.peer->mValues.front().id), kSynchro);
    EXPECT_FLOAT_EQ(other.peer->mValues.front().AsFloat(), 0.1f);
    for (const FakeProcessorPeer::Value& value : other.peer->mValues)
        EXPECT_EQ(static_cast<std::int32_t>(value.id), kSynchro) << "nothing but the synchronisation while loading";

    // The call still returns kResultOk, so the sender is not told that its value was dropped. The
    // same 0.5 goes through at the end, when loading is over.
    EXPECT_EQ(other.FromProcessor(kDepth, 0.5f), kResultOk);
    EXPECT_FLOAT_EQ(other.ValueOf(kDepth), 0.25f) << "processor values are dropped until it is done";
    // Cleared again so that exactly one reply to the processor's answer can be counted.
    other.peer->mValues.clear();
    EXPECT_EQ(other.FromProcessor(kSynchro, 0.4f), kResultOk);
    EXPECT_TRUE(mLog.Contains("[SYNCHRO] C<-P : Processor done"));
    EXPECT_EQ(other.controller->GetStateSynchroStatus(), 5);
    EXPECT_FALSE(other.controller->IsLoadingState());
    ASSERT_EQ(other.peer->ValuesOf(kSynchro).size(), 1u);
    EXPECT_FLOAT_EQ(other.peer->ValuesOf(kSynchro)[0].AsFloat(), 0.2f);
    EXPECT_EQ(other.FromProcessor(kDepth, 0.5f), kResultOk);
    EXPECT_FLOAT_EQ(other.ValueOf(kDepth), 0.5f);
}

/** A host context that names itself. */
class NamedHost : public Vst::HostApplication
{
public:
    // Keeps only the pointer, so the text must outlive the host; the string literals used here do.
    explicit NamedHost(const char* name) : mName(name) {}
    tresult PLUGIN_API getName(Vst::String128 name) override
    {
        UString(name, 128).fromAscii(mName);
        return kResultTrue;
    }

private:
    const char* mName;
};

TEST_F(ControllerStateSynchronised, TheWrapperHostsFirstStateIsIgnored)
{
    ParamsTest::ConfigureLog("state notice\n");
    mHosted.controller->SetParamFromX(2, kDepth, ParamValue(0.25f));
    IPtr<MemoryStream> saved = owned(new MemoryStream());
    ASSERT_EQ(mHosted.controller->getState(saved), kResultOk);
    for (const char* name : {"Velmora AAX Wrapper", "Another Host"})
    {
        SCOPED_TRACE(name);
        HostedController other;
        // The host has to be replaced before Initialize, because its name decides how the first
        // state is treated.
        other.host = owned(new NamedHost(name));
        ASSERT_EQ(other.Initialize(), kResultOk);
        // Without this the "IGNORED" line from the wrapper's turn would still be in the log and
        // fail the check for the other host.
        mLog.Clear();
        EXPECT_EQ(other.controller->setState(StreamOf(BytesOf(*saved))), kResultOk);
        const bool wrapper = std::string(name) == "Velmora AAX Wrapper";
        EXPECT_EQ(mLog.Contains("[SYNCHRO] Controller state already received : IGNORED"), wrapper);
        // The ignored state leaves Depth at its default of 0.75; any other host gets the saved
        // 0.25 at once.
        EXPECT_FLOAT_EQ(other.ValueOf(kDepth), wrapper ? 0.75f : 0.25f);
        EXPECT_EQ(other.controller->setState(StreamOf(BytesOf(*saved))), kResultOk);
        EXPECT_FLOAT_EQ(other.ValueOf(kDepth), 0.25f) << "the second state is applied";
    }
}

} // namespace
