#pragma once
// A busy indicator: turns its own text (a symbol of a font, say) about its centre once per period
// while spinning is on and it is visible. The slot "SetSpinning" switches it on and off.

#include <string>

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class Spinner : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr int kTickMs = 20;

    static Spinner* Create(const rapidxml::xml_node<>* element, const std::string& name,
                           DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `period`: seconds per full turn. */
    Spinner(const std::string& name, double period);
    ~Spinner() override;

    void SetSpinning(int on);
    bool IsSpinning() const { return mSpinning; }
    float GetStepAngle() const { return mStepAngle; }
    float GetAngle() const { return GetTextRotation(); }

    void visibilityChanged() override;
    void timerCallback() override;

private:
    bool mSpinning = true;
    float mStepAngle = 0.0f;
};

} // namespace Velmora::JuceVelmoraLib
