#pragma once
// The shared component that shows short texts to the user: in a message window (a pop-up centred
// over the editor that darkens it and closes on a click outside) or in a notification (a panel
// laid over the editor at the manager's own position, scaled with the editor's width). Texts come
// through the slots "show-msg-window" and "show-msg-notif"; the tooltip managers show through it.
//
// The bound variant shows, for the parameter-bound widget under the pointer, its tooltip text and
// a text its second parameter answers for that widget's parameter.

#include <cstdint>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/widgets/ATopLevelComponent.h"

namespace Velmora::JuceVelmoraLib {

class MessageManager : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener,
                       public juce::Timer
{
public:
    explicit MessageManager(const std::string& name);
    ~MessageManager() override;

    virtual void ShowNotification(const std::string& text);
    void ShowMessageWindow(const std::string& text);
    /** The notification without touching the timer. */
    void UpdateNotification(const std::string& text);
    /** Puts the text into both panels (each repainted only when its text changes). */
    void SetMessageText(const std::string& text);

    ATopLevelComponent& GetMessageWindow() { return mMessageWindow; }
    DeclarativeUI::SmartComponent& GetNotificationPanel() { return mNotificationPanel; }
    DeclarativeUI::SmartComponent* GetHost() const { return mParentComponent; }
    float GetFontRatio() const { return mFontRatio; }

    void parentHierarchyChanged() override;
    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    /** Hides the notification; run by the tooltip managers when they hide their tooltip. */
    void timerCallback() override;

protected:
    float mFontRatio = 0.0f;
    ATopLevelComponent mMessageWindow;
    DeclarativeUI::SmartComponent mNotificationPanel;
    DeclarativeUI::SmartComponent* mParentComponent = nullptr;
};

class MessageManagerControlled : public MessageManager, public DeclarativeUI::IViewControlled
{
public:
    MessageManagerControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* builder,
                             const std::vector<std::uint32_t>& ids);
    ~MessageManagerControlled() override;

    /** The factory of the shared element "messagemanager": the bound variant when the element has
        a "multiple_params" child, the plain manager otherwise. */
    static DeclarativeUI::SmartComponent* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 const DeclarativeUI::SmartComponentAttribute& attributes);

    /** The parameter-bound widget under the pointer, or null when the pointer left it. */
    void SetTooltipParameter(DeclarativeUI::IViewControlled* view);
    int GetSourceParamId() const { return mSourceParamId; }

    void ShowNotification(const std::string& text) override;
    /** Writes the hovered widget's parameter id into the request parameter (every 20 ms). */
    void timerCallback() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    std::string mSourceLabel;
    int mSourceParamId = -1;
};

} // namespace Velmora::JuceVelmoraLib
