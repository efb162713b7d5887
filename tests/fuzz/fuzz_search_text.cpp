// Fuzz target: the preset browser's search clause. For any ASCII search text, SQLite lists
// exactly the names that hold the text as it stands (letters in either case): no "%", "_" or
// escape character of the text acts as a wildcard, and no text changes the statement.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "jucevelmoralib/src/PresetBrowser/Database.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"

using namespace Velmora::JuceVelmoraLib;

namespace {

const std::vector<std::string> kNames = {"alpha", "Bravo", "delta_1", "50% mix", "back\\slash", "O'Neil", "a__b",
                                         "%_\\", "Ends with %"};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Database& Names()
{
    static Database* database = [] {
        const char* temporary = std::getenv("TMPDIR");
        const std::string path = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                                 "/harven-fuzz-" + std::to_string(getpid()) + "-search.db3";
        unlink(path.c_str());
        auto* opened = new Database(path, 1000);
        opened->execute("CREATE TABLE Names (name TEXT)");
        for (const std::string& name : kNames)
            opened->execute("INSERT INTO Names (name) VALUES (?)", {name});
        return opened;
    }();
    return *database;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Bound texts end at a NUL, and LIKE compares UTF-8 characters: plain ASCII only.
    if (text.empty())
        return 0;
    for (const char c : text)
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80)
            return 0;
    const SqlClause clause = PresetBrowserController::buildSearchClause(text);
    std::vector<std::string> found;
    if (Names().execute("SELECT pi.name FROM Names pi WHERE " + clause.text, clause.parameters, CollectColumnTexts,
                        &found) != 0)
        std::abort();
    std::set<std::string> expected;
    for (const std::string& name : kNames)
        if (Lower(name).find(Lower(text)) != std::string::npos)
            expected.insert(name);
    if (std::set<std::string>(found.begin(), found.end()) != expected || found.size() != expected.size())
        std::abort();
    return 0;
}
