#pragma once
// A push button that steps a discrete parameter through its items, wrapping at the ends: every
// click moves it by "step" items (negative steps go backwards). It shows pressed while held and
// does not show the parameter's value.

#include <cstdint>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/widgets/Button.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class CircularButton : public Button, public DeclarativeUI::IViewControlled
{
public:
    CircularButton(const std::string& name, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId, int step);

    /** The creator of "circularbutton" elements; description errors throw. */
    static CircularButton* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                  DeclarativeUI::UIBuilder& builder);
    /** Registers "circularbutton" with the element table. */
    static void RegisterElements();

    /** Moves the parameter by `step` items, wrapping around, in one edit gesture. */
    void Step();
    int GetStep() const { return mStep; }

    void UpdateViewFromModel(std::uint32_t) override {}
    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    int mStep = 1;
};

} // namespace Velmora::JuceVelmoraLib
