#pragma once
// A window manager on the test's display, as users run one: openbox started when none runs (it
// reparents the host's window into a frame of its own and moves the keyboard between windows),
// ended with this object.

namespace WindowManager {

/** Whether a window manager that names itself (EWMH) manages the display. */
bool Runs();

class Session
{
public:
    /** Starts openbox when no window manager runs and waits until it manages the display. */
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /** A window manager manages the display (this one's or one that ran before). */
    bool Managed() const { return mManaged; }

private:
    int mPid = -1;
    bool mManaged = false;
};

} // namespace WindowManager
