#pragma once
// A small handle placed inside a parent component whose position shows two parameters: the
// horizontal one from the parent's left edge (0) to its right edge (1), the vertical one from the
// bottom (0) to the top (1). Dragging the pin writes both; the owner may bound how far the pin's
// top-left corner moves (the curve editors keep their points in order that way).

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

class XYParameterPin : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /** No limit on one side of the pin's movement. */
    static constexpr int kNoLimit = -1;

    static XYParameterPin* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                  DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `ids`: the horizontal parameter, then the vertical one. */
    XYParameterPin(const std::string& name, const std::vector<std::uint32_t>& ids,
                   DeclarativeUI::IParameterControllerGenerator& builder);

    /** Stores and writes both values (without notification), then places the pin from them. */
    void SetValues(float x, float y);
    float GetXValue() const { return mX; }
    float GetYValue() const { return mY; }

    // Bounds of the top-left corner in parent pixels, kNoLimit for none.
    int mMinX = kNoLimit;
    int mMaxX = kNoLimit;
    int mMinY = kNoLimit;
    int mMaxY = kNoLimit;

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void ResizeSmartChildren() override;
    void parentSizeChanged() override;
    void mouseEnter(const juce::MouseEvent&) override {}
    void mouseExit(const juce::MouseEvent&) override {}
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    bool ShouldSaveBounds() override { return false; }

private:
    float Read(int index);
    /** A pin drag is no edit gesture: each step writes its value on its own. */
    void WriteWithoutGesture(int index, float value);
    void FindParent();

    float mX = 0.0f;
    float mY = 0.0f;
    juce::Point<int> mPressPosition;
    DeclarativeUI::SmartComponent* mParent = nullptr;
};

} // namespace Velmora::JuceVelmoraLib
