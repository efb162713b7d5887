/*
 * Turns pin drags into two parameter values, and parameter values back into a pin position.
 * SetValues and mouseDrag write to the parameters first and then call UpdateViewFromModel, which
 * reads both back into mX and mY and moves the component. Size changes take the same route, so the
 * pin is placed in that one method. Index 0 is the horizontal parameter and index 1 the vertical
 * one throughout.
 */
#include "jucevelmoralib/src/widgets/XYParameterPin.h"

#include <algorithm>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementXYParameterPin = "xyparameterpin";

} // namespace

void XYParameterPin::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementXYParameterPin,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}.Add(CommonComponentAttributeNames()).Add(ParameterAttributeNames()));
}

XYParameterPin* XYParameterPin::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    // The other methods address the parameters by index 0 and 1, so a shorter list is refused
    // here. Further ids are accepted but do not affect the position.
    if (params.mIds.size() < 2)
        HARVEN_THROW("xyparameterpin " + name + " needs a horizontal and a vertical parameter");
    return new XYParameterPin(name, params.mIds, builder);
}

XYParameterPin::XYParameterPin(const std::string& name, const std::vector<std::uint32_t>& ids,
                               IParameterControllerGenerator& builder)
    : SmartComponent(name), IViewControlled(&builder, ids, this)
{
    FindParent();
}

void XYParameterPin::FindParent() { mParent = dynamic_cast<SmartComponent*>(getParentComponent()); }

float XYParameterPin::Read(int index)
{
    const std::int64_t id = GetParamIdFromIdx(index);
    // A negative id means there is no parameter at this index; it reads as 0, the left or bottom
    // end.
    return id < 0 ? 0.0f : GetParameterController(static_cast<std::uint32_t>(id))->GetValue();
}

void XYParameterPin::WriteWithoutGesture(int index, float value)
{
    const std::int64_t id = GetParamIdFromIdx(index);
    if (id >= 0)
        SetParamValueForId(static_cast<std::uint32_t>(id), value, false);
}

void XYParameterPin::UpdateViewFromModel(std::uint32_t)
{
    // A component has no parent yet while it is being constructed, so the lookup is repeated here
    // until it succeeds, and the result is then kept.
    if (mParent == nullptr)
        FindParent();
    mX = Read(0);
    mY = Read(1);
    if (mParent != nullptr) {
        const int parentW = mParent->getWidth();
        const int parentH = mParent->getHeight();
        // The value spans the room left beside the pin, not the full parent width. With a parent
        // 200 wide, a pin 20 wide and mX 0.5, left is 180 * 0.5 = 90.
        const int left = static_cast<int>(static_cast<float>(parentW - getWidth()) * mX);
        // Pixels grow downward but the value grows upward: with a parent 100 high and a pin 10
        // high, mY 0 gives top 90 and mY 1 gives top 0.
        const int top = parentH - static_cast<int>(static_cast<float>(parentH - getHeight()) * mY) - getHeight();
        setTopLeftPosition(left, top);
    } else {
        setTopLeftPosition(0, 0);
    }
    repaint();
}

void XYParameterPin::SetValues(float x, float y)
{
    mX = x;
    mY = y;
    WriteWithoutGesture(0, x);
    WriteWithoutGesture(1, y);
    UpdateViewFromModel(0);
}

void XYParameterPin::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    UpdateViewFromModel(0);
}

void XYParameterPin::parentSizeChanged() { UpdateViewFromModel(0); }

void XYParameterPin::mouseDown(const juce::MouseEvent& event)
{
    mPressPosition = getPosition();
    SmartComponent::mouseDown(event);
}

void XYParameterPin::mouseDrag(const juce::MouseEvent& event)
{
    // Counted from the press position rather than the last step, so limits and rounding do not add
    // up during a drag.
    juce::Point<int> at = mPressPosition + event.getOffsetFromDragStart();
    if (mMinX != kNoLimit)
        at.x = std::max(at.x, mMinX);
    // Applied after the lower limit, so the upper one wins if the two cross.
    if (mMaxX != kNoLimit)
        at.x = std::min(at.x, mMaxX);
    if (mMinY != kNoLimit)
        at.y = std::max(at.y, mMinY);
    if (mMaxY != kNoLimit)
        at.y = std::min(at.y, mMaxY);
    if (mParent != nullptr) {
        // A parent no larger than the pin leaves no room: the value sits at its end.
        const int roomX = mParent->getWidth() - getWidth();
        const int roomY = mParent->getHeight() - getHeight();
        // The inverse of the placement in UpdateViewFromModel: at.x 45 with a room of 180 gives
        // 0.25.
        mX = roomX > 0 ? std::clamp(static_cast<float>(at.x) / static_cast<float>(roomX), 0.0f, 1.0f) : 0.0f;
        mY = 1.0f - (roomY > 0 ? std::clamp(static_cast<float>(at.y) / static_cast<float>(roomY), 0.0f, 1.0f) : 1.0f);
    }
    WriteWithoutGesture(0, mX);
    WriteWithoutGesture(1, mY);
    UpdateViewFromModel(0);
    SmartComponent::mouseDrag(event);
}

} // namespace Velmora::JuceVelmoraLib
