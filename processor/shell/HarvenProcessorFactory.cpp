/*
 * Fills three fixed-size text buffers for the host, with snprintf keeping each one terminated
 * within its size, and makes a separate heap-allocated processor on each CreateProcessor call.
 */
#include "processor/shell/HarvenProcessorFactory.h"

#include <cstdio>
#include <new>

#include "processor/shell/HarvenProcessor.h"

namespace Velmora {
namespace Processor {

HarvenProcessorFactory::HarvenProcessorFactory()
{
    std::snprintf(mVersion, sizeof mVersion, "%s", "?.?.?");
    std::snprintf(mVendor, sizeof mVendor, "%s", "Velmora");
    std::snprintf(mName, sizeof mName, "%s", "Harven");
}

IProcessor* HarvenProcessorFactory::CreateProcessor()
{
    return new (std::nothrow) HarvenProcessor();
}

} // namespace Processor
} // namespace Velmora
