/*
 * Carries a preset record through a VST3 stream as archive text held whole in memory.
 * ReadHostStateStream tests the stream first and then hands it to ReadPresetDataFromIBStream, the
 * counterpart of WritePresetDataToIBStream.
 */
#include "wrapperlib/src/VST3/PresetStateStream.h"

#include <sstream>
#include <string>
#include <vector>

#include "log/Log.h"

namespace Velmora::WrapperLib {

using namespace Steinberg;

void WritePresetDataToIBStream(IBStream* stream, const JuceVelmoraLib::PresetData& preset)
{
    std::ostringstream text;
    JuceVelmoraLib::SavePresetDataToStream(text, preset);
    const std::string bytes = text.str();
    int32 written = 0;
    stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
    if (written != static_cast<int32>(bytes.size()))
        CLog::Instance()->Log("preset", CLog::kLevelError, "error while writing in IBstream");
}

void ReadPresetDataFromIBStream(JuceVelmoraLib::PresetData& preset, IBStream* stream)
{
    int64 start = 0;
    int64 end = 0;
    // The size is found by seeking to the end and back, so the stream must be seekable; an end at
    // or before the start gives an empty buffer.
    stream->tell(&start);
    stream->seek(0, IBStream::kIBSeekEnd, nullptr);
    stream->tell(&end);
    stream->seek(start, IBStream::kIBSeekSet, nullptr);
    std::vector<char> buffer(static_cast<std::size_t>(end > start ? end - start : 0), 0);
    int32 read = 0;
    stream->read(buffer.data(), static_cast<int32>(buffer.size()), &read);
    // The buffer was filled with zeros, so after a short read its tail is zero bytes, which the
    // archive reader sees too.
    if (read < static_cast<int32>(buffer.size()))
        CLog::Instance()->Log("preset", CLog::kLevelError, "error while reading in IBstream");
    std::istringstream text(std::string(buffer.data(), buffer.size()));
    JuceVelmoraLib::LoadPresetDataFromStream(preset, text);
}

bool ReadHostStateStream(IBStream* stream, JuceVelmoraLib::PresetData& preset, const CLogLocation& where)
{
    if (stream == nullptr)
    {
        CLog::Instance()->Log("state", CLog::kLevelNotice, where, "Empty state");
        return false;
    }
    int64 position = 0;
    stream->tell(&position);
    char probe = 0;
    int32 read = 0;
    stream->read(&probe, 1, &read);
    if (read < 1)
    {
        CLog::Instance()->Log("state", CLog::kLevelNotice, where, "Size null");
        return false;
    }
    // Steps back over the probe byte, since the archive text starts with it.
    stream->seek(position, IBStream::kIBSeekSet, nullptr);
    ReadPresetDataFromIBStream(preset, stream);
    return true;
}

} // namespace Velmora::WrapperLib
