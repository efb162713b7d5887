#pragma once
// One knob or fader bound to two parameters: an ordinary press adjusts the first, a press with
// the right button or with Shift the second, and a double-click resets both to their defaults.
// It draws like the slider and shows whichever parameter is active.

#include "jucevelmoralib/src/widgets/Slider.h"

namespace Velmora::JuceVelmoraLib {

class DoubleSlider : public Slider
{
public:
    /** The creator of "double_knob" and "double_fader"; description errors throw Velmora::CException. */
    static DoubleSlider* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    DoubleSlider(const std::string& name, const SliderAttribute& attributes, DeclarativeUI::UIBuilder& builder,
                 std::uint32_t paramId);

    /** Makes binding `index` the one shown and written. */
    void SetActiveParam(int index);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    float GetMouseDragSensitivity(const juce::MouseEvent& event) override;
};

} // namespace Velmora::JuceVelmoraLib
