/*
 * Keeps a list of class records and answers the host's queries from it by index or by class
 * identifier. registerClass fills the list, the getClassInfo variants copy from one entry, and
 * createInstance runs that entry's create function. The factory counts its own references and
 * deletes itself when the last one is released.
 */
#include "platform/vst3/PluginFactory.h"

#include <cstring>

#include "pluginterfaces/base/ustring.h"

namespace Steinberg {

CPluginFactory* gPluginFactory = nullptr;

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : mFactoryInfo(info) {}

CPluginFactory::~CPluginFactory()
{
    if (gPluginFactory == this)
        gPluginFactory = nullptr;
}

bool CPluginFactory::registerClass(const PClassInfo2* info, FactoryCreateFunction createFunction,
                                   void* context)
{
    // The null tests come first because the duplicate test reads info->cid. The record is copied
    // into the list, so the caller's `info` need not outlive the call.
    if (info == nullptr || createFunction == nullptr || isClassRegistered(FUID::fromTUID(info->cid)))
        return false;
    mClasses.push_back(ClassEntry{*info, createFunction, context});
    return true;
}

bool CPluginFactory::isClassRegistered(const FUID& cid) const
{
    for (const ClassEntry& entry : mClasses)
        if (FUID::fromTUID(entry.mInfo.cid) == cid)
            return true;
    return false;
}

// The pointer goes straight into the vector, so it holds only until the next registerClass, which
// may move the entries.
const CPluginFactory::ClassEntry* CPluginFactory::entryAt(int32 index) const
{
    if (index < 0 || index >= static_cast<int32>(mClasses.size()))
        return nullptr;
    return &mClasses[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info == nullptr)
        return kInvalidArgument;
    *info = mFactoryInfo;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(mClasses.size());
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const ClassEntry* entry = entryAt(index);
    if (entry == nullptr || info == nullptr)
        return kInvalidArgument;
    std::memcpy(info->cid, entry->mInfo.cid, sizeof(TUID));
    info->cardinality = entry->mInfo.cardinality;
    std::memcpy(info->category, entry->mInfo.category, sizeof info->category);
    std::memcpy(info->name, entry->mInfo.name, sizeof info->name);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const ClassEntry* entry = entryAt(index);
    if (entry == nullptr || info == nullptr)
        return kInvalidArgument;
    *info = entry->mInfo;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const ClassEntry* entry = entryAt(index);
    if (entry == nullptr || info == nullptr)
        return kInvalidArgument;
    info->fromAscii(entry->mInfo);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || iid == nullptr)
        return kInvalidArgument;
    // `cid` is typed as a string but read as the 16 raw bytes of a TUID: it needs no terminator
    // and may contain zero bytes.
    for (const ClassEntry& entry : mClasses) {
        if (std::memcmp(entry.mInfo.cid, cid, sizeof(TUID)) != 0)
            continue;
        FUnknown* instance = entry.mCreate(entry.mContext);
        if (instance == nullptr)
            return kOutOfMemory;
        // The create function's reference is given up once the query has taken its own: the count
        // goes 1, 2, 1 and the caller owns the one left. When the query fails, the same release
        // lets the unused object go.
        const tresult result = instance->queryInterface(iid, obj);
        instance->release();
        if (result != kResultOk)
            *obj = nullptr;
        return result;
    }
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    // Each macro returns on a match, after adding a reference for the caller; only an unknown
    // identifier reaches the lines below.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPluginFactory)
    QUERY_INTERFACE(iid, obj, IPluginFactory::iid, IPluginFactory)
    QUERY_INTERFACE(iid, obj, IPluginFactory2::iid, IPluginFactory2)
    QUERY_INTERFACE(iid, obj, IPluginFactory3::iid, IPluginFactory3)
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
    return static_cast<uint32>(FUnknownPrivate::atomicAdd(mRefCount, 1));
}

uint32 PLUGIN_API CPluginFactory::release()
{
    // atomicAdd answers the new count, so exactly one caller sees 0 and deletes. No member may be
    // touched after that.
    const int32 count = FUnknownPrivate::atomicAdd(mRefCount, -1);
    if (count == 0) {
        delete this;
        return 0;
    }
    return static_cast<uint32>(count);
}

} // namespace Steinberg
