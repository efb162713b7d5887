// Fuzz target: the preferences file reader. Any input reads or is refused without a crash, and
// every parameter value it keeps is a finite number in 0..1.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "basictools/Resources.h"
#include "platform/Platform.h"
#include "wrapperlib/src/Params/Preferences.h"

using Velmora::WrapperLib::PreferenceEntry;
using Velmora::WrapperLib::Preferences;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = []
    {
        const char* temporary = std::getenv("TMPDIR");
        const std::string folder = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                                   "/harven-fuzz-" + std::to_string(getpid()) + "-preferences";
        // The file lives in the user's data folder: a home of the target's own.
        Platform::SetHomeFolderOverride(folder);
        std::filesystem::create_directories(folder + "/resources");
        Velmora::Resources::Instance()->SetResourcesFolder(folder + "/resources");
        std::filesystem::create_directories(Velmora::Resources::Instance()->GetUserFolder() + "/tmp");
        return Preferences::GetFilePath();
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    Preferences preferences;
    preferences.Load();
    for (const PreferenceEntry& entry : preferences.GetParamValues())
        if (!std::isfinite(entry.mValue) || entry.mValue < 0.0f || entry.mValue > 1.0f)
            std::abort();
    return 0;
}
