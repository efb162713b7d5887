#pragma once
// Mouse and keyboard input as a person gives it, through the X server's test extension (XTest),
// for the suites that run on a display. Screen coordinates; every call flushes.

#include <string>

namespace DisplayInput {

/** Holds the display for one test: tests that run at once on one X server would otherwise share
    its pointer and stack their windows. Waits for the holder before. */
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

/** A display with the test extension is there. */
bool Available();
void MoveTo(int x, int y);
/** X button numbers: 1 left, 3 right, 4 and 5 the wheel up and down. */
void Button(int button, bool press);
/** A key by its X keysym name ("Return", "Control_L", "2", "BackSpace"). */
void Key(const std::string& keysym, bool press);

} // namespace DisplayInput
