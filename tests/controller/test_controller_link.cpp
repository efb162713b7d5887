/*
 * Checks the traffic between the controller, the processor and the host: what is applied, what is
 * sent on, what is refused and on which thread listeners hear of it. Values come in through notify
 * or setParamNormalized, and the fake peer and component handler record anything that leaves. On
 * the test's own thread a change takes effect at once; from another thread it waits until
 * DeliverPostedMessages runs the message loop. The threading tests therefore join the host thread,
 * check that nothing has changed, deliver, and check again.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "ControllerTestSupport.h"

namespace {

using namespace Steinberg;
using namespace ControllerTest;
using Velmora::WrapperLib::ParamValue;

/** The bytes of a data parameter's value in the controller. */
std::vector<std::uint8_t> BytesOf(HostedController& hosted, std::int32_t id)
{
    // The reference points into the live parameter, so the bytes are copied out and the result
    // stays valid when the value changes later.
    const ParamValue& value = hosted.controller->GetParamInterface(id)->GetValue();
    const void* data = nullptr;
    std::int32_t size = 0;
    value.GetData(data, size);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

// Member order matters: the folder and the log capture exist before the controller is built and
// outlive it, so the terminate in its destructor still finds both. A failed ASSERT in SetUp keeps
// the test body from running.
class ControllerLink : public ParamsTest::FreshSingletons
{
protected:
    void SetUp() override { ASSERT_EQ(mHosted.Initialize(), kResultOk) << mLog.Text(); }

    ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
    HostedController mHosted;
};

TEST_F(ControllerLink, ProcessorValuesUpdateTheControllerAndGoNowhereElse)
{
    // Depth starts at 0.75, so 0.125 can only come from the message. Sequence is declared with a
    // datasize of 8, which the eight bytes below match.
    EXPECT_EQ(mHosted.FromProcessor(kDepth, 0.125f), kResultOk);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kDepth), 0.125f);
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(mHosted.FromProcessor(kSequence, bytes.data(), 8), kResultOk);
    EXPECT_EQ(BytesOf(mHosted, kSequence), bytes);
    EXPECT_TRUE(mHosted.peer->mValues.empty()) << "nothing goes back to the processor";
    EXPECT_TRUE(mHosted.handler->mEdits.empty()) << "nor to the host";
}

TEST_F(ControllerLink, NotifyAnswersFalseForBadMessagesAndUnknownIds)
{
    // Three stages of refusal: no message at all, a message with a foreign id, and a well-formed
    // one whose parameter id is unknown. The last raises an exception inside the controller, which
    // notify has to turn into kResultFalse so that it does not reach the host.
    EXPECT_EQ(mHosted.controller->notify(nullptr), kResultFalse);
    EXPECT_TRUE(mLog.Contains("input message ptr is null"));
    IPtr<Vst::HostMessage> other = owned(new Vst::HostMessage());
    other->setMessageID("somethingelse");
    EXPECT_EQ(mHosted.controller->notify(other), kResultFalse);
    EXPECT_TRUE(mLog.Contains("could not convert message"));
    EXPECT_EQ(mHosted.FromProcessor(static_cast<std::int32_t>(0x80000000u + 999), 1.0f), kResultFalse);
    EXPECT_TRUE(mLog.Contains("exception when sending message")) << "Param Null is caught";
}

TEST_F(ControllerLink, ProcessorValuesBeforeInitializeAreDropped)
{
    HostedController fresh;
    const float value = 0.5f;
    // A dropped value still answers kResultOk, so the log line is the only sign of the drop.
    EXPECT_EQ(fresh.FromProcessor(kDepth, &value, sizeof(value)), kResultOk);
    EXPECT_TRUE(mLog.Contains("[P->C] do not process as Controller not yet initialized [Id:"));
}

/** Records on which threads it is told of changes. */
struct ThreadRecordingListener : Velmora::WrapperLib::IParamListener
{
    void OnParamChanged(std::uint32_t, const ParamValue& value, std::int32_t) override
    {
        // Guards against callbacks from two threads at once. The tests read the vectors without
        // the lock, which holds because they do so after the host thread has been joined.
        std::lock_guard<std::mutex> lock(mutex);
        threads.push_back(std::this_thread::get_id());
        values.push_back(value.GetFloat());
    }
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    std::vector<float> values;
};

TEST_F(ControllerLink, ChangesFromAnotherThreadArePostedToTheMessageThread)
{
    ThreadRecordingListener volume, depth;
    mHosted.controller->AddParamListener(kVolume, &volume, nullptr);
    mHosted.controller->AddParamListener(kDepth, &depth, nullptr);
    std::thread host([this] {
        EXPECT_EQ(mHosted.controller->setParamNormalized(kVolume, 0.8), kResultOk);
        EXPECT_EQ(mHosted.FromProcessor(kDepth, 0.3f), kResultOk);
    });
    // Joining first makes the empty lists below conclusive: both calls have returned kResultOk by
    // then, and their changes are still waiting.
    host.join();
    EXPECT_TRUE(volume.threads.empty()) << "nothing applied on the calling thread";
    EXPECT_TRUE(depth.threads.empty());
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kDepth), 0.75f);

    DeliverPostedMessages();
    ASSERT_EQ(volume.threads.size(), 1u);
    ASSERT_EQ(depth.threads.size(), 1u);
    EXPECT_EQ(volume.threads[0], std::this_thread::get_id()) << "applied on the message thread";
    EXPECT_EQ(depth.threads[0], std::this_thread::get_id());
    EXPECT_FLOAT_EQ(volume.values[0], 0.8f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kDepth), 0.3f);
    EXPECT_FALSE(mLog.Contains("AIE AIE AIE")) << "SetParamFromX ran on the message thread";
    // The controller was given plain pointers to listeners on this stack frame, and the fixture's
    // controller outlives the test body, so they are removed before they go out of scope.
    mHosted.controller->RemoveParamListener(kVolume, &volume);
    mHosted.controller->RemoveParamListener(kDepth, &depth);
}

// A host thread sets a parameter 500 times, then a data parameter, then the first once more: the
// message thread is told of the first parameter's latest value, not of every change, and of it
// after the data value posted before it; the data value arrives whole.
TEST_F(ControllerLink, ChangesFromAnotherThreadCoalesceAndKeepTheirOrder)
{
    ThreadRecordingListener volume, cutoff;
    mHosted.controller->AddParamListener(kVolume, &volume, nullptr);
    mHosted.controller->AddParamListener(kCutoff, &cutoff, nullptr);
    const std::vector<std::uint8_t> bytes = {8, 7, 6, 5, 4, 3, 2, 1};
    std::thread host([&] {
        for (int i = 1; i <= 500; ++i)
        {
            mHosted.controller->setParamNormalized(kVolume, i / 1000.0);
            // The last round gives 500 / 1000.0 = 0.5, the one value Cutoff's listener should
            // hear.
            mHosted.controller->setParamNormalized(kCutoff, i / 1000.0);
        }
        // setParamNormalized carries a single number, so a data parameter is set through
        // SetInternalValue, with the host given as origin.
        mHosted.controller->SetInternalValue(kSequence, 8, bytes.data(),
                                             Velmora::WrapperLib::ChangeTypeOf(Velmora::WrapperLib::ChangeOrigin::kHost));
        mHosted.controller->setParamNormalized(kVolume, 0.75);
    });
    host.join();
    EXPECT_TRUE(volume.threads.empty()) << "nothing applied on the calling thread";

    DeliverPostedMessages();
    ASSERT_FALSE(volume.values.empty());
    // Volume is set on both sides of the data value. Two calls are accepted, 0.5 for the loop and
    // then 0.75, as is a single call with 0.75. Cutoff is not set again after the loop, so it must
    // be heard exactly once.
    EXPECT_LE(volume.values.size(), 2u) << "501 changes, coalesced";
    EXPECT_FLOAT_EQ(volume.values.back(), 0.75f);
    ASSERT_EQ(cutoff.values.size(), 1u);
    EXPECT_FLOAT_EQ(cutoff.values[0], 0.5f);
    EXPECT_FLOAT_EQ(mHosted.ValueOf(kVolume), 0.75f);
    EXPECT_EQ(BytesOf(mHosted, kSequence), bytes);
    EXPECT_FALSE(mLog.Contains("AIE AIE AIE")) << "SetParamFromX ran on the message thread";
    mHosted.controller->RemoveParamListener(kVolume, &volume);
    mHosted.controller->RemoveParamListener(kCutoff, &cutoff);
}

TEST_F(ControllerLink, SendingNeedsAPeerAndTheTransmittedFlag)
{
    const float value = 0.5f;
    // MIDI Assign is declared with transmittedtoprocessor="0". The logged idx is the id without
    // its top bit: 0x80000001 gives 1, and Depth's 0x80000009 gives 9.
    EXPECT_FALSE(mHosted.controller->SendInternalValueToProcessor(&value, 4, kMidiAssign));
    EXPECT_TRUE(mLog.Contains("BC::this message should not be send to the processor - idx = 1"));
    // Depth holds a four-byte float. The buffer here is no larger, so the size of 16 has to be
    // refused before any data is read.
    EXPECT_FALSE(mHosted.controller->SendInternalValueToProcessor(&value, 16, kDepth));
    EXPECT_TRUE(mLog.Contains("BC::incoherent datasizeof no data - idx = 9"));
    mHosted.controller->disconnect(mHosted.peer);
    EXPECT_FALSE(mHosted.controller->SendInternalValueToProcessor(&value, 4, kDepth));
    EXPECT_TRUE(mLog.Contains("BC::could not send steinberg msg - idx = 9 name : Depth"));
    // The same call succeeds once the peer is back, so the connection alone decided the refusal
    // above. It also shows that DONT_TRANSMIT_TO_ENGINE, which Depth carries, does not stop a
    // value from going to the processor.
    mHosted.controller->connect(mHosted.peer);
    EXPECT_TRUE(mHosted.controller->SendInternalValueToProcessor(&value, 4, kDepth));
}

} // namespace
