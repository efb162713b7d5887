/*
 * Grows the process-wide list of descriptor sets on demand and looks sets up with a bounds check;
 * each set has its own heap allocation, so growth never moves one.
 */
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

namespace Velmora::WrapperLib {

void InstrumentParamDescArray::Resize(std::size_t count)
{
    while (mInstruments.size() < count)
        mInstruments.push_back(std::make_unique<InstrumentParamDesc>());
}

InstrumentParamDesc& InstrumentParamDescArray::At(std::size_t instrumentIndex)
{
    return *mInstruments.at(instrumentIndex);
}

const InstrumentParamDesc& InstrumentParamDescArray::At(std::size_t instrumentIndex) const
{
    return *mInstruments.at(instrumentIndex);
}

} // namespace Velmora::WrapperLib
