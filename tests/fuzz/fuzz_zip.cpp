// Any bytes read as a ZIP archive, then every entry it gives written back out: a malformed
// archive is refused with the container's exception, never a crash, a hang or an allocation the
// input does not back.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "basictools/CException.h"
#include "ziptool/src/ZipFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Velmora::zip::ZipFile zip;
    try {
        zip.Read(in);
        std::ostringstream out;
        out << zip;
    } catch (const Velmora::CException&) {
    }
    return 0;
}
