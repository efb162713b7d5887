#pragma once
// A progress indicator bound to one parameter: the value becoming exactly 0 starts a fresh
// progress bar that follows the value (showing the parameter's text, when it has one, in place of
// the percentage); one second after the value reaches exactly 1 the bar goes again. In between
// only the background shows.

#include <cstdint>
#include <memory>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class StatusBar : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kHideAfterMs = 1000;

    /** The creator of "statusbar". */
    static StatusBar* Create(const rapidxml::xml_node<>* element, const std::string& name,
                             DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    StatusBar(const std::string& name, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId);
    ~StatusBar() override;

    /** Replaces the progress bar by a new one, showing its percentage or `text`. */
    void CreateProgressBar(bool useDefaultText, const std::string& text);
    void CreateProgressBar(const std::string& text) { CreateProgressBar(false, text); }
    bool IsProgressBarShown() const { return mProgressBar != nullptr; }
    juce::ProgressBar* GetProgressBar() { return mProgressBar.get(); }
    void HideProgressBar();
    void HideProgressBarAfter(int delayMs);

    void UpdateAfterChildrenLoading() override {}
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void timerCallback() override { HideProgressBar(); }

private:
    /** Read by the progress bar itself. */
    double mProgress = 0.0;
    std::unique_ptr<juce::ProgressBar> mProgressBar;
};

} // namespace Velmora::JuceVelmoraLib
