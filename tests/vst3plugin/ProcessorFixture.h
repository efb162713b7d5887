#pragma once
// A BaseProcessor on the product's content file, with the two loading parameters the product does
// not use added to its internal list, in a temporary resources folder of its own; the engine module
// is found beside the build's engine target. Each test is its own process, so the process-wide
// content is parsed afresh for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "platform/Platform.h"
#include "platform/vst3/HostProcessing.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "wrapperlib/src/VST3/BaseProcessor.h"

#include "wrapperlib/Params/ParamsTestSupport.h"

namespace ProcessorTesting {

/** One host block of stereo output with its own event and parameter lists. */
struct HostBlock
{
    explicit HostBlock(int frames, float fill = -1.0f)
        : mLeft(static_cast<size_t>(frames), fill), mRight(static_cast<size_t>(frames), fill)
    {
        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mBus.numChannels = 2;
        mBus.channelBuffers32 = mChannels;
        mData.numSamples = frames;
        mData.symbolicSampleSize = Steinberg::Vst::kSample32;
        mData.numOutputs = 1;
        mData.outputs = &mBus;
        mData.inputEvents = &mEvents;
        mData.inputParameterChanges = &mChanges;
    }

    void AddNoteOn(Steinberg::int16 pitch, float velocity, Steinberg::int32 offset = 0)
    {
        Steinberg::Vst::Event event{};
        event.type = Steinberg::Vst::Event::kNoteOnEvent;
        event.sampleOffset = offset;
        event.noteOn = {0, pitch, 0.0f, velocity, 0, -1};
        mEvents.addEvent(event);
    }

    void SetParameter(Steinberg::Vst::ParamID id, double value, Steinberg::int32 offset = 0)
    {
        Steinberg::int32 index = 0;
        mChanges.addParameterData(id, index)->addPoint(offset, value, index);
    }

    double Energy() const
    {
        double sum = 0.0;
        for (size_t i = 0; i < mLeft.size(); ++i)
            sum += static_cast<double>(mLeft[i]) * mLeft[i] + static_cast<double>(mRight[i]) * mRight[i];
        return sum;
    }

    /** The largest magnitude of either channel. */
    float Peak() const
    {
        float peak = 0.0f;
        for (size_t i = 0; i < mLeft.size(); ++i)
            peak = std::max({peak, std::fabs(mLeft[i]), std::fabs(mRight[i])});
        return peak;
    }

    bool IsZero() const
    {
        for (size_t i = 0; i < mLeft.size(); ++i)
            if (mLeft[i] != 0.0f || mRight[i] != 0.0f)
                return false;
        return true;
    }

    std::vector<float> mLeft, mRight;
    float* mChannels[2] = {nullptr, nullptr};
    Steinberg::Vst::AudioBusBuffers mBus{};
    Steinberg::Vst::HostEventList mEvents{64};
    Steinberg::Vst::HostParameterChanges mChanges{16, 8};
    Steinberg::Vst::ProcessData mData{};
};

class ProcessorTest : public ParamsTest::FreshSingletons
{
protected:
    static constexpr Steinberg::int32 kInternal = static_cast<Steinberg::int32>(0x80000000u);

    void SetUp() override
    {
        mFolder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("harven-processor-%%%%-%%%%");
        boost::filesystem::create_directories(mFolder / "resources");
        WriteContent(MakeContent());
        // The user's data folder (settings, presets) under a home of the test's own.
        Platform::SetHomeFolderOverride((mFolder / "home").string());
        Velmora::Resources::DestroyInstance();
        Velmora::Resources* resources = Velmora::Resources::Instance();
        resources->AddNewResourcesPath(HARVEN_PROCESSOR_FOLDER);
        resources->SetResourcesFolder((mFolder / "resources").string());
        mProcessor = new Velmora::WrapperLib::BaseProcessor();
    }

    void TearDown() override
    {
        if (mProcessor != nullptr) {
            if (mInitialised)
                mProcessor->terminate();
            mProcessor->release();
        }
        Platform::SetHomeFolderOverride("");
        boost::system::error_code error;
        boost::filesystem::remove_all(mFolder, error);
    }

    /** The content file the test's processor reads. */
    virtual std::string MakeContent() { return Content(); }

    /** The product's content with "PresetLoading" and "EngineLoading" appended to the internal list. */
    static std::string Content()
    {
        std::ifstream file(std::string(HARVEN_SOURCE_DIR) + "/resources/harven_vst3.xml");
        std::stringstream text;
        text << file.rdbuf();
        std::string content = text.str();
        const std::string end = "</internal>";
        const size_t at = content.rfind(end);
        // The internal list's ids run from 0 without gaps; the new ones follow the last.
        const size_t last = content.rfind("paramid=\"", at);
        const int next = std::stoi(content.substr(last + 9)) + 1;
        std::ostringstream added;
        const char* const names[] = {"PresetLoading", "EngineLoading"};
        for (int i = 0; i < 2; ++i)
            added << "<param name=\"" << names[i] << "\" processor_instance=\"harven\""
                  << " processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" defaultvalnorm=\"0\" savedinstate=\"0\""
                  << " savedinpreset=\"0\" paramid=\"" << next + i << "\"/>\n";
        content.insert(at, added.str());
        return content;
    }

    void WriteContent(const std::string& content)
    {
        const std::string name = PathTools::RemoveExtension(PathTools::FileName(GetDyLibFullPath()));
        std::ofstream((mFolder / "resources" / (name + ".xml")).string()) << content;
    }

    /** initialize and a 44.1 kHz set-up for blocks of up to 512 frames. */
    void Initialise()
    {
        ASSERT_EQ(mProcessor->initialize(&mHostContext), Steinberg::kResultOk);
        mInitialised = true;
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 44100.0};
        ASSERT_EQ(mProcessor->setupProcessing(setup), Steinberg::kResultOk);
    }

    /** The id of a parameter by name in slot 0. */
    Steinberg::int32 IdOf(const std::string& name) const
    {
        std::uint32_t id = 0;
        EXPECT_TRUE(mProcessor->GetDescProxy().FindParamIdByName(0, name, id)) << name;
        return static_cast<Steinberg::int32>(id);
    }

    bool SetFloat(Steinberg::int32 id, float value, std::int32_t changeType = 2)
    {
        return mProcessor->SetInternalValue(id, sizeof value, &value, changeType);
    }

    boost::filesystem::path mFolder;
    /** The host context; the SDK's host application counts no references: its owner deletes it. */
    Steinberg::Vst::HostApplication mHostContext;
    Velmora::WrapperLib::BaseProcessor* mProcessor = nullptr;
    bool mInitialised = false;
};

} // namespace ProcessorTesting
