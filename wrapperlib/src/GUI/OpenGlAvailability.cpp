// In a file of its own: X11's names clash with JUCE's.
#include "wrapperlib/src/GUI/OpenGlAvailability.h"

#include <X11/Xlib.h>

namespace Velmora::WrapperLib {

bool DisplayHasOpenGl()
{
    static const bool has = [] {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return false;
        int opcode = 0;
        int event = 0;
        int error = 0;
        const bool found = XQueryExtension(display, "GLX", &opcode, &event, &error) != 0;
        XCloseDisplay(display);
        return found;
    }();
    return has;
}

} // namespace Velmora::WrapperLib
