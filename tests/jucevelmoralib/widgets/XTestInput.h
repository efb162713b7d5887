#pragma once
// Mouse and key input sent through the X server as a person's would be (XTest), for the suites
// that run under Xvfb. Screen coordinates; every call flushes its events.

#include <string>

namespace XTestInput {

/** Holds the display for one test: tests run at once on one X server would otherwise share its
    pointer and stack their windows. Waits for the test holding it before. */
class DisplayLock
{
public:
    DisplayLock();
    ~DisplayLock();
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

private:
    int mFile = -1;
};

/** False when no display can be opened or the server lacks the XTest extension. */
bool Available();
void MoveTo(int x, int y);
/** Button 1 is the left button, 3 the right one. */
void Button(int button, bool down);
void Click(int x, int y);
/** The Escape key, pressed and released, with Shift held when `shift`. */
void Escape(bool shift = false);
/** A key by its X keysym name ("Return", "2", "BackSpace"), pressed or released. */
void Key(const std::string& keysym, bool down);

} // namespace XTestInput
