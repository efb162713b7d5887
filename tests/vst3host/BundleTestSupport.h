#pragma once
// The fixture of the tests that drive the built bundle through JUCE's VST3 hosting: the bundle
// scanned once per test, and instances created at the tests' rate and block size.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tools/vst3host/Vst3TestHost.h"

namespace BundleTest {

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

class BundleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        mDescriptions = mHost.Scan(HARVEN_VST3_BUNDLE, error);
        ASSERT_FALSE(mDescriptions.empty()) << error;
    }

    std::unique_ptr<juce::AudioPluginInstance> Create()
    {
        juce::String error;
        auto instance = mHost.Create(mDescriptions.front(), kRate, kBlock, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    Velmora::Tools::Vst3TestHost mHost;
    std::vector<juce::PluginDescription> mDescriptions;
};

} // namespace BundleTest
