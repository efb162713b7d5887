#pragma once
// A number dragged to choose the selected time slice. It is a draggable-text slider on the
// selected-slice parameter that lands only on slices that exist: a value chosen in the editor moves
// down to the nearest active slice (slice 0 always counts).

#include <cstdint>
#include <string>
#include <vector>

#include "jucevelmoralib/src/widgets/Slider.h"

namespace Velmora::JuceVelmoraLib {

class TimeSliceSelector : public Slider
{
public:
    static constexpr int kSliceCount = 51;

    static TimeSliceSelector* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                     DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `ids`: the selected-slice parameter, then the active flags of slices 0 to 50. */
    TimeSliceSelector(const std::string& name, const SliderAttribute& attributes, DeclarativeUI::UIBuilder& builder,
                      const std::vector<std::uint32_t>& ids);
    ~TimeSliceSelector() override;

    using Slider::SetNormalizedValueFromGui;
    void SetNormalizedValueFromGui(float* value) override;

private:
    std::vector<std::uint32_t> mSliceParamIds;
};

} // namespace Velmora::JuceVelmoraLib
