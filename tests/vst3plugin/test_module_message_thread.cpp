// The module's own JUCE message thread: the built harven_vst3.so opened as Linux hosts open it,
// with no run loop (no editor, as in Ardour or JUCE's hosting while the editor is closed), then
// with an editor whose frame offers one, then unloaded.
#include <gtest/gtest.h>

#include "platform/vst3/JuceMessageThread.h"
#include "vst3plugin/ModuleHost.h"

using namespace Steinberg;
using namespace ModuleHost;

namespace {

const std::string kThreadName = Platform::JuceMessageThread::kThreadName;
// Threads the module's thread starts carry its name until they name themselves (ThreadNames):
// counts are waited for.

class ModuleMessageThread : public LoadedModule
{
protected:
    void SetUp() override
    {
        LoadedModule::SetUp();
        ASSERT_TRUE(Symbol<bool (*)(void*)>("ModuleEntry")(mLibrary));
        mFactory = Symbol<IPluginFactory* (*)()>("GetPluginFactory")();
        ASSERT_NE(mFactory, nullptr);
    }
    void TearDown() override { Unload(); }

    /** The host's unload: the factory released, the module's exit, the library closed. */
    void Unload()
    {
        if (mLibrary == nullptr)
            return;
        if (mFactory != nullptr)
            mFactory->release();
        mFactory = nullptr;
        Symbol<bool (*)()>("ModuleExit")();
        LoadedModule::TearDown();
    }

    /** Plays batches of eight blocks on a thread of the host's; after each, waits (pumping the
        host's loop when there is one) until the controller has heard from the processor. */
    static bool PlayAndDeliver(Instance& instance, int batches, const std::function<void()>& pump = {})
    {
        for (int batch = 0; batch < batches; ++batch) {
            const int before = instance.mToController.Count();
            std::thread audio([&instance] { instance.Play(8); });
            audio.join();
            const bool heard = WaitUntil([&] {
                if (pump)
                    pump();
                return instance.mToController.Count() > before;
            });
            if (!heard) {
                ADD_FAILURE() << "nothing delivered after batch " << batch;
                return false;
            }
        }
        return true;
    }

    Vst::HostApplication mContext;
    IPluginFactory* mFactory = nullptr;
};

// Without any run loop the engine's outputs still reach the edit controller, on the module's own
// thread, as fast as the blocks make them: the output ring never fills. Several instances share
// the one thread.
TEST_F(ModuleMessageThread, DeliversTheEngineOutputsWhileNoHostLoopRuns)
{
    EXPECT_EQ(ThreadNames::Count(kThreadName), 0);
    CoutCapture log;
    {
        Instance first(mFactory, &mContext);
        Instance second(mFactory, &mContext);
        ASSERT_TRUE(first.Ready() && second.Ready());
        EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 1; }));
        // 320 blocks: more than the 256 places of the ring, if nothing drained it.
        ASSERT_TRUE(PlayAndDeliver(first, 40));
        EXPECT_GT(first.mToController.CountOn(kThreadName), 0);
    }
    EXPECT_EQ(CountOf(log.Text(), "No more space available in the parameter output queue"), 0);
}

// With nothing to deliver the module's thread sleeps: while the host plays no block (the values
// the controller sent at its start wait for the engine), and again once the blocks' outputs went
// out, a whole second passes without its waking; the next block with outputs wakes it, and they
// reach the controller. The work an instance starts with (its preset index's update) is waited
// out first.
TEST_F(ModuleMessageThread, SleepsWhileNothingIsToBeDelivered)
{
    const auto quietSecond = [] {
        long wakeUps = -1;
        for (int second = 0; second < 15 && (wakeUps < 0 || wakeUps > 1); ++second) {
            const long before = ThreadNames::SleepCount(kThreadName);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            wakeUps = ThreadNames::SleepCount(kThreadName) - before;
        }
        return wakeUps;
    };
    Instance instance(mFactory, &mContext);
    ASSERT_TRUE(instance.Ready());
    ASSERT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 1; }));
    EXPECT_LE(quietSecond(), 1) << "before any block";
    ASSERT_TRUE(PlayAndDeliver(instance, 2));
    EXPECT_LE(quietSecond(), 1) << "after the blocks";
    EXPECT_EQ(ThreadNames::Count(kThreadName), 1);
    ASSERT_TRUE(PlayAndDeliver(instance, 2));
}

// An editor's run loop takes over: the module's thread is gone once the frame is set, the host's
// thread pumping its loop delivers; when the view goes, the module's thread serves again.
TEST_F(ModuleMessageThread, HandsOverToAnEditorsRunLoopAndBack)
{
    const std::string hostThread = ThreadNames::Current();
    Instance instance(mFactory, &mContext);
    ASSERT_TRUE(instance.Ready());
    ASSERT_TRUE(PlayAndDeliver(instance, 2));
    EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 1; }));

    IPlugView* view = instance.mController->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    RunLoop loop;
    Frame frame;
    frame.mRunLoop = &loop;
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 0; }));
    EXPECT_GT(loop.NbHandlers(), 0u);
    EXPECT_EQ(loop.NbTimers(), 1u);
    const int onHost = instance.mToController.CountOn(hostThread);
    const int onModule = instance.mToController.CountOn(kThreadName);
    ASSERT_TRUE(PlayAndDeliver(instance, 4, [&loop] { loop.Pump(); }));
    EXPECT_GT(instance.mToController.CountOn(hostThread), onHost);
    EXPECT_EQ(instance.mToController.CountOn(kThreadName), onModule);

    view->setFrame(nullptr);
    view->release();
    EXPECT_EQ(loop.NbHandlers(), 0u);
    EXPECT_EQ(loop.NbTimers(), 0u);
    EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 1; }));
    ASSERT_TRUE(PlayAndDeliver(instance, 4));
    EXPECT_GT(instance.mToController.CountOn(kThreadName), onModule);
}

// No thread of the module outlives its use: the last instance's end stops it, the module's exit
// stops it also under an instance the host forgot, and nothing is left once the module is closed.
TEST_F(ModuleMessageThread, StopsWithTheLastInstanceAndAtTheModuleExit)
{
    {
        Instance instance(mFactory, &mContext);
        ASSERT_TRUE(instance.Ready());
        EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 1; }));
    }
    EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 0; }));

    {
        Instance forgotten(mFactory, &mContext);
        ASSERT_TRUE(forgotten.Ready());
        EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 1; }));
        ASSERT_TRUE(Symbol<bool (*)()>("ModuleExit")());
        EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 0; }));
        // The host comes back to the module before it ends the instance.
        ASSERT_TRUE(Symbol<bool (*)(void*)>("ModuleEntry")(mLibrary));
    }
    EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 0; }));

    {
        Instance instance(mFactory, &mContext);
        ASSERT_TRUE(instance.Ready());
        EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 1; }));
    }
    Unload();
    EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(kThreadName) == 0; }));
}

} // namespace
