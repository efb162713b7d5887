#include "basictools/TemporaryFile.h"

#include "platform/Platform.h"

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
    // The content must be on the disk before it takes the real name: a rename that reaches the
    // disk first would leave an empty file under that name after a power cut.
    if (const int error = Platform::FlushToDisk(mTemporary.string()))
        throw fs::filesystem_error("cannot flush the new content to disk", mTemporary, mDestination,
                                   boost::system::error_code(error, boost::system::system_category()));
    fs::rename(mTemporary, mDestination);
    mCommitted = true;
    // Then the folder's entry, so the rename itself survives a power cut. The file is in place
    // already whatever this answers (some file systems cannot flush a folder at all).
    const fs::path folder = mDestination.parent_path();
    Platform::FlushToDisk(folder.empty() ? "." : folder.string());
}

} // namespace Velmora
