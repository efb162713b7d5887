/*
 * Loading starts by releasing the held library, so a failed load leaves the holder empty.
 */
#include "platform/SharedLibraryLoader.h"

bool SharedLibraryLoader::LoadLibrary(const char* path, bool flag)
{
    Release();
    mFlag = flag;
    mModule = path != nullptr ? Platform::LoadLibrary(path) : nullptr;
    return mModule != nullptr;
}

void SharedLibraryLoader::Release()
{
    Platform::FreeLibrary(mModule);
    mModule = nullptr;
}
