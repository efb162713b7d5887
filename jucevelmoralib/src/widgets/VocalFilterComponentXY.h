#pragma once
// An XY pad for two parameters: a dot at (horizontal, vertical) with a circle about the pad's
// centre through it. Dragging moves the dot, which cannot leave the circle inscribed in the pad.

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

class VocalFilterComponentXY : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static VocalFilterComponentXY* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                          DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `ids`: the horizontal parameter, then the vertical one. */
    VocalFilterComponentXY(const std::string& name, const std::vector<std::uint32_t>& ids,
                           DeclarativeUI::IParameterControllerGenerator& builder);

    /** The dot's values in drawing orientation (y = 1 - the vertical parameter). */
    float GetXValue() const { return mX; }
    float GetYValue() const { return mY; }
    /** The dot's centre in pixels. */
    juce::Point<float> DotCentre() const;

    void UpdateAfterChildrenLoading() override { mReferenceHeight = getHeight(); }
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void visibilityChanged() override;
    void ResizeSmartChildren() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;

private:
    float Read(int index);
    float Scale() const;

    float mX = 0.5f;
    float mY = 0.5f;
    bool mPressed = false;
    int mReferenceHeight = 0;
};

} // namespace Velmora::JuceVelmoraLib
