/*
 * Shows two parameters as one dot, the first horizontal and the second vertical. A drag writes
 * both parameters, then UpdateViewFromModel reads them back into mX and mY, from which DotCentre
 * and the painting work. Changes from elsewhere take the same path, so the picture follows the
 * parameters and not the mouse.
 */
#include "jucevelmoralib/src/widgets/VocalFilterComponentXY.h"

#include <cmath>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementVocalFilter = "vocalfilter";
constexpr float kDotDiameter = 24.0f; ///< at the reference height
}

void VocalFilterComponentXY::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementVocalFilter,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}.Add(CommonComponentAttributeNames()).Add(ParameterAttributeNames()));
}

VocalFilterComponentXY* VocalFilterComponentXY::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                       UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    // Further ids are accepted, but only the first two are read and written here.
    if (params.mIds.size() < 2)
        HARVEN_THROW("vocalfilter " + name + " needs a horizontal and a vertical parameter");
    return new VocalFilterComponentXY(name, params.mIds, builder);
}

VocalFilterComponentXY::VocalFilterComponentXY(const std::string& name, const std::vector<std::uint32_t>& ids,
                                               IParameterControllerGenerator& builder)
    : SmartComponent(name), IViewControlled(&builder, ids, this)
{
}

float VocalFilterComponentXY::Read(int index)
{
    // A negative id means there is no parameter at that index; it reads as 0.
    const std::int64_t id = GetParamIdFromIdx(index);
    return id < 0 ? 0.0f : GetParameterController(static_cast<std::uint32_t>(id))->GetValue();
}

float VocalFilterComponentXY::Scale() const
{
    // A reference height that is not positive counts as scale 1, which also avoids the division by
    // zero.
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

// The id is ignored and both values are read again, so callers may pass any number, such as the 0
// used in this class.
void VocalFilterComponentXY::UpdateViewFromModel(std::uint32_t)
{
    // A hidden pad catches up when it is shown.
    if (!isShowing())
        return;
    mX = Read(0);
    // Screen y grows downwards while the parameter grows upwards, so 1 puts the dot at the top.
    mY = 1.0f - Read(1);
    repaint();
}

void VocalFilterComponentXY::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (isShowing())
        UpdateViewFromModel(0);
}

void VocalFilterComponentXY::ResizeSmartChildren()
{
    const double w = getWidth();
    const double h = getHeight();
    for (std::size_t i = 0; i < GetNbSmartChildren(); ++i) {
        const auto& record = mSmartChildren[i];
        // The records hold sizes as fractions of the pad, and adding 0.5 rounds to the nearest
        // pixel: 0.25 of 150 is 37.5, giving 38.
        record->component->setSize(static_cast<int>(w * record->width + 0.5), static_cast<int>(h * record->height + 0.5));
    }
    UpdateViewFromModel(0);
}

juce::Point<float> VocalFilterComponentXY::DotCentre() const
{
    const float b = kDotDiameter * Scale();
    const float r = b / 2.0f;
    // The travel is shortened by one diameter, so for mX and mY in 0 to 1 the whole dot stays
    // inside. Width 224 at scale 1 with mX = 0.5 gives 200 * 0.5 + 12 = 112.
    return {(static_cast<float>(getWidth()) - b) * mX + r, (static_cast<float>(getHeight()) - b) * mY + r};
}

void VocalFilterComponentXY::PaintSmartComponent(juce::Graphics& g)
{
    const float a = Scale();
    const float b = kDotDiameter * a;
    const float r = b / 2.0f;
    const juce::Point<float> dot = DotCentre();
    const juce::Point<float> centre(static_cast<float>(getWidth() / 2), static_cast<float>(getHeight() / 2));
    // The distance from pad centre to dot is the radius of the large circle, so its outline passes
    // through the dot's centre and shrinks to nothing when the dot is in the middle.
    const float d = centre.getDistanceFrom(dot);
    const juce::Colour colour = GetForegroundColour();
    g.setColour(colour);
    g.drawEllipse(centre.x - d, centre.y - d, 2.0f * d, 2.0f * d, 2.0f * a);
    g.setColour(colour.withAlpha(0.2f));
    g.fillEllipse(centre.x - d, centre.y - d, 2.0f * d, 2.0f * d);
    g.setColour(colour.withAlpha(0.8f));
    g.fillEllipse(dot.x - r, dot.y - r, b, b);
}

void VocalFilterComponentXY::mouseDown(const juce::MouseEvent& event)
{
    mPressed = true;
    SmartComponent::mouseDown(event);
}

void VocalFilterComponentXY::mouseUp(const juce::MouseEvent& event)
{
    mPressed = false;
    SmartComponent::mouseUp(event);
}

void VocalFilterComponentXY::mouseDrag(const juce::MouseEvent& event)
{
    // Only drags that began with a press on this pad move the dot.
    if (!mPressed)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    float px = static_cast<float>(event.getPosition().x);
    float py = static_cast<float>(event.getPosition().y);
    const float hw = w * 0.5f;
    const float hh = h * 0.5f;
    const float dx = px - hw;
    const float dy = py - hh;
    const float s = dx * dx + dy * dy;
    // Squared distances are compared, so the root is taken only outside the circle, where s is
    // above zero. On a 200 x 200 pad, a pointer at (250, 100) has dx = 150 and k = 1 / 1.5, which
    // brings px back to 200.
    if (s > hh * hw) {
        // Pulled back onto the circle of radius sqrt(hw hh) about the centre.
        const float k = 1.0f / std::sqrt(s / (hh * hw));
        px = hw + dx * k;
        py = hh + dy * k;
    }
    const std::int64_t horizontal = GetParamIdFromIdx(0);
    const std::int64_t vertical = GetParamIdFromIdx(1);
    if (horizontal >= 0)
        SetParamValueForId(static_cast<std::uint32_t>(horizontal), px / w, false);
    if (vertical >= 0)
        SetParamValueForId(static_cast<std::uint32_t>(vertical), 1.0f - py / h, false);
    // Refreshes the dot from the parameters just written, so it shows what they now hold and not
    // the raw pointer position.
    UpdateViewFromModel(0);
    SmartComponent::mouseDrag(event);
}

} // namespace Velmora::JuceVelmoraLib
