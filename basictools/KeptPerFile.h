#pragma once
// What was read from a file, kept with the file's stamp so that later readers in the process take
// it as long as the file is unchanged. Any thread may use one; each call takes a short lock.

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "basictools/PathTools.h"

namespace PathTools {

template <typename Value>
class KeptPerFile
{
public:
    /** True, with `value` set, when what is kept for `path` was read while it had `stamp`. */
    bool Find(const std::string& path, const FileStamp& stamp, Value& value) const
    {
        if (stamp.mSize < 0)
            return false;
        const std::lock_guard<std::mutex> lock(mMutex);
        const auto found = mKept.find(path);
        if (found == mKept.end() || found->second.first != stamp)
            return false;
        value = found->second.second;
        return true;
    }

    /** Keeps `value`, read from `path` while it had `stamp` (nothing is kept for a stamp of no
        regular file). */
    void Keep(const std::string& path, const FileStamp& stamp, const Value& value)
    {
        if (stamp.mSize < 0)
            return;
        const std::lock_guard<std::mutex> lock(mMutex);
        mKept[path] = {stamp, value};
    }

private:
    mutable std::mutex mMutex;
    std::map<std::string, std::pair<FileStamp, Value>> mKept;
};

} // namespace PathTools
