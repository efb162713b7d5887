#pragma once
// A grip in the bottom-right corner of its parent ("resizablecornercomponent"): dragging it
// resizes the parent freely, in height only, or keeping the parent's aspect ratio, within limits
// that scale with the parent's width (relative to its width when the GUI was built) and with the
// screen space below the parent. The grip follows the parent's corner.

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

/** The size limits of a drag and the aspect ratio it keeps (0: free). */
struct ResizeLimits
{
    static constexpr int kUnlimited = 1073741823;

    int minWidth = 0;
    int maxWidth = kUnlimited;
    int minHeight = 0;
    int maxHeight = kUnlimited;
    double aspectRatio = 0.0;

    /** `bounds` brought within the limits, the ratio kept against `previous`. */
    void CheckBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous) const;
    /** CheckBounds against the component's current bounds, then applies them. */
    void ApplyBounds(juce::Component& component, juce::Rectangle<int> bounds) const;
};

class ResizableCornerComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    enum class Mode
    {
        Free,
        Uniform,
        Vertical
    };

    ResizableCornerComponent(const std::string& name, Mode mode, int minWidth, int minHeight, int maxHeight);
    ~ResizableCornerComponent() override;

    /** The creator of "resizablecornercomponent" elements. */
    static ResizableCornerComponent* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                            const DeclarativeUI::SmartComponentAttribute& attributes);
    static void RegisterElements();

    /** The parent's new bounds for a drag of (dx, dy) from the drag start. */
    void DragResize(int dx, int dy);
    const ResizeLimits& GetLimits() const { return *mLimits; }
    int GetInitialWidth() const { return mInitialWidth; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;

    /** The drag's start: the parent's bounds and the limits for its current width and the screen
        space below it (what a mouse-down does). */
    void BeginDrag();

private:
    DeclarativeUI::SmartComponent* Parent() const;

    juce::Rectangle<int> mDragStart;
    bool mUniform;
    bool mVertical;
    int mMinWidth;
    int mMinHeight;
    int mMaxHeight;
    int mInitialWidth = 0;
    std::unique_ptr<ResizeLimits> mLimits;
    DeclarativeUI::SmartComponent* mListenedParent = nullptr;
};

} // namespace Velmora::JuceVelmoraLib
