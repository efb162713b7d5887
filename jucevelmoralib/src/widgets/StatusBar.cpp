/*
 * Shows the progress of one parameter through a juce::ProgressBar that exists only while there is
 * something to show. UpdateViewFromModel copies the parameter into mProgress, which the bar reads
 * by reference, and creates or retires the bar at the two ends of the range. Retiring goes through
 * the component's own timer: HideProgressBarAfter starts it and timerCallback calls
 * HideProgressBar.
 */
#include "jucevelmoralib/src/widgets/StatusBar.h"

#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

void StatusBar::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kStatusBar,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}.Add(CommonComponentAttributeNames()).Add(ParameterAttributeNames()));
}

StatusBar* StatusBar::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    auto bar = std::make_unique<StatusBar>(name, builder, static_cast<std::uint32_t>(params.mParamId));
    ApplyParametersAttribute(element, name, record, params, *bar);
    if (record.mParamTooltipManager != nullptr && params.mParamTooltip)
        record.mParamTooltipManager->RecordComponent(bar.get(), static_cast<IViewControlled*>(bar.get()));
    // The unique_ptr frees the bar if a step above throws; from here the caller holds the raw
    // pointer.
    return bar.release();
}

StatusBar::StatusBar(const std::string& name, UIBuilder& builder, std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(&builder, paramId, this)
{
}

StatusBar::~StatusBar()
{
    stopTimer();
    mProgressBar.reset();
}

void StatusBar::CreateProgressBar(bool useDefaultText, const std::string& text)
{
    // Stopping the timer cancels a hide still pending for the old bar, which would otherwise
    // remove the new one.
    if (mProgressBar != nullptr) {
        stopTimer();
        removeChildComponent(mProgressBar.get());
        mProgressBar.reset();
    }
    // The bar keeps a reference to mProgress, so that member is declared before it and outlives
    // it.
    mProgressBar = std::make_unique<juce::ProgressBar>(mProgress);
    if (!useDefaultText)
        mProgressBar->setTextToDisplay(juce::String::fromUTF8(text.c_str()));
    // The size is taken once, at creation: a 200 by 20 component gives a bar of 199 by 18 at (0,
    // 1).
    mProgressBar->setBounds(0, 1, getWidth() - 1, getHeight() - 2);
    addAndMakeVisible(*mProgressBar, -1);
}

void StatusBar::HideProgressBar()
{
    // JUCE timers repeat until stopped, so this makes the delayed hide happen once.
    stopTimer();
    if (mProgressBar != nullptr) {
        removeChildComponent(mProgressBar.get());
        mProgressBar.reset();
    }
}

void StatusBar::HideProgressBarAfter(int delayMs)
{
    repaint();
    startTimer(delayMs);
}

void StatusBar::UpdateViewFromModel(std::uint32_t)
{
    IParameterController* controller = GetParameterController(0);
    mProgress = static_cast<double>(controller->GetValue());
    const std::string text = controller->GetDataValueAsString();
    if (!text.empty() && mProgressBar != nullptr)
        mProgressBar->setTextToDisplay(juce::String::fromUTF8(text.c_str()));
    // Exact comparison works because 0 and 1 survive the float to double conversion unchanged;
    // 0.999 leaves the bar as it is.
    if (mProgress == 0.0)
        CreateProgressBar(true, {});
    else if (mProgress == 1.0)
        HideProgressBarAfter(kHideAfterMs);
    repaint();
}

void StatusBar::PaintSmartComponent(juce::Graphics& g) { DrawBackground(g, false, kNoColour); }

} // namespace Velmora::JuceVelmoraLib
