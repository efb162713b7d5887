#pragma once
// Mouse and key input sent through the X server as a person's would be (XTest), for the suites
// that run under Xvfb. Screen coordinates; every call flushes its events.

namespace XTestInput {

/** False when no display can be opened or the server lacks the XTest extension. */
bool Available();
void MoveTo(int x, int y);
/** Button 1 is the left button, 3 the right one. */
void Button(int button, bool down);
void Click(int x, int y);
/** The Escape key, pressed and released, with Shift held when `shift`. */
void Escape(bool shift = false);

} // namespace XTestInput
