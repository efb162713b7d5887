#pragma once
// A layout whose items slide to their places only when its slot "animate" is called (from a
// button or a tab group). Along the layout's axis every item goes where it belongs, items asked
// hidden taking no room; an item with two spots (fractions of the root's size) goes from the one
// it is near to the other, so that one slot opens and closes a panel. Tied to a tab group, a page
// the group hides stays on screen until the slides have ended.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "jucevelmoralib/src/DeclarativeUI/AnimatedLayout.h"

namespace Velmora::JuceVelmoraLib {

/** Shares the animated layout's moves, clock, held-back shrink and held-back hides; it places
    nothing by itself and restacks only on "animate". */
class ComponentAnimator : public AnimatedLayout
{
public:
    /** {initial x, initial y, final x, final y}, fractions of the root's width and height. */
    using Spots = std::array<float, 4>;

    ComponentAnimator(const std::string& name, const LayoutAttribute& attribute);
    ~ComponentAnimator() override;

    /** Reads a "component-animator" element: a layout element whose items may carry "time-ms",
        "nb-step" and the four spot attributes. */
    static ComponentAnimator* Create(const rapidxml::xml_node<>* element, const std::string& title,
                                     const DeclarativeUI::SmartComponentAttribute& record);

    /** Duration and step count of every move and the spots of `itemName`, when it names an item. */
    void SetComponentAnimation(const std::string& itemName, std::int32_t durationMs, std::int32_t steps,
                               const Spots& spots);
    /** The slot "animate": sends every item towards its place. */
    void AnimateLayout(DeclarativeUI::SmartComponent* root);
    void AnimateComponent(DeclarativeUI::SmartComponent* component, int x, int y, int w, int h);

    void Relayout(bool) override {}
    void ResizeLayout(DeclarativeUI::SmartComponent*) override {}
    /** Where "animate" puts an item: AnimateComponent. */
    void PlaceItem(DeclarativeUI::SmartComponent* component, int x, int y, int w, int h) override;
    int GetLayoutHeight() override;
    int GetLayoutWidth() override;

private:
    std::map<std::string, Spots> mSpots;
};

} // namespace Velmora::JuceVelmoraLib
