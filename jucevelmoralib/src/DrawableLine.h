#pragma once
// A straight line or arrow drawn over a component, its end points kept as fractions of the owner's
// size so that it stretches with the owner; the thickness stays in pixels.

#include <cstdint>
#include <string>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/ADrawable.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"

namespace Velmora::JuceVelmoraLib {

class DrawableLine : public IDrawable
{
public:
    explicit DrawableLine(const std::string& name);

    /** Reads a "line" element ("x1", "x2", "y1", "y2" required) into `line`, which must have its
        owner's size. Description errors throw. */
    static void GetDrawableLineAttribute(const rapidxml::xml_node<>* element, DrawableLine* line,
                                         const DeclarativeUI::SmartComponentAttribute& record);

    /** The end points in owner pixels (both x values first). */
    void SetRelPoints(std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2);

    void Draw(juce::Graphics& g) override;

private:
    float mRelX1 = 0.0f;
    float mRelX2 = 0.0f;
    float mRelY1 = 0.0f;
    float mRelY2 = 0.0f;
    float mThickness = 1.0f;
    juce::Colour mLineColour{0x00FFFFFFu};
    bool mArrow = false;
    float mRelArrowWidth = 0.0f;
    float mRelArrowLength = 0.0f;
};

} // namespace Velmora::JuceVelmoraLib
