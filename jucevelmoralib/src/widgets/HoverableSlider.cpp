/*
 * Builds a knob from an XML element and swaps its picture with the pointer. Entering and leaving
 * only change the image key; FrameBounds and PaintSmartComponent read that key together with the
 * inherited frame number, so both strips are shown at the same frame. Create loads both strips
 * before it sizes the knob, because the size comes from the wider of the two. The circle tested by
 * hitTest depends on the component's bounds and not on the key, so it stays put while the picture
 * changes.
 */
#include "jucevelmoralib/src/widgets/HoverableSlider.h"

#include <cstdlib>
#include <memory>

#include "basictools/NumberText.h"
#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kImage = "image";
const std::string kElementHoverableKnob = "hoverable_knob";
const std::string kAttrHitRadius = "hit-radius";

} // namespace

void HoverableSlider::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementHoverableKnob,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}.Add(Slider::Attributes()).Add({kHoverImage, kAttrHitRadius}), false);
}

HoverableSlider* HoverableSlider::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                         UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const SliderAttribute attributes = GetSliderAttribute(element, record);
    // Held by a unique_ptr because the checks below can throw; the caller receives the raw pointer
    // only once everything has succeeded.
    auto knob = std::make_unique<HoverableSlider>(name, attributes, builder, static_cast<std::uint32_t>(params.mParamId));
    const auto frames = static_cast<std::uint32_t>(attributes.imageNb);
    if (!knob->AddImageStrip(kImage, attributes.image, frames))
        HARVEN_THROW("Can't find image strip " + attributes.image + " for slider " + name);
    ApplyParametersAttribute(element, name, record, params, *knob);
    knob->InitMidiAssignables(builder.GetMidiAssignmentManager(), knob.get());
    RecordParameterTooltip(record, params, knob.get());

    const WidgetAttributeReader reader(element, record);
    if (!reader.Has(kHoverImage))
        HARVEN_THROW(std::string("Attribute (") + kHoverImage + ") required not defined");
    // A hover strip that cannot be found leaves the hover frames empty.
    knob->AddImageStrip(kHoverImage, reader.ConstantText(kHoverImage), frames);
    if (reader.Has(kAttrHitRadius)) {
        const float radius = Velmora::NumberText::ReadLeadingFloat(reader.Text(kAttrHitRadius).c_str());
        // Zero or a negative number is ignored, which leaves the default factor of 1.
        if (radius > 0.0f)
            knob->mHitRadiusFactor = radius;
    }
    // An empty hover frame has width 0, so it counts as narrower and the normal strip sets the
    // size. At equal widths the hover strip does.
    const bool hoverNarrower = knob->GetImageFrame(kHoverImage, 1).getWidth() < knob->GetImageFrame(kImage, 1).getWidth();
    knob->SetSizeFromImage(hoverNarrower ? kImage : kHoverImage);
    return knob.release();
}

HoverableSlider::HoverableSlider(const std::string& name, const SliderAttribute& attributes, UIBuilder& builder,
                                 std::uint32_t paramId)
    : Slider(name, attributes, builder, paramId)
{
}

void HoverableSlider::mouseEnter(const juce::MouseEvent&)
{
    mImageKey = kHoverImage;
}

void HoverableSlider::mouseExit(const juce::MouseEvent&)
{
    mImageKey = kImage;
}

bool HoverableSlider::hitTest(int x, int y)
{
    // The factor multiplies the squared radius, so the radius itself changes by its square root:
    // with a width of 100 and a factor of 0.25 the limit is 50 * 50 * 0.25 = 625, a circle of 25
    // pixels. A point exactly on the circle is outside.
    const float r = static_cast<float>(getWidth()) / 2.0f;
    const float dx = static_cast<float>(x) - r;
    const float dy = static_cast<float>(y) - static_cast<float>(getHeight()) / 2.0f;
    if (dx * dx + dy * dy >= r * r * mHitRadiusFactor)
        return false;
    return Slider::hitTest(x, y);
}

juce::Rectangle<int> HoverableSlider::FrameBounds()
{
    if (mImageKey == kHoverImage)
        return getLocalBounds();
    const auto frame = static_cast<std::uint32_t>(mCurrentFrame);
    const int hoverWidth = GetImageFrame(kHoverImage, frame).getWidth();
    // Without a hover frame there is no ratio to apply, and the division below would be by zero.
    if (hoverWidth <= 0)
        return getLocalBounds();
    // The ratio of the widths scales both directions. Normal frames 60 wide and hover frames 80
    // wide give q = 0.75; in bounds of 80 x 80 the frame is then drawn 60 x 60 at (10, 10).
    const float q = static_cast<float>(GetImageFrame(kImage, frame).getWidth()) / static_cast<float>(hoverWidth);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    return {static_cast<int>(w * (1.0f - q) * 0.5f), static_cast<int>(h * (1.0f - q) * 0.5f),
            static_cast<int>(w * q), static_cast<int>(h * q)};
}

void HoverableSlider::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Image frame = GetImageFrame(mImageKey, static_cast<std::uint32_t>(mCurrentFrame));
    if (!frame.isValid())
        return;
    const juce::Rectangle<int> to = FrameBounds();
    // With fill set, JUCE uses the frame's alpha as a mask for the current colour, so the later
    // passes tint the knob's shape and not its whole rectangle.
    const auto draw = [&](bool fill) {
        g.drawImage(frame, to.getX(), to.getY(), to.getWidth(), to.getHeight(), 0, 0, frame.getWidth(),
                    frame.getHeight(), fill);
    };
    draw(false);
    MidiAssignable* overlay = FindBindingMidiAssignable(0);
    if (overlay != nullptr && overlay->Paint(g))
        draw(true);
    g.setColour(GetForegroundColour());
    if (GetForegroundColour().getAlpha() > 0) // a transparent tint changes no pixel
        draw(true);
}

} // namespace Velmora::JuceVelmoraLib
