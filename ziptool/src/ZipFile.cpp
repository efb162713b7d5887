/*
 * Reads and writes ZIP archives held in memory: a list of directory entries gives the order, and a
 * map from name to bytes holds the data. AddFile stores data uncompressed and works out where its
 * local header will lie; Write then puts out local headers with data, the central directory and
 * the end record, in the same list order. Read scans the archive to find the central directory,
 * checks each entry against its local header, and takes entries over only when the whole archive
 * has passed. Structural errors are logged and thrown as CException, while a refused AddFile logs
 * and returns false.
 */
#include "ziptool/src/ZipFile.h"

#include <algorithm>
#include <ctime>
#include <istream>
#include <ostream>
#include <sstream>

#include <boost/crc.hpp>

#include "basictools/CException.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::zip
{
namespace
{
constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
// Size of a local header without its name: 4 bytes of signature, 22 of common fields and two
// 16-bit lengths. AddFile computes offsets with it, so it must match what WriteLocalHeader puts
// out.
constexpr std::uint32_t kLocalHeaderSize = 30;
constexpr std::uint16_t kMethodStored = 0;
constexpr const char* kCategory = "common";

/** Logs `message` as an error and throws it, located at the caller's line. */
[[noreturn]] void Fail(const std::string& message, int line)
{
    CLog::Instance()->Log(kCategory, CLog::kLevelError, message);
    throw CException(message, __FILE__, line);
}
// A macro, so that __LINE__ is taken where the failure is raised and not inside Fail.
#define HARVEN_ZIP_FAIL(message) Fail((message), __LINE__)

// Writes the low byte first whatever the machine's byte order: 0x4B50 goes out as 50 4B.
void Put16(std::ostream& out, std::uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

// Low half first, so the local signature 0x04034B50 becomes the bytes 50 4B 03 04.
void Put32(std::ostream& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

/** Little-endian reads through a stream of our own over the caller's buffer. A read past the end
    of the archive throws: the scans stop at the first failed read. */
class Reader
{
public:
    // Having its own istream keeps error flags off the caller's stream, but the buffer and its
    // read position are shared. Construction measures the length and leaves the position at 0, so
    // a caller that needs the old position must fetch it beforehand. A failed tellg gives -1,
    // which counts as length 0.
    explicit Reader(std::streambuf* buffer) : mIn(buffer)
    {
        mLength = static_cast<std::uint64_t>(std::max<std::streamoff>(0, mIn.seekg(0, std::ios::end).tellg()));
        mIn.seekg(0);
    }

    std::istream& Stream() { return mIn; }
    std::uint64_t Length() const { return mLength; }
    std::uint64_t Position() { return static_cast<std::uint64_t>(mIn.tellg()); }

    void Seek(std::uint64_t position)
    {
        // A position equal to the length is allowed: it is the end of the archive, where an empty
        // read still succeeds.
        if (position > mLength)
            Truncated();
        mIn.seekg(static_cast<std::streamoff>(position));
    }

    void Skip(std::uint64_t count) { Seek(Position() + count); }

    std::uint16_t Get16()
    {
        unsigned char bytes[2];
        ReadExactly(bytes, 2);
        return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    }

    std::uint32_t Get32()
    {
        // The low half is read in a statement of its own, because the two operands of | may be
        // evaluated in either order and each Get16 moves the stream.
        const std::uint32_t low = Get16();
        return low | (static_cast<std::uint32_t>(Get16()) << 16);
    }

    /** `count` bytes; the count is checked against what the stream still holds before anything
        is allocated, so a lying header cannot make us reserve memory it does not back. */
    Bytes GetBytes(std::uint64_t count)
    {
        // With a length of 100 and a position of 90, 10 bytes are left and a count of 11 throws. A
        // failed tellg becomes a huge unsigned position; the min cuts it to the length, so nothing
        // counts as left and the subtraction can't wrap.
        if (count > mLength - std::min(mLength, Position()))
            Truncated();
        Bytes bytes(static_cast<std::size_t>(count), '\0');
        ReadExactly(bytes.data(), bytes.size());
        return bytes;
    }

    /** Four bytes, or false when the stream ends first. */
    bool TryGet32(std::uint32_t& value)
    {
        // Lets Read treat an empty or tiny stream as an archive without data, where Get32 would
        // throw.
        if (Length() - std::min(Length(), Position()) < 4)
            return false;
        value = Get32();
        return true;
    }

private:
    template <class Byte>
    void ReadExactly(Byte* bytes, std::size_t count)
    {
        if (!mIn.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count)))
            Truncated();
    }

    [[noreturn]] static void Truncated() { HARVEN_ZIP_FAIL("incorrect file format, the zip file ends inside a header or an entry's data"); }

    std::istream mIn;
    std::uint64_t mLength = 0;
};

/** Reads the central header at the stream's position (signature included). */
void ReadCentralHeaderFrom(DirectoryEntry& entry, Reader& reader)
{
    const std::uint32_t signature = reader.Get32();
    if (signature != kCentralHeaderSignature)
        HARVEN_ZIP_FAIL("incorrect file format, signature of dir central in zip file is " + std::to_string(signature));
    entry.mVersionMadeBy = reader.Get16();
    entry.mVersionNeeded = reader.Get16();
    entry.mFlags = reader.Get16();
    entry.mCompressionMethod = reader.Get16();
    entry.mModificationTime = reader.Get16();
    entry.mModificationDate = reader.Get16();
    entry.mCrc32 = reader.Get32();
    entry.mCompressedSize = reader.Get32();
    entry.mUncompressedSize = reader.Get32();
    const std::uint16_t nameLength = reader.Get16();
    const std::uint16_t extraLength = reader.Get16();
    const std::uint16_t commentLength = reader.Get16();
    entry.mDiskNumberStart = reader.Get16();
    entry.mInternalAttributes = reader.Get16();
    entry.mExternalAttributes = reader.Get32();
    entry.mLocalHeaderOffset = reader.Get32();
    entry.mName = reader.GetBytes(nameLength);
    entry.mExtraField = reader.GetBytes(extraLength);
    entry.mComment = reader.GetBytes(commentLength);
}

/** The local header's values that must agree with the directory entry. */
struct LocalHeader
{
    std::uint16_t mMethod = 0;
    std::uint32_t mCrc32 = 0;
    std::uint32_t mCompressedSize = 0;
    std::uint32_t mUncompressedSize = 0;
    Bytes mName;
};

// Goes to the entry's offset and leaves the stream at the first byte of its data, which
// ReadEntryDataFrom relies on.
LocalHeader ReadLocalHeader(const DirectoryEntry& entry, Reader& reader)
{
    reader.Seek(entry.mLocalHeaderOffset);
    const std::uint32_t signature = reader.Get32();
    if (signature != kLocalHeaderSignature)
        HARVEN_ZIP_FAIL("incorrect file format, signature of local header in zip file is " + std::to_string(signature));
    LocalHeader local;
    reader.Skip(2 + 2); // version needed, flags
    local.mMethod = reader.Get16();
    reader.Skip(2 + 2); // time, date
    local.mCrc32 = reader.Get32();
    local.mCompressedSize = reader.Get32();
    local.mUncompressedSize = reader.Get32();
    const std::uint16_t nameLength = reader.Get16();
    const std::uint16_t extraLength = reader.Get16();
    local.mName = reader.GetBytes(nameLength);
    // The local extra field is passed over without a comparison, since a ZIP may carry different
    // extra fields in its two headers.
    reader.Skip(extraLength);

    if (local.mCrc32 != entry.mCrc32 || local.mCompressedSize != entry.mCompressedSize
        || local.mUncompressedSize != entry.mUncompressedSize || local.mMethod != entry.mCompressionMethod
        || local.mName != entry.mName)
    {
        std::ostringstream message;
        message << "incorrect local header always " << local.mCrc32 << "[" << entry.mCrc32 << "]\n"
                << std::string(284, ' ') << "crc32, compressedsize, uncompressed, compressmethod, filename \n"
                << local.mCrc32 << "[" << entry.mCrc32 << "]\n"
                << local.mCompressedSize << "[" << entry.mCompressedSize << "]\n"
                << local.mUncompressedSize << "[" << entry.mUncompressedSize << "]\n"
                << local.mMethod << "[" << entry.mCompressionMethod << "]\n"
                << local.mName << "[" << entry.mName << "]\n";
        HARVEN_ZIP_FAIL(message.str());
    }
    // Tested before the caller reads the data, so an oversized entry is refused before memory is
    // reserved for it.
    if (entry.mCompressedSize > ZipFile::kMaxEntrySize)
        HARVEN_ZIP_FAIL("incorrect file format, the entry " + entry.mName + " announces "
                        + std::to_string(entry.mCompressedSize) + " bytes, more than a preset archive can hold");
    return local;
}

Bytes ReadEntryDataFrom(const DirectoryEntry& entry, Reader& reader)
{
    ReadLocalHeader(entry, reader);
    // Returns the bytes as stored in the archive; nothing is decompressed here. The size from the
    // directory can be used because it was just found equal to the local one.
    return reader.GetBytes(entry.mCompressedSize);
}

/** Refuses entries whose local header and data reach into another entry or the central
    directory: such an archive was not written by a ZIP writer and its data can't be trusted.
    `spans` holds each entry's [start, end) of local header and data. */
void CheckEntriesApart(std::vector<std::pair<std::uint64_t, std::uint64_t>> spans, std::uint64_t centralStart)
{
    // Once sorted by start, comparing neighbours is enough: if any two spans overlap, some
    // neighbouring pair does too. The ends are exclusive, so [0, 135) and [135, 200) pass with a
    // directory at 200, while [0, 136) would overlap the second. The vector is taken by value
    // because it is reordered.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 0; i < spans.size(); ++i)
    {
        const bool overlapsNext = i + 1 < spans.size() && spans[i].second > spans[i + 1].first;
        if (overlapsNext || spans[i].second > centralStart)
            HARVEN_ZIP_FAIL("incorrect file format, entries overlap each other or the central directory in zip file");
    }
}
} // namespace

// Where char is signed, the byte 0x80 is -128 and would sort before 'A' (65). As unsigned it is
// 128 and sorts after it, so the order is the same on every platform.
bool UnsignedByteLess::operator()(const Bytes& a, const Bytes& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// The CRC-32 that the ZIP format records, so the result can be compared directly with a header's
// field. Empty data gives 0.
std::uint32_t Crc32(const Bytes& data)
{
    boost::crc_32_type crc;
    crc.process_bytes(data.data(), data.size());
    return crc.checksum();
}

void DirectoryEntry::ReadCentralHeader(std::istream& in)
{
    // The position is saved first because building the Reader moves the shared buffer to its
    // start. If the buffer can't tell its position, the -1 becomes 0 and reading begins at the
    // start.
    const std::streamoff position = in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    Reader reader(in.rdbuf());
    reader.Seek(static_cast<std::uint64_t>(std::max<std::streamoff>(0, position)));
    ReadCentralHeaderFrom(*this, reader);
}

// The 22 bytes that both header kinds have in common, in the same order. A change here alters both
// records and the size AddFile counts with.
void DirectoryEntry::WriteCommonFields(std::ostream& out) const
{
    Put16(out, mVersionNeeded);
    Put16(out, mFlags);
    Put16(out, mCompressionMethod);
    Put16(out, mModificationTime);
    Put16(out, mModificationDate);
    Put32(out, mCrc32);
    Put32(out, mCompressedSize);
    Put32(out, mUncompressedSize);
}

// Puts out 46 fixed bytes, then name, extra field and comment. The field order must stay that of
// ReadCentralHeaderFrom.
void DirectoryEntry::WriteCentralHeader(std::ostream& out) const
{
    Put32(out, kCentralHeaderSignature);
    Put16(out, mVersionMadeBy);
    WriteCommonFields(out);
    Put16(out, static_cast<std::uint16_t>(mName.size()));
    Put16(out, static_cast<std::uint16_t>(mExtraField.size()));
    Put16(out, static_cast<std::uint16_t>(mComment.size()));
    Put16(out, mDiskNumberStart);
    Put16(out, mInternalAttributes);
    Put32(out, mExternalAttributes);
    Put32(out, mLocalHeaderOffset);
    out << mName << mExtraField << mComment;
}

void DirectoryEntry::WriteLocalHeader(std::ostream& out) const
{
    Put32(out, kLocalHeaderSignature);
    WriteCommonFields(out);
    Put16(out, static_cast<std::uint16_t>(mName.size()));
    // No extra field is written locally, so the header takes exactly kLocalHeaderSize plus the
    // name.
    Put16(out, 0);
    out << mName;
}

// Uses the entry's local header offset, not the stream's current position, and moves that position
// to the end of the data. A header that disagrees with the entry throws.
Bytes ReadEntryData(const DirectoryEntry& entry, std::istream& in)
{
    Reader reader(in.rdbuf());
    return ReadEntryDataFrom(entry, reader);
}

bool ZipFile::AddFile(const Bytes& name, std::istream& data)
{
    if (mDataMap.count(name) != 0)
    {
        CLog::Instance()->Log(kCategory, CLog::kLevelWarning, "This file ", name, " is already in the ZipFile");
        return false;
    }
    // The format's 16-bit name length and entry count cannot say more.
    if (name.size() > 0xFFFF || mDirectoryEntries.size() >= 0xFFFF)
    {
        CLog::Instance()->Log(kCategory, CLog::kLevelWarning, "This file ", name.substr(0, 256),
                              " can't be added: a ZIP archive holds names under 65536 bytes and fewer than 65536 entries");
        return false;
    }

    // Measures and reads the whole buffer from its start, wherever the caller's stream stood,
    // without touching that stream's flags.
    std::istream in(data.rdbuf());
    const std::streamoff length = in.seekg(0, std::ios::end).tellg();
    if (length < 0 || static_cast<std::uint64_t>(length) > 0xFFFFFFFFu)
    {
        CLog::Instance()->Log(kCategory, CLog::kLevelWarning, "This file ", name,
                              " can't be added: its data is not readable or not under 4 GiB");
        return false;
    }
    in.seekg(0);
    Bytes bytes(static_cast<std::size_t>(length), '\0');
    in.read(bytes.data(), length);
    // A read may deliver less than the measured length. Cutting to what arrived keeps the CRC and
    // both sizes true to the bytes held.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));

    DirectoryEntry entry;
    // The checksum and sizes must be taken before the bytes are moved into the map below.
    entry.mCrc32 = Crc32(bytes);
    entry.mCompressedSize = static_cast<std::uint32_t>(bytes.size());
    entry.mUncompressedSize = entry.mCompressedSize;
    entry.mName = name;
    mDataMap.emplace(name, std::move(bytes));

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
    {
        CLog::Instance()->Log("internal", CLog::kLevelError, "error retrieving localtime ",
                              CLogLocation{__FILE__, __LINE__, "Velmora::zip::ZipFile::AddFile"});
        return false;
    }
    // Packs the hour from bit 11, the minute from bit 5 and the seconds in steps of two: 13:45:30
    // gives 13 * 2048 + 45 * 32 + 15 = 28079.
    entry.mModificationTime = static_cast<std::uint16_t>(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    // Years count from 1980 and months from 1, whereas tm counts from 1900 and 0: tm_year 124,
    // tm_mon 2 and tm_mday 5 give 44 * 512 + 3 * 32 + 5 = 22629.
    entry.mModificationDate =
        static_cast<std::uint16_t>((local.tm_year + 1900 - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);

    // The new local header starts where all earlier entries end, so their headers, names and data
    // are summed in list order, the order Write uses. After one entry with a 5-byte name and 100
    // bytes of data, the next starts at 30 + 5 + 100 = 135.
    std::uint64_t offset = 0;
    for (const DirectoryEntry& earlier : mDirectoryEntries)
    {
        offset += kLocalHeaderSize + earlier.mName.size();
        const auto found = mDataMap.find(earlier.mName);
        if (found == mDataMap.end())
        {
            CLog::Instance()->Log(kCategory, CLog::kLevelWarning, "This file ", earlier.mName,
                                  " is in the directories entry but not in the data map");
            return false;
        }
        offset += found->second.size();
    }
    // The header keeps the offset in 32 bits; past this bound the cast below would drop the upper
    // part.
    if (offset > 0xFFFFFFFFu)
    {
        CLog::Instance()->Log(kCategory, CLog::kLevelWarning, "This file ", name,
                              " can't be added: a ZIP archive without ZIP64 records stays under 4 GiB");
        return false;
    }
    entry.mLocalHeaderOffset = static_cast<std::uint32_t>(offset);
    mDirectoryEntries.push_back(std::move(entry));
    return true;
}

std::ostream& ZipFile::Write(std::ostream& out) const
{
    out.seekp(0);
    const std::streamoff base = out.tellp() < 0 ? 0 : static_cast<std::streamoff>(out.tellp());
    for (const DirectoryEntry& entry : mDirectoryEntries)
    {
        entry.WriteLocalHeader(out);
        const auto found = mDataMap.find(entry.mName);
        // Each directory entry needs its data under the same name. The throw comes after earlier
        // entries have gone out, so the stream then holds part of an archive.
        if (found == mDataMap.end())
            HARVEN_ZIP_FAIL("ZipFile is corrupted, a directory entry does not exist in datas");
        out << found->second;
    }
    // The central directory starts right after the last entry's data. For a single entry with a
    // 5-byte name and 100 bytes of data it starts at 135, takes 46 + 5 = 51 bytes and ends at 186.
    const std::streamoff centralStart = static_cast<std::streamoff>(out.tellp()) - base;
    for (const DirectoryEntry& entry : mDirectoryEntries)
        entry.WriteCentralHeader(out);
    const std::streamoff centralEnd = static_cast<std::streamoff>(out.tellp()) - base;

    Put32(out, kEndRecordSignature);
    Put16(out, 0);
    Put16(out, 0);
    // The count is written twice, for this disk and for the whole archive. Both agree as there is
    // only one disk, and Read refuses an archive where they differ.
    Put16(out, static_cast<std::uint16_t>(mDirectoryEntries.size()));
    Put16(out, static_cast<std::uint16_t>(mDirectoryEntries.size()));
    Put32(out, static_cast<std::uint32_t>(centralEnd - centralStart));
    Put32(out, static_cast<std::uint32_t>(centralStart));
    Put16(out, 0);
    return out;
}

ZipFile& ZipFile::Read(std::istream& in)
{
    Reader reader(in.rdbuf());
    std::uint32_t signature = 0;
    // The archive must begin with a local header. An empty stream, other data, or a ZIP without
    // entries, which begins with its end record, is logged and leaves the object unchanged without
    // a throw.
    if (!reader.TryGet32(signature) || signature != kLocalHeaderSignature)
    {
        CLog::Instance()->Log(kCategory, CLog::kLevelWarning, "there is no data in this zip, or it is corrupted");
        return *this;
    }

    // Scan the local headers up to the central directory.
    while (signature == kLocalHeaderSignature)
    {
        reader.Skip(2 + 2 + 2 + 2 + 2 + 4); // version, flags, method, time, date, CRC-32
        const std::uint32_t compressedSize = reader.Get32();
        reader.Skip(4);
        const std::uint16_t nameLength = reader.Get16();
        const std::uint16_t extraLength = reader.Get16();
        // Starting the sum in 64 bits keeps a compressed size near 4 GiB from wrapping and sending
        // the scan backwards.
        reader.Skip(std::uint64_t{nameLength} + extraLength + compressedSize);
        signature = reader.Get32();
    }
    // The signature that ended the loop is already consumed, so the directory starts four bytes
    // back.
    const std::uint64_t centralStart = reader.Position() - 4;

    while (signature == kCentralHeaderSignature)
    {
        // Passes from behind the signature to the three lengths; the 12 bytes skipped after them
        // are the disk number, the attributes and the local header offset.
        reader.Skip(24);
        const std::uint16_t nameLength = reader.Get16();
        const std::uint16_t extraLength = reader.Get16();
        const std::uint16_t commentLength = reader.Get16();
        reader.Skip(12 + std::uint64_t{nameLength} + extraLength + commentLength);
        signature = reader.Get32();
    }

    if (signature != kEndRecordSignature)
        HARVEN_ZIP_FAIL("incorrect file format, signature of end dir central in zip file is " + std::to_string(signature));
    const std::uint16_t thisDisk = reader.Get16();
    const std::uint16_t centralDisk = reader.Get16();
    if (thisDisk != 0 || centralDisk != 0)
        HARVEN_ZIP_FAIL("We dont support more than one disk, this disk id is " + std::to_string(thisDisk)
                        + "the central dir records start on disk " + std::to_string(centralDisk));
    const std::uint16_t entriesOnDisk = reader.Get16();
    const std::uint16_t totalEntries = reader.Get16();
    if (entriesOnDisk != totalEntries)
        HARVEN_ZIP_FAIL("We dont support more than one disk, this disk id is ");
    reader.Get32(); // central directory size: not used
    const std::uint32_t recordedCentralStart = reader.Get32();
    // A difference is only logged. Reading goes on from the position the scan found, not from the
    // recorded one.
    if (recordedCentralStart != centralStart)
        CLog::Instance()->Log(kCategory, CLog::kLevelError,
                              "the position of the central directory computed by parsing the file and the one "
                              "using the end central dir are different");

    reader.Seek(centralStart);
    // The end record decides how many headers are read. If it announces more than the directory
    // holds, the next signature doesn't match and the read throws.
    std::vector<DirectoryEntry> entries(totalEntries);
    for (DirectoryEntry& entry : entries)
        ReadCentralHeaderFrom(entry, reader);

    // Data is first gathered in local vectors, so a throw up to the overlap check leaves the map
    // and the entry list as they were.
    std::vector<Bytes> data(entries.size());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    spans.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        data[i] = ReadEntryDataFrom(entries[i], reader);
        // After the data is read, the stream stands just behind it, which gives the exclusive end
        // of the span.
        spans.emplace_back(entries[i].mLocalHeaderOffset, reader.Position());
    }
    CheckEntriesApart(std::move(spans), centralStart);

    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        DirectoryEntry& entry = entries[i];
        // Stored data is checked against its CRC-32; compressed data is handed out as it is.
        if (entry.mCompressionMethod == kMethodStored && Crc32(data[i]) != entry.mCrc32)
        {
            CLog::Instance()->Log(kCategory, CLog::kLevelError, "the data of ", entry.mName,
                                  " does not match its CRC-32: entry left out");
            // Skips both containers, so no directory entry is left without its data.
            continue;
        }
        mDataMap.emplace(entry.mName, std::move(data[i]));
        // The entry is moved last, because the line before still needs its name.
        mDirectoryEntries.push_back(std::move(entry));
    }
    return *this;
}

} // namespace Velmora::zip
