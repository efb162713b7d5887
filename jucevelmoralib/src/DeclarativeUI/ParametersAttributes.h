#pragma once
// What the parameter attributes of a description element ("param", "multi-param" and the
// "multiple_params" children) resolve to.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

struct ParametersAttribute
{
    std::string mName;                 ///< the parameter text after constant substitution
    std::int32_t mParamId = -1;        ///< -1: none
    std::vector<std::uint32_t> mIds;   ///< every id read, in reading order
    std::vector<std::string> mNames;   ///< one per "multi-param" entry and titled "multiple_params" entry
    bool mInternal = false;
    bool mParamTooltip = true;
};

/** Resolves the id attribute `idAttribute` of `element` through the record's parameter-name
    resolver (a decimal text is the id itself when the resolver does not know it). */
ParametersAttribute ReadParameterAttribute(const rapidxml::xml_node<>* element, const std::string& componentTitle,
                                           const rapidxml::xml_attribute<>* idAttribute,
                                           const SmartComponentAttribute& record);

/** Reads the three forms of parameter attributes of `element`. Errors throw Velmora::CException. */
ParametersAttribute GetParametersAttribute(const rapidxml::xml_node<>* element, const std::string& componentTitle,
                                           const SmartComponentAttribute& record);

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
