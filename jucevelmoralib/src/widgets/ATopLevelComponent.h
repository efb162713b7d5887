#pragma once
// A pop-up panel ("toplevel") that opens centred above the other children of its parent. While it
// is open a transparent panel covers the whole parent behind it: it may darken the parent, and it
// catches clicks outside the pop-up, which may close it; Escape may close it too.

#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class ATopLevelComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    ATopLevelComponent(const std::string& name, bool closeOnClick, bool closeOnEscape);
    ~ATopLevelComponent() override;

    /** The factory of "toplevel"; its attributes are read on the element alone. */
    static ATopLevelComponent* Create(const rapidxml::xml_node<>* element, const std::string& name);
    /** Registers "toplevel" and "window" in the element table. */
    static void RegisterElements();

    /** The transparent panel darkens the parent (black at half alpha) or not (transparent white). */
    void SetDarkening(bool on);
    DeclarativeUI::SmartComponent& GetTransparentPanel() { return mTransparentPanel; }
    bool ClosesOnClick() const { return mCloseOnClick; }
    bool ClosesOnEscape() const { return mCloseOnEscape; }

    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void OpenComponent(const std::string& text) override;
    void CloseComponent(const std::string& text) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

protected:
    DeclarativeUI::SmartComponent mTransparentPanel;
    DeclarativeUI::SmartComponent* mParentComponent = nullptr;
    bool mCloseOnClick;
    bool mCloseOnEscape;
};

} // namespace Velmora::JuceVelmoraLib
