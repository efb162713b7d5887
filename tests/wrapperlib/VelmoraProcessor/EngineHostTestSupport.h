#pragma once
// Helpers for the engine host tests: an in-process engine processor whose answers a test sets,
// the stub engine modules' event recorder, and a
// resources folder holding links to the engine modules.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "basictools/Resources.h"
#include "processor/shell/ProcessorInterfaces.h"
#include "wrapperlib/Params/ParamsTestSupport.h"

namespace EngineHostTest {

using namespace Velmora;
using ParamsTest::TableModifier;

/** One parameter of a FakeProcessor. */
struct FakeParam
{
    std::uint32_t mId;
    std::string mName;
    std::int32_t mValuesNb = 0;
};

/** An engine processor living in the test: its parameters and its answers are the test's. */
class FakeProcessor : public Processor::IProcessor
{
public:
    std::vector<FakeParam> mParams;
    bool mInitializeResult = true;
    bool mTerminateResult = true;
    std::int32_t mFailInfoAt = -1;         ///< GetParamInfo fails for this index
    std::atomic<int> mTerminateCalls{0};
    std::atomic<int> mProcessCalls{0};
    bool* mDeleted = nullptr;              ///< set true by the destructor
    int* mTerminateCount = nullptr;        ///< counts Terminate calls beyond the processor's life

    /** While set, Terminate waits until ReleaseTerminate (and tells WaitInTerminate it is in). */
    bool mHoldTerminate = false;

    ~FakeProcessor() override
    {
        if (mDeleted != nullptr)
            *mDeleted = true;
    }

    const Processor::ProcessorInfo* GetInfo() override { return &mInfo; }
    bool Process(Processor::ProcessData&) override
    {
        ++mProcessCalls;
        return true;
    }
    bool SetSampleRate(const float*) override { return true; }
    bool Initialize(Processor::IProcessorHandler*) override
    {
        mInfo.mParameterNumber = static_cast<std::int32_t>(mParams.size());
        mInfo.mOutputNumber = 2;
        return mInitializeResult;
    }
    bool Terminate() override
    {
        ++mTerminateCalls;
        if (mTerminateCount != nullptr)
            ++*mTerminateCount;
        if (mHoldTerminate) {
            std::unique_lock<std::mutex> lock(mMutex);
            mInTerminate = true;
            mChanged.notify_all();
            mChanged.wait(lock, [this] { return mReleased; });
        }
        return mTerminateResult;
    }
    void WaitInTerminate()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mInTerminate; });
    }
    void ReleaseTerminate()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleased = true;
        mChanged.notify_all();
    }
    bool GetParameter(std::uint32_t, float& value) override
    {
        value = 0.0f;
        return true;
    }
    bool SetParameter(std::uint32_t, float) override { return true; }
    bool GetParamInfoById(std::uint32_t, Processor::ParamInfo&) override { return false; }
    bool GetParamInfo(std::uint32_t index, std::uint32_t& id, Processor::ParamInfo& info) override
    {
        if (static_cast<std::int32_t>(index) == mFailInfoAt || index >= mParams.size())
            return false;
        id = mParams[index].mId;
        // A name of 256 characters or more fills the field without a closing zero, as an engine may.
        std::memcpy(info.mName, mParams[index].mName.data(), std::min(mParams[index].mName.size(), sizeof info.mName));
        info.mValuesNb = mParams[index].mValuesNb;
        return true;
    }

private:
    Processor::ProcessorInfo mInfo;
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mInTerminate = false;
    bool mReleased = false;
};

/** Hands out one prepared FakeProcessor (then none). */
class FakeFactory : public Processor::IProcessorFactory
{
public:
    explicit FakeFactory(FakeProcessor* processor) : mProcessor(processor) {}
    Processor::IProcessor* CreateProcessor() override
    {
        Processor::IProcessor* processor = mProcessor;
        mProcessor = nullptr;
        return processor;
    }

private:
    char mTexts[3 * kFactoryTextSize] = {};
    FakeProcessor* mProcessor;
};

/** One event a stub engine module reported. */
struct StubEvent
{
    std::string mEvent;
    std::uint32_t mId;
    float mValue;
};

/** The events the stub modules report while a recorder is installed. */
inline std::vector<StubEvent>& StubEvents()
{
    static std::vector<StubEvent> events;
    return events;
}

inline void RecordStubEvent(const char* event, std::uint32_t id, float value)
{
    StubEvents().push_back({event, id, value});
}

/** A fresh folder made the resources folder, with links named after the engine modules. */
class EngineFolder
{
public:
    EngineFolder()
        : mPath(std::filesystem::temp_directory_path() /
                ("harven-engines-" + std::to_string(::getpid()) + "-" + std::to_string(sCount++)))
    {
        std::filesystem::create_directories(mPath);
        Resources::Instance()->SetResourcesFolder(mPath.string());
    }
    ~EngineFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    EngineFolder(const EngineFolder&) = delete;
    EngineFolder& operator=(const EngineFolder&) = delete;

    /** Links `name` in the folder to the module at `target`. */
    void Link(const std::string& name, const std::string& target)
    {
        std::filesystem::create_symlink(target, mPath / name);
    }
    /** A stub module of the test build ("harven_stub_engine.so" ...). */
    void LinkStub(const std::string& name) { Link(name, std::string(HARVEN_ENGINE_STUBS_DIR) + "/" + name); }
    void Write(const std::string& name, const std::string& content)
    {
        std::FILE* file = std::fopen((mPath / name).c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    std::string Path() const { return mPath.string(); }

private:
    static inline int sCount = 0;
    std::filesystem::path mPath;
};

} // namespace EngineHostTest
