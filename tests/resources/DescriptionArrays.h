// The GUI description's components arrays written out, for the tests that look its elements up in
// its text: each array becomes its copies, one per value of its alias, the alias replaced by the
// value wherever it stands in the copy. It reads the arrays the shipped description writes: one
// "replace" over a numeric range of one alias, without items or groups.
#pragma once

#include <stdexcept>
#include <string>

namespace DescriptionArrays {

namespace Detail {

inline std::string AttributeOf(const std::string& tag, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos)
        throw std::runtime_error("no " + name + " in " + tag);
    const std::size_t begin = at + key.size();
    return tag.substr(begin, tag.find('"', begin) - begin);
}

inline std::string ReplaceAll(std::string text, const std::string& alias, const std::string& value)
{
    for (std::size_t at = text.find(alias); at != std::string::npos; at = text.find(alias, at + value.size()))
        text.replace(at, alias.size(), value);
    return text;
}

inline std::size_t After(const std::string& text, const std::string& what, std::size_t from)
{
    const std::size_t at = text.find(what, from);
    if (at == std::string::npos)
        throw std::runtime_error("an array without " + what);
    return at + what.size();
}

} // namespace Detail

/** `description` with every array replaced by its copies. */
inline std::string Unrolled(const std::string& description)
{
    std::string out;
    std::size_t done = 0;
    for (std::size_t array = description.find("<array "); array != std::string::npos;
         array = description.find("<array ", done)) {
        out.append(description, done, array - done);
        const std::size_t replace = description.find("<replace ", array);
        const std::string tag = description.substr(replace, Detail::After(description, ">", replace) - replace);
        const std::string alias = Detail::AttributeOf(tag, "src");
        const std::size_t begin = Detail::After(description, "<components>", replace);
        const std::size_t end = description.find("</components>", begin);
        const std::string copy = description.substr(begin, end - begin);
        for (int value = std::stoi(Detail::AttributeOf(tag, "from")); value <= std::stoi(Detail::AttributeOf(tag, "to"));
             ++value)
            out += Detail::ReplaceAll(copy, alias, std::to_string(value));
        done = Detail::After(description, "</array>", end);
    }
    return out.append(description, done, std::string::npos);
}

} // namespace DescriptionArrays
