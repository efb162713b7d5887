/*
 * Accepts a single preset row dragged from the result list and answers the drop by emitting the
 * preset's path with this zone's slot number. DraggedRow is the one test of suitability, and the
 * hover, exit and drop handlers go through it, so they agree on what counts as a valid drag. The
 * background is shared by two users: a timer that fades the highlight when a drag starts
 * somewhere, and ShowColour, which stops that timer before it paints. UpdateAfterChildrenLoading
 * must have run before the first drag, because it stores the colour that exit and drop restore.
 */
#include "jucevelmoralib/src/PresetBrowser/DropPresetComponent.h"

#include "basictools/CException.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserResultList.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;
using namespace PresetBrowserNames;

namespace {

// The first tick comes after 10 ms, so the fade starts almost at once. The later ones are 100 ms
// apart, which puts the tenth and last painted step about 910 ms after the start.
constexpr int kFirstFadeMs = 10;
constexpr int kFadeStepMs = 100;

} // namespace

DropPresetComponent::DropPresetComponent(const std::string& name, IPresetManager* presets, std::int32_t slot,
                                         juce::Colour highlight)
    : SmartComponent(name), mPresetManager(presets), mSlot(slot), mHighlightColour(highlight)
{
    RegisterSlot<void(int)>(kDropSlotStartDraggingPreset, e_void_int,
                            [this](int multi) { StartDraggingPreset(multi); });
    RegisterSignal<void(const std::string&, int)>(kDropSignalSlotToLoad, e_void_string_int, &mSlotToLoad);
}

DropPresetComponent::~DropPresetComponent()
{
    stopTimer();
}

DropPresetComponent* DropPresetComponent::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                            UIBuilder& builder)
{
    // Without a slot attribute the zone keeps slot 0. The text passes through the string constants
    // first, and std::stoi throws if the result does not start with a number.
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    std::int32_t slot = 0;
    if (const rapidxml::xml_attribute<>* text = element->first_attribute(kDropSlotAttribute))
        slot = std::stoi(ReplaceConstants(text->value(), record.mStringConstants));
    // White with zero alpha is the fallback. The fade multiplies by this alpha, so a zone without
    // a colour attribute stays invisible during it.
    juce::Colour highlight(0x00FFFFFFu);
    const rapidxml::xml_node<>* style = GetPredefinedStyle(
        element->first_attribute(DeclarativeUI::kAttrPredefinedStyle.c_str()), record.mPredefinedStyles);
    if (const rapidxml::xml_attribute<>* colour = GetAttribute(kDropColourAttribute, element, style)) {
        // The attribute holds the name of a constant, not a colour value, so a hex string written
        // directly in it ends in the exception unless a constant has that name.
        const auto constant = record.mStringConstants.find(colour->value());
        if (constant == record.mStringConstants.end())
            throw CException(std::string("Color constant is missing : ") + colour->value(),
                             "PresetBrowser/DropPresetComponent", __LINE__);
        highlight = ColourFromHexString(constant->second);
    }
    return new DropPresetComponent(name, builder.GetPresetManager(), slot, highlight);
}

void DropPresetComponent::UpdateAfterChildrenLoading()
{
    mRestingColour = GetBackgroundColour();
}

int DropPresetComponent::DraggedRow(const SourceDetails& details) const
{
    // The cast yields null for a foreign or vanished source, and the null test stands before the
    // first use of the list. A drag of two or more rows is refused here as well.
    const auto* list = dynamic_cast<const PresetBrowserResultList*>(details.sourceComponent.get());
    if (details.description.toString() != PresetBrowserResultList::kDragDescription || list == nullptr ||
        list->mDraggedRows.size() != 1 || mPresetManager == nullptr)
        return -1;
    PresetBrowserController* controller = mPresetManager->FindPresetBrowserController();
    const int row = list->mDraggedRows.front();
    // The row number comes from the list while the results belong to the controller, so it is
    // checked against the current result count before it is used as an index.
    if (controller == nullptr || row < 0 || row >= static_cast<int>(controller->GetResultCount()))
        return -1;
    // A zone of an instrument slot takes single presets only.
    if (mSlot != 0 && controller->GetResults()[static_cast<std::size_t>(row)].id.mInstrumentId == 1)
        return -1;
    return row;
}

bool DropPresetComponent::isInterestedInDragSource(const SourceDetails& details)
{
    // JUCE sends enter, exit and drop only to targets that return true here.
    return DraggedRow(details) >= 0;
}

void DropPresetComponent::ShowColour(juce::Colour colour)
{
    // A fade still running would overwrite this colour at its next tick.
    stopTimer();
    SetBackgroundColor(colour);
    repaint();
}

void DropPresetComponent::itemDragEnter(const SourceDetails& details)
{
    if (DraggedRow(details) >= 0)
        ShowColour(mHighlightColour);
}

void DropPresetComponent::itemDragExit(const SourceDetails& details)
{
    if (DraggedRow(details) >= 0)
        ShowColour(mRestingColour);
}

void DropPresetComponent::itemDropped(const SourceDetails& details)
{
    const int row = DraggedRow(details);
    if (row < 0)
        return;
    ShowColour(mRestingColour);
    // Needs no null check: a row of 0 or more means DraggedRow has already found both the manager
    // and its controller.
    PresetBrowserController& controller = mPresetManager->GetPresetBrowserController();
    // The id is copied, so it stays valid even if the results change while the preset is being
    // loaded.
    const PresetDataId id = controller.GetResults()[static_cast<std::size_t>(row)].id;
    CLog::Instance()->Log("gui", 2, "drop on slot ", mSlot, " preset ", id.ToString());
    mSlotToLoad(controller.getPresetPath(id), mSlot);
}

void DropPresetComponent::StartDraggingPreset(int multi)
{
    // Slots other than 0 refuse multi presets in DraggedRow, so they do not invite one either.
    if (mSlot != 0 && multi == 1)
        return;
    // Restarting the count lets a new drag begin at full strength even if an earlier fade has not
    // finished.
    mFadeStepsLeft = kFadeSteps;
    startTimer(kFirstFadeMs);
}

void DropPresetComponent::timerCallback()
{
    stopTimer();
    if (mFadeStepsLeft == 0)
        return;
    // The alpha falls in tenths of the highlight's own alpha: with 0.5, ten steps left give 0.5,
    // five give 0.25 and one gives 0.05.
    const float alpha = static_cast<float>(mFadeStepsLeft) * mHighlightColour.getFloatAlpha() * 0.1f;
    SetBackgroundColor(mHighlightColour.withAlpha(alpha));
    repaint();
    --mFadeStepsLeft;
    startTimer(kFadeStepMs);
}

} // namespace Velmora::JuceVelmoraLib
