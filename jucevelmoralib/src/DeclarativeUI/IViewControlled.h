#pragma once
// Binding of a component (or a non-visual description object) to plug-in parameters: one
// controller per bound parameter, created by the builder, and the rule of which binding is active
// and which are notified.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "basictools/math/mapping/Mapping.h"
#include "jucevelmoralib/src/DeclarativeUI/Signals.h"
#include "jucevelmoralib/src/Midi/MidiAssignable.h"

namespace juce {
class Component;
}

namespace Velmora::JuceVelmoraLib {

class IMidiAssignmentManager;

/** The controller of one (widget, parameter) binding; the editor's parameter bridge implements it. */
class IParameterController
{
public:
    explicit IParameterController(std::uint32_t paramId) : mParamId(paramId) {}
    virtual ~IParameterController() = default;
    virtual float GetValue() = 0;
    virtual bool IsDiscrete() = 0;
    /** The parameter holds a block of bytes rather than a float. */
    virtual bool IsDataParam() { return false; }
    virtual int GetNbItems() = 0;
    /** min(trunc(count x value), count - 1); 0 without items. */
    virtual int GetCurrentItem()
    {
        const int count = GetNbItems();
        if (count < 1)
            return 0;
        const int item = static_cast<int>(static_cast<float>(count) * GetValue());
        return item < count - 1 ? item : count - 1;
    }
    virtual float GetDefaultValue() = 0;
    virtual int GetEngineParamIndex() { return -1; }
    virtual std::string GetName() = 0;
    virtual std::string GetDisplayName() { return GetName(); }
    virtual std::string GetValueText() = 0;
    virtual std::vector<std::string> GetItemNames() { return {}; }
    /** The parameter may be assigned to a MIDI controller. */
    virtual bool IsMidiAssignable() { return false; }
    /** The parameter may be assigned to a mapping. */
    virtual bool IsMappable() { return false; }
    /** The host may automate the parameter. */
    virtual bool IsAutomatable() { return false; }
    virtual void SetValue(float value, bool notify) = 0;
    virtual void SetDataValue(const void* data, std::size_t size, bool notify) = 0;
    /** The bound parameter exists. */
    virtual bool IsValid() { return !GetName().empty(); }
    /** The bound data parameter's bytes up to the first zero byte, as a text. */
    virtual std::string GetDataValueAsString() { return {}; }
    /** The whole value block of a data parameter, zero bytes included; empty for other kinds. */
    virtual std::string GetDataValue() { return {}; }
    /** The parameter's curve, range and display precisions. */
    virtual MappingTools::Mapping GetMapping() { return {}; }
    /** A double-click may put the parameter back to its default. */
    virtual bool IsResetable() { return true; }
    /** Opens and closes the host's edit gesture around the writes of one user action. */
    virtual void BeginEdit() {}
    virtual void EndEdit() {}
    /** A press on the bound component, told to the MIDI-assignment service; true while an
        assignment mode takes the click (the widget then ignores it). */
    virtual bool NotifyMouseDown(bool /*rightButton*/) { return false; }

    std::uint32_t GetParamId() const { return mParamId; }

protected:
    std::uint32_t mParamId;
};

namespace DeclarativeUI {

class SmartComponent;
class IViewControlled;

/** What creates the controllers of bindings: the UI builder. */
class IParameterControllerGenerator
{
public:
    virtual ~IParameterControllerGenerator() = default;
    /** A new controller, owned by the caller. */
    virtual IParameterController* CreateParameterController(std::uint32_t paramId, SmartComponent* component,
                                                            IViewControlled* owner) = 0;
    virtual void ReportParameters(bool) {}
};

class IViewControlled : public ISharedEntries
{
public:
    IViewControlled(IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids,
                    SmartComponent* component);
    IViewControlled(IParameterControllerGenerator* generator, std::uint32_t id, SmartComponent* component);
    virtual ~IViewControlled();
    IViewControlled(const IViewControlled&) = delete;
    IViewControlled& operator=(const IViewControlled&) = delete;

    /** One edit gesture as the host should see it: every controller's `BeginEdit` when it opens,
        every one's `EndEdit`, in the same order, when it closes (at `End` or on destruction).
        Movable, so a drag holds it from mouse-down to mouse-up; it closes before the owner's
        bindings are replaced or destroyed, so no gesture outlives its controllers. */
    class EditGesture
    {
    public:
        EditGesture() = default;
        EditGesture(IViewControlled& owner, std::vector<IParameterController*> controllers);
        EditGesture(EditGesture&& other) noexcept;
        EditGesture& operator=(EditGesture&& other) noexcept;
        EditGesture(const EditGesture&) = delete;
        EditGesture& operator=(const EditGesture&) = delete;
        ~EditGesture() { End(); }

        void End();
        bool IsOpen() const { return mOwner != nullptr; }

    private:
        void Adopt(EditGesture& other) noexcept;

        IViewControlled* mOwner = nullptr;
        std::vector<IParameterController*> mControllers;
    };

    /** Opens the edit gesture of one user action on `controller`, or on several (begun and ended
        in the given order). */
    [[nodiscard]] EditGesture BeginEditGesture(IParameterController* controller) { return {*this, {controller}}; }
    [[nodiscard]] EditGesture BeginEditGesture(std::vector<IParameterController*> controllers)
    {
        return {*this, std::move(controllers)};
    }

    /** The owner refreshes its view from parameter `paramId`. */
    virtual void UpdateViewFromModel(std::uint32_t paramId) = 0;
    virtual void OnSecondaryValue(std::uint32_t, float) {}
    virtual int GetEngineParamIndex(std::uint32_t id);
    virtual std::string GetParamName(std::uint32_t id);
    virtual std::string GetParamDisplayName(std::uint32_t id);
    virtual std::string GetParamValueText(std::uint32_t id);
    virtual std::string GetParamValueAsString(std::uint32_t id);
    virtual float GetParamDefaultValue(std::uint32_t id);
    virtual bool IsParamDiscrete(std::uint32_t id);
    virtual std::vector<std::string> GetNotifiedParamNames();
    virtual std::vector<std::string> GetNotifiedParamValueTexts();
    virtual std::vector<float> GetNotifiedParamValues();
    virtual std::string GetTooltipText(std::uint32_t id);
    virtual IParameterController* GetParameterController(std::uint32_t id);
    /** The controller of `id`'s own binding whichever binding is active (the first binding's when
        `id` is not bound): for widgets that address each of their parameters. */
    IParameterController* GetBindingController(std::uint32_t id);
    virtual void SetParamDataValue(const void* data, std::size_t size, bool notify);
    virtual void SetParamValue(float value, bool notify);
    virtual void SetParamValueForId(std::uint32_t id, float value, bool notify);
    virtual void ResetToDefault(bool notify);

    void Init(const std::vector<std::uint32_t>& ids);
    void ChangeParams(const std::vector<std::uint32_t>& ids);
    std::int64_t GetParamIdFromIdx(int index) const;
    int GetParamIdxFromId(std::uint32_t id) const;
    void SwitchParam(int index);
    void NotifyIdx(int index, int on);
    bool IsNotified(int index) const;
    int GetActiveIndex() const { return mActiveIndex; }
    std::size_t GetNbBindings() const { return mBindings.size(); }
    int GetNbDiscreteValues(std::uint32_t id);
    int GetNbDiscreteValues(std::uint32_t id, int expected);
    /** Attaches the MIDI-learn overlay of every binding to `parent`; widgets call it once they
        exist, with the builder's assignment manager. */
    void InitMidiAssignables(IMidiAssignmentManager* manager, SmartComponent* parent);
    /** The overlay of the binding of `id`, else the first binding's; null without bindings. */
    MidiAssignable* FindBindingMidiAssignable(std::uint32_t id);
    /** The first binding's overlay shows a MIDI-learn, mapping or macro mode: clicks are its. */
    bool IsMidiLearnHighlighted()
    {
        const MidiAssignable* overlay = FindBindingMidiAssignable(0);
        return overlay != nullptr && overlay->HasHighlight();
    }
    void SetMacroParam(std::uint32_t id);
    std::int64_t GetMacroParamId() const;
    void SetTooltipText(const std::string& text) { mTooltipText = text; }
    void SetShowParamTooltip(bool show) { mShowParamTooltip = show; }
    bool ShowsParamTooltip() const { return mShowParamTooltip; }

protected:
    struct ParamBinding
    {
        bool notified = false;
        std::unique_ptr<IParameterController> controller;
        MidiAssignable midiAssignable; ///< destroyed before the controller
        std::uint32_t paramId = 0;
    };

    std::string ComponentName() const;
    /** The binding of parameter `id`, else the first binding; null without bindings. */
    ParamBinding* FindBinding(std::uint32_t id);
    /** Closes every open gesture: before the controllers they hold go. */
    void EndOpenGestures();

    /** The binding's signals and slots, answered for the component it binds. */
    bool FindSharedSignal(const std::string& name, SignalSlotEntry* outEntry) const override;
    bool FindSharedSlot(const std::string& name, SignalSlotEntry* outEntry) const override;

    OnDemandSignal<void(double)> mValueSignal;
    OnDemandSignal<void(int, float)> mValueWithIdSignal;
    int mActiveIndex = -1;
    std::vector<ParamBinding> mBindings;
    std::unique_ptr<IParameterController> mMacroController;
    std::string mTooltipText;
    bool mShowParamTooltip = true;
    IParameterControllerGenerator* mGenerator = nullptr;
    SmartComponent* mComponent = nullptr;
    /** The component that answers this binding's entries, while it lives. */
    juce::WeakReference<juce::Component> mSharingComponent;
    std::vector<EditGesture*> mOpenGestures;
};

} // namespace DeclarativeUI
} // namespace Velmora::JuceVelmoraLib
