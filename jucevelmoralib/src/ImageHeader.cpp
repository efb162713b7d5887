/*
 * Finds a picture's pixel size by reading a few header bytes and matching them against the JPEG,
 * GIF and PNG layouts. One 24-byte buffer serves all three formats; for JPEG, a walk through the
 * segments refills part of it, so that the same offsets apply to whichever segment was read last.
 * The file is closed before the buffer is decoded.
 */
#include "jucevelmoralib/src/ImageHeader.h"

#include <cstring>
#include <fstream>

#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr std::uint32_t kMaxPngSide = 0x7FFFFFFFu;

std::uint32_t BigEndian16(const unsigned char* bytes) { return (std::uint32_t(bytes[0]) << 8) | bytes[1]; }
std::uint32_t LittleEndian16(const unsigned char* bytes) { return (std::uint32_t(bytes[1]) << 8) | bytes[0]; }
std::uint32_t BigEndian32(const unsigned char* bytes)
{
    // The casts come before the shifts because a byte of 0x80 or more moved up by 24 bits would
    // not fit a signed int.
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
}

} // namespace

bool ReadImageHeaderSize(const std::string& path, std::int32_t& outWidth, std::int32_t& outHeight)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    const std::int64_t length = file.tellg();
    file.seekg(0, std::ios::beg);
    // 24 bytes reach exactly to the end of a PNG's height field, the furthest one read from the
    // first block.
    if (length < 24)
        return false;
    unsigned char buffer[24] = {};
    file.read(reinterpret_cast<char*>(buffer), 24);

    const bool jpeg = buffer[0] == 0xFF && buffer[1] == 0xD8 && buffer[2] == 0xFF;
    const bool jfif = buffer[3] == 0xE0 && std::memcmp(buffer + 6, "JFIF", 4) == 0;
    const bool exif = buffer[3] == 0xE1 && std::memcmp(buffer + 6, "Exif", 4) == 0;
    if (jpeg && (jfif || exif)) {
        // Walk the segments until a start-of-frame marker: each step reads the next segment's
        // marker, length and frame fields into buffer bytes 2-13.
        std::int64_t position = 2;
        // 0xC4 is left out although it lies between the listed codes: it marks Huffman tables and
        // holds no picture size.
        auto isStartOfFrame = [](unsigned char marker) {
            return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC3 || marker == 0xC9 ||
                   marker == 0xCA || marker == 0xCB;
        };
        while (!isStartOfFrame(buffer[3])) {
            // A segment's length counts its own two bytes but not the two of the marker, hence the
            // 2: from position 2, a length of 16 leads to 20. Each round moves forward by at least
            // 2, so the loop ends even on a zero length.
            position += BigEndian16(buffer + 4) + 2;
            if (position + 12 > length)
                break;
            file.seekg(position);
            file.read(reinterpret_cast<char*>(buffer + 2), 12);
            if (buffer[2] != 0xFF)
                break;
        }
    }
    file.close();

    if (buffer[0] == 0xFF && buffer[1] == 0xD8 && buffer[2] == 0xFF) {
        // In a frame header one byte of sample precision follows the length, then height comes
        // before width. Bytes 0x04 0x38 give 1080.
        outHeight = static_cast<std::int32_t>(BigEndian16(buffer + 7));
        outWidth = static_cast<std::int32_t>(BigEndian16(buffer + 9));
        return true;
    }
    if (std::memcmp(buffer, "GIF", 3) == 0) {
        // The size follows the six-character signature and version, low byte first: 0x40 0x01
        // gives 320.
        outWidth = static_cast<std::int32_t>(LittleEndian16(buffer + 6));
        outHeight = static_cast<std::int32_t>(LittleEndian16(buffer + 8));
        return true;
    }
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Eight signature bytes, a four-byte chunk length and the four-byte chunk type put the width
    // at 16 and the height at 20.
    if (std::memcmp(buffer, kPngSignature, 8) == 0 && std::memcmp(buffer + 12, "IHDR", 4) == 0) {
        // The header's fields are 32 bits wide, but a picture's side is at most 2^31 - 1 pixels.
        const std::uint32_t width = BigEndian32(buffer + 16);
        const std::uint32_t height = BigEndian32(buffer + 20);
        // Checked while still unsigned, since a larger value would turn negative in the signed
        // outputs.
        if (width > kMaxPngSide || height > kMaxPngSide) {
            CLog::Instance()->Log("gui", CLog::kLevelError, "image ", path, ": its header gives the size ", width, " x ",
                                  height, ", which no picture has");
            return false;
        }
        outWidth = static_cast<std::int32_t>(width);
        outHeight = static_cast<std::int32_t>(height);
        return true;
    }
    return false;
}

} // namespace Velmora::JuceVelmoraLib
