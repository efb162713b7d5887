#pragma once
// A patch cable of the cable manager: a chain of point masses joined by springs, pinned at both
// plugs, pulled down by gravity, slowed by air and pushed aside (or faded) by the pointer, and the
// transparent component that draws the chain as a shaded tube.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

/** The physical constants shared by every cable of one manager, and the pointer ("finger")
    position its timer writes. */
struct CablePhysics
{
    double mGravity = 500.0;      ///< pixels per second squared, downwards
    double mSpringDamping = 2.0;  ///< read from the description; the simulation leaves it unused
    double mAirDamping = 0.04;
    double mSpringStrength = 15.0;
    double mDeltaTime = 0.01;     ///< simulated seconds per sub-step
    double mMass = 0.01;          ///< of every point of a cable laid out afterwards
    bool mFingerActive = true;    ///< the pointer pushes cables; false: cables under it fade
    double mFingerX = -40.0;      ///< pointer position in the manager's coordinates
    double mFingerY = -40.0;
    double mFingerStrength = 50.0; ///< push force, also the fade distance
    double mFingerSize = 20.0;     ///< push radius factor
    double mCableTension = 1.3;    ///< read from the description; the simulation leaves it unused
};

/** One point mass of a cable's chain, in the manager's coordinates. */
struct CablePoint
{
    double x = 0, y = 0;
    double vx = 0, vy = 0;
    double mass = 0, inverseMass = 0;
    bool movable = true;

    /** Two springs to the neighbours, air damping, gravity and the finger's push, applied to the
        velocity over one time step. */
    void ComputeForces(const CablePoint& previous, const CablePoint& next, const CablePhysics& physics);
    void Integrate(double dt);
    double DistanceToFinger(const CablePhysics& physics) const;
};

/** The drawing of one cable: a path of rounded chain points stroked as a tube from a table of 256
    shades. It takes no mouse input. */
class CableStyle : public DeclarativeUI::SmartComponent
{
public:
    using Point = CablePoint;

    CableStyle(const std::string& name, int thickness, int pointCount);

    /** The width setter sets the stroke thickness instead. */
    void SetWidth(int width) override { mThickness = width; }
    int GetThickness() const { return mThickness; }

    /** The shades from a dark (half brightness) to a light (double brightness, half saturation)
        version of `colour`. */
    void SetColour(juce::Colour colour);
    juce::Colour GetShade(int index) const { return mShades[static_cast<std::size_t>(index)]; }
    /** The rounded chain moved by more than 10 (sum of square roots of the per-point distances). */
    bool HasMoved(const std::vector<Point>& chain) const;
    /** Takes the chain: re-bounds the component when it left a 5-pixel tolerance, rebuilds the
        path and repaints the union of the old and new segment boxes. */
    void SetPoints(const std::vector<Point>& chain);
    const std::vector<juce::Point<int>>& GetRoundedPoints() const { return mRounded; }

    void PaintSmartComponent(juce::Graphics& g) override;

private:
    juce::Rectangle<int> SegmentBox(juce::Point<int> a, juce::Point<int> b, juce::Point<int> origin) const;

    int mThickness;
    std::vector<juce::Point<int>> mRounded;
    juce::Path mPath;
    std::array<juce::Colour, 256> mShades{};
};

/** One simulated cable: owns its chain and its drawing; the manager's timer steps it. */
class CableStyleHolder
{
public:
    static constexpr int kPointCount = 40;

    using Point = CablePoint;

    CableStyleHolder(const std::string& name, double x0, double y0, double x1, double y1, const CablePhysics* physics);

    /** Lays the chain out straight at rest between the two plugs. */
    void SetPoints(double x0, double y0, double x1, double y1);
    /** Moves the end plug to (x, y), the inner points in proportion. */
    void SetEnd(int x, int y);
    /** While held, the hover fade is suppressed. */
    void SetMode(bool held) { mHeld = held; }
    bool IsHeld() const { return mHeld; }
    void SetColourName(juce::Colour colour) { mStyle.SetColour(colour); }
    /** Runs one sub-step per 10 ms since the last update (1 to 100) and the hover fade; the
        sub-steps it ran. */
    int Update(std::int64_t nowMs);
    /** Hands the chain to the drawing when it moved enough. */
    void Refresh();

    CableStyle& GetComponent() { return mStyle; }
    const std::vector<Point>& GetChain() const { return mChain; }

private:
    void Step();

    CableStyle mStyle;
    std::int64_t mLastUpdate = 0;
    std::int64_t mNearSince = 0;
    std::vector<Point> mChain;
    const CablePhysics* mPhysics;
    bool mHeld = false;
};

} // namespace Velmora::JuceVelmoraLib
