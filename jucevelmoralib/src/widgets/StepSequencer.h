#pragma once
// A row of steps, each a bipolar bar growing up or down from a centre line with a number cell
// above it. Per step: a value, a "wide" property (the bar touches the next step) and an "accent"
// property (the bar in the accent colour); one parameter marks the playing step, another the last
// active one. The user draws step values with the draw, line and centre tools; two further tools
// (randomise all, centre all) act on every step at once when selected.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class StepSequencer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Tool : int { kDraw = 0, kLine = 1, kCentre = 2, kRandomiseAll = 3, kCentreAll = 4 };
    struct Attribute
    {
        juce::Colour off{0x00000000u};        ///< "off-color"
        juce::Colour accent{0x00000000u};     ///< "accent-color"
        juce::Colour current{0x00000000u};    ///< "current-color"
        juce::Colour stepBackground{0x00000000u}; ///< "step-bg-color"
        juce::Colour length{0x00000000u};     ///< "length-over-color"
        juce::Colour currentText{0x00000000u}; ///< "current-text-color"
        int steps = 0;                         ///< "max-step"
    };

    static Attribute GetStepSequencerAttribute(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder);
    static StepSequencer* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                 DeclarativeUI::SmartComponent* parent, DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `ids`: N step values, the current step, N wide flags, N accent flags, the last active step. */
    StepSequencer(const std::string& name, const Attribute& attribute,
                  DeclarativeUI::IParameterControllerGenerator& builder, const std::vector<std::uint32_t>& ids);

    void SelectCurrentTool(int tool);
    void ReadParameters();
    /** Applies the current tool at (x, y) relative to the label column and the value area's top. */
    void EditAt(int x, int y);
    void SetStepValue(int step, float value);

    int GetStepCount() const { return mSteps; }
    int GetTool() const { return mTool; }
    float GetStepValue(int step) const { return mValues[static_cast<std::size_t>(step)]; }
    bool IsWide(int step) const { return mWide[static_cast<std::size_t>(step)] != 0; }
    bool IsAccented(int step) const { return mAccent[static_cast<std::size_t>(step)] != 0; }
    int GetCurrentStep() const { return mCurrentStep; }
    int GetLastActiveStep() const { return mLastActiveStep; }
    /** The left edge of step column `i` and its cell width. */
    int ColumnX(int i) const;
    int CellWidth(int i) const;
    int LabelWidth() const { return mLabelWidth; }
    int ValueTop() const { return mValueTop; }
    int NumberRowHeight() const { return mNumberRowHeight; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    float Read(int position);
    void Write(int position, float value);
    /** The controllers of the step values, in step order: what a press edits. */
    std::vector<IParameterController*> StepControllers();
    int ValueAreaHeight() const { return getHeight() - mValueTop; }
    int StepAt(int x) const;
    void DrawStepBar(juce::Graphics& g, int i);
    void DrawCurrentTrail(juce::Graphics& g, int right, int i);
    void DrawStepNumber(juce::Graphics& g, int i);

    std::vector<std::uint32_t> mIds;
    int mSteps = 0;
    int mCurrentIndex = 0;     ///< position of the current-step id
    int mWideIndex = 0;        ///< first wide flag
    int mAccentIndex = 0;      ///< first accent flag
    int mLastActiveIndex = 0;  ///< position of the last-active-step id
    std::vector<float> mValues;
    std::vector<int> mWide;
    std::vector<int> mAccent;
    int mCurrentStep = 0;
    int mLastActiveStep = 0;
    Attribute mAttribute;
    int mTool = kDraw;
    int mPressStep = 0;
    EditGesture mGesture; ///< every step's, open from press to release
    float mPressValue = 0.0f;
    int mLastEditStep = 0;
    float mLastEditValue = 0.0f;
    int mLabelWidth = 0;
    float mStepWidth = 1.0f;
    int mValueTop = 0;
    int mNumberRowHeight = 0;
};

} // namespace Velmora::JuceVelmoraLib
