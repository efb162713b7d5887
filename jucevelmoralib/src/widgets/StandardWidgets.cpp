#include "jucevelmoralib/src/widgets/StandardWidgets.h"

#include "jucevelmoralib/src/actions/GroupVoiceManager.h"
#include "jucevelmoralib/src/modulations/ModulationsDestPanel.h"
#include "jucevelmoralib/src/widgets/ATopLevelComponent.h"
#include "jucevelmoralib/src/widgets/AboutPanel.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/CircularButton.h"
#include "jucevelmoralib/src/widgets/Combobox.h"
#include "jucevelmoralib/src/widgets/SharedWidgets.h"
#include "jucevelmoralib/src/widgets/Slider.h"
#include "jucevelmoralib/src/widgets/TabbedGroup.h"
#include "jucevelmoralib/src/widgets/TextBox.h"

namespace Velmora::JuceVelmoraLib {

void RegisterStandardWidgets()
{
    Button::RegisterElements();
    ButtonControlled::RegisterElements();
    ATopLevelComponent::RegisterElements();
    AboutPanel::RegisterElements();
    ModulationsDestPanel::RegisterElements();
    RegisterSharedWidgets();
    CircularButton::RegisterElements();
    Slider::RegisterElements();
    Combobox::RegisterElements();
    TextBox::RegisterElements();
    TabbedGroup::RegisterElements();
    GroupVoiceManager::RegisterElements();
}

} // namespace Velmora::JuceVelmoraLib
