#pragma once
// What the display tests of the bundle read off the X server: the pixels of a screen area (an
// embedded editor is a foreign window, so the host's own snapshot does not see it) and a PNG of
// them to look at.

#include <cstdint>
#include <string>
#include <vector>

namespace ScreenGrab {

struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb; ///< 0x00RRGGBB, row by row

    std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

/** The screen area in root-window coordinates; empty when no display opens. */
Pixels Grab(int x, int y, int width, int height);

/** How many top-level windows the screen shows (a pop-up or a bubble is one of its own). */
int ShownWindows();

} // namespace ScreenGrab
