/*
 * Drives one engine processor and translates between its parameters and the wrapper's. Initialize
 * starts the engine, reads its parameter descriptions into a lookup table and then publishes the
 * handler through mInitialized, which the forwarding calls test before they reach the engine.
 * Handlers whose engines list byte-identical descriptions can share one immutable table through a
 * process-wide pointer with its own mutex. Value conversion looks up the engine's description by
 * id there and maps discrete values through the descriptor's items. Process and Terminate
 * coordinate through two atomic flags, and LoadFactory supplies the factory that a handler is
 * constructed from.
 */
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>

#include "basictools/TimeToString.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "platform/Platform.h"
#include "platform/SharedLibraryLoader.h"

namespace Velmora::WrapperLib {

using Processor::IProcessorFactory;
using Processor::ParamInfo;

namespace {

/** The item count of a discrete descriptor. */
std::int32_t ItemCount(const ParamDescriptor& descriptor)
{
    return static_cast<std::int32_t>(descriptor.mItemTexts.size());
}

/** The step of `value` among `count` steps: count x value in single precision truncated toward
    zero, at most count - 1, 0 when there are no steps. Nothing holds it from below, but values
    under -1 (and NaN) give -1, which no step has, rather than leaving the int range. */
std::int32_t StepIndex(float value, std::int32_t count)
{
    if (count <= 0)
        return 0;
    const float scaled = static_cast<float>(count) * value;
    // Tested before the cast, so large values land on the last step. With 4 steps, 0.5 gives 2.0
    // and step 2, 1.0 gives 4.0 and is held at step 3, and -0.1 gives -0.4, which truncates to
    // step 0.
    if (scaled >= static_cast<float>(count - 1))
        return count - 1;
    return scaled > -1.0f ? static_cast<std::int32_t>(scaled) : -1;
}

} // namespace

/** The descriptions as the engine listed them, with two sorted indexes into them. Where an id
    or a name is listed twice, the later entry is the one found. */
struct PlugInHandler::ParamTables
{
    using Listed = std::vector<std::pair<std::uint32_t, ParamInfo>>;

    explicit ParamTables(Listed&& listed) : mListed(std::move(listed))
    {
        // Both indexes hold positions in mListed, so the descriptions are not copied for them.
        // mListed is const, so these positions and the pointers Find returns hold for as long as
        // the table lives.
        for (std::size_t i = 0; i < mListed.size(); ++i) {
            mById.push_back(i);
            mByName.push_back(i);
        }
        // Stable sorts, then the last of each run of equals kept: the later entry wins.
        std::stable_sort(mById.begin(), mById.end(), [this](std::size_t a, std::size_t b) { return Id(a) < Id(b); });
        std::stable_sort(mByName.begin(), mByName.end(),
                         [this](std::size_t a, std::size_t b) { return std::strcmp(Name(a), Name(b)) < 0; });
        KeepLastOfEach(mById, [this](std::size_t a, std::size_t b) { return Id(a) == Id(b); });
        KeepLastOfEach(mByName, [this](std::size_t a, std::size_t b) { return std::strcmp(Name(a), Name(b)) == 0; });
    }

    // The binary search gives the first id not below engineId, which may be a larger one, hence
    // the equality test. The pointer belongs to the table and is good only while someone holds
    // that table.
    const ParamInfo* Find(std::uint32_t engineId) const
    {
        const auto found = std::lower_bound(mById.begin(), mById.end(), engineId,
                                            [this](std::size_t i, std::uint32_t id) { return Id(i) < id; });
        return found != mById.end() && Id(*found) == engineId ? &mListed[*found].second : nullptr;
    }

    const std::pair<std::uint32_t, ParamInfo>* Find(const std::string& name) const
    {
        // The search compares up to the first zero byte of `n`, but the test after it compares the
        // whole string. A name with a zero byte inside is therefore not found, even when its front
        // part matches.
        const auto found = std::lower_bound(mByName.begin(), mByName.end(), name, [this](std::size_t i, const std::string& n) {
            return std::strcmp(Name(i), n.c_str()) < 0;
        });
        return found != mByName.end() && name == Name(*found) ? &mListed[*found] : nullptr;
    }

    const Listed mListed;

private:
    // Compacts in place, dropping an entry when its right neighbour equals it. Ids 7, 9, 7 at
    // positions 0, 1, 2 sort to positions 0, 2, 1; position 0 is dropped and 2, 1 remain, so id 7
    // finds the later entry. The input must be sorted, since only neighbours are compared.
    template <class Same>
    static void KeepLastOfEach(std::vector<std::size_t>& sorted, Same same)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i + 1 < sorted.size() && same(sorted[i], sorted[i + 1]))
                continue;
            // `kept` is at most i here, so no entry still to be read is overwritten.
            sorted[kept++] = sorted[i];
        }
        sorted.resize(kept);
        sorted.shrink_to_fit();
    }
    std::uint32_t Id(std::size_t i) const { return mListed[i].first; }
    const char* Name(std::size_t i) const { return mListed[i].second.mName; }

    std::vector<std::size_t> mById;   ///< indexes into mListed by engine id
    std::vector<std::size_t> mByName; ///< indexes into mListed by name
};

namespace {

// Compares the raw bytes of the whole structure, including whatever follows the name's terminator.
// Descriptions that differ just there count as different, which costs a separate table but gives
// no wrong lookup.
bool SameDescription(const std::pair<std::uint32_t, ParamInfo>& a, std::uint32_t id, const ParamInfo& info)
{
    return a.first == id && std::memcmp(&a.second, &info, sizeof(ParamInfo)) == 0;
}

std::mutex& KeptTablesMutex()
{
    // A static inside a function is constructed on first use, and the language does this once even
    // when several threads arrive together.
    static std::mutex mutex;
    return mutex;
}

} // namespace

// Hands out a reference to the shared pointer itself, so a caller must hold KeptTablesMutex for as
// long as it reads or assigns through it.
std::shared_ptr<const PlugInHandler::ParamTables>& PlugInHandler::KeptTables()
{
    static std::shared_ptr<const ParamTables> kept;
    return kept;
}

// The lock is free while a new table is built, so the sorting holds up no other handler. Two
// handlers may then build at the same time; the later store becomes the kept table, and the other
// one lives on through the pointer returned to its handler.
std::shared_ptr<const PlugInHandler::ParamTables> PlugInHandler::SharedTables(
    std::vector<std::pair<std::uint32_t, ParamInfo>>&& listed)
{
    const auto same = [](const std::pair<std::uint32_t, ParamInfo>& a, const std::pair<std::uint32_t, ParamInfo>& b) {
        return SameDescription(a, b.first, b.second);
    };
    {
        std::lock_guard<std::mutex> lock(KeptTablesMutex());
        const auto& kept = KeptTables();
        // The four-iterator std::equal also requires equal lengths, so a table that merely starts
        // with the same entries does not match. The returned pointer is copied before the lock is
        // released.
        if (kept != nullptr && std::equal(kept->mListed.begin(), kept->mListed.end(), listed.begin(), listed.end(), same))
            return kept;
    }
    // The list lives as long as the table it moves into, so spare capacity is given up first.
    listed.shrink_to_fit();
    auto tables = std::make_shared<const ParamTables>(std::move(listed));
    std::lock_guard<std::mutex> lock(KeptTablesMutex());
    KeptTables() = tables;
    return tables;
}

PlugInHandler::PlugInHandler(const std::string& name, IProcessorFactory* factory)
    : mProcessor(factory != nullptr ? factory->CreateProcessor() : nullptr), mName(name)
{
}

PlugInHandler::~PlugInHandler()
{
    // The engine has to be terminated while mProcessor still exists, and the members are destroyed
    // after this body. In a destructor the virtual call runs this class's own Terminate, even for
    // a derived object.
    if (IsInitialized()) {
        Terminate();
        CLog::Instance()->Log("process", CLog::kLevelInfo, "Dtor (call terminate) for plugins ", mName, "...");
    }
}

// -------------------------------------------------------------------------------------------------
// Engine callbacks

void PlugInHandler::Message(const char* text, std::int32_t type)
{
    const int level = type == 1 ? CLog::kLevelWarning : type == 2 ? CLog::kLevelError : CLog::kLevelNotice;
    CLog::Instance()->Log("external", level, text != nullptr ? text : "");
}

void PlugInHandler::Dump(const void* data, std::uint64_t size)
{
    // The clock counts units of 100 ns, so the division gives whole seconds: 25,000,000 units
    // become 2. Dumps within the same second get the same file name, and the truncating open below
    // then replaces the earlier content.
    std::string fileName = TimeToString(Platform::SystemTime100ns() / 10000000);
    fileName.erase(std::remove_if(fileName.begin(), fileName.end(), [](char c) { return c == ' ' || c == '\n'; }),
                   fileName.end());
    fileName += ".dumplog";
    CLog::Instance()->Log("external", CLog::kLevelNotice, "Dump data in file ", fileName);

    std::ofstream file(fileName, std::ios::out | std::ios::trunc);
    if (!file.is_open()) {
        CLog::Instance()->Log("external", CLog::kLevelError, "File failed to open", fileName);
        return;
    }
    const auto* bytes = static_cast<const char*>(data);
    const std::size_t length = bytes == nullptr ? 0 : static_cast<std::size_t>(size);
    // The search ends at `length`, so the block needs no zero byte of its own. Null data makes
    // both pointers null, and the write of 0 bytes leaves an empty file.
    const char* end = bytes == nullptr ? nullptr : std::find(bytes, bytes + length, '\0');
    file.write(bytes, end - bytes);
    file.close();
}

// -------------------------------------------------------------------------------------------------
// Engine lifecycle

bool PlugInHandler::Initialize()
{
    if (!mProcessor) {
        CLog::Instance()->Log("process", CLog::kLevelError, "Processor has not been initialized");
        return false;
    }
    if (!mProcessor->Initialize(this)) {
        CLog::Instance()->Log("process", CLog::kLevelError, "Processor init failed");
        return false;
    }
    // Old tables go once the engine has started, so no lookup can find a description from an
    // earlier run while the new ones are read.
    mTables.reset();
    // While the engine lists what the process's kept tables hold, nothing is copied: a list of
    // its own (some 650 kB) is made only from the first description that differs.
    std::shared_ptr<const ParamTables> kept;
    {
        // The copied pointer keeps this table alive through the loop below, even if another
        // handler replaces the kept one meanwhile.
        std::lock_guard<std::mutex> lock(KeptTablesMutex());
        kept = KeptTables();
    }
    // A negative count from the engine is treated as 0, since the cast would otherwise turn it
    // into a huge one.
    const std::size_t count = static_cast<std::size_t>(std::max(mProcessor->GetInfo()->mParameterNumber, 0));
    std::size_t matching = 0; // leading descriptions equal to the kept ones
    bool differs = kept == nullptr;
    std::vector<std::pair<std::uint32_t, ParamInfo>> listed;
    // Switches from comparing to collecting: the descriptions matched so far are copied from the
    // kept table. If entries 0 to 4 matched and 5 differs, five are copied and the caller appends
    // the sixth. It reads `kept`, so it may be called only while `differs` is false, which implies
    // that `kept` is not null.
    const auto listOwn = [&]() {
        differs = true;
        listed.reserve(count);
        listed.assign(kept->mListed.begin(), kept->mListed.begin() + static_cast<std::ptrdiff_t>(matching));
    };
    if (differs)
        listed.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        ParamInfo info;
        std::uint32_t engineId = 0xFFFFFFFFu;
        if (!mProcessor->GetParamInfo(static_cast<std::uint32_t>(index), engineId, info)) {
            CLog::Instance()->Log("process", CLog::kLevelError, "ERROR : Processor Parameters info can not be accessed");
            if (!differs)
                listOwn();
            mTables = SharedTables(std::move(listed)); // what was read stays readable, as before
            return false;
        }
        // The name is later compared with strcmp, so it must end inside its array whatever the
        // engine wrote. This comes before the comparison with the kept entry, which was terminated
        // in the same way.
        info.mName[sizeof info.mName - 1] = '\0';
        // The index is tested against the kept size first, because this engine may list more
        // parameters than the kept table has. While `differs` is false, `matching` equals `index`.
        if (!differs && index < kept->mListed.size() && SameDescription(kept->mListed[index], engineId, info)) {
            ++matching;
            continue;
        }
        if (!differs)
            listOwn();
        listed.emplace_back(engineId, info);
    }
    // The engine listed just the front part of the kept table. With 3 matches out of 5 kept
    // entries, sharing would let lookups find two parameters this engine does not have, so it gets
    // a list of its own.
    if (!differs && matching != kept->mListed.size())
        listOwn();
    // A full match takes over the kept pointer directly, without building or comparing a list.
    mTables = differs ? SharedTables(std::move(listed)) : kept;
    if (mProcessor->GetInfo()->mParameterNumber == 0)
        HARVEN_LOG_FAILED_CHECK("process", "mProcessor->GetInfo().mParameterNumber!=0",
                                "ERROR : mProcessor->GetInfo().mParameterNumber empty !");
    mInfo = *mProcessor->GetInfo();
    // Stored last: the release pairs with the acquire in IsInitialized, so a thread that reads
    // true also sees mTables and mInfo as set above.
    mInitialized.store(true, std::memory_order_release);
    return true;
}

bool PlugInHandler::SetUpProcessing(const float* sampleRate)
{
    if (!IsInitialized()) {
        CLog::Instance()->Log("init", CLog::kLevelError, "PlugInHandler : audio engine not yet initialized");
        return false;
    }
    // `sampleRate` is read here for the message, so it must not be null.
    CLog::Instance()->Log("init", CLog::kLevelNotice, "SetUpProcessing to audio engine, samplerate=", *sampleRate);
    return mProcessor->SetSampleRate(sampleRate);
}

bool PlugInHandler::Process(Processor::ProcessData* data)
{
    if (!IsInitialized() || !mProcessor || data == nullptr)
        return false;
    // Announce the block, then look for a terminate: of the two, one sees the other (both
    // sequentially consistent), so a block never runs beside the engine's Terminate.
    mInBlock.store(true);
    if (mTerminating.load()) {
        // The announcement is withdrawn, because Terminate polls mInBlock and would otherwise go
        // on waiting for a block that does not run.
        mInBlock.store(false);
        return false;
    }
    // mInBlock is a flag and not a count, so it can stand for one block at a time: calls to
    // Process on the same handler must not overlap.
    const bool result = mProcessor->Process(*data);
    mInBlock.store(false);
    return result;
}

bool PlugInHandler::Terminate()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Raised before the wait, so that blocks arriving from now on turn back and the loop has just
    // the running one to wait for.
    mTerminating.store(true);
    while (mInBlock.load())
        Platform::Sleep(1);
    // Clears the flag on whichever return is taken. It is declared after the lock and so destroyed
    // before it, which means the flag falls while the mutex is still held and cannot undo the flag
    // of a waiting second call.
    struct EndTerminating
    {
        std::atomic<bool>& mFlag;
        ~EndTerminating() { mFlag.store(false); }
    } endTerminating{mTerminating};
    // Tested under the mutex: a second caller that waited for a successful Terminate finds the
    // handler uninitialised and does not terminate the engine twice.
    if (!IsInitialized()) {
        CLog::Instance()->Log("process", CLog::kLevelError,
                              "ERROR : Handler is not initialized, always call initialize first");
        return false;
    }
    // If the engine refuses, the handler stays initialised and keeps its tables.
    if (!mProcessor->Terminate())
        return false;
    mInitialized.store(false, std::memory_order_release);
    // Gives up this handler's share; the table itself lives on while the process or another
    // handler holds it.
    mTables.reset();
    return true;
}

bool PlugInHandler::SetState(const void* data, std::uint64_t size)
{
    if (!IsInitialized()) {
        CLog::Instance()->Log("state", CLog::kLevelError, "call SetState before plug engine initialization");
        return false;
    }
    return mProcessor->SetState(data, size);
}

bool PlugInHandler::GetState(void*& buffer, std::uint64_t* size)
{
    if (!IsInitialized()) {
        CLog::Instance()->Log("state", CLog::kLevelError, "call GetState before plug engine initialization");
        return false;
    }
    // The engine takes the size as an object and not as a pointer, so a null `size` has to be
    // turned away before it is dereferenced.
    return size != nullptr && mProcessor->GetState(buffer, *size);
}

// -------------------------------------------------------------------------------------------------
// Parameters

bool PlugInHandler::SetParameter(std::uint32_t engineId, float value)
{
    if (!IsInitialized() || !mProcessor)
        return false;
    // The value goes through unconverted, so the caller must already have it in the engine's form,
    // as CreateParameterPacket produces it.
    return mProcessor->SetParameter(engineId, value);
}

bool PlugInHandler::GetParameter(std::uint32_t engineId, float* value)
{
    if (!IsInitialized() || !mProcessor || value == nullptr)
        return false;
    return mProcessor->GetParameter(engineId, *value);
}

bool PlugInHandler::SetParameterData(std::uint32_t engineId, const void* data, std::int32_t* size)
{
    if (!IsInitialized() || !mProcessor || size == nullptr)
        return false;
    // The wrapper counts bytes signed and the engine unsigned, so the size travels through a local
    // copy. It is written back whatever the result, so `*size` may have changed even when the call
    // fails.
    auto byteSize = static_cast<std::uint32_t>(*size);
    const bool result = mProcessor->OnParameterChange(engineId, data, &byteSize);
    *size = static_cast<std::int32_t>(byteSize);
    return result;
}

bool PlugInHandler::GetParameterData(std::uint32_t engineId, void* data, std::int32_t* size)
{
    if (!IsInitialized() || !mProcessor || size == nullptr)
        return false;
    auto byteSize = static_cast<std::uint32_t>(*size);
    const bool result = mProcessor->GetParameterData(engineId, data, byteSize);
    *size = static_cast<std::int32_t>(byteSize);
    return result;
}

// -------------------------------------------------------------------------------------------------
// Lookup and value conversion

bool PlugInHandler::FindProcessorParamId(const std::string& name, std::uint32_t& outEngineId) const
{
    // A null table, as before Initialize, is treated like an unknown name. In both cases
    // outEngineId stays untouched.
    const auto* found = mTables != nullptr ? mTables->Find(name) : nullptr;
    if (found == nullptr)
        return false;
    outEngineId = found->first;
    return true;
}

const ParamInfo* PlugInHandler::FindInfo(std::uint32_t engineId) const
{
    // The result points into the shared table, so it must not be kept across an Initialize or
    // Terminate of this handler.
    return mTables != nullptr ? mTables->Find(engineId) : nullptr;
}

bool PlugInHandler::CreateParameterPacket(const ParamDescriptor& descriptor, float value,
                                          Processor::ParameterPacket& outPacket) const
{
    // Id and offset are filled in before the checks, so after a failure the packet carries them
    // but its value has not been set. The binding is stored signed, and the cast restores the
    // unsigned engine id.
    outPacket.mId = static_cast<std::uint32_t>(descriptor.mPlugInsBinding);
    outPacket.mOffset = 0;
    if (!IsInitialized()) {
        CLog::Instance()->Log("internal", CLog::kLevelError, " The Pluginhandler is not initialized ",
                              HARVEN_LOG_LOCATION);
        return false;
    }
    const ParamInfo* found = FindInfo(outPacket.mId);
    if (found == nullptr) {
        CLog::Instance()->Log("internal", CLog::kLevelError, HARVEN_LOG_LOCATION, "processor param id ",
                              outPacket.mId, " not found on audio engine");
        return false;
    }
    const ParamInfo& info = *found;
    // An entry with an empty name counts as unknown although its id was found.
    if (info.mName[0] == '\0') {
        CLog::Instance()->Log("process", CLog::kLevelError, HARVEN_LOG_LOCATION, "error paramid unknown");
        return false;
    }
    float engineValue = -1.0f;
    if (!ScaleParamValueToIProcessor(descriptor, value, info, engineValue)) {
        // An item without engine value is not sent: the engine would take -1 as a value.
        CLog::Instance()->Log("parameters", CLog::kLevelError, HARVEN_LOG_LOCATION, "couldnot map");
        return false;
    }
    outPacket.mValue = engineValue;
    return true;
}

bool PlugInHandler::ScaleParamValueToIProcessor(const ParamDescriptor& descriptor, float value,
                                                const ParamInfo& info, float& outValue)
{
    if (!descriptor.mIsDiscrete) {
        outValue = value;
        return true;
    }
    const std::int32_t n = ItemCount(descriptor);
    const std::int32_t index = StepIndex(value, n);
    const std::size_t valueCount = descriptor.mItemValues.size();
    // The unsigned comparison catches both ends at once: an index of -1 becomes 4294967295 and
    // fails like one past the end. A descriptor without items gives index 0, which also fails when
    // there are no item values.
    if (static_cast<std::uint32_t>(index) >= valueCount) {
        CLog::Instance()->Log("parameters", CLog::kLevelError, "wrong value to map",
                              HARVEN_LOG_NAMED_VALUE("_tmp", index),
                              HARVEN_LOG_NAMED_VALUE("desc.mDiscreteProcessorValues.size()", valueCount));
        return false;
    }
    // Items and engine values are counted separately, because a descriptor may offer just some of
    // the engine's values. The engine's own count sets the scale, and the item count stands in
    // when it reports 0.
    const std::int32_t count = info.mValuesNb != 0 ? info.mValuesNb : n;
    const std::int32_t item = descriptor.mItemValues[static_cast<std::size_t>(index)];
    if (static_cast<std::uint32_t>(item) >= static_cast<std::uint32_t>(count)) {
        CLog::Instance()->Log("parameters", CLog::kLevelError, HARVEN_LOG_LOCATION, "wrong value to map",
                              HARVEN_LOG_NAMED_VALUE("desc.mName", descriptor.mName),
                              HARVEN_LOG_NAMED_VALUE("desc.mDiscreteProcessorValues.size()", valueCount),
                              HARVEN_LOG_NAMED_VALUE("_desc_value_mapped", item),
                              HARVEN_LOG_NAMED_VALUE("paraminfo.mValuesNb", info.mValuesNb));
        return false;
    }
    // With items mapped to engine values {0, 2, 5} and an engine count of 6, a value of 0.5 picks
    // item 1, since 3 x 0.5 truncates to 1. That item holds 2, which gives 2 / 5 = 0.4. A single
    // value would divide by zero, so it gives 0.
    outValue = count - 1 == 0 ? 0.0f : static_cast<float>(item) / static_cast<float>(count - 1);
    return true;
}

float PlugInHandler::ScaleIProcessorValueToParam(const ParamDescriptor& descriptor, float engineValue) const
{
    if (!descriptor.mIsDiscrete)
        return engineValue;
    const auto engineId = static_cast<std::uint32_t>(descriptor.mPlugInsBinding);
    const ParamInfo* found = FindInfo(engineId);
    if (found == nullptr) {
        CLog::Instance()->Log("internal", CLog::kLevelError, HARVEN_LOG_LOCATION, "processor param id ", engineId,
                              " not found on audio engine");
        return 0.0f;
    }
    const std::int32_t n = ItemCount(descriptor);
    const std::int32_t valuesNb = found->mValuesNb;
    const std::int32_t count = valuesNb != 0 ? valuesNb : n;
    // Undoes the division by count - 1: with 6 engine values, 0.4 gives 2.4 and index 2. An index
    // k comes back as k + k / (count - 1), slightly above k, so truncation returns it.
    const std::int32_t engineIndex = StepIndex(engineValue, count);
    std::int32_t position = -1;
    // The loop runs to the end, so when several items share an engine value the last of them is
    // reported.
    for (std::size_t i = 0; i < descriptor.mItemValues.size(); ++i)
        if (descriptor.mItemValues[i] == engineIndex)
            position = static_cast<std::int32_t>(i);
    if (position < 0) {
        CLog::Instance()->Log("parameters", CLog::kLevelError, HARVEN_LOG_LOCATION, "wrong value to map",
                              HARVEN_LOG_NAMED_VALUE("inDesc.mName", descriptor.mName),
                              HARVEN_LOG_NAMED_VALUE("inDesc.mDiscreteProcessorValues.size()",
                                                     descriptor.mItemValues.size()),
                              HARVEN_LOG_NAMED_VALUE("processor_int", engineIndex),
                              HARVEN_LOG_NAMED_VALUE("info.mValuesNb", valuesNb),
                              HARVEN_LOG_NAMED_VALUE("nb_processor_values", count));
        return 0.0f;
    }
    // Continuing with items {0, 2, 5}, engine index 2 sits at position 1, so the result is 1 / 2 =
    // 0.5, the value the forward conversion started from.
    return n - 1 == 0 ? 0.0f : static_cast<float>(position) / static_cast<float>(n - 1);
}

// -------------------------------------------------------------------------------------------------
// Library loading

std::unique_ptr<IProcessorFactory> PlugInHandler::LoadFactory(SharedLibraryLoader& loader, const std::string& path)
{
    std::unique_ptr<IProcessorFactory> factory;
    try {
        // Frees whatever library the loader still holds, so no factory or processor from that
        // library may be alive at this point.
        loader.Release();
        CLog::Instance()->Log("process", CLog::kLevelNotice, "Loading PlugIn ", path, "...");
        if (!loader.LoadLibrary(path.c_str(), false)) {
            CLog::Instance()->Log("process", CLog::kLevelError, "Library not found - Path = ", path);
            return nullptr;
        }
        CLog::Instance()->Log("process", CLog::kLevelInfo, "Loaded.");
        auto* getFactory = loader.GetFunction<IProcessorFactory*()>(Processor::kGetProcessorFactoryName);
        if (getFactory == nullptr) {
            CLog::Instance()->Log("process", CLog::kLevelError, "ERROR : ", loader.GetError());
            return nullptr;
        }
        CLog::Instance()->Log("process", CLog::kLevelInfo, "Factory Create Ptr found.");
        // Ownership is taken at once, so the factory is deleted on the later exits that do not
        // return it, while `loader` still holds its code.
        factory.reset(getFactory());
        if (!factory) {
            CLog::Instance()->Log("process", CLog::kLevelError, "ERROR : Factory could not be created");
            return nullptr;
        }
        CLog::Instance()->Log("process", CLog::kLevelInfo, "Factory loaded");
        CLog::Instance()->Log("process", CLog::kLevelInfo, " -- Version : ",
                              IProcessorFactory::TextAt(*factory, IProcessorFactory::kVersionOffset));
        CLog::Instance()->Log("process", CLog::kLevelInfo, " -- Vendor  : ",
                              IProcessorFactory::TextAt(*factory, IProcessorFactory::kVendorOffset));
        CLog::Instance()->Log("process", CLog::kLevelInfo, " -- Name    : ",
                              IProcessorFactory::TextAt(*factory, IProcessorFactory::kNameOffset));
        return factory;
    } catch (...) {
        CLog::Instance()->Log("process", CLog::kLevelError, "ERROR : exception caught");
        return nullptr; // a factory made before the exception goes with `factory`
    }
}

} // namespace Velmora::WrapperLib
