#pragma once
// The time-slice, keyboard-range, keyboard-ruler, partial and wave-display widgets.

namespace Velmora::JuceVelmoraLib {

/** Registers their elements with the builder's element table. */
void RegisterSpecialisedWidgets();

} // namespace Velmora::JuceVelmoraLib
