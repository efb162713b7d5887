/*
 * Turns a dragged value into a slice index, walks down to a slice whose flag is set and hands the
 * base slider that slice's value instead. Create builds the id list this search relies on: entry 0
 * is the selected-slice parameter, entry i + 1 the flag of slice i.
 */
#include "jucevelmoralib/src/widgets/quenlar/TimeSliceSelector.h"

#include <algorithm>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementTimeSliceSelector = "timesliceselector";
constexpr const char* kCreateLocation = "Velmora::JuceVelmoraLib::TimeSliceSelector::Create";
}

void TimeSliceSelector::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementTimeSliceSelector,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        Slider::Attributes());
}

TimeSliceSelector* TimeSliceSelector::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                             UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    ParametersAttribute params = GetParametersAttribute(element, name, record);
    if (params.mIds.size() < 2)
        HARVEN_THROW_AT("[TimeSliceSelector] the selected-slice parameter and the first slice's active flag are "
                        "required for " + name,
                        kCreateLocation);
    SliderAttribute attributes = GetSliderAttribute(element, record);
    attributes.style = kDraggableText;
    std::vector<std::uint32_t> ids{params.mIds[0]};
    // The element supplies just the first flag's id, so the 51 flags must have consecutive ids; a
    // first id of 200 gives 200 to 250.
    for (std::uint32_t i = 0; i < kSliceCount; ++i)
        ids.push_back(params.mIds[1] + i);
    auto selector = std::make_unique<TimeSliceSelector>(name, attributes, builder, ids);
    params.mIds = ids;
    selector->CompleteCreation(element, builder, params);
    return selector.release();
}

TimeSliceSelector::TimeSliceSelector(const std::string& name, const SliderAttribute& attributes, UIBuilder& builder,
                                     const std::vector<std::uint32_t>& ids)
    : Slider(name, attributes, builder, ids), mSliceParamIds(ids)
{
}

TimeSliceSelector::~TimeSliceSelector() = default;

void TimeSliceSelector::SetNormalizedValueFromGui(float* value)
{
    const int n = GetBindingController(mSliceParamIds[0])->GetNbItems();
    // A value of 1.0 would give n, one past the last item, hence the cap; with 51 items 0.5 gives
    // 25.
    int i = n > 0 ? std::min(static_cast<int>(static_cast<float>(n) * *value), n - 1) : 0;
    i = std::clamp(i, 0, kSliceCount - 1);
    // Slice 0 is not tested, so the walk ends even when no flag is set. With slices 0 to 3 active,
    // 25 comes down to 3.
    while (i > 0 && GetBindingController(mSliceParamIds[static_cast<std::size_t>(i) + 1])->GetCurrentItem() != 1)
        --i;
    // Item 3 of 51 becomes 3 / 50 = 0.06, which the formula above maps back to 3; a single item
    // would divide by zero.
    float chosen = n - 1 != 0 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    Slider::SetNormalizedValueFromGui(&chosen);
}

} // namespace Velmora::JuceVelmoraLib
