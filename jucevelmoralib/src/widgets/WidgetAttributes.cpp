/*
 * Reads typed values out of a UI description element and applies the parameter bindings of a
 * finished widget. The typed readers share one pattern: Find locates the attribute, a missing one
 * yields the caller's fallback, and a present one is converted even if its text is empty.
 * ApplyParametersAttribute must run after the widget is constructed, because it calls into the
 * widget's view interface. FrameCountFromFileName stands apart and works on a path alone.
 */
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

#include <cctype>


#include "basictools/ArithmeticExpression.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Velmora::JuceVelmoraLib {

// The record is kept by reference and must outlive the reader. The style stays null for a null
// element or with elementOnly, which limits lookups to the element itself.
WidgetAttributeReader::WidgetAttributeReader(const rapidxml::xml_node<>* element,
                                             const DeclarativeUI::SmartComponentAttribute& record, bool elementOnly)
    : mElement(element), mRecord(record)
{
    if (!elementOnly && element != nullptr)
        mStyle = DeclarativeUI::GetPredefinedStyle(element->first_attribute(DeclarativeUI::kAttrPredefinedStyle.c_str()),
                                                   record.mPredefinedStyles);
}

const rapidxml::xml_attribute<>* WidgetAttributeReader::Find(const std::string& name) const
{
    return DeclarativeUI::GetAttribute(name, mElement, mStyle);
}

std::string WidgetAttributeReader::ElementName() const
{
    return mElement != nullptr ? std::string(mElement->name(), mElement->name_size()) : std::string();
}

std::string WidgetAttributeReader::Text(const std::string& name, const std::string& fallback) const
{
    const rapidxml::xml_attribute<>* attribute = Find(name);
    // Copies by stored length and replaces no constants; ConstantText is the variant that does.
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : fallback;
}

std::string WidgetAttributeReader::ConstantText(const std::string& name, const std::string& fallback) const
{
    const rapidxml::xml_attribute<>* attribute = Find(name);
    return attribute != nullptr ? DeclarativeUI::ReplaceConstants(attribute->value(), mRecord.mStringConstants)
                                : fallback;
}

bool WidgetAttributeReader::Bool(const std::string& name, bool fallback) const
{
    const rapidxml::xml_attribute<>* attribute = Find(name);
    return attribute != nullptr ? xml_tools::ReadAttribute(attribute, ElementName()) : fallback;
}

int WidgetAttributeReader::Integer(const std::string& name, int fallback) const
{
    const rapidxml::xml_attribute<>* attribute = Find(name);
    return attribute != nullptr ? StrictStoi(attribute->value()) : fallback;
}

float WidgetAttributeReader::Float(const std::string& name, float fallback) const
{
    const rapidxml::xml_attribute<>* attribute = Find(name);
    return attribute != nullptr ? StrictStof(attribute->value()) : fallback;
}

double WidgetAttributeReader::Expression(const std::string& name, double fallback) const
{
    const rapidxml::xml_attribute<>* attribute = Find(name);
    return attribute != nullptr ? ArithmeticExpression::evaluate(attribute->value(), mRecord.mNumericConstants)
                                : fallback;
}

juce::Colour WidgetAttributeReader::Colour(const std::string& name, juce::Colour fallback) const
{
    const rapidxml::xml_attribute<>* attribute = Find(name);
    return attribute != nullptr ? GetColourFromAttribute(attribute, mRecord) : fallback;
}

// Takes the digits between the last underscore and the extension: "skins/knob_64.png" becomes
// "skins/knob_64", then "64", then 64. A leading sign is accepted, so "knob_-1.png" also returns
// -1 and cannot be told from a name without a count.
int FrameCountFromFileName(const std::string& path)
{
    std::string stem = path;
    const std::size_t separator = stem.find_last_of("/\\");
    const std::size_t dot = stem.find_last_of('.');
    // A dot counts as an extension only after the last separator. In "v1.2/knob_64" the dot
    // belongs to the folder, and cutting there would lose the count.
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        stem.erase(dot);
    const std::size_t underscore = stem.find_last_of('_');
    if (underscore == std::string::npos)
        return -1;
    const std::string tail = stem.substr(underscore + 1);
    if (tail.empty())
        return -1;
    const bool signed_ = tail[0] == '-' || tail[0] == '+';
    if (signed_ && tail.size() == 1)
        return -1;
    // This also rejects an underscore found in a folder name: "my_skin/knob.png" leaves
    // "skin/knob", which is not a number. The cast is needed because isdigit is undefined for
    // negative char values.
    for (std::size_t i = signed_ ? 1 : 0; i < tail.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(tail[i])) == 0)
            return -1;
    return StrictStoi(tail);
}


// The element must not be null, as it is dereferenced directly. The steps are independent of each
// other: a missing id list, macro attribute or tooltip name skips just its own step.
void ApplyParametersAttribute(const rapidxml::xml_node<>* element, const std::string& name,
                              const DeclarativeUI::SmartComponentAttribute& record,
                              const DeclarativeUI::ParametersAttribute& params, DeclarativeUI::IViewControlled& view)
{
    if (!params.mIds.empty())
        view.ChangeParams(params.mIds);
    if (const rapidxml::xml_attribute<>* macro = element->first_attribute(DeclarativeUI::kAttrMacroParamId.c_str())) {
        // Looked up like a parameter name, never as an internal one: the bare element carries no
        // "internal" attribute.
        rapidxml::xml_node<> bare(rapidxml::node_element);
        const DeclarativeUI::ParametersAttribute tooltip =
            DeclarativeUI::ReadParameterAttribute(&bare, name, macro, record);
        // -1 means that no parameter was found. It has to be filtered before the cast, which would
        // turn it into 4294967295.
        if (tooltip.mParamId != -1)
            view.SetMacroParam(static_cast<std::uint32_t>(tooltip.mParamId));
    }
    const WidgetAttributeReader reader(element, record);
    // The macro id above is taken from the element alone, whereas this reader also consults the
    // predefined style. Testing for presence first leaves the view's tooltip text untouched when
    // the attribute is absent.
    if (reader.Has(DeclarativeUI::kAttrParamTooltipName))
        view.SetTooltipText(reader.ConstantText(DeclarativeUI::kAttrParamTooltipName));
}

} // namespace Velmora::JuceVelmoraLib
