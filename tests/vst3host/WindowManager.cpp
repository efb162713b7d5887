/*
 * Detects a window manager on the display and, when there is none, runs openbox as a child process
 * for the lifetime of a Session. Each check opens its own connection, so the constructor and
 * destructor can poll it while openbox starts and ends. The child's pid marks ownership: it stays
 * -1 when a manager already ran, and that one is left running.
 */
#include "vst3host/WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace WindowManager {

namespace {

/** The window a property of `window` names, or 0. */
Window NamedWindow(Display* display, Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    // Xlib returns format 32 data as longs, the size of Window, so the cast below reads one whole
    // id.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
            Success &&
        data != nullptr) {
        if (type == XA_WINDOW && format == 32 && count == 1)
            named = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    return named;
}

// Xlib's default handler ends the process on an error such as BadWindow, which a root property
// naming a vanished check window brings.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

bool Runs()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    // A window manager names its check window on the root, and the check window names itself.
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = NamedWindow(display, DefaultRootWindow(display), check);
    const bool runs = named != 0 && NamedWindow(display, named, check) == named;
    // Brings in outstanding errors while they are still ignored, before the process-wide handler
    // is put back.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return runs;
}

Session::Session()
{
    mManaged = Runs();
    if (mManaged)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char name[] = "openbox";
    char* arguments[] = {name, nullptr};
    pid_t pid = -1;
    // Searches PATH; on failure mPid stays -1 and Managed() false.
    if (posix_spawnp(&pid, "openbox", &actions, nullptr, arguments, environ) == 0)
        mPid = pid;
    posix_spawn_file_actions_destroy(&actions);
    if (mPid < 0)
        return;
    // Until it has taken the display over (or ended, when it cannot).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!(mManaged = Runs()) && std::chrono::steady_clock::now() < end) {
        int status = 0;
        // Reaps a child that ended early and forgets its pid, so the destructor cannot signal a
        // process that reuses the number. After a timeout the pid is kept and the destructor ends
        // the child.
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            mPid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Session::~Session()
{
    if (mPid < 0)
        return;
    kill(mPid, SIGTERM);
    int status = 0;
    waitpid(mPid, &status, 0);
    // The display is free of it once its check window is gone.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Runs() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace WindowManager
