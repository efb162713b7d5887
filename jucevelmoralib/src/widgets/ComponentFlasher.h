#pragma once
// An action object that draws attention to named components: on its slot "FlashComponents" one
// colour of each (background, foreground or text) is blended towards a flash colour during a
// fade-in and back during a fade-out, advanced by a timer. It paints nothing itself.

#include <cstdint>
#include <map>
#include <string>

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

struct ComponentFlasherAttributes
{
    juce::Colour mFlashColour{0xFFFFFFFFu}; ///< always opaque
    float mFlashAlpha = 1.0f;               ///< peak blend proportion
    std::uint32_t mFadeInSteps = 0;
    std::uint32_t mFadeOutSteps = 20; ///< never below 1
    std::int32_t mRefreshRate = 20;   ///< ticks per second
    std::uint32_t mStep = 0;
    bool mFadingIn = true;
};

class ComponentFlasher : public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::Slots,
                         public juce::Timer,
                         public ComponentFlasherAttributes
{
public:
    enum Type : std::int32_t { kBackground = 0, kForeground = 1, kText = 2 };
    struct FlashedComponent
    {
        std::int32_t mType = kBackground;
        juce::Colour mFlashColour;
        float mFlashAlpha = 1.0f;
        juce::Colour mBaseColour;
        juce::Colour mCurrentColour;
        bool mActive = false;
    };

    static ComponentFlasher* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                    DeclarativeUI::UIBuilder& builder);
    /** Registers "component-flasher" with the actions' table. */
    static void RegisterElements();

    ComponentFlasher(const std::string& name, const ComponentFlasherAttributes& attributes);
    ~ComponentFlasher() override;

    /** Adds or replaces the record of `component`; transparent white takes the flasher's own
        colour. A null component is ignored. */
    void AddFlashedComponent(DeclarativeUI::SmartComponent* component, std::int32_t type, juce::Colour colour);
    /** Starts a flash from its beginning (the slot "FlashComponents"). */
    void Flash();
    /** Stops any running flash and puts the base colours back. */
    void RestoreColours();
    static juce::Colour ReadFlashedColour(std::int32_t type, DeclarativeUI::SmartComponent* component);

    const std::map<DeclarativeUI::SmartComponent*, FlashedComponent>& GetFlashedComponents() const { return mTable; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDestroyed(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

private:
    static void WriteColour(std::int32_t type, DeclarativeUI::SmartComponent* component, juce::Colour colour);
    juce::Colour Blend(const FlashedComponent& record, std::uint32_t total) const;

    std::map<DeclarativeUI::SmartComponent*, FlashedComponent> mTable;
};

} // namespace Velmora::JuceVelmoraLib
