/*
 * Declares the scale widget and the Mark entries it paints. Mapping, step, padding and style are
 * the inputs; the mark list is derived from them and from the current size, so code that changes
 * an input must call ComputeMarks, as the setters do.
 */
#pragma once
// A scale of ticks and value labels along one side of its area, for a value range taken from a
// parameter's mapping or from explicit mapping attributes. Passive: it binds no parameter.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/math/mapping/Mapping.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class GraduationComponent : public DeclarativeUI::SmartComponent
{
public:
    // The numbers double as indexes into the table of style names used by Create.
    enum Style : std::int32_t { kBottomToTop = 0, kTopToBottom = 1, kLeftToRight = 2, kRightToLeft = 3 };
    struct Mark
    {
        // Pixel along the scale's axis: y for the vertical styles, x for the horizontal ones.
        std::int32_t position = 0;
        // The mapped value already multiplied by the factor, ready to be formatted.
        float value = 0.0f;
    };

    static GraduationComponent* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                       DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    GraduationComponent(const std::string& name, std::int32_t padding, const MappingTools::Mapping& mapping,
                        float step, std::int32_t style, float factor, std::int32_t minDistance);

    void ComputeMarks();
    void SetGraduationStep(float step);
    void SetMapping(const MappingTools::Mapping& mapping);
    void SetPadding(std::int32_t padding);
    void SetStyle(std::int32_t style);
    const std::vector<Mark>& GetMarks() const { return mMarks; }
    const MappingTools::Mapping& GetMapping() const { return mMapping; }

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;

private:
    bool IsHorizontal() const { return mStyle == kLeftToRight || mStyle == kRightToLeft; }

    std::int32_t mPadding;
    MappingTools::Mapping mMapping;
    float mStep;
    std::int32_t mStyle;
    float mFactor;
    std::int32_t mMinDistance;
    // Size when loading finished; 0 means not loaded yet, and scaling is then skipped.
    int mLoadHeight = 0;
    int mLoadWidth = 0;
    std::vector<Mark> mMarks;
};

} // namespace Velmora::JuceVelmoraLib
