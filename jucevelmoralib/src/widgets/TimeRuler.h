#pragma once
// A horizontal time axis from 0 to a maximum time, with ticks and labels in a band at its top. It
// is wider than its parent's visible area: dragging in the band sideways scrolls it (moves it
// inside its parent) and up or down zooms it (changes its width) around the pressed point.

#include <cstdint>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class TimeRuler : public DeclarativeUI::SmartComponent
{
public:
    static TimeRuler* Create(const rapidxml::xml_node<>* element, const std::string& name,
                             DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    TimeRuler(const std::string& name, float maxTime, std::int32_t rulerHeight, float defaultZoom);

    void ZoomBy(float factor);
    void ResetZoom();
    float GetZoom() const { return mZoom; }
    int GetReferenceWidth() const { return mReferenceWidth; }
    void SetZoomReset(bool on) { mZoomReset = on; }
    void SetMaxZoom(std::int32_t maxZoom) { mMaxZoom = maxZoom; }

    /** The tick and label steps for labels `labelWidth` wide on `width` pixels. */
    static void Steps(float labelWidth, float width, float& tick, float& label);
    /** A tick's label: no decimals for whole times, two for quarters, three otherwise. */
    static std::string Label(float t);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;

private:
    float mMaxTime;
    std::int32_t mRulerHeight;
    float mBandRatio = 1.0f;
    int mReferenceWidth = 0;
    float mZoom = 1.0f;
    float mDefaultZoom = 1.0f;
    std::int32_t mMaxZoom = 256;
    float mAnchorFraction = 0.0f;
    int mAnchorPixel = 0;
    bool mDragging = false;
    int mLastScreenX = 0;
    int mLastY = 0;
    int mLastHeight = 0;
    bool mZoomReset = false;
};

} // namespace Velmora::JuceVelmoraLib
