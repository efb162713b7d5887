#include "jucevelmoralib/src/widgets/AdvancedWidgets.h"

#include "jucevelmoralib/src/widgets/ADSREnvelope.h"
#include "jucevelmoralib/src/widgets/CurveEditor.h"
#include "jucevelmoralib/src/widgets/CurveSmallView.h"
#include "jucevelmoralib/src/widgets/EnvelopeEditor.h"
#include "jucevelmoralib/src/widgets/EnvelopeMixer.h"
#include "jucevelmoralib/src/widgets/ModulationCurve.h"
#include "jucevelmoralib/src/widgets/MultiPointEnvelopEditor.h"

namespace Velmora::JuceVelmoraLib {

void RegisterAdvancedWidgets()
{
    ADSREnvelope::RegisterElements();
    EnvelopeEditor::RegisterElements();
    EnvelopeMixer::RegisterElements();
    CurveSmallView::RegisterElements();
    CurveEditor::RegisterElements();
    ModulationCurve::RegisterElements();
    MultiPointEnvelopEditor::RegisterElements();
}

} // namespace Velmora::JuceVelmoraLib
