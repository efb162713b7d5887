#pragma once
// IParamManager: the controller-side parameter service through which the editor's parameter
// bridge, the mapping pages, the hardware-controller feedback and the controller's own parts read
// parameters, listen to them and change them. The edit controller implements it; everything runs
// on the message thread.

#include <cstdint>
#include <string>

#include "pluginterfaces/base/funknown.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamValue.h"

namespace Velmora::JuceVelmoraLib {
class IMidiAssignmentManager;
}

namespace Velmora::WrapperLib {

class IParamManager
{
public:
    virtual ~IParamManager() = default;

    /** The MIDI CC assignment configuration of the controller. */
    virtual JuceVelmoraLib::IMidiAssignmentManager* GetMidiAssignmentManager() = 0;

    /** Selects a parameter for MIDI learn (or unassigns it); `context` is the clicked component. */
    virtual void SetLastSelectedParameterId(std::int32_t paramId, bool unassign, void* context) = 0;

    /** Start and end of a host edit gesture. */
    virtual Steinberg::tresult BeginEdit(std::int32_t paramId) = 0;
    virtual Steinberg::tresult EndEdit(std::int32_t paramId) = 0;

    /** The one path of every value change: checks, stores, notifies and relays it. */
    virtual bool SetParamFromX(std::int32_t changeType, std::int32_t paramId, const ParamValue& value) = 0;

    /** Editor notifications after a value change and after the edit gesture's ends. */
    virtual void OnGuiValueChange(std::int32_t /*paramId*/, void* /*context*/) {}
    virtual void OnGuiBeginEdit(std::int32_t /*paramId*/, void* /*context*/) {}
    virtual void OnGuiEndEdit(std::int32_t /*paramId*/, void* /*context*/) {}

    /** Renames a host-visible parameter. */
    virtual void SetParamTitle(std::int32_t /*paramId*/, const std::string& /*title*/) {}

    /** Registers a listener; answers its change token (8, 10, 12, ...), which the listener passes
        with its own changes and uses to ignore their echo. */
    virtual std::uint32_t AddParamListener(std::int32_t paramId, IParamListener* listener, void* context) = 0;
    virtual void RemoveParamListener(std::int32_t paramId, IParamListener* listener) = 0;

    /** The parameter object of an id; throws Velmora::CException "Param Null" when there is none. */
    virtual ParamInterface* GetParamInterface(std::int32_t paramId) = 0;

    /** The parameter of a reserved kind in slot 0; null when the content declares none. */
    virtual ParamInterface* GetReservedParamInterface(std::uint32_t kind) = 0;

    /** The interface's last operation, kept free for a later one: nothing calls it. */
    virtual void SpareOperation() {}
};

} // namespace Velmora::WrapperLib
