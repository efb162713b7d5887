// A small engine module for the engine host's tests, built in several kinds:
//   HARVEN_STUB_NO_EXPORT     exports no GetProcessorFactory
//   HARVEN_STUB_NO_FACTORY    GetProcessorFactory creates nothing
//   HARVEN_STUB_NO_PROCESSOR  the factory creates no processor
//   (none of them)            a processor with four parameters that reports what is done to it
// The working kind calls the recorder the test installs through HarvenStubSetRecorder with each
// event: "initialize", "terminate", "set" (id, value), "data" (id, size), "rate" (0, rate),
// "processor deleted", "factory deleted".

#include <cstdint>
#include <cstring>

#include "processor/shell/ProcessorInterfaces.h"

#define HARVEN_STUB_EXPORT extern "C" __attribute__((visibility("default")))

using namespace Velmora::Processor;

using StubRecorder = void (*)(const char* event, std::uint32_t id, float value);

namespace {

StubRecorder sRecorder = nullptr;

void Record(const char* event, std::uint32_t id = 0, float value = 0.0f)
{
    if (sRecorder != nullptr)
        sRecorder(event, id, value);
}

struct StubParam
{
    const char* mName;
    std::int32_t mValuesNb;
    std::int32_t mType;
};

// Engine ids are 10 + index, so that a mix-up of index and id shows.
constexpr StubParam kParams[] = {
    {"Volume", 0, kType_Float}, {"Mode", 3, kType_Float}, {"Loading", 0, kType_Float}, {"Blob", 0, kType_Data}};
constexpr std::uint32_t kFirstId = 10;
constexpr std::int32_t kParamCount = static_cast<std::int32_t>(sizeof kParams / sizeof kParams[0]);

class StubProcessor : public IProcessor
{
public:
    ~StubProcessor() override { Record("processor deleted"); }
    const ProcessorInfo* GetInfo() override { return &mInfo; }
    bool Process(ProcessData& data) override
    {
        for (std::uint32_t c = 0; c < data.mNumOutputs; ++c)
            for (std::int32_t i = 0; i < data.mNumFrames; ++i)
                data.mOutputs[c][i] = 0.25f;
        return true;
    }
    bool SetSampleRate(const float* rate) override
    {
        Record("rate", 0, *rate);
        return true;
    }
    bool Initialize(IProcessorHandler*) override
    {
        Record("initialize");
        mInfo = {kParamCount, 2, 0};
        return true;
    }
    bool Terminate() override
    {
        Record("terminate");
        return true;
    }
    bool GetParameter(std::uint32_t, float& value) override
    {
        value = 0.0f;
        return true;
    }
    bool SetParameter(std::uint32_t id, float value) override
    {
        Record("set", id, value);
        return true;
    }
    bool OnParameterChange(std::uint32_t id, const void*, std::uint32_t* size) override
    {
        Record("data", id, static_cast<float>(*size));
        return true;
    }
    bool GetParamInfoById(std::uint32_t id, ParamInfo& info) override
    {
        if (id < kFirstId || id >= kFirstId + kParamCount)
            return false;
        const StubParam& param = kParams[id - kFirstId];
        std::strcpy(info.mName, param.mName);
        info.mValuesNb = param.mValuesNb;
        info.mType = param.mType;
        return true;
    }
    bool GetParamInfo(std::uint32_t index, std::uint32_t& id, ParamInfo& info) override
    {
        id = kFirstId + index;
        return GetParamInfoById(id, info);
    }

private:
    ProcessorInfo mInfo;
};

class StubFactory : public IProcessorFactory
{
public:
    StubFactory()
    {
        std::strcpy(mVersion, "0.1.0");
        std::strcpy(mVendor, "Stub Maker");
        std::strcpy(mName, "Stub Engine");
    }
    ~StubFactory() override { Record("factory deleted"); }
    IProcessor* CreateProcessor() override
    {
#if defined(HARVEN_STUB_NO_PROCESSOR)
        return nullptr;
#else
        return new StubProcessor();
#endif
    }

private:
    char mVersion[kFactoryTextSize];
    char mVendor[kFactoryTextSize];
    char mName[kFactoryTextSize];
};

} // namespace

HARVEN_STUB_EXPORT void HarvenStubSetRecorder(StubRecorder recorder) { sRecorder = recorder; }

#if !defined(HARVEN_STUB_NO_EXPORT)
HARVEN_STUB_EXPORT IProcessorFactory* GetProcessorFactory()
{
#if defined(HARVEN_STUB_NO_FACTORY)
    return nullptr;
#else
    return new StubFactory();
#endif
}
#endif
