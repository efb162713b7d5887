/*
 * Enters the widgets' element names in the process-wide element table by running one registration
 * function after another. The widgets that register themselves each bring a static
 * RegisterElements, while a few helper functions cover families of smaller ones. The calls pass
 * nothing between them, and what they leave behind lives in shared tables, as
 * StatusBar::RegisterElements shows with ElementTable::Instance(). A flag local to the function
 * lets the first call through and turns later ones into no-ops.
 */
#include "jucevelmoralib/src/widgets/StandardWidgets.h"

#include "jucevelmoralib/src/DeclarativeUI/Animation.h"
#include "jucevelmoralib/src/Midi/VelmoraToolbarMidiConfig.h"
#include "jucevelmoralib/src/actions/GroupVoiceManager.h"
#include "jucevelmoralib/src/dialogs/VelmoraDialog.h"
#include "jucevelmoralib/src/modulations/ModulationsDestPanel.h"
#include "jucevelmoralib/src/widgets/ATopLevelComponent.h"
#include "jucevelmoralib/src/widgets/AboutPanel.h"
#include "jucevelmoralib/src/widgets/AdvancedWidgets.h"
#include "jucevelmoralib/src/widgets/quenlar/SpecialisedWidgets.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/CircularButton.h"
#include "jucevelmoralib/src/widgets/ClickAndDragSelector.h"
#include "jucevelmoralib/src/widgets/Combobox.h"
#include "jucevelmoralib/src/widgets/ComboboxCustom.h"
#include "jucevelmoralib/src/widgets/DoubleSlider.h"
#include "jucevelmoralib/src/widgets/FileNavigator.h"
#include "jucevelmoralib/src/widgets/Keyboard.h"
#include "jucevelmoralib/src/widgets/LoggerOutputView.h"
#include "jucevelmoralib/src/widgets/ParamTextDisplay.h"
#include "jucevelmoralib/src/widgets/ResizableCornerComponent.h"
#include "jucevelmoralib/src/widgets/Ribbon.h"
#include "jucevelmoralib/src/widgets/SCList.h"
#include "jucevelmoralib/src/widgets/SharedWidgets.h"
#include "jucevelmoralib/src/widgets/Slider.h"
#include "jucevelmoralib/src/widgets/SoftKeyboard.h"
#include "jucevelmoralib/src/widgets/StatusBar.h"
#include "jucevelmoralib/src/widgets/TabbedGroup.h"
#include "jucevelmoralib/src/widgets/TextBox.h"
#include "jucevelmoralib/src/widgets/TrindleWaveDrawer.h"
#include "jucevelmoralib/src/widgets/VuMeter.h"
#include "jucevelmoralib/src/widgets/ZoomableComponent.h"

namespace Velmora::JuceVelmoraLib {

// A widget class that gains its own RegisterElements needs a call here or in one of the family
// functions, or descriptions cannot name it.
void RegisterStandardWidgets()
{
    // The tables keep their rows for the process: one registration fills them.
    static bool registered = false;
    // The flag is a plain bool without a lock, so calls are expected from one thread.
    if (registered)
        return;
    // Set before the first registration, so a call made from inside one of them would return here
    // instead of starting the list again.
    registered = true;
    Button::RegisterElements();
    ButtonControlled::RegisterElements();
    ATopLevelComponent::RegisterElements();
    AboutPanel::RegisterElements();
    ModulationsDestPanel::RegisterElements();
    // A free function rather than a class member, like the advanced and specialised families
    // further down.
    RegisterSharedWidgets();
    CircularButton::RegisterElements();
    Slider::RegisterElements();
    DoubleSlider::RegisterElements();
    Combobox::RegisterElements();
    ComboboxCustom::RegisterElements();
    TextBox::RegisterElements();
    TabbedGroup::RegisterElements();
    VelmoraDialog::RegisterElements();
    Keyboard::RegisterElements();
    SoftKeyboard::RegisterElements();
    SCList::RegisterElements();
    ZoomableComponent::RegisterElements();
    ResizableCornerComponent::RegisterElements();
    RegisterAdvancedWidgets();
    RegisterSpecialisedWidgets();
    LoggerOutputView::RegisterElements();
    VelmoraToolbarMidiConfig::RegisterElements();
    VuMeter::RegisterElements();
    Ribbon::RegisterElements();
    ParamTextDisplay::RegisterElements();
    StatusBar::RegisterElements();
    ClickAndDragSelector::RegisterElements();
    FileNavigator::RegisterElements();
    TrindleWaveDrawer::RegisterElements();
    // Animation comes from the DeclarativeUI namespace and is entered together with the widgets.
    DeclarativeUI::Animation::RegisterElements();
    GroupVoiceManager::RegisterElements();
}

} // namespace Velmora::JuceVelmoraLib
