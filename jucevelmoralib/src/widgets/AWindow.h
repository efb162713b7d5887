#pragma once
// A pop-up with a window look ("window"): a title bar with a centred title that scales with the
// window, a thin separator line under it and a close button in the top right corner.

#include <memory>
#include <string>

#include "jucevelmoralib/src/widgets/ATopLevelComponent.h"

namespace Velmora::JuceVelmoraLib {

class Button;

class AWindow : public ATopLevelComponent
{
public:
    AWindow(const std::string& name, const std::string& title, int titleHeight, bool closeButtonVisible);
    ~AWindow() override;

    /** The factory of "window"; its attributes are read on the element alone. */
    static AWindow* Create(const rapidxml::xml_node<>* element, const std::string& name,
                           const DeclarativeUI::SmartComponentAttribute& attributes);

    Button* GetCloseButton() const { return mCloseButton; }
    const std::string& GetTitle() const { return mTitle; }
    int GetTitleHeight() const { return mTitleHeight; }

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

private:
    std::string mTitle;
    int mTitleHeight;
    float mTitleFraction = 0.0f;
    bool mCloseButtonVisible;
    /** Owned: a smart child once loaded, until then held here. */
    std::unique_ptr<Button> mOwnedCloseButton;
    Button* mCloseButton = nullptr;
};

} // namespace Velmora::JuceVelmoraLib
