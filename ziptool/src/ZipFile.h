#pragma once
// An in-memory ZIP container of stored (uncompressed) entries: the format of preset export
// archives. It writes exactly what it reads: one disk, no ZIP64, no encryption, no data
// descriptors, no archive comment. It never opens files: callers hand it seekable streams.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace Velmora::zip
{

/** Entry names and data: byte strings. */
using Bytes = std::string;

/** Orders names byte by byte as unsigned bytes; a prefix comes before the longer name. */
struct UnsignedByteLess
{
    bool operator()(const Bytes& a, const Bytes& b) const;
};

/** One central-directory entry; each field as wide as in the ZIP central header. The name,
    extra field and comment lengths are those of the three strings. */
struct DirectoryEntry
{
    std::uint16_t mVersionMadeBy = 0;
    std::uint16_t mVersionNeeded = 0;
    std::uint16_t mFlags = 0;
    std::uint16_t mCompressionMethod = 0;
    std::uint16_t mModificationTime = 0; ///< DOS format, 2-second resolution
    std::uint16_t mModificationDate = 0; ///< DOS format, years 1980-2107
    std::uint32_t mCrc32 = 0;
    std::uint32_t mCompressedSize = 0;
    std::uint32_t mUncompressedSize = 0;
    std::uint16_t mDiskNumberStart = 0;
    std::uint16_t mInternalAttributes = 0;
    std::uint32_t mExternalAttributes = 0;
    std::uint32_t mLocalHeaderOffset = 0; ///< from the start of the archive
    Bytes mName;
    Bytes mExtraField;
    Bytes mComment;

    /** Fills the entry from the central header at the stream's position. */
    void ReadCentralHeader(std::istream& in);
    void WriteCentralHeader(std::ostream& out) const;
    /** The 30-byte local header and the name; the extra field is never written there. */
    void WriteLocalHeader(std::ostream& out) const;

private:
    /** The fields both headers hold in the same order: version needed to the uncompressed size. */
    void WriteCommonFields(std::ostream& out) const;
};

/** The entry's data after checking its local header against the entry. */
Bytes ReadEntryData(const DirectoryEntry& entry, std::istream& in);

/** The ZIP standard's CRC-32 of `data`. */
std::uint32_t Crc32(const Bytes& data);

class ZipFile
{
public:
    /** Largest entry a read archive may announce: preset archives are a few kilobytes, so a
        header announcing more is refused before anything is allocated. */
    static constexpr std::uint32_t kMaxEntrySize = 64u * 1024u * 1024u;

    /** Adds the whole content of `data` under `name`. False when the name is present or the entry
        cannot be completed (the data then stays in the map without a directory entry). */
    bool AddFile(const Bytes& name, std::istream& data);

    /** Reads a whole archive from the start of `in`. A stream that holds no archive logs a
        warning and changes nothing; format errors throw Velmora::CException. Stored entries whose
        data does not match their CRC-32 are left out, with an error line. */
    ZipFile& Read(std::istream& in);

    /** Writes the container from position 0 of `out`; the stream's state tells whether every byte
        was written. Throws Velmora::CException when a directory entry has no data. */
    std::ostream& Write(std::ostream& out) const;

    /** Entry name -> data, in byte-wise name order. */
    std::map<Bytes, Bytes, UnsignedByteLess> mDataMap;
    /** The entries in archive order. */
    std::vector<DirectoryEntry> mDirectoryEntries;
};

inline std::ostream& operator<<(std::ostream& out, const ZipFile& zip) { return zip.Write(out); }

} // namespace Velmora::zip
