#pragma once
// Steinberg::CPluginFactory: the class factory a VST3 module hands to hosts through
// GetPluginFactory, which the installed SDK subset leaves out. It holds the factory information
// and the registered classes, each with the function that creates an instance.

#include <vector>

#include "pluginterfaces/base/ipluginbase.h"

namespace Steinberg {

/** Creates one instance of a registered class and answers it with one reference, or null. */
using FactoryCreateFunction = FUnknown* (*)(void* context);

class CPluginFactory : public IPluginFactory3
{
public:
    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory();

    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    /** Registers one class; false when a class with the same identifier exists already. */
    bool registerClass(const PClassInfo2* info, FactoryCreateFunction createFunction,
                       void* context = nullptr);
    /** True when a class with that identifier is registered. */
    bool isClassRegistered(const FUID& cid) const;

    //---IPluginFactory
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) SMTG_OVERRIDE;
    int32 PLUGIN_API countClasses() SMTG_OVERRIDE;
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) SMTG_OVERRIDE;
    /** kNoInterface for an unknown class; kResultFalse when the create function fails; else the
        asked interface of the new object, with the create function's reference passed on. */
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) SMTG_OVERRIDE;
    //---IPluginFactory2
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) SMTG_OVERRIDE;
    //---IPluginFactory3
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) SMTG_OVERRIDE;
    tresult PLUGIN_API setHostContext(FUnknown* context) SMTG_OVERRIDE;

    //---FUnknown
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE;
    uint32 PLUGIN_API release() SMTG_OVERRIDE;

private:
    struct ClassEntry
    {
        PClassInfo2 mInfo;
        FactoryCreateFunction mCreate = nullptr;
        void* mContext = nullptr;
    };

    const ClassEntry* entryAt(int32 index) const;

    PFactoryInfo mFactoryInfo;
    std::vector<ClassEntry> mClasses;
    int32 mRefCount = 1;
};

/** The module's one factory while it exists; its destructor clears it. */
extern CPluginFactory* gPluginFactory;

} // namespace Steinberg
