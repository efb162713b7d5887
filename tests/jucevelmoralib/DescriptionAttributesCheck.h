#pragma once
// The attribute check of a description text as the tests report it: one line per unknown
// attribute ("rootnode/components/knob: \"text-activ\" (line 3)") or per element whose reader
// declares no list. The standard widgets and the browser's components are registered first.

#include <set>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/DescriptionAttributes.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserComponents.h"
#include "jucevelmoralib/src/widgets/StandardWidgets.h"

namespace DescriptionAttributesCheck {

inline std::vector<std::string> Unknown(std::string text, const std::set<std::string>& alsoTaken = {})
{
    namespace ui = Velmora::JuceVelmoraLib::DeclarativeUI;
    Velmora::JuceVelmoraLib::RegisterStandardWidgets();
    Velmora::JuceVelmoraLib::RegisterPresetBrowserComponents();
    text.push_back('\0');
    rapidxml::xml_document<> document;
    document.parse<rapidxml::parse_non_destructive>(text.data());
    std::vector<std::string> lines;
    for (const ui::UnknownAttribute& unknown :
         ui::CheckDescriptionAttributes(document.first_node(), text.data(), alsoTaken))
        lines.push_back(unknown.element + ": " +
                        (unknown.attribute.empty() ? "declares no attribute list" : "\"" + unknown.attribute + "\"") +
                        " (line " + std::to_string(unknown.line) + ")");
    return lines;
}

} // namespace DescriptionAttributesCheck
