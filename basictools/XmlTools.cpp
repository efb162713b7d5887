/*
 * Loads, builds and saves RapidXML documents and turns attribute text into booleans and version
 * numbers. On loading, the file's bytes are joined into the caller's buffer, scanned for nesting
 * depth and only then parsed in place, so the resulting nodes point into that buffer. The building
 * helpers put caller-supplied names and values into the document's pool instead. Saving prints the
 * tree, if asked through a second pass over the printed text. The building helpers answer a null
 * document or parent without throwing, while the attribute readers throw. No state is kept between
 * calls.
 */
#include "basictools/XmlTools.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <rapidxml/rapidxml_print.hpp>

namespace
{
// Location carried by the exceptions of the attribute helpers.
constexpr const char* kXmlToolsLocation = "basictools/xml_tools";
} // namespace

namespace Velmora
{
namespace XmlTools
{

namespace
{

// The position after the first occurrence of `end` from `text` on, or the text's end.
const char* SkipPast(const char* text, const char* end)
{
    const char* found = std::strstr(text, end);
    // Without a terminator the result is the closing zero, which ends the caller's scan without an
    // error; malformed text is left for the parser to report.
    return found != nullptr ? found + std::strlen(end) : text + std::strlen(text);
}

// The position after the '>' that closes the markup starting at `text`, quoted values skipped;
// `selfClosing` tells whether a '/' came right before it. Runs between the characters that
// matter are skipped by the library's searches.
const char* SkipTag(const char* text, bool& selfClosing)
{
    const char* const start = text;
    while (true)
    {
        // A quote met before the '>' opens a value, and the search resumes after the next quote of
        // the same kind. For a b="x>y"/> the '>' inside the value is passed over and the last one
        // reports a self-closing tag.
        text = std::strpbrk(text, "\"'>");
        if (text == nullptr)
        {
            selfClosing = false;
            return start + std::strlen(start);
        }
        if (*text == '>')
        {
            // The first test keeps text[-1] from looking before the position handed in when '>' is
            // the very first character.
            selfClosing = text != start && text[-1] == '/';
            return text + 1;
        }
        const char* close = std::strchr(text + 1, *text);
        if (close == nullptr)
        {
            selfClosing = false;
            return text + std::strlen(text);
        }
        text = close + 1;
    }
}

// The position after a document type declaration, its bracketed internal subset included.
const char* SkipDoctype(const char* text)
{
    int brackets = 0;
    for (; *text != '\0'; ++text)
    {
        // Declarations inside the subset end in '>' as well, so only one outside the brackets
        // closes the doctype: in r [x>y]> the first '>' is met with brackets at 1 and passed, the
        // second with brackets at 0.
        if (*text == '[')
            ++brackets;
        else if (*text == ']')
            --brackets;
        else if (*text == '>' && brackets <= 0)
            return text + 1;
    }
    return text;
}

} // namespace

void CheckXmlNesting(const char* inText)
{
    int depth = 0;
    const char* p = inText;
    while (p != nullptr && *p != '\0')
    {
        p = std::strchr(p, '<');
        if (p == nullptr)
            break;
        bool selfClosing = false;
        // Comments and CDATA sections begin with the same two characters as a doctype, so they
        // must be tested first; otherwise a '>' or a bracket in their text would decide where they
        // end.
        if (std::strncmp(p, "<!--", 4) == 0)
            p = SkipPast(p + 4, "-->");
        else if (std::strncmp(p, "<![CDATA[", 9) == 0)
            p = SkipPast(p + 9, "]]>");
        else if (std::strncmp(p, "<?", 2) == 0)
            p = SkipPast(p + 2, "?>");
        else if (std::strncmp(p, "<!", 2) == 0)
            p = SkipDoctype(p + 2);
        else if (p[1] == '/')
        {
            p = SkipTag(p + 2, selfClosing);
            // Held at 0 so that surplus closing tags cannot push the count negative and let later
            // elements nest deeper than the limit.
            depth = depth > 0 ? depth - 1 : 0;
        }
        else
        {
            const char* start = p;
            p = SkipTag(p + 1, selfClosing);
            // Only a tag that stays open adds a level: the 256th passes, the 257th throws. The
            // cast is needed because parse_error takes a non-const pointer.
            if (!selfClosing && ++depth > kMaxXmlNesting)
                throw rapidxml::parse_error("element nesting deeper than 256 levels", const_cast<char*>(start));
        }
    }
}

rapidxml::xml_node<>* LoadXmlFile(const std::string& inPath, rapidxml::xml_document<>& ioDocument,
                                  std::string& ioBuffer)
{
    std::ifstream file(inPath);
    if (!file.is_open())
        return nullptr;

    // The file's lines joined without their line breaks: its bytes, read at once into a buffer of
    // the file's size (one grown piece by piece is copied into each larger one, every one of them
    // fresh memory), with every '\n' taken out (a line at a time costs a copy and a growth of the
    // buffer per line).
    const size_t start = ioBuffer.size();
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    file.seekg(0, std::ios::beg);
    // tellg gives -1 when the size cannot be determined; this block is then skipped and the loop
    // below does the reading.
    if (length > 0)
    {
        ioBuffer.resize(start + static_cast<size_t>(length));
        file.read(&ioBuffer[start], static_cast<std::streamsize>(length));
        // gcount is what really arrived. Without this second resize, a file that shrank after it
        // was measured would leave zero bytes at the end of the buffer.
        ioBuffer.resize(start + static_cast<size_t>(file.gcount()));
    }
    // A short read sets the stream's end and fail flags, and while they are set further reads
    // deliver nothing.
    file.clear();
    char piece[4096]; // what lies beyond the size seen: a file that grew meanwhile
    // read reports failure for a partly filled piece, so gcount has to be asked too: 5000 further
    // bytes come as 4096, then 904, then 0, which ends the loop.
    while (file.read(piece, sizeof piece) || file.gcount() > 0)
        ioBuffer.append(piece, static_cast<size_t>(file.gcount()));
    file.close();
    // Each line moved down over the breaks before it, found by the library's search.
    char* const begin = &ioBuffer[0];
    const size_t size = ioBuffer.size();
    size_t kept = start;
    // For the bytes a, LF, b, LF: the first line stays, kept is 1 and from 2; b moves to index 1,
    // kept becomes 2 and from 4, which ends the loop; the resize leaves ab. Whatever the caller
    // had in the buffer before start is not touched.
    for (size_t from = start; from < size;)
    {
        const void* found = std::memchr(begin + from, '\n', size - from);
        const size_t end = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - begin) : size;
        // The two ranges can overlap, hence memmove. Up to the first line break both positions are
        // equal and nothing has to move.
        if (kept != from)
            std::memmove(begin + kept, begin + from, end - from);
        kept += end - from;
        from = end + 1;
    }
    ioBuffer.resize(kept);

    // Tests the whole buffer, so earlier content from the caller counts. With an empty buffer, a
    // file holding nothing but line breaks throws as well.
    if (ioBuffer.empty())
        throw std::out_of_range("invalid string position");

    CheckXmlNesting(ioBuffer.c_str());
    // Parsing writes terminators and translated entities into the buffer. Changing or resizing
    // ioBuffer after this line would break the names and values the nodes point to.
    ioDocument.parse<0>(ioBuffer.data());
    return ioDocument.first_node("rootnode");
}

rapidxml::xml_node<>* InitDocument(rapidxml::xml_document<>* inDocument)
{
    if (inDocument == nullptr)
        return nullptr;

    // The literals need no allocate_string, since they last as long as the program. Children are
    // printed in the order they were appended, so the declaration goes in before the root.
    rapidxml::xml_node<>* declaration = inDocument->allocate_node(rapidxml::node_declaration);
    declaration->append_attribute(inDocument->allocate_attribute("version", "1.0"));
    declaration->append_attribute(inDocument->allocate_attribute("encoding", "utf-8"));
    inDocument->append_node(declaration);

    rapidxml::xml_node<>* root = inDocument->allocate_node(rapidxml::node_element, "rootnode");
    inDocument->append_node(root);
    return root;
}

rapidxml::xml_node<>* AppendNode(rapidxml::xml_document<>* inDocument, const std::string& inName,
                                 rapidxml::xml_node<>* inParent)
{
    if (inDocument == nullptr)
        return nullptr;

    // The copied length includes the closing zero, so the name can be read both by its size and as
    // a C string.
    const char* name = inDocument->allocate_string(inName.c_str(), inName.size() + 1);
    rapidxml::xml_node<>* element = inDocument->allocate_node(rapidxml::node_element, name, nullptr, inName.size());
    // Without a parent the element still belongs to the document's pool, but it is not printed
    // until the caller attaches it.
    if (inParent != nullptr)
        inParent->append_node(element);
    return element;
}

void AppendAttribute(rapidxml::xml_document<>* inDocument, rapidxml::xml_node<>* ioElement,
                     const std::string& inName, const std::string& inValue)
{
    if (inDocument == nullptr || ioElement == nullptr)
        return;

    const char* name = inDocument->allocate_string(inName.c_str(), inName.size() + 1);
    const char* value = inDocument->allocate_string(inValue.c_str(), inValue.size() + 1);
    // For an empty value the size passed is 0, which makes RapidXML measure the string itself; the
    // zero copied above is what stops it.
    ioElement->append_attribute(inDocument->allocate_attribute(name, value, inName.size(), inValue.size()));
}

rapidxml::xml_node<>* AddNodeWithAttributes(
    const std::string& inName, rapidxml::xml_node<>* inParent,
    std::initializer_list<std::pair<std::string, std::string>> inAttributes)
{
    // document() climbs to the topmost parent and gives null unless that is a document. An element
    // created by AppendNode without a parent must therefore be attached before children can be
    // added to it here.
    if (inParent == nullptr || inParent->document() == nullptr)
        return nullptr;

    rapidxml::xml_document<>* document = inParent->document();
    rapidxml::xml_node<>* element = AppendNode(document, inName, inParent);
    for (const auto& [name, value] : inAttributes)
        AppendAttribute(document, element, name, value);
    return element;
}

void SplitString(const std::string& inText, std::vector<std::string>& ioList, const std::string& inSeparator,
                 bool inWholeSeparator)
{
    if (inWholeSeparator)
    {
        // An empty separator would be found at every position without moving start forward, so the
        // loop below would not end.
        if (inSeparator.empty())
        {
            ioList.push_back(inText);
            return;
        }
        size_t start = 0;
        // "a,,b" split at "," gives a, an empty piece and b. The push after the loop adds the
        // rest, so "a," ends with an empty piece and an empty text gives one empty piece.
        for (size_t found = inText.find(inSeparator); found != std::string::npos;
             found = inText.find(inSeparator, start))
        {
            ioList.push_back(inText.substr(start, found - start));
            start = found + inSeparator.size();
        }
        ioList.push_back(inText.substr(start));
        return;
    }

    // ",a,,b," split at "," gives just a and b, and a text of separators alone gives nothing. With
    // no separator characters, a non-empty text comes back as one piece.
    size_t start = inText.find_first_not_of(inSeparator);
    while (start != std::string::npos)
    {
        const size_t end = inText.find_first_of(inSeparator, start);
        ioList.push_back(inText.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // After the last piece end is npos; searching from there yields npos again and ends the
        // loop.
        start = inText.find_first_not_of(inSeparator, end);
    }
}

std::vector<std::string> SplitString(const std::string& inText, const std::string& inSeparator,
                                     bool inWholeSeparator)
{
    std::vector<std::string> pieces;
    SplitString(inText, pieces, inSeparator, inWholeSeparator);
    return pieces;
}

bool GetAttribute(const rapidxml::xml_attribute<>* inAttribute, const std::string& inNodeName,
                  const std::map<std::string, double>& inConstants)
{
    if (inAttribute == nullptr)
        HARVEN_THROW_AT("Attribute empty for node " + inNodeName, kXmlToolsLocation);

    std::string text(inAttribute->value(), inAttribute->value_size());
    // The lookup comes before the "0" or "1" test, so a constant whose name is "1" would take
    // precedence over the literal.
    const auto constant = inConstants.find(text);
    if (constant != inConstants.end())
    {
        const double value = constant->second;
        // 0.6 becomes "1" and is accepted, 2.4 becomes "2" and is refused by ParseBool. llround
        // has no defined result for infinity or NaN, so those are written as text, which ParseBool
        // refuses too.
        text = std::isfinite(value) ? std::to_string(std::llround(value)) : std::to_string(value);
    }
    return xml_tools::ParseBool(text, inNodeName, std::string(inAttribute->name(), inAttribute->name_size()));
}

} // namespace XmlTools
} // namespace Velmora

namespace xml_tools
{

namespace
{

// The printed text with the line breaks inside quoted values of its tags as character
// references. Comments and CDATA sections are copied as they are: quotes in them open nothing.
std::string WithLineBreakReferences(const std::string& inPrinted)
{
    std::string result;
    result.reserve(inPrinted.size());
    // Copies from the opening through the terminator and returns the position after it; without a
    // terminator it takes all the rest, which ends the outer loop.
    const auto copyThrough = [&](std::size_t from, const char* end) {
        const std::size_t found = inPrinted.find(end, from);
        const std::size_t stop = found == std::string::npos ? inPrinted.size() : found + std::strlen(end);
        result.append(inPrinted, from, stop - from);
        return stop;
    };
    std::size_t at = 0;
    while (at < inPrinted.size())
    {
        const std::size_t open = inPrinted.find('<', at);
        if (open == std::string::npos)
        {
            result.append(inPrinted, at, std::string::npos);
            break;
        }
        // Text between tags is copied unchanged, so the printer's indentation and the line breaks
        // in element content stay raw.
        result.append(inPrinted, at, open - at);
        if (inPrinted.compare(open, 4, "<!--") == 0)
        {
            at = copyThrough(open, "-->");
            continue;
        }
        if (inPrinted.compare(open, 9, "<![CDATA[") == 0)
        {
            at = copyThrough(open, "]]>");
            continue;
        }
        char quote = '\0';
        for (at = open; at < inPrinted.size(); ++at)
        {
            const char c = inPrinted[at];
            if (quote != '\0' && c == '\n')
                result += "&#10;";
            else if (quote != '\0' && c == '\r')
                result += "&#13;";
            else
                result += c;
            // The character is already copied; this only updates the state for the next one.
            // Inside a value just the quote that opened it closes it, so an apostrophe between
            // double quotes changes nothing, and a '>' ends the tag only outside values.
            if (quote == '\0' && (c == '"' || c == '\''))
                quote = c;
            else if (c == quote)
                quote = '\0';
            else if (quote == '\0' && c == '>')
            {
                // break skips the loop's own increment, so the position is moved past the '>' here
                // before the outer search resumes.
                ++at;
                break;
            }
        }
    }
    return result;
}

} // namespace

bool SaveDocument(const std::string& inFileName, const rapidxml::xml_document<>* inDocument,
                  bool inLineBreaksAsReferences)
{
    if (inDocument == nullptr)
        return false;

    // Binary mode writes the line feeds as printed on platforms that would otherwise translate
    // them.
    std::ofstream file(inFileName, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return false;

    if (inLineBreaksAsReferences)
    {
        // The references can only go in after printing: put into the values beforehand, their '&'
        // would itself be escaped by the printer. This needs the whole text in memory, whereas the
        // other branch streams it.
        std::string printed;
        rapidxml::print(std::back_inserter(printed), *inDocument);
        file << WithLineBreakReferences(printed);
    }
    else
        rapidxml::print(std::ostreambuf_iterator<char>(file), *inDocument);
    // Pushes out what the stream still buffers, so that a failure such as a full disk shows in the
    // state tested next, not unnoticed in the destructor.
    file.flush();
    return static_cast<bool>(file);
}

// The comparison is exact: "true", "01" and " 1" all throw.
bool ParseBool(const std::string& inValue, const std::string& inNodeName, const std::string& inAttributeName)
{
    if (inValue == "0")
        return false;
    if (inValue == "1")
        return true;
    HARVEN_THROW_AT("Invalid argument for attribute " + inAttributeName + " in node " + inNodeName +
                        ": required 0 or 1",
                    kXmlToolsLocation);
}

// This overload, ReadAttribute and ReadBoolAttribute form one chain that ends in the text overload
// above, so a change to the accepted values there reaches them all.
bool ParseBool(const rapidxml::xml_attribute<>* inAttribute, const std::string& inNodeName)
{
    return ReadAttribute(inAttribute, inNodeName);
}

bool ReadAttribute(const rapidxml::xml_attribute<>* inAttribute, const std::string& inNodeName)
{
    return ReadBoolAttribute(inAttribute, inNodeName);
}

bool ReadBoolAttribute(const rapidxml::xml_attribute<>* inAttribute, const std::string& inNodeName)
{
    if (inAttribute == nullptr)
        HARVEN_THROW_AT("Attribute empty for node " + inNodeName, kXmlToolsLocation);
    return ParseBool(std::string(inAttribute->value(), inAttribute->value_size()), inNodeName,
                     std::string(inAttribute->name(), inAttribute->name_size()));
}

// inElement must not be null. The parts are stored one after another, so "1.2.x" has already set
// outMajor and outMinor when the exception leaves; callers should not use the outputs after a
// throw.
void ReadVersion(const rapidxml::xml_node<>* inElement, int32_t& outMajor, int32_t& outMinor, int32_t& outPatch)
{
    const rapidxml::xml_attribute<>* attribute = inElement->first_attribute("version");
    RequireAttribute(attribute, kXmlToolsLocation, __LINE__, "version");
    const std::string version(attribute->value(), attribute->value_size());
    const std::size_t firstDot = version.find('.');
    if (firstDot == std::string::npos)
        HARVEN_THROW_AT("Version without . : " + version, kXmlToolsLocation);
    const std::size_t secondDot = version.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        HARVEN_THROW_AT("Version without 2 . : " + version, kXmlToolsLocation);
    // The standard conversion errors, with a text that says which attribute is wrong.
    const std::string where = "version in node " + std::string(inElement->name(), inElement->name_size()) + ": '" +
                              version + "'";
    try {
        outMajor = std::stoi(version.substr(0, firstDot));
        // For "1.12.3" the dots are at 1 and 4: this part reads "12.3" and gives 12, the next
        // reads "3". In "1..3" it would read ".3", which has no leading digit and throws
        // invalid_argument.
        outMinor = std::stoi(version.substr(firstDot + 1)); // stops at the second dot
        outPatch = std::stoi(version.substr(secondDot + 1));
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("Invalid number for attribute " + where);
    } catch (const std::out_of_range&) {
        throw std::out_of_range("Number out of range for attribute " + where);
    }
}

void RequireAttribute(const rapidxml::xml_base<>* inItem, const std::string& inLocation, int inLine,
                      const std::string& inName)
{
    // xml_base is the common base of RapidXML's nodes and attributes, so the result of first_node
    // and of first_attribute can both be checked here.
    if (inItem == nullptr)
        throw Velmora::CException("Attribute (" + inName + ") required not defined", inLocation, inLine);
}

} // namespace xml_tools
