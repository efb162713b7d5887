#pragma once
// One period of the waveform made by 24 sine harmonics whose amplitudes and phases are bound
// parameters; the curve shrinks only when it would leave the component. "Animate" lets the drawn
// amplitude grow from zero to full size over half a second.

#include <array>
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

class AdditiveWaveformDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kHarmonicCount = 24;
    static constexpr int kAnimationPeriodMs = 50;

    static AdditiveWaveformDisplay* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                           DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    AdditiveWaveformDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
                            const std::vector<std::uint32_t>& ids);
    ~AdditiveWaveformDisplay() override;

    /** The curve's sample at column `i` of a width of `width` columns, before scaling. */
    float Sample(int i, int width, float thickness) const;
    float GetAnimationProgress() const { return mAnimationProgress; }
    int GetAnimationFrame() const { return mAnimationFrame; }

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void timerCallback() override;

private:
    std::vector<std::uint32_t> mParamIds;
    std::array<float, kHarmonicCount> mAmplitudes{};
    std::array<float, kHarmonicCount> mPhases{};
    std::int32_t mReferenceHeight = 0;
    std::int32_t mAnimationFrame = 0;
    float mAnimationProgress = 1.0f;
};

} // namespace Velmora::JuceVelmoraLib
