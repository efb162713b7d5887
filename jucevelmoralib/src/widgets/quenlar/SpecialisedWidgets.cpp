/*
 * Calls the static RegisterElements of seven widget classes, so that a caller needs one function
 * and none of the widget headers.
 */
#include "jucevelmoralib/src/widgets/quenlar/SpecialisedWidgets.h"

#include "jucevelmoralib/src/widgets/quenlar/AdditiveWaveformDisplay.h"
#include "jucevelmoralib/src/widgets/quenlar/KeyboardRangeSelector.h"
#include "jucevelmoralib/src/widgets/quenlar/KeyboardRuler.h"
#include "jucevelmoralib/src/widgets/quenlar/PartialSelector.h"
#include "jucevelmoralib/src/widgets/quenlar/ThreeDWaveDisplay.h"
#include "jucevelmoralib/src/widgets/quenlar/TimeSliceLine.h"
#include "jucevelmoralib/src/widgets/quenlar/TimeSliceSelector.h"

namespace Velmora::JuceVelmoraLib {

void RegisterSpecialisedWidgets()
{
    // The calls pass nothing to one another; TimeSliceLine and ThreeDWaveDisplay each enter their
    // own element name, factory and attribute names in the shared ElementTable.
    TimeSliceLine::RegisterElements();
    TimeSliceSelector::RegisterElements();
    KeyboardRangeSelector::RegisterElements();
    KeyboardRuler::RegisterElements();
    PartialSelector::RegisterElements();
    AdditiveWaveformDisplay::RegisterElements();
    ThreeDWaveDisplay::RegisterElements();
}

} // namespace Velmora::JuceVelmoraLib
