#pragma once
// ParamText: the value text of one parameter ("paramtext" with "param"), drawn with the
// component's own text attributes and kept up to date from the parameter.

#include <string>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class ParamText : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamText(const std::string& name, std::uint32_t paramId, DeclarativeUI::UIBuilder& builder);

    static void RegisterElements();
    void UpdateViewFromModel(std::uint32_t paramId) override;
};

} // namespace Velmora::JuceVelmoraLib
