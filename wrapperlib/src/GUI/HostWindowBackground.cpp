// In a file of its own: X11's Font clashes with juce::Font.
#include "wrapperlib/src/GUI/HostWindowBackground.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Velmora::WrapperLib {

void SetHostWindowBackground(void* parent, std::uint32_t rgb)
{
    if (parent == nullptr)
        return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    const auto window = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
    XWindowAttributes attributes{};
    // The pixel value is the colour itself only on a true-colour visual of 8 bits a channel.
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.visual != nullptr &&
        attributes.visual->c_class == TrueColor && attributes.visual->red_mask == 0xFF0000u &&
        attributes.visual->green_mask == 0x00FF00u && attributes.visual->blue_mask == 0x0000FFu) {
        XSetWindowBackground(display, window, rgb);
        XClearWindow(display, window);
    }
    XSync(display, False);
    XCloseDisplay(display);
}

} // namespace Velmora::WrapperLib
