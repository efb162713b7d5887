/*
 * Shades the parts of a keyboard child that lie outside a start-stop range and lets the mouse drag
 * either end, writing the matching parameter. Create resolves the ids and images, the constructor
 * checks the initial values, and UpdateAfterChildrenLoading finds the keyboard, whose place and
 * width define the mapping between values and pixels. A press picks an end, drags convert the
 * pointer to a value and write it, and the release ends this. Changes of the optional split
 * parameters go through the same write, and both paths choose their target through mSelectedId.
 */
#include "jucevelmoralib/src/widgets/RangeSelector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "basictools/NumberText.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kLocation = "jucevelmoralib/src/widgets/RangeSelector";
// In pixels at the reference width; the distance in use grows and shrinks with the widget.
constexpr float kReferenceGrabDistance = 10.0f;

const std::string kElementRangeSelector = "rangeselector";
const std::string kAttrParamIdStart = "param-id-start";
const std::string kAttrParamIdStop = "param-id-stop";
const std::string kAttrSelectorImgPath1 = "selector-img-path1";
const std::string kAttrSelectorImgPath2 = "selector-img-path2";
const std::string kAttrSplitParamStop = "split-param-stop";
const std::string kAttrSplitParamStart = "split-param-start";
const std::string kAttrSelectorColor = "selector-color";

void CheckNormalised(float value)
{
    // Both limits are allowed: exactly 0 and exactly 1 pass.
    if (value < 0.0f || value > 1.0f) {
        throw CException("Param Value should be normalized " + NumberText::Fixed(static_cast<double>(value)), kLocation,
                         40);
    }
}

} // namespace

void RangeSelector::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementRangeSelector,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add({kAttrInternal, kAttrParamIdStart, kAttrParamIdStop, kAttrSelectorImgPath1, kAttrSelectorImgPath2,
                  kAttrSplitParamStop, kAttrSplitParamStart, kAttrSelectorColor}));
}

RangeSelector* RangeSelector::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    bool internal = false;
    if (const rapidxml::xml_attribute<>* flag = element->first_attribute(kAttrInternal.c_str()))
        internal = std::atoi(flag->value()) > 0;
    // Each call gets its own copy of the internal flag, so nothing done to it while one id is
    // resolved can affect the next.
    auto resolve = [&](const rapidxml::xml_attribute<>* attribute) {
        bool isInternal = internal;
        return builder.GetParamIdFromText(name, ReplaceConstants(attribute->value(), record.mStringConstants), isInternal);
    };
    // The order matters: start is at 0 and stop at 1, and the rest of the class indexes them that
    // way. Split ids are appended after them, so that the view is bound to those parameters too.
    std::vector<std::uint32_t> ids;
    const rapidxml::xml_attribute<>* start = element->first_attribute(kAttrParamIdStart.c_str());
    xml_tools::RequireAttribute(start, kLocation, 231, kAttrParamIdStart);
    ids.push_back(resolve(start));
    const rapidxml::xml_attribute<>* stop = element->first_attribute(kAttrParamIdStop.c_str());
    xml_tools::RequireAttribute(stop, kLocation, 235, kAttrParamIdStop);
    ids.push_back(resolve(stop));

    // The images the image manager already holds under exactly these paths; a path it does not
    // hold leaves that end drawn as a marker.
    std::vector<juce::Image*> images;
    for (const std::string* attributeName : {&kAttrSelectorImgPath1, &kAttrSelectorImgPath2})
        if (const rapidxml::xml_attribute<>* path = element->first_attribute(attributeName->c_str()))
            images.push_back(VelmoraImageManager::Instance()->FindImage(ReplaceConstants(path->value(), record.mStringConstants)));

    // 0 means that no split parameter was given; UpdateViewFromModel tests for it before comparing
    // ids.
    std::uint32_t splitStop = 0;
    std::uint32_t splitStart = 0;
    if (const rapidxml::xml_attribute<>* split = element->first_attribute(kAttrSplitParamStop.c_str())) {
        splitStop = resolve(split);
        ids.push_back(splitStop);
    }
    if (const rapidxml::xml_attribute<>* split = element->first_attribute(kAttrSplitParamStart.c_str())) {
        splitStart = resolve(split);
        ids.push_back(splitStart);
    }
    // Held by a unique_ptr because the colour is still to be parsed; an exception there frees the
    // selector.
    auto selector = std::make_unique<RangeSelector>(name, builder, ids, images);
    selector->SetSplitIds(splitStop, splitStart);
    if (const rapidxml::xml_attribute<>* colour = element->first_attribute(kAttrSelectorColor.c_str()))
        selector->SetSelectorColour(GetColourFromAttribute(colour, record));
    return selector.release();
}

RangeSelector::RangeSelector(const std::string& name, IParameterControllerGenerator& builder,
                             const std::vector<std::uint32_t>& ids, std::vector<juce::Image*> images)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mIds(ids), mImages(std::move(images))
{
    // The checks build on each other: once start is in range and stop is not below it, the last
    // check can only fail for a stop above 1. A start of 0.6 with a stop of 0.4 is refused for its
    // order. A throw here means that no selector comes into being.
    const float start = StartValue();
    const float stop = StopValue();
    CheckNormalised(start);
    if (stop < start)
        throw CException("Value param " + std::to_string(mIds[1]) + " is lower than value param " + std::to_string(mIds[0]),
                         kLocation, 36);
    CheckNormalised(stop);
}

void RangeSelector::UpdateAfterChildrenLoading()
{
    // The child is found by name alone: a selector called "zone" needs a child called
    // "zone_Child".
    mKeyboard = FindSmartChild(getName().toStdString() + "_Child", false);
    if (mKeyboard == nullptr)
        throw CException("Midi Zone should have a keyboard child name " + getName().toStdString() + "_Child", kLocation, 49);
    // The keyboard receives the mouse events over its own area, so this widget listens to them;
    // true includes the keyboard's nested children, such as separate keys.
    mKeyboard->addMouseListener(this, true);
}

void RangeSelector::InitAfterAllGUILoaded(SmartComponent*)
{
    // A selector without width when the GUI has loaded keeps the reference of 1 pixel rather
    // than dividing by zero later.
    if (getWidth() > 0)
        mReferenceWidth = getWidth();
    // The grab distance of a resize before this point counted from a reference of 1 pixel.
    mGrabDistance = static_cast<float>(getWidth()) * kReferenceGrabDistance / static_cast<float>(mReferenceWidth);
}

void RangeSelector::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    // With a reference width of 400, a widget resized to 800 gets a grab distance of 20 pixels.
    mGrabDistance = static_cast<float>(getWidth()) * kReferenceGrabDistance / static_cast<float>(mReferenceWidth);
}

float RangeSelector::PositionOf(float value) const
{
    if (mKeyboard == nullptr)
        return 0.0f;
    // Width minus one puts value 1 on the keyboard's last pixel. For a keyboard at x 20 and 501
    // wide, 0.5 lies at 270.
    return value * static_cast<float>(mKeyboard->getWidth() - 1) + static_cast<float>(mKeyboard->getX());
}

float RangeSelector::ValueAt(int x) const
{
    if (mKeyboard == nullptr)
        return 0.0f;
    // The inverse of PositionOf: with the same keyboard, x 270 gives 0.5. A pointer beyond either
    // side of the keyboard is clamped to 0 or 1, so a drag can leave the widget and still write a
    // normalised value.
    const double value = static_cast<double>(x - mKeyboard->getX()) / (mKeyboard->getWidth() - 1.0);
    return std::clamp(static_cast<float>(value), 0.0f, 1.0f);
}

void RangeSelector::SetSelectedParamValue(float value)
{
    // Kept in a named local so that the gesture lasts until after the write below. Each call opens
    // its own, so a drag makes one gesture per step.
    const EditGesture gesture = BeginEditGesture(GetParameterController(mSelectedId));
    SetParamValueForId(mSelectedId, value, false);
}

void RangeSelector::PaintOverChildrenSmartComponent(juce::Graphics& g)
{
    if (mKeyboard == nullptr)
        return;
    // Half transparent, so the keyboard stays visible under the shading; this runs after the
    // children are painted and therefore covers them.
    g.setColour(juce::Colour(0xFF555555u).withAlpha(0.5f));
    const int xs = static_cast<int>(PositionOf(StartValue()));
    g.fillRect(0, 0, xs, getHeight());
    const int xe = static_cast<int>(PositionOf(StopValue()));
    g.fillRect(xe, 0, getWidth() - xe, getHeight());
    for (std::size_t end = 0; end < 2; ++end) {
        const int x = static_cast<int>(PositionOf(end == 0 ? StartValue() : StopValue()));
        const juce::Image* image = end < mImages.size() ? mImages[end] : nullptr;
        if (image != nullptr && image->isValid()) {
            // The start image lies right of its position, the stop image left of it, both inside.
            int left = end == 0 ? x : x - image->getWidth();
            // Keeps the whole image inside the widget. In a width of 400 with a 12 pixel image, a
            // start at 395 is drawn from 388, and a stop at 8 would begin at -4 and is drawn from
            // 0.
            left = left < 0 ? 0 : std::min(left, getWidth() - image->getWidth());
            // The image keeps its own width but is stretched to the widget's height.
            g.drawImage(*image, left, 0, image->getWidth(), getHeight(), 0, 0, image->getWidth(), image->getHeight());
        } else {
            g.setColour(mSelectorColour);
            juce::Path triangle;
            // The tip points at the exact position, 10 pixels down, and the line below continues
            // it over the full height.
            triangle.addTriangle(static_cast<float>(x - 7), 0.0f, static_cast<float>(x + 7), 0.0f, static_cast<float>(x), 10.0f);
            g.fillPath(triangle);
            g.drawVerticalLine(x, 0.0f, static_cast<float>(getHeight()));
        }
    }
}

void RangeSelector::mouseDown(const juce::MouseEvent& event)
{
    // Events from the keyboard child are taken in this widget's coordinates, where the ends are.
    const float x = event.getEventRelativeTo(this).position.x;
    // Cleared first, so a press away from both ends leaves later drags without effect on the
    // parameters.
    mPressed = false;
    // The search stops at the first end within reach, so start wins when both are. If the ends
    // coincide, a drag to the right still works, because mouseDrag then switches to stop.
    for (std::size_t end = 0; end < 2 && !mPressed; ++end)
        if (std::abs(x - PositionOf(end == 0 ? StartValue() : StopValue())) < mGrabDistance) {
            mSelectedId = mIds[end];
            mPressed = true;
        }
}

void RangeSelector::mouseDrag(const juce::MouseEvent& event)
{
    if (mPressed) {
        const float v = ValueAt(event.getEventRelativeTo(this).getPosition().x);
        // An end dragged past the other hands the drag over to it, which keeps start at or below
        // stop. With start at 0.3 and stop at 0.6, dragging start to 0.7 selects stop and writes
        // 0.7 there, while start keeps the last value it was given.
        if (mSelectedId == mIds[0] && v > StopValue())
            mSelectedId = mIds[1];
        else if (mSelectedId == mIds[1] && v < StartValue())
            mSelectedId = mIds[0];
        CLog::Instance()->Log("gui", 2, "Drag (", getName().toStdString(), ": val = ", v, " for param ", mSelectedId);
        SetSelectedParamValue(v);
    }
    repaint();
}

void RangeSelector::mouseUp(const juce::MouseEvent&) { mPressed = false; }

void RangeSelector::UpdateViewFromModel(std::uint32_t paramId)
{
    // A change of a split parameter is copied onto the matching end. Notifications for the two
    // ends themselves normally match neither branch and only repaint, so the copy doesn't set off
    // another one.
    if (mSplitStopId != 0 && paramId == mSplitStopId) {
        mSelectedId = mIds[1];
        SetSelectedParamValue(GetParameterController(paramId)->GetValue());
    } else if (mSplitStartId != 0 && paramId == mSplitStartId) {
        mSelectedId = mIds[0];
        SetSelectedParamValue(GetParameterController(paramId)->GetValue());
    }
    repaint();
}

} // namespace Velmora::JuceVelmoraLib
