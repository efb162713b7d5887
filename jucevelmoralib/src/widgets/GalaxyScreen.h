#pragma once
// An X/Y scope for two modulation values: a dot over a square field leaving a comet-like trail
// that fades and then contracts into the dot; two more parameters rotate the labelled axis cross.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class GalaxyScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kTrailLength = 50;
    static constexpr int kTickMs = 70;

    static GalaxyScreen* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `ids`: x, y, axis cosine, axis sine (at least four). */
    GalaxyScreen(const std::string& name, juce::Colour background, juce::Colour axis, DeclarativeUI::UIBuilder& builder,
                 const std::vector<std::uint32_t>& ids);
    ~GalaxyScreen() override;

    void AddTracePoint();
    /** The angle of the "lfo 1 +" label for the axis cosine and sine; a cosine outside [-1, 1] is
        taken at the nearest end. */
    static float AxisAngle(float c, float s);
    juce::Point<float> NewestPoint() const { return {mTrailX.back(), mTrailY.back()}; }
    juce::Point<float> TrailPoint(int index) const
    {
        return {mTrailX[static_cast<std::size_t>(index)], mTrailY[static_cast<std::size_t>(index)]};
    }
    float GetDotSize() const { return mDotSize; }
    float GetMargin() const { return mMargin; }
    float GetInnerSize() const { return mInnerSize; }
    float GetLeftover() const { return mLeftover; }
    int GetCountdown() const { return mCountdown; }

    void UpdateAfterChildrenLoading() override;
    void ResizeSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void timerCallback() override;

private:
    void ComputeGeometry();
    float Value(std::size_t index);
    void ShiftTrail(int keepNewest);

    juce::Colour mBackgroundColour;
    juce::Colour mAxisColour;
    std::vector<std::uint32_t> mIds;
    float mLastX = 0.5f;
    float mLastY = 0.5f;
    float mCos = 1.0f;
    float mSin = 0.0f;
    std::array<float, kTrailLength> mTrailX{};
    std::array<float, kTrailLength> mTrailY{};
    int mCountdown = 0;
    float mDotSize = 0.0f;
    float mMargin = 0.0f;
    float mInnerSize = 0.0f;
    float mLeftover = 0.0f;
};

} // namespace Velmora::JuceVelmoraLib
