/*
 * Builds a cable component from an XML element whose two slot numbers are mandatory, and offers
 * the list of attribute names that its registration in Stomps.cpp passes on.
 */
#include "jucevelmoralib/src/widgets/StompCable.h"

#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

namespace {

const std::string kAttrFromSlot = "from-slot";
const std::string kAttrToSlot = "to-slot";

} // namespace

const DeclarativeUI::AttributeNames& StompCable::Attributes()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const DeclarativeUI::AttributeNames names = DeclarativeUI::AttributeNames{}
                                                           .Add(DeclarativeUI::CommonComponentAttributeNames())
                                                           .Add({kAttrFromSlot, kAttrToSlot});
    return names;
}

StompCable* StompCable::Create(const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder&)
{
    const rapidxml::xml_attribute<>* from = element->first_attribute(kAttrFromSlot.c_str());
    const rapidxml::xml_attribute<>* to = element->first_attribute(kAttrToSlot.c_str());
    // first_attribute returns null for a missing attribute, so both checks must precede the
    // value() calls below.
    xml_tools::RequireAttribute(from, __FILE__, __LINE__, kAttrFromSlot);
    xml_tools::RequireAttribute(to, __FILE__, __LINE__, kAttrToSlot);
    return new StompCable(name, StrictStoi(from->value()), StrictStoi(to->value()));
}

} // namespace Velmora::JuceVelmoraLib
