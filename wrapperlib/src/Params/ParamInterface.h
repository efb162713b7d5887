#pragma once
// ParamInterface: what every parameter object of the edit controller offers, host-visible or
// internal: its id, its current value and a list of listeners told of each change.
// IParamListener: one such listener (the GUI bridge, the hardware-controller feedback, the
// mapping pages, the controller itself).

#include <cstdint>

#include "wrapperlib/src/Params/ParamValue.h"

namespace Velmora::WrapperLib {

class IParamListener
{
public:
    virtual ~IParamListener() = default;

    /** A change of parameter `paramId` to `value`; `changeType` is the code its author gave it
        (the number of a ChangeOrigin, or a listener's token). Called on the thread that made the
        change. */
    virtual void OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t changeType) = 0;
};

class ParamInterface
{
public:
    virtual ~ParamInterface() = default;

    /** Appends `listener` (not owned); the same listener may be added more than once. */
    virtual void AddListener(IParamListener* listener) = 0;

    /** Removes the first occurrence of `listener`; false when it is not registered. */
    virtual bool RemoveListener(IParamListener* listener) = 0;

    /** The current value, brought up to date first where the object keeps it elsewhere. */
    virtual const ParamValue& GetValue() = 0;

    /** The parameter id: slot x 60000 + index, bit 31 for an internal parameter. */
    virtual std::uint32_t GetParamId() const = 0;
};

} // namespace Velmora::WrapperLib
