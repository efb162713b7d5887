/*
 * Filters, formats and emits log lines. Thresholds are looked up in a published table without
 * locking; a miss takes the mutex, enters the category and publishes a new copy. A failed
 * assertion passes through the same filter before it stops the flush thread and may throw.
 */
#include "log/Log.h"

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <stdexcept>

#include "platform/Platform.h"

CLog::CLog()
{
    // Clears error flags left on the stream, which would make it drop the lines that follow.
    std::cout.clear();
    std::cout << "#### Log engine initialization." << std::endl;
    mStartTime = Platform::SystemTime100ns();
    StartFlushThread();
}

CLog::~CLog()
{
    StopFlushThread();
    std::cout << "#### Log engine destruction." << std::endl;
    RestoreStandardOutput();
}

int CLog::ThresholdOf(std::string_view category)
{
    if (const CategoryTable* table = mPublished.load(std::memory_order_acquire)) {
        const auto found = std::lower_bound(table->begin(), table->end(), category,
                                            [](const auto& entry, std::string_view name) { return entry.first < name; });
        if (found != table->end() && found->first == category)
            return found->second;
    }
    std::lock_guard<std::mutex> lock(mCategoriesMutex);
    // Another thread may have entered the category since the lookup; try_emplace then keeps its
    // threshold and no second table is published.
    const auto entered = mCategories.try_emplace(std::string(category), kDefaultThreshold);
    if (entered.second)
        PublishCategories();
    return entered.first->second;
}

void CLog::PublishCategories()
{
    // The map iterates in name order, which the binary search in ThresholdOf needs. The release
    // store pairs with the acquire load there, so a reader sees a finished table.
    mTables.push_back(std::make_unique<const CategoryTable>(mCategories.begin(), mCategories.end()));
    mPublished.store(mTables.back().get(), std::memory_order_release);
}

bool CLog::IsEnabled(std::string_view category, int level)
{
    return level >= ThresholdOf(category);
}

std::map<std::string, int> CLog::GetCategoryThresholds() const
{
    std::lock_guard<std::mutex> lock(mCategoriesMutex);
    return {mCategories.begin(), mCategories.end()};
}

std::string CLog::ComposeLine(std::int32_t elapsedMs, std::uint32_t threadId,
                              std::string_view category, int level, const std::string& message)
{
    const int nameIndex = std::clamp(level, 0, kLevelCount - 1);
    std::ostringstream line;
    line << std::left << "[LOG] " << std::setw(6) << elapsedMs << " | " << std::setw(5) << threadId
         << " | " << std::setw(15) << category << " | " << std::setw(6) << kLevelNames[nameIndex]
         << " | " << message << '\n';
    return line.str();
}

std::string CLog::FormatLine(const char* category, int level, const std::ostringstream& message) const
{
    // 10000 units of 100 ns make one millisecond: 25,000,000 units give 2500.
    const auto elapsedMs = static_cast<std::int32_t>((Platform::SystemTime100ns() - mStartTime) / 10000);
    return ComposeLine(elapsedMs, Platform::CurrentThreadId(), category, level, message.str());
}

void CLog::Write(const char* category, int level, const std::ostringstream& message)
{
    const std::string line = FormatLine(category, level, message);
    std::cout << line;
    if (Output* output = mOutput.load(std::memory_order_acquire))
        output->Receive(line);
}

void CLog::FinishFailedAssert(const char* expression, const char* category)
{
    StopFlushThread();
    // At the default threshold 3 this throws; at 6 the call returns with the flush thread already
    // stopped. A null expression becomes empty text because std::string cannot be built from null.
    if (ThresholdOf(category) <= kLevelExcept)
        throw std::logic_error(expression != nullptr ? expression : "");
}
