#pragma once
// A two-axis control drawn from a grid of pre-rendered stick positions: it binds a horizontal and
// a vertical parameter, shows the frame of their values, and changes them by relative dragging
// (the pointer's distance from the press divided by a sensitivity). The grid may be turned by 45
// degrees so the stick moves diagonally.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/math/mapping/Mapping.h"
#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

struct JoystickAttribute
{
    std::string image;
    std::int32_t frameCount = 0;
    bool mappingGiven = false;
    MappingTools::Mapping mapping;
    std::int32_t precision = -1;
    bool rotate = false;
};

class Joystick : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr float kNormalSensitivity = 250.0f; ///< pixels for the full range
    static constexpr float kFineSensitivity = 4000.0f;  ///< with Ctrl or the right button

    static Joystick* Create(const rapidxml::xml_node<>* element, const std::string& title, DeclarativeUI::UIBuilder& builder);
    static JoystickAttribute GetJoystickAttribute(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** Binds position 0 (horizontal) and 1 (vertical) of `ids`; throws with fewer than two. */
    Joystick(const std::string& title, const JoystickAttribute& attribute, DeclarativeUI::IParameterControllerGenerator& builder,
             const std::vector<std::uint32_t>& ids);

    /** The frame (from 1) of the grid for the parameters' values; with rotation, for (x, y). */
    int GetFrameIndex(float x, float y);
    /** A pointer offset turned into a value offset (the vertical axis grows upwards). */
    virtual void ViewToValue(float& x, float& y) const;
    int GetCurrentFrame() const { return mCurrentFrame; }
    int GetFrameHeight();

    void UpdateViewFromModel(std::uint32_t paramId) override;
    std::string GetParamValueText(std::uint32_t id) override;
    void SetSizeFromImage(const std::string& key) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

private:
    IParameterController* Horizontal() { return GetParameterController(mIds[0]); }
    IParameterController* Vertical() { return GetParameterController(mIds[1]); }

    int mFrameCount;
    int mGridSide;
    std::vector<std::uint32_t> mIds;
    float mHeldX = 0.5f;
    float mHeldY = 0.5f;
    EditGesture mGesture; ///< both axes, open from press to release
    int mCurrentFrame = 1;
    MappingTools::Mapping mMappingX;
    MappingTools::Mapping mMappingY;
    bool mRotate;
};

} // namespace Velmora::JuceVelmoraLib
