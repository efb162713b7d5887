// The ZIP container: its exact layout, the cases a reader must survive, and real ZIP tools
// reading what it writes and writing what it reads.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictools/CException.h"
#include "log/LogTestSupport.h"
#include "ziptool/src/ZipFile.h"

using Velmora::CException;
using Velmora::zip::Bytes;
using Velmora::zip::ZipFile;

namespace {

// Builds small archives in memory, reads them back, and damages chosen bytes to see how the reader
// responds. Make fills a ZipFile and Archive turns it into bytes; Put16 and Put32 overwrite header
// fields in place, and ReadBytes or ReadFailure parses the result. The offsets used for this
// follow from the lengths of the names and data, so changing an example's entries means
// recomputing them. The last tests exchange files on disk with the zip and unzip programs and are
// skipped where those are not installed.
std::string Archive(const ZipFile& zip)
{
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    out << zip;
    return out.str();
}

// Adds the entries in the given order, which becomes the order of the directory and of the data in
// the archive. A repeated name makes AddFile return false and so fails the calling test.
ZipFile Make(const std::vector<std::pair<Bytes, Bytes>>& entries)
{
    ZipFile zip;
    for (const auto& [name, data] : entries)
    {
        std::istringstream in(data);
        EXPECT_TRUE(zip.AddFile(name, in));
    }
    return zip;
}

// Lets a CException from Read pass through to the caller; ReadFailure relies on that to get at its
// message.
ZipFile ReadBytes(const std::string& bytes)
{
    std::istringstream in(bytes);
    ZipFile zip;
    zip.Read(in);
    return zip;
}

// Reads a little-endian number from its highest byte down: 50 4B 03 04 gives 0x04034B50. The cast
// to unsigned char keeps bytes from 0x80 up from being sign-extended into the higher bits. The
// four bytes must lie inside the string.
std::uint32_t Get32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Overwrites two existing bytes, low byte first, and never changes the string's length; both
// positions must exist.
void Put16(std::string& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    Put16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

/** Message of the CException that reading `bytes` throws; empty when none is thrown. */
std::string ReadFailure(const std::string& bytes)
{
    try
    {
        ReadBytes(bytes);
    }
    catch (const CException& error)
    {
        return error.Message();
    }
    return {};
}

// The two-entry example: a/x with 3 bytes, then b with 5 bytes.
const std::vector<std::pair<Bytes, Bytes>> kTwoEntries = {{"a/x", "abc"}, {"b", "12345"}};
// A local header has 30 bytes plus name and data: 30 + 3 + 3 = 36 for a/x, and 30 + 1 + 5 = 36 for
// b, so the directory starts at 72. A central entry has 46 bytes plus its name, which puts the
// second at 121 and the end record at 121 + 46 + 1 = 168. With its 22 bytes the archive has 190.
constexpr std::size_t kSecondLocal = 36, kCentral = 72, kSecondCentral = 72 + 46 + 3, kEnd = 168;

} // namespace

TEST(ZipFile, TwoEntriesHaveTheDocumentedLayout)
{
    const ZipFile zip = Make(kTwoEntries);
    ASSERT_EQ(zip.mDirectoryEntries.size(), 2u);
    EXPECT_EQ(zip.mDirectoryEntries[0].mLocalHeaderOffset, 0u);
    EXPECT_EQ(zip.mDirectoryEntries[1].mLocalHeaderOffset, kSecondLocal);
    EXPECT_EQ(zip.mDirectoryEntries[0].mCrc32, Velmora::zip::Crc32("abc"));
    EXPECT_EQ(Velmora::zip::Crc32("123456789"), 0xCBF43926u); // the standard check value
    EXPECT_EQ(Velmora::zip::Crc32(""), 0u);

    const std::string bytes = Archive(zip);
    ASSERT_EQ(bytes.size(), 190u);
    EXPECT_EQ(Get32(bytes, 0), 0x04034B50u);
    EXPECT_EQ(Get32(bytes, kSecondLocal), 0x04034B50u);
    EXPECT_EQ(Get32(bytes, kCentral), 0x02014B50u);
    EXPECT_EQ(Get32(bytes, kSecondCentral), 0x02014B50u);
    // Offset 42 of a central entry holds the position of its local header.
    EXPECT_EQ(Get32(bytes, kSecondCentral + 42), kSecondLocal);
    EXPECT_EQ(Get32(bytes, kEnd), 0x06054B50u);
    EXPECT_EQ(Get32(bytes, kEnd + 12), 96u);      // central directory size
    EXPECT_EQ(Get32(bytes, kEnd + 16), kCentral); // central directory offset
    EXPECT_EQ(bytes.substr(30, 3), "a/x");
    EXPECT_EQ(bytes.substr(33, 3), "abc");
}

TEST(ZipFile, RoundTripKeepsDirectoryOrderAndByteWiseNameOrder)
{
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    const std::string binary("\0\xff\x80zip", 6);
    const ZipFile written = Make({{"a/first", "one"}, {"B/second", binary}, {"empty", ""}, {"Empty", "x"}});
    const ZipFile read = ReadBytes(Archive(written));

    ASSERT_EQ(read.mDirectoryEntries.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(read.mDirectoryEntries[i].mName, written.mDirectoryEntries[i].mName);
    std::vector<Bytes> names;
    for (const auto& [name, data] : read.mDataMap)
        names.push_back(name);
    // The map sorts by byte value, so capitals come before small letters, whereas the directory
    // keeps the order of adding. Code that needs the archive's order must go through
    // mDirectoryEntries.
    EXPECT_EQ(names, (std::vector<Bytes>{"B/second", "Empty", "a/first", "empty"}));
    EXPECT_EQ(read.mDataMap.at("B/second"), binary);
    EXPECT_EQ(read.mDataMap.at("empty"), "");
    EXPECT_EQ(read.mDirectoryEntries[2].mCompressedSize, 0u);
    EXPECT_EQ(read.mDirectoryEntries[2].mCrc32, 0u);
}

TEST(ZipFile, SecondAddOfTheSameNameIsRefused)
{
    LogCapture log;
    ZipFile zip = Make({{"x", "1"}});
    std::istringstream again("2");
    // The refusal must leave no trace: neither a second directory entry nor the new data replacing
    // the old.
    EXPECT_FALSE(zip.AddFile("x", again));
    EXPECT_TRUE(log.Contains("This file x is already in the ZipFile"));
    EXPECT_EQ(zip.mDirectoryEntries.size(), 1u);
    EXPECT_EQ(zip.mDataMap.at("x"), "1");
}

TEST(ZipFile, TimeStampIsLocalDosTime)
{
    const ZipFile zip = Make({{"x", "1"}});
    const std::uint16_t date = zip.mDirectoryEntries[0].mModificationDate;
    const std::uint16_t time = zip.mDirectoryEntries[0].mModificationTime;
    // The date holds the years since 1980 in its top seven bits, then four bits of month and five
    // of day; 2024 is stored as 44. The time holds five bits of hours, six of minutes and five of
    // seconds in steps of two.
    EXPECT_GE(date >> 9, 2024 - 1980);
    EXPECT_LE((date >> 5) & 15, 12);
    EXPECT_LT(time >> 11, 24);
    EXPECT_LT((time >> 5) & 63, 60);
    EXPECT_LT(time & 31, 30); // seconds / 2
}

TEST(ZipFile, EmptyContainerIsTheEndRecordAloneAndReadsAsNoData)
{
    const std::string bytes = Archive(ZipFile{});
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(Get32(bytes, 0), 0x06054B50u);
    LogCapture log;
    // An archive without entries is no format error: Read logs a warning and returns normally with
    // an empty map.
    const ZipFile read = ReadBytes(bytes);
    EXPECT_TRUE(read.mDataMap.empty());
    EXPECT_TRUE(log.Contains("there is no data in this zip, or it is corrupted"));
}

TEST(ZipFile, ForeignButValidArchivesRead)
{
    // A local header with an extra field: the scan and the entry read both skip it.
    {
        const std::string plain = Archive(Make({{"n", "data"}}));
        // The header and the name "n" take 31 bytes, so the extra field goes in there and its
        // length into offset 28. The directory moves to 31 + 5 + 4 = 40, which is written into the
        // end record, six bytes before the end. The local header stays at 0, so the central entry
        // needs no change.
        std::string bytes = plain.substr(0, 31) + "EXTRA" + plain.substr(31);
        Put16(bytes, 28, 5);
        Put32(bytes, bytes.size() - 6, static_cast<std::uint32_t>(31 + 5 + 4)); // central offset
        EXPECT_EQ(ReadBytes(bytes).mDataMap.at("n"), "data");
    }
    // A wrong recorded central directory offset: logged, read with the scanned one.
    {
        std::string bytes = Archive(Make(kTwoEntries));
        Put32(bytes, kEnd + 16, 5);
        LogCapture log;
        EXPECT_EQ(ReadBytes(bytes).mDataMap.at("b"), "12345");
        EXPECT_TRUE(log.Contains("the position of the central directory computed by parsing the file"));
    }
    // Data another tool compressed (method 8) is handed out as stored, unchecked.
    {
        std::string bytes = Archive(Make({{"z", "zz"}}));
        // The directory starts at 30 + 1 + 2 = 33. Method and CRC are changed in both headers,
        // because a difference between them would throw. 1234 is not the CRC of "zz", so the
        // successful read shows that the CRC is not checked for method 8.
        Put16(bytes, 8, 8);
        Put16(bytes, 33 + 10, 8);
        Put32(bytes, 14, 1234);
        Put32(bytes, 33 + 16, 1234);
        EXPECT_EQ(ReadBytes(bytes).mDataMap.at("z"), "zz");
    }
}

TEST(ZipFile, FormatErrorsThrowTheirMessages)
{
    const std::string good = Archive(Make(kTwoEntries));
    struct Case
    {
        const char* what;
        std::size_t at;
        int width;
        std::uint32_t value;
        std::string message;
    };
    // The first case raises both entry counts at once, so they still agree and the reader looks
    // for a third central header. It finds the end record instead, whose signature 0x06054B50 is
    // 101010256 in decimal. Changing the total alone triggers the disk check.
    const std::vector<Case> cases = {
        {"end record counts one entry more", kEnd + 8, 4, 0x00030003u,
         "incorrect file format, signature of dir central in zip file is 101010256"},
        {"two disks", kEnd + 4, 2, 1, "We dont support more than one disk, this disk id is 1the central dir records start on disk 0"},
        {"entry counts differ", kEnd + 10, 2, 3, "We dont support more than one disk, this disk id is "},
        {"garbage after the central directory", kEnd, 4, 0x12345678u,
         "incorrect file format, signature of end dir central in zip file is 305419896"},
        {"central offset points at no local header", kSecondCentral + 42, 4, 1,
         "incorrect file format, signature of local header in zip file is "},
        {"local CRC differs", kSecondLocal + 14, 4, 7, "incorrect local header always 7["},
        {"local uncompressed size differs", kSecondLocal + 22, 4, 0, "incorrect local header always "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so no earlier change can cause a later message.
        std::string bytes = good;
        if (c.width == 2)
            Put16(bytes, c.at, static_cast<std::uint16_t>(c.value));
        else
            Put32(bytes, c.at, c.value);
        const std::string message = ReadFailure(bytes);
        ASSERT_FALSE(message.empty());
        // rfind with position 0 tests for a prefix, so a case may give just the start of its
        // message.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    }

    // The mismatch message lists each compared field, local value first.
    std::string bytes = good;
    Put32(bytes, kSecondLocal + 14, 7);
    const std::string message = ReadFailure(bytes);
    EXPECT_NE(message.find(std::string(284, ' ') + "crc32, compressedsize, uncompressed, compressmethod, filename \n7["),
              std::string::npos);
    EXPECT_NE(message.find("\nb[b]\n"), std::string::npos);
}

TEST(ZipFile, WriteRefusesADirectoryEntryWithoutData)
{
    ZipFile zip = Make(kTwoEntries);
    // Leaves the directory entry in place, so the two containers disagree. Code that removes an
    // entry must remove it from both, or writing throws.
    zip.mDataMap.erase("b");
    std::ostringstream out;
    EXPECT_THROW(out << zip, CException);
}

TEST(ZipFile, StoredEntryWhoseDataFailsItsCrcIsLeftOutAndTheRestReads)
{
    std::string bytes = Archive(Make(kTwoEntries));
    // Position 33 is the first data byte of a/x, after 30 bytes of header and 3 of name. The
    // headers still agree with each other, so only this entry is lost, from the map and from the
    // directory, and reading goes on.
    bytes[33] = 'X'; // "abc" -> "Xbc", both headers still say the old CRC
    LogCapture log;
    const ZipFile read = ReadBytes(bytes);
    EXPECT_EQ(read.mDataMap.count("a/x"), 0u);
    EXPECT_EQ(read.mDataMap.at("b"), "12345");
    ASSERT_EQ(read.mDirectoryEntries.size(), 1u);
    EXPECT_TRUE(log.Contains("the data of a/x does not match its CRC-32: entry left out"));
}

TEST(ZipFile, LyingSizesAndOverlapsAreRefusedWithoutAllocating)
{
    const std::string good = Archive(Make(kTwoEntries));
    // Both headers of the second entry claim nearly 4 GiB: the scan and the entry read stop at
    // the end of the real file instead of reserving that much.
    {
        std::string bytes = good;
        // Both compressed sizes get the same value, so comparing the two headers cannot be what
        // refuses the archive.
        Put32(bytes, kSecondLocal + 18, 0xFFFFFFF0u);
        Put32(bytes, kSecondCentral + 20, 0xFFFFFFF0u);
        EXPECT_FALSE(ReadFailure(bytes).empty());
    }
    // Two directory entries pointing at one local header.
    {
        // Equal data gives both entries the same CRC and sizes, so after the renaming nothing but
        // the shared position tells them apart from a valid pair. Each local entry takes 30 + 1 +
        // 1 = 32 bytes.
        std::string bytes = Archive(Make({{"a", "1"}, {"c", "1"}}));
        // Rename the second entry to "a" in both headers and point it at the first: every header
        // agrees with its entry, but the two entries share their bytes.
        constexpr std::size_t secondLocal = 32, central = 64, secondCentral = central + 46 + 1;
        bytes[secondLocal + 30] = 'a';
        bytes[secondCentral + 46] = 'a';
        Put32(bytes, secondCentral + 42, 0);
        const std::string message = ReadFailure(bytes);
        EXPECT_NE(message.find("entries overlap"), std::string::npos) << message;
    }
}

TEST(ZipFile, EveryTruncationIsRefusedCleanly)
{
    const std::string good = Archive(Make(kTwoEntries));
    // The last two bytes, the archive comment's length, are never read.
    for (std::size_t length = 0; length + 2 < good.size(); ++length)
    {
        SCOPED_TRACE(length);
        ZipFile zip;
        std::istringstream in(good.substr(0, length));
        try
        {
            // A shortened archive may end in two ways: a CException, or a normal return with an
            // empty map. Partial data counts as a failure, and so does an exception of another
            // type, which is not caught here.
            zip.Read(in);
            EXPECT_TRUE(zip.mDataMap.empty()); // only "no data" warnings end without an exception
        }
        catch (const CException&)
        {
        }
    }
}

namespace {

// Asks the shell, whose exit status is 0 when it finds the command. The name goes into the command
// line unquoted, so it must be a plain word.
bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

// A file that cannot be opened yields an empty string, so a missing file shows up as a difference
// in content.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(ZipFile, UnzipTestsAndExtractsWhatWeWrite)
{
    if (!HaveTool("unzip"))
        GTEST_SKIP() << "unzip is not installed (tools/setup.sh installs it)";
    TempFolder folder;
    const std::string archive = folder.Path() + "/export.zip";
    const std::string preset(3000, 'p');
    {
        // The inner block closes the stream, so the whole archive is on disk before unzip opens
        // it.
        std::ofstream out(archive, std::ios::binary);
        out << Make({{"Bank A/Brass 2", preset}, {"Bank A/Pad", "pad data"}});
    }
    // With -t unzip extracts nothing and checks the stored CRCs; the next command unpacks into the
    // folder "out", where the contents are compared.
    EXPECT_EQ(std::system(("unzip -tq '" + archive + "' > /dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("cd '" + folder.Path() + "' && unzip -q export.zip -d out").c_str()), 0);
    EXPECT_EQ(ReadFile(folder.Path() + "/out/Bank A/Brass 2"), preset);
    EXPECT_EQ(ReadFile(folder.Path() + "/out/Bank A/Pad"), "pad data");
}

TEST(ZipFile, ReadsWhatZipStores)
{
    if (!HaveTool("zip"))
        GTEST_SKIP() << "zip is not installed (tools/setup.sh installs it)";
    TempFolder folder;
    WriteTextFile(folder.Path() + "/Pack/One", "first preset");
    WriteTextFile(folder.Path() + "/Pack/Two", std::string(5000, 't'));
    // -0 stores, -X leaves out the extra fields of file attributes, -D makes no folder entries.
    ASSERT_EQ(std::system(("cd '" + folder.Path() + "' && zip -q -0 -D -X pack.zip Pack/One Pack/Two").c_str()), 0);
    // Without -X zip may add its extra fields, so this archive tests with real data that the
    // reader skips them.
    ASSERT_EQ(std::system(("cd '" + folder.Path() + "' && zip -q -0 -D extras.zip Pack/One Pack/Two").c_str()), 0);
    for (const char* name : {"/pack.zip", "/extras.zip"})
    {
        SCOPED_TRACE(name);
        const ZipFile zip = ReadBytes(ReadFile(folder.Path() + name));
        ASSERT_EQ(zip.mDataMap.size(), 2u);
        EXPECT_EQ(zip.mDataMap.at("Pack/One"), "first preset");
        EXPECT_EQ(zip.mDataMap.at("Pack/Two"), std::string(5000, 't'));
    }
}
