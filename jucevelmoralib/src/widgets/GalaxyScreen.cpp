/*
 * Keeps a fixed-length trail of pixel positions, oldest first and newest last, and paints it as
 * ever thinner and fainter lines behind a dot. Parameter changes arrive in UpdateViewFromModel,
 * which feeds AddTracePoint and restarts a timer; the ticks then pull the trail into its newest
 * point. Painting works from stored pixels, cosine and sine, and reads no parameter.
 * ComputeGeometry has to run before points are stored, since they are scaled by its results.
 */
#include "jucevelmoralib/src/widgets/GalaxyScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/DistortionScreen.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

const std::string kElementGalaxyScreen = "galaxy-screen";
const std::string kAttrBackgroundColor = "background-color";
const std::string kAttrAxisColor = "axis-color";

} // namespace

void GalaxyScreen::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementGalaxyScreen,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrBackgroundColor, kAttrAxisColor}));
}

GalaxyScreen* GalaxyScreen::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    // Value indexes the id list without a check, and indexes 0 to 3 are read, so a shorter list
    // must be refused here.
    if (params.mIds.size() < 4)
        HARVEN_THROW("Galaxy screen " + name + ": four parameters are required (x, y, axis cosine, axis sine).");
    const WidgetAttributeReader reader(element, record);
    // The unique_ptr owns the screen until the tooltip is recorded, so an exception there leaks
    // nothing; release then hands ownership to the caller.
    auto screen = std::make_unique<GalaxyScreen>(name, reader.Colour(kAttrBackgroundColor, juce::Colour()),
                                                 reader.Colour(kAttrAxisColor, juce::Colour()), builder, params.mIds);
    RecordParameterTooltip(record, params, screen.get());
    return screen.release();
}

GalaxyScreen::GalaxyScreen(const std::string& name, juce::Colour background, juce::Colour axis, UIBuilder& builder,
                           const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mBackgroundColour(background), mAxisColour(axis),
      mIds(ids)
{
    SetClickOnMouseDown(true);
}

GalaxyScreen::~GalaxyScreen()
{
    stopTimer();
}

float GalaxyScreen::Value(std::size_t index)
{
    return GetParameterController(mIds[index])->GetValue();
}

// The field is a square as high as the component less two margins. For 300 x 200 the margin is 8,
// the inner size 184 and the leftover 116; half the leftover goes on the left of the field to
// centre it.
void GalaxyScreen::ComputeGeometry()
{
    const float h = static_cast<float>(getHeight());
    mDotSize = 0.01f * h;
    mMargin = 0.04f * h;
    mInnerSize = h - 2.0f * mMargin;
    mLeftover = static_cast<float>(getWidth()) - mInnerSize;
}

void GalaxyScreen::UpdateAfterChildrenLoading()
{
    ComputeGeometry();
    // The trail starts gathered in the dot at its starting place, not at the field's corner.
    mTrailX.fill(mInnerSize * mLastX + mLeftover * 0.5f);
    // With the starting value 0.5 and a height of 200 this is 92 + 8 = 100, the vertical middle.
    mTrailY.fill(mInnerSize * mLastY + mMargin);
    // The id is ignored by UpdateViewFromModel, so 0 serves as a placeholder.
    UpdateViewFromModel(0);
}

void GalaxyScreen::ResizeSmartChildren()
{
    ComputeGeometry();
}

void GalaxyScreen::UpdateViewFromModel(std::uint32_t)
{
    AddTracePoint();
    repaint();
}

// With 0 the whole array rotates and the oldest value ends in the last slot, which the caller must
// overwrite. With 1 the newest point stays put and a copy of it replaces the slot before it, so
// the trail shortens by one place.
void GalaxyScreen::ShiftTrail(int keepNewest)
{
    // Every point moves one place towards the old end; the oldest is dropped.
    std::rotate(mTrailX.begin(), mTrailX.begin() + 1, mTrailX.end() - keepNewest);
    std::rotate(mTrailY.begin(), mTrailY.begin() + 1, mTrailY.end() - keepNewest);
    if (keepNewest != 0) {
        mTrailX[kTrailLength - 2] = mTrailX[kTrailLength - 1];
        mTrailY[kTrailLength - 2] = mTrailY[kTrailLength - 1];
    }
}

void GalaxyScreen::AddTracePoint()
{
    stopTimer();
    const float x = std::clamp(Value(0), 0.0f, 1.0f);
    // Screen y grows downwards, so the value is inverted: 1 lands at the top of the field.
    const float y = std::clamp(1.0f - Value(1), 0.0f, 1.0f);
    if (x != mLastX && y != mLastY) {
        mLastX = x;
        mLastY = y;
        mCos = Value(2);
        mSin = Value(3);
        ShiftTrail(0);
        mTrailX.back() = mInnerSize * x + mLeftover * 0.5f;
        mTrailY.back() = mInnerSize * y + mMargin;
    }
    // Each update grants a full countdown again, so the trail contracts to the end only once
    // updates pause.
    mCountdown = kTrailLength;
    startTimer(kTickMs);
}

void GalaxyScreen::timerCallback()
{
    // The value before the decrement is tested, so a countdown of 50 gives 51 ticks. 49 shifts
    // already make all points equal to the newest.
    const int taken = mCountdown--;
    if (taken == 0)
        stopTimer();
    ShiftTrail(1);
    repaint();
}

// acos covers only half a turn, so the sign of the sine picks the half. Cosine 0 with sine 1 gives
// three quarters of a turn, which points up on screen, where the axis line is drawn too. Without
// the clamp, a cosine slightly above 1 would give NaN.
float GalaxyScreen::AxisAngle(float c, float s)
{
    const float a = std::acos(std::clamp(c, -1.0f, 1.0f));
    return s <= 0.0f ? a : kTwoPi - a;
}

void GalaxyScreen::PaintSmartComponent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(mBackgroundColour);
    FillQuadrants(g, w, h, w, h);

    const float cx = static_cast<float>(w) * 0.5f;
    const float cy = static_cast<float>(h) * 0.5f;
    // The first axis end lies at (a, -b) from the centre; swapping the two as (-b, -a) gives the
    // second axis, a quarter turn away.
    const float a = mInnerSize * 0.5f * mCos;
    const float b = mInnerSize * 0.5f * mSin;
    const auto down = [](float v) { return std::floor(v); };
    g.setColour(mAxisColour);
    g.drawLine(down(cx + a), down(cy - b), down(cx - a), down(cy + b), 2.0f);
    g.drawLine(down(cx - b), down(cy - a), down(cx + b), down(cy + a), 2.0f);

    juce::Font font = GetScaledFont();
    font.setHeight(mInnerSize * 0.07f);
    const float r = static_cast<float>(static_cast<int>(mInnerSize * 0.2f));
    const float angle = AxisAngle(mCos, mSin);
    // `dx` is the distance along the axis before rotation. With an inner size of 184, r is 36, so
    // a "+" label starts at 56 and a "-" label at -92, the far end.
    const struct
    {
        const char* text;
        float dx;
        float angle;
    } labels[] = {{"lfo 1 +", mInnerSize * 0.5f - r, angle},
                  {"lfo 2 +", mInnerSize * 0.5f - r, angle - kHalfPi},
                  {"-", -mInnerSize * 0.5f, angle},
                  {"-", -mInnerSize * 0.5f, angle - kHalfPi}};
    for (const auto& label : labels) {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(font, label.text, 0.0f, 0.0f);
        // The order matters: the text slides along an unrotated axis, turns about the origin, and
        // then moves to the centre. Moving it first would swing it about the component's corner.
        glyphs.draw(g, juce::AffineTransform::translation(label.dx, -2.0f)
                           .rotated(label.angle)
                           .translated(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f + 2.0f));
    }

    // The dot uses the axis colour still set from above, so it is drawn before the loop changes
    // the alpha.
    const juce::Point<float> dot = NewestPoint();
    g.fillEllipse(dot.x - mDotSize * 0.5f, dot.y - mDotSize * 0.5f, mDotSize, mDotSize);
    for (int k = kTrailLength - 2; k >= 0; --k) {
        // Runs from 48/49 beside the dot down to 0 at the oldest point, and sets both opacity and
        // line width.
        const float f = static_cast<float>(k) / static_cast<float>(kTrailLength - 1);
        g.setColour(mAxisColour.withAlpha(f));
        g.drawLine(mTrailX[static_cast<std::size_t>(k + 1)], mTrailY[static_cast<std::size_t>(k + 1)],
                   mTrailX[static_cast<std::size_t>(k)], mTrailY[static_cast<std::size_t>(k)], f * mDotSize);
    }
}

} // namespace Velmora::JuceVelmoraLib
