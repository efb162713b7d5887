/*
 * Checks an edit controller from creation through initialize and terminate to a second start, and
 * what its preferences carry from one life to the next. The fixture sets up a product folder and a
 * log capture, and the tests build their controllers on top of them. Several results show up only
 * as log text, so rewording those messages breaks tests here. Preferences pass between controllers
 * through plugin.pref.xml in the folder's tmp, so a test that supplies its own file writes it
 * before it calls Initialize.
 */
#include <gtest/gtest.h>

#include "ControllerTestSupport.h"

namespace {

using namespace Steinberg;
using ControllerTest::HostedController;
using Velmora::WrapperLib::BaseController;

class ControllerLifecycle : public ParamsTest::FreshSingletons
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
    // The last path pins two limits: the dot in "x.d" is not taken for an extension, and "lib" is
    // dropped once, so "liblib.so" gives "lib" and not an empty name.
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
    // owned takes over the reference that createInstance returns without adding one. The
    // static_cast makes no query, so it holds only while the returned FUnknown is the base of the
    // IEditController part.
    IPtr<Vst::IEditController> controller = owned(static_cast<Vst::IEditController*>(unknown));
    for (const FUID* iid : {&Vst::IMidiMapping::iid, &Vst::IUnitInfo::iid, &Vst::IEditController2::iid,
                            &Vst::IConnectionPoint::iid, &IPluginBase::iid})
    {
        void* object = nullptr;
        EXPECT_EQ(controller->queryInterface(*iid, &object), kResultOk);
        ASSERT_NE(object, nullptr);
        // A successful queryInterface adds a reference, which has to be given back here or the
        // controller would outlive its IPtr.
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
    // Calling terminate on the controller directly leaves HostedController's initialized flag set,
    // so its destructor calls terminate again and a repeated call has to be harmless.
    first.controller->terminate();
    EXPECT_TRUE(mLog.Contains("JUCE shutdowned asked, still 1 running."));
    EXPECT_FALSE(mLog.Contains("JUCE SHUTDOWN GUI"));
    second.controller->terminate();
    EXPECT_TRUE(mLog.Contains("JUCE SHUTDOWN GUI 0 instance"));
}

TEST_F(ControllerLifecycle, InitializeAfterTerminateGivesAWorkingControllerAgain)
{
    HostedController hosted;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_EQ(hosted.Initialize(), kResultOk) << mLog.Text();
        // Five parameters from the vst section (ids 0 to 4), the program change (id 5) and 2080
        // helpers from id 6 on make 2086. The same object runs both rounds, so anything left over
        // from the first would change the second count.
        EXPECT_EQ(hosted.controller->getParameterCount(), 5 + 1 + 2080);
        EXPECT_EQ(hosted.controller->getUnitCount(), 1);
        EXPECT_TRUE(hosted.controller->SetParamFromX(2, ControllerTest::kVolume, Velmora::WrapperLib::ParamValue(0.25f)));
        EXPECT_FLOAT_EQ(hosted.ValueOf(ControllerTest::kVolume), 0.25f);
        ASSERT_EQ(hosted.Terminate(), kResultOk);
        EXPECT_EQ(hosted.controller->getParameterCount(), 0) << "terminate empties the container";
        EXPECT_FALSE(hosted.controller->IsInitialized());
    }
}

TEST_F(ControllerLifecycle, WithoutContentFileInitializeFails)
{
    Velmora::Resources::DestroyInstance();
    // Has to exist before the controller, whose constructor already looks for the content file:
    // both log lines below are expected before Initialize is called.
    ControllerTest::ProductFolder empty({}, false);
    HostedController hosted;
    EXPECT_TRUE(mLog.Contains("[XML] File not found, unlock and exit."));
    EXPECT_TRUE(mLog.Contains("[LOG] ## filename = " + ControllerTest::ProductFolder::ContentFileName()));
    EXPECT_EQ(hosted.Initialize(), kResultFalse);
    EXPECT_FALSE(hosted.controller->IsInitialized());
    // Leaves only terminate's own lines for the last check. Terminate can be called because
    // HostedController sets its flag whatever initialize returned.
    mLog.Clear();
    EXPECT_EQ(hosted.Terminate(), kResultOk);
    EXPECT_FALSE(mLog.Contains("Failed to save preferences")) << "a failed initialize saves nothing on terminate";
}

TEST_F(ControllerLifecycle, PreferenceParametersAreSavedOnTerminateAndAppliedAtTheNextStart)
{
    {
        HostedController first;
        ASSERT_EQ(first.Initialize(), kResultOk);
        first.controller->SetParamFromX(0, ControllerTest::kBrightness, Velmora::WrapperLib::ParamValue(0.125f));
        EXPECT_NE(ReadTextFile(mProduct.Tmp() + "/plugin.pref.xml").find("value=\"0.125000\""), std::string::npos)
            << "an initialized controller writes a changed preference at once";
        first.controller->SetParamFromX(2, ControllerTest::kBrightness, Velmora::WrapperLib::ParamValue(0.375f));
        ASSERT_EQ(first.Terminate(), kResultOk);
    }
    const std::string text = ReadTextFile(mProduct.Tmp() + "/plugin.pref.xml");
    // 0.375 is exact in binary, so its six-decimal text can be compared literally.
    EXPECT_NE(text.find("<param name=\"Brightness\" value=\"0.375000\"/>"), std::string::npos) << text;
    EXPECT_EQ(text.find("Volume"), std::string::npos) << "only parameters marked for the preferences";

    HostedController second;
    ASSERT_EQ(second.Initialize(), kResultOk);
    EXPECT_FLOAT_EQ(second.ValueOf(ControllerTest::kBrightness), 0.375f);
}

TEST_F(ControllerLifecycle, ACorruptPreferencesFileIsReportedAndNothingOfItIsApplied)
{
    // The Brightness entry is well formed and comes before the broken one. If entries were applied
    // while being read, it would end at 0.9 and not at its initial 0.5.
    WriteTextFile(mProduct.Tmp() + "/plugin.pref.xml",
                  "<rootnode><param name=\"Brightness\" value=\"0.9\"/><param name=\"Volume\"/></rootnode>");
    HostedController hosted;
    EXPECT_EQ(hosted.Initialize(), kResultOk);
    EXPECT_TRUE(mLog.Contains("[XML] Error on parse preferences file " + mProduct.Tmp() + "/plugin.pref.xml : "));
    EXPECT_FLOAT_EQ(hosted.ValueOf(ControllerTest::kBrightness), 0.5f);
}

// A stored value that is not a normalised number reaches no parameter; the other values apply.
TEST_F(ControllerLifecycle, PreferenceValuesOutsideZeroToOneAreNotApplied)
{
    // NaN fails both "below 0" and "above 1", so a range check written as those two comparisons
    // would let it through; 1e30 is a finite float that is merely too large.
    for (const char* bad : {"nan", "-5", "1e30"})
    {
        SCOPED_TRACE(bad);
        // Written anew in each round because the previous round's terminate saves the preferences.
        // Volume is not marked for them, yet its stored value is applied: the mark limits saving,
        // not loading.
        WriteTextFile(mProduct.Tmp() + "/plugin.pref.xml", std::string("<rootnode><param name=\"Brightness\" value=\"") +
                                                               bad + "\"/><param name=\"Volume\" value=\"0.25\"/></rootnode>");
        HostedController hosted;
        ParamsTest::LogCapture log; // the logger of this controller's life
        ASSERT_EQ(hosted.Initialize(), kResultOk);
        EXPECT_FLOAT_EQ(hosted.ValueOf(ControllerTest::kBrightness), 0.5f);
        EXPECT_FLOAT_EQ(hosted.ValueOf(ControllerTest::kVolume), 0.25f);
        EXPECT_TRUE(log.Contains("param Brightness has the value \"" + std::string(bad) + "\", not a number in 0..1"));
        // Terminates while the round's log capture still exists; the destructor of hosted would do
        // it after the capture, declared later, is gone.
        hosted.Terminate();
    }
}

} // namespace
