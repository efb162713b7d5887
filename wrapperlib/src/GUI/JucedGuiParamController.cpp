/*
 * Connects one widget binding to one plug-in parameter in both directions and keeps the binding's
 * MIDI-learn and mapping overlay in step with the current modes. Notifications enter through
 * OnParamChanged, which updates the overlay, passes controller moves of the tooltip parameter on
 * to the notified bindings, and then hands over to the base class. Reads and edits of a parameter
 * chosen by words are converted between word positions and exact values, so GetValue and SetValue
 * must stay inverse to each other. The descriptor decides which extra parameters are listened to,
 * and joining and leaving them share one routine.
 */
#include "wrapperlib/src/GUI/JucedGuiParamController.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/Midi/IMidiAssignmentManager.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "wrapperlib/src/Params/ChangeOrigin.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/ParamMappingMgr.h"
#include "wrapperlib/src/Params/PlainValueText.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"

namespace Velmora::WrapperLib {

namespace {

// These ids have the top bit set, so they turn negative when cast to the signed id that
// GetParamInterface takes. UpdateOverlay therefore compares them as unsigned numbers.
constexpr std::uint32_t kMidiAssign = 0x80000001u;
constexpr std::uint32_t kSelectedForLearn = 0x80000002u;
constexpr std::uint32_t kAssignmentChanged = 0x80000004u;
// Expected byte count of an assignment-changed value. A different size is logged, but the value is
// still used as long as it holds the four bytes of the leading id.
constexpr std::int64_t kAssignmentRecordSize = 16;
/** The mapping view's reserved parameters a mappable or automatable binding follows. */
constexpr std::uint32_t kMappingKinds[] = {kReservedMapAssignModeOn, kReservedMacroAssignIndex,
                                           kReservedCurrentMapAssignTargetParamId};

/** A float value's float; a data value reads as 0. */
float FloatOf(const ParamValue& value) { return value.GetType() == ParamValue::kType_Float ? value.GetFloat() : 0.0f; }

} // namespace

JucedGuiParamController::JucedGuiParamController(IParamManager* params, std::int32_t paramId,
                                                 JuceVelmoraLib::DeclarativeUI::SmartComponent* component,
                                                 JuceVelmoraLib::DeclarativeUI::IViewControlled* view,
                                                 const ParamDescriptor* descriptor, ParamMappingMgr* mapping)
    : GuiParamController(params, paramId, component),
      IParameterController(static_cast<std::uint32_t>(paramId)),
      mView(view),
      mDescriptor(descriptor),
      mMapping(mapping)
{
    // A constructor that throws never reaches its own destructor, so the overlay listeners joined
    // so far have to be removed here, or the parameters would keep a pointer to a dead object.
    try {
        ListenToOverlayParams(true);
    } catch (...) {
        // The base's registration is undone by its destructor; the overlay ones made so far here.
        LeaveOverlayParams();
        throw;
    }
}

// The overlay listeners leave while this class is still whole, because finding them needs the
// descriptor and the bound id.
JucedGuiParamController::~JucedGuiParamController() { LeaveOverlayParams(); }

bool JucedGuiParamController::ListensToLearnSelection() const
{
    // A mappable or automatable parameter needs the selection too, even when it takes no MIDI
    // assignment: the overlay shows it as selected or as a possible map source.
    return mDescriptor->mMidiAssignable || ListensToMapping();
}

bool JucedGuiParamController::ListensToMapping() const
{
    return mDescriptor->mMappable || (mDescriptor->mVstFlags & ParamDescriptor::kVstCanAutomate) != 0;
}

void JucedGuiParamController::ListenToOverlayParams(bool add)
{
    // Joining and leaving walk the same list in the same order. If a lookup throws halfway through
    // joining, leaving reaches the parameters before it first and so undoes what was done. The
    // descriptor's flags must not change in between, or a listener would stay behind. A null
    // parameter is skipped.
    auto follow = [this, add](ParamInterface* param) {
        if (param == nullptr)
            return;
        if (add)
            param->AddListener(this);
        else
            param->RemoveListener(this);
    };
    if (ListensToLearnSelection())
        follow(mParams->GetParamInterface(static_cast<std::int32_t>(kSelectedForLearn)));
    if (mDescriptor->mMidiAssignable) {
        follow(mParams->GetParamInterface(static_cast<std::int32_t>(kAssignmentChanged)));
        follow(mParams->GetParamInterface(static_cast<std::int32_t>(kMidiAssign)));
    }
    if (ListensToMapping())
        for (std::uint32_t kind : kMappingKinds)
            follow(mParams->GetReservedParamInterface(kind));
    // This one does not serve the overlay: its changes alter how the bound value reads, and
    // OnParamChanged refreshes the widget for them.
    if (const std::int32_t on = OnParamId(); on != -1)
        follow(mParams->GetParamInterface(on));
}

std::int32_t JucedGuiParamController::OnParamId() const
{
    // The other parameter is in the bound one's slot.
    const std::int32_t within = mDescriptor->mOnParamId;
    // Both parts are required. Presentation dereferences mWhenOn once an id is returned, so a
    // missing second presentation has to give -1 here.
    if (mDescriptor->mWhenOn == nullptr || within == -1)
        return -1;
    const auto id = static_cast<std::uint32_t>(within);
    // The slot comes from the bound parameter, and the index and internal flag from the
    // descriptor, so one description serves the same parameter in each slot.
    return static_cast<std::int32_t>(InternalParamIds::MakeParamId(
        InternalParamIds::GetSlot(static_cast<std::uint32_t>(mBoundId)), InternalParamIds::GetSlotParamIndex(id),
        (id & InternalParamIds::kInternalParamFlag) != 0));
}

const ParamDescriptor& JucedGuiParamController::Presentation() const
{
    const std::int32_t on = OnParamId();
    ParamInterface* other = on != -1 ? mParams->GetParamInterface(on) : nullptr;
    // The switch counts as on from 0.5 upwards: 0.5 picks the second presentation, 0.49 the
    // descriptor itself. A missing parameter or a data value counts as off.
    return other != nullptr && FloatOf(other->GetValue()) >= 0.5f ? *mDescriptor->mWhenOn : *mDescriptor;
}

void JucedGuiParamController::LeaveOverlayParams() noexcept
{
    // A controller that already dropped its parameters has nothing left to unregister from.
    try {
        ListenToOverlayParams(false);
    } catch (const std::exception&) {
    }
}

bool JucedGuiParamController::ReservedIsOn(std::uint32_t kind) const
{
    ParamInterface* param = mParams->GetReservedParamInterface(kind);
    // The threshold is anything above 0, unlike the 0.5 in Presentation, because one of these
    // parameters carries an index rather than a switch. A missing parameter reads as off.
    return param != nullptr && FloatOf(param->GetValue()) > 0.0f;
}

// ---- Notifications ------------------------------------------------------------------------------

void JucedGuiParamController::OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t changeType)
{
    // Preview changes leave the overlay as it is, but still go on to the base class below.
    if (mView != nullptr && changeType != ChangeTypeOf(ChangeOrigin::kPreview))
        UpdateOverlay(paramId, value);
    if (changeType == ChangeTypeOf(ChangeOrigin::kMidiController) && mView != nullptr) {
        // A controller moving the widget's tooltip parameter moves every active binding with it.
        const std::int64_t tooltipId = mView->GetMacroParamId();
        // The test against -1 has to come before the cast, since -1 would become 0xFFFFFFFF and
        // could match an unsigned id.
        if (tooltipId != -1 && static_cast<std::uint32_t>(tooltipId) == paramId) {
            // Setting the parameters below can change the storage the reference points to, so the
            // loop works from its own copy and gives the bindings one and the same value.
            const ParamValue copy(value);
            for (std::size_t i = 0; i < mView->GetNbBindings(); ++i)
                if (mView->IsNotified(static_cast<int>(i)))
                    mParams->SetParamFromX(ChangeTypeOf(ChangeOrigin::kController),
                                           static_cast<std::int32_t>(mView->GetParamIdFromIdx(static_cast<int>(i))),
                                           copy);
        }
    }
    if (mView != nullptr && OnParamId() != -1 && static_cast<std::int32_t>(paramId) == OnParamId())
        mView->UpdateViewFromModel(static_cast<std::uint32_t>(mBoundId)); // the value now reads the other way
    GuiParamController::OnParamChanged(paramId, value, changeType);
}

void JucedGuiParamController::UpdateOverlay(std::uint32_t paramId, const ParamValue& value)
{
    // The result is 64 bits wide so that -1 for a missing parameter cannot equal an id: the id
    // 0xFFFFFFFF widens to 4294967295, not to -1.
    auto reservedId = [this](std::uint32_t kind) -> std::int64_t {
        ParamInterface* param = mParams->GetReservedParamInterface(kind);
        return param != nullptr ? static_cast<std::int64_t>(param->GetParamId()) : -1;
    };
    const std::int64_t id = paramId;
    // Most notifications are of the bound value itself (an editor's open tells every value): only
    // the overlay's own parameters go on to look for the overlay.
    if (paramId != kMidiAssign && paramId != kSelectedForLearn && paramId != kAssignmentChanged &&
        id != reservedId(kReservedCurrentMapAssignTargetParamId) && id != reservedId(kReservedMapAssignModeOn) &&
        id != reservedId(kReservedMacroAssignIndex))
        return;
    const std::uint32_t bound = static_cast<std::uint32_t>(mBoundId);
    std::int32_t target = -1;
    // The single destination of a mappable parameter, such as a macro, lets the overlay react to
    // that destination's selection and assignment as well. Without one, target stays -1 and
    // hasTarget keeps it out of the comparisons.
    const bool hasTarget = mDescriptor->mMappable && mMapping != nullptr && mMapping->GetSingleDestination(mBoundId, target);
    JuceVelmoraLib::MidiAssignable* overlay = mView->FindBindingMidiAssignable(bound);
    if (overlay == nullptr)
        return;
    if (paramId == kMidiAssign) {
        overlay->SetMidiLearnMode(FloatOf(value) > 0.0f);
    } else if (paramId == kSelectedForLearn) {
        // The selected parameter's id arrives as a float: 60005.0 selects parameter 60005.
        const std::int32_t selected = static_cast<std::int32_t>(FloatOf(value));
        // -1 is no selection, also for a mappable parameter without a target.
        overlay->SetSelected(selected != -1 && (selected == mBoundId || (hasTarget && selected == target)));
        // While a mapping mode is on, a selection of whichever parameter marks this overlay's map
        // source as active, not just a selection of the bound one.
        if (ReservedIsOn(kReservedMapAssignModeOn) || ReservedIsOn(kReservedMacroAssignIndex))
            overlay->SetMapSourceActive(selected != -1);
    } else if (paramId == kAssignmentChanged) {
        const void* bytes = nullptr;
        std::int32_t size = 0;
        value.GetData(bytes, size);
        if (size != kAssignmentRecordSize)
            CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION,
                                  "ParamIdMidiAssignmentChanged data value size is wrong for param :", paramId, ", is ",
                                  size, " should be :", kAssignmentRecordSize);
        if (bytes == nullptr || size < 4)
            return;
        std::int32_t changed = 0;
        // The record starts with the changed parameter's id. It is copied out because the byte
        // block need not be aligned for an integer.
        std::memcpy(&changed, bytes, sizeof changed);
        // An id of -1 names no single parameter, so each listening binding takes it as its own and
        // refreshes.
        if (changed == -1)
            changed = mBoundId;
        const std::int64_t tooltipId = mView->GetMacroParamId();
        if (changed == mBoundId || (tooltipId != -1 && changed == static_cast<std::int32_t>(tooltipId)) ||
            (hasTarget && changed == target)) {
            // The label is built for the parameter that changed, which may be the tooltip
            // parameter or the mapping target rather than the bound one.
            overlay->UpdateAssignmentLabel(changed);
            mView->OnSecondaryValue(bound, -1.0f);
        }
    } else if (id == reservedId(kReservedCurrentMapAssignTargetParamId)) {
        overlay->SetMapTarget(static_cast<std::int32_t>(FloatOf(value)) == mBoundId);
    } else if (id == reservedId(kReservedMapAssignModeOn)) {
        overlay->SetMapAssignMode(FloatOf(value) > 0.0f);
    } else if (id == reservedId(kReservedMacroAssignIndex)) {
        overlay->SetMacroAssignMode(FloatOf(value) > 0.0f);
    }
}

void JucedGuiParamController::OnParamValueChanged(const ParamValue&)
{
    // The widget gets the id and not the value, which leaves the conversion to word positions in
    // GetValue.
    if (mView != nullptr)
        mView->UpdateViewFromModel(static_cast<std::uint32_t>(mBoundId));
}

void JucedGuiParamController::OnTransientValue(const ParamValue& value)
{
    if (mView != nullptr && value.GetType() == ParamValue::kType_Float)
        mView->OnSecondaryValue(static_cast<std::uint32_t>(mBoundId), value.GetFloat());
}

// ---- Reading ------------------------------------------------------------------------------------

float JucedGuiParamController::GetValue()
{
    const float value = FloatOf(CurrentValue());
    return ChoosesByWords() ? WordPosition(value) : value;
}

float JucedGuiParamController::GetDefaultValue()
{
    return ChoosesByWords() ? WordPosition(mDescriptor->mResetValue) : mDescriptor->mResetValue;
}

float JucedGuiParamController::WordPosition(float normalised) const
{
    const auto count = static_cast<float>(mDescriptor->mValueTexts.size());
    const std::int32_t word = ValueTextIndex(*mDescriptor, normalised);
    // With five words, word 2 sits at 2 / 4 = 0.5. A single word, an empty list or a value that
    // matches no word gives 0, which also avoids dividing by zero.
    return count > 1.0f && word > 0 ? static_cast<float>(word) / (count - 1.0f) : 0.0f;
}

void JucedGuiParamController::GetDataBytes(const void*& outData, std::int32_t& outSize)
{
    outData = nullptr;
    outSize = 0;
    CurrentValue().GetData(outData, outSize);
}

std::string JucedGuiParamController::GetDataValue()
{
    const void* data = nullptr;
    std::int32_t size = 0;
    GetDataBytes(data, size);
    return data != nullptr && size > 0 ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                                       : std::string();
}

std::string JucedGuiParamController::GetDataValueAsString()
{
    const std::string bytes = GetDataValue();
    // The text ends at the first zero byte: "ab", a zero and "cd" give "ab". Without a zero byte,
    // find returns npos and the whole block is kept.
    return bytes.substr(0, bytes.find('\0'));
}

std::string JucedGuiParamController::GetDisplayName()
{
    // A mappable parameter takes its name from the mapping manager; others use the display name,
    // or the plain name when that is empty.
    if (mDescriptor->mMappable && mMapping != nullptr)
        return mMapping->GetDisplayText(mBoundId, true);
    return mDescriptor->mDisplayName.empty() ? mDescriptor->mName : mDescriptor->mDisplayName;
}

std::string JucedGuiParamController::GetValueText()
{
    const int count = GetNbItems();
    // The count check keeps an empty list from being indexed. GetCurrentItem has to return an
    // index within the list.
    if (count > 0)
        return Items()[static_cast<std::size_t>(GetCurrentItem())];
    if (mView == nullptr)
        return {};
    // The user's own decimal point (a decimal comma for a German user): every reading of a value
    // text takes it back.
    return PlainValueText(Presentation(), GetValue(), ShownDecimalPoint());
}

// ---- Editing ------------------------------------------------------------------------------------

void JucedGuiParamController::SetValue(float value, bool updateView)
{
    // Reverses GetValue. With five words the widget sends 0.5 for word 2; stored unconverted, it
    // would be taken as the normalised value 0.5, which may belong to another word.
    if (ChoosesByWords()) {
        // The word at this position (by the item rule) and the exact value it names.
        value = ValueTextNormalised(*mDescriptor,
                                    ItemIndexOf(static_cast<std::int32_t>(mDescriptor->mValueTexts.size()), value));
    }
    CLog::Instance()->Log("gui", 1, HARVEN_LOG_LOCATION, "Gui change to ", value, " - update value for parameter ",
                          GetName(), " id:", static_cast<std::uint32_t>(mBoundId));
    SetParamValue(ParamValue(value));
    if (updateView)
        RefreshAfterOwnEdit();
}

void JucedGuiParamController::SetDataValue(const void* data, std::size_t size, bool updateView)
{
    ParamValue value;
    value.SetData(data, static_cast<std::int32_t>(size));
    SetParamValue(value);
    if (updateView)
        RefreshAfterOwnEdit();
}

void JucedGuiParamController::RefreshAfterOwnEdit()
{
    // Comes after SetParamValue in both callers, so the widget reads back the new value.
    mParams->OnGuiValueChange(mBoundId, mComponent);
    if (mView != nullptr)
        mView->UpdateViewFromModel(static_cast<std::uint32_t>(mBoundId));
}

void JucedGuiParamController::BeginEdit()
{
    BeginParamEdit();
    mParams->OnGuiBeginEdit(mBoundId, mComponent);
}

void JucedGuiParamController::EndEdit()
{
    EndParamEdit();
    mParams->OnGuiEndEdit(mBoundId, mComponent);
}

bool JucedGuiParamController::SelectForAssignment(bool clear)
{
    std::int32_t target = mBoundId;
    if (mView != nullptr && mView->GetMacroParamId() != -1)
        target = static_cast<std::int32_t>(mView->GetMacroParamId());
    // The selection is recorded whether or not a mode is on; the modes decide just the answer,
    // which tells the widget to leave its value alone.
    mParams->SetLastSelectedParameterId(target, clear, mComponent);
    JuceVelmoraLib::IMidiAssignmentManager* midi = mParams->GetMidiAssignmentManager();
    if (midi != nullptr && midi->IsMidiAssignOn())
        return true;
    return ReservedIsOn(kReservedMapAssignModeOn) || ReservedIsOn(kReservedMacroAssignIndex);
}

} // namespace Velmora::WrapperLib
