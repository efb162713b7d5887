/*
 * Simulates a hanging cable as a chain of spring-linked points and draws it as a shaded stroke.
 * The holder owns the chain in double precision, while the drawing component keeps a rounded copy,
 * a path and a colour table. Update turns elapsed time into simulation steps and adjusts the
 * opacity, but it does not move the drawing; Refresh must follow to pass the chain on. The physics
 * settings are read through a const pointer at every step, so changes to springs, gravity or
 * finger reach the cable on its next step.
 */
#include "jucevelmoralib/src/widgets/CableStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr int kRedrawDistance = 10;  // rounded movement below which the drawing is kept
constexpr int kBoundsTolerance = 5;  // re-bound only when the chain leaves the bounds by more
constexpr int kBoundsMargin = 10;
constexpr std::int64_t kFadeDelayMs = 300;
constexpr double kPlugFadeDistance = 20.0; // the pointer this near a plug never fades the cable

// Adds a half and truncates, so for non-negative coordinates 2.5 becomes 3 and 2.4 becomes 2.
juce::Point<int> Rounded(const CableStyle::Point& p)
{
    return {static_cast<int>(p.x + 0.5), static_cast<int>(p.y + 0.5)};
}

// Runs from `light` at f = 0 to `dark` at f = 255. With light 200, dark 100 and f = 100, the
// scaled difference 39.2 truncates to 39 and the result is 161.
std::uint8_t Blend(std::uint8_t light, std::uint8_t dark, int f)
{
    constexpr float r = 1.0f / 255.0f;
    const int difference = static_cast<int>(light) - static_cast<int>(dark);
    return static_cast<std::uint8_t>(light - static_cast<int>(static_cast<float>(difference) * static_cast<float>(f) * r));
}

} // namespace

// ---- Drawing ------------------------------------------------------------------------------------

CableStyle::CableStyle(const std::string& name, int thickness, int pointCount)
    : SmartComponent(name), mThickness(thickness), mRounded(static_cast<std::size_t>(pointCount))
{
    // The bounding box of a sagging cable can cover jacks, so mouse events must pass through to
    // whatever lies beneath.
    setInterceptsMouseClicks(false, false);
    mShades.fill(juce::Colour(0x00000000u));
}

// Fills the table from dark at index 0 to light at index 255, which PaintSmartComponent relies on
// to put the highlight in the middle of the stroke.
void CableStyle::SetColour(juce::Colour colour)
{
    const juce::Colour light = colour.withMultipliedBrightness(2.0f).withMultipliedSaturation(0.5f);
    const juce::Colour dark = colour.withMultipliedBrightness(0.5f);
    for (int i = 0; i < 256; ++i) {
        const int f = 255 - i;
        mShades[static_cast<std::size_t>(i)] =
            juce::Colour(Blend(light.getRed(), dark.getRed(), f), Blend(light.getGreen(), dark.getGreen(), f),
                         Blend(light.getBlue(), dark.getBlue(), f), light.getAlpha());
    }
}

// Compares against the points last given to SetPoints, not those of the previous step, so slow
// drift adds up until it triggers a redraw.
bool CableStyle::HasMoved(const std::vector<Point>& chain) const
{
    int sum = 0;
    for (std::size_t i = 0; i < chain.size() && i < mRounded.size(); ++i) {
        const juce::Point<int> r = Rounded(chain[i]);
        // The root is truncated per point: ten points shifted by one pixel along one axis sum to
        // 10 and keep the drawing, an eleventh makes 11 and returns true.
        sum += static_cast<int>(std::sqrt(static_cast<double>(std::abs(r.y - mRounded[i].y) + std::abs(r.x - mRounded[i].x))));
        if (sum > kRedrawDistance)
            return true;
    }
    return false;
}

// Pads the segment by the full thickness on every side so the stroke fits inside, then shifts it
// into the coordinates of a component placed at `origin`.
juce::Rectangle<int> CableStyle::SegmentBox(juce::Point<int> a, juce::Point<int> b, juce::Point<int> origin) const
{
    return {std::min(a.x, b.x) - mThickness - origin.x, std::min(a.y, b.y) - mThickness - origin.y,
            std::abs(a.x - b.x) + 2 * mThickness, std::abs(a.y - b.y) + 2 * mThickness};
}

void CableStyle::SetPoints(const std::vector<Point>& chain)
{
    if (chain.empty())
        return;
    // Collects the area of the old segments before mRounded is overwritten; without it, a moved
    // cable could leave traces behind.
    juce::Rectangle<int> dirty;
    for (std::size_t i = 1; i < mRounded.size(); ++i)
        dirty = dirty.getUnion(SegmentBox(mRounded[i - 1], mRounded[i], getPosition()));

    mRounded.resize(chain.size());
    juce::Point<int> low = Rounded(chain.front());
    juce::Point<int> high = low;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        mRounded[i] = Rounded(chain[i]);
        low = {std::min(low.x, mRounded[i].x), std::min(low.y, mRounded[i].y)};
        high = {std::max(high.x, mRounded[i].x), std::max(high.y, mRounded[i].y)};
    }
    if (std::abs(low.x - getX()) > kBoundsTolerance || std::abs(low.y - getY()) > kBoundsTolerance ||
        std::abs(high.x - getWidth() - getX()) > kBoundsTolerance || std::abs(high.y - getHeight() - getY()) > kBoundsTolerance)
        setBounds(low.x - kBoundsMargin, low.y - kBoundsMargin, high.x - low.x + 2 * kBoundsMargin,
                  high.y - low.y + 2 * kBoundsMargin);

    // The path is relative to the component's position, so it has to be built after setBounds.
    mPath.clear();
    mPath.startNewSubPath((mRounded[0] - getPosition()).toFloat());
    for (std::size_t i = 1; i < mRounded.size(); ++i) {
        mPath.lineTo((mRounded[i] - getPosition()).toFloat());
        dirty = dirty.getUnion(SegmentBox(mRounded[i - 1], mRounded[i], getPosition()));
    }
    if (isVisible())
        repaint(dirty);
}

// Strokes the same path repeatedly, each pass one pixel narrower and lighter. Thickness 5 gives
// three passes with indexes 0, 170 and 255 (clamped from 341) and widths of about 3.3, 2.3 and
// 1.3; the outermost is half transparent to soften the edge.
void CableStyle::PaintSmartComponent(juce::Graphics& g)
{
    const int t = mThickness;
    for (int i = 0; static_cast<float>(i) < static_cast<float>(t) * 0.5f; ++i) {
        int index = 0;
        // Thickness 2 would divide by zero here; its single pass keeps index 0.
        if (t - 2 != 0)
            index = static_cast<int>(static_cast<float>(i * 512) / static_cast<float>(t - 2));
        index = std::clamp(index, 0, 255);
        const juce::Colour shade = mShades[static_cast<std::size_t>(index)];
        g.setColour(i == 0 ? shade.withAlpha(0.5f) : shade);
        const float width = static_cast<float>(t) * 2.0f / 3.0f - static_cast<float>(i);
        g.strokePath(mPath, juce::PathStrokeType(width, juce::PathStrokeType::beveled, juce::PathStrokeType::rounded));
    }
}

// ---- Simulation ---------------------------------------------------------------------------------

void CablePoint::ComputeForces(const CablePoint& a, const CablePoint& b, const CablePhysics& physics)
{
    if (!movable)
        return;
    const double k = physics.mSpringStrength;
    const double c = physics.mAirDamping;
    // The springs have no rest length: both neighbours pull in proportion to their full distance,
    // and gravity makes the chain sag.
    double fx = k * (a.x - x) + k * (b.x - x) - c * vx;
    double fy = k * (a.y - y) + k * (b.y - y) - c * vy + physics.mGravity * mass;
    if (physics.mFingerActive) {
        const double dx = x - physics.mFingerX;
        const double dy = y - physics.mFingerY;
        const double d2 = dx * dx + dy * dy;
        // The push radius grows with the local stretch of the cable.
        const double radius = std::sqrt(std::abs(a.y - b.y) + std::abs(a.x - b.x)) * physics.mFingerSize;
        // The lower limit avoids dividing by zero when the finger sits exactly on the point.
        if (d2 < radius * radius && d2 > 1e-25) {
            const double d = std::sqrt(d2);
            // The push fades linearly with distance: halfway to the radius it is half of
            // mFingerStrength, at the radius zero.
            const double s = (1.0 - d / radius) * physics.mFingerStrength;
            fx += dx * s / d;
            fy += dy * s / d;
        }
    }
    vx += inverseMass * fx * physics.mDeltaTime;
    vy += inverseMass * fy * physics.mDeltaTime;
}

void CablePoint::Integrate(double dt)
{
    if (!movable)
        return;
    x += dt * vx;
    y += dt * vy;
}

double CablePoint::DistanceToFinger(const CablePhysics& physics) const
{
    return std::sqrt((physics.mFingerX - x) * (physics.mFingerX - x) + (physics.mFingerY - y) * (physics.mFingerY - y));
}

CableStyleHolder::CableStyleHolder(const std::string& name, double x0, double y0, double x1, double y1,
                                   const CablePhysics* physics)
    : mStyle(name, 5, kPointCount), mPhysics(physics)
{
    // Reads the mass through mPhysics at once, so `physics` must not be null.
    SetPoints(x0, y0, x1, y1);
}

// Lays the points evenly on a straight line and replaces the whole chain, dropping earlier motion.
// The mass is copied here, so a later change to mMass needs another call.
void CableStyleHolder::SetPoints(double x0, double y0, double x1, double y1)
{
    mChain.assign(kPointCount, {});
    for (int i = 0; i < kPointCount; ++i) {
        Point& p = mChain[static_cast<std::size_t>(i)];
        const double f = static_cast<double>(i) / (kPointCount - 1);
        p.x = x0 + (x1 - x0) * f;
        p.y = y0 + (y1 - y0) * f;
        p.mass = mPhysics->mMass;
        // A near-zero mass gets an inverse of 0, so forces leave the velocity of such a point
        // unchanged instead of dividing by zero.
        p.inverseMass = p.mass > 1e-25 ? 1.0 / p.mass : 0.0;
    }
    // The ends are pinned to the plugs; forces and integration both skip them.
    mChain.front().movable = false;
    mChain.back().movable = false;
}

// Drags the inner points along in proportion to their place in the chain, so one halfway moves
// half as far as the end. The sag and velocities survive, unlike with SetPoints.
void CableStyleHolder::SetEnd(int x, int y)
{
    const int dx = static_cast<int>(x - mChain.back().x);
    const int dy = static_cast<int>(y - mChain.back().y);
    for (int i = 1; i < kPointCount - 1; ++i) {
        Point& p = mChain[static_cast<std::size_t>(i)];
        p.x += static_cast<double>(i * dx) / (kPointCount - 1);
        p.y += static_cast<double>(i * dy) / (kPointCount - 1);
    }
    mChain.back().x = x;
    mChain.back().y = y;
}

void CableStyleHolder::Step()
{
    const std::size_t n = mChain.size();
    // Both passes see the same positions, because these change only in the loop below; the second
    // adds another velocity change using the already updated damping.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 1; i + 1 < n; ++i)
            mChain[i].ComputeForces(mChain[i - 1], mChain[i + 1], *mPhysics);
    for (Point& p : mChain)
        p.Integrate(mPhysics->mDeltaTime);
}

int CableStyleHolder::Update(std::int64_t nowMs)
{
    // One step per full 10 ms, at least 1 and at most 100: 35 ms gives 3 steps, and a five-second
    // pause gives 100 rather than 500. The remainder is not carried over.
    const int steps = static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(nowMs - mLastUpdate) * 0.1), 1, 100));
    mLastUpdate = nowMs;
    // While the finger is pushing or the cable is held, the opacity and the fade delay stay as
    // they are.
    if (!mPhysics->mFingerActive && !mHeld) {
        float closest = 2147483648.0f;
        for (const Point& p : mChain)
            closest = std::min(closest, static_cast<float>(p.DistanceToFinger(*mPhysics)));
        const double d0 = mChain.front().DistanceToFinger(*mPhysics);
        const double d1 = mChain.back().DistanceToFinger(*mPhysics);
        const float alpha = mStyle.getAlpha();
        // mFingerStrength also serves as the fade distance here, so tuning the push changes when
        // cables fade.
        if (closest >= mPhysics->mFingerStrength || d0 <= kPlugFadeDistance || d1 <= kPlugFadeDistance) {
            // Restarts the delay whenever the pointer is away or near a plug, so fading needs over
            // 300 ms of nearness. Opacity moves by 0.1 per call, between 0.2 and 0.8, regardless
            // of the step count.
            mNearSince = nowMs;
            mStyle.setAlpha(std::min(alpha + 0.1f, 0.8f));
        } else if (nowMs - mNearSince > kFadeDelayMs) {
            mStyle.setAlpha(std::max(alpha - 0.1f, 0.2f));
        }
    }
    for (int i = 0; i < steps; ++i)
        Step();
    return steps;
}

void CableStyleHolder::Refresh()
{
    if (mStyle.HasMoved(mChain))
        mStyle.SetPoints(mChain);
}

} // namespace Velmora::JuceVelmoraLib
