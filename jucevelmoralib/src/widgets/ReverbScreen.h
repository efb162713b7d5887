#pragma once
// The reverb's picture: a room drawn as a box in perspective, its size following a first
// parameter and the opacity of its fill a second one.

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

class ReverbScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static ReverbScreen* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `ids`: the size parameter, then the fill parameter (at least two). */
    ReverbScreen(const std::string& name, DeclarativeUI::UIBuilder& builder, const std::vector<std::uint32_t>& ids,
                 juce::Colour colour);

    /** The box's outline and joining edges for the current size. */
    juce::Path BoxPath() const;

    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    float mSizeValue = 0.0f;
    float mFillValue = 0.0f;
    std::vector<std::uint32_t> mParamIds;
    juce::Colour mColour;
};

} // namespace Velmora::JuceVelmoraLib
