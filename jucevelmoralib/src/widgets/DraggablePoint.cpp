/*
 * Keeps a handle's place twice: in pixels, and as fractions of the owner's size that survive a
 * resize. A press stores the centre, and each drag reports that centre plus the pointer's offset
 * without moving the handle. The move happens when SetCentrePosition or one of its single-axis
 * forms is called, which also refreshes the fractions.
 */
#include "jucevelmoralib/src/widgets/DraggablePoint.h"

#include <algorithm>

namespace Velmora::JuceVelmoraLib {

DraggablePoint::DraggablePoint(const std::string& name, Owner* owner, std::int32_t id, int x, int y, int size)
    : SmartComponent(name), mPointId(id), mOwner(owner), mOwnerComponent(dynamic_cast<juce::Component*>(owner))
{
    // The size must be set first, because SetCentrePosition uses the width to find the top left
    // corner.
    setSize(size, size);
    SetCentrePosition(x, y);
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    setRepaintsOnMouseActivity(true);
}

int DraggablePoint::OwnerWidth() const { return mOwnerComponent != nullptr ? mOwnerComponent->getWidth() : 0; }
int DraggablePoint::OwnerHeight() const { return mOwnerComponent != nullptr ? mOwnerComponent->getHeight() : 0; }

juce::Point<int> DraggablePoint::Clamped(juce::Point<int> p) const
{
    // In an owner of 300 by 200, the point (320, -5) becomes (300, 0). std::clamp needs an upper
    // bound no lower than the lower one, which the inner max guarantees.
    return {std::clamp(p.x, 0, std::max(OwnerWidth(), 0)), std::clamp(p.y, 0, std::max(OwnerHeight(), 0))};
}

void DraggablePoint::SetCentrePosition(int x, int y)
{
    // An owner without a size would mean dividing by zero, so the earlier fractions are kept and
    // only the pixel position changes.
    if (OwnerWidth() > 0 && OwnerHeight() > 0) {
        mRelativeX = static_cast<float>(x) / static_cast<float>(OwnerWidth());
        mRelativeY = static_cast<float>(y) / static_cast<float>(OwnerHeight());
    }
    setTopLeftPosition(x - getWidth() / 2, y - getWidth() / 2);
}

void DraggablePoint::SetCentreX(int x)
{
    if (OwnerWidth() > 0)
        mRelativeX = static_cast<float>(x) / static_cast<float>(OwnerWidth());
    setTopLeftPosition(x - getWidth() / 2, getY());
}

void DraggablePoint::SetCentreY(int y)
{
    if (OwnerHeight() > 0)
        mRelativeY = static_cast<float>(y) / static_cast<float>(OwnerHeight());
    setTopLeftPosition(getX(), y - getWidth() / 2);
}

void DraggablePoint::RestoreRelativePosition()
{
    // A centre at 150 in an owner 300 wide is stored as 0.5 and lands at 200 when the owner grows
    // to 400. The fractions are not rewritten here, so rounding does not build up over repeated
    // resizes.
    setTopLeftPosition(static_cast<int>(static_cast<float>(OwnerWidth()) * mRelativeX) - getWidth() / 2,
                       static_cast<int>(static_cast<float>(OwnerHeight()) * mRelativeY) - getWidth() / 2);
}

void DraggablePoint::mouseEnter(const juce::MouseEvent& event)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    mOwner->OnPointEntered(this, mPointId, event);
}

void DraggablePoint::mouseExit(const juce::MouseEvent& event)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mOwner->OnPointExited(this, mPointId, event);
}

void DraggablePoint::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    mDragStart = GetCentre();
    mOwner->OnPointPressed(this, mPointId, Clamped(mDragStart), event);
}

void DraggablePoint::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    // The offset counts from the press, not from the last event, so clamping at an edge loses
    // nothing when the pointer comes back.
    mOwner->OnPointDragged(this, mPointId, Clamped(mDragStart + event.getOffsetFromDragStart()));
}

void DraggablePoint::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    mOwner->OnPointReleased(this, mPointId, Clamped(GetCentre()));
}

void DraggablePoint::mouseDoubleClick(const juce::MouseEvent& event)
{
    mOwner->OnPointDoubleClicked(this, mPointId, event);
}

void DraggablePoint::PaintSmartComponent(juce::Graphics& g)
{
    // Relies on the repaint on mouse activity switched on in the constructor. The hit test still
    // accepts the mouse while nothing is drawn, so an unseen point can be found by hovering.
    if (mVisibleOnlyOnHover && !isMouseOverOrDragging())
        return;
    const float w = static_cast<float>(getWidth());
    // The shape is inset by 30% on each side and fills the middle 40%: a 26-pixel handle draws a
    // shape 10.4 wide with an outline of about 1 pixel.
    const float m = 0.3f * w;
    const float s = w - 2.0f * m;
    const float t = w * 0.03846154f;
    const juce::Colour fill = mHighlighted ? mColour : mColour.withAlpha(0.3f);
    if (mShape == kCircle) {
        g.setColour(mColour);
        g.drawEllipse(m, m, s, s, t);
        g.setColour(fill);
        g.fillEllipse(m, m, s, s);
        if (mSelected)
            g.drawEllipse(3.0f, 3.0f, w - 6.0f, w - 6.0f, 0.8f);
    } else if (mShape == kSquare) {
        g.setColour(mColour);
        g.drawRect(juce::Rectangle<float>(m, m, s, s), t);
        g.setColour(fill);
        g.fillRect(juce::Rectangle<float>(m, m, s, s));
    }
}

} // namespace Velmora::JuceVelmoraLib
