#pragma once
// EngineHost: the least a host needs to drive the sound engine module from a command-line tool
// or a benchmark: load the module by path, create and initialise one processor, find parameters
// by name, and run process calls with MIDI and parameter input. The plug-in has its own, fuller
// host; this one serves the tools.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "processor/shell/ProcessorInterfaces.h"

namespace Velmora::Tools {

/** Writes the engine's messages to standard error. */
class StderrProcessorHandler : public Processor::IProcessorHandler
{
public:
    void Message(const char* text, std::int32_t type) override;
    void Dump(const void* data, std::uint64_t size) override;
};

class EngineHost
{
public:
    EngineHost() = default;
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;
    /** Terminates and deletes the processor, then the factory (each through the engine's own
        destructor), then unloads. */
    ~EngineHost();

    /** Loads the module at `path`, creates a processor, initialises it with `handler` (kept, not
        owned) and applies its default program. False, with the reason in Error(), when any step
        fails. */
    bool Load(const std::string& path, Processor::IProcessorHandler* handler);

    /** The factory's maker, product and version texts, joined by spaces. */
    const std::string& Description() const { return mDescription; }
    const std::string& Error() const { return mError; }

    Processor::IProcessor& Engine() const { return *mProcessor; }

    /** Engine parameter id of every named parameter ("UNUSED" ids excluded). */
    std::map<std::string, std::uint32_t> ParameterIds() const;

    /** Normalised values by parameter name as the packets Process takes; names the engine does not
        know are left out. */
    std::vector<Processor::ParameterPacket> Packets(const std::vector<std::pair<std::string, float>>& values) const;

    /** The engine's display text of parameter `id` at normalised `value` ("350.00 Hz", "On"),
        asked through its tooltip request; the parameter keeps the value. Empty when the engine has
        no text for it. */
    std::string ValueText(std::uint32_t id, float value);

    /** Renders `frames` (1..4096) frames into `left` and `right` with the given input lists
        (either may be empty). False when the engine refused the call. */
    bool Process(float* left, float* right, int frames, float sampleRate,
                 const std::vector<Processor::MIDIPacket>& midi,
                 const std::vector<Processor::ParameterPacket>& parameters);

private:
    Platform::LibraryHandle mLibrary = nullptr;
    Processor::IProcessorFactory* mFactory = nullptr;
    Processor::IProcessor* mProcessor = nullptr;
    std::string mDescription;
    std::string mError;
};

/** A three-byte channel message at `offset` frames into the call. */
Processor::MIDIPacket MakeMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t offset);

} // namespace Velmora::Tools
