/*
 * Builds a text view from an XML element and refreshes it from its parameter's controller. Create
 * resolves the parameter id, the constructor binds the view to it, and UpdateViewFromModel fetches
 * the text again on each call.
 */
#include "jucevelmoralib/src/widgets/ParamTextDisplay.h"

#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

void ParamTextDisplay::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kParamText,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}.Add(CommonComponentAttributeNames()).Add(ParameterAttributeNames()));
}

ParamTextDisplay* ParamTextDisplay::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                           UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    return new ParamTextDisplay(name, builder, static_cast<std::uint32_t>(params.mParamId));
}

ParamTextDisplay::ParamTextDisplay(const std::string& name, UIBuilder& builder, std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(&builder, paramId, this)
{
    // Fills the text at once, so the display isn't blank until the parameter first changes. The
    // controller must therefore be reachable as soon as the base classes are constructed.
    UpdateViewFromModel(paramId);
}

void ParamTextDisplay::UpdateViewFromModel(std::uint32_t)
{
    // The id passed in is ignored, as the view is bound to a single parameter.
    SetText(GetParameterController(0)->GetValueText());
    repaint();
}

} // namespace Velmora::JuceVelmoraLib
