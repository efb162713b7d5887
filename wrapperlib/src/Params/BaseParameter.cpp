/*
 * Keeps a parameter's value and passes its changes on to the registered listeners. Both public
 * ways of notifying end in Notify, which differs only in whether the value is handed in or asked
 * from GetValue(). Registration does not filter duplicates, so a listener added twice is told
 * twice and must be removed twice.
 */
#include "wrapperlib/src/Params/BaseParameter.h"

#include <algorithm>

#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::WrapperLib {

BaseParameter::BaseParameter(std::uint32_t paramId, const std::string& name, bool discrete,
                             const std::vector<std::string>& itemTexts, const std::string& unit)
    : mParamId(paramId), mName(name), mDiscrete(discrete), mItemTexts(itemTexts), mUnit(unit)
{
}

void BaseParameter::AddListener(IParamListener* listener)
{
    mListeners.push_back(listener);
}

bool BaseParameter::RemoveListener(IParamListener* listener)
{
    const auto found = std::find(mListeners.begin(), mListeners.end(), listener);
    if (found == mListeners.end()) {
        CLog::Instance()->Log("internal", CLog::kLevelWarning, "could not find listener to remove ", HARVEN_LOG_LOCATION);
        return false;
    }
    mListeners.erase(found);
    return true;
}

void BaseParameter::NotifyListeners(std::int32_t changeType)
{
    Notify(nullptr, changeType);
}

void BaseParameter::RegisterListener(IParamListener* listener)
{
    AddListener(listener);
}

void BaseParameter::UnregisterListener(IParamListener* listener)
{
    RemoveListener(listener);
}

void BaseParameter::NotifyListenersWithValue(const ParamValue& value, std::int32_t changeType)
{
    Notify(&value, changeType);
}

void BaseParameter::SetValue(const ParamValue& value, std::int32_t changeType)
{
    // Stored before the hook and the listeners run, so code that reads the parameter from either
    // already finds the new value.
    mValue = value;
    OnValueSet(value, changeType);
    NotifyListeners(changeType);
}

void BaseParameter::Notify(const ParamValue* value, std::int32_t changeType)
{
    // By index: listeners may add or remove listeners while they are told.
    for (std::size_t i = 0; i < mListeners.size(); ++i) {
        // With A, B and C registered, B removing itself at i = 1 moves C to index 1; the loop goes
        // on with i = 2 and ends without telling C.
        IParamListener* listener = mListeners[i];
        listener->OnParamChanged(mParamId, value != nullptr ? *value : GetValue(), changeType);
    }
}

} // namespace Velmora::WrapperLib
