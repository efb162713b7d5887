/*
 * Keeps a curve in step with a row of draggable pins. Pins report their moves to the editor, which
 * first renews the pixel limits of the neighbouring pins and then rebuilds two paths, the line and
 * the filled area, for painting. Child order is curve order throughout: neighbours, first pin and
 * last pin all go by position in the child list. Hidden pins stay in that list as spares but add
 * no point to the line. Limits and paths are in pixels, so both are worked out again after a
 * resize.
 */
#include "jucevelmoralib/src/widgets/BasicCurveEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/XYParameterPin.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

/** The leading decimal integer of the attribute; `fallback` when absent. */
int LeadingInteger(const rapidxml::xml_node<>* element, const std::string& name, int fallback)
{
    // std::atoi stops at the first character that is not a digit, so "12px" gives 12. Text without
    // a leading number gives 0, not the fallback.
    const rapidxml::xml_attribute<>* attribute = element->first_attribute(name.c_str());
    return attribute == nullptr ? fallback : std::atoi(attribute->value());
}

/** A pixel limit of a pin's corner: -1 when negative or past the parent's width. */
int LimitOrNone(int x, const juce::Component& pin)
{
    // In a parent 200 wide, 200 is kept while 201 and -1 give no limit. Without a parent only the
    // negative check applies.
    const juce::Component* parent = pin.getParentComponent();
    if (x < 0 || (parent != nullptr && x > parent->getWidth()))
        return XYParameterPin::kNoLimit;
    return x;
}

const std::string kElementBasicCurveEditor = "basiccurveeditor";
const std::string kAttrSeqXAxisConstraint = "seqxaxisconstraint";
const std::string kAttrFirstXAxisFixed = "firstxaxisfixed";
const std::string kAttrLastXAxisFixed = "lastxaxisfixed";
const std::string kAttrGapSize = "gap-size";

} // namespace

void BasicCurveEditor::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementBasicCurveEditor,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        Attributes());
}

const AttributeNames& BasicCurveEditor::Attributes()
{
    static const AttributeNames names =
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add({kAttrSeqXAxisConstraint, kAttrFirstXAxisFixed, kAttrLastXAxisFixed, kAttrGapSize});
    return names;
}

BasicCurveEditor::Attribute BasicCurveEditor::GetBasicCurveAttribute(const rapidxml::xml_node<>* element)
{
    Attribute attribute;
    // Only the number 1 switches a flag on; "true" reads as 0 and leaves it off.
    attribute.orderedX = LeadingInteger(element, kAttrSeqXAxisConstraint, 0) == 1;
    attribute.firstXFixed = LeadingInteger(element, kAttrFirstXAxisFixed, 0) == 1;
    attribute.lastXFixed = LeadingInteger(element, kAttrLastXAxisFixed, 0) == 1;
    attribute.gapSize = LeadingInteger(element, kAttrGapSize, 0);
    return attribute;
}

BasicCurveEditor* BasicCurveEditor::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder&)
{
    return new BasicCurveEditor(name, GetBasicCurveAttribute(element));
}

BasicCurveEditor::BasicCurveEditor(const std::string& name, const Attribute& attribute)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mAttribute(attribute)
{
}

// Null for an index past the end as well as for a child that is not a pin, so callers test the
// result before using it.
XYParameterPin* BasicCurveEditor::GetPin(std::size_t index) const
{
    return index < GetNbSmartChildren() ? dynamic_cast<XYParameterPin*>(GetSmartChild(index)) : nullptr;
}

// Current height relative to the height at loading: 150 against 100 gives 1.5. Before loading
// there is no reference, and the scale is 1.
float BasicCurveEditor::Scale() const
{
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

// The reference height must be stored before RebuildCurve, which scales the gap by it.
void BasicCurveEditor::UpdateAfterChildrenLoading()
{
    for (std::size_t i = 0; i < GetNbSmartChildren(); ++i)
        GetSmartChild(i)->AddListener(this);
    mReferenceHeight = getHeight();
    ApplyConstraints();
    RebuildCurve();
}

// The base class moves the children first; the limits and the curve are then taken from their new
// pixel positions.
void BasicCurveEditor::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    ApplyConstraints();
    RebuildCurve();
}

void BasicCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    mModified = true;
    ApplyConstraints();
    SmartComponent::mouseDown(event);
}

void BasicCurveEditor::onSmartComponentMoved(SmartComponent* component)
{
    if (mAttribute.orderedX && component->isVisible())
        ConstrainNeighbours(component);
    mModified = true;
    RebuildCurve();
}

// Ordering runs first and the fixed ends last, so an end pin's pinned position replaces any limit
// that the ordering pass gave it.
void BasicCurveEditor::ApplyConstraints()
{
    const std::size_t count = GetNbSmartChildren();
    if (mAttribute.orderedX)
        for (std::size_t i = 0; i < count; ++i)
            if (GetSmartChild(i)->isVisible())
                ConstrainNeighbours(GetSmartChild(i));
    // Without this return, count - 1 below would wrap round to a huge index.
    if (count == 0)
        return;
    if (mAttribute.firstXFixed)
        if (XYParameterPin* first = GetPin(0)) {
            // Equal lower and upper limits leave the pin one x position, the left edge. An editor
            // narrower than the pin sets no limit instead.
            const int limit = getWidth() >= first->getWidth() ? 0 : XYParameterPin::kNoLimit;
            first->mMinX = first->mMaxX = limit;
        }
    if (mAttribute.lastXFixed)
        if (XYParameterPin* last = GetPin(count - 1))
            FixPinAtRightEdge(last, getWidth());
}

// The limit is for the pin's left corner: a pin 10 wide in an editor 200 wide is held at 190. If
// the pin is wider than the editor, the negative result becomes no limit.
void BasicCurveEditor::FixPinAtRightEdge(XYParameterPin* pin, int width)
{
    const int x = width - pin->getWidth();
    pin->mMinX = pin->mMaxX = LimitOrNone(x, *pin);
}

// Limits the nearest visible pin on each side of the moved one, not the moved pin itself, whose
// own limits were set from its neighbours. With the moved pin at x = 80, the next visible pin may
// not go below 81 and the previous one not above 79. Hidden pins passed on the way take the moved
// pin's values, so they wait at a place that fits the order.
void BasicCurveEditor::ConstrainNeighbours(SmartComponent* moved)
{
    const std::size_t count = GetNbSmartChildren();
    std::size_t index = count;
    // The child is looked up by name, so pins need distinct names; with duplicates the first one
    // is taken as the moved pin.
    for (std::size_t i = 0; i < count; ++i)
        if (mSmartChildren[i]->name == moved->getName().toStdString()) {
            index = i;
            break;
        }
    if (index == count)
        return;
    const XYParameterPin* movedPin = dynamic_cast<XYParameterPin*>(moved);
    const int movedX = moved->getX();
    // A fixed last pin is left out here, and a fixed first pin in the downward loop, so their edge
    // limits are not overwritten.
    const std::size_t upper = mAttribute.lastXFixed ? count - 1 : count;
    for (std::size_t j = index + 1; j < upper; ++j) {
        XYParameterPin* pin = GetPin(j);
        if (pin == nullptr)
            continue;
        if (!pin->isVisible()) {
            if (movedPin != nullptr)
                pin->SetValues(movedPin->GetXValue(), movedPin->GetYValue());
            continue;
        }
        pin->mMinX = LimitOrNone(movedX + 1, *pin);
        break;
    }
    const std::size_t lower = mAttribute.firstXFixed ? 1 : 0;
    // The test compares before it decrements, which keeps the unsigned counter usable: index 3
    // with lower 1 visits 2 and 1, and index 0 visits nothing.
    for (std::size_t j = index; j-- > lower;) {
        XYParameterPin* pin = GetPin(j);
        if (pin == nullptr)
            continue;
        if (!pin->isVisible()) {
            if (movedPin != nullptr)
                pin->SetValues(movedPin->GetXValue(), movedPin->GetYValue());
            continue;
        }
        pin->mMaxX = LimitOrNone(movedX - 1, *pin);
        break;
    }
}

void BasicCurveEditor::RebuildCurve()
{
    std::vector<juce::Point<int>> centres;
    for (std::size_t i = 0; i < GetNbSmartChildren(); ++i) {
        const SmartComponent* child = GetSmartChild(i);
        if (child->isVisible())
            centres.emplace_back(child->getX() + child->getWidth() / 2, child->getY() + child->getHeight() / 2);
    }
    // Without a visible pin there is no line to draw.
    if (centres.empty())
        return;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (mAttribute.gapSize < 1) {
        mCurvePath.clear();
        mCurvePath.startNewSubPath(centres.front().toFloat());
        for (std::size_t i = 1; i < centres.size(); ++i)
            mCurvePath.lineTo(centres[i].toFloat());
    } else {
        // The gap keeps its proportion to the height, cut to whole pixels: 8 at a reference height
        // of 100 becomes 12 at 150.
        const float g = mReferenceHeight > 0
                            ? std::trunc(static_cast<float>(mAttribute.gapSize) * height / static_cast<float>(mReferenceHeight))
                            : static_cast<float>(mAttribute.gapSize);
        juce::Path gapped;
        bool any = false;
        for (std::size_t i = 0; i + 1 < centres.size(); ++i) {
            const juce::Point<float> p = centres[i].toFloat();
            const juce::Point<float> q = centres[i + 1].toFloat();
            const float length = p.getDistanceFrom(q);
            // Two pins on the same spot have no direction between them, and the division below
            // would be by zero.
            if (length == 0.0f)
                continue;
            // u is a step of g pixels along the segment. From (0, 0) to (30, 40) the length is 50;
            // a gap of 10 gives u = (6, 8), so the line is drawn from (6, 8) to (24, 32).
            const juce::Point<float> u = (q - p) * (g / length);
            const juce::Point<float> from = p + u;
            const juce::Point<float> to = q - u;
            gapped.startNewSubPath(std::trunc(from.x), std::trunc(from.y));
            gapped.lineTo(std::trunc(to.x), std::trunc(to.y));
            any = true;
        }
        // With a single visible pin, or all of them on one spot, no segment exists and both paths
        // stay as they were.
        if (!any)
            return;
        mCurvePath = gapped;
    }
    // The outline starts at the bottom left, rises to the first pin's height, follows the centres,
    // runs level from the last pin to the right edge and drops to the bottom. The area therefore
    // spans the full width even when the end pins stand away from the edges. It has no gaps.
    mFillPath.clear();
    mFillPath.startNewSubPath(0.0f, height);
    mFillPath.lineTo(0.0f, static_cast<float>(centres.front().y));
    for (const juce::Point<int>& centre : centres)
        mFillPath.lineTo(centre.toFloat());
    mFillPath.lineTo(width, static_cast<float>(centres.back().y));
    mFillPath.lineTo(width, height);
    repaint();
}

void BasicCurveEditor::PaintSmartComponent(juce::Graphics& g)
{
    const float s = Scale();
    const juce::Colour colour = GetForegroundColour();
    ALookAndFeel::DrawGlowingPath(g, mCurvePath, 3.0f * s, 30.0f * s, colour);
    const float height = static_cast<float>(getHeight());
    // y grows downwards, so the fill is fully transparent at the bottom edge and reaches half the
    // colour's alpha at the top.
    g.setGradientFill(juce::ColourGradient(colour.withMultipliedAlpha(0.0f), 0.0f, height,
                                           colour.withMultipliedAlpha(0.5f), 0.0f, 0.0f, false));
    g.fillPath(mFillPath);
}

BasicCurveEditor::Points BasicCurveEditor::GetPinPositions() const
{
    Points points;
    for (std::size_t i = 0; i < GetNbSmartChildren(); ++i) {
        const XYParameterPin* pin = GetPin(i);
        if (pin == nullptr)
            break;
        if (pin->isVisible())
            points.emplace_back(pin->GetXValue(), pin->GetYValue());
    }
    return points;
}

bool BasicCurveEditor::ApplyPinPositions(const Points& points)
{
    const std::size_t count = GetNbSmartChildren();
    // This check also protects points.back() and count - 1 below, as it guarantees at least one
    // point and one child.
    if (points.empty() || points.size() > count)
        return false;
    const auto clamped = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    const std::pair<float, float>& last = points.back();
    // With 5 pins and 3 points, pins 0 and 1 take the first two points, pins 2 and 3 are hidden on
    // the third, and pin 4 is shown on the third. With as many points as pins, the hiding loop
    // does not run.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        XYParameterPin* pin = GetPin(i);
        if (pin == nullptr)
            break;
        pin->setVisible(true);
        pin->SetValues(clamped(points[i].first), clamped(points[i].second));
    }
    for (std::size_t i = points.size() - 1; i + 1 < count; ++i) {
        XYParameterPin* pin = GetPin(i);
        if (pin == nullptr)
            break;
        pin->setVisible(false);
        pin->SetValues(clamped(last.first), clamped(last.second));
    }
    if (XYParameterPin* pin = GetPin(count - 1)) {
        pin->setVisible(true);
        pin->SetValues(clamped(last.first), clamped(last.second));
    }
    // Which pins are visible has changed, so the nearest visible neighbours, and with them the
    // limits, may be different.
    ApplyConstraints();
    return true;
}

} // namespace Velmora::JuceVelmoraLib
