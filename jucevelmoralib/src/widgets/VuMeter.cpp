/*
 * Draws a level meter whose state advances in ticks. Create turns the attributes into one of three
 * modes: fall back to zero, held peak, or plain display. UpdateViewFromModel and the timer both
 * end in Refresh, which moves the displayed level, picks the frame and calls Tick for the fall,
 * while PaintSmartComponent only reads the resulting state. Levels are positions from MapLevel,
 * not raw amplitudes. mCountdown is the clock shared by hold and fall, and nothing falls while it
 * is negative.
 */
#include "jucevelmoralib/src/widgets/VuMeter.h"

#include <algorithm>
#include <cmath>

#include "basictools/CException.h"
#include "basictools/PathTools.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kLocation = "jucevelmoralib/src/widgets/VuMeter";

} // namespace

void VuMeter::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kVuMeter,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({VuMeterNames::kFgImage, VuMeterNames::kGoBackToZero, VuMeterNames::kHorizontal,
                  VuMeterNames::kImageNb, VuMeterNames::kPeakImage, VuMeterNames::kPeakImageOverlap,
                  VuMeterNames::kShowPeak, VuMeterNames::kTimeShowPeak, VuMeterNames::kTimeToZero}));
}

VuMeter* VuMeter::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    using Names = VuMeterNames;
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const WidgetAttributeReader reader(element, record);
    const bool vertical = !reader.Bool(Names::kHorizontal, false);
    bool goBackToZero = reader.Bool(Names::kGoBackToZero, true);
    const int timeToZero = static_cast<int>(reader.Expression(Names::kTimeToZero, 400));
    const bool hasShowPeak = reader.Has(Names::kShowPeak);
    const bool showPeak = reader.Bool(Names::kShowPeak, false);
    int timeShowPeak = 400;
    // The presence of kShowPeak, even when set to false, turns the fall to zero off. It conflicts
    // only with a kGoBackToZero that is written out and true; the default of true gives way
    // silently.
    if (hasShowPeak) {
        if (reader.Has(Names::kGoBackToZero) && goBackToZero)
            throw CException("vumeter: " + Names::kGoBackToZero + " and " + Names::kShowPeak + " are exclusive.",
                             kLocation, __LINE__);
        goBackToZero = false;
        timeShowPeak = static_cast<int>(reader.Expression(Names::kTimeShowPeak, 400));
    }
    const std::string fgPath = reader.ConstantText(Names::kFgImage);
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const int frames = static_cast<int>(reader.Expression(Names::kImageNb, fgPath.empty() ? 0 : 1));
    const std::string peakPath = reader.ConstantText(Names::kPeakImage);
    const int overlap = static_cast<int>(reader.Expression(Names::kPeakImageOverlap, 0));

    auto meter = std::make_unique<VuMeter>(name, builder, static_cast<std::uint32_t>(params.mParamId), vertical,
                                           goBackToZero, timeToZero, showPeak, timeShowPeak);
    meter->SetImages(fgPath, frames, peakPath, overlap);
    return meter.release();
}

// Times become whole ticks of 40 ms, rounded down: 400 ms gives 10 ticks and 100 ms gives 2. Plain
// mode needs no timer, since its level changes only with the parameter.
VuMeter::VuMeter(const std::string& name, UIBuilder& builder, std::uint32_t paramId, bool vertical, bool goBackToZero,
                 int timeToZeroMs, bool showPeak, int timeShowPeakMs)
    : SmartComponent(name), IViewControlled(&builder, paramId, this), mVertical(vertical), mGoBackToZero(goBackToZero),
      mFallTicks(timeToZeroMs / kTickMs), mShowPeak(showPeak), mHoldTicks(timeShowPeakMs / kTickMs)
{
    if (mGoBackToZero || mShowPeak)
        startTimer(kTickMs);
}

VuMeter::~VuMeter() { stopTimer(); }

void VuMeter::SetImages(const std::string& fgPath, int frameCount, std::string peakPath, int overlap)
{
    const std::string name = getName().toStdString();
    const int n = frameCount;
    mFrameCount = n;
    if (!fgPath.empty()) {
        if (n > 1) {
            if (!AddImageStrip(VuMeterNames::kFgImage, fgPath, static_cast<std::uint32_t>(n)))
                throw CException("Can't find image strip " + fgPath + " for vumeter " + name, kLocation, __LINE__);
        } else if (!AddImage(VuMeterNames::kFgImage, fgPath, true)) {
            throw CException("Can't find image " + fgPath + " for vumeter " + name, kLocation, __LINE__);
        }
    }
    // An empty peak path falls back to the level picture for a single image; for a strip, the
    // frame count is put before the extension. If the path is still empty, there is no peak
    // picture and painting fills the marker with a colour.
    if (peakPath.empty())
        peakPath = n < 2 ? fgPath : PathTools::RemoveExtension(fgPath) + std::to_string(n) + PathTools::Extension(fgPath);
    if (peakPath.empty())
        return;
    if (AddImage(VuMeterNames::kPeakImage, peakPath, false)) {
        mPeakTable.clear();
        return;
    }
    // The peak strip has one frame fewer than the level strip because cell 0 has no marker: table
    // entry k belongs to level cell k + 1. An empty table means that a single peak image is used
    // instead.
    if (n > 1 && AddImageStrip(VuMeterNames::kPeakImage, peakPath, static_cast<std::uint32_t>(n - 1))) {
        // Highest frame first, from the top (or left) edge; consecutive frames overlap.
        mPeakTable.assign(static_cast<std::size_t>(n - 1), PeakEntry{});
        float sum = 0.0f;
        for (int k = n - 2; k >= 0; --k) {
            PeakEntry& entry = mPeakTable[static_cast<std::size_t>(k)];
            entry.image = GetImageFrame(VuMeterNames::kPeakImage, static_cast<std::uint32_t>(k + 1));
            entry.start = sum;
            entry.size = entry.image.isValid()
                             ? static_cast<float>(mVertical ? entry.image.getHeight() : entry.image.getWidth())
                             : 0.0f;
            // Only neighbours overlap, so the last frame placed counts in full. Three 20-pixel
            // frames with overlap 4 start at 0, 16 and 32 and sum to 52; the division below then
            // makes them fractions that hold at any meter size.
            sum += entry.size - (k == 0 ? 0.0f : static_cast<float>(overlap));
        }
        // Frames that add up to nothing tile nothing: no peak is drawn from them.
        if (!(sum > 0.0f)) {
            mPeakTable.clear();
            return;
        }
        for (PeakEntry& entry : mPeakTable) {
            entry.start /= sum;
            entry.size /= sum;
        }
        return;
    }
    throw CException("Can't find image " + peakPath + " for vumeter " + name, kLocation, __LINE__);
}

// Piecewise linear in decibels, with pieces that meet at their limits: 0.1 (-20 dB) gives 0.5,
// 0.01 (-40 dB) gives 0.15 and 0.001 (-60 dB) gives 0.05. From -70 dB down the result is 0. An
// amplitude above 1 gives a position above 1, so users that need 0..1 clamp it.
float VuMeter::MapLevel(float x)
{
    // The logarithm of zero is minus infinity and that of a negative number is NaN, so neither is
    // computed.
    const float l = x > 0.0f ? std::log10(x) : 0.0f;
    if (x > 0.1f)
        return 0.5f * l + 1.0f;
    if (x > 0.031622775f)
        return 0.4f * l + 0.9f;
    if (x > 0.01f)
        return 0.3f * l + 0.75f;
    if (x > 0.0031622776f)
        return 0.15f * l + 0.45f;
    if (x > 0.001f)
        return 0.05f * l + 0.2f;
    if (x > 0.00031622776f)
        return 0.1f * l + 0.35f;
    return 0.0f;
}

int VuMeter::Cell(float level, int count)
{
    if (count <= 0)
        return 0;
    // Level 1.0 would land one past the end: with 10 cells it gives 10, which is cut to 9, while
    // 0.55 gives 5.
    return std::min(static_cast<int>(static_cast<float>(count) * level), count - 1);
}

float VuMeter::CurrentMappedValue() { return MapLevel(GetParameterController(0)->GetValue()); }

void VuMeter::UpdateViewFromModel(std::uint32_t)
{
    // In peak mode only the target moves and Refresh does the easing. In fall-back mode nothing is
    // stored here, because Tick reads the parameter itself.
    if (mShowPeak)
        mTargetLevel = CurrentMappedValue();
    else if (!mGoBackToZero)
        mDisplayedLevel = CurrentMappedValue();
    // A new value wakes the animation up again.
    if ((mGoBackToZero || mShowPeak) && !isTimerRunning())
        startTimer(kTickMs);
    Refresh();
}

void VuMeter::Refresh()
{
    const float before = mDisplayedLevel;
    // A target above the displayed level is taken at once, since only a fall is eased: from 0.8
    // towards 0.3 the level goes to 0.7, then 0.62.
    if (mShowPeak) {
        // The level falls towards the value by a fifth of the gap per tick, the last thousandth
        // in one step, so that the fall ends.
        if (mDisplayedLevel > mTargetLevel + 0.001f)
            mDisplayedLevel += (mTargetLevel - mDisplayedLevel) * 0.2f;
        else
            mDisplayedLevel = mTargetLevel;
    }
    if (mFrameCount > 1) {
        const int frame = Cell(mDisplayedLevel, mFrameCount) + 1;
        if (frame != mLevelFrame) {
            mLevelFrame = frame;
            repaint();
        }
    } else if (mDisplayedLevel != before) {
        repaint();
    }
    if (mShowPeak) {
        // A new maximum restarts hold and fall. mPeakIndex is the cell less one, so it indexes
        // mPeakTable directly and is -1 when the peak lies in cell 0.
        if (mDisplayedLevel > mPeakLevel) {
            mPeakLevel = std::clamp(mDisplayedLevel, 0.0f, 1.0f);
            mPeakIndex = Cell(mPeakLevel, mFrameCount) - 1;
            mCountdown = mHoldTicks + mFallTicks;
        }
        // The step is worked out anew each time because the level under the peak moves too. It
        // spreads the gap over the fall ticks left: a peak at 0.8 above a level of 0.3 with 10
        // ticks left steps by 0.05. With no fall time the whole gap is one step.
        if (mFallTicks > 0 && mCountdown > 0)
            mFallStep = (mPeakLevel - mDisplayedLevel) / static_cast<float>(std::min(mCountdown, mFallTicks));
        else if (mFallTicks <= 0)
            mFallStep = mPeakLevel - mDisplayedLevel;
    }
    Tick();
    // Nothing left to animate: the timer sleeps until the next value.
    if (mShowPeak && !mGoBackToZero && mDisplayedLevel == mTargetLevel && mCountdown < 0)
        stopTimer();
}

void VuMeter::Tick()
{
    --mCountdown;
    if (mGoBackToZero) {
        const float v = CurrentMappedValue();
        // A higher value is taken at once and restarts the fall, with a step fixed by that value:
        // 0.5 over 10 ticks falls by 0.05 per tick, beginning in this same tick. A lower value has
        // no effect until the fall passes below it.
        if (v > mDisplayedLevel) {
            mDisplayedLevel = v;
            mCountdown = mFallTicks;
            mFallStep = v / static_cast<float>(std::max(mFallTicks, 1));
            repaint();
        }
        if (mCountdown < 0)
            return;
        mDisplayedLevel -= mFallStep;
        if (mDisplayedLevel < 0.0f) {
            mDisplayedLevel = 0.0f;
            mCountdown = -1;
        }
        repaint();
        return;
    }
    // While the countdown is above mFallTicks the peak is still being held.
    if (!mShowPeak || mCountdown > mFallTicks || mCountdown < 0)
        return;
    const float before = mPeakLevel;
    mPeakLevel -= mFallStep;
    if (mPeakLevel <= 0.0f) {
        mPeakLevel = 0.0f;
        mCountdown = -1;
    } else if (mCountdown == 0) {
        // Out of ticks but above 0, the countdown is kept at 1, so each later Refresh puts the
        // whole gap into one step and the peak follows the level down until it reaches 0.
        mCountdown = 1;
        mFallStep = (mPeakLevel - mDisplayedLevel) / static_cast<float>(std::max(mFallTicks, 1));
    }
    if (mFrameCount > 1) {
        const int index = Cell(mPeakLevel, mFrameCount) - 1;
        if (index != mPeakIndex) {
            mPeakIndex = index;
            repaint();
        }
    } else if (mPeakLevel != before) {
        repaint();
    }
}

juce::Image VuMeter::LevelPicture()
{
    if (mFrameCount > 1)
        return GetImageFrame(VuMeterNames::kFgImage, static_cast<std::uint32_t>(mLevelFrame));
    juce::Image* image = GetImage(VuMeterNames::kFgImage);
    return image != nullptr ? *image : juce::Image();
}

void VuMeter::DrawPart(juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area, bool atLeastOne)
{
    const int w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    const int pw = picture.getWidth(), ph = picture.getHeight();
    // Scales the area to picture pixels: for a picture 400 high on a meter 200 high, an area 50
    // high takes 100 rows. The minimum of 1 stops a thin marker from rounding to an empty source.
    int sw = pw * area.getWidth() / w, sh = ph * area.getHeight() / h;
    if (atLeastOne) {
        sw = std::max(sw, 1);
        sh = std::max(sh, 1);
    }
    g.drawImage(picture, area.getX(), area.getY(), area.getWidth(), area.getHeight(), pw * area.getX() / w,
                ph * area.getY() / h, sw, sh);
}

void VuMeter::PaintSmartComponent(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight(), n = mFrameCount;
    const float level = std::clamp(mDisplayedLevel, 0.0f, 1.0f);
    juce::Rectangle<int> area(0, 0, w, h);
    // A bar covers only the lit part: a vertical meter 200 high at level 0.25 gives y = 150 and
    // height 50. A strip keeps the full area, as the chosen frame itself shows the level.
    if (n <= 1) {
        if (mVertical) {
            const int y = static_cast<int>((1.0f - level) * static_cast<float>(h));
            area = {0, y, w, h - y};
        } else {
            area = {0, 0, static_cast<int>(static_cast<float>(w) * level), h};
        }
    }
    const juce::Image picture = LevelPicture();
    if (picture.isValid()) {
        SmartComponent::PaintSmartComponent(g);
        if (!area.isEmpty())
            DrawPart(g, picture, area, false);
    } else {
        g.setColour(GetBackgroundColour());
        g.fillRect(area);
    }

    const float peak = std::clamp(mPeakLevel, 0.0f, 1.0f);
    if (!mShowPeak || !(peak > mDisplayedLevel))
        return;
    const int displayedCell = Cell(mDisplayedLevel, n);
    if (!mPeakTable.empty()) {
        // Index i stands for cell i + 1, so this skips a peak without a marker and one in a cell
        // the level already covers.
        if (mPeakIndex < 0 || mPeakIndex <= displayedCell - 1 || mPeakIndex >= static_cast<int>(mPeakTable.size()))
            return;
        const PeakEntry& entry = mPeakTable[static_cast<std::size_t>(mPeakIndex)];
        const juce::Rectangle<int> marker =
            mVertical ? juce::Rectangle<int>(0, static_cast<int>(static_cast<float>(h) * entry.start), w,
                                             static_cast<int>(std::ceil(static_cast<float>(h) * entry.size)))
                      : juce::Rectangle<int>(static_cast<int>(static_cast<float>(w) * entry.start), 0,
                                             static_cast<int>(std::ceil(static_cast<float>(w) * entry.size)), h);
        if (entry.image.isValid())
            g.drawImage(entry.image, marker.toFloat());
        return;
    }
    juce::Rectangle<int> marker;
    if (n <= 1) {
        marker = mVertical ? juce::Rectangle<int>(0, w / 2 + static_cast<int>((1.0f - peak) * static_cast<float>(h)), w, w / 2)
                           : juce::Rectangle<int>(static_cast<int>(static_cast<float>(w) * peak) - h / 2, 0, h / 2, h);
    } else {
        if (Cell(peak, n) <= displayedCell || mPeakIndex < 0)
            return;
        // The n - 1 marker cells share the length evenly. On a vertical meter 200 high with 5
        // frames, index 1 gives edge 0.5, so the marker starts at y = 100 and is 50 high.
        const float s = 1.0f / static_cast<float>(n - 1);
        const float edge = static_cast<float>(mPeakIndex + 1) * s;
        marker = mVertical ? juce::Rectangle<int>(0, static_cast<int>(std::ceil((1.0f - edge) * static_cast<float>(h))), w,
                                                  static_cast<int>(std::ceil(s * static_cast<float>(h))))
                           : juce::Rectangle<int>(static_cast<int>(std::ceil(edge * static_cast<float>(w))), 0,
                                                  static_cast<int>(std::ceil(s * static_cast<float>(w))), h);
    }
    juce::Image* peakPicture = GetImage(VuMeterNames::kPeakImage);
    if (peakPicture != nullptr && peakPicture->isValid()) {
        DrawPart(g, *peakPicture, marker, true);
    } else {
        g.setColour(GetBackgroundColour());
        g.fillRect(marker);
    }
}

void VuMeter::ResizeSmartChildren()
{
    // Only the images are fetched again; start and size are fractions of the meter and stay valid
    // at a new size.
    for (std::size_t k = 0; k < mPeakTable.size(); ++k)
        mPeakTable[k].image = GetImageFrame(VuMeterNames::kPeakImage, static_cast<std::uint32_t>(k + 1));
}

} // namespace Velmora::JuceVelmoraLib
