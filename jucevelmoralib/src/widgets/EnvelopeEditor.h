#pragma once
// An envelope of four timed stages and a sustain plateau drawn as a glowing line over a shaded
// area, with five round handles dragged directly: the start level, three time/level breakpoints
// and the release end. Eleven normalised parameters; each drag is one edit gesture. The widget
// works in a model space of stage lengths (time) and 0..1 (level) mapped onto its bounds.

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

class EnvelopeEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Attribute
    {
        std::int32_t precision = -1;      ///< divisor of mouse movement for normal drags
        std::int32_t finePrecision = -5;  ///< divisor for fine (Ctrl or right button) drags
        bool releaseLevelLocked = false;  ///< the release-end handle changes its time only
        juce::Colour lineColour{0x00000000u};
    };
    /** Positions in the id list. */
    enum Position : int { kY0, kT1, kY1, kT2, kY2, kT3, kY3, kT4, kY5, kT4Alternative, kMode, kPositionCount };
    /** The handles, as `GetSelectedHandle` answers. */
    enum Handle : int { kNoHandle = -1, kHandleP0 = 1, kHandleP1, kHandleP2, kHandleP3, kHandleP5 };

    static EnvelopeEditor* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                  DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();
    static Attribute GetEnvelopeEditorAttribute(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder);

    EnvelopeEditor(const std::string& name, const Attribute& attribute,
                   DeclarativeUI::IParameterControllerGenerator& builder, const std::vector<std::uint32_t>& ids);

    /** The pixel point of a model point, and the model point under a pixel. */
    juce::Point<int> ToPixel(float mx, float my) const;
    juce::Point<float> ToModel(float x, float y) const;
    /** Handle `handle`'s model point. */
    juce::Point<float> HandlePoint(int handle) const;
    int GetSelectedHandle() const { return mSelected; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    /** The positions a handle edits: {time or -1, level}. */
    static std::array<int, 2> PositionsOf(int handle);
    float Read(int position);
    void ReadAll();
    void ReadHandle(int handle);

    Attribute mAttribute;
    std::vector<std::uint32_t> mIds;
    float mT1 = 0, mT2 = 0, mT3 = 0, mT4 = 0;
    float mY0 = 0, mY1 = 0, mY2 = 0, mY3 = 0, mY5 = 0;
    std::int32_t mMode = 0;
    std::int32_t mHandleSize = 0;
    int mSelected = kNoHandle;
    EditGesture mGesture; ///< the selected handle's, open from press to release
    juce::Point<float> mDragStart;
    float mStartTime = 0, mStartLevel = 0;
    std::int32_t mActivePrecision = -1;
};

} // namespace Velmora::JuceVelmoraLib
