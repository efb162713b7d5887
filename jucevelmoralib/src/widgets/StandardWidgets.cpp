#include "jucevelmoralib/src/widgets/StandardWidgets.h"

#include "jucevelmoralib/src/widgets/Button.h"

namespace Velmora::JuceVelmoraLib {

void RegisterStandardWidgets()
{
    Button::RegisterElements();
}

} // namespace Velmora::JuceVelmoraLib
