#pragma once
// GuiParamController: the toolkit-free half of the bridge between one widget binding and one
// parameter of the edit controller. It registers on the bound parameter through the controller's
// parameter service, sends the binding's edits with its own change token, and filters the echo of
// those edits out of the notifications it receives. Message thread only.

#include <cstdint>

#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"

namespace Velmora::WrapperLib {

class GuiParamController : public IParamListener
{
public:
    /** Registers on `paramId`; `component` (may be null) is passed unchanged to the controller's
        GUI hooks. */
    GuiParamController(IParamManager* params, std::int32_t paramId, void* component);
    ~GuiParamController() override;
    GuiParamController(const GuiParamController&) = delete;
    GuiParamController& operator=(const GuiParamController&) = delete;

    /** Drops its own echo and other parameters' changes; a transient change (type 6) goes to
        OnTransientValue, any other to OnParamValueChanged. */
    void OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t changeType) override;

    /** Sends `value` to the bound parameter with this binding's change token. */
    void SetParamValue(const ParamValue& value);
    void BeginParamEdit();
    void EndParamEdit();

    /** Moves the registration to `paramId` and refreshes from its current value. */
    void Rebind(std::int32_t paramId);
    /** Refreshes from the bound parameter's current value. */
    void Refresh();

    std::int32_t GetBoundParamId() const { return mBoundId; }
    std::int32_t GetSourceId() const { return mSourceId; }

protected:
    virtual void OnParamValueChanged(const ParamValue& value) = 0;
    virtual void OnTransientValue(const ParamValue&) {}
    /** The bound parameter's current value. */
    const ParamValue& CurrentValue() const;

    IParamManager* mParams;
    std::int32_t mBoundId;
    std::int32_t mSourceId = -1;
    void* mComponent;
};

} // namespace Velmora::WrapperLib
