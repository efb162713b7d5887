// ProcessDataManager on JUCE's message thread: its 20 ms timer delivers what the audio thread
// left in the output rings, with JUCE's message system kept alive by the manager itself.

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "wrapperlib/VelmoraProcessor/ExchangeTestSupport.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include "juce/StopWhen.h"

using namespace ExchangeTest;


TEST(ProcessDataManager, TimerDeliversOutputsToTheController)
{
    auto processor = std::make_unique<FakeProcessor>();
    auto manager = std::make_unique<ProcessDataManager>();
    EXPECT_FALSE(manager->SetUp(processor.get()));
    ASSERT_TRUE(manager->AddParameterPacketOnOutputQueue(ParameterRecord{kCutoff, 0, 0.25f}, 0));
    manager->GetExchange().mParamOutputQueue[1].Push(ParameterRecord{kSlot1Cutoff, 0, 0.75f});

    StopWhen stop([&] { return processor->mSent.size() >= 2; }, 1000);
    juce::MessageManager::getInstance()->runDispatchLoop();

    ASSERT_EQ(processor->mSent.size(), 2u);
    EXPECT_EQ(processor->mSent[0].mId, kCutoff);
    EXPECT_FLOAT_EQ(processor->mSent[0].Float(), 0.25f);
    EXPECT_EQ(processor->mSent[1].mId, kSlot1Cutoff);
    EXPECT_TRUE(manager->GetExchange().mParamOutputQueue[0].IsEmpty());
    manager.reset(); // stops the timer before the processor goes
}
