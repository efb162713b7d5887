/*
 * Turns the raw text of a GUI description into usable values: attributes with a style fallback,
 * substituted constants, checked numbers and the list of copies an array node stands for. The
 * functions share no mutable state; documents, constant tables and records come in as arguments,
 * and returned node and attribute pointers still belong to the caller's document. Array expansion
 * draws on most of the other pieces: range ends are evaluated and checked as 32-bit integers,
 * formatted as digits or letters, then substituted into item texts through ReplaceConstants.
 * Malformed descriptions raise CException, while the text-to-number conversions raise
 * std::invalid_argument or std::out_of_range, so a caller of both must handle both families.
 */
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "basictools/PathTools.h"
#include "basictools/Utf8.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/AttributeNames.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

rapidxml::xml_attribute<>* GetAttribute(const std::string& name, const rapidxml::xml_node<>* element,
                                        const rapidxml::xml_node<>* style)
{
    if (element == nullptr)
        HARVEN_THROW_AT("Node null when accessing to attribute " + name,
                        "Velmora::JuceVelmoraLib::DeclarativeUI::GetAttribute");
    // Runs before the lookup, so the check sees the requested name even when the element lacks it
    // and the style supplies the value.
    AttributeReadCheck::Look(element, name);
    // Presence decides, not content: an own attribute with an empty value still hides the style's.
    if (rapidxml::xml_attribute<>* own = element->first_attribute(name.c_str(), name.size()))
        return own;
    if (style != nullptr)
        return style->first_attribute(name.c_str(), name.size());
    return nullptr;
}

rapidxml::xml_node<>* GetPredefinedStyle(const rapidxml::xml_attribute<>* attribute,
                                         const std::map<std::string, rapidxml::xml_node<>*>& styles)
{
    if (attribute == nullptr)
        return nullptr;
    // Built from pointer and length, so the title does not depend on a terminating zero in the
    // parsed text.
    const std::string title(attribute->value(), attribute->value_size());
    const auto found = styles.find(title);
    if (found == styles.end())
        HARVEN_THROW_AT("Style " + title + " not existing", "Velmora::JuceVelmoraLib::DeclarativeUI::GetPredefinedStyle");
    return found->second;
}

std::string ReplaceConstants(const std::string& text, const std::map<std::string, std::string>& constants,
                             const std::function<std::string(const std::string&)>& transform)
{
    std::string result = text;
    // Empty text returns before the loop, so transform is not called for it; otherwise transform
    // runs once per constant, even for names that do not occur.
    if (result.empty())
        return result;
    // Each pass works on the result of the previous one, so a value may bring in a name that sorts
    // later. With A = "B1" and B = "x", the text "A" becomes "B1" and then "x1"; a value of B
    // containing A would keep it, as A's pass is over.
    for (const auto& constant : constants)
        result = ReplaceAll(result, constant.first, transform(constant.second));
    return result;
}

std::string ReplaceConstants(const std::string& text, const std::map<std::string, std::string>& constants)
{
    return ReplaceConstants(text, constants, [](const std::string& value) { return value; });
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

void OverrideConstants(const std::map<std::string, std::string>& overrides,
                       std::map<std::string, std::string>& constants)
{
    for (const auto& [name, text] : overrides) {
        const auto found = constants.find(name);
        if (found == constants.end())
            HARVEN_THROW_AT("Constants " + name + " has not be defined in constants",
                            "Velmora::JuceVelmoraLib::DeclarativeUI::OverrideConstants");
        // The right side is computed while the entry still holds its old value, and later
        // overrides see the new one. With A = "1" and B = "2", the overrides A = "B5" and B = "A"
        // give A = "25", then B = "25". An unknown name met later in the loop leaves the earlier
        // replacements in place.
        found->second = ReplaceConstants(text, constants);
    }
}

rapidxml::xml_node<>* LoadDescriptionFile(const std::string& path, rapidxml::xml_document<>& document,
                                          std::string& buffer)
{
    // The bytes are checked in a separate read, before any parsing. A file that cannot be opened
    // yields no bytes here, and its handling is left to LoadXmlFile.
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::size_t bad = Utf8::FirstInvalidByte(bytes);
    if (bad != bytes.size())
        HARVEN_THROW_AT("Description file " + path + " is not valid UTF-8 (byte " + std::to_string(bad) + ")",
                        "Velmora::JuceVelmoraLib::DeclarativeUI::LoadDescriptionFile");
    // rapidxml nodes point into the text they were parsed from, so document and buffer must both
    // outlive the returned node.
    return XmlTools::LoadXmlFile(path, document, buffer);
}

void RequireNode(const rapidxml::xml_node<>* element, const std::string& file, int line, const std::string& name)
{
    if (element == nullptr)
        throw CException("Node (" + name + ") required not defined ", file, line);
}

std::string StripTrailingSeparators(const std::string& path)
{
    // npos means the path is empty or made of separators alone; both give an empty result.
    const std::size_t last = path.find_last_not_of("/\\");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string ParentFolder(const std::string& path)
{
    // Stripping first makes "a/b/" and "a/b" agree: both give "a". For "C:\" only "C:" remains,
    // which has no separator, so the result is empty.
    std::string stripped = StripTrailingSeparators(path);
    std::replace(stripped.begin(), stripped.end(), '/', '\\');
    const std::size_t last = stripped.rfind('\\');
    return last == std::string::npos ? std::string() : stripped.substr(0, last);
}

int StrictStoi(const std::string& text)
{
    // Only the exception text is made uniform; parsing stays that of std::stoi, so leading blanks
    // are skipped and "12px" gives 12.
    try {
        return std::stoi(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("invalid stoi argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stoi argument out of range");
    }
}

float CStof(const std::string& text)
{
    const char* end = nullptr;
    bool outOfRange = false;
    const float value = NumberText::ReadLeadingFloat(text.c_str(), &end, &outOfRange);
    // An end pointer that has not moved means no number was read. Text after a number is accepted,
    // as std::stof does.
    if (end == text.c_str())
        throw std::invalid_argument("stof");
    if (outOfRange)
        throw std::out_of_range("stof");
    return value;
}

float StrictStof(const std::string& text)
{
    try {
        return CStof(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("invalid stof argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stof argument out of range");
    }
}

float StoredStof(const std::string& text)
{
    float value = 0.0f;
    // The whole-text form goes first because a leading-number read of "0,500000" would stop at the
    // comma and give 0. Text it refuses falls to StrictStof, which takes a leading number or
    // throws.
    return NumberText::ReadWholeOrCommaDecimal(text, value) ? value : StrictStof(text);
}

std::int32_t CheckedInt32(double value, const std::string& what)
{
    // Compared as doubles: both limits are exact there, and NaN fails both tests.
    const double truncated = std::trunc(value);
    // The test must precede the cast, since converting an out-of-range double to an integer is
    // undefined. Truncation comes before it, so 2147483647.9 passes as 2147483647 while 2147483648
    // is refused.
    if (!(truncated >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          truncated <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        throw CException(what + " is out of range: " + NumberText::General(value, 15), "Velmora::JuceVelmoraLib::DeclarativeUI::CheckedInt32",
                         __LINE__);
    }
    return static_cast<std::int32_t>(truncated);
}

// For kinds 1 and 2 the value must lie in 0 to 25, which is not checked here; the array expansion
// keeps to it. Value 2 gives "c", "C" or "2" for kinds 1, 2 and 0.
std::string FormatAliasValue(int value, int kind)
{
    if (kind == 1)
        return std::string(1, static_cast<char>('a' + value));
    if (kind == 2)
        return std::string(1, static_cast<char>('A' + value));
    return std::to_string(value);
}

namespace {

constexpr const char* kAliasLocation = "Velmora::JuceVelmoraLib::DeclarativeUI::ReplaceNodeGetListOfAliasMap";

bool IsOneLetter(const rapidxml::xml_attribute<>* attribute)
{
    // The cast matters: passing a negative char to the cctype functions is undefined. LetterIndex
    // and LetterKind read the first character unchecked, so they may be called only once this has
    // returned true.
    return attribute != nullptr && attribute->value_size() == 1 &&
           std::isalpha(static_cast<unsigned char>(attribute->value()[0])) != 0;
}

int LetterIndex(const rapidxml::xml_attribute<>* attribute)
{
    return std::tolower(static_cast<unsigned char>(attribute->value()[0])) - 'a';
}

int LetterKind(const rapidxml::xml_attribute<>* attribute)
{
    return std::islower(static_cast<unsigned char>(attribute->value()[0])) != 0 ? 1 : 2;
}

// An absent range end counts as 0, so a replace with neither "from" nor "to" runs exactly once,
// with value 0.
int EvaluateOrZero(const rapidxml::xml_attribute<>* attribute, const SmartComponentAttribute& record,
                   const std::string& where)
{
    return attribute == nullptr ? 0
                                : CheckedInt32(ArithmeticExpression::evaluate(attribute->value(), record.mNumericConstants),
                                               std::string(attribute->name()) + " of replace in " + where);
}

/** One more copy, unless the array already made as many as it may. */
void AddCopy(std::vector<AliasCopy>& copies, const std::map<std::string, std::string>& aliases,
             const rapidxml::xml_node<>* unit, const rapidxml::xml_node<>* arrayNode)
{
    // Tested before adding, so exactly kMaxArrayCopies copies are allowed and the next one throws.
    // The count covers the whole array, across its groups and ranges.
    if (copies.size() >= kMaxArrayCopies)
        HARVEN_THROW_AT(std::string("Array ") + arrayNode->name() + " would make more than " +
                            std::to_string(kMaxArrayCopies) + " copies",
                        kAliasLocation);
    copies.emplace_back(aliases, unit);
}

// Looks up the numbered companions of an attribute, such as "src2" for stem "src" and n = 2. The
// loops using it start at 2 and stop at the first missing number.
const rapidxml::xml_attribute<>* Numbered(const rapidxml::xml_node<>* node, const std::string& stem, int n)
{
    const std::string name = stem + std::to_string(n);
    return node->first_attribute(name.c_str(), name.size());
}

} // namespace

std::vector<AliasCopy> ReplaceNodeGetListOfAliasMap(const rapidxml::xml_node<>* arrayNode,
                                                    const SmartComponentAttribute& record)
{
    // The array node itself is the first unit, so its own copies come before those of its groups,
    // which follow in document order.
    std::vector<const rapidxml::xml_node<>*> units{arrayNode};
    for (const rapidxml::xml_node<>* child = arrayNode->first_node(); child != nullptr; child = child->next_sibling()) {
        if (child->name() == kElementGroup)
            units.push_back(child);
        else if (units.size() > 1)
            HARVEN_THROW_AT(std::string("Group failed in ") + arrayNode->name() +
                                ": as soon as there is a group, we cant have different children - move it to a "
                                "group wihtout replace",
                            kAliasLocation);
    }

    std::vector<AliasCopy> copies;
    for (const rapidxml::xml_node<>* unit : units) {
        const rapidxml::xml_node<>* replace = unit->first_node(kElementReplace.c_str());
        if (replace == nullptr) {
            AddCopy(copies, {}, unit, arrayNode);
            continue;
        }
        for (; replace != nullptr; replace = replace->next_sibling(kElementReplace.c_str())) {
            const rapidxml::xml_attribute<>* src = replace->first_attribute(kAttrSrc.c_str());
            const std::string mainAlias = src != nullptr ? src->value() : "";
            const rapidxml::xml_attribute<>* fromAttr = replace->first_attribute(kAttrFrom.c_str());
            const rapidxml::xml_attribute<>* toAttr = replace->first_attribute(kAttrTo.c_str());
            int kind = 0, from = 0, to = 0;
            // Letters are used only when both ends are single letters; otherwise both are
            // evaluated as expressions. The case of "from" decides the output: "A" to "c" gives A,
            // B, C.
            if (IsOneLetter(fromAttr) && IsOneLetter(toAttr)) {
                kind = LetterKind(fromAttr);
                from = LetterIndex(fromAttr);
                to = LetterIndex(toAttr);
            } else {
                from = EvaluateOrZero(fromAttr, record, arrayNode->name());
                to = EvaluateOrZero(toAttr, record, arrayNode->name());
            }
            std::map<std::string, std::pair<std::int64_t, int>> further; // alias -> (offset, kind)
            for (int n = 2; const rapidxml::xml_attribute<>* srcN = Numbered(replace, kAttrSrc, n); ++n) {
                const rapidxml::xml_attribute<>* fromN = Numbered(replace, kAttrFrom, n);
                int start = 0, kindN = 0;
                if (IsOneLetter(fromN)) {
                    kindN = LetterKind(fromN);
                    start = LetterIndex(fromN);
                    // The last letter is checked up front, in 64 bits so the span cannot overflow.
                    // For a main range of three values, a start of "x" ends at 23 + 2 = 25, which
                    // is z, while "y" would reach 26 and is refused.
                    if (start + (std::int64_t{to} - from) >= 26)
                        HARVEN_THROW_AT("Can't use letters in array node because it would go after Z.", kAliasLocation);
                } else {
                    start = EvaluateOrZero(fromN, record, arrayNode->name());
                }
                // Stored as a distance from the main value so that the aliases advance together.
                // With from = 1 and from2 = "a" the offset is -1, so values 1, 2, 3 give a, b, c.
                further[srcN->value()] = {std::int64_t{start} - from, kindN};
            }
            // The 64-bit counter can step past the largest 32-bit "to" and end the loop. When "to"
            // is below "from", the range makes no copies.
            for (std::int64_t v = from; v <= to; ++v) {
                std::map<std::string, std::string> aliases;
                // Without a "src" the range only sets how many times the content is repeated.
                if (!mainAlias.empty())
                    aliases[mainAlias] = FormatAliasValue(static_cast<int>(v), kind);
                for (const auto& [alias, offsetKind] : further)
                    aliases[alias] = FormatAliasValue(
                        CheckedInt32(static_cast<double>(v + offsetKind.first),
                                     alias + " of replace in " + arrayNode->name()),
                        offsetKind.second);
                const rapidxml::xml_node<>* item = replace->first_node(kElementItem.c_str());
                if (item == nullptr) {
                    CLog::Instance()->Log("gui", 2, "[XML] Array - Duplicate node - No item - Add one duplicate. Src = ",
                                          mainAlias, " Dest = ", v);
                    AddCopy(copies, aliases, unit, arrayNode);
                    continue;
                }
                for (; item != nullptr; item = item->next_sibling(kElementItem.c_str())) {
                    const rapidxml::xml_attribute<>* itemSrc = item->first_attribute(kAttrSrc.c_str());
                    const rapidxml::xml_attribute<>* itemDest = item->first_attribute(kAttrDest.c_str());
                    xml_tools::RequireAttribute(itemSrc, __FILE__, __LINE__, "src");
                    xml_tools::RequireAttribute(itemDest, __FILE__, __LINE__, "dest");
                    // The item's text may use the range aliases: with N = 3, dest "pN" becomes
                    // "p3". The map is shared by the items of one range value, so an alias set by
                    // one item stays visible to the next unless overwritten.
                    aliases[itemSrc->value()] = ReplaceConstants(itemDest->value(), aliases);
                    for (int n = 2; const rapidxml::xml_attribute<>* srcN = Numbered(item, kAttrSrc, n); ++n) {
                        const rapidxml::xml_attribute<>* destN = Numbered(item, kAttrDest, n);
                        xml_tools::RequireAttribute(destN, __FILE__, __LINE__, "dest" + std::to_string(n));
                        // Numbered pairs are resolved in order, so "dest2" may refer to the alias
                        // that "src" has just defined.
                        aliases[srcN->value()] = ReplaceConstants(destN->value(), aliases);
                    }
                    CLog::Instance()->Log("gui", 2, "[XML] Array - Duplicate node - Item - Add one duplicate. Src = ",
                                          itemSrc->value(), " Dest = ", itemDest->value());
                    // Each item adds its own copy, so a range of three values with two items makes
                    // six, ordered by value and then by item.
                    AddCopy(copies, aliases, unit, arrayNode);
                }
            }
        }
    }
    CLog::Instance()->Log("gui", 2, "[XML] Array - Duplicate node ", copies.size(), " times.");
    return copies;
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

// Reads the element alone, with no style fallback, and the element must not be null. The result is
// narrowed to float without the range check that CheckedInt32 applies to integers.
float EvaluateAttribute(const rapidxml::xml_node<>* element, const char* name,
                        const std::map<std::string, double>& constants)
{
    const rapidxml::xml_attribute<>* a = element->first_attribute(name);
    return a != nullptr ? static_cast<float>(ArithmeticExpression::evaluate(a->value(), constants)) : 0.0f;
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
