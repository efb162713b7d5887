#pragma once
// A horizontal, spring-loaded touch strip: pressed anywhere and slid left or right, it moves its
// parameter away from the centre 0.5 in proportion to the distance slid and returns it to 0.5 on
// release. An indicator picture follows the value and hides one second after its last change.

#include <cstdint>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class Ribbon : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kHoldMs = 1000;

    /** The creator of "ribbon"; description errors throw Velmora::CException. */
    static Ribbon* Create(const rapidxml::xml_node<>* element, const std::string& name,
                          DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    Ribbon(const std::string& name, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId);
    ~Ribbon() override;

    bool IsIndicatorVisible() const { return mVisible; }
    int GetAnchorX() const { return mAnchorX; }
    /** The pixels the indicator can travel: the width less the picture's. */
    int GetTravel();

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void timerCallback() override;

private:
    int EffectiveAnchor();

    bool mVisible = false;
    std::int32_t mAnchorX = -1;
    EditGesture mGesture; ///< open from press to release
};

} // namespace Velmora::JuceVelmoraLib
