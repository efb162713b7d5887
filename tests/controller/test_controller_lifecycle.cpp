#include <gtest/gtest.h>

#include "ControllerTestSupport.h"

namespace {

using namespace Steinberg;
using ControllerTest::HostedController;
using Velmora::WrapperLib::BaseController;

class ControllerLifecycle : public ::testing::Test
{
protected:
    void SetUp() override { ParamsTest::ConfigureLog("gui notice\n"); }

    ControllerTest::ProductFolder mProduct;
    ParamsTest::LogCapture mLog;
};

TEST_F(ControllerLifecycle, ModuleBaseNameDropsLibAndTheExtension)
{
    struct Case
    {
        const char* path;
        const char* base;
    };
    const Case cases[] = {
        {"/usr/lib/libharven_vst3.so", "harven_vst3"},
        {"/x/harven_vst3.so", "harven_vst3"},
        {"/x/harven_vst3", "harven_vst3"},
        {"/x.d/liblib.so", "lib"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseController::ModuleBaseName(c.path), c.base) << c.path;
}

TEST_F(ControllerLifecycle, CreateInstanceAnswersTheControllerInterfaces)
{
    FUnknown* unknown = BaseController::createInstance(nullptr);
    ASSERT_NE(unknown, nullptr);
    IPtr<Vst::IEditController> controller = owned(static_cast<Vst::IEditController*>(unknown));
    for (const FUID* iid : {&Vst::IMidiMapping::iid, &Vst::IUnitInfo::iid, &Vst::IEditController2::iid,
                            &Vst::IConnectionPoint::iid, &IPluginBase::iid})
    {
        void* object = nullptr;
        EXPECT_EQ(controller->queryInterface(*iid, &object), kResultOk);
        ASSERT_NE(object, nullptr);
        static_cast<FUnknown*>(object)->release();
    }
}

TEST_F(ControllerLifecycle, TwoControllersShareTheGuiServicesAndTheLastOneStopsThem)
{
    HostedController first;
    HostedController second;
    first.Initialize();
    EXPECT_TRUE(mLog.Contains("JUCE INITIALIZE GUI"));
    second.Initialize();
    EXPECT_TRUE(mLog.Contains("JUCE already initialized, 1 running."));
    first.controller->terminate();
    EXPECT_TRUE(mLog.Contains("JUCE shutdowned asked, still 1 running."));
    EXPECT_FALSE(mLog.Contains("JUCE SHUTDOWN GUI"));
    second.controller->terminate();
    EXPECT_TRUE(mLog.Contains("JUCE SHUTDOWN GUI 0 instance"));
}

} // namespace
