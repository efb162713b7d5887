#pragma once
// A scrolling view ("zoomablecomponent") that shows one of its children, the content, through a
// viewport: the content may be larger than the view, zoomed horizontally (and vertically) by
// control-drags or two zoom buttons, stretched to the view's width, dragged sideways, and scrolled
// automatically while a dragged child reports its position through the "ChildDraggedY" slot.

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class Button;

namespace DeclarativeUI {
class UIBuilder;
}

class ZoomableComponent : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public juce::Timer
{
public:
    ZoomableComponent(const std::string& name, const std::string& attachedName, const std::string& controllerName,
                      bool zooming, bool stretchWidth, bool buttonCombos, bool scrollXOnDrag);
    ~ZoomableComponent() override;

    /** The creator of "zoomablecomponent" elements. */
    static ZoomableComponent* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                     const DeclarativeUI::SmartComponentAttribute& attributes);
    static void RegisterElements();

    /** Scrolls the view towards the content point (x, y), `border` pixels from the edge at most
        `speed` pixels at a time. */
    void SetContentBounds(int x, int y, int border, int speed);
    DeclarativeUI::SmartComponent* GetAttachedComponent() const;
    const std::string& GetAttachedComponentName() const { return mAttachedName; }
    juce::Rectangle<int> GetViewArea() const { return mViewport.getViewArea(); }
    void SetScrollBarThickness(int thickness) { mViewport.setScrollBarThickness(thickness); }
    void SetScrollBarsShown(bool vertical, bool horizontal, bool allow)
    {
        mViewport.setScrollBarsShown(vertical, horizontal, allow, allow);
    }
    void ResetZoom();
    /** Zooms the content along `axis` (1 horizontal about `point`, 0 vertical, centred). */
    void ZoomContent(int axis, float factor, juce::Point<int> point);
    /** Moves the content `delta` pixels along `axis` (1 horizontal, 0 vertical) within the view. */
    void ScrollContent(int axis, int delta);
    juce::Viewport& GetViewport() { return mViewport; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void ResizeSmartChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void timerCallback() override;

private:
    /** The content's width times `factor` (never narrower than the view), about `x`. */
    void ZoomWidth(float factor, int x);

    juce::Viewport mViewport{"Viewport"};
    std::string mAttachedName;
    std::string mControllerName;
    bool mZooming;
    bool mZoomDragging = false;
    bool mStretchWidth;
    juce::Point<float> mMouseDownScreen;
    juce::Point<int> mLastDrag{-1, -1};
    int mAutoScrollY = 0;
    Button* mZoomIn = nullptr;
    Button* mZoomOut = nullptr;
    bool mButtonCombos;
    bool mScrollXOnDrag;
    double mAspectRatio = -1.0;
    double mLastAspectRatio = -1.0;
    juce::Component* mGestureTarget = nullptr;
};

} // namespace Velmora::JuceVelmoraLib
