#pragma once
// The reader of a components bounds file ("<module>_<resolution>_bounds.xml"): under "rootnode",
// one "component" tree of titles with the positions the user moved components to, at scale 1.
// Free of JUCE, so the sanitizer and fuzz builds cover it; the UI builder applies what it reads.

#include <string>
#include <vector>

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

/** One "component" element: its title, its stored position when it has one, its children. */
struct SavedBounds
{
    std::string mTitle;
    bool mHasPosition = false;
    float mX = 0.0f;
    float mY = 0.0f;
    std::vector<SavedBounds> mChildren;
};

/** A position a component may be placed at, in pixels either way from its parent's origin: far
    beyond any screen, and small enough for the toolkit's sums of positions and sizes. */
constexpr int kMaxSavedPosition = 1 << 20;

/** Reads the first "component" of the file's root into `out`. False when the file is missing or
    has no root (or no component: `out` then has no title). A damaged file (a component without
    "title", a position that is not a number, a malformed document) throws a standard exception. */
bool ReadBoundsFile(const std::string& path, SavedBounds& out);

/** A stored position at `scale` as whole pixels (cut toward zero); false for one that is not a
    finite number or lies beyond kMaxSavedPosition. */
bool ToSavedPixels(float stored, double scale, int& outPixels);

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
