// A log.conf of any content: read into the category table, then a line logged in every category
// it names at every level. Nothing crashes; the file's output settings are read but, as the
// reader alone does, never opened.

#include <cstddef>
#include <cstdint>
#include <string>

#include "log/Log.h"
#include "tests/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = Velmora::Fuzz::WriteScratchFile(data, size, "log.conf");
    CLog* log = CLog::Instance();
    log->ParseConfFile(path);
    for (const auto& [category, threshold] : log->GetCategoryThresholds()) {
        for (int level = -1; level <= CLog::kLevelCount; ++level)
            log->Log(category.c_str(), level, "fuzz ", threshold);
    }
    CLog::DestroyInstance(); // the next input starts from an empty table
    return 0;
}
