#pragma once
// JucedGuiParamController: the parameter controller of one widget binding in the plug-in's
// editor. Towards the widget it answers the binding's questions (value, texts, items, flags) and
// takes its edits; towards the edit controller it is a GuiParamController on the bound parameter.
// For the binding's MIDI-learn overlay it also listens to the internal parameters of learn mode,
// the parameter selected for learning and assignment changes, and to the mapping view's reserved
// parameters, and switches the overlay's modes as they change. Message thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "wrapperlib/src/GUI/GuiParamController.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Velmora::WrapperLib {

class ParamMappingMgr;

class JucedGuiParamController : public GuiParamController, public JuceVelmoraLib::IParameterController
{
public:
    /** `view` (may be null) is the widget owning the binding; `descriptor` the bound parameter's
        description (the empty default one for an unknown id); `mapping` the macro manager. Throws
        when one of the controller's mandatory MIDI-learn parameters is missing. */
    JucedGuiParamController(IParamManager* params, std::int32_t paramId, JuceVelmoraLib::DeclarativeUI::SmartComponent* component,
                            JuceVelmoraLib::DeclarativeUI::IViewControlled* view, const ParamDescriptor* descriptor,
                            ParamMappingMgr* mapping);
    ~JucedGuiParamController() override;

    void OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t changeType) override;

    // IParameterController
    /** The parameter's value; for a parameter whose words name exact values, the position of the
        word the value reads as, among the words as a widget's items. */
    float GetValue() override;
    bool IsDiscrete() override { return mDescriptor->mIsDiscrete || ChoosesByWords(); }
    bool IsDataParam() override { return mDescriptor->mData.GetType() == ParamValue::kType_Data; }
    int GetNbItems() override { return static_cast<int>(Items().size()); }
    float GetDefaultValue() override;
    int GetEngineParamIndex() override { return mDescriptor->mPlugInsBinding; }
    std::string GetName() override { return mDescriptor->mName; }
    std::string GetDisplayName() override;
    /** The item text for a parameter with items; otherwise the value with its unit ("s-ms" shows
        seconds from 1 s up, milliseconds below). */
    std::string GetValueText() override;
    std::vector<std::string> GetItemNames() override { return Items(); }
    bool IsMidiAssignable() override { return mDescriptor->mMidiAssignable; }
    bool IsMappable() override { return mDescriptor->mMappable; }
    bool IsAutomatable() override { return (mDescriptor->mVstFlags & ParamDescriptor::kVstCanAutomate) != 0; }
    bool IsValid() override { return !mDescriptor->mName.empty(); }
    bool IsResetable() override { return mDescriptor->mResetable; }
    MappingTools::Mapping GetMapping() override { return mDescriptor->mMapping; }
    std::string GetDataValueAsString() override;
    std::string GetDataValue() override;
    /** Sets the parameter's value; for a parameter whose words name exact values, `value` is a
        word's position (as GetValue gives it) and the parameter gets the value that word names. */
    void SetValue(float value, bool updateView) override;
    void SetDataValue(const void* data, std::size_t size, bool updateView) override;
    void BeginEdit() override;
    void EndEdit() override;
    /** In learn or assign mode a press selects the parameter (a right press removes its MIDI
        assignment) and answers true: the widget must not change the value. */
    bool NotifyMouseDown(bool rightButton) override { return SelectForAssignment(rightButton); }

    /** Selects the binding's parameter (or the widget's tooltip parameter) for MIDI learn or as
        the mapping target; `clear` removes its MIDI assignment. True while a learn or assign mode
        is on. */
    bool SelectForAssignment(bool clear);
    /** The bound parameter's value bytes: a data value's block, a float's 4 bytes. */
    void GetDataBytes(const void*& outData, std::int32_t& outSize);

protected:
    void OnParamValueChanged(const ParamValue& value) override;
    void OnTransientValue(const ParamValue& value) override;

private:
    /** A continuous parameter whose words name exact values: widgets choose among the words. */
    bool ChoosesByWords() const
    {
        return !mDescriptor->mIsDiscrete && mDescriptor->mValueTextRule == ParamDescriptor::ValueTextRule::kExactValues;
    }
    /** The items a widget chooses among: the parameter's items, or its words. */
    const std::vector<std::string>& Items() const
    {
        return ChoosesByWords() ? mDescriptor->mValueTexts : mDescriptor->mItemTexts;
    }
    /** The identifier of the parameter that switches how the value reads (in the bound one's
        slot); -1 for a value that always reads one way. */
    std::int32_t OnParamId() const;
    /** How the value reads now: the descriptor's presentation while the other parameter is on. */
    const ParamDescriptor& Presentation() const;
    /** A normalised value as a word's position among n words (k / (n - 1)). */
    float WordPosition(float normalised) const;
    bool ListensToLearnSelection() const;
    bool ListensToMapping() const;
    /** Registers on (or, with `add` false, leaves) the learn and mapping parameters. */
    void ListenToOverlayParams(bool add);
    void LeaveOverlayParams() noexcept;
    void UpdateOverlay(std::uint32_t paramId, const ParamValue& value);
    /** Tells the controller and refreshes the widget after an edit of its own (whose echo the
        bridge filters out). */
    void RefreshAfterOwnEdit();
    /** A reserved parameter's float value is above 0. */
    bool ReservedIsOn(std::uint32_t kind) const;

    JuceVelmoraLib::DeclarativeUI::IViewControlled* mView;
    const ParamDescriptor* mDescriptor;
    ParamMappingMgr* mMapping;
};

} // namespace Velmora::WrapperLib
