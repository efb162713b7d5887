/*
 * Implements a strip that writes a parameter relative to the point where it was pressed and
 * returns it to 0.5 on release. The press sets an anchor, mouseDrag turns the distance from it
 * into a value, and PaintSmartComponent applies the inverse formula to place the picture. The
 * picture is shown by UpdateViewFromModel and hidden by a timer, which also clears the anchor.
 */
#include "jucevelmoralib/src/widgets/Ribbon.h"

#include <algorithm>
#include <cmath>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

void Ribbon::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kRibbon,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({RibbonNames::kImage}));
}

Ribbon* Ribbon::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    constexpr const char* kLocation = "Velmora::JuceVelmoraLib::Ribbon::Create";
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record, true);
    if (!reader.Has(RibbonNames::kImage))
        throw CException("Attribute (" + RibbonNames::kImage + ") required not defined", kLocation, __LINE__);
    const std::string path = reader.ConstantText(RibbonNames::kImage);
    auto ribbon = std::make_unique<Ribbon>(name, builder, static_cast<std::uint32_t>(params.mParamId));
    // An empty path is accepted and gives a ribbon that works but paints nothing; a path that
    // fails to load is an error.
    if (!path.empty() && !ribbon->AddImage(RibbonNames::kImage, path, true))
        throw CException("Can't find image " + path + " for ribbon " + name, kLocation, __LINE__);
    return ribbon.release();
}

Ribbon::Ribbon(const std::string& name, UIBuilder& builder, std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(&builder, paramId, this)
{
}

Ribbon::~Ribbon() { stopTimer(); }

// The range of the picture's left edge. Without a valid picture it is the full width, and it is
// negative when the picture is wider than the ribbon, so callers must guard against that.
int Ribbon::GetTravel()
{
    const juce::Image* picture = GetImage(RibbonNames::kImage);
    const int pictureWidth = picture != nullptr && picture->isValid() ? picture->getWidth() : 0;
    return getWidth() - pictureWidth;
}

// An anchor of -1 means none is set, and the middle of the travel stands in for it.
int Ribbon::EffectiveAnchor() { return mAnchorX != -1 ? mAnchorX : GetTravel() / 2; }

void Ribbon::mouseDown(const juce::MouseEvent& event)
{
    mAnchorX = juce::roundToInt(event.position.x);
    // Press to release is one edit gesture for the host, the spring back to the centre included.
    mGesture = BeginEditGesture(GetParameterController(0));
}

void Ribbon::mouseDrag(const juce::MouseEvent& event)
{
    const int travel = GetTravel();
    // Without travel the division below would be by zero.
    if (travel <= 0)
        return;
    const int x = std::clamp(juce::roundToInt(event.position.x), 0, travel);
    // The anchor gives 0.5 and a full travel to either side changes the value by 0.5. With a
    // travel of 200 and the anchor at 50, x = 150 gives (150 - 50 + 200) / 400 = 0.75. The clamp
    // is needed because a press may land beyond the travel: an anchor of 230 and x = 0 would give
    // -0.075.
    const double value = static_cast<double>(x - EffectiveAnchor() + travel) / (2.0 * travel);
    SetParamValue(static_cast<float>(std::clamp(value, 0.0, 1.0)), true);
}

void Ribbon::mouseUp(const juce::MouseEvent&)
{
    // At 0.5 the paint formula yields the anchor itself, so the picture jumps back to the pressed
    // point while it is still visible.
    SetParamValue(0.5f, true);
    mGesture.End();
}

void Ribbon::UpdateViewFromModel(std::uint32_t)
{
    mVisible = true;
    // Starting a running timer restarts its countdown, so the picture stays up while changes keep
    // arriving.
    startTimer(kHoldMs);
    repaint();
}

void Ribbon::timerCallback()
{
    // JUCE timers repeat, so it is stopped to hide the picture once. With the anchor cleared, a
    // later change made without a press is drawn around the centre.
    stopTimer();
    mVisible = false;
    mAnchorX = -1;
    repaint();
}

void Ribbon::PaintSmartComponent(juce::Graphics& g)
{
    juce::Image* picture = GetImage(RibbonNames::kImage);
    if (!mVisible || picture == nullptr || !picture->isValid())
        return;
    const int travel = GetTravel();
    const double v = GetParameterController(0)->GetValue();
    // Solves the formula of mouseDrag for x: 0.75 with travel 200 and anchor 50 gives 300 + 50 -
    // 200 = 150.
    const double raw = v * 2.0 * travel + EffectiveAnchor() - travel;
    // The upper bound is kept at 0 or more, since a negative travel would reverse the bounds of
    // std::clamp.
    const int position = std::clamp(static_cast<int>(raw), 0, std::max(travel, 0));
    // The picture keeps its own width and is stretched to the ribbon's height.
    g.drawImage(*picture, position, 0, picture->getWidth(), getHeight(), 0, 0, picture->getWidth(),
                picture->getHeight());
}

} // namespace Velmora::JuceVelmoraLib
