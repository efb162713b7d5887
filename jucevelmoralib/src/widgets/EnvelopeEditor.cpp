#include "jucevelmoralib/src/widgets/EnvelopeEditor.h"

#include <algorithm>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// The model window: time in stage lengths, level 0..1, with small margins.
constexpr float kXMin = -0.05f;
constexpr float kXRange = 4.29f;
constexpr float kYMax = 1.03f;
constexpr float kYRange = 1.06f;
constexpr float kSustainWidth = 0.2f;
constexpr float kPickDistanceSquared = 0.01f;

const std::string kElementEnvelopeEditor = "envelopeeditor";
const std::string kAttrMousePrecision = "mouse-precision";
const std::string kAttrMousePrecisionFinetune = "mouse-precision-finetune";
const std::string kAttrY5Locked = "y5-locked";

} // namespace

void EnvelopeEditor::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementEnvelopeEditor,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrMousePrecision, kAttrMousePrecisionFinetune, kAttrY5Locked, kAttrLineColor}),
        false);
}

EnvelopeEditor::Attribute EnvelopeEditor::GetEnvelopeEditorAttribute(const rapidxml::xml_node<>* element,
                                                                      UIBuilder& builder)
{
    const WidgetAttributeReader reader(element, builder.GetRootAttribute());
    Attribute attribute;
    attribute.precision = reader.Integer(kAttrMousePrecision, -1);
    attribute.finePrecision = reader.Integer(kAttrMousePrecisionFinetune, -5);
    attribute.releaseLevelLocked = reader.Bool(kAttrY5Locked, false);
    attribute.lineColour = reader.Colour(kAttrLineColor, juce::Colour(0x00000000u));
    return attribute;
}

EnvelopeEditor* EnvelopeEditor::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    auto editor = std::make_unique<EnvelopeEditor>(name, GetEnvelopeEditorAttribute(element, builder), builder, params.mIds);
    if (record.mParamTooltipManager != nullptr && params.mParamTooltip)
        record.mParamTooltipManager->RecordComponent(editor.get(), static_cast<IViewControlled*>(editor.get()));
    return editor.release();
}

EnvelopeEditor::EnvelopeEditor(const std::string& name, const Attribute& attribute, IParameterControllerGenerator& builder,
                               const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mAttribute(attribute), mIds(ids)
{
    SetClickOnMouseDown(true);
    mActivePrecision = mAttribute.precision;
    UpdateViewFromModel(0);
}

float EnvelopeEditor::Read(int position)
{
    // An unbound position reads the first binding, as the controller lookup answers.
    const std::uint32_t id = static_cast<std::size_t>(position) < mIds.size() ? mIds[static_cast<std::size_t>(position)]
                                                                               : (mIds.empty() ? 0u : mIds.front());
    return mBindings.empty() ? 0.0f : GetParameterController(id)->GetValue();
}

void EnvelopeEditor::ReadAll()
{
    mY0 = Read(kY0);
    mT1 = Read(kT1);
    mY1 = Read(kY1);
    mT2 = Read(kT2);
    mY2 = Read(kY2);
    mT3 = Read(kT3);
    mY3 = Read(kY3);
    mMode = static_cast<std::int32_t>(Read(kMode));
    mT4 = Read(mMode != 0 ? kT4Alternative : kT4);
    mY5 = Read(kY5);
}

void EnvelopeEditor::ReadHandle(int handle)
{
    switch (handle) {
    case kHandleP0: mY0 = Read(kY0); break;
    case kHandleP1: mT1 = Read(kT1); mY1 = Read(kY1); break;
    case kHandleP2: mT2 = Read(kT2); mY2 = Read(kY2); break;
    case kHandleP3: mT3 = Read(kT3); mY3 = Read(kY3); break;
    case kHandleP5: mT4 = Read(mMode != 0 ? kT4Alternative : kT4); mY5 = Read(kY5); break;
    default: break;
    }
}

void EnvelopeEditor::UpdateViewFromModel(std::uint32_t)
{
    ReadAll();
    repaint();
}

void EnvelopeEditor::ResizeSmartChildren()
{
    mHandleSize = static_cast<std::int32_t>(static_cast<float>(getHeight()) * 0.05f);
    UpdateViewFromModel(0);
}

juce::Point<float> EnvelopeEditor::HandlePoint(int handle) const
{
    const float x3 = mT1 + mT2 + mT3;
    switch (handle) {
    case kHandleP0: return {0.0f, mY0};
    case kHandleP1: return {mT1, mY1};
    case kHandleP2: return {mT1 + mT2, mY2};
    case kHandleP3: return {x3, mY3};
    case kHandleP5: return {x3 + kSustainWidth + mT4, mY5};
    default: return {};
    }
}

juce::Point<int> EnvelopeEditor::ToPixel(float mx, float my) const
{
    return {static_cast<int>((mx - kXMin) / kXRange * static_cast<float>(getWidth() - 1) + 0.5f),
            static_cast<int>((kYMax - my) / kYRange * static_cast<float>(getHeight() - 1) + 0.5f)};
}

juce::Point<float> EnvelopeEditor::ToModel(float x, float y) const
{
    return {x / static_cast<float>(getWidth()) * kXRange + kXMin, kYMax - y / static_cast<float>(getHeight()) * kYRange};
}

std::array<int, 2> EnvelopeEditor::PositionsOf(int handle)
{
    switch (handle) {
    case kHandleP0: return {-1, kY0};
    case kHandleP1: return {kT1, kY1};
    case kHandleP2: return {kT2, kY2};
    case kHandleP3: return {kT3, kY3};
    case kHandleP5: return {kT4, kY5};
    default: return {-1, -1};
    }
}

void EnvelopeEditor::mouseDown(const juce::MouseEvent& event)
{
    if (isEnabled()) {
        const juce::Point<float> at = ToModel(event.position.x, event.position.y);
        float best = kPickDistanceSquared;
        mSelected = kNoHandle;
        for (int handle = kHandleP0; handle <= kHandleP5; ++handle) {
            const float d = at.getDistanceSquaredFrom(HandlePoint(handle));
            if (d <= best && (mSelected == kNoHandle || d < best)) {
                best = d;
                mSelected = handle;
            }
        }
        if (mSelected != kNoHandle) {
            std::vector<IParameterController*> edited;
            for (int position : PositionsOf(mSelected))
                if (position >= 0 && static_cast<std::size_t>(position) < mIds.size())
                    edited.push_back(GetParameterController(mIds[static_cast<std::size_t>(position)]));
            mGesture = BeginEditGesture(std::move(edited));
            // Each handle's time is the length of its own stage (the start handle has none).
            const float stageTimes[] = {0.0f, 0.0f, mT1, mT2, mT3, mT4};
            mStartTime = stageTimes[mSelected];
            mStartLevel = HandlePoint(mSelected).y;
            mDragStart = at;
            mActivePrecision = event.mods.isCtrlDown() || event.mods.isRightButtonDown() ? mAttribute.finePrecision
                                                                                         : mAttribute.precision;
            repaint();
        }
    }
    SmartComponent::mouseDown(event);
}

void EnvelopeEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (isEnabled() && mSelected != kNoHandle && mActivePrecision != 0) {
        const juce::Point<float> at = ToModel(event.position.x, event.position.y);
        const float k = 1.0f / static_cast<float>(mActivePrecision);
        const float time = std::clamp(mStartTime - (at.x - mDragStart.x) * k, 0.0f, 1.0f);
        float level = std::clamp(mStartLevel - (at.y - mDragStart.y) * k, 0.0f, 1.0f);
        if (mSelected == kHandleP5 && mAttribute.releaseLevelLocked)
            level = mStartLevel;
        const std::array<int, 2> positions = PositionsOf(mSelected);
        for (std::size_t i = 0; i < 2; ++i)
            if (positions[i] >= 0 && static_cast<std::size_t>(positions[i]) < mIds.size())
                SetParamValueForId(mIds[static_cast<std::size_t>(positions[i])], i == 0 ? time : level, false);
        ReadHandle(mSelected);
        repaint();
    }
    SmartComponent::mouseDrag(event);
}

void EnvelopeEditor::mouseUp(const juce::MouseEvent& event)
{
    if (isEnabled()) {
        mDragStart = {};
        if (mSelected != kNoHandle)
            mGesture.End();
        mSelected = kNoHandle;
    }
    SmartComponent::mouseUp(event);
}

void EnvelopeEditor::PaintSmartComponent(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    const float w = static_cast<float>(getWidth());
    const juce::Colour colour = mAttribute.lineColour;
    auto pixel = [this](juce::Point<float> model) { return ToPixel(model.x, model.y).toFloat(); };
    const juce::Point<float> p0 = pixel(HandlePoint(kHandleP0));
    const juce::Point<float> p1 = pixel(HandlePoint(kHandleP1));
    const juce::Point<float> p2 = pixel(HandlePoint(kHandleP2));
    const juce::Point<float> p3 = pixel(HandlePoint(kHandleP3));
    const juce::Point<float> p5 = pixel(HandlePoint(kHandleP5));
    juce::Path line;
    line.startNewSubPath(p0);
    line.lineTo(p1);
    line.lineTo(p2);
    line.lineTo(p3);
    juce::Path area;
    area.startNewSubPath(0.0f, h);
    area.lineTo(0.0f, p0.y);
    area.lineTo(p0);
    area.lineTo(p1);
    area.lineTo(p2);
    area.lineTo(p3);
    const juce::Point<float> control(p3.x + 0.3f * std::abs(p5.x - p3.x), p3.y + 0.92f * (p5.y - p3.y));
    line.quadraticTo(control, p5);
    area.quadraticTo(control, p5);
    area.lineTo(w, p5.y);
    ALookAndFeel::DrawGlowingPath(g, line, h * 0.007f, h * 0.03f, colour);
    area.lineTo(w, h);
    area.closeSubPath();
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.13f), 0.0f, 0.0f, colour.withAlpha(0.0f), 0.0f, h, false));
    g.fillPath(area);
    const float c = static_cast<float>(mHandleSize);
    for (const juce::Point<float>& p : {p0, p1, p2, p3, p5}) {
        g.setColour(colour);
        g.drawEllipse(p.x - static_cast<float>(mHandleSize / 2), p.y - static_cast<float>(mHandleSize / 2), c, c, h * 0.005f);
        g.setColour(colour.withAlpha(0.5f));
        g.fillEllipse(p.x - static_cast<float>(mHandleSize / 2) + 1.0f, p.y - static_cast<float>(mHandleSize / 2) + 1.0f,
                      c - 2.0f, c - 2.0f);
    }
}

} // namespace Velmora::JuceVelmoraLib
