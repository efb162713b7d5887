#pragma once
// For targets whose reader takes a path: the input written to one scratch file per process.

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <string>

#include <unistd.h>

namespace Velmora::Fuzz {

/** Writes the input to this process's scratch file (in TMPDIR or /tmp) and returns its path. */
inline const std::string& WriteScratchFile(const std::uint8_t* data, std::size_t size, const char* name)
{
    static const std::string path = [name] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/harven-fuzz-" +
               std::to_string(getpid()) + "-" + name;
    }();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace Velmora::Fuzz
