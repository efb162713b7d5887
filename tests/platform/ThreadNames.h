#pragma once
// The names of this process's threads as /proc shows them, for tests of the threads a module
// starts and stops.

#include <dirent.h>
#include <pthread.h>

#include <fstream>
#include <string>

namespace ThreadNames {

/** How many threads of this process carry `name`. A thread starts with the name of the thread
    that made it, so threads that another starts carry its name until they name themselves. */
inline int Count(const std::string& name)
{
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string text;
            std::getline(comm, text);
            count += text == name ? 1 : 0;
        }
        ::closedir(tasks);
    }
    return count;
}

/** How many times the threads carrying `name` have given up the processor of their own accord
    (went to sleep, which each of their wake-ups ends), since they started. */
inline long SleepCount(const std::string& name)
{
    long count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string task = std::string("/proc/self/task/") + entry->d_name;
            std::ifstream comm(task + "/comm");
            std::string text;
            std::getline(comm, text);
            if (text != name)
                continue;
            std::ifstream status(task + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                    count += std::stol(line.substr(line.find(':') + 1));
        }
        ::closedir(tasks);
    }
    return count;
}

/** The calling thread's name. */
inline std::string Current()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

} // namespace ThreadNames
