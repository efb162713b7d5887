#pragma once

/** True when the display of DISPLAY offers GLX, so that the editor renders through OpenGL. */
bool GlxPresent();
