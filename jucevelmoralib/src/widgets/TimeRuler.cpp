/*
 * Paints a time scale whose zoom is the component's own width, and moves and resizes itself as the
 * user drags in the top band. UpdateAfterChildrenLoading records the laid-out width as
 * mReferenceWidth, which stands for zoom 1; ZoomBy then sets the width to that reference times
 * mZoom, and the drag, reset and resize paths all go through it. A press stores an anchor, a
 * fraction of the ruler plus a pixel in the parent, which tells ZoomBy which time to hold still.
 */
#include "jucevelmoralib/src/widgets/TimeRuler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// Ascending order matters: Steps takes the first entry that fits as the tick step and the one
// after it as the label step.
constexpr std::array<float, 8> kSteps{0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f};

const std::string kElementTimeRuler = "timeruler";
const std::string kAttrMaxTime = "max_time";
const std::string kAttrRulerHeight = "ruler_height";
const std::string kAttrDefaultZoom = "default_zoom";
const std::string kAttrZoomReset = "zoom_reset";
const std::string kAttrMaxZoomFactor = "max-zoom-factor";

} // namespace

void TimeRuler::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementTimeRuler,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add({kAttrMaxTime, kAttrRulerHeight, kAttrDefaultZoom, kAttrZoomReset, kAttrMaxZoomFactor}));
}

TimeRuler* TimeRuler::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const WidgetAttributeReader reader(element, builder.GetRootAttribute(), true);
    if (!reader.Has(kAttrMaxTime))
        HARVEN_THROW("Time Ruler - undefined max time value");
    const float maxTime = CStof(reader.Text(kAttrMaxTime));
    if (!reader.Has(kAttrRulerHeight))
        HARVEN_THROW("Time Ruler - undefined ruler height");
    const auto rulerHeight = static_cast<std::int32_t>(reader.Expression(kAttrRulerHeight, 0.0));
    const auto defaultZoom = static_cast<float>(reader.Expression(kAttrDefaultZoom, 1.0));
    auto ruler = std::make_unique<TimeRuler>(name, maxTime, rulerHeight, defaultZoom);
    ruler->mZoomReset = reader.Bool(kAttrZoomReset, false);
    ruler->mMaxZoom = static_cast<std::int32_t>(reader.Expression(kAttrMaxZoomFactor, 256.0));
    // The caller receives ownership; until here the unique_ptr frees the ruler if reading an
    // attribute throws.
    return ruler.release();
}

TimeRuler::TimeRuler(const std::string& name, float maxTime, std::int32_t rulerHeight, float defaultZoom)
    : SmartComponent(name), mMaxTime(maxTime), mRulerHeight(rulerHeight), mDefaultZoom(std::max(defaultZoom, 1.0f))
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void TimeRuler::UpdateAfterChildrenLoading()
{
    mReferenceWidth = getWidth();
    mLastHeight = getHeight();
    mZoom = 1.0f;
    // Kept as a ratio so the band scales with the component: a ruler height of 40 in a height of
    // 200 gives 0.2, so at height 300 the band is 60 pixels.
    mBandRatio = getHeight() > 0 ? static_cast<float>(mRulerHeight) / static_cast<float>(getHeight()) : 1.0f;
    ZoomBy(mDefaultZoom);
    setTopLeftPosition(0, getY());
    mAnchorFraction = 0.0f;
    mAnchorPixel = 0;
}

void TimeRuler::ZoomBy(float factor)
{
    float zoom = factor * mZoom;
    // A zoom beyond the maximum is refused whole, not clamped: at zoom 200 with a maximum of 256,
    // a factor of 1.5 asks for 300 and changes nothing.
    if (zoom > static_cast<float>(mMaxZoom))
        return;
    zoom = std::max(zoom, 1.0f);
    mZoom = zoom;
    const int width = static_cast<int>(static_cast<float>(mReferenceWidth) * zoom);
    SetWidth(width);
    // Puts the anchored time back under its pixel, then clamps so no gap opens at either end. With
    // a reference width of 400, zoom 2, fraction 0.25 and pixel 100, the width is 800 and x is
    // -(200 - 100) = -100, within -400 to 0.
    const int x = std::max(mReferenceWidth - width,
                           std::min(0, -static_cast<int>(static_cast<float>(width) * mAnchorFraction -
                                                         static_cast<float>(mAnchorPixel))));
    setTopLeftPosition(x, getY());
}

void TimeRuler::ResetZoom()
{
    mZoom = 1.0f;
    ZoomBy(mDefaultZoom);
    setTopLeftPosition(0, getY());
    mAnchorFraction = 0.0f;
    mAnchorPixel = 0;
}

void TimeRuler::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    // A change of width alone, which zooming produces, must not be taken as a new reference width.
    if (getHeight() == mLastHeight)
        return;
    // The enclosing layout has just given the ruler its unzoomed width: the zoom is applied again.
    const float zoom = mZoom;
    mLastHeight = getHeight();
    mReferenceWidth = getWidth();
    // ZoomBy multiplies, so it has to start from 1 here; a zoom of 3 would otherwise become 9.
    mZoom = 1.0f;
    ZoomBy(zoom);
}

void TimeRuler::mouseDown(const juce::MouseEvent& event)
{
    if (event.y >= static_cast<int>(static_cast<float>(getHeight()) * mBandRatio))
        return;
    mDragging = true;
    mAnchorPixel = getX() + event.x;
    mAnchorFraction = getWidth() > 0 ? static_cast<float>(event.x) / static_cast<float>(getWidth()) : 0.0f;
    mLastScreenX = event.getScreenX();
    mLastY = event.y;
}

void TimeRuler::mouseDrag(const juce::MouseEvent& event)
{
    if (!mDragging)
        return;
    // Measured on the screen because the ruler itself moves under the pointer, which would distort
    // a component-relative x.
    const int dx = event.getScreenX() - mLastScreenX;
    mLastScreenX = event.getScreenX();
    setTopLeftPosition(std::max(mReferenceWidth - getWidth(), std::min(0, getX() + dx)), getY());
    mAnchorPixel += dx;
    // The event's y is relative to where the ruler was when the event was made.
    const int y = event.getEventRelativeTo(this).y;
    const int dy = y - mLastY;
    mLastY = y;
    // Each pixel is one per cent: 10 down gives a factor of 1.1, 10 up gives 0.9. A jump of more
    // than 100 up makes the factor negative, and ZoomBy raises the result to 1.
    ZoomBy(1.0f + 0.01f * static_cast<float>(dy));
}

void TimeRuler::mouseUp(const juce::MouseEvent&)
{
    mDragging = false;
}

void TimeRuler::mouseDoubleClick(const juce::MouseEvent&)
{
    if (mZoomReset)
        ResetZoom();
}

void TimeRuler::Steps(float labelWidth, float width, float& tick, float& label)
{
    tick = label = 1.0f;
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        // Treats a step as a percentage of the width. A 60 pixel label on 1000 pixels gives 0.06,
        // so 5 (0.05) fails and 10 (0.1) is taken, with 20 for the labels. If no step passes, as
        // with a width of 0, both stay at 1.
        if (labelWidth / width < kSteps[i] * 0.01f) {
            tick = kSteps[i];
            label = i + 1 < kSteps.size() ? kSteps[i + 1] : kSteps.back();
            return;
        }
    }
}

std::string TimeRuler::Label(float t)
{
    char text[16];
    if (std::floor(t) == t)
        std::snprintf(text, sizeof text, "%.f", static_cast<double>(t));
    else if (std::fmod(t, 0.25f) == 0.0f)
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(t));
    else
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(t));
    return text;
}

void TimeRuler::PaintSmartComponent(juce::Graphics& g)
{
    const float width = static_cast<float>(getWidth());
    // A maximum time of 0 has no pixels per time unit: everything sits at the left edge.
    const float k = mMaxTime > 0.0f ? width / mMaxTime : 0.0f;
    const int band = static_cast<int>(static_cast<float>(getHeight()) * mBandRatio);
    const int q = band / 4;
    const juce::Font font = GetScaledFont();
    const int boxHeight = static_cast<int>(1.5f * font.getHeight());
    g.setColour(GetBackgroundColour());
    g.fillRect(0, 0, getWidth(), band);
    g.setColour(GetForegroundColour());
    g.setFont(font);

    char widest[64];
    std::snprintf(widest, sizeof widest, "%f", static_cast<double>(mMaxTime + 0.5f));
    const float lw = font.getStringWidthFloat(widest);
    float tick = 1.0f, label = 1.0f;
    Steps(lw, width, tick, label);
    // Steps does not know the maximum time, so the real spacing is checked here. With 1000 pixels
    // for a time of 200 and 60 pixel labels, ticks of 10 lie 50 pixels apart, too close, so just
    // the multiples of 20 get a label.
    const bool everyTick = !(lw > tick * k);
    if (mMaxTime < 0.0f)
        return;
    const int labelWidth = static_cast<int>(lw);
    // Every step is a whole number or a binary fraction, so the running sum picks up no rounding
    // error at ordinary times and the fmod test against 0 holds.
    for (float t = 0.0f; t <= mMaxTime; t += tick) {
        const int x = static_cast<int>(t * k);
        if (everyTick || std::fmod(t, label) == 0.0f) {
            g.drawFittedText(Label(t), x - labelWidth / 2, q, labelWidth, boxHeight, juce::Justification::centred, 1,
                             0.0f);
            g.fillRect(x, 0, 1, q);
        } else {
            g.fillRect(x, 0, 1, static_cast<int>(0.6f * static_cast<float>(q)));
        }
    }
}

} // namespace Velmora::JuceVelmoraLib
