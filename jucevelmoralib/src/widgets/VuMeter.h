#pragma once
// The level meter: shows a linear amplitude held in a parameter (0..1) on a decibel scale, as a
// bar or a strip of lit segments, vertical or horizontal, with either a fall back to zero or a
// held peak marker, animated by a 40 ms timer on the message thread. It reads the level only
// through its parameter, as the editor delivers it.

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

class VuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kTickMs = 40;

    /** The creator of "vumeter"; description errors throw Velmora::CException. */
    static VuMeter* Create(const rapidxml::xml_node<>* element, const std::string& name,
                           DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    VuMeter(const std::string& name, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId, bool vertical,
            bool goBackToZero, int timeToZeroMs, bool showPeak, int timeShowPeakMs);
    ~VuMeter() override;

    /** Records the level picture (one image, or a strip of `frameCount`) and the peak marker; an
        empty `peakPath` is derived from `fgPath`. Throws when a picture cannot be found. */
    void SetImages(const std::string& fgPath, int frameCount, std::string peakPath, int overlap);

    /** The position 0..1 on the meter's decibel scale of the linear amplitude `x`. */
    static float MapLevel(float x);
    /** The cell of `level` among `count` frames. */
    static int Cell(float level, int count);

    float GetDisplayedLevel() const { return mDisplayedLevel; }
    float GetPeakLevel() const { return mPeakLevel; }
    int GetLevelFrame() const { return mLevelFrame; }
    int GetPeakIndex() const { return mPeakIndex; }
    int GetFallTicks() const { return mFallTicks; }

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    void timerCallback() override { Refresh(); }

private:
    struct PeakEntry
    {
        juce::Image image;
        float start = 0.0f;
        float size = 0.0f;
    };

    void Refresh();
    void Tick();
    float CurrentMappedValue();
    juce::Image LevelPicture();
    /** Draws the part of `picture` that corresponds to `area` of the meter into it. */
    void DrawPart(juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area, bool atLeastOne);

    bool mVertical;
    float mTargetLevel = 0.0f;
    float mDisplayedLevel = 0.0f;
    float mPeakLevel = 0.0f;
    float mFallStep = 0.0f;
    bool mGoBackToZero;
    std::int32_t mFallTicks;
    std::int32_t mCountdown = 0;
    bool mShowPeak;
    std::int32_t mHoldTicks;
    std::int32_t mFrameCount = 0;
    std::int32_t mLevelFrame = 1;
    std::vector<PeakEntry> mPeakTable;
    std::int32_t mPeakIndex = -1;
};

} // namespace Velmora::JuceVelmoraLib
