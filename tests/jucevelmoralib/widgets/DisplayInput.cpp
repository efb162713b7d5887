// In a file of its own: X11's Font clashes with juce::Font. Also installs this test program's X
// error handler: without a window manager under Xvfb, X errors (BadAtom) would end the program.
#include "jucevelmoralib/widgets/DisplayInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int LogXError(Display*, XErrorEvent* event)
{
    std::fprintf(stderr, "X error %d (request %d) ignored\n", event->error_code, event->request_code);
    return 0;
}

const bool kInstalled = (XSetErrorHandler(LogXError), true);

Display* Connection()
{
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

} // namespace

namespace DisplayInput {

DisplayLock::DisplayLock()
{
    const char* display = std::getenv("DISPLAY");
    const std::string path = "/tmp/harven-display-input" + std::string(display != nullptr ? display : "") + ".lock";
    mFile = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
    if (mFile != -1)
        ::flock(mFile, LOCK_EX);
}

DisplayLock::~DisplayLock()
{
    if (mFile != -1) {
        ::flock(mFile, LOCK_UN);
        ::close(mFile);
    }
}

bool Available()
{
    int event = 0, error = 0, major = 0, minor = 0;
    return Connection() != nullptr && XTestQueryExtension(Connection(), &event, &error, &major, &minor) != 0;
}

void MoveTo(int x, int y)
{
    XTestFakeMotionEvent(Connection(), -1, x, y, CurrentTime);
    XFlush(Connection());
}

void Button(int button, bool press)
{
    XTestFakeButtonEvent(Connection(), static_cast<unsigned>(button), press ? True : False, CurrentTime);
    XFlush(Connection());
}

void Key(const std::string& keysym, bool press)
{
    const KeyCode code = XKeysymToKeycode(Connection(), XStringToKeysym(keysym.c_str()));
    XTestFakeKeyEvent(Connection(), code, press ? True : False, CurrentTime);
    XFlush(Connection());
}

} // namespace DisplayInput
