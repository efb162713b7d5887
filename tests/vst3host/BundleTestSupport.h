#pragma once
// The fixture of the tests that drive the built bundle through JUCE's VST3 hosting: the bundle
// scanned once per test, and instances created at the tests' rate and block size.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "tools/vst3host/Vst3TestHost.h"

namespace BundleTest {

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

/** A fresh, empty home folder made the process's HOME before the plug-in is first loaded, so the
    user's data folder (presets, database, settings) starts empty and the tester's stays untouched. */
class ScratchHome
{
public:
    ScratchHome()
        : mPath((boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("harven-home-%%%%%%%%"))
                    .string())
    {
        boost::filesystem::create_directories(mPath);
        ::setenv("HOME", mPath.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
    }
    ~ScratchHome()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(mPath, ignored);
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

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

    ScratchHome mHome;
    Velmora::Tools::Vst3TestHost mHost;
    std::vector<juce::PluginDescription> mDescriptions;
};

} // namespace BundleTest
