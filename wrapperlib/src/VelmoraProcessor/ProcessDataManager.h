#pragma once
// ProcessDataManager: the audio processor's exchange with the audio thread (ProcessDataExchange)
// with the 20 ms JUCE timer that delivers the engines' outputs to the edit controller on the
// message thread. While a manager exists it also keeps JUCE's message system initialised.
//
// The timer runs only while there is something to deliver: after a delivery that leaves nothing
// for the next one it stops, and the next output the audio thread (or a host call) leaves wakes
// it through a real-time safe wake-up (an eventfd JUCE's event loop watches). The woken
// delivery sends at once and starts the timer again. An instance that waits thus costs no
// wake-up of the message thread.

#include <juce_events/juce_events.h>

#include "platform/vst3/JuceMessageThread.h"
#include "platform/vst3/JuceWakeEvent.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataExchange.h"

namespace Velmora::WrapperLib {

/** Keeps JUCE's message system initialised; a base listed first, so it is started before the
    timer and shut down after it (JUCE's initialiser itself cannot be a base). In the loaded module
    the timer needs JUCE's messages served also while no host loop drives JUCE: the session is a
    user of the module's own message thread, for less long than it holds JUCE. */
struct ScopedJuceSession
{
    juce::ScopedJuceInitialiser_GUI mJuceInitialiser;
    Platform::JuceMessageThread::User mMessageThreadUser{true};
};

class ProcessDataManager : private ScopedJuceSession, public juce::Timer, public ProcessDataExchange
{
public:
    static constexpr int kTimerPeriodMs = 20;

    /** Allocates the exchange block and starts the timer. */
    ProcessDataManager();
    /** Stops the timer, then frees every message block still held. */
    ~ProcessDataManager() override;

    /** One delivery (DeliverOutputs); stops the timer when nothing is left (RestIfIdle). */
    void timerCallback() override;

private:
    void WakeDelivery() noexcept override;
    /** On the message thread, after a wake-up: delivers, and runs the timer while work is left. */
    void OnWake();

    Platform::JuceWakeEvent mWake;
};

} // namespace Velmora::WrapperLib
