#pragma once
// Sets a row of controls in one gesture: press one toggle button and drag across its siblings,
// and every button the pointer passes takes the pressed button's new state; press one slider and
// drag across the others, and every slider the pointer passes jumps to the pointer. An action
// object of the description: it owns none of its members and only listens to them.

#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class ClickAndDragSelector : public DeclarativeUI::ISmartComponentListener
{
public:
    /** The creator of the "click_and_drag_selector" action; description errors throw
        Velmora::CException. */
    static ClickAndDragSelector* Create(const rapidxml::xml_node<>* element, const std::string& title,
                                        DeclarativeUI::UIBuilder& builder);
    /** Registers "click_and_drag_selector" with the actions vocabulary. */
    static void RegisterElements();

    ClickAndDragSelector(const std::string& title, DeclarativeUI::SmartComponent* parent);
    ~ClickAndDragSelector() override;

    /** Adds a member, which must report its clicks at mouse-down. */
    void AddChild(DeclarativeUI::SmartComponent* component);
    float GetValue() const { return mValue; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDragged(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDestroyed(DeclarativeUI::SmartComponent* component) override;

private:
    void Forget();

    DeclarativeUI::SmartComponent* mParent;
    std::vector<DeclarativeUI::SmartComponent*> mMembers;
    bool mDraggingAcrossSliders = false;
    float mValue = -1.0f;
};

} // namespace Velmora::JuceVelmoraLib
