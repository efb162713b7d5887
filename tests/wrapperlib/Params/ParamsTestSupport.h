#pragma once
// Helpers for the parameter model tests: a capture of the logger's lines and descriptor sets
// filled with named parameters.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "log/Log.h"
#include "log/LogTestSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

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

} // namespace ParamsTest
