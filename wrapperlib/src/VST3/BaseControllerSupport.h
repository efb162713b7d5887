#pragma once
// What the edit controller's source files share and nobody else needs.

#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/vst3/JuceMessageThread.h"
#include "pluginterfaces/base/funknown.h"

namespace Velmora::WrapperLib {

/** The failed-check report ("assert fail  => false ...") of an exception that a host-facing
    method caught; `error` null for an exception that is not a standard one. */
void LogCaughtException(const char* category, int line, const std::exception* error);

/** Runs a host-facing method's body as a host call from `caller` (Platform::JuceMessageThread::
    HostCall: never at the same time as the messages the module's own thread dispatches); any
    exception is caught, logged by LogCaughtException (with its message when `withMessage`) and
    answered kResultFalse, so nothing reaches the host. */
template <class Body>
Steinberg::tresult GuardHostCallFrom(Platform::JuceMessageThread::Caller caller, const char* category, int line,
                                     bool withMessage, Body&& body)
{
    const Platform::JuceMessageThread::HostCall hostCall(caller);
    try
    {
        return body();
    }
    catch (const std::exception& error)
    {
        LogCaughtException(category, line, withMessage ? &error : nullptr);
    }
    catch (...)
    {
        LogCaughtException(category, line, nullptr);
    }
    return Steinberg::kResultFalse;
}

/** GuardHostCallFrom for a method only the host's UI thread calls. */
template <class Body>
Steinberg::tresult GuardHostCall(const char* category, int line, bool withMessage, Body&& body)
{
    return GuardHostCallFrom(Platform::JuceMessageThread::Caller::kHostUiThread, category, line, withMessage,
                             std::forward<Body>(body));
}

/** x rounded half away from zero. */
inline std::int32_t RoundHalfAway(float x)
{
    return static_cast<std::int32_t>(std::lround(x));
}

} // namespace Velmora::WrapperLib
