#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/CException.h"
#include "basictools/PathTools.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

rapidxml::xml_attribute<>* GetAttribute(const std::string& name, const rapidxml::xml_node<>* element,
                                        const rapidxml::xml_node<>* style)
{
    if (element == nullptr)
        HARVEN_THROW_AT("Node null when accessing to attribute " + name,
                        "Velmora::JuceVelmoraLib::DeclarativeUI::GetAttribute");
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
    if (result.empty())
        return result;
    for (const auto& constant : constants)
        result = ReplaceAll(result, constant.first, transform(constant.second));
    return result;
}

std::string ReplaceConstants(const std::string& text, const std::map<std::string, std::string>& constants)
{
    return ReplaceConstants(text, constants, [](const std::string& value) { return value; });
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
