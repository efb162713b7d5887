#pragma once
// A two-ended range laid over a keyboard-like child: a start and a stop parameter (0 the child's
// left edge, 1 its right edge, start never above stop). Everything outside the range is dimmed,
// each end is marked by an image or a triangle and a line, and either end can be dragged. Two
// optional split parameters drive the ends from elsewhere.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class RangeSelector : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static RangeSelector* Create(const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `ids`: start, stop, then the split parameters; `images` (may hold nulls): start's, stop's.
        Throws when a value is outside 0..1 or the stop is below the start. */
    RangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
                  const std::vector<std::uint32_t>& ids, std::vector<juce::Image*> images);

    void SetSplitIds(std::uint32_t stop, std::uint32_t start)
    {
        mSplitStopId = stop;
        mSplitStartId = start;
    }
    void SetSelectorColour(juce::Colour colour) { mSelectorColour = colour; }
    /** Writes the end being moved as one edit gesture, without notification. */
    void SetSelectedParamValue(float value);

    /** The pixel of a value and the value under a pixel, over the keyboard child. */
    float PositionOf(float value) const;
    float ValueAt(int x) const;
    float GetGrabDistance() const { return mGrabDistance; }
    std::uint32_t GetSelectedId() const { return mSelectedId; }
    bool IsPressed() const { return mPressed; }

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void ResizeSmartChildren() override;
    void PaintOverChildrenSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    float StartValue() { return GetParameterController(mIds[0])->GetValue(); }
    float StopValue() { return GetParameterController(mIds[1])->GetValue(); }

    std::vector<std::uint32_t> mIds;
    DeclarativeUI::SmartComponent* mKeyboard = nullptr;
    bool mPressed = false;
    std::uint32_t mSelectedId = 0;
    std::uint32_t mSplitStopId = 0;
    std::uint32_t mSplitStartId = 0;
    int mReferenceWidth = 1;
    float mGrabDistance = 10.0f;
    std::vector<juce::Image*> mImages;
    juce::Colour mSelectorColour{0x00FFFFFFu};
};

} // namespace Velmora::JuceVelmoraLib
