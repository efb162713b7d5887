/*
 * Turns the current item of a bound parameter into a text, a colour text or an integer and emits
 * it through a signal. Create parses the element into a list of items of one kind, and the
 * constructor checks that list against the parameter before registering the signals. Each
 * notification then goes through UpdateViewFromModel, which works out the item index from the
 * normalised value and emits the entry at that index. onAllGUILoaded runs the same path once, so
 * the position of an entry in the list is its only link to an item.
 */
#include "jucevelmoralib/src/actions/DiscreteParamConverter.h"

#include <cmath>
#include <limits>

#include "basictools/CException.h"
#include "jucevelmoralib/src/actions/ActionAttributes.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/actions/ActionNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

using ActionAttributes::RequiredText;

DiscreteParamConverter::DiscreteParamConverter(const std::string& title, IParameterControllerGenerator* builder,
                                               std::uint32_t paramId, ValueType type, std::vector<Item> items)
    : IViewControlled(builder, paramId, nullptr), ISmartComponentListener(title), mValueType(type),
      mItems(std::move(items))
{
    // Rejects a parameter without items before its item count is used to fill the list.
    GetNbDiscreteValues(paramId);
    // An int kind without entries emits the index itself: a parameter with 4 items gets the
    // entries 0, 1, 2 and 3. The other kinds have no such default and reach the count check with
    // an empty list.
    if (mValueType == kInt && mItems.empty()) {
        const int count = GetParameterController(paramId)->GetNbItems();
        for (int i = 0; i < count; ++i)
            mItems.push_back(Item{{}, {}, i});
    }
    // Entry i answers for item i, so the counts must agree. This runs after the fill, so a
    // generated list is checked too.
    GetNbDiscreteValues(paramId, static_cast<int>(mItems.size()));
    // The four signals are registered whatever the kind, but only the one matching mValueType is
    // emitted.
    RegisterSignal<void(const std::string&, int)>("StringIntChanged", e_void_string_int, &mStringIntSignal);
    RegisterSignal<void(const std::string&)>("StringChanged", e_void_string, &mStringSignal);
    RegisterSignal<void(const std::string&)>("ColorChanged", e_void_string, &mColorSignal);
    RegisterSignal<void(int)>("IntChanged", e_void_int, &mIntSignal);
}

DiscreteParamConverter* DiscreteParamConverter::Create(const rapidxml::xml_node<>* element, const std::string& title,
                                                       UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, title, builder.GetRootAttribute());
    const std::string typeText = RequiredText(element, ActionNames::kType);
    ValueType type = kString;
    if (typeText == ActionNames::kString)
        type = kString;
    else if (typeText == ActionNames::kColor)
        type = kColor;
    else if (typeText == ActionNames::kInt)
        type = kInt;
    else if (typeText == ActionNames::kStringInt)
        type = kStringInt;
    else
        HARVEN_THROW("[DISCRETE PARAM CONVERTER] Unknown type " + typeText);
    std::vector<Item> items;
    // The order of the children matters: the first one belongs to item 0, the next to item 1.
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        const std::string name = child->name();
        if (name != ActionNames::kChild)
            HARVEN_THROW("[DISCRETE PARAM CONVERTER] Unknown node " + name);
        Item item;
        switch (type) {
        case kString:
            item.mText = RequiredText(child, ActionNames::kString);
            break;
        case kColor:
            item.mColor =
                ReplaceConstants(RequiredText(child, ActionNames::kColor), builder.GetRootAttribute().mStringConstants);
            // The returned colour is dropped, because the item keeps the text and the signal
            // carries that text.
            ColourFromHexString(item.mColor);
            break;
        case kInt:
            // std::stoi throws when the text has no leading number or exceeds the int range, which
            // ends the creation.
            item.mInt = std::stoi(RequiredText(child, ActionNames::kInt));
            break;
        case kStringInt:
            item.mText = RequiredText(child, ActionNames::kString);
            item.mInt = std::stoi(RequiredText(child, ActionNames::kInt));
            break;
        }
        items.push_back(std::move(item));
    }
    // A negative mParamId means no single id was given. The first id of the list is taken then, or
    // 0 when the list is empty.
    const std::uint32_t id = params.mParamId >= 0 ? static_cast<std::uint32_t>(params.mParamId)
                                                  : (params.mIds.empty() ? 0u : params.mIds.front());
    return new DiscreteParamConverter(title, &builder, id, type, std::move(items));
}

void DiscreteParamConverter::UpdateViewFromModel(std::uint32_t)
{
    if (mBindings.empty())
        return;
    IParameterController* parameter = mBindings.front().controller.get();
    const int count = parameter->GetNbItems();
    int index = 0;
    if (count > 0) {
        // With 4 items, a value of 0.5 gives 2.0 and so item 2, while 1.0 gives 4.0 and is brought
        // back to item 3 below.
        const float product = static_cast<float>(count) * parameter->GetValue();
        // Converting a float outside the int range is undefined, so the range is tested first. NaN
        // fails both comparisons as well, becomes the minimum and is dropped by the negative test.
        index = product >= -2147483648.0f && product < 2147483648.0f ? static_cast<int>(product)
                                                                       : std::numeric_limits<int>::min();
        if (index > count - 1)
            index = count - 1;
        if (index < 0)
            return;
    }
    // The item count is read again at each notification, so the index is also held against the
    // list itself.
    if (static_cast<std::size_t>(index) >= mItems.size())
        return;
    const Item& item = mItems[static_cast<std::size_t>(index)];
    switch (mValueType) {
    case kString:
        mStringSignal(item.mText);
        break;
    case kColor:
        mColorSignal(item.mColor);
        break;
    case kInt:
        mIntSignal(item.mInt);
        break;
    case kStringInt:
        mStringIntSignal(item.mText, item.mInt);
        break;
    }
}

void DiscreteParamConverter::onAllGUILoaded()
{
    // The id is ignored by the method, so 0 is only a filler.
    UpdateViewFromModel(0);
}

} // namespace Velmora::JuceVelmoraLib
