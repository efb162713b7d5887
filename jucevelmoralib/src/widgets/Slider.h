#pragma once
// The knob and fader of the editor: one widget bound to a parameter that shows its value as a
// frame of an image strip, a fader cursor, a value bar, a number or an icon at the value height,
// and changes it with mouse drags (fine steps with ctrl or the right button), clicks on faders
// and bars, and a double-click back to the default; the number style can also be typed into.
// Every change goes to the parameter; the display follows through UpdateViewFromModel.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/math/mapping/Mapping.h"
#include "jucevelmoralib/src/DeclarativeUI/AttributeNames.h"
#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/widgets/TimerReset.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class Slider : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public juce::TextEditor::Listener,
               public TimerResetOwner
{
public:
    enum Style : std::int32_t
    {
        kRotaryKnob = 0,
        kVerticalFader,
        kVerticalBar,
        kVerticalFaderAndBar,
        kHorizontalFader,
        kHorizontalBar,
        kHorizontalFaderAndBar,
        kDraggableText,
        kDraggableIcon
    };

    /** The signal emitted with (parameter id, value in parameter units) after every change. */
    static constexpr const char* kValueScaledChanged = "ValueScaledChanged";

    /** What the element's attributes say; defaults where they are silent. */
    struct SliderAttribute
    {
        std::string image;
        std::int32_t imageNb = 0;
        Style style = kRotaryKnob;
        MappingTools::Mapping mapping;
        std::int32_t precision = -1;
        std::int32_t precisionFineTune = -1;
        std::int32_t resetMs = -1;
        std::int32_t faderCursorSize = 0;
        bool reverse = false;
        bool hasMapping = false;
        std::int32_t discreteValueOffset = 0;
        float origin = 0.0f;
        bool fineTune = true;
        bool followMouse = false;
        bool circular = false;
        bool showGhost = false;
        float innerWidth = 1.0f;
        std::int32_t shiftPx = 0;
    };

    /** The creator of "knob" and "fader" elements; description errors throw Velmora::CException. */
    static Slider* Create(const rapidxml::xml_node<>* element, const std::string& name,
                          DeclarativeUI::UIBuilder& builder);
    static SliderAttribute GetSliderAttribute(const rapidxml::xml_node<>* element,
                                              const DeclarativeUI::SmartComponentAttribute& record);
    /** Registers "knob" and "fader" with the element table. */
    static void RegisterElements();
    /** What a slider element ("knob", "fader", and the double sliders) is read with. */
    static const DeclarativeUI::AttributeNames& Attributes();

    Slider(const std::string& name, const SliderAttribute& attributes, DeclarativeUI::UIBuilder& builder,
           std::uint32_t paramId);
    Slider(const std::string& name, const SliderAttribute& attributes, DeclarativeUI::UIBuilder& builder,
           const std::vector<std::uint32_t>& paramIds);
    ~Slider() override;

    /** Quantises `*value` (slider orientation) and writes it to the parameter. */
    virtual void SetNormalizedValueFromGui(float* value);

    // TimerResetOwner: the glide back to the default after a release.
    DeclarativeUI::IViewControlled& GetResetBinding() override { return *this; }
    bool IsStyleReversed() const override { return mReverse; }
    void SetNormalizedValueFromGui(float value) override { SetNormalizedValueFromGui(&value); }
    /** Pixels of travel for the whole range; decides fine mode. */
    virtual float GetMouseDragSensitivity(const juce::MouseEvent& event);

    // IViewControlled
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnSecondaryValue(std::uint32_t paramId, float value) override;
    /** The value as the slider shows it: the item number of a discrete parameter, else the
        value in parameter units at the display precision. */
    std::string GetParamValueAsString(std::uint32_t paramId) override;

    /** Opens (true) or closes (false) the typing field of the number style. */
    void ShowTextEditor(bool show);
    /** The typing field; null for every style but the number. */
    juce::TextEditor* GetTextEditor() { return mTextEditor.get(); }

    // juce::TextEditor::Listener
    void textEditorTextChanged(juce::TextEditor&) override {}
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;

    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void ResizeSmartChildren() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void SetSizeFromImage(const std::string& key) override;
    std::map<std::string, std::string> GetStateProperties() override;
    bool SetStateProperties(const std::map<std::string, std::string>& properties) override;

    // juce::Component
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void inputAttemptWhenModal() override;

    /** The current value in slider orientation. */
    float GetSliderValue();
    bool IsReversed() const { return mReverse; }
    Style GetStyle() const { return mStyle; }
    int GetCurrentFrame() const { return mCurrentFrame; }
    const MappingTools::Mapping& GetMapping() const { return mMapping; }
    bool IsFineMode() const { return mFineMode; }
    void SetDragDisabled(bool disabled) { mDragDisabled = disabled; }
    void SetJumpOnlyOutsideCursor(bool on) { mJumpOnlyOutsideCursor = on; }
    TimerReset& GetTimerReset() { return mTimerReset; }
    /** Closes the edit gesture the last press opened, as its release would. */
    void EndDragGesture() { mDragGesture.End(); }

protected:
    /** How a creator names its widget in the image errors. */
    struct ImageErrors
    {
        const char* kind;
        const char* location;
        int stripLine;
        int imageLine;
    };
    /** Records the attributes' "image" as one picture or a strip; throws when it cannot be found. */
    void AddSliderImage(const SliderAttribute& attributes, const ImageErrors& errors);
    /** The steps every slider creator ends with: the size from the image, the parameter
        attributes, the MIDI-learn overlays and the parameter tooltip. */
    void CompleteCreation(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder,
                          const DeclarativeUI::ParametersAttribute& params);

    std::int32_t mImageNb = 0;
    float mNbItems = -1.0f;
    float mGuiOldValueNormalized = 0.0f;
    Style mStyle = kRotaryKnob;
    bool mReverse = false;
    bool mCircular = false;
    std::int32_t mFaderCursorSize = 0;
    MappingTools::Mapping mMapping;
    float mFineResidue = 0.0f;
    bool mFineMode = false;
    bool mFineTune = true;
    bool mFollowMouse = false;
    TimerReset mTimerReset;
    bool mDragDisabled = false;
    bool mJumpOnlyOutsideCursor = true;
    std::int32_t mDiscreteValueOffset = 0;
    float mOrigin = 0.0f;
    int mCurrentFrame = 1;
    DeclarativeUI::Signal<void(double, double)> mValueScaledChanged;
    juce::Colour mFocusedBgColour{0x00FFFFFFu};
    juce::Colour mFocusedBorderColour{0x00FFFFFFu};
    bool mTypeValue = false;
    bool mShowGhost = false;
    float mGhostValue = -1.0f;
    int mGhostFrame = 1;
    float mInnerWidth = 1.0f;
    std::int32_t mShiftPx = 0;
    int mReferenceHeight = 0;
    std::unique_ptr<juce::TextEditor> mTextEditor;
    EditGesture mDragGesture; ///< open from press to release

private:
    /** Hides the typing field and leaves the modal state, without a change. */
    void CloseTextEditor();
    void WriteTypedValue(float value);
    void Construct(const SliderAttribute& attributes);
    bool IsHorizontal() const;
    /** Item index of `value` over `count` items. */
    static int DiscreteIndex(float value, int count);
    /** One frame of the "image" strip, or the single image; invalid when there is none. */
    juce::Image Frame(int frame);
    /** The overlay's highlight: true when it set its colour on `g`, to fill with. */
    bool OverlayPass(juce::Graphics& g);

    void PaintKnob(juce::Graphics& g, float s);
    void PaintCursor(juce::Graphics& g, float s);
    void PaintVerticalBar(juce::Graphics& g, float s);
    void PaintHorizontalBar(juce::Graphics& g, float s);
    void PaintText(juce::Graphics& g);
    void PaintIconBand(juce::Graphics& g, float s);
};

} // namespace Velmora::JuceVelmoraLib
