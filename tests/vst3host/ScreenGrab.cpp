// In a file of its own: X11's names clash with JUCE's.
#include "vst3host/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ScreenGrab {

// Reads the root window, so whatever windows show over the area are in the pixels, another
// client's too. The area must lie wholly on the screen, or XGetImage raises BadMatch.
Pixels Grab(int x, int y, int width, int height)
{
    Pixels out;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return out;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        out.width = width;
        out.height = height;
        out.rgb.resize(static_cast<std::size_t>(width * height));
        // Same order as Pixels::At: in an area 4 wide, column 1 of row 2 is at index 9. The mask
        // clears the bits above the colour, so pixels compare equal to 0xRRGGBB values.
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                out.rgb[static_cast<std::size_t>(row * width + col)] =
                    static_cast<std::uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFFu;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return out;
}

int ShownWindows()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    int shown = 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // Children of the root that exist but are not mapped do not count.
            if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                ++shown;
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return shown;
}

} // namespace ScreenGrab
