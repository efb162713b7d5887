#pragma once
// A small square handle the user drags inside its owner. The point changes no parameter itself: it
// reports every mouse event to its owner with its id and, for presses, drags and releases, its
// centre clamped to the owner's bounds; the owner moves it and turns its place into values.

#include <cstdint>
#include <string>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class DraggablePoint : public DeclarativeUI::SmartComponent
{
public:
    /** What a point reports to the component that owns it; the owner is also a SmartComponent. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnPointDragged(DraggablePoint* point, int id, juce::Point<int> centre) = 0;
        virtual void OnPointReleased(DraggablePoint*, int, juce::Point<int>) {}
        virtual void OnPointPressed(DraggablePoint*, int, juce::Point<int>, const juce::MouseEvent&) {}
        virtual void OnPointDoubleClicked(DraggablePoint*, int, const juce::MouseEvent&) {}
        virtual void OnPointEntered(DraggablePoint*, int, const juce::MouseEvent&) {}
        virtual void OnPointExited(DraggablePoint*, int, const juce::MouseEvent&) {}
    };

    enum Shape : std::int32_t { kCircle = 0, kSquare = 1 };

    DraggablePoint(const std::string& name, Owner* owner, std::int32_t id, int x, int y, int size);

    juce::Point<int> GetCentre() const { return {getX() + getWidth() / 2, getY() + getWidth() / 2}; }
    int GetCentreX() const { return getX() + getWidth() / 2; }
    void SetCentrePosition(int x, int y);
    void SetCentreX(int x);
    void SetCentreY(int y);
    /** Back to the remembered fractions of the owner's size (owners call it when resized). */
    void RestoreRelativePosition();

    void SetHighlighted(bool on) { mHighlighted = on; }
    void SetSelected(bool on) { mSelected = on; }
    bool IsHighlighted() const { return mHighlighted; }
    bool IsSelected() const { return mSelected; }

    std::int32_t mPointId;
    juce::Colour mColour = juce::Colours::white;
    std::int32_t mShape = kCircle;
    bool mVisibleOnlyOnHover = false;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    bool hitTest(int, int) override { return true; }
    void PaintSmartComponent(juce::Graphics& g) override;

private:
    int OwnerWidth() const;
    int OwnerHeight() const;
    juce::Point<int> Clamped(juce::Point<int> p) const;

    Owner* mOwner;
    juce::Component* mOwnerComponent;
    juce::Point<int> mDragStart;
    float mRelativeX = 1.0f;
    float mRelativeY = 1.0f;
    bool mHighlighted = false;
    bool mSelected = false;
};

} // namespace Velmora::JuceVelmoraLib
