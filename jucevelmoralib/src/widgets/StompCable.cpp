#include "jucevelmoralib/src/widgets/StompCable.h"

#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

StompCable* StompCable::Create(const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder&)
{
    const rapidxml::xml_attribute<>* from = element->first_attribute("from-slot");
    const rapidxml::xml_attribute<>* to = element->first_attribute("to-slot");
    xml_tools::RequireAttribute(from, __FILE__, __LINE__, "from-slot");
    xml_tools::RequireAttribute(to, __FILE__, __LINE__, "to-slot");
    return new StompCable(name, StrictStoi(from->value()), StrictStoi(to->value()));
}

} // namespace Velmora::JuceVelmoraLib
