#pragma once
// The engine module loaded by path, as the plug-in loads it, with the factory it hands out. The
// factory is deleted and the module unloaded with the object, so a fixture deletes its
// processors first (in TearDown).

#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "processor/shell/ProcessorInterfaces.h"

class LoadedModule
{
public:
    LoadedModule() = default;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    ~LoadedModule()
    {
        delete mFactory;
        if (mLibrary != nullptr)
            Platform::FreeLibrary(mLibrary);
    }

    /** Loads the module at `path` and asks it for its factory. */
    testing::AssertionResult Load(const char* path)
    {
        using namespace Velmora::Processor;
        mLibrary = Platform::LoadLibrary(path);
        if (mLibrary == nullptr)
            return testing::AssertionFailure() << Platform::LastLoadError();
        const auto getFactory =
            reinterpret_cast<GetProcessorFactoryFunction>(Platform::GetSymbol(mLibrary, kGetProcessorFactoryName));
        if (getFactory == nullptr)
            return testing::AssertionFailure() << "no " << kGetProcessorFactoryName;
        mFactory = getFactory();
        if (mFactory == nullptr)
            return testing::AssertionFailure() << "no factory";
        return testing::AssertionSuccess();
    }

    Velmora::Processor::IProcessorFactory& Factory() { return *mFactory; }

private:
    Platform::LibraryHandle mLibrary = nullptr;
    Velmora::Processor::IProcessorFactory* mFactory = nullptr;
};
