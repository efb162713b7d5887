#pragma once
// A drop zone for one preset dragged out of the browser's result list ("droppresetcomponent"): the
// drop announces the preset's file path and the zone's instrument slot through "SlotToLoad" (the
// signature of the preset toolbar's "NewPresetToLoad"). A starting preset drag fades the highlight
// colour in the background to invite the drop; a suitable drag over the zone shows it in full.

#include <cstdint>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class IPresetManager;

class DropPresetComponent : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget, public juce::Timer
{
public:
    static constexpr int kFadeSteps = 10;

    DropPresetComponent(const std::string& name, IPresetManager* presets, std::int32_t slot, juce::Colour highlight);
    ~DropPresetComponent() override;
    static DropPresetComponent* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    void UpdateAfterChildrenLoading() override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void timerCallback() override;

    /** A preset drag starts; `multi` is 1 for a multi preset. */
    void StartDraggingPreset(int multi);
    std::int32_t GetSlot() const { return mSlot; }
    int GetFadeStepsLeft() const { return mFadeStepsLeft; }

private:
    /** The dragged result row when the drag is a suitable one, else -1. */
    int DraggedRow(const SourceDetails& details) const;
    void ShowColour(juce::Colour colour);

    IPresetManager* mPresetManager;
    std::int32_t mSlot;
    int mFadeStepsLeft = kFadeSteps;
    juce::Colour mHighlightColour;
    juce::Colour mRestingColour{0x00FFFFFFu};
    DeclarativeUI::Signal<void(const std::string&, int)> mSlotToLoad;
};

} // namespace Velmora::JuceVelmoraLib
