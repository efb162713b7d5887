#pragma once
// BaseParameter: the common part of the edit controller's parameter objects: the id, the name,
// the items of a discrete parameter, the unit text, the current value and the ordered listener
// list. SetValue stores a value, gives the subclass its hook, then tells every listener.
//
// No lock: used on the controller's message thread. Listeners are not owned and not told when the
// parameter dies: each unregisters itself first.

#include <cstdint>
#include <string>
#include <vector>

#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamValue.h"

namespace Velmora::WrapperLib {

class BaseParameter : public ParamInterface
{
public:
    BaseParameter(std::uint32_t paramId, const std::string& name, bool discrete,
                  const std::vector<std::string>& itemTexts, const std::string& unit);
    ~BaseParameter() override = default;

    BaseParameter(const BaseParameter&) = delete;
    BaseParameter& operator=(const BaseParameter&) = delete;

    void AddListener(IParamListener* listener) override;
    /** Removes the first occurrence, keeping the others in order. Not registered: a warning in
        category "internal" and false. */
    bool RemoveListener(IParamListener* listener) override;
    std::uint32_t GetParamId() const override { return mParamId; }

    /** Tells every listener the current value, in registration order. The count is read again
        before each step and the value asked anew for each listener, so a listener added during
        the pass is told, and one removed at or before the current place makes the next one miss
        this pass. */
    virtual void NotifyListeners(std::int32_t changeType);

    /** AddListener and RemoveListener through the virtual table. */
    virtual void RegisterListener(IParamListener* listener);
    virtual void UnregisterListener(IParamListener* listener);

    /** Called by SetValue after every stored change. */
    virtual void OnValueSet(const ParamValue& value, std::int32_t changeType) = 0;

    /** Tells every listener `value` without storing it. */
    virtual void NotifyListenersWithValue(const ParamValue& value, std::int32_t changeType);

    /** Stores a copy of `value`, calls OnValueSet, then NotifyListeners. */
    void SetValue(const ParamValue& value, std::int32_t changeType);

    const std::string& GetName() const { return mName; }
    const std::string& GetUnit() const { return mUnit; }
    bool IsDiscrete() const { return mDiscrete; }
    const std::vector<std::string>& GetItemTexts() const { return mItemTexts; }

protected:
    /** The loop of NotifyListeners; `value` null: GetValue() for each listener. */
    void Notify(const ParamValue* value, std::int32_t changeType);

    std::uint32_t mParamId;
    std::string mName;
    bool mDiscrete;
    std::vector<IParamListener*> mListeners; ///< in registration order, not owned
    std::vector<std::string> mItemTexts;     ///< UTF-8 texts of a discrete parameter's items
    std::string mUnit;
    ParamValue mValue;                       ///< float 0.0 until set
};

} // namespace Velmora::WrapperLib
