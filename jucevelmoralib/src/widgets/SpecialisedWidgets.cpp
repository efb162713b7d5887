/*
 * Registers a group of widgets in one call by running the static registration that each class
 * provides.
 */
#include "jucevelmoralib/src/widgets/SpecialisedWidgets.h"

#include "jucevelmoralib/src/widgets/AdditiveWaveformDisplay.h"
#include "jucevelmoralib/src/widgets/KeyboardRangeSelector.h"
#include "jucevelmoralib/src/widgets/KeyboardRuler.h"
#include "jucevelmoralib/src/widgets/PartialSelector.h"
#include "jucevelmoralib/src/widgets/ThreeDWaveDisplay.h"
#include "jucevelmoralib/src/widgets/TimeSliceLine.h"
#include "jucevelmoralib/src/widgets/TimeSliceSelector.h"

namespace Velmora::JuceVelmoraLib {

// Nothing is collected automatically: a widget added to this group needs its include above and its
// own call here.
void RegisterSpecialisedWidgets()
{
    TimeSliceLine::RegisterElements();
    TimeSliceSelector::RegisterElements();
    KeyboardRangeSelector::RegisterElements();
    KeyboardRuler::RegisterElements();
    PartialSelector::RegisterElements();
    AdditiveWaveformDisplay::RegisterElements();
    ThreeDWaveDisplay::RegisterElements();
}

} // namespace Velmora::JuceVelmoraLib
