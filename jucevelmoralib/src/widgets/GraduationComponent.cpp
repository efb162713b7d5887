/*
 * Turns a value range into a list of marks, each a pixel position and a value, and paints them as
 * ticks with text. Create gets the range from a parameter's controller or from the element's own
 * attributes. ComputeMarks rebuilds the whole list after loading, on resize and in the setters;
 * painting just walks through it. The size found at loading is the reference by which padding and
 * fonts grow or shrink later.
 */
#include "jucevelmoralib/src/widgets/GraduationComponent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "basictools/CException.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// The index of a name is passed on as the Style value, so this order must match the enum:
// "left-to-right" is index 2, kLeftToRight.
constexpr std::array<const char*, 4> kStyles{"bottom-to-top", "top-to-bottom", "left-to-right", "right-to-left"};

const std::string kElementGraduation = "graduation";
const std::string kAttrPadding = "padding";
const std::string kAttrMappingType = "mapping-type";
const std::string kAttrMappingMin = "mapping-min";
const std::string kAttrMappingMax = "mapping-max";
const std::string kAttrMappingPrecision = "mapping-precision";
const std::string kAttrGraduationStep = "graduation-step";
const std::string kAttrMinDistance = "min-distance";
const std::string kAttrFactor = "factor";
const std::string kAttrStyle = "style";

} // namespace

void GraduationComponent::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementGraduation,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrPadding, kAttrMappingType, kAttrMappingMin, kAttrMappingMax, kAttrMappingPrecision,
                  kAttrGraduationStep, kAttrMinDistance, kAttrFactor, kAttrStyle}));
}

GraduationComponent* GraduationComponent::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const WidgetAttributeReader reader(element, record, true);
    const auto padding = static_cast<std::int32_t>(reader.Expression(kAttrPadding, 0.0));
    MappingTools::Mapping mapping;
    // A linear curve is set in advance, so the mapping has one even when no controller comes back
    // below.
    mapping.mCurve = CreatePotardMapping("linear");
    const bool mapped = reader.Has(kAttrMappingType) || reader.Has(kAttrMappingMin) || reader.Has(kAttrMappingMax);
    if (const rapidxml::xml_attribute<>* param = element->first_attribute(kAttrParam.c_str())) {
        // The parameter brings its own range and curve, so explicit ones would contradict it and
        // are refused. A precision is still allowed.
        if (mapped)
            HARVEN_THROW("Graduation component " + name +
                         ": can't define mapping-type, mapping-min or mapping-max if param is defined.");
        const ParametersAttribute read = ReadParameterAttribute(element, name, param, record);
        // The controller is only asked for its mapping: the graduation keeps no binding.
        std::unique_ptr<IParameterController> controller(
            builder.CreateParameterController(static_cast<std::uint32_t>(read.mParamId), nullptr, nullptr));
        if (controller != nullptr)
            mapping = controller->GetMapping();
    } else {
        mapping.mMin = static_cast<float>(reader.Expression(kAttrMappingMin, 0.0));
        mapping.mMax = static_cast<float>(reader.Expression(kAttrMappingMax, 1.0));
        mapping.mCurve = CreatePotardMapping(reader.Text(kAttrMappingType, "linear"));
        mapping.mPrecision = mapping.mFinePrecision = -1;
    }
    // Applies after both branches, so an explicit precision also replaces the one taken from a
    // parameter.
    if (reader.Has(kAttrMappingPrecision))
        mapping.mPrecision = mapping.mFinePrecision =
            static_cast<std::int32_t>(reader.Expression(kAttrMappingPrecision, -1.0));
    const auto step = static_cast<float>(reader.Expression(kAttrGraduationStep, 0.1));
    const auto minDistance = static_cast<std::int32_t>(reader.Expression(kAttrMinDistance, 15.0));
    const auto factor = static_cast<float>(reader.Expression(kAttrFactor, 1.0));
    const std::string styleText = reader.Text(kAttrStyle, kStyles[0]);
    const auto found = std::find(kStyles.begin(), kStyles.end(), styleText);
    // An unknown style must stop here; otherwise the end iterator would yield index 4, which no
    // Style value has.
    if (found == kStyles.end())
        HARVEN_THROW("Graduation component " + name + ": unknown style '" + styleText + "'.");
    return new GraduationComponent(name, padding, mapping, step, static_cast<std::int32_t>(found - kStyles.begin()),
                                   factor, minDistance);
}

// No marks are computed here, as they depend on the component's size; the list stays empty until
// loading, a resize or a setter.
GraduationComponent::GraduationComponent(const std::string& name, std::int32_t padding,
                                         const MappingTools::Mapping& mapping, float step, std::int32_t style,
                                         float factor, std::int32_t minDistance)
    : SmartComponent(name), mPadding(padding), mMapping(mapping), mStep(step), mStyle(style), mFactor(factor),
      mMinDistance(minDistance)
{
}

// Like the other setters, it rebuilds the marks at once, because painting takes its positions from
// the list and not from the step.
void GraduationComponent::SetGraduationStep(float step)
{
    mStep = step;
    ComputeMarks();
}

void GraduationComponent::SetMapping(const MappingTools::Mapping& mapping)
{
    mMapping = mapping;
    ComputeMarks();
}

void GraduationComponent::SetPadding(std::int32_t padding)
{
    mPadding = padding;
    ComputeMarks();
}

void GraduationComponent::SetStyle(std::int32_t style)
{
    mStyle = style;
    ComputeMarks();
}

// Places the two end marks and, between them, marks at multiples of the step, leaving out those
// that would crowd their neighbours. Positions run along the height or the width, depending on the
// style.
void GraduationComponent::ComputeMarks()
{
    mMarks.clear();
    const int length = IsHorizontal() ? getWidth() : getHeight();
    const int loadLength = IsHorizontal() ? mLoadWidth : mLoadHeight;
    // Until the loading size is known the scale stays 1, which is also the case during the first
    // call from UpdateAfterChildrenLoading.
    float scale = 1.0f;
    if (mLoadWidth != 0 && mLoadHeight != 0 && loadLength != 0)
        scale = static_cast<float>(length) / static_cast<float>(loadLength);
    // A component with no length now would give 0, which is replaced by 1.
    if (scale == 0.0f)
        scale = 1.0f;
    // For a length of 200 and a padding of 10 at scale 1, usable is 180 and the marks run from 10
    // to 190. At twice the loading size the padding counts as 20, giving 20 to 380.
    const int usable = static_cast<int>(static_cast<float>(length) - 2.0f * static_cast<float>(mPadding) * scale);
    const int start = static_cast<int>(static_cast<float>(mPadding) * scale);
    const int end = usable + start;
    // Pixels grow down and to the right, so these two styles put the minimum at the larger
    // coordinate.
    const bool reversed = mStyle == kBottomToTop || mStyle == kRightToLeft;
    const int pMin = reversed ? end : start;
    const int pMax = reversed ? start : end;

    const float vMin = mMapping.FromNormalized(0.0f);
    const float vMax = mMapping.FromNormalized(1.0f);
    // The step takes the direction of the range, so a mapping that falls from 1 to 0 is walked
    // downwards.
    const float step = vMin > vMax ? -mStep : mStep;
    mMarks.push_back({pMin, vMin * mFactor});
    // A step of 0 would never reach the end: only the two end marks are drawn.
    if (step != 0.0f) {
        // Starts on a whole multiple of the step rather than at vMin. From 0.25 with a step of
        // 0.1, truncation gives 0.2, which lies before the range, so the next lines move it to
        // 0.3. A multiple equal to vMin is skipped as well, since that mark is already there.
        float v = std::trunc(vMin / step) * step;
        if (!(mMapping.ToNormalized(v) > 0.0f))
            v += step;
        const float lo = std::min(vMin, vMax);
        const float hi = std::max(vMin, vMax);
        if (lo < v) {
            // The first test ends a rising walk, the second a falling one, where the step is
            // negative.
            for (float w = v; w < hi && lo < w + step; w += step) {
                // Going through the mapping puts each mark where its curve has that value, so a
                // curve that is not linear gives uneven spacing.
                const int offset = static_cast<int>(static_cast<float>(usable) * mMapping.ToNormalized(w));
                const int position = reversed ? pMin - offset : pMin + offset;
                // Distance is measured from the last mark kept, not the last one tried. With marks
                // every 10 pixels and a minimum of 15, the one at 10 is dropped and the one at 20
                // stays.
                if (mMarks.empty() || std::abs(position - mMarks.back().position) > mMinDistance)
                    mMarks.push_back({position, w * mFactor});
            }
        }
    }
    // The end mark takes priority over a close neighbour. The size test protects the first mark,
    // so the list ends up with at least two entries, even on a very short scale.
    if (mMarks.size() > 1 && std::abs(mMarks.back().position - pMax) < mMinDistance)
        mMarks.pop_back();
    mMarks.push_back({pMax, vMax * mFactor});
}

// The size at this moment becomes the reference for later scaling.
void GraduationComponent::UpdateAfterChildrenLoading()
{
    ComputeMarks();
    mLoadHeight = getHeight();
    mLoadWidth = getWidth();
}

void GraduationComponent::ResizeSmartChildren()
{
    ComputeMarks();
}

void GraduationComponent::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    g.setColour(GetTextColour());
    const juce::Justification justification = GetJustification();
    if (!IsHorizontal()) {
        // Ratio of the present height to the one at loading; the fallback of 1 avoids dividing by
        // zero.
        const float a = mLoadHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mLoadHeight) : 1.0f;
        juce::Font font = GetScaledFont();
        font.setHeight(font.getHeight() * a);
        g.setFont(font);
        // Ticks are 8 pixels long at the loading size and scale with the height.
        const int b = static_cast<int>(8.0f * a);
        const float fontHeight = font.getHeight() * a;
        // Left-justified text puts the ticks on the left edge; any other justification puts them
        // on the right edge.
        const bool left = (justification.getFlags() & juce::Justification::left) != 0;
        for (const Mark& mark : mMarks) {
            const std::string text = PotardMappingUtils::FormatValue(mMapping, mark.value, false);
            const int y = static_cast<int>(static_cast<float>(mark.position) - 0.5f * fontHeight);
            if (left) {
                g.drawRect(0, mark.position, b, 1, 1);
                // Leaves a gap of half a tick: a tick of 8 pixels makes the text start at 12. The
                // other branch keeps the same gap on its side.
                const int x = static_cast<int>(1.5f * static_cast<float>(b));
                g.drawText(text, x, y, getWidth() - x, static_cast<int>(fontHeight), justification, false);
            } else {
                g.drawRect(getWidth() - b, mark.position, b, 1, 1);
                g.drawText(text, 0, y, static_cast<int>(static_cast<float>(getWidth() - b) - 0.5f * static_cast<float>(b)),
                           static_cast<int>(fontHeight), justification, false);
            }
        }
    } else {
        juce::Font font = GetScaledFont();
        // A width of 0 at loading leaves the font as it is instead of dividing by zero.
        if (mLoadWidth > 0)
            font.setHeight(font.getHeight() * static_cast<float>(getWidth()) / static_cast<float>(mLoadWidth));
        g.setFont(font);
        for (const Mark& mark : mMarks) {
            const std::string text = PotardMappingUtils::FormatValue(mMapping, mark.value, false);
            const int lw = static_cast<int>(font.getStringWidthFloat(text));
            g.drawRect(mark.position, 0, 1, 2, 1);
            // Shifting by half the text width centres the label on its tick.
            g.drawText(text, mark.position - lw / 2, 0, lw, getHeight(), justification, false);
        }
    }
}

} // namespace Velmora::JuceVelmoraLib
