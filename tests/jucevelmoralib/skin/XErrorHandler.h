#pragma once
// The test programs' own X error handler (XErrorHandler.cpp): it logs each error and goes on, and
// counts them, so a test can hold a piece of work to the errors it raises.

namespace XErrors {

/** Puts the handler in place again: a toolkit may have replaced it. */
void Install();
/** The X errors this process has raised so far. */
long Count();

} // namespace XErrors
