#include "basictools/TemporaryFile.h"

#include <boost/filesystem/operations.hpp>

namespace Velmora {

namespace fs = boost::filesystem;

TemporaryFile::TemporaryFile(const fs::path& destination)
    : mDestination(destination),
      mTemporary(destination.parent_path() / fs::unique_path("." + destination.filename().string() + ".%%%%%%.saving"))
{
}

TemporaryFile::~TemporaryFile()
{
    boost::system::error_code error;
    if (!mCommitted)
        fs::remove(mTemporary, error);
}

void TemporaryFile::Commit()
{
    fs::rename(mTemporary, mDestination);
    mCommitted = true;
}

} // namespace Velmora
