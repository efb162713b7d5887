#pragma once
// SharedLibraryLoader: holds one shared library loaded at run time (an engine module, the SQLite
// library) and binds its symbols by name. Destroying the holder releases the library, so whoever
// keeps objects created by the library's code destroys them first.

#include <string>

#include "platform/Platform.h"

class SharedLibraryLoader
{
public:
    SharedLibraryLoader() = default;
    ~SharedLibraryLoader() { Release(); }
    SharedLibraryLoader(const SharedLibraryLoader&) = delete;
    SharedLibraryLoader& operator=(const SharedLibraryLoader&) = delete;

    /** Loads the library at `path` (a library held before is released first); `flag` is kept for
        the owner. True when the library loaded. */
    bool LoadLibrary(const char* path, bool flag);

    /** The exported symbol `name` as a pointer to a function of type `Signature`; null when no
        library is held or it has no such symbol. */
    template <class Signature>
    Signature* GetFunction(const char* name) const
    {
        if (mModule == nullptr)
            return nullptr;
        return reinterpret_cast<Signature*>(Platform::GetSymbol(mModule, name));
    }

    /** Releases the library, if any. */
    void Release();

    bool IsLoaded() const { return mModule != nullptr; }
    bool GetFlag() const { return mFlag; }
    /** The holder's error text; empty unless its owner sets one. */
    const std::string& GetError() const { return mError; }

private:
    Platform::LibraryHandle mModule = nullptr;
    bool mFlag = true;
    std::string mError;
};
