#pragma once
// The advanced widgets' rows of the description reader's element table: the envelope and curve
// editors, the patch cables, effect chains and module slots, the joystick, the range selector and
// the image keyboard.

namespace Velmora::JuceVelmoraLib {

/** Enters every advanced widget's element name in the element table; calling it again changes
    nothing. */
void RegisterAdvancedWidgets();

} // namespace Velmora::JuceVelmoraLib
