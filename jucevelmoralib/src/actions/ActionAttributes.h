#pragma once
// Attribute readers shared by the action nodes.

#include <string>

#include <rapidxml/rapidxml.hpp>

#include "basictools/XmlTools.h"

namespace Velmora::JuceVelmoraLib::ActionAttributes {

/** The text of a required attribute; a missing one throws "Attribute (" + name + ") required not
    defined". */
inline std::string RequiredText(const rapidxml::xml_node<>* element, const std::string& name)
{
    const rapidxml::xml_attribute<>* attribute = element->first_attribute(name.c_str());
    xml_tools::RequireAttribute(attribute, __FILE__, __LINE__, name);
    return attribute->value();
}

} // namespace Velmora::JuceVelmoraLib::ActionAttributes
