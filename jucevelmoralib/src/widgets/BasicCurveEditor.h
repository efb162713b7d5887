#pragma once
// A line through the centres of the child pins, with the area under it filled. The pins are
// XYParameterPin children the user drags; the editor can keep them in left-to-right order, hold
// the first and last on the left and right edges, and leave a gap in the line around each pin.

#include <string>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/AttributeNames.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}
class XYParameterPin;

class BasicCurveEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Attribute
    {
        bool orderedX = false;   ///< "seqxaxisconstraint"
        bool firstXFixed = false; ///< "firstxaxisfixed"
        bool lastXFixed = false;  ///< "lastxaxisfixed"
        int gapSize = 0;          ///< "gap-size", pixels at the reference height
    };
    using Points = std::vector<std::pair<float, float>>;

    static Attribute GetBasicCurveAttribute(const rapidxml::xml_node<>* element);
    /** The attribute names a curve editor element is read with (GetBasicCurveAttribute's included). */
    static const DeclarativeUI::AttributeNames& Attributes();
    static BasicCurveEditor* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                    DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    BasicCurveEditor(const std::string& name, const Attribute& attribute);

    void ApplyConstraints();
    void ConstrainNeighbours(DeclarativeUI::SmartComponent* moved);
    void FixPinAtRightEdge(XYParameterPin* pin, int width);
    void RebuildCurve();

    /** The (x, y) values of the visible pins in child order, up to the first child that is no pin. */
    Points GetPinPositions() const;
    /** Moves the pins to `points` (values clamped to 0..1): the first ones visible on the first
        points, the spare ones hidden on the last point, the last pin visible on it. A list that is
        empty or longer than the pins is refused (false). */
    bool ApplyPinPositions(const Points& points);

    bool IsModified() const { return mModified; }
    void SetModified(bool modified) { mModified = modified; }
    const juce::Path& GetCurvePath() const { return mCurvePath; }
    const juce::Path& GetFillPath() const { return mFillPath; }
    XYParameterPin* GetPin(std::size_t index) const;

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMoved(DeclarativeUI::SmartComponent* component) override;

protected:
    float Scale() const;

    Attribute mAttribute;
    juce::Path mCurvePath;
    juce::Path mFillPath;
    int mReferenceHeight = 0;
    bool mModified = true;
};

} // namespace Velmora::JuceVelmoraLib
