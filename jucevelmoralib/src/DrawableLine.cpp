/*
 * Parses a line or arrow from XML into fractions of the owner's size and draws it scaled to the
 * size at paint time. The owner's width and height must be set before parsing, because
 * SetRelPoints and the arrow sizes divide by them. Draw multiplies the same fractions by the
 * current size, so a resize needs no new parsing.
 */
#include "jucevelmoralib/src/DrawableLine.h"

#include <cstdlib>

#include "basictools/NumberText.h"
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

DrawableLine::DrawableLine(const std::string& name)
{
    mName = name;
}

void DrawableLine::GetDrawableLineAttribute(const rapidxml::xml_node<>* element, DrawableLine* line,
                                            const SmartComponentAttribute& record)
{
    line->CheckParentBounds();
    const rapidxml::xml_node<>* style =
        GetPredefinedStyle(element->first_attribute(kAttrPredefinedStyle.c_str()), record.mPredefinedStyles);
    std::int32_t points[4] = {};
    // Both x names come before the y names to match the parameter order of SetRelPoints; the loop
    // index ties each name to its slot in points.
    const std::string* const names[4] = {&kAttrX1, &kAttrX2, &kAttrY1, &kAttrY2};
    for (int i = 0; i < 4; ++i) {
        const rapidxml::xml_attribute<>* a = GetAttribute(*names[i], element, style);
        xml_tools::RequireAttribute(a, "Velmora::JuceVelmoraLib::DrawableLine::GetDrawableLineAttribute", __LINE__,
                                    *names[i]);
        // Coordinates may be expressions over the record's numeric constants; the text passed
        // along names the attribute and the line.
        points[i] = CheckedInt32(ArithmeticExpression::evaluate(a->value(), record.mNumericConstants),
                                 *names[i] + " of line " + line->mName);
    }
    line->SetRelPoints(points[0], points[1], points[2], points[3]);
    if (const auto* a = GetAttribute(kAttrLineColor, element, style))
        line->mLineColour = GetColourFromAttribute(a, record);
    if (const auto* a = GetAttribute(kAttrLineThickness, element, style))
        line->mThickness = static_cast<float>(Velmora::NumberText::ReadLeading(a->value()));
    const auto* arrowWidth = GetAttribute(kAttrArrowWidth, element, style);
    const auto* arrowLength = GetAttribute(kAttrArrowLength, element, style);
    // An arrow needs both attributes; with one alone the line stays plain.
    if (arrowWidth != nullptr && arrowLength != nullptr) {
        line->mArrow = true;
        // Unlike the coordinates, arrow sizes are read as plain integers. The float divisor keeps
        // the fraction: 10 on an owner 200 wide is stored as 0.05 and drawn as 20 once the owner
        // is 400 wide.
        line->mRelArrowWidth = std::atoi(arrowWidth->value()) / static_cast<float>(line->mWidth);
        line->mRelArrowLength = std::atoi(arrowLength->value()) / static_cast<float>(line->mHeight);
    }
}

void DrawableLine::SetRelPoints(std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2)
{
    // A zero side would turn the fractions below into infinities or NaN.
    if (mWidth == 0 || mHeight == 0)
        HARVEN_THROW_AT("Parent Bounds should be defined before parsing the line",
                        "Velmora::JuceVelmoraLib::DrawableLine::SetRelPoints");
    // The float reciprocal avoids integer division: 50 of 200 pixels gives 0.25, not 0.
    mRelX1 = x1 * (1.0f / mWidth);
    mRelX2 = x2 * (1.0f / mWidth);
    mRelY1 = y1 * (1.0f / mHeight);
    mRelY2 = y2 * (1.0f / mHeight);
}

void DrawableLine::Draw(juce::Graphics& g)
{
    // Restores the caller's colour when Draw returns.
    juce::Graphics::ScopedSaveState state(g);
    g.setColour(mLineColour);
    const juce::Line<float> line(mWidth * mRelX1, mHeight * mRelY1, mWidth * mRelX2, mHeight * mRelY2);
    if (mArrow)
        g.drawArrow(line, mThickness, mWidth * mRelArrowWidth, mHeight * mRelArrowLength);
    else
        g.drawLine(line, mThickness);
}

} // namespace Velmora::JuceVelmoraLib
