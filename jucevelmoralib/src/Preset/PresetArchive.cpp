#include "jucevelmoralib/src/Preset/PresetArchive.h"

#include <limits>

// The reading archive is a class of our own over Boost's text archive, so the archive's
// templates are instantiated here for it, as Boost's own archive classes are in its library.
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>

namespace boost::archive {
template class detail::archive_serializer_map<Velmora::JuceVelmoraLib::PresetIArchive>;
template class basic_text_iarchive<Velmora::JuceVelmoraLib::PresetIArchive>;
template class text_iarchive_impl<Velmora::JuceVelmoraLib::PresetIArchive>;
} // namespace boost::archive

namespace Velmora::JuceVelmoraLib {

PresetIArchive::PresetIArchive(std::istream& stream)
    : boost::archive::text_iarchive_impl<PresetIArchive>(stream, 0), mStream(stream)
{
    const std::streampos start = stream.tellg();
    if (start != std::streampos(-1) && stream.seekg(0, std::ios::end)) {
        mEnd = stream.tellg();
        stream.seekg(start);
    }
    stream.clear(stream.rdstate() & ~std::ios::eofbit);
    init();
}

std::uint64_t PresetIArchive::Remaining()
{
    if (mEnd < 0)
        return std::numeric_limits<std::uint64_t>::max();
    const std::streamoff position = mStream.tellg();
    if (position < 0 || position > mEnd)
        return 0;
    return static_cast<std::uint64_t>(mEnd - position);
}

void PresetIArchive::Damaged()
{
    boost::serialization::throw_exception(
        boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

void PresetIArchive::load(std::string& text)
{
    std::size_t size = 0;
    *this >> size;
    is.get(); // the space after the count
    if (!is || size > Remaining())
        Damaged();
    text.resize(size);
    if (size > 0 && !is.read(text.data(), static_cast<std::streamsize>(size)))
        Damaged();
}

void PresetIArchive::load(boost::serialization::collection_size_type& count)
{
    std::size_t value = 0;
    *this >> value;
    // Every element takes at least two bytes: a separating space and one digit.
    if (value > Remaining() / 2)
        Damaged();
    count = boost::serialization::collection_size_type(value);
}

} // namespace Velmora::JuceVelmoraLib
