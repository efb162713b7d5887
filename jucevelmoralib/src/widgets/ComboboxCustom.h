#pragma once
// A combo box whose choices are a window of the GUI description instead of a pop-up menu: the
// window holds one toggle button per item (window name + "_Item" + number from 1) and may hold a
// close button (window name + "_Close"). A press on the box shows the window beside it with the
// current item on; an item click writes that item and closes the window 300 ms later; a click on
// the window or its close button closes it. The box owns none of them.

#include <string>
#include <vector>

#include "jucevelmoralib/src/widgets/Combobox.h"

namespace Velmora::JuceVelmoraLib {

class ComboboxCustom : public Combobox, public DeclarativeUI::ISmartComponentListener, public juce::Timer
{
public:
    static constexpr int kCloseDelayMs = 300;

    /** The creator of "combobox-custom"; description errors throw Velmora::CException. */
    static ComboboxCustom* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                  DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `x` and `y` are -1 when not given; `relative`: offsets from the box. */
    ComboboxCustom(const std::string& name, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId,
                   DeclarativeUI::SmartComponent* window, int x, int y, bool relative);
    ~ComboboxCustom() override;

    /** Finds the item buttons of the window again. */
    void CollectItems();
    DeclarativeUI::SmartComponent* GetWindow() const { return mWindow; }
    /** The window's place as fractions of its parent's size (after the build). */
    juce::Point<float> GetWindowPosition() const { return {mPosX, mPosY}; }

    void UpdateAfterChildrenLoading() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDestroyed(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

private:
    void Forget();

    DeclarativeUI::SmartComponent* mWindow;
    float mPosX;
    float mPosY;
    bool mRelative;
    bool mPopupOpen = false;
    std::vector<Button*> mItems;
    Button* mCloseButton = nullptr;
};

} // namespace Velmora::JuceVelmoraLib
