#pragma once
// The shared objects of the "sharedcomponents" section: "text_tooltip" (a tooltip bubble with the
// text tooltip manager showing on it) and "messagemanager" (the message manager with a parameter
// and a text tooltip manager showing on it).

namespace Velmora::JuceVelmoraLib {

/** Enters "text_tooltip", "messagemanager", "preferences", "dialog_midi_assign", "multimodulations"
    and "color_selector" in the shared-components table. */
void RegisterSharedWidgets();

} // namespace Velmora::JuceVelmoraLib
