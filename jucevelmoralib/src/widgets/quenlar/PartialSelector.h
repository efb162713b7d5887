#pragma once
// A list of twelve partials whose items show, from the bound parameters, which partial is active,
// which are selected, muted and soloed: each item has one of five looks (default, hover, selected,
// active, disabled) as a colour or as an image chosen by item number and look, and may blink.
// Selection by mouse is the list's own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/widgets/SCList.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class PartialSelector : public SCList, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kPartialCount = 12;
    static constexpr int kBlinkMs = 800;
    static constexpr int kBlinkPeriodMs = 200;
    enum Status : std::int32_t { kStatusDefault = 0, kStatusSelected = 1, kStatusHover = 2, kStatusActive = 3 };

    static PartialSelector* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                   DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    PartialSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
                    const std::vector<std::uint32_t>& ids, bool imageMode);
    ~PartialSelector() override;

    void SetLastActive(int partial);
    void Blink(int partial);
    void UpdateItemState(int partial);

    bool IsSoloActive() const { return mSoloActive; }
    bool IsImageMode() const { return mImageMode; }
    /** The image file of `partial` (0-based) with a look's suffix. */
    std::string ImagePath(int partial, const std::string& suffix) const;

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void timerCallback() override;

    juce::Colour mDefaultColour{0x00000000u};
    juce::Colour mHoverColour{0x00000000u};
    juce::Colour mSelectedColour{0x00000000u};
    juce::Colour mActiveColour{0x00000000u};
    std::string mImageFolder;
    std::string mDefaultSuffix;
    std::string mSelectedSuffix;
    std::string mDisabledSuffix;
    std::string mActiveSuffix;

private:
    float ValueAt(std::size_t position);
    int ItemOf(const DeclarativeUI::SmartComponent* component) const;

    std::vector<std::uint32_t> mParamIds;
    std::array<std::int32_t, kPartialCount> mBlinkCountdown{};
    std::int32_t mMuteOffset = 13;
    std::int32_t mSoloOffset = 25;
    DeclarativeUI::Signal<void(int, int)> mItemStatusSignal;
    DeclarativeUI::Signal<void(int)> mLastActiveSignal;
    bool mImageMode;
    bool mSoloActive = false;
    std::int32_t mPartialCount = kPartialCount;
};

} // namespace Velmora::JuceVelmoraLib
