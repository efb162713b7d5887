#pragma once
// A free XY pad of plain components: dots dragged about inside a dark cyan field, each kept at
// least partly on it by the pad's constrainer. Bound to no parameter.

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::JuceVelmoraLib {

/** A 10 x 10 round dot, red under the mouse and pink otherwise, dragged with the left button. */
class VelmoraDot : public juce::Component
{
public:
    VelmoraDot();
    void SetConstrainer(juce::ComponentBoundsConstrainer* constrainer) { mConstrainer = constrainer; }
    bool IsPressed() const { return mPressed; }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    juce::Path mShape;
    bool mPressed = false;
    juce::ComponentDragger mDragger;
    juce::ComponentBoundsConstrainer* mConstrainer = nullptr;
};

class VelmoraXYController : public juce::Component
{
public:
    VelmoraXYController();
    /** Adds `dot` (not owned) centred on (x, y). */
    void AddDot(VelmoraDot* dot, int x, int y);
    const std::vector<VelmoraDot*>& GetDots() const { return mDots; }

    void paint(juce::Graphics& g) override;

private:
    std::vector<VelmoraDot*> mDots;
    juce::ComponentBoundsConstrainer mConstrainer;
};

} // namespace Velmora::JuceVelmoraLib
