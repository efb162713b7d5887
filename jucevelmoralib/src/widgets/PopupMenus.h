#pragma once

#include <functional>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::JuceVelmoraLib {

/** Shows `menu` without a modal loop, as PopupMenu::showMenuAsync does, once the editor's window
    holds the keyboard.

    JUCE shuts an open menu at its first timer tick whenever the process does not count as the
    foreground one. On Linux that is one flag for the whole process, set by the last focus change
    of any of its windows, and in a host's window it can be left false: the menu that just closed
    had the keyboard and the window manager gave it to the host's frame. A click on a pop-up button
    does not take the keyboard for the editor while one of its controls still counts as focused,
    so every menu would shut as it opens until a control that takes the keyboard is clicked.
    Taking the keyboard for the menu's window first puts the flag back. */
inline void ShowMenuAsync(juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                          std::function<void(int)> answered)
{
    if (!juce::Process::isForegroundProcess())
    {
        juce::Component* owner = options.getTargetComponent();
        if (owner == nullptr)
            owner = options.getParentComponent();
        if (juce::ComponentPeer* peer = owner != nullptr ? owner->getPeer() : nullptr)
            peer->grabFocus();
    }
    menu.showMenuAsync(options, std::move(answered));
}

} // namespace Velmora::JuceVelmoraLib
