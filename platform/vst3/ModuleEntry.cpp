/*
 * Counts entries in one atomic, so that repeated entries run InitModule only once; InitDll and
 * ExitDll call the hooks directly, outside that count.
 */
#include "platform/vst3/ModuleEntry.h"

#include <atomic>

namespace {

std::atomic<int> gEntryCount{0};
void* gModuleHandle = nullptr;

} // namespace

extern "C" {

SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)
{
    if (gEntryCount.fetch_add(1) > 0)
        return true;
    gModuleHandle = sharedLibraryHandle;
    if (InitModule())
        return true;
    gModuleHandle = nullptr;
    gEntryCount.fetch_sub(1);
    return false;
}

SMTG_EXPORT_SYMBOL bool ModuleExit()
{
    int count = gEntryCount.load();
    // A lost exchange reloads `count` and repeats the zero test, so an exit never takes the
    // counter below zero. `count` keeps the value before the decrement: 1 means this was the last
    // exit.
    do {
        if (count <= 0)
            return false;
    } while (!gEntryCount.compare_exchange_weak(count, count - 1));
    if (count > 1)
        return true;
    gModuleHandle = nullptr;
    return DeinitModule();
}

SMTG_EXPORT_SYMBOL bool InitDll()
{
    return InitModule();
}

SMTG_EXPORT_SYMBOL bool ExitDll()
{
    return DeinitModule();
}

} // extern "C"

namespace Steinberg {

void* ModuleHandle()
{
    return gModuleHandle;
}

} // namespace Steinberg
