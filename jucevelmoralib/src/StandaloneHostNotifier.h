#pragma once
// The small exchange between the plug-in and a standalone host (an application that hosts only
// this plug-in): the plug-in tells the host about itself (the hardware controller it uses, that
// the audio settings should open), the host tells the plug-in about its side (the MIDI input it
// opened). Header-only and free of JUCE.

#include <cstdint>
#include <string>

namespace Velmora::JuceVelmoraLib {

/** A standalone host's side of the exchange: the requests the plug-in sends it. */
class IStandaloneHost
{
public:
    virtual ~IStandaloneHost() = default;
    /** `code` 0: open the audio settings; 1: `text` names the hardware controller in use. */
    virtual void OnPluginRequest(std::int32_t code, const std::string& text) = 0;
};

/** Holds the standalone host, if any (not owned), and passes requests to it. */
class StandaloneHostNotifier
{
public:
    virtual ~StandaloneHostNotifier() = default;
    virtual void SetListener(IStandaloneHost* host) { mStandaloneHost = host; }
    virtual void ClearListener() { mStandaloneHost = nullptr; }
    /** Passes the request to the host when one is set; nothing otherwise. */
    virtual void Notify(std::int32_t code, const std::string& text)
    {
        if (mStandaloneHost != nullptr)
            mStandaloneHost->OnPluginRequest(code, text);
    }

protected:
    IStandaloneHost* mStandaloneHost = nullptr;
};

/** The plug-in's side: what a standalone host tells it. */
class IStandaloneHostListener
{
public:
    virtual ~IStandaloneHostListener() = default;
    /** `kind` 0: `text` is the name of the MIDI input port the host opened. */
    virtual void OnHostEvent(std::int32_t kind, const std::string& text) = 0;
};

} // namespace Velmora::JuceVelmoraLib
