#pragma once
// The advanced widgets' rows of the description reader's element table: the envelope and curve
// editors, the XY controllers, velocity and note curves, step sequencer, histogram and equaliser,
// the patch cables, effect chains and module slots, the joystick, the range selector, the image
// keyboard, the matrix, the scales and the displays, and the component flasher's actions row.

namespace Velmora::JuceVelmoraLib {

/** Enters every advanced widget's element name in the element table; calling it again changes
    nothing. */
void RegisterAdvancedWidgets();

} // namespace Velmora::JuceVelmoraLib
