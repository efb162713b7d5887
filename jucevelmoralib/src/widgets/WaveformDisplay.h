#pragma once
// One period of a basic oscillator shape (sine, triangle, rising and falling saw, square) chosen by
// a "WaveForm" parameter and shifted by a "Phase" parameter, drawn as a glowing line over a lightly
// filled area.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class WaveformDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Shape : int { kSine = 0, kTriangle, kRisingSaw, kFallingSaw, kSquare };

    static WaveformDisplay* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                   DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    WaveformDisplay(const std::string& name, DeclarativeUI::UIBuilder& builder, const std::vector<std::uint32_t>& ids,
                    const std::vector<std::string>& names);

    /** One sample per column of `width`; empty for a shape outside the five. */
    static std::vector<float> Samples(int shape, float phase, bool centered, int width);
    int GetShape() const { return mShape; }
    float GetPhase() const { return mPhase; }
    void SetColours(juce::Colour wave, juce::Colour axis) { mWaveColour = wave; mAxisColour = axis; }
    void SetCentered(bool centered) { mCentered = centered; }

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;

private:
    std::map<std::uint32_t, std::string> mNames;
    float mPhase = 0.0f;
    int mShape = kSine;
    juce::Colour mWaveColour{juce::Colour::fromRGB(127, 0, 0)};
    juce::Colour mAxisColour{juce::Colours::black};
    bool mCentered = true;
    int mReferenceHeight = 0;
};

} // namespace Velmora::JuceVelmoraLib
