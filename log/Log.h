#pragma once
// CLog: the process-wide (per module) category/level logger.
//
// Each line carries a category word and a level 0-6; a per-category threshold decides which
// levels pass (a category never configured passes from level 3, "warning"). A passing line is
// formatted on the calling thread as
//   "[LOG] " ms-since-start(6) " | " thread-id(5) " | " category(15) " | " level-name(6) " | " message "\n"
// (fields left-aligned, padded, never cut) and written with one insertion to standard output (or
// the file log.conf redirects it to), then handed to the optional output hook.
// Any thread may log; a dropped line costs one lookup in the published category table, which
// takes no lock and allocates nothing, and formats nothing. (The audio thread counts its lines
// instead of writing them: a line that passes is formatted and written on the calling thread.)

#include <atomic>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log/LogBuffers.h"
#include "log/Singleton.h"

class CLog : public CLogBuffers, public CSingleton<CLog>
{
    friend class CSingleton<CLog>;

public:
    static constexpr int kLevelDebug = 0;
    static constexpr int kLevelInfo = 1;
    static constexpr int kLevelNotice = 2;
    static constexpr int kLevelWarning = 3;
    static constexpr int kLevelError = 4;
    static constexpr int kLevelExcept = 5;
    static constexpr int kLevelAssert = 6;
    static constexpr int kLevelCount = 7;
    static constexpr int kDefaultThreshold = kLevelWarning; ///< threshold of an unconfigured category
    static constexpr const char* kLevelNames[kLevelCount] = {"debug",   "info",  "notice", "warning",
                                                             "error",   "except", "assert"};

    /** Receiver of every formatted line (the GUI's log view). Called on the logging thread, so an
        implementation must accept calls from any thread. The logger never deletes it. */
    class Output
    {
    public:
        /** One complete line, including its final line feed. */
        virtual void Receive(const std::string& line) = 0;

    protected:
        ~Output() = default;
    };

    /** The output hook, null when none. Its owner sets it to itself when created and back to null
        when destroyed; the last one set wins. */
    std::atomic<Output*> mOutput{nullptr};

    // ---------------------------------------------------------------------------------------------
    // Logging

    /** Writes one line when `level` (0-6) passes the category's threshold: the values are streamed
        in order with default stream formatting and no separators. Nothing is formatted otherwise. */
    template <class... Values>
    void Log(const char* category, int level, const Values&... values)
    {
        if (!IsEnabled(category, level))
            return;
        std::ostringstream message;
        message.imbue(std::locale::classic()); // numbers in C form whatever locale the host set
        StreamArgs(message, values...);
        Write(category, level, message);
    }

    /** Writes the values to `stream` in order, each with its own operator<<. */
    template <class... Values>
    static void StreamArgs(std::ostream& stream, const Values&... values)
    {
        (stream << ... << values);
    }

    /** Assertion report. A true condition does nothing. A false one logs, at level 4 through the
        filter, "assert fail  => " expression "\n" "at file : " file " +" line "\n" and the values;
        stops the flush thread; then throws std::logic_error(expression) unless the category's
        threshold is 6 ("assert"). A category at threshold 5 or 6 therefore writes no line. */
    template <class... Values>
    void Assert(bool condition, const char* expression, int line, const char* file,
                const char* category, const Values&... values)
    {
        if (condition)
            return;
        Log(category, kLevelError, "assert fail  => ", expression, "\n", "at file : ", file, " +",
            line, "\n", values...);
        FinishFailedAssert(expression, category);
    }

    /** True when `level` (0-6) is at or above the category's threshold. A category not yet in the
        table is entered with threshold 3 first. A known category's check is lock-free. */
    bool IsEnabled(std::string_view category, int level);

    /** Formats one line from the message text and emits it (standard output, then the hook). */
    void Write(const char* category, int level, const std::ostringstream& message);

    /** The complete line for a message written now by the calling thread. */
    std::string FormatLine(const char* category, int level, const std::ostringstream& message) const;

    /** The line layout itself: `elapsedMs` since the logger started, the thread's system id, the
        category, the level (0-6; others are shown with the nearest level's name) and the message. */
    static std::string ComposeLine(std::int32_t elapsedMs, std::uint32_t threadId,
                                   std::string_view category, int level, const std::string& message);

    // ---------------------------------------------------------------------------------------------
    // Configuration (log.conf)

    /** Replaces the category table by the one read from the file at `path` (an empty path or a
        file that does not open leaves it empty), decides the output file (`defaultOutput` when not
        empty, else the file's OutputFile entry; a bare name goes to the Desktop folder; with
        ExtendedFilename the start time is appended) and redirects standard output into it. */
    void LoadConf(const std::string& path, const std::string& defaultOutput);

    /** Reads the lines of log.conf at `path` into the category table and the output settings. */
    void ParseConfFile(const std::string& path);

    /** The level number 0-6 of a level name (exact match); an unknown name writes "Log level "
        name " not existing." to standard output and gives 4 ("error"). */
    static int LevelFromName(const std::string& name);

    /** The text appended to the output file name when ExtendedFilename is set, for the logger's
        start time in local calendar time: "_" year "_" month "_" day(width 2, space-padded) "_"
        hh-mm-ss, spaces written as '_', e.g. "_2026_Dec_20_13-21-09" or "_2026_Dec__5_13-21-09". */
    static std::string FileNameTimeSuffix(const std::tm& localTime);

    /** A copy of the category table: category -> threshold (0-6). */
    std::map<std::string, int> GetCategoryThresholds() const;

    /** System time at construction, in 100-ns units since 1970-01-01 UTC. */
    std::int64_t GetStartTime() const { return mStartTime; }

private:
    CLog();
    ~CLog() override;

    /** After a failed assertion's line: stops the flush thread and throws unless the category's
        threshold is 6 or more. */
    void FinishFailedAssert(const char* expression, const char* category);

    /** The category's threshold; an unknown category is entered with the default threshold. */
    int ThresholdOf(std::string_view category);

    /** Under mCategoriesMutex: publishes a copy of mCategories for the lock-free readers. */
    void PublishCategories();

    void ApplyConfLine(const std::string& line, int& debugAll);
    void RedirectStandardOutput();
    void RestoreStandardOutput();

    /** A published copy of the category table, sorted by name; never changed once published. */
    using CategoryTable = std::vector<std::pair<std::string, int>>;

    mutable std::mutex mCategoriesMutex;                        ///< guards the writers' table
    std::map<std::string, int, std::less<>> mCategories;       ///< category -> threshold 0-6
    std::atomic<const CategoryTable*> mPublished{nullptr};     ///< what readers look up
    /** Every table ever published: a reader may still hold an earlier one, so none is freed
        before the logger. Categories are few and rarely added, so the list stays short. */
    std::vector<std::unique_ptr<const CategoryTable>> mTables;
    std::string mOutputFileName;
    bool mExtendedFileName = true;
    std::ofstream mLogFile;
    std::streambuf* mRedirectedFrom = nullptr; ///< std::cout's buffer before the redirection
    std::int64_t mStartTime = 0;               ///< 100-ns units since 1970-01-01 UTC
};
