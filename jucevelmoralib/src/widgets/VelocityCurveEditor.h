#pragma once
// A basic curve editor also bound to 128 parameters: whenever one of them receives a value in
// (0, 1], a fading vertical marker is drawn at that horizontal position from the curve down to
// the bottom, so the user sees where incoming values land on the curve.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/widgets/BasicCurveEditor.h"

namespace Velmora::JuceVelmoraLib {

class VelocityCurveEditor : public BasicCurveEditor, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    static constexpr std::size_t kNbValues = 128;
    /** Ticks a marker lasts; it fades by 1 / kMarkerTicks per tick. */
    static constexpr int kMarkerTicks = 20;
    static constexpr int kTimerPeriodMs = 60;

    static VelocityCurveEditor* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                       DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    VelocityCurveEditor(const std::string& name, const Attribute& attribute, const std::vector<std::uint32_t>& ids,
                        DeclarativeUI::IParameterControllerGenerator& builder);

    int GetCounter(std::size_t index) const { return mCounters[index]; }
    bool IsAnimating() const { return isTimerRunning(); }
    /** One tick of the fading markers. */
    void Tick() { timerCallback(); }

    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    void timerCallback() override;

    std::vector<std::uint32_t> mIds;
    std::array<int, kNbValues> mCounters{};
    std::array<float, kNbValues> mValues{};
};

} // namespace Velmora::JuceVelmoraLib
