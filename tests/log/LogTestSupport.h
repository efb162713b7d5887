#pragma once
// Helpers for the logger and resource tests: capture of standard output and temporary folders.

#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "log/Log.h"

/** Sends std::cout into a string while alive; restores the previous buffer afterwards. */
class CoutCapture
{
public:
    CoutCapture() : mPrevious(std::cout.rdbuf(mText.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(mPrevious); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    std::string Text() const { return mText.str(); }
    void Clear() { mText.str(""); }
    std::streambuf* Buffer() { return mText.rdbuf(); }

private:
    std::ostringstream mText;
    std::streambuf* mPrevious;
};

/** A fresh folder under the system's temporary folder, removed with everything in it. */
class TempFolder
{
public:
    TempFolder()
        : mPath(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("harven-%%%%-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(mPath);
    }
    ~TempFolder()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(mPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /** The folder's path, without a trailing '/'. */
    std::string Path() const { return mPath.string(); }

private:
    boost::filesystem::path mPath;
};

/** Writes `content` into the file at `path`, creating its folders. */
inline void WriteTextFile(const std::string& path, const std::string& content)
{
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/** Number of non-overlapping occurrences of `what` in `text`. */
inline int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

/** A new logger (empty category table, new start time); its start and any earlier logger's stop
    messages are kept off the test's output. */
inline CLog* FreshLogger()
{
    CoutCapture quiet;
    CLog::DestroyInstance();
    return CLog::Instance();
}

/** Receives every line the logger writes while alive. */
class LogCapture : public CLog::Output
{
public:
    LogCapture() { CLog::Instance()->mOutput = this; }
    ~LogCapture() { CLog::Instance()->mOutput = nullptr; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Receive(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

    /** Every line written so far, joined. */
    std::string Text() const
    {
        std::string text;
        for (const std::string& line : Lines())
            text += line;
        return text;
    }

    /** True when some line holds `what`. */
    bool Contains(const std::string& what) const { return Text().find(what) != std::string::npos; }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};
