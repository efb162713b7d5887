/*
 * Counts living objects under one mutex and ties the logger's set-up and destruction to the count
 * leaving and reaching zero.
 */
#include "log/FirstCtorLastDtor.h"

#include <atomic>
#include <iostream>
#include <mutex>

#include "basictools/Resources.h"
#include "log/Log.h"

namespace {
// Constant-initialised, so both exist before any constructor of the module runs.
std::mutex gCountMutex;
std::atomic<std::int32_t> gCount{0};
} // namespace

void FirstCtorLastDtor::FirstCtor()
{
    std::lock_guard<std::mutex> lock(gCountMutex);
    if (gCount.load() == 0) {
        std::string folder;
        if (Velmora::Resources::Instance()->FindFile("log.conf", folder, true))
            CLog::Instance()->LoadConf(folder + "log.conf", "");
    }
    // Counted after loading, so if loading throws, the count stays 0 and the next call tries
    // again.
    std::cout << "FirstCtor " << ++gCount << std::endl;
}

std::int32_t FirstCtorLastDtor::Id()
{
    return gCount.load();
}

void FirstCtorLastDtor::LastDtor(const std::string& text)
{
    // Held through the logger's destruction too, so a concurrent FirstCtor waits and then finds
    // the final count.
    std::lock_guard<std::mutex> lock(gCountMutex);
    const std::int32_t count = --gCount;
    std::cout << text << " " << count << std::endl;
    if (count < 1) {
        std::cout << " KILL" << std::endl;
        CLog::DestroyInstance();
    }
}
