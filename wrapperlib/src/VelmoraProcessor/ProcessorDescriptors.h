#pragma once
// ProcessorDescriptors: the process-wide list of the engine processors the content XML describes
// (its "processor" nodes), each with its library path, instance name, id (its position in the
// list) and whether it is a main processor, placed in slot 0 when the libraries load. The content
// reader fills it during the one-time parse; afterwards it is only read. No lock of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "log/Singleton.h"

namespace Velmora::WrapperLib {

struct ProcessorDescriptor
{
    std::string mProcessorFullName;     ///< library path relative to a resource folder
    std::string mProcessorInstanceName; ///< unique instance name
    std::int32_t mProcessorId = -1;     ///< position in the list; -1 in the default descriptor
    bool mIsMain = false;               ///< placed in slot 0 when the libraries are loaded
};

class ProcessorDescriptors : public CSingleton<ProcessorDescriptors>
{
    friend class CSingleton<ProcessorDescriptors>;

public:
    /** Appends a descriptor whose id is the current count; false, logged, when the path or the
        name is empty. */
    bool Add(const std::string& libraryPath, const std::string& instanceName, bool isMain);

    /** The descriptor at `index`; the default descriptor, logged, outside the list. */
    const ProcessorDescriptor& GetDescriptor(std::int32_t index) const;

    /** The first descriptor of exactly that instance name; the default descriptor, logged, when
        there is none. */
    const ProcessorDescriptor& FindByName(const std::string& name) const;

    /** The first descriptor whose library path contains `text`; the default descriptor, logged,
        when there is none. */
    const ProcessorDescriptor& FindByLibPath(const std::string& text) const;

    /** True when a descriptor has exactly this instance name. */
    bool HasProcessor(const std::string& name) const;

    std::size_t Size() const { return mDescriptors.size(); }

    /** Per descriptor: "ProcessorDescriptor idx" position " Type:" path " Name:" name " Id:" id "\n". */
    std::string Dump() const;

private:
    ProcessorDescriptors() = default;
    ~ProcessorDescriptors() override = default;

    std::vector<ProcessorDescriptor> mDescriptors; ///< in the order they were added
    ProcessorDescriptor mDefaultDescriptor;        ///< answered by failed lookups
};

} // namespace Velmora::WrapperLib
