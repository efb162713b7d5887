#include "basictools/TimeToString.h"

#include <ctime>

std::string TimeToString(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    char buffer[100] = {};
    // asctime_r writes the classic form in English whatever the locale.
    if (localtime_r(&time, &local) == nullptr || asctime_r(&local, buffer) == nullptr)
        return {};
    return buffer;
}
