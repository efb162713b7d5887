#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::JuceVelmoraLib {

/** While a menu of the editor shows, keeps the windows around the editor's own (the host's
    plug-in window and the window manager's frame) from closing it when they are only restacked.

    JUCE closes an open menu whenever a window that holds the menu's owner is configured, so that a
    menu does not stay behind when the host's window is dragged. A window manager that raises a
    window on a click restacks its frame right after the press that opened the menu, and the menu
    shuts as it opens: in Ardour under openbox, on the plug-in window Ardour shows again with a
    session, the first pop-up click after each closed menu. A configuration that moves or resizes
    one of those windows still closes the menu. One watch per shown menu: `EndMenuWatch` with what
    `BeginMenuWatch` gave (0 when there is nothing to watch: no display, no window yet). */
int BeginMenuWatch(juce::Component* owner);
void EndMenuWatch(int watch);

/** Shows `menu` without a modal loop, as PopupMenu::showMenuAsync does, once the editor's window
    holds the keyboard, and watched as `BeginMenuWatch` says.

    JUCE shuts an open menu at its first timer tick whenever the process does not count as the
    foreground one. On Linux that is one flag for the whole process, set by the last focus change
    of any of its windows, and in a host's window it can be left false: the menu that just closed
    had the keyboard and the window manager gave it to the host's frame. A click on a pop-up button
    does not take the keyboard for the editor while one of its controls still counts as focused,
    so every menu would shut as it opens until a control that takes the keyboard is clicked.
    Taking the keyboard for the editor's window first puts the flag back once the display server's
    answer has arrived, which on a busy machine can come after the menu's first tick: the menu then
    waits for it (at most `kFocusWaitMs`) on the message thread's timer and shows once it came.
    `answered` gets 0 when the owner is gone or hidden by then. */
void ShowMenuAsync(juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                   std::function<void(int)> answered);

/** How long a menu waits for the keyboard its window asked for before it shows regardless. */
constexpr double kFocusWaitMs = 1000.0;

} // namespace Velmora::JuceVelmoraLib
