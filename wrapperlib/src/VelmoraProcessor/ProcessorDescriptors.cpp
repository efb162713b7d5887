/*
 * Keeps the descriptors in the order they are added and finds them by position, by exact name or
 * by a part of the path. Every failed lookup logs an error and answers the same default
 * descriptor, so callers get a reference in any case and can tell a miss by the id -1. The
 * references point into the vector, so they hold only until the next successful Add, which may
 * move its elements.
 */
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <sstream>

#include "log/Log.h"

namespace Velmora::WrapperLib {

bool ProcessorDescriptors::Add(const std::string& libraryPath, const std::string& instanceName, bool isMain)
{
    if (libraryPath.empty() || instanceName.empty()) {
        CLog::Instance()->Log("description", CLog::kLevelError, "empty id or type of descriptor");
        return false;
    }
    // The size is read before the element goes in, so the id equals the index: the third
    // descriptor gets id 2 and GetDescriptor(2) finds it.
    mDescriptors.push_back({libraryPath, instanceName, static_cast<std::int32_t>(mDescriptors.size()), isMain});
    return true;
}

const ProcessorDescriptor& ProcessorDescriptors::GetDescriptor(std::int32_t index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= mDescriptors.size()) {
        CLog::Instance()->Log("description", CLog::kLevelError, "parameter not found");
        return mDefaultDescriptor;
    }
    return mDescriptors[static_cast<std::size_t>(index)];
}

const ProcessorDescriptor& ProcessorDescriptors::FindByName(const std::string& name) const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
        if (descriptor.mProcessorInstanceName == name)
            return descriptor;
    CLog::Instance()->Log("description", CLog::kLevelError, "ProcessorDescriptors: processor not found: ", name);
    return mDefaultDescriptor;
}

const ProcessorDescriptor& ProcessorDescriptors::FindByLibPath(const std::string& text) const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
        if (descriptor.mProcessorFullName.find(text) != std::string::npos)
            return descriptor;
    CLog::Instance()->Log("description", CLog::kLevelError,
                          "The processor fullname has not been found in any libpath xml tags for ", text);
    return mDefaultDescriptor;
}

// Unlike FindByName, a miss here is an ordinary answer and logs nothing.
bool ProcessorDescriptors::HasProcessor(const std::string& name) const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
        if (descriptor.mProcessorInstanceName == name)
            return true;
    return false;
}

std::string ProcessorDescriptors::Dump() const
{
    std::ostringstream text;
    for (std::size_t i = 0; i < mDescriptors.size(); ++i)
        text << "ProcessorDescriptor idx" << i << " Type:" << mDescriptors[i].mProcessorFullName
             << " Name:" << mDescriptors[i].mProcessorInstanceName << " Id:" << mDescriptors[i].mProcessorId << "\n";
    return text.str();
}

} // namespace Velmora::WrapperLib
