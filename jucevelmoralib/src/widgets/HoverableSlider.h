#pragma once
// A knob drawn from two image strips: the normal one, centred at its own size relative to the
// larger hover strip, and the hover strip while the pointer is over it, so the knob grows when
// hovered. It takes the mouse only inside the circle inscribed in its bounds.

#include <string>

#include "jucevelmoralib/src/widgets/Slider.h"

namespace Velmora::JuceVelmoraLib {

class HoverableSlider : public Slider
{
public:
    static constexpr const char* kHoverImage = "hover-image";

    static HoverableSlider* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                   DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    HoverableSlider(const std::string& name, const SliderAttribute& attributes, DeclarativeUI::UIBuilder& builder,
                    std::uint32_t paramId);

    const std::string& GetImageKey() const { return mImageKey; }
    float GetHitRadiusFactor() const { return mHitRadiusFactor; }
    /** Where the current frame is drawn: the whole knob when hovered, else centred at the normal
        strip's size relative to the hover strip. */
    juce::Rectangle<int> FrameBounds();

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void PaintSmartComponent(juce::Graphics& g) override;

private:
    std::string mImageKey = "image";
    float mHitRadiusFactor = 1.0f;
};

} // namespace Velmora::JuceVelmoraLib
