#pragma once
// Helpers for the parameter model tests: a capture of the logger's lines, descriptor sets
// filled with named parameters, a parameter modifier over plain maps, and the fixture that
// gives each test case fresh process-wide singletons.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "basictools/Resources.h"
#include "log/Log.h"
#include "log/LogTestSupport.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

namespace ParamsTest {

using ::LogCapture;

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

/** Base of the test cases that touch the process-wide descriptor sets, engine descriptors or
    resource folders: each case starts and ends with none of them made, as it does when it runs
    in a process of its own, so a whole test program passes in one process too. The reset runs
    in the constructor and destructor, around the members of a derived fixture. */
class FreshSingletons : public ::testing::Test
{
protected:
    FreshSingletons() { Reset(); }
    ~FreshSingletons() override { Reset(); }

    static void Reset()
    {
        Velmora::WrapperLib::InstrumentParamDescArray::DestroyInstance();
        Velmora::WrapperLib::ProcessorDescriptors::DestroyInstance();
        Velmora::Resources::DestroyInstance();
    }
};

} // namespace ParamsTest
