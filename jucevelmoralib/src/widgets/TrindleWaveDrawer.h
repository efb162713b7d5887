#pragma once
// A bank of vertical sliders on which the user draws a wave shape: each slider is one parameter,
// and a press or a drag sets the slider nearest to the pointer to the pointer's height, so that a
// sweep across the bank draws a curve. The sliders are images that move up and down, shifting to
// the right by up to 1.5 % of their distance from the left edge as they go down.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class TrindleWaveDrawer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /** The creator of "trindle-wavedrawer"; description errors throw Velmora::CException. */
    static TrindleWaveDrawer* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                     DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    TrindleWaveDrawer(const std::string& name, DeclarativeUI::UIBuilder& builder, const std::vector<std::uint32_t>& ids,
                      const std::string& image, int nbSliders);
    ~TrindleWaveDrawer() override;

    /** Places the slider of `key` from its parameter's value. */
    void UpdateSliderPosition(std::int64_t key);
    /** The index of the slider nearest to (x, y), in component pixels. */
    int FindNearestSlider(int x, int y);
    bool IsInert() const { return mInert; }
    DeclarativeUI::SmartComponent* GetSlider(int index);

    void UpdateAfterChildrenLoading() override;
    void ResizeSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override { mouseDown(event); }
    void mouseDoubleClick(const juce::MouseEvent& event) override;

private:
    /** The scale of the drawer against its width when the sliders were made. */
    float Scale() const;
    /** Writes the parameter of `key` as one edit gesture. */
    void Write(std::int64_t key, float value);

    std::vector<std::int64_t> mKeys;
    int mNbSliders;
    bool mLoaded = false;
    bool mInert;
    int mReferenceWidth = 0;
    std::string mImageFolder;
    std::map<std::int64_t, DeclarativeUI::SmartComponent*> mSliderComponents;
    std::map<std::int64_t, int> mSliderX;
    int mLockedSlider = -1;
};

} // namespace Velmora::JuceVelmoraLib
