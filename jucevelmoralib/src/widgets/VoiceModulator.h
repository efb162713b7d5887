#pragma once
// One indicator per voice: when a bound parameter reaches 1.0 one of the modulator's children
// takes the active colour as its foreground for 300 ms.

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

class VoiceModulator : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kLitMs = 300;

    static VoiceModulator* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                  DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** Single mode: one parameter selects the child by its value. */
    VoiceModulator(const std::string& name, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId);
    /** List mode: one parameter per child, from the first id on. */
    VoiceModulator(const std::string& name, DeclarativeUI::UIBuilder& builder, const std::vector<std::uint32_t>& ids);
    ~VoiceModulator() override;

    void SetActiveColour(juce::Colour colour) { mActiveColour = colour; }
    void LightChild(std::int32_t argument);
    std::int32_t GetLitIndex() const { return mLitIndex; }

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void timerCallback() override;

private:
    juce::Colour mActiveColour{0x00000000u};
    juce::Colour mSavedColour{0x00000000u};
    std::int32_t mFirstParamId = 0;
    std::int32_t mLitIndex = -1;
    bool mListMode = false;
};

} // namespace Velmora::JuceVelmoraLib
