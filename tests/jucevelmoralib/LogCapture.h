#pragma once
// Collects the logger's lines while alive, with every category of the GUI library let through
// from level 0 and standard output kept quiet.

#include <mutex>
#include <string>
#include <vector>

#include "log/Log.h"
#include "log/LogTestSupport.h"

class LogCapture : public CLog::Output
{
public:
    LogCapture()
    {
        CoutCapture quiet;
        TempFolder folder;
        const std::string conf = folder.Path() + "/log.conf";
        WriteTextFile(conf, "internal debug\ndescription debug\ngui debug\n");
        CLog::Instance()->ParseConfFile(conf);
        CLog::Instance()->mOutput.store(this);
    }
    ~LogCapture() { CLog::Instance()->mOutput.store(nullptr); }

    void Receive(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }

    /** Number of lines holding `text`. */
    int Count(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        int count = 0;
        for (const std::string& line : mLines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    /** The first line holding `text`, or "". */
    std::string Find(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const std::string& line : mLines)
            if (line.find(text) != std::string::npos)
                return line;
        return {};
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }

private:
    CoutCapture mQuiet;
    std::mutex mMutex;
    std::vector<std::string> mLines;
};
