#include "log/LogLocation.h"

#include <cctype>

namespace {

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

/** Position of the keyword "operator" as a whole word in the signature, or npos. */
std::size_t FindOperatorKeyword(std::string_view signature)
{
    constexpr std::string_view kKeyword = "operator";
    for (std::size_t at = signature.find(kKeyword); at != std::string_view::npos;
         at = signature.find(kKeyword, at + 1)) {
        const bool startsWord = at == 0 || !IsIdentifierChar(signature[at - 1]);
        const std::size_t after = at + kKeyword.size();
        const bool endsWord = after >= signature.size() || !IsIdentifierChar(signature[after]);
        if (startsWord && endsWord)
            return at;
    }
    return std::string_view::npos;
}

} // namespace

std::string_view CLogLocation::FileName(std::string_view path)
{
    const std::size_t separator = path.rfind('/');
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string CLogLocation::QualifiedName(std::string_view signature)
{
    // The name ends at the parameter list; it starts after the last blank outside template
    // arguments before it (return type and specifiers such as "virtual" come first).
    std::size_t nameEnd = std::string_view::npos;
    std::size_t scanEnd = 0;
    if (const std::size_t op = FindOperatorKeyword(signature); op != std::string_view::npos) {
        std::size_t after = op + 8;
        if (signature.compare(after, 2, "()") == 0)
            after += 2;
        nameEnd = signature.find('(', after);
        scanEnd = op;
    } else {
        int depth = 0;
        for (std::size_t i = 0; i < signature.size() && nameEnd == std::string_view::npos; ++i) {
            if (signature[i] == '<')
                ++depth;
            else if (signature[i] == '>' && depth > 0)
                --depth;
            else if (signature[i] == '(' && depth == 0)
                nameEnd = i;
        }
        scanEnd = nameEnd == std::string_view::npos ? signature.size() : nameEnd;
    }
    if (nameEnd == std::string_view::npos)
        nameEnd = signature.size();

    std::size_t nameBegin = 0;
    int depth = 0;
    for (std::size_t i = 0; i < scanEnd; ++i) {
        const char c = signature[i];
        if (c == '<' || c == '(')
            ++depth;
        else if ((c == '>' || c == ')') && depth > 0)
            --depth;
        else if (c == ' ' && depth == 0)
            nameBegin = i + 1;
    }
    if (nameBegin >= nameEnd)
        return std::string(signature);
    return std::string(signature.substr(nameBegin, nameEnd - nameBegin));
}

std::ostream& operator<<(std::ostream& stream, const CLogLocation& location)
{
    return stream << CLogLocation::FileName(location.mFile != nullptr ? location.mFile : "") << ':'
                  << location.mLine << " [ "
                  << CLogLocation::QualifiedName(location.mFunction != nullptr ? location.mFunction : "")
                  << " ] ";
}
