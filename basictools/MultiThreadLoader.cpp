#include "basictools/MultiThreadLoader.h"

#include "log/Log.h"
#include "platform/Platform.h"

#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>

namespace Velmora
{

namespace
{

enum eState : int32_t
{
    kInProgress = 1,
    kInitialized = 2, // parse finished, successfully or not
};

// Module-wide load bookkeeping. The states mutex is held only briefly, so a caller can see
// that its path is being parsed and wait for exactly that parse; the parse mutex is held for
// a whole parse and serialises the parses of every path.
struct LoadStates
{
    std::mutex mStatesMutex;
    std::condition_variable mStateChanged;
    std::map<std::string, int32_t> mStates; // absent: never asked
    std::mutex mParseMutex;
};

LoadStates& States()
{
    static LoadStates states;
    return states;
}

} // namespace

int32_t MultiThreadLoader::Load(const std::string& inPath)
{
    LoadStates& states = States();
    CLog* log = CLog::Instance();

    std::unique_lock<std::mutex> statesLock(states.mStatesMutex);
    const auto found = states.mStates.find(inPath);
    if (found != states.mStates.end())
    {
        if (found->second == kInitialized)
        {
            statesLock.unlock();
            log->Log("description", CLog::kLevelNotice, "File already initialized ", inPath);
            return kAlreadyLoaded;
        }

        statesLock.unlock();
        log->Log("description", CLog::kLevelNotice, "Init in progress, wait for join", inPath);
        statesLock.lock();
        // Map nodes are stable, so the iterator stays valid while other paths are added.
        states.mStateChanged.wait(statesLock, [&] { return found->second == kInitialized; });
        statesLock.unlock();
        log->Log("description", CLog::kLevelNotice, "Initialization done, exit");
        return kWaitedForParse;
    }

    // Claim the path before releasing the states lock, so that no second caller parses it.
    int32_t& state = states.mStates[inPath];
    state = kInProgress;
    statesLock.unlock();

    int32_t result = 0;
    int64_t start = 0;
    {
        std::lock_guard<std::mutex> parseLock(states.mParseMutex);
        log->Log("description", CLog::kLevelNotice, "Read Content Structure with path ", inPath);
        start = Platform::SystemTime100ns();
        mPath = inPath;
        try
        {
            result = Parse();
        }
        catch (const std::exception& e)
        {
            log->Log("description", CLog::kLevelError, "[XML] Error on parse file ", inPath, " : ", e.what());
            result = kParseFailed;
        }
        catch (...)
        {
            log->Log("description", CLog::kLevelError, "[XML] Error on parse file ", inPath);
            result = kParseFailed;
        }

        {
            std::lock_guard<std::mutex> lock(states.mStatesMutex);
            state = kInitialized;
        }
        states.mStateChanged.notify_all();
    }

    const int64_t elapsedMs = (Platform::SystemTime100ns() - start) / 10000;
    log->Log("timing", CLog::kLevelNotice, "[XML] Time to read file : ", elapsedMs, " ms ", inPath);
    return result;
}

} // namespace Velmora
