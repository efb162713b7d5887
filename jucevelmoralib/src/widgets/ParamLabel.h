#pragma once
// A parameter shown as an integer mapped linearly from [0, 1] onto a range, then a space and a
// unit ("10010 Hz"), drawn by the common painting as the component's text.

#include <cstdint>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class ParamLabel : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static ParamLabel* Create(const rapidxml::xml_node<>* element, const std::string& name,
                              DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    ParamLabel(const std::string& name, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId, std::string unit,
               std::int32_t minValue, std::int32_t maxValue);

    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    std::uint32_t mParamId;
    std::string mUnit;
    std::int32_t mMinValue;
    std::int32_t mMaxValue;
};

} // namespace Velmora::JuceVelmoraLib
