/*
 * Takes the parameter settings already read from an element and passes them to the finished widget
 * through IViewControlled, then adds the two tooltip settings, which it reads itself.
 */
#include "jucevelmoralib/src/widgets/ApplyParametersAttribute.h"

#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Velmora::JuceVelmoraLib {

void ApplyParametersAttribute(const rapidxml::xml_node<>* element, const std::string& componentName,
                              const DeclarativeUI::SmartComponentAttribute& record,
                              const DeclarativeUI::ParametersAttribute& params, DeclarativeUI::IViewControlled& view)
{
    using namespace DeclarativeUI;
    // With an empty list the call is left out, so the view keeps the binding it has.
    if (!params.mIds.empty())
        view.ChangeParams(params.mIds);
    if (const rapidxml::xml_attribute<>* macro = element->first_attribute("macro-param-id")) {
        // A negative id means there is no parameter to bind; without the check the cast would turn
        // -1 into 4294967295.
        const ParametersAttribute tooltipParam = ReadParameterAttribute(element, componentName, macro, record);
        if (tooltipParam.mParamId >= 0)
            view.SetMacroParam(static_cast<std::uint32_t>(tooltipParam.mParamId));
    }
    // The tooltip name may come from the predefined style, unlike the macro parameter above, which
    // is looked up on the element alone.
    const rapidxml::xml_node<>* style =
        GetPredefinedStyle(element->first_attribute("predefined-style"), record.mPredefinedStyles);
    if (const rapidxml::xml_attribute<>* name = GetAttribute("param-tooltip-name", element, style))
        view.SetTooltipText(ReplaceConstants(name->value(), record.mStringConstants));
}

} // namespace Velmora::JuceVelmoraLib
