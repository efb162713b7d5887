// Fuzz target: the mapping configuration reader. Any input reads or is refused without a crash,
// and every family read has the pages its kind promises.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "basictools/Resources.h"
#include "wrapperlib/src/Params/ParamMappingMgr.h"

using Velmora::WrapperLib::MappingFamily;
using Velmora::WrapperLib::ParamMappingMgr;

// Feeds one input to a fresh ParamMappingMgr through a file on disk. The folder is set up on the
// first call and kept for the process, while the file and the manager are renewed each time, so no
// family carries over from one input to the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs once per process. The process id in the name keeps parallel fuzzer processes from
    // overwriting each other's file.
    static const std::string folder = []
    {
        const char* temporary = std::getenv("TMPDIR");
        const std::string path = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                                 "/harven-fuzz-" + std::to_string(getpid()) + "-mapping";
        mkdir(path.c_str(), 0700);
        Velmora::Resources::Instance()->SetResourcesFolder(path);
        return path;
    }();
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before LoadConfig runs.
    std::ofstream(folder + "/mapping.pref.xml", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    ParamMappingMgr manager;
    manager.LoadConfig();
    for (const MappingFamily& family : manager.GetFamilies())
    {
        if (family.mPrefixes.size() != 3)
            std::abort();
        if (family.mKind == MappingFamily::kKindInstrument &&
            family.mPages.size() != ParamMappingMgr::kNbInstrumentPages)
            std::abort();
    }
    return 0;
}
