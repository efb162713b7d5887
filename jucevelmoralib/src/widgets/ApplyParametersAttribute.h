#pragma once
// The step every parameter-bound widget's creator runs once the widget exists: the whole id list
// of the element bound, the macro parameter of its tooltip and its own tooltip name.

#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"

namespace Velmora::JuceVelmoraLib {

/** Rebinds `view` to every id of `params` (when it lists any), binds "macro-param-id" (element
    only) as its tooltip parameter and sets "param-tooltip-name" (element or style, constants
    replaced) as its tooltip name. Description errors throw Velmora::CException. */
void ApplyParametersAttribute(const rapidxml::xml_node<>* element, const std::string& componentName,
                              const DeclarativeUI::SmartComponentAttribute& record,
                              const DeclarativeUI::ParametersAttribute& params, DeclarativeUI::IViewControlled& view);

} // namespace Velmora::JuceVelmoraLib
