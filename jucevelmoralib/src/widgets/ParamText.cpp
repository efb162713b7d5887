/*
 * Registers an element whose factory resolves the parameter id and creates the view, which copies
 * the controller's value text into the component. The constructor sets no text, so it first
 * appears with a call to UpdateViewFromModel.
 */
#include "jucevelmoralib/src/widgets/ParamText.h"

#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

ParamText::ParamText(const std::string& name, std::uint32_t paramId, UIBuilder& builder)
    : SmartComponent(name), IViewControlled(&builder, paramId, this)
{
}

void ParamText::RegisterElements()
{
    const ElementTable::Factory create = [](const rapidxml::xml_node<>* element, const std::string& name,
                                            UIBuilder& builder) -> SmartComponent* {
        const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
        return new ParamText(name, static_cast<std::uint32_t>(params.mParamId), builder);
    };
    ElementTable::Instance().RegisterElement(WidgetElementNames::kParamText, create);
}

void ParamText::UpdateViewFromModel(std::uint32_t)
{
    IParameterController* controller = GetParameterController(0);
    // Without a controller the previous text stays and no repaint is asked for.
    if (controller == nullptr)
        return;
    // The controller does the formatting, so no unit or range is kept here.
    SetText(controller->GetValueText());
    repaint();
}

} // namespace Velmora::JuceVelmoraLib
