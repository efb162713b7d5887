#pragma once
// Helpers for the parameter model tests: a capture of the logger's lines, descriptor sets
// filled with named parameters and a parameter modifier over plain maps.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "log/Log.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace ParamsTest {

/** Receives every line the logger writes while alive. */
class LogCapture : public CLog::Output
{
public:
    LogCapture() { CLog::Instance()->mOutput = this; }
    ~LogCapture() { CLog::Instance()->mOutput = nullptr; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Receive(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

    /** Every line written so far, joined. */
    std::string Text() const
    {
        std::string text;
        for (const std::string& line : Lines())
            text += line;
        return text;
    }

    /** True when some line holds `what`. */
    bool Contains(const std::string& what) const { return Text().find(what) != std::string::npos; }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

/** Configures logger categories ("midi info" lines) through a temporary log.conf. */
inline void ConfigureLog(const std::string& confLines)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("harven-params-" + std::to_string(::getpid()) + ".conf");
    std::ofstream(path) << confLines;
    CLog::Instance()->LoadConf(path.string(), "");
    std::filesystem::remove(path);
}

inline Velmora::WrapperLib::ParamDescriptor Named(const std::string& name)
{
    Velmora::WrapperLib::ParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = name;
    return descriptor;
}

/** Adds `vstCount` VST parameters "<prefix>Vst<i>" and `internalCount` internal parameters
    "<prefix>Int<i>" to a set. */
inline void Fill(Velmora::WrapperLib::InstrumentParamDesc& set, std::uint32_t vstCount,
                 std::uint32_t internalCount, const std::string& prefix = "")
{
    for (std::uint32_t i = 0; i < vstCount; ++i)
        set.AddVstDescriptor(Named(prefix + "Vst" + std::to_string(i)), false);
    for (std::uint32_t i = 0; i < internalCount; ++i)
        set.AddInternalDescriptor(Named(prefix + "Int" + std::to_string(i)));
}

/** A modifier whose values live in maps: VST values by id, internal bytes by id. */
class TableModifier : public Velmora::WrapperLib::IParametersModifier
{
public:
    explicit TableModifier(std::uint32_t slots = 3) : IParametersModifier(slots) {}

    float GetVstParameterValue(std::int32_t id) override
    {
        const auto found = mVst.find(id);
        return found == mVst.end() ? -1.0f : found->second;
    }
    void SetVstValue(std::int32_t id, float value, std::int32_t) override { mVst[id] = value; }
    void GetInternalValue(std::int32_t id, std::int32_t& outSize, const void*& outData) override
    {
        const auto found = mInternal.find(id);
        outSize = found == mInternal.end() ? 0 : static_cast<std::int32_t>(found->second.size());
        outData = found == mInternal.end() ? nullptr : found->second.data();
    }
    bool SetInternalValue(std::int32_t id, std::uint32_t size, const void* data, std::int32_t) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        mInternal[id].assign(bytes, bytes + size);
        return true;
    }
    void SetInternalFloat(std::int32_t id, float value) { SetInternalValue(id, sizeof value, &value, 0); }

    std::map<std::int32_t, float> mVst;
    std::map<std::int32_t, std::vector<std::uint8_t>> mInternal;
};

} // namespace ParamsTest
