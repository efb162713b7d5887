#pragma once
// A non-visual object of the actions section that stacks components of one container along one
// axis (a tool bar, a column of panels) and keeps them stacked when one of them is resized, shown
// or hidden, or when the container is resized. With a fixed length the items share the
// container's length; otherwise the container follows the sum of its visible items.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

struct LayoutItem
{
    DeclarativeUI::SmartComponent* component = nullptr; ///< not owned
    bool fixed = false;     ///< keeps its own length
    bool keepRatio = false; ///< its length follows the container's cross size in proportion
    std::int32_t minLength = 0;
    float length = 0.0f;    ///< along the axis
};

struct LayoutAttribute
{
    DeclarativeUI::SmartComponent* container = nullptr;
    std::vector<LayoutItem> items;
    /** A tab group whose "ChangeFinishedForComponent" restacks the layout; null: none. */
    DeclarativeUI::ISmartComponentListener* tabbedGroup = nullptr;
    bool horizontal = false;
    bool listenComponents = true;
    bool fitToScreen = false;
    std::int32_t fixedHeight = -1;
    std::int32_t fixedWidth = -1;
};

class Layout : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    Layout(const std::string& name, const LayoutAttribute& attribute);
    ~Layout() override;

    /** Reads a "layout" element (also the animated layout's); errors throw Velmora::CException. */
    static LayoutAttribute GetLayoutAttribute(const rapidxml::xml_node<>* element,
                                              const DeclarativeUI::SmartComponentAttribute& record);
    static Layout* Create(const rapidxml::xml_node<>* element, const std::string& title,
                          const DeclarativeUI::SmartComponentAttribute& record);

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentDestroyed(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;

    /** Shares the lengths out and places every item; `stretchAcross` gives them the container's
        cross size. */
    virtual void Relayout(bool stretchAcross);
    /** Stacks the items at their current sizes and resizes the container. */
    virtual void ResizeLayout(DeclarativeUI::SmartComponent* trigger);
    virtual void PlaceItem(DeclarativeUI::SmartComponent* component, int x, int y, int w, int h);
    virtual void SetLayoutSize(int w, int h);
    virtual int GetLayoutHeight();
    virtual int GetLayoutWidth();

    DeclarativeUI::SmartComponent* GetContainer() const { return mContainer; }
    const std::vector<LayoutItem>& GetItems() const { return mItems; }

protected:
    int AxisLength(const juce::Component& component) const;
    int CrossLength(const juce::Component& component) const;
    bool HasFixedLength() const;
    /** The sum of the visible items' lengths (limited to the screen with fit-to-screen). */
    float TotalLength() const;
    /** The container at the total length along the axis, its cross size kept. */
    void FitContainer();
    /** Stops listening to every component and forgets them. */
    void Detach();

    bool mInitialising = false;
    bool mHorizontal;
    std::int32_t mFixedHeight;
    std::int32_t mFixedWidth;
    bool mListenComponents;
    bool mRelayoutRunning = false;
    bool mRestackRunning = false;
    bool mFitToScreen;
    DeclarativeUI::SmartComponent* mContainer;
    std::vector<LayoutItem> mItems;
    DeclarativeUI::ISmartComponentListener* mTabbedGroup;
};

} // namespace Velmora::JuceVelmoraLib
