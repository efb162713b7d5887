/*
 * Registers the label's XML element, builds the label from its attributes and turns the
 * parameter's normalised value into the text to draw. Create reads the unit and both bounds once,
 * and the label keeps them for its lifetime. From then on UpdateViewFromModel rebuilds the whole
 * text, first from the constructor and later on each call for a new value.
 */
#include "jucevelmoralib/src/widgets/ParamLabel.h"

#include <cstdlib>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

/** A required bound: the decimal prefix of its text (leading blanks, a sign, digits), 0 without
    digits. */
std::int32_t RequiredBound(const WidgetAttributeReader& reader, const std::string& name)
{
    // A missing bound throws, so a label cannot be built with a half-defined range. Text after the
    // digits is dropped: "20k" gives 20 and "-12.7" gives -12.
    if (!reader.Has(name))
        HARVEN_THROW("Attribute (" + name + ") required not defined");
    return static_cast<std::int32_t>(std::strtol(reader.Text(name).c_str(), nullptr, 10));
}

const std::string kElementParamLabel = "param-label";
const std::string kAttrUnit = "unit";

} // namespace

void ParamLabel::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementParamLabel,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrUnit, kAttrMinVal, kAttrMaxVal}));
}

ParamLabel* ParamLabel::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record);
    const std::string unit = reader.ConstantText(kAttrUnit);
    const std::int32_t minValue = RequiredBound(reader, kAttrMinVal);
    const std::int32_t maxValue = RequiredBound(reader, kAttrMaxVal);
    // The label stays owned here until the tooltip is recorded, so an exception in between frees
    // it; release then hands it to the caller.
    auto label = std::make_unique<ParamLabel>(name, builder, static_cast<std::uint32_t>(params.mParamId), unit,
                                              minValue, maxValue);
    RecordParameterTooltip(record, params, label.get());
    return label.release();
}

ParamLabel::ParamLabel(const std::string& name, UIBuilder& builder, std::uint32_t paramId, std::string unit,
                       std::int32_t minValue, std::int32_t maxValue)
    : SmartComponent(name), IViewControlled(&builder, paramId, this), mParamId(paramId), mUnit(std::move(unit)),
      mMinValue(minValue), mMaxValue(maxValue)
{
    // Sets the first text. The unit and bounds it needs are already initialised, as member
    // initialisers run before this body.
    UpdateViewFromModel(paramId);
}

void ParamLabel::UpdateViewFromModel(std::uint32_t)
{
    const float value = GetParameterController(mParamId)->GetValue();
    // The cast cuts toward zero instead of rounding: with bounds -10 and 10, a value of 0.49 gives
    // -0.2 and shows 0.
    const auto shown = static_cast<std::int32_t>(static_cast<float>(mMaxValue - mMinValue) * value +
                                                 static_cast<float>(mMinValue));
    SetText(std::to_string(shown) + " " + mUnit);
    repaint();
}

} // namespace Velmora::JuceVelmoraLib
