#pragma once
// InstrumentParamDescArray: the process-wide list of descriptor sets, one per instrument. Set 0
// is the plug-in's own instrument (its main content file); further sets are instruments loaded
// into the other slots. Sets are only ever added, so references to them stay valid for the
// singleton's life. No lock: the content reader fills the sets under the parse-once guard.

#include <cstddef>
#include <memory>
#include <vector>

#include "log/Singleton.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Velmora::WrapperLib {

class InstrumentParamDescArray : public CSingleton<InstrumentParamDescArray>
{
    friend class CSingleton<InstrumentParamDescArray>;

public:
    /** Appends empty sets until there are `count`; never removes sets. */
    void Resize(std::size_t count);

    /** The number of sets. */
    std::size_t GetCount() const { return mInstruments.size(); }

    /** The set of an instrument index; std::out_of_range beyond the end. */
    InstrumentParamDesc& At(std::size_t instrumentIndex);
    const InstrumentParamDesc& At(std::size_t instrumentIndex) const;

private:
    InstrumentParamDescArray() = default;
    ~InstrumentParamDescArray() override = default;

    std::vector<std::unique_ptr<InstrumentParamDesc>> mInstruments; ///< in instrument order
};

} // namespace Velmora::WrapperLib
