#pragma once
// The distortion's picture: a four-pane backdrop and the transfer curve of a tanh saturator whose
// drive follows one parameter.

#include <cstdint>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class DistortionScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static DistortionScreen* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                    DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    DistortionScreen(const std::string& name, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId,
                     juce::Colour background, juce::Colour curve);

    /** The saturator's drive for a parameter value: 1 at 0, 6 at 1, the table between. */
    static float Drive(float value);
    /** The curve's y at column `i` of `width` for a component `height` high. */
    static int CurveY(int i, int width, int height, float drive);

    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    void DrawCurve(juce::Graphics& g);

    std::uint32_t mParamId;
    float mDriveValue = 0.0f;
    juce::Colour mBackgroundColour;
    juce::Colour mCurveColour;
};

/** Fills the four quadrants of `width` x `height` leaving a two-pixel cross on the centre lines;
    the right and bottom panes span `rightWidth` / `bottomHeight`. Shared by the scope screens. */
void FillQuadrants(juce::Graphics& g, int width, int height, int rightWidth, int bottomHeight);

} // namespace Velmora::JuceVelmoraLib
