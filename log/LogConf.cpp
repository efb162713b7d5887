// CLog's configuration: the log.conf reader and the output-file redirection of standard output.

#include "log/Log.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "basictools/PathTools.h"

namespace {

constexpr std::size_t kMaxConfLineLength = 255;

/** The decimal integer at the start of `text` (after blanks, with an optional sign); 0 when the
    text holds no number or the number does not fit an int. */
int ReadInteger(const std::string& text)
{
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

/** The line split at runs of spaces and tabs, without empty tokens. */
std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> tokens;
    std::size_t begin = line.find_first_not_of(" \t");
    while (begin != std::string::npos) {
        const std::size_t end = line.find_first_of(" \t", begin);
        tokens.push_back(line.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        begin = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
    }
    return tokens;
}

std::tm LocalTime(std::time_t seconds)
{
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

} // namespace

int CLog::LevelFromName(const std::string& name)
{
    for (int level = 0; level < kLevelCount; ++level)
        if (name == kLevelNames[level])
            return level;
    std::cout << "Log level " << name << " not existing." << '\n';
    return kLevelError;
}

std::string CLog::FileNameTimeSuffix(const std::tm& localTime)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The standard C calendar text: "Sun Dec 20 13:21:09 2026\n".
    char calendar[64];
    std::snprintf(calendar, sizeof(calendar), "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n",
                  kDays[std::clamp(localTime.tm_wday, 0, 6)], kMonths[std::clamp(localTime.tm_mon, 0, 11)],
                  localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec,
                  1900 + localTime.tm_year);
    std::string text = ReplaceAll(ReplaceAll(calendar, " ", "_"), ":", "-");
    text.pop_back(); // the final line feed
    const std::string year = text.substr(text.rfind('_') + 1);
    std::string date = text.substr(0, text.size() - 5);
    date = date.substr(date.find('_'));
    return "_" + year + date;
}

void CLog::LoadConf(const std::string& path, const std::string& defaultOutput)
{
    {
        std::lock_guard<std::mutex> lock(mCategoriesMutex);
        mCategories.clear();
        PublishCategories();
    }

    if (!path.empty()) {
        std::cout << std::left;
        std::cout << "## Config File : " << path << std::endl;
        std::ifstream probe(path);
        if (probe.is_open()) {
            probe.close();
            std::cout << "###################### " << std::endl
                      << "## Log Conf parsing ## " << std::endl
                      << "###################### " << std::endl;
            ParseConfFile(path);
            std::cout << "###################### " << std::endl;
        } else {
            std::cout << "Conf file " << path << " not found." << std::endl;
        }
    } else {
        std::cout << "#### Log conf file empty." << std::endl;
    }

    if (!defaultOutput.empty())
        mOutputFileName = defaultOutput;

    if (!mOutputFileName.empty()) {
        if (mOutputFileName.find_first_of("/\\") == std::string::npos) {
            std::string desktop;
            GetKnownFolderPathA(Platform::KnownFolder::Desktop, desktop);
            mOutputFileName = desktop + "/" + mOutputFileName;
        }
        if (mExtendedFileName)
            mOutputFileName += FileNameTimeSuffix(LocalTime(static_cast<std::time_t>(mStartTime / 10000000)));
    }
    std::cout << "## Final Output File : " << mOutputFileName << std::endl;

    RedirectStandardOutput();
}

void CLog::ParseConfFile(const std::string& path)
{
    std::ifstream file(path);
    int debugAll = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (line.size() > kMaxConfLineLength)
            line.resize(kMaxConfLineLength);
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }),
                   line.end());
        ApplyConfLine(line, debugAll);
    }
}

void CLog::ApplyConfLine(const std::string& line, int& debugAll)
{
    if (line.find_first_not_of(" \t") == std::string::npos || line.compare(0, 2, "//") == 0)
        return; // blank line or comment (a comment starts in the first column)

    const std::vector<std::string> tokens = Tokens(line);
    if (tokens.size() != 2) {
        std::cout << "## WARNING : this line is ignored as not well-formed " << line << std::endl;
        return;
    }
    const std::string& key = tokens[0];
    const std::string& value = tokens[1];

    if (key == "OutputFile") {
        mOutputFileName = value;
        std::cout << "## OutputFile : " << value << std::endl;
    } else if (key == "ExtendedFilename") {
        mExtendedFileName = ReadInteger(value) > 0;
        std::cout << "## ExtendedFilename : " << value << std::endl;
    } else if (key == "DebugAllFlag") {
        debugAll = ReadInteger(value);
        std::cout << "## DebugAllFlag : " << value << std::endl;
    } else {
        std::cout << "## Category : " << std::left << std::setw(12) << key << " level : " << value << std::endl;
        const int level = debugAll >= 1 ? kLevelDebug : LevelFromName(value);
        std::lock_guard<std::mutex> lock(mCategoriesMutex);
        if (mCategories.try_emplace(key, level).second) // the first line of a category wins
            PublishCategories();
    }
}

void CLog::RedirectStandardOutput()
{
    if (mLogFile.is_open())
        mLogFile.close();
    mLogFile.open(mOutputFileName, std::ios::out | std::ios::trunc);
    if (mLogFile.is_open()) {
        std::streambuf* previous = std::cout.rdbuf(mLogFile.rdbuf());
        if (mRedirectedFrom == nullptr)
            mRedirectedFrom = previous;
        std::cout.clear();
        std::cout << "#### Stdout redirected to file " << mOutputFileName << std::endl;
    } else {
        RestoreStandardOutput(); // an earlier redirection's file is closed now
        std::cout << "#### Output file not open (" << mOutputFileName << ")" << std::endl;
    }
}

void CLog::RestoreStandardOutput()
{
    if (mRedirectedFrom == nullptr)
        return;
    if (std::cout.rdbuf() == mLogFile.rdbuf())
        std::cout.rdbuf(mRedirectedFrom);
    mRedirectedFrom = nullptr;
}
