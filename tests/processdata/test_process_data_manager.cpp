// ProcessDataManager on JUCE's message thread: its 20 ms timer delivers what the audio thread
// left in the output rings, with JUCE's message system kept alive by the manager itself, and
// rests while nothing is left.

#include <gtest/gtest.h>

#include <thread>

#include <juce_events/juce_events.h>

#include "wrapperlib/VelmoraProcessor/ExchangeTestSupport.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include "juce/StopWhen.h"

using namespace ExchangeTest;


// The timer runs while there is something to deliver, then rests (no JUCE timer ticks); a value
// the audio thread leaves wakes it and goes out at once.
TEST(ProcessDataManager, TimerDeliversOutputsThenRestsUntilTheNextOneWakesIt)
{
    auto processor = std::make_unique<FakeProcessor>();
    auto manager = std::make_unique<ProcessDataManager>();
    EXPECT_FALSE(manager->SetUp(processor.get()));
    ASSERT_TRUE(manager->AddParameterPacketOnOutputQueue(ParameterRecord{kCutoff, 0, 0.25f}, 0));
    manager->GetExchange().mParamOutputQueue[1].Push(ParameterRecord{kSlot1Cutoff, 0, 0.75f});

    std::thread audio;
    bool rested = false;
    StopWhen stop([&] {
        if (!rested && processor->mSent.size() == 2 && !manager->isTimerRunning()) {
            rested = true;
            EXPECT_TRUE(manager->IsResting());
            audio = std::thread([&] { manager->AddParameterPacketOnOutputQueue(ParameterRecord{kCutoff, 0, 0.5f}, 0); });
        }
        return rested && processor->mSent.size() >= 3;
    }, 1000);
    juce::MessageManager::getInstance()->runDispatchLoop();
    if (audio.joinable())
        audio.join();

    ASSERT_TRUE(rested);
    ASSERT_EQ(processor->mSent.size(), 3u);
    EXPECT_EQ(processor->mSent[0].mId, kCutoff);
    EXPECT_FLOAT_EQ(processor->mSent[0].Float(), 0.25f);
    EXPECT_EQ(processor->mSent[1].mId, kSlot1Cutoff);
    EXPECT_FLOAT_EQ(processor->mSent[2].Float(), 0.5f);
    EXPECT_TRUE(manager->GetExchange().mParamOutputQueue[0].IsEmpty());
    manager.reset(); // stops the timer before the processor goes
}
