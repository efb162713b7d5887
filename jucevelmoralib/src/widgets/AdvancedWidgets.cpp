/*
 * Gathers the registration of the advanced widgets into one call, so that the code setting up the
 * description reader needs no knowledge of the single classes. Each widget class supplies a static
 * RegisterElements, and the function below runs them one after another. The pop-ups "toplevel",
 * "window" and "aboutpanel" are not in this list; their classes have registration functions of
 * their own.
 */
#include "jucevelmoralib/src/widgets/AdvancedWidgets.h"

#include "jucevelmoralib/src/widgets/ADSREnvelope.h"
#include "jucevelmoralib/src/widgets/CableManager.h"
#include "jucevelmoralib/src/widgets/CurveEditor.h"
#include "jucevelmoralib/src/widgets/CurveSmallView.h"
#include "jucevelmoralib/src/widgets/EightPositionsKeyboard.h"
#include "jucevelmoralib/src/widgets/EnvelopeEditor.h"
#include "jucevelmoralib/src/widgets/EnvelopeMixer.h"
#include "jucevelmoralib/src/widgets/Joystick.h"
#include "jucevelmoralib/src/widgets/ModulationCurve.h"
#include "jucevelmoralib/src/widgets/ModuleManager.h"
#include "jucevelmoralib/src/widgets/MultiPointEnvelopEditor.h"
// XY controllers, velocity curves and profiles, note curve, step sequencer, histogram, equaliser.
#include "jucevelmoralib/src/widgets/BasicCurveEditor.h"
#include "jucevelmoralib/src/widgets/BrowsableVelocityEditor.h"
#include "jucevelmoralib/src/widgets/Histogram.h"
#include "jucevelmoralib/src/widgets/NoteCurveEditor.h"
#include "jucevelmoralib/src/widgets/ParamEQ.h"
#include "jucevelmoralib/src/widgets/StepSequencer.h"
#include "jucevelmoralib/src/widgets/VelocityCurveEditor.h"
#include "jucevelmoralib/src/widgets/VocalFilterComponentXY.h"
#include "jucevelmoralib/src/widgets/XYParameterPin.h"
#include "jucevelmoralib/src/widgets/RangeSelector.h"
#include "jucevelmoralib/src/widgets/Stomps.h"
// Displays, indicators and the matrix.
#include "jucevelmoralib/src/widgets/ComponentFlasher.h"
#include "jucevelmoralib/src/widgets/DistortionScreen.h"
#include "jucevelmoralib/src/widgets/GalaxyScreen.h"
#include "jucevelmoralib/src/widgets/GraduationComponent.h"
#include "jucevelmoralib/src/widgets/HoverableSlider.h"
#include "jucevelmoralib/src/widgets/InstrumentViewer.h"
#include "jucevelmoralib/src/widgets/MatrixLine.h"
#include "jucevelmoralib/src/widgets/ParamLabel.h"
#include "jucevelmoralib/src/widgets/ReverbScreen.h"
#include "jucevelmoralib/src/widgets/Spinner.h"
#include "jucevelmoralib/src/widgets/TimeRuler.h"
#include "jucevelmoralib/src/widgets/VoiceModulator.h"
#include "jucevelmoralib/src/widgets/WaveformDisplay.h"
#include "jucevelmoralib/src/widgets/WaveformViewer.h"

namespace Velmora::JuceVelmoraLib {

// To add a widget, include its header above and call its RegisterElements here. This has to run
// before a description using these elements is read, since the reader finds an element's creator
// through the table.
void RegisterAdvancedWidgets()
{
    ADSREnvelope::RegisterElements();
    EnvelopeEditor::RegisterElements();
    EnvelopeMixer::RegisterElements();
    CurveSmallView::RegisterElements();
    CurveEditor::RegisterElements();
    ModulationCurve::RegisterElements();
    MultiPointEnvelopEditor::RegisterElements();
    // XY controllers, velocity curves and profiles, note curve, step sequencer, histogram, equaliser.
    XYParameterPin::RegisterElements();
    VocalFilterComponentXY::RegisterElements();
    // Hands the table the name "basiccurveeditor", a creator function and the accepted attribute
    // names. No editor is built at this point, so it does not matter that the pins it works with
    // have their own row above.
    BasicCurveEditor::RegisterElements();
    VelocityCurveEditor::RegisterElements();
    BrowsableVelocityEditor::RegisterElements();
    StepSequencer::RegisterElements();
    Histogram::RegisterElements();
    NoteCurveEditor::RegisterElements();
    ParamEQ::RegisterElements();
    // Patch cables, effect chains, module slots, joystick, range selector, image keyboard.
    CableManager::RegisterElements();
    ModuleManager::RegisterElements();
    Stomps::RegisterElements();
    Joystick::RegisterElements();
    RangeSelector::RegisterElements();
    EightPositionsKeyboard::RegisterElements();
    // Displays, indicators and the matrix.
    MatrixLine::RegisterElements();
    ComponentFlasher::RegisterElements();
    DistortionScreen::RegisterElements();
    ReverbScreen::RegisterElements();
    GalaxyScreen::RegisterElements();
    VoiceModulator::RegisterElements();
    Spinner::RegisterElements();
    ParamLabel::RegisterElements();
    TimeRuler::RegisterElements();
    GraduationComponent::RegisterElements();
    HoverableSlider::RegisterElements();
    WaveformDisplay::RegisterElements();
    WaveformViewer::RegisterElements();
    InstrumentViewer::RegisterElements();
}

} // namespace Velmora::JuceVelmoraLib
