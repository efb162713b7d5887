#include "jucevelmoralib/src/widgets/StandardWidgets.h"

#include "jucevelmoralib/src/widgets/ATopLevelComponent.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/SharedWidgets.h"

namespace Velmora::JuceVelmoraLib {

void RegisterStandardWidgets()
{
    Button::RegisterElements();
    ButtonControlled::RegisterElements();
    ATopLevelComponent::RegisterElements();
    RegisterSharedWidgets();
}

} // namespace Velmora::JuceVelmoraLib
