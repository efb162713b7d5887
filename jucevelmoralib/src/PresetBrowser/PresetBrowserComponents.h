#pragma once
// The preset browser components' rows of the description reader's element table.

namespace Velmora::JuceVelmoraLib {

/** Enters "presetbrowserresultlist", "presetbrowserresultlistheader",
    "presetbrowserresultlistfooter", "smartsearchbar", "smartfilledcomponent",
    "editablesmartfilledcomponent", "filtercharacteristicsholder" and "playlistcomponent" in the
    element table; calling it again changes nothing. */
void RegisterPresetBrowserComponents();

} // namespace Velmora::JuceVelmoraLib
