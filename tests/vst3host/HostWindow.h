#pragma once
// The window a VST2 host gives its plug-in's editor: a plain top-level X window on a connection of
// the host's own, which the plug-in's toolkit puts its editor into (effEditOpen's window id).

#include <cstdint>

class HostWindow
{
public:
    /** Shown at (x, y) of the screen, `width` x `height`; Valid() is false without a display. */
    HostWindow(int x, int y, int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool Valid() const { return mWindow != 0; }
    /** The X window id, as VST2 hosts pass it (in the pointer). */
    void* Id() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(mWindow)); }
    void Resize(int width, int height);
    /** Takes the events the window's connection has received (a host handles its own). */
    void HandleEvents();

private:
    void* mDisplay = nullptr;
    unsigned long mWindow = 0;
};
