/*
 * Ties one listener to one parameter at a time: registering yields a token that marks this
 * controller's own edits, and notifications carrying that token are dropped, so an edit does not
 * come back to the widget that made it. The constructor does not refresh, since
 * OnParamValueChanged is pure virtual here; a derived class calls Refresh once it is built.
 */
#include "wrapperlib/src/GUI/GuiParamController.h"

#include <exception>

#include "wrapperlib/src/Params/ChangeOrigin.h"

namespace Velmora::WrapperLib {

GuiParamController::GuiParamController(IParamManager* params, std::int32_t paramId, void* component)
    : mParams(params), mBoundId(paramId), mComponent(component)
{
    mSourceId = static_cast<std::int32_t>(mParams->AddParamListener(mBoundId, this, component));
}

GuiParamController::~GuiParamController()
{
    // A controller that already dropped its parameters has nothing left to unregister from.
    try {
        // An exception leaving a destructor would end the process.
        mParams->RemoveParamListener(mBoundId, this);
    } catch (const std::exception&) {
    }
}

void GuiParamController::OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t changeType)
{
    if (changeType == mSourceId || static_cast<std::int32_t>(paramId) != mBoundId)
        return;
    if (changeType == ChangeTypeOf(ChangeOrigin::kPreview))
        OnTransientValue(value);
    else
        OnParamValueChanged(value);
}

void GuiParamController::SetParamValue(const ParamValue& value) { mParams->SetParamFromX(mSourceId, mBoundId, value); }

void GuiParamController::BeginParamEdit() { mParams->BeginEdit(mBoundId); }

void GuiParamController::EndParamEdit() { mParams->EndEdit(mBoundId); }

void GuiParamController::Rebind(std::int32_t paramId)
{
    mParams->RemoveParamListener(mBoundId, this);
    mSourceId = static_cast<std::int32_t>(mParams->AddParamListener(paramId, this, mComponent));
    // The old id is needed for the removal above, and the new one must be in place before Refresh
    // reads the value.
    mBoundId = paramId;
    Refresh();
}

void GuiParamController::Refresh() { OnParamValueChanged(CurrentValue()); }

const ParamValue& GuiParamController::CurrentValue() const { return mParams->GetParamInterface(mBoundId)->GetValue(); }

} // namespace Velmora::WrapperLib
