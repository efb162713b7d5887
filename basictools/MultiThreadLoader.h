#pragma once

#include <cstdint>
#include <string>

namespace Velmora
{

// Makes sure a file is parsed once per module even when several callers (the audio
// processor and the edit controller, possibly on different threads and in several plug-in
// instances) ask for it: the first caller parses, a caller arriving during that parse waits
// for it, later callers return at once. Parses of all paths are serialised by one
// module-wide lock, so Parse must not call Load.
class MultiThreadLoader
{
public:
    // Results of Load besides the parse's own result.
    static constexpr int32_t kAlreadyLoaded = 1;  // the path was parsed before
    static constexpr int32_t kWaitedForParse = 2; // another caller was parsing it; this one waited
    static constexpr int32_t kParseFailed = 3;    // the parse threw

    // Parses the file named by the path field (mPath); returns the parse result.
    virtual int32_t Parse() = 0;

    // Parses inPath once per module: the parse result when this call parsed it, otherwise
    // kAlreadyLoaded, kWaitedForParse or kParseFailed. A failed path counts as parsed too.
    int32_t Load(const std::string& inPath);

protected:
    ~MultiThreadLoader() = default;

    std::string mPath; // the path being parsed, set by Load just before Parse
};

} // namespace Velmora
