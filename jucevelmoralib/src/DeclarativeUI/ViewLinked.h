#pragma once
// A link between parameters without a visible component: when one linked parameter changes, the
// others follow it ("notified": they take its value) or stay ordered along the list around it
// ("increasing": the ones after it are pushed up, the ones before it down). Values that a preset
// load sets are left alone.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class IPresetManager;
namespace DeclarativeUI {
class UIBuilder;
}

class ViewLinked : public DeclarativeUI::ISmartComponentListener,
                   public DeclarativeUI::IViewControlled,
                   public DeclarativeUI::Slots
{
public:
    enum Mode : std::int32_t
    {
        kNotified = 0,
        kIncreasing = 1
    };

    ViewLinked(const std::string& title, IPresetManager* presets, DeclarativeUI::IParameterControllerGenerator* builder,
               const std::vector<std::uint32_t>& ids, std::int32_t mode);
    ~ViewLinked() override = default;

    /** Reads a "view_linked" element: its parameter attributes and "mode" (errors throw). */
    static ViewLinked* Create(const rapidxml::xml_node<>* element, const std::string& title, IPresetManager* presets,
                              DeclarativeUI::UIBuilder& builder);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void UpdateViewFromModel(std::uint32_t paramId) override;
    /** On/off; switching on refreshes the link from every parameter in list order. */
    void ToggleLinkedViewActive(int on);
    bool IsActive() const { return mActive; }

private:
    IPresetManager* mPresets;
    bool mUpdating = false;
    std::int32_t mMode;
    bool mActive = true;
    std::vector<std::uint32_t> mParamIds;
};

} // namespace Velmora::JuceVelmoraLib
