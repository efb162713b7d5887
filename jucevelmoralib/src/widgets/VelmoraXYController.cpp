/*
 * Sets up the dots and the field they move in. AddDot hands each dot the pad's constrainer, which
 * the dot's drag handler passes to JUCE's dragger, so a dot must not be dragged once its pad is
 * gone.
 */
#include "jucevelmoralib/src/widgets/VelmoraXYController.h"

namespace Velmora::JuceVelmoraLib {

namespace {
constexpr int kDotSize = 10;
// Half of kDotSize, so at least half the dot's width and height stays reachable.
constexpr int kMinimumOnScreen = 5;
} // namespace

VelmoraDot::VelmoraDot()
{
    setSize(kDotSize, kDotSize);
    mShape.addEllipse(0.0f, 0.0f, static_cast<float>(kDotSize), static_cast<float>(kDotSize));
    // Without this the hover colour chosen in paint would not update as the mouse enters or
    // leaves.
    setRepaintsOnMouseActivity(true);
}

void VelmoraDot::paint(juce::Graphics& g)
{
    if (!isVisible())
        return;
    g.setColour(isMouseOver() ? juce::Colour(255, 0, 0) : juce::Colour(255, 192, 203));
    g.fillPath(mShape);
}

void VelmoraDot::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown())
        return;
    mPressed = true;
    mDragger.startDraggingComponent(this, event);
}

void VelmoraDot::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isLeftButtonDown())
        mDragger.dragComponent(this, event, mConstrainer);
}

void VelmoraDot::mouseUp(const juce::MouseEvent&) { mPressed = false; }

VelmoraXYController::VelmoraXYController()
{
    mConstrainer.setMinimumOnscreenAmounts(kMinimumOnScreen, kMinimumOnScreen, kMinimumOnScreen, kMinimumOnScreen);
}

void VelmoraXYController::AddDot(VelmoraDot* dot, int x, int y)
{
    mDots.push_back(dot);
    // The bounds start half a dot before the centre: x = 50 puts the left edge at 45.
    dot->setBounds(x - kDotSize / 2, y - kDotSize / 2, kDotSize, kDotSize);
    dot->SetConstrainer(&mConstrainer);
    addAndMakeVisible(dot);
}

void VelmoraXYController::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0, 139, 139)); }

} // namespace Velmora::JuceVelmoraLib
