#pragma once
// The host's window behind the editor, painted in a colour of the editor's: a host may make the
// window it gives the editor larger than the size the editor asked for (by a few pixels of its
// own toolbar's reckoning), and the window's own black would show as a strip along the edge.

#include <cstdint>

namespace Velmora::WrapperLib {

/** Gives the X window `parent` the background 0xRRGGBB `rgb` (on a true-colour screen; elsewhere
    it is left as it is). Without a display, or with no window, nothing happens. */
void SetHostWindowBackground(void* parent, std::uint32_t rgb);

} // namespace Velmora::WrapperLib
