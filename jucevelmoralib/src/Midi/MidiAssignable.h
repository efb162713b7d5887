#pragma once
// MidiAssignable: the MIDI-learn overlay of one parameter binding of a widget. It shows the
// controller and channel assigned to the bound parameter in a small label along the widget's
// bottom edge, tints the widget while the editor learns MIDI, assigns mappings or assigns macros,
// and frames the widget whose parameter is selected for assignment. It keeps no assignment of its
// own: the assignment manager holds them, and the editor's parameter bridge switches the modes.
// Message thread only.

#include <cstdint>
#include <memory>

namespace juce {
class Graphics;
}

namespace Velmora::JuceVelmoraLib {

class IParameterController;
class MidiConfigManager;

namespace DeclarativeUI {
class SmartComponent;
}

class MidiAssignable
{
public:
    MidiAssignable();
    virtual ~MidiAssignable();
    MidiAssignable(MidiAssignable&&) noexcept;
    MidiAssignable& operator=(MidiAssignable&&) noexcept;
    MidiAssignable(const MidiAssignable&) = delete;
    MidiAssignable& operator=(const MidiAssignable&) = delete;

    /** Attaches the overlay to `component` with the capabilities `controller` answers; a null
        controller leaves it inert, a null component throws. */
    void Init(MidiConfigManager* manager, DeclarativeUI::SmartComponent* component, IParameterController* controller);

    /** Learn, map or macro mode is on. */
    bool HasHighlight() const { return mLearnMode || mMapMode || mMacroMode; }

    /** Draws the selection frame and sets the tint on `g`; true when the widget is to fill its
        own area with the context's colour. Called by the widget after it painted itself. */
    bool Paint(juce::Graphics& g);

    void SetSelected(bool selected);
    /** Whether the selection frame is drawn around the widget. */
    bool IsSelected() const { return mSelected; }
    void SetMidiLearnMode(bool on);
    void SetMapAssignMode(bool on);
    void SetMacroAssignMode(bool on);
    void SetMapSourceActive(bool active);
    void SetMapTarget(bool target);

    /** Reads the assignment of `paramId` from the manager and shows it ("74[1]"; empty for none). */
    void UpdateAssignmentLabel(int paramId);

    /** The "MidiCCLabel" child of the widget, or null. */
    DeclarativeUI::SmartComponent* GetLabel() const { return mLabel.get(); }

private:
    void Repaint();
    /** Sets `flag` and repaints only when `gate` holds: a mode the parameter cannot take is ignored. */
    void SetGated(bool gate, bool& flag, bool value);

    bool mCCAssignable = false;
    bool mMappable = false;
    bool mAutomatable = false;
    bool mSourceActive = false;
    bool mTarget = false;
    MidiConfigManager* mManager = nullptr;
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    bool mSelected = false;
    bool mLearnMode = false;
    bool mMapMode = false;
    bool mMacroMode = false;
    std::unique_ptr<DeclarativeUI::SmartComponent> mLabel;
    std::int32_t mController = -1;
    std::int32_t mChannel = -1;
};

} // namespace Velmora::JuceVelmoraLib
