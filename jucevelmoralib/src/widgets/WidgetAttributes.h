#pragma once
// What every widget's Create reads its element with: attribute lookup on the element and then on
// its predefined style, the strict readers of booleans, numbers, expressions, texts and colours,
// and the step every parameter-bound widget runs after constructing itself.

#include <string>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class IViewControlled;
}

using DeclarativeUI::StrictStof;
using DeclarativeUI::StrictStoi;

/** Reads one element's attributes: on the element, then (unless `elementOnly`) on the style its
    "predefined-style" names. Every reader throws the description errors of its value kind. */
class WidgetAttributeReader
{
public:
    WidgetAttributeReader(const rapidxml::xml_node<>* element, const DeclarativeUI::SmartComponentAttribute& record,
                          bool elementOnly = false);

    const rapidxml::xml_attribute<>* Find(const std::string& name) const;
    bool Has(const std::string& name) const { return Find(name) != nullptr; }
    /** The value as written; `fallback` when absent. */
    std::string Text(const std::string& name, const std::string& fallback = {}) const;
    /** The value with the description's text constants replaced. */
    std::string ConstantText(const std::string& name, const std::string& fallback = {}) const;
    /** Strictly "0" or "1". */
    bool Bool(const std::string& name, bool fallback) const;
    int Integer(const std::string& name, int fallback) const;
    float Float(const std::string& name, float fallback) const;
    /** An arithmetic expression over the description's numeric constants. */
    double Expression(const std::string& name, double fallback) const;
    /** A colour name or hexadecimal ARGB; `fallback` when absent. */
    juce::Colour Colour(const std::string& name, juce::Colour fallback) const;

    const rapidxml::xml_node<>* Element() const { return mElement; }
    const rapidxml::xml_node<>* Style() const { return mStyle; }
    std::string ElementName() const;
    const DeclarativeUI::SmartComponentAttribute& Record() const { return mRecord; }

private:
    const rapidxml::xml_node<>* mElement;
    const rapidxml::xml_node<>* mStyle = nullptr;
    const DeclarativeUI::SmartComponentAttribute& mRecord;
};

/** The frame count a strip's file name carries after its last "_" ("knob_64.png": 64); -1 when
    the name carries none. */
int FrameCountFromFileName(const std::string& path);

/** After a bound widget is constructed: rebinds it to the whole id list of `params` (when there
    is one), binds "macro-param-id" as its tooltip parameter and sets "param-tooltip-name" as the
    binding's tooltip name. */
void ApplyParametersAttribute(const rapidxml::xml_node<>* element, const std::string& name,
                              const DeclarativeUI::SmartComponentAttribute& record,
                              const DeclarativeUI::ParametersAttribute& params, DeclarativeUI::IViewControlled& view);

/** Registers a bound widget with the description's parameter tooltip manager, when there is one
    and the parameter attributes ask for the tooltip. */
template <class Widget>
void RecordParameterTooltip(const DeclarativeUI::SmartComponentAttribute& record,
                            const DeclarativeUI::ParametersAttribute& params, Widget* widget)
{
    if (record.mParamTooltipManager != nullptr && params.mParamTooltip)
        record.mParamTooltipManager->RecordComponent(widget, static_cast<DeclarativeUI::IViewControlled*>(widget));
}

} // namespace Velmora::JuceVelmoraLib
