#pragma once
// Fakes for the hardware-controller feedback: MIDI output ports that record what they are sent.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wrapperlib/src/Midi/OutputMidiManager.h"

namespace WrapperMidiTest {

using Bytes = std::vector<unsigned>;

inline Bytes BytesOf(const juce::MidiMessage& message)
{
    return Bytes(message.getRawData(), message.getRawData() + message.getRawDataSize());
}

/** The system's ports as a test sets them: names present now, and every message sent through an
    opened port, by port name, in order. */
class FakePorts
{
public:
    std::vector<std::string> mPresent;
    std::map<std::string, std::vector<Bytes>> mSent;
    std::map<std::string, int> mOpened;
    bool mOpenFails = false;

    Velmora::WrapperLib::MidiOutputPorts Ports()
    {
        Velmora::WrapperLib::MidiOutputPorts ports;
        ports.mNames = [this]
        {
            juce::StringArray names;
            for (const std::string& name : mPresent)
                names.add(name);
            return names;
        };
        ports.mOpen = [this](int index) -> std::unique_ptr<Velmora::WrapperLib::IMidiOutputPort>
        {
            if (mOpenFails)
                return nullptr;
            const std::string name = mPresent.at(static_cast<std::size_t>(index));
            ++mOpened[name];
            return std::make_unique<Port>(mSent[name]);
        };
        return ports;
    }

private:
    class Port : public Velmora::WrapperLib::IMidiOutputPort
    {
    public:
        explicit Port(std::vector<Bytes>& sent) : mSent(sent) {}
        void SendMessageNow(const juce::MidiMessage& message) override { mSent.push_back(BytesOf(message)); }

    private:
        std::vector<Bytes>& mSent;
    };
};

} // namespace WrapperMidiTest
