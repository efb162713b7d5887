/*
 * Moves single values between a preset record and the live parameters behind one modifier. A
 * prepare call sets the flag filter and the change type, GetParamIds lists the ids that pass the
 * filter, and each id then goes through StoreParamInPresetData or SetParamFromPresetData. Neither
 * of these two tests the filter itself, so the list of ids alone decides what is transferred. Both
 * build their key with FindKey, so a value is looked up under the key it was stored under. The
 * filter and the change type stay set until another call changes them.
 */
#include "wrapperlib/src/VST3/PresetParamWrapper.h"

#include <cstring>

#include "log/Log.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/StoredValueCheck.h"

namespace Velmora::WrapperLib {

PresetParamWrapper::PresetParamWrapper(IParametersModifier* modifier, JuceVelmoraLib::IPresetManager* presetManager)
    : IPresetParamWrapper(presetManager), mParamsModifier(modifier)
{
}

void PresetParamWrapper::PrepareStateTransfer()
{
    mChangeType = ChangeTypeOf(ChangeOrigin::kHostState);
    mFlagsFilter = ParamDescriptor::kSavedInState;
}

void PresetParamWrapper::PreparePresetLoad()
{
    mChangeType = ChangeTypeOf(ChangeOrigin::kPresetLoad);
    mFlagsFilter = ParamDescriptor::kSavedInPreset;
}

// Same settings as a load. StoreParamInPresetData only reads parameters, so the change type has no
// effect on the save itself.
void PresetParamWrapper::PreparePresetSave()
{
    mChangeType = ChangeTypeOf(ChangeOrigin::kPresetLoad);
    mFlagsFilter = ParamDescriptor::kSavedInPreset;
}

std::string PresetParamWrapper::GetParamName(std::uint32_t paramId)
{
    return mParamsModifier->GetDescriptor(static_cast<std::int32_t>(paramId)).mName;
}

std::int32_t PresetParamWrapper::GetParamChildIndex(std::uint32_t paramId)
{
    return mParamsModifier->GetDescriptor(static_cast<std::int32_t>(paramId)).mSingleId;
}

// Appends to `ids` and keeps what it already holds. A slot other than 0 is taken as given, without
// asking whether it is used.
void PresetParamWrapper::GetParamIds(std::vector<std::uint32_t>& ids, std::int32_t slot)
{
    const InstrumentParamDescProxy& proxy = mParamsModifier->GetDescProxy();
    std::vector<std::int32_t> slots;
    if (slot != 0)
        slots.push_back(slot);
    else
        for (std::int32_t s = 0; s < 3; ++s)
            if (proxy.IsSlotUsed(s))
                slots.push_back(s);
    // Counts the parameters of both kinds before filtering: an upper bound, so the pushes below do
    // not reallocate.
    std::size_t room = 0;
    for (std::int32_t s : slots)
        room += proxy.GetNbVstParams(s) + proxy.GetNbInternalParams(s);
    ids.reserve(ids.size() + room);
    // An empty filter needs its own exit: (flags & 0) == 0 holds for each descriptor, so the test
    // below would select all parameters instead of none.
    if (mFlagsFilter == 0)
        return;
    for (std::int32_t s : slots)
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            const bool vst = pass == 1;
            const std::uint32_t count = vst ? proxy.GetNbVstParams(s) : proxy.GetNbInternalParams(s);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                std::uint32_t id = 0;
                if (!proxy.MakeParamId(s, i, vst, id))
                    continue;
                // The comparison with the whole filter demands all its bits; with a filter of two
                // flags, a descriptor carrying one of them is left out.
                if ((proxy.GetDescriptor(id).mFlags & mFlagsFilter) == mFlagsFilter)
                    ids.push_back(id);
            }
        }
    }
}

// The result points either at the descriptor's own name or at `scratch`, so the caller must keep
// `scratch` alive and unchanged while it uses the key.
const std::string* PresetParamWrapper::FindKey(std::uint32_t paramId, std::string& scratch) const
{
    std::int32_t slot = -1;
    if (!mParamsModifier->GetDescProxy().GetSlotIdFromParamId(paramId, slot))
        return nullptr;
    const std::string& name = mParamsModifier->GetDescriptor(static_cast<std::int32_t>(paramId)).mName;
    if (slot == 0)
        return &name; // slot 0 has no prefix: no copy of the name for each parameter
    scratch = MakeSlotParamName(slot, name);
    return &scratch;
}

// The default is the value the descriptor itself holds: raw bytes for an internal parameter, a
// float for a host-visible one.
void PresetParamWrapper::ApplyDefault(std::uint32_t paramId, const ParamDescriptor& descriptor)
{
    const auto id = static_cast<std::int32_t>(paramId);
    if (InternalParamIds::IsInternalParam(paramId))
    {
        const void* data = nullptr;
        std::int32_t size = 0;
        descriptor.mData.GetData(data, size);
        mParamsModifier->SetInternalValue(id, static_cast<std::uint32_t>(size), data, mChangeType);
    }
    else
        mParamsModifier->SetVstValue(id, descriptor.mData.GetFloat(), mChangeType);
}

// The descriptor's type picks the map to search. A key found in neither map gives the default, so
// a load does not leave the parameter at its earlier value.
void PresetParamWrapper::SetParamFromPresetData(const JuceVelmoraLib::PresetData& preset, std::uint32_t paramId)
{
    std::string scratch;
    const std::string* const keyOf = FindKey(paramId, scratch);
    if (keyOf == nullptr)
        return;
    const std::string& key = *keyOf;
    const ParamDescriptor& d = mParamsModifier->GetDescriptor(static_cast<std::int32_t>(paramId));
    const auto id = static_cast<std::int32_t>(paramId);
    const bool internal = InternalParamIds::IsInternalParam(paramId);
    if (d.mData.GetType() == ParamValue::kType_Float)
    {
        const auto found = preset.mValues.find(key);
        if (found != preset.mValues.end())
        {
            float value = found->second;
            // A host's state or a preset file may carry anything: a value that is no number is
            // refused (the parameter takes its default), a host-visible one outside its
            // normalised range is clamped into it.
            const float stored = value;
            // The range test is asked for host-visible parameters only: 1.2 is clamped to 1 there,
            // while an internal float may keep it.
            switch (CheckStoredValue(value, !internal))
            {
            case StoredValue::kRefused:
                CLog::Instance()->Log("state", CLog::kLevelWarning, "stored value of ", key,
                                      " is not a number: the parameter takes its default");
                ApplyDefault(paramId, d);
                return;
            case StoredValue::kClamped:
                CLog::Instance()->Log("state", CLog::kLevelWarning, "stored value ", stored, " of ", key,
                                      " lies outside 0..1: clamped");
                break;
            case StoredValue::kKept:
                break;
            }
            if (internal)
                mParamsModifier->SetInternalValue(id, sizeof(value), &value, mChangeType);
            else
                mParamsModifier->SetVstValue(id, value, mChangeType);
            return;
        }
        // The key of a float parameter found among the byte values marks an older record layout;
        // the parameter is then left as it is, without its default.
        if (preset.mStringValues.count(key) != 0)
        {
            CLog::Instance()->Log("preset", CLog::kLevelNotice, "This preset [", preset.ToString(),
                                  "] is deprecated. [Vst/Internal map has been changed to Float/Data]");
            return;
        }
        ApplyDefault(paramId, d);
        return;
    }
    const auto found = preset.mStringValues.find(key);
    if (found == preset.mStringValues.end())
    {
        ApplyDefault(paramId, d);
        return;
    }
    const auto size = static_cast<std::size_t>(d.mData.GetDataSize());
    std::string bytes = found->second;
    // An empty entry passes without a log line and becomes all zero bytes below; any other wrong
    // size is logged and still used.
    if (!bytes.empty() && bytes.size() != size)
        CLog::Instance()->Log("preset", CLog::kLevelError, "Unexpected data size for parameter ", key,
                              " in preset: ", preset.mId.mName, ", in bank: ", preset.mId.mPack);
    // Fits the bytes to the declared size, which is the size passed on: for 16 bytes, an entry of
    // 20 loses its last 4 and one of 10 gains 6 zeros.
    bytes.resize(size, '\0');
    mParamsModifier->SetInternalValue(id, static_cast<std::uint32_t>(size), bytes.data(), mChangeType);
}

void PresetParamWrapper::StoreParamInPresetData(JuceVelmoraLib::PresetData& preset, std::uint32_t paramId)
{
    std::string scratch;
    const std::string* const keyOf = FindKey(paramId, scratch);
    if (keyOf == nullptr)
        return;
    const std::string& key = *keyOf;
    const auto id = static_cast<std::int32_t>(paramId);
    if (!InternalParamIds::IsInternalParam(paramId))
    {
        preset.mValues[key] = mParamsModifier->GetVstParameterValue(id);
        return;
    }
    const ParamDescriptor& d = mParamsModifier->GetDescriptor(id);
    std::int32_t size = 0;
    const void* data = nullptr;
    mParamsModifier->GetInternalValue(id, size, data);
    if (d.mData.GetType() == ParamValue::kType_Float)
    {
        // Stays 0 unless the modifier hands out exactly the 4 bytes of a float.
        float value = 0.0f;
        if (size == 4 && data != nullptr)
            std::memcpy(&value, data, 4);
        preset.mValues[key] = value;
        return;
    }
    // Creates the entry even when there are no bytes. A later load then finds the key and fills
    // the parameter with zeros instead of its default.
    std::string& stored = preset.mStringValues[key];
    // The explicit length keeps zero bytes inside the data, which a plain C string assignment
    // would stop at.
    stored.assign(data != nullptr && size > 0 ? static_cast<const char*>(data) : "",
                  data != nullptr && size > 0 ? static_cast<std::size_t>(size) : 0);
}

} // namespace Velmora::WrapperLib
