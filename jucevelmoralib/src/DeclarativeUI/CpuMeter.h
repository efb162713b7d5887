#pragma once
// A small bar graph of eleven steps showing one normalised parameter, meant for the processing
// load the processor reports: a value v lights trunc(10 v + 0.5) + 1 bars. It only reads its
// parameter.

#include <cstdint>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class CpuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    CpuMeter(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);

    /** Reads a "cpumeter" element: its parameter attributes. */
    static CpuMeter* Create(const rapidxml::xml_node<>* element, const std::string& title,
                            DeclarativeUI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void PaintSmartComponent(juce::Graphics& g) override;

    /** Lit bars minus one. */
    std::int32_t GetLevel() const { return mLevel; }

private:
    std::int32_t mLevel = 0;
};

} // namespace Velmora::JuceVelmoraLib
