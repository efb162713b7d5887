/*
 * Presents a block of consecutive parameters as a table of slots, each with the same number of
 * fields. Create works out the parameter ids from the element's attributes, and the constructor
 * derives the slot count from them. Reads and writes go through the parameter controllers, so slot
 * contents are not stored here. Model changes come back through UpdateViewFromModel, which turns a
 * parameter id into a slot and raises the source or destination signal.
 */
#include "jucevelmoralib/src/modulations/ModulationsCache.h"

#include <cstdlib>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr std::int32_t kFieldsWithoutQuantize = 3;
constexpr std::int32_t kFieldsWithQuantize = 4;

} // namespace

ModulationsCache* ModulationsCache::Create(const rapidxml::xml_node<>* element, const std::string& label,
                                           const DeclarativeUI::SmartComponentAttribute& attributes)
{
    const rapidxml::xml_attribute<>* slots = element->first_attribute("nb-slots");
    if (slots == nullptr)
        HARVEN_THROW_AT("Attribute (nb-slots) required not defined", "jucevelmoralib/src/modulations/ModulationsCache");
    // The leading-digits rule: blanks, a sign, digits; 0 without digits.
    const std::int32_t nbSlots = std::atoi(std::string(slots->value(), slots->value_size()).c_str());
    std::int32_t fields = kFieldsWithoutQuantize;
    if (const rapidxml::xml_attribute<>* quantize = element->first_attribute("quantize"))
        fields = xml_tools::ParseBool(std::string(quantize->value(), quantize->value_size()), label, "quantize")
                     ? kFieldsWithQuantize
                     : kFieldsWithoutQuantize;
    const std::int32_t first = DeclarativeUI::GetParametersAttribute(element, label, attributes).mParamId;
    std::vector<std::uint32_t> ids;
    // Ids run on without gaps, slot after slot: a first id of 100 with 2 slots of 4 fields gives
    // 100 to 107. A negative slot count is treated as 0 and gives an empty list.
    for (std::int32_t k = 0; k < std::max(nbSlots, 0) * fields; ++k)
        ids.push_back(static_cast<std::uint32_t>(first) + static_cast<std::uint32_t>(k));
    return new ModulationsCache(attributes.mParamControllerGenerator, ids, fields);
}

// fieldCount must not be 0. The division drops an incomplete last slot: 10 ids with 4 fields make
// 2 slots.
ModulationsCache::ModulationsCache(DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::uint32_t>& ids, std::int32_t fieldCount)
    : IViewControlled(generator, ids, nullptr),
      mNbFields(fieldCount),
      mNbSlots(static_cast<std::int32_t>(ids.size()) / fieldCount)
{
    RegisterSignal<void(int)>("OneDestinationChanged", DeclarativeUI::e_void_int, &mDestinationChanged);
    RegisterSignal<void(int)>("OneSourceChanged", DeclarativeUI::e_void_int, &mSourceChanged);
}

ModulationsCache::~ModulationsCache()
{
    mSourceChanged.disconnect_all_slots();
    mDestinationChanged.disconnect_all_slots();
}

std::int32_t ModulationsCache::ItemOf(std::int32_t slot, std::int32_t field)
{
    return Field(slot, field).GetCurrentItem();
}

// Maps an item index to the range 0 to 1: index 2 of 5 items gives 2 / 4 = 0.5. A single item
// gives 0 and avoids a division by zero. The index is not checked, so the caller must keep it
// below the item count.
void ModulationsCache::WriteItem(std::int32_t slot, std::int32_t field, std::int32_t index)
{
    IParameterController& target = Field(slot, field);
    const int count = target.GetNbItems();
    const float value = count - 1 != 0 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
    // One edit gesture on the matrix's first parameter, whichever field is written.
    const EditGesture gesture = BeginEditGesture(GetParameterController(FieldId(0, kFieldSource)));
    target.SetValue(value, true);
}

// A slot is free only when source and destination are both 0, which is the value WriteItem gives
// for index 0. A source of 0.25 with a destination of 0 still counts as used.
bool ModulationsCache::IsSlotUsed(std::int32_t slot)
{
    // A value unordered with 0 (NaN) counts as 0.
    auto isZero = [](float v) { return !(v < 0.0f || v > 0.0f); };
    return !(isZero(Field(slot, kFieldSource).GetValue()) && isZero(Field(slot, kFieldDestination).GetValue()));
}

// Returns the lowest free slot, or -1 when all are used or there are none.
std::int32_t ModulationsCache::FindFirstFreeSlot()
{
    for (std::int32_t slot = 0; slot < mNbSlots; ++slot)
        if (!IsSlotUsed(slot))
            return slot;
    return -1;
}

std::int32_t ModulationsCache::GetNbDestinations()
{
    // Slot 0 answers for the whole table; without slots there is no field to ask.
    return mNbSlots < 1 ? -1 : Field(0, kFieldDestination).GetNbItems();
}

bool ModulationsCache::AssignSlot(std::int32_t slot, std::int32_t source, std::int32_t destination)
{
    if (slot < 0 || slot >= mNbSlots)
        return false;
    // Two separate writes: between them the slot has the new source with the old destination.
    SetSlotSource(slot, source);
    SetSlotDestination(slot, destination);
    return true;
}

void ModulationsCache::UpdateViewFromModel(std::uint32_t paramId)
{
    if (!mNotify || mNbSlots < 1)
        return;
    const std::uint32_t first = FieldId(0, kFieldSource);
    // With a first id of 100 and 4 fields, id 109 gives 9 / 4 = slot 2. An id below the first
    // wraps to a huge unsigned number and fails the range check that follows. Changes to a slot's
    // other fields raise no signal.
    const auto slot = static_cast<std::int32_t>((paramId - first) / static_cast<std::uint32_t>(mNbFields));
    if (slot < 0 || slot >= mNbSlots)
        return;
    if (paramId == FieldId(slot, kFieldSource))
        mSourceChanged(slot);
    else if (paramId == FieldId(slot, kFieldDestination))
        mDestinationChanged(slot);
}

} // namespace Velmora::JuceVelmoraLib
