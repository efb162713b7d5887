#pragma once
// A read-only text bound to one parameter: it always shows the parameter's value text (an item
// name, or the formatted value with its unit), drawn with the component's text attributes.

#include <cstdint>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class ParamTextDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /** The creator of "paramtext". */
    static ParamTextDisplay* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                    DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    ParamTextDisplay(const std::string& name, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId);

    void UpdateViewFromModel(std::uint32_t paramId) override;
};

} // namespace Velmora::JuceVelmoraLib
