#pragma once
// PlugInHandler: the engine host's object for one engine processor in one instrument slot. It
// owns the processor a factory of an engine library created (destroyed only through the
// processor's own destructor, so the engine frees its own memory), initialises it with itself as
// the engine's callback, learns the engine's parameters by id and by name, forwards sample rate,
// blocks, state and parameter values, and converts values between the wrapper's normalised form
// and the engine's, discrete parameters through their item tables.
//
// Threads: the message thread creates, initialises, terminates and destroys the handler and sets
// parameters; the audio thread runs Process, IsInitialized, GetInfo and the conversions. Process
// takes no lock: a block that meets a running Terminate is skipped (IsBusy tells), Terminate waits
// for a running block to end, and the audio thread never waits. The owner keeps the conversions away from Initialize and Terminate of
// the same handler (they rebuild and empty the tables).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "processor/shell/ProcessorInterfaces.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

class SharedLibraryLoader;

namespace Velmora::WrapperLib {

class PlugInHandler : public Processor::IProcessorHandler
{
public:
    /** A handler for `name` (the factory's name text, used in messages) with the processor the
        factory creates; none without a factory. Not initialised. */
    PlugInHandler(const std::string& name, Processor::IProcessorFactory* factory);

    /** Terminates an initialised engine first, then destroys the processor. */
    ~PlugInHandler() override;

    PlugInHandler(const PlugInHandler&) = delete;
    PlugInHandler& operator=(const PlugInHandler&) = delete;

    // ---------------------------------------------------------------------------------------------
    // Engine callbacks

    /** Logs an engine message in category "external": type 1 as a warning, 2 as an error, any
        other as a notice. */
    void Message(const char* text, std::int32_t type) override;

    /** Writes the block, up to its first zero byte, into "<local time>.dumplog" in the current
        folder. */
    void Dump(const void* data, std::uint64_t size) override;

    // ---------------------------------------------------------------------------------------------
    // Engine lifecycle

    /** Runs one block; false when not initialised or while Terminate runs. Allocates nothing,
        takes no lock, writes nothing and never waits. */
    virtual bool Process(Processor::ProcessData* data);

    /** Hands the sample rate to the engine; false when not initialised. */
    virtual bool SetUpProcessing(const float* sampleRate);

    /** Initialises the engine and reads its parameter descriptions into the tables. */
    virtual bool Initialize();

    /** Terminates the engine under the mutex (waiting for a running block) and empties the tables. */
    virtual bool Terminate();

    virtual bool SetState(const void* data, std::uint64_t size);
    virtual bool GetState(void*& buffer, std::uint64_t* size);

    // Parameter forwarders: false without a message unless initialised with a processor.
    virtual bool SetParameter(std::uint32_t engineId, float value);
    virtual bool GetParameter(std::uint32_t engineId, float* value);
    virtual bool SetParameterData(std::uint32_t engineId, const void* data, std::int32_t* size);
    virtual bool GetParameterData(std::uint32_t engineId, void* data, std::int32_t* size);

    /** The engine's counts {parameters, outputs, inputs}, copied by a successful Initialize. */
    virtual const Processor::ProcessorInfo* GetInfo() const { return &mInfo; }

    bool IsInitialized() const { return mInitialized.load(std::memory_order_acquire); }
    /** True while Terminate runs (a block then is skipped). */
    bool IsBusy() const { return mTerminating.load(); }
    const std::string& GetName() const { return mName; }

    // ---------------------------------------------------------------------------------------------
    // Lookup and value conversion

    /** The engine id of the parameter the engine reported under exactly `name`. */
    bool FindProcessorParamId(const std::string& name, std::uint32_t& outEngineId) const;

    /** A change for the engine: the descriptor's bound engine id at offset 0 with `value`
        converted to the engine's form. False, logged, when not initialised, when the engine does
        not know the id, and when a discrete value maps to no engine value. */
    bool CreateParameterPacket(const ParamDescriptor& descriptor, float value,
                               Processor::ParameterPacket& outPacket) const;

    /** Normalised value to engine value: continuous values pass unchanged; a discrete one picks
        its item (n x value, truncated, at most n - 1) and gives the item's engine value index over
        the engine's count of values (its own count, or n when it reports none). False, logged and
        `outValue` untouched, when the item or its engine value is out of range. */
    static bool ScaleParamValueToIProcessor(const ParamDescriptor& descriptor, float value,
                                            const Processor::ParamInfo& info, float& outValue);

    /** Engine value to normalised value, the inverse of the above; 0.0, logged, when the engine
        value belongs to no item. */
    float ScaleIProcessorValueToParam(const ParamDescriptor& descriptor, float engineValue) const;

    // ---------------------------------------------------------------------------------------------
    // Library loading

    /** Loads the engine library at `path` into `loader` and creates its factory through
        "GetProcessorFactory"; none, logged, when the library does not load, lacks the export or
        creates no factory. The caller owns the factory and keeps the loader until it is gone. */
    static std::unique_ptr<Processor::IProcessorFactory> LoadFactory(SharedLibraryLoader& loader,
                                                                     const std::string& path);

private:
    std::unique_ptr<Processor::IProcessor> mProcessor;
    std::mutex mMutex;                                        ///< keeps two Terminate calls apart
    std::atomic<bool> mInBlock{false};                        ///< a block runs the engine
    std::atomic<bool> mTerminating{false};                    ///< Terminate runs: blocks are skipped
    /** The engine's parameter descriptions as tables. Engines of one kind describe the same
        parameters in every instance, so handlers whose engines list identical descriptions share
        one read-only table. */
    struct ParamTables;
    /** The tables for the descriptions just read: the ones kept by the process when they list
        the same, else new ones, kept from then on. */
    static std::shared_ptr<const ParamTables> SharedTables(
        std::vector<std::pair<std::uint32_t, Processor::ParamInfo>>&& listed);
    /** The tables the process keeps (null before the first); guarded by a mutex of their own. */
    static std::shared_ptr<const ParamTables>& KeptTables();

    /** The engine's description of `engineId`; null when it has none. */
    const Processor::ParamInfo* FindInfo(std::uint32_t engineId) const;

    std::string mName;
    std::shared_ptr<const ParamTables> mTables; ///< null while not initialised
    std::atomic<bool> mInitialized{false};
    Processor::ProcessorInfo mInfo;
};

} // namespace Velmora::WrapperLib
