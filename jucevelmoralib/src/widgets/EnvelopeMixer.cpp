#include "jucevelmoralib/src/widgets/EnvelopeMixer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr float kAngle = 0.785379f; // the diamond's turn
constexpr float kScale = 0.707107f;
constexpr float kInverseScale = 1.41421f;
constexpr float kMin = -0.08f;
constexpr float kRange = 1.16f;
constexpr float kPickDistanceSquared = 0.013f;
constexpr const char* kCreateLocation = "Velmora::JuceVelmoraLib::EnvelopeMixer::Create";
constexpr const char* kCoordinateNames[] = {"X0", "Y0", "X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4"};

const std::string kElementEnvelopeMixer = "envelopemixer";
const std::string kAttrMousePrecision = "mouse-precision";
const std::string kAttrMousePrecisionFinetune = "mouse-precision-finetune";
const std::string kAttrComputeCoeff = "compute-coeff";
const std::string kAttrHlLineColor = "hl-line-color";

std::string ImageKey(int index) { return "img-path" + std::to_string(index); }

/** (x, y) turned by `angle` and scaled by `scale` around the square's centre. */
juce::Point<float> Turn(float x, float y, float angle, float scale)
{
    return {0.5f + scale * (std::cos(angle) * (x - 0.5f) - std::sin(angle) * (y - 0.5f)),
            0.5f + scale * (std::sin(angle) * (x - 0.5f) + std::cos(angle) * (y - 0.5f))};
}

} // namespace

void EnvelopeMixer::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementEnvelopeMixer,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrImgPath, kAttrMousePrecision, kAttrMousePrecisionFinetune, kAttrComputeCoeff, kAttrLineColor,
                  kAttrHlLineColor}));
}

EnvelopeMixer::Attribute EnvelopeMixer::GetEnvelopeMixerAttribute(const rapidxml::xml_node<>* element, UIBuilder& builder)
{
    const WidgetAttributeReader reader(element, builder.GetRootAttribute());
    Attribute attribute;
    attribute.imagePrefix = reader.ConstantText(kAttrImgPath);
    attribute.precision = reader.Integer(kAttrMousePrecision, -1);
    attribute.finePrecision = reader.Integer(kAttrMousePrecisionFinetune, -5);
    attribute.computeCoefficients = reader.Bool(kAttrComputeCoeff, false);
    attribute.lineColour = reader.Colour(kAttrLineColor, attribute.lineColour);
    attribute.highlightColour = reader.Colour(kAttrHlLineColor, attribute.highlightColour);
    return attribute;
}

EnvelopeMixer* EnvelopeMixer::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const Attribute attribute = GetEnvelopeMixerAttribute(element, builder);
    auto mixer = std::make_unique<EnvelopeMixer>(name, attribute, builder, params.mIds);
    if (!attribute.imagePrefix.empty())
        for (int i = 0; i < 2 * kPointCount; ++i) {
            const std::string path = attribute.imagePrefix + std::to_string(i / 2) + (i % 2 == 0 ? "Off.png" : "On.png");
            if (!mixer->AddImage(ImageKey(i), path, true))
                HARVEN_THROW_AT("Can't find image " + path + " for envelopemixer " + name, kCreateLocation);
        }
    if (record.mParamTooltipManager != nullptr && params.mParamTooltip)
        record.mParamTooltipManager->RecordComponent(mixer.get(), static_cast<IViewControlled*>(mixer.get()));
    return mixer.release();
}

EnvelopeMixer::EnvelopeMixer(const std::string& name, const Attribute& attribute, IParameterControllerGenerator& builder,
                             const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mAttribute(attribute), mIds(ids)
{
    for (std::size_t i = 0; i < 2 * kPointCount; ++i)
        if (i >= mIds.size())
            HARVEN_THROW(std::string("EnvelopeMixer::Create : unable to find parameter attached to ") + kCoordinateNames[i]);
    // Corner weights are written only where the list has them.
    if (mIds.size() < 2 * kPointCount + 4)
        mAttribute.computeCoefficients = false;
    SetClickOnMouseDown(true);
    for (int segment = 1; segment <= 4; ++segment) {
        bool& flag = mHighlights[static_cast<std::size_t>(segment - 1)];
        RegisterSlot<void()>("segment-" + std::to_string(segment) + "-hl", e_void_void, [this, &flag] {
            flag = true;
            repaint();
        });
        RegisterSlot<void()>("segment-" + std::to_string(segment) + "-no-hl", e_void_void, [this, &flag] {
            flag = false;
            repaint();
        });
    }
    UpdateViewFromModel(0);
}

void EnvelopeMixer::ReadPoint(int i)
{
    const auto at = static_cast<std::size_t>(2 * i);
    mPoints[static_cast<std::size_t>(i)] = {At(at)->GetValue(), At(at + 1)->GetValue()};
}

void EnvelopeMixer::UpdateViewFromModel(std::uint32_t)
{
    for (int i = 0; i < kPointCount; ++i)
        ReadPoint(i);
    repaint();
}

void EnvelopeMixer::UpdateAfterChildrenLoading()
{
    const juce::Image* first = GetImage(ImageKey(0));
    if (first != nullptr && getWidth() > 0 && getHeight() > 0)
        mImageScale = {static_cast<float>(first->getWidth()) / static_cast<float>(getWidth()),
                       static_cast<float>(first->getHeight()) / static_cast<float>(getHeight())};
}

int EnvelopeMixer::GetHighlightedSegment() const
{
    for (std::size_t i = 0; i < mHighlights.size(); ++i)
        if (mHighlights[i])
            return static_cast<int>(i) + 1;
    return 0;
}

juce::Point<int> EnvelopeMixer::ToPixel(float x, float y) const
{
    const juce::Point<float> uv = Turn(x, y, -kAngle, kScale);
    return {static_cast<int>((uv.x - kMin) / kRange * static_cast<float>(getWidth() - 1) + 0.5f),
            static_cast<int>((uv.y - kMin) / kRange * static_cast<float>(getHeight() - 1) + 0.5f)};
}

juce::Point<float> EnvelopeMixer::ToModel(float px, float py) const
{
    return Turn(px / static_cast<float>(getWidth()) * kRange + kMin, py / static_cast<float>(getHeight()) * kRange + kMin,
                kAngle, kInverseScale);
}

void EnvelopeMixer::mouseDown(const juce::MouseEvent& event)
{
    if (isEnabled()) {
        const juce::Point<float> at = ToModel(event.position.x, event.position.y);
        float best = kPickDistanceSquared;
        mSelected = -1;
        for (int i = 0; i < kPointCount; ++i) {
            const float d = at.getDistanceSquaredFrom(mPoints[static_cast<std::size_t>(i)]);
            if (d < best || (mSelected == -1 && d <= best)) {
                best = d;
                mSelected = i + 1;
            }
        }
        if (mSelected != -1) {
            const auto at2 = static_cast<std::size_t>(2 * (mSelected - 1));
            mGesture = BeginEditGesture({At(at2), At(at2 + 1)});
            mStartValue = mPoints[static_cast<std::size_t>(mSelected - 1)];
            mDragStart = at;
            mActivePrecision = event.mods.isCtrlDown() || event.mods.isRightButtonDown() ? mAttribute.finePrecision
                                                                                         : mAttribute.precision;
            repaint();
        }
    }
    SmartComponent::mouseDown(event);
}

void EnvelopeMixer::mouseDrag(const juce::MouseEvent& event)
{
    if (isEnabled() && mSelected != -1 && mActivePrecision != 0) {
        const juce::Point<float> at = ToModel(event.position.x, event.position.y);
        const float k = 1.0f / static_cast<float>(mActivePrecision);
        const float x = std::clamp(mStartValue.x - (at.x - mDragStart.x) * k, 0.0f, 1.0f);
        const float y = std::clamp(mStartValue.y - (at.y - mDragStart.y) * k, 0.0f, 1.0f);
        const int point = mSelected - 1;
        const auto position = static_cast<std::size_t>(2 * point);
        SetParamValueForId(mIds[position], x, false);
        SetParamValueForId(mIds[position + 1], y, false);
        if (mAttribute.computeCoefficients) {
            // The weights of the left, top, right and bottom corners for the held point.
            const juce::Point<float> held = mPoints[static_cast<std::size_t>(point)];
            const float weights[] = {(1.0f - held.x) * (1.0f - held.y), held.x * (1.0f - held.y), held.x * held.y,
                                     (1.0f - held.x) * held.y};
            for (std::size_t i = 0; i < 4; ++i)
                SetParamValueForId(mIds[2 * kPointCount + i], weights[i], false);
        }
        ReadPoint(point);
        repaint();
    }
    SmartComponent::mouseDrag(event);
}

void EnvelopeMixer::mouseUp(const juce::MouseEvent& event)
{
    if (isEnabled()) {
        mDragStart = {};
        if (mSelected != -1) {
            mGesture.End();
            mSelected = -1;
            repaint();
        }
    }
    SmartComponent::mouseUp(event);
}

void EnvelopeMixer::PaintSmartComponent(juce::Graphics& g)
{
    const float thickness = static_cast<float>(getHeight()) * 0.007f;
    const int highlighted = GetHighlightedSegment();
    for (int segment = 1; segment <= 4; ++segment) {
        const juce::Point<float> a = mPoints[static_cast<std::size_t>(segment - 1)];
        const juce::Point<float> b = mPoints[static_cast<std::size_t>(segment)];
        g.setColour(segment == highlighted ? mAttribute.highlightColour : mAttribute.lineColour);
        g.drawLine(juce::Line<float>(ToPixel(a.x, a.y).toFloat(), ToPixel(b.x, b.y).toFloat()), thickness);
    }
    const int boxWidth = static_cast<int>(static_cast<float>(getWidth()) * mImageScale.x);
    const int boxHeight = static_cast<int>(static_cast<float>(getHeight()) * mImageScale.y);
    g.setOpacity(1.0f);
    for (int i = 0; i < kPointCount; ++i) {
        juce::Image* image = GetImage(ImageKey(2 * i + (mSelected == i + 1 ? 1 : 0)));
        if (image == nullptr)
            continue;
        const juce::Point<int> at = ToPixel(mPoints[static_cast<std::size_t>(i)].x, mPoints[static_cast<std::size_t>(i)].y);
        g.drawImage(*image, juce::Rectangle<float>(static_cast<float>(at.x - boxWidth / 2), static_cast<float>(at.y - boxHeight / 2),
                                                   static_cast<float>(boxWidth), static_cast<float>(boxHeight)));
    }
}

} // namespace Velmora::JuceVelmoraLib
