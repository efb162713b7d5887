#pragma once
// HarvenProcessorFactory: the factory the engine module hands out. It creates the instrument's
// processors and carries the three texts the host logs after loading (version, maker, product),
// laid out right after the operation-table pointer where the host reads them.

#include <cstdint>

#include "processor/shell/ProcessorInterfaces.h"

namespace Velmora {
namespace Processor {

class HarvenProcessorFactory : public IProcessorFactory
{
public:
    HarvenProcessorFactory();

    /** A new HarvenProcessor, or null when out of memory; an exception from its construction
        leaves the call (the memory is released). */
    IProcessor* CreateProcessor() override;

    char mVersion[kFactoryTextSize]; ///< "?.?.?"
    char mVendor[kFactoryTextSize];  ///< "Velmora"
    char mName[kFactoryTextSize];    ///< "Harven"
};

} // namespace Processor
} // namespace Velmora
