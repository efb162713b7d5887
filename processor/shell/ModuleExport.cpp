// The engine module's one export: the host resolves it by name after loading the module and
// keeps the factory for as long as the module stays loaded.

#include <new>

#include "processor/shell/HarvenProcessorFactory.h"

extern "C" __attribute__((visibility("default"))) Velmora::Processor::IProcessorFactory* GetProcessorFactory()
{
    return new (std::nothrow) Velmora::Processor::HarvenProcessorFactory();
}
