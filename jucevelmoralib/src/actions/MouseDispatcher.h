#pragma once
// A non-visual node of the actions section that listens to one component, the mask, and replays
// its mouse presses, releases and drags on a list of target components chosen by button: targets
// marked for the right button get what the right button does on the mask, the others what the
// left button does. A transparent component laid over widgets thus passes its input to them. The
// event is handed on as the mask got it (positions relative to the mask).

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class MouseDispatcher : public DeclarativeUI::ISmartComponentListener
{
public:
    enum EventType : std::int32_t
    {
        kRightClick = 0,
        kLeftClick = 1
    };
    struct Target
    {
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        EventType mButton = kLeftClick;
    };

    /** Starts listening to `mask`. */
    MouseDispatcher(const std::string& title, DeclarativeUI::SmartComponent* mask);
    ~MouseDispatcher() override;

    /** Reads a "mouse_dispatcher" element; description errors throw Velmora::CException. */
    static MouseDispatcher* Create(const rapidxml::xml_node<>* element, const std::string& title,
                                   DeclarativeUI::UIBuilder& builder);
    static void GetDispatcherTargets(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder,
                                     MouseDispatcher& dispatcher);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent*, const juce::MouseEvent& event) override;
    void onSmartComponentDragged(DeclarativeUI::SmartComponent*, const juce::MouseEvent& event) override;
    /** The mask is going: the dispatcher forgets it and its targets. */
    void onSmartComponentDestroyed(DeclarativeUI::SmartComponent* component) override;

    void DispatchMouseDown(EventType button, const juce::MouseEvent& event);
    void DispatchMouseUp(EventType button, const juce::MouseEvent& event);
    void DispatchMouseDrag(EventType button, const juce::MouseEvent& event);

    const std::vector<Target>& GetTargets() const { return mTargets; }
    DeclarativeUI::SmartComponent* GetMask() const { return mMaskComponent; }

private:
    DeclarativeUI::SmartComponent* mMaskComponent;
    std::vector<Target> mTargets;
};

} // namespace Velmora::JuceVelmoraLib
