#pragma once
// The archive classes preset records are read and written with: Boost's text archives, the
// reading one bounded by the bytes the input holds. A damaged byte count of a string or a
// collection would otherwise make the reader allocate whatever the number says before it finds
// the data missing; bounded, it fails as a truncated archive does.

#include <cstdint>
#include <istream>
#include <string>

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>

namespace Velmora::JuceVelmoraLib {

using PresetOArchive = boost::archive::text_oarchive;

class PresetIArchive : public boost::archive::text_iarchive_impl<PresetIArchive>
{
public:
    /** Reads the header (Boost checks its signature and library version). The input's end is
        found by seeking; an input that cannot seek is not bounded. */
    explicit PresetIArchive(std::istream& stream);
    ~PresetIArchive() override = default;

protected:
    friend class boost::archive::detail::interface_iarchive<PresetIArchive>;
    friend class boost::archive::basic_text_iarchive<PresetIArchive>;
    friend class boost::archive::load_access;

    template <class T>
    void load(T& value)
    {
        boost::archive::text_iarchive_impl<PresetIArchive>::load(value);
    }
    void load(std::string& text);
    void load(boost::serialization::collection_size_type& count);

private:
    /** Bytes between the read position and the end of the input (the largest value when it
        cannot be told). */
    std::uint64_t Remaining();
    [[noreturn]] static void Damaged();

    std::istream& mStream;
    std::streamoff mEnd = -1; ///< input end, -1 when unknown
};

} // namespace Velmora::JuceVelmoraLib

BOOST_SERIALIZATION_REGISTER_ARCHIVE(Velmora::JuceVelmoraLib::PresetIArchive)
