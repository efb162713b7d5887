#pragma once
// A plain component of an effect chain's picture that carries the slots it joins.

#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/AttributeNames.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class StompCable : public DeclarativeUI::SmartComponent
{
public:
    static StompCable* Create(const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder& builder);
    /** The attribute names Create reads. */
    static const DeclarativeUI::AttributeNames& Attributes();

    StompCable(const std::string& name, int fromSlot, int toSlot) : SmartComponent(name), mFromSlot(fromSlot), mToSlot(toSlot) {}
    int GetFromSlot() const { return mFromSlot; }
    int GetToSlot() const { return mToSlot; }

private:
    int mFromSlot;
    int mToSlot;
};

} // namespace Velmora::JuceVelmoraLib
