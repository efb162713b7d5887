#pragma once
// A three-point modulation shape: a start point on the left edge, a free middle point and an end
// point on the right edge, joined by one quadratic curve whose control point is the middle point.
// Four parameters hold it (start height, middle position and height, end height); the user drags
// the three round handles, each drag one edit gesture.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class ModulationCurve : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Handle : int { kNoHandle = -1, kStart = 1, kMiddle = 2, kEnd = 3 };
    struct Colours
    {
        juce::Colour line{0x00000000u};
        juce::Colour arrow{0x00000000u};
        juce::Colour background{0x00000000u};
    };

    static ModulationCurve* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                   DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `ids`: start height, middle position, middle height, end height. */
    ModulationCurve(const std::string& name, const std::vector<std::uint32_t>& ids, const Colours& colours,
                    DeclarativeUI::IParameterControllerGenerator& builder);

    /** The pixel of a view point, and the view point under a pixel (y grows upwards). */
    juce::Point<int> ToPixel(float x, float y) const;
    juce::Point<float> ToView(float mx, float my) const;
    /** Selects the handle nearest the view point and opens its gesture; false when none is
        near enough. */
    bool HitTest(float x, float y);
    void UpdatePointValues(int handle);
    int GetSelectedHandle() const { return mSelected; }
    /** The handle's view point. */
    juce::Point<float> HandlePoint(int handle) const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    float Read(int index);
    void Write(float x, float y);
    /** The positions in the id list a handle edits (-1: none). */
    static std::array<int, 2> PositionsOf(int handle);
    void DrawHandle(juce::Graphics& g, float x, float y) const;

    std::array<std::int64_t, 4> mIds{};
    float mY0 = 0, mX1 = 0, mY1 = 0, mY2 = 0;
    Colours mColours;
    int mSelected = kNoHandle;
    EditGesture mGesture; ///< the selected handle's, open from press to release
    juce::Point<float> mPressPoint;
    juce::Point<float> mStartPoint;
};

} // namespace Velmora::JuceVelmoraLib
