#pragma once
// Which presses on a box open its pop-up list: told apart on the steady clock, so a step of the
// wall clock (a suspend, a clock correction) changes nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace Velmora::JuceVelmoraLib {

/** Places presses on the steady clock. A mouse event's own time is the display server's, on a
    clock of its own (the toolkit ties it to the wall clock once, at its first event), and a press
    can reach the process well after it was made: a window manager that takes a press to focus the
    window hands it on later. The least gap seen between when events arrived (steady clock) and
    their own times is the gap between the two clocks, so an event was made at its own time plus
    that gap. Only the recent gaps count, so two clocks that drift apart are followed. */
class PressClock
{
public:
    /** The one clock of the message thread's widgets, which share what they learn. */
    static PressClock& Shared();

    /** Learns from an event whose own time is `eventMs` that arrived at `arrivedMs` (steady). */
    void Learn(std::int64_t eventMs, double arrivedMs);
    /** When that event was made, on the steady clock (never after it arrived); learns from it. */
    double MadeAt(std::int64_t eventMs, double arrivedMs);

private:
    static constexpr std::size_t kGaps = 32;
    std::array<double, kGaps> mGaps{};
    std::size_t mCount = 0;
    std::size_t mNext = 0;
};

/** The state of one box's list and the presses on the box. A press made while the list showed is
    the one that closed it, even when it arrives after the list's answer: the toolkit may shut the
    list before the press reaches the box, and opening it again would undo the close. */
class ListPresses
{
public:
    explicit ListPresses(PressClock& clock = PressClock::Shared()) : mClock(clock) {}

    bool Showing() const { return mShowing; }
    void Shown() { mShowing = true; }
    /** The list's answer came at `steadyMs`. */
    void Closed(double steadyMs)
    {
        mShowing = false;
        mClosedAt = steadyMs;
    }
    /** Whether a press whose own time is `eventMs`, arrived at `arrivedMs` (steady), opens the
        list: not while it shows, nor when it was made before the list closed. */
    bool Opens(std::int64_t eventMs, double arrivedMs);
    /** Learns from another event of the box (a release) that arrived at `arrivedMs`. */
    void Learn(std::int64_t eventMs, double arrivedMs) { mClock.Learn(eventMs, arrivedMs); }

private:
    PressClock& mClock;
    bool mShowing = false;
    double mClosedAt = std::numeric_limits<double>::lowest();
};

} // namespace Velmora::JuceVelmoraLib
