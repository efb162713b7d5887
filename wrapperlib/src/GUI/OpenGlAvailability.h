#pragma once
// Whether the display offers OpenGL at all (the GLX extension): without it a JUCE OpenGL context
// cannot be made, and the editor paints in software.

namespace Velmora::WrapperLib {

/** Asked of the X server once per process; false without a display. */
bool DisplayHasOpenGl();

} // namespace Velmora::WrapperLib
