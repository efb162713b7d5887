/*
 * Routes parameter changes to child components and swaps a child's foreground colour for a short
 * time. In list mode UpdateViewFromModel hands the changed id to LightChild; in single mode it
 * hands over a child number worked out from the value. LightChild turns that argument into a child
 * index, saves the child's own colour and starts the timer, and timerCallback puts the colour
 * back. mSavedColour and mLitIndex carry the state between the two.
 */
#include "jucevelmoralib/src/widgets/VoiceModulator.h"

#include <cmath>
#include <memory>

#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementVoiceModulator = "voicemodulator";
const std::string kAttrActiveColor = "active-color";

} // namespace

void VoiceModulator::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementVoiceModulator,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrActiveColor}));
}

VoiceModulator* VoiceModulator::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                       UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    // The list constructor is picked only when ids are present, because it calls ids.front(),
    // which needs a non-empty list. The unique_ptr frees the component if reading the colour
    // throws; release() then passes ownership to the caller.
    std::unique_ptr<VoiceModulator> modulator =
        params.mIds.empty()
            ? std::make_unique<VoiceModulator>(name, builder, static_cast<std::uint32_t>(params.mParamId))
            : std::make_unique<VoiceModulator>(name, builder, params.mIds);
    modulator->mActiveColour = WidgetAttributeReader(element, record, true).Colour(kAttrActiveColor, juce::Colour());
    return modulator.release();
}

VoiceModulator::VoiceModulator(const std::string& name, UIBuilder& builder, std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(&builder, paramId, this)
{
}

VoiceModulator::VoiceModulator(const std::string& name, UIBuilder& builder, const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(&builder, ids, this),
      mFirstParamId(static_cast<std::int32_t>(ids.front())), mListMode(true)
{
}

VoiceModulator::~VoiceModulator()
{
    stopTimer();
}

void VoiceModulator::UpdateViewFromModel(std::uint32_t paramId)
{
    if (!isShowing())
        return;
    if (mListMode) {
        LightChild(static_cast<std::int32_t>(paramId));
        return;
    }
    // Spreads the value over the children: with 5 children, 0.5 gives round(4 * 0.5) = 2.
    const float value = GetParameterController(paramId)->GetValue();
    const float count = static_cast<float>(GetNbSmartChildren());
    LightChild(static_cast<std::int32_t>(std::round((count - 1.0f) * value)));
}

void VoiceModulator::LightChild(std::int32_t argument)
{
    // Without children there is nothing to light.
    const std::size_t count = GetNbSmartChildren();
    if (count == 0)
        return;
    const float value = GetParameterController(static_cast<std::uint32_t>(argument))->GetValue();
    // The distance from the first id picks the child and wraps at the count: with first id 10 and
    // 4 children, id 12 gives 2 and id 15 gives 1. The unsigned cast keeps the index in range even
    // for a negative distance.
    const std::uint32_t index =
        static_cast<std::uint32_t>(argument - mFirstParamId) % static_cast<std::uint32_t>(count);
    SmartComponent* child = GetSmartChild(index);
    if (value == 1.0f) {
        mSavedColour = child->GetForegroundColour();
        child->SetForegroundColour(mActiveColour);
        child->repaint();
        repaint();
        mLitIndex = static_cast<std::int32_t>(index);
        startTimer(kLitMs);
    } else {
        child->SetForegroundColour(mSavedColour);
        child->repaint();
    }
}

void VoiceModulator::timerCallback()
{
    // JUCE timers repeat until stopped, so this makes the flash a one-shot.
    stopTimer();
    if (mLitIndex == -1)
        return;
    if (SmartComponent* child = GetSmartChild(static_cast<std::size_t>(mLitIndex))) {
        child->SetForegroundColour(mSavedColour);
        child->repaint();
    }
}

} // namespace Velmora::JuceVelmoraLib
