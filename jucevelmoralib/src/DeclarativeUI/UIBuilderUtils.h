#pragma once
// Helpers every element reader of a GUI description uses: attribute lookup through a predefined
// style, and substitution of the description's text constants.

#include <functional>
#include <map>
#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

/** The element's own attribute `name`, else the style element's (when given), else null; values
    as they stand. A null element throws Velmora::CException "Node null when accessing to attribute "
    + name. */
rapidxml::xml_attribute<>* GetAttribute(const std::string& name, const rapidxml::xml_node<>* element,
                                        const rapidxml::xml_node<>* style);

/** The style named by a "predefined-style" attribute; null for a null attribute. An unknown title
    throws Velmora::CException "Style " + title + " not existing". */
rapidxml::xml_node<>* GetPredefinedStyle(const rapidxml::xml_attribute<>* attribute,
                                         const std::map<std::string, rapidxml::xml_node<>*>& styles);

/** `text` with, for each constant in ascending name order, every occurrence of its name replaced by
    `transform` of its value (left to right, inserted text not searched again for that name). */
std::string ReplaceConstants(const std::string& text, const std::map<std::string, std::string>& constants,
                             const std::function<std::string(const std::string&)>& transform);

/** ReplaceConstants with the values taken as they are. */
std::string ReplaceConstants(const std::string& text, const std::map<std::string, std::string>& constants);
/** The expression of attribute `name` of `element` evaluated with `constants` (errors throw
    Velmora::CException); 0 when the attribute is absent. */
float EvaluateAttribute(const rapidxml::xml_node<>* element, const char* name,
                        const std::map<std::string, double>& constants);

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

/** Gives existing text constants new values: each override, in name order, is substituted with
    the table as it stands and replaces the old value. An override of a name the table lacks throws
    Velmora::CException "Constants " + name + " has not be defined in constants". */
void OverrideConstants(const std::map<std::string, std::string>& overrides,
                       std::map<std::string, std::string>& constants);

/** Reads a description file as XmlTools::LoadXmlFile does, once its bytes are known to be
    well-formed UTF-8 (every text of a description reaches JUCE); a file that is not throws
    Velmora::CException "Description file " + path + " is not valid UTF-8 (byte " + offset + ")". */
rapidxml::xml_node<>* LoadDescriptionFile(const std::string& path, rapidxml::xml_document<>& document,
                                          std::string& buffer);

/** Throws Velmora::CException "Node (" + name + ") required not defined " for a null element. */
void RequireNode(const rapidxml::xml_node<>* element, const std::string& file, int line, const std::string& name);

/** The path without its trailing '/' or '\' characters. */
std::string StripTrailingSeparators(const std::string& path);

/** The text before the last separator of the stripped path, with every '/' written '\'; empty when
    there is no separator. */
std::string ParentFolder(const std::string& path);

/** The most copies one array node (or one multi-param range) may make: a description that asks
    for more is refused rather than left to take all memory. */
constexpr std::size_t kMaxArrayCopies = 10000;

/** The standard conversions with the standard library's own error texts ("invalid stoi argument",
    "stoi argument out of range", and the same for stof). */
int StrictStoi(const std::string& text);
float StrictStof(const std::string& text);

/** std::stof read in C form whatever the process's locale: the same value, the same exceptions
    with std::stof's own text ("stof"). */
float CStof(const std::string& text);

/** A single number read back from a file this plug-in wrote (bounds, velocity profiles, editor
    state): StrictStof in C form, and also a decimal comma in place of the point ("0,500000"),
    as such files took under a decimal-comma locale. */
float StoredStof(const std::string& text);

/** A number a description gives for an integer (a position, a size, a range end) as that
    integer, cut toward zero. NaN or a value outside the 32-bit range throws Velmora::CException
    `what` + " is out of range: " + the value. */
std::int32_t CheckedInt32(double value, const std::string& what);

/** Kind 1: the letter 'a' + value; kind 2: 'A' + value; otherwise the value in decimal. */
std::string FormatAliasValue(int value, int kind);

/** One copy of a repeated description node: its aliases and the node whose content is built. */
using AliasCopy = std::pair<std::map<std::string, std::string>, const rapidxml::xml_node<>*>;

/** Expands an array node (its groups, "replace" ranges and items) into the ordered list of copies;
    the range expressions are evaluated over the record's numeric constants. Description errors,
    range ends and alias values outside the 32-bit range and more than kMaxArrayCopies copies
    throw Velmora::CException. */
std::vector<AliasCopy> ReplaceNodeGetListOfAliasMap(const rapidxml::xml_node<>* arrayNode,
                                                    const SmartComponentAttribute& record);

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
