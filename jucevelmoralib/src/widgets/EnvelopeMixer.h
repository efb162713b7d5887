#pragma once
// A path of five points inside a mixing square drawn as a diamond. Each point has an X and a Y
// parameter; the user drags the points (finely with Ctrl or the right button), each drag one edit
// gesture. Optionally a drag also writes the four corner weights of the dragged point. Named slots
// highlight one segment at a time.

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

class EnvelopeMixer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kPointCount = 5;
    struct Attribute
    {
        std::string imagePrefix;         ///< empty: no point images
        std::int32_t precision = -1;
        std::int32_t finePrecision = -5;
        bool computeCoefficients = false;
        juce::Colour lineColour{0x00000000u};
        juce::Colour highlightColour{0x00000000u};
    };

    static EnvelopeMixer* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                 DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();
    static Attribute GetEnvelopeMixerAttribute(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder);

    EnvelopeMixer(const std::string& name, const Attribute& attribute, DeclarativeUI::IParameterControllerGenerator& builder,
                  const std::vector<std::uint32_t>& ids);

    /** The pixel of a model point (on the diamond), and the model point under a pixel. */
    juce::Point<int> ToPixel(float x, float y) const;
    juce::Point<float> ToModel(float px, float py) const;
    juce::Point<float> GetPoint(int i) const { return mPoints[static_cast<std::size_t>(i)]; }
    int GetSelectedPoint() const { return mSelected; }
    /** The segment (1 to 4) drawn highlighted, 0 for none. */
    int GetHighlightedSegment() const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    IParameterController* At(std::size_t position) { return GetParameterController(mIds[position]); }
    void ReadPoint(int i);

    Attribute mAttribute;
    std::vector<std::uint32_t> mIds;
    std::array<juce::Point<float>, kPointCount> mPoints;
    std::array<bool, 4> mHighlights{};
    int mSelected = -1; ///< 1 to 5, -1 none
    EditGesture mGesture; ///< the selected point's, open from press to release
    juce::Point<float> mDragStart;
    juce::Point<float> mStartValue;
    std::int32_t mActivePrecision = -1;
    juce::Point<float> mImageScale{0.0f, 0.0f};
};

} // namespace Velmora::JuceVelmoraLib
