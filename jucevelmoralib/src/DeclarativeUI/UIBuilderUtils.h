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

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
