#pragma once
// ModulationsCache: the editor's view of one modulation matrix. The matrix lives in consecutive
// parameters, slot after slot, each slot holding its source, destination and amount (and, with
// quantize, a quantize switch). The cache keeps no copy of them: every query reads the bound
// parameters, writes go through their bridges, and a change of a slot's source or destination is
// announced by the signals "OneSourceChanged" and "OneDestinationChanged" with the slot index.
// Message thread only.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/Signals.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"

namespace Velmora::JuceVelmoraLib {

class ModulationsCache : public DeclarativeUI::IViewControlled, public DeclarativeUI::Signals
{
public:
    static constexpr std::int32_t kFieldSource = 0;
    static constexpr std::int32_t kFieldDestination = 1;
    static constexpr std::int32_t kFieldAmount = 2;
    static constexpr std::int32_t kFieldQuantize = 3;

    /** Reads a "modulations" element ("nb-slots", "quantize" and the parameter of slot 0's
        source); errors throw, with `label` naming the node. */
    static ModulationsCache* Create(const rapidxml::xml_node<>* element, const std::string& label,
                                    const DeclarativeUI::SmartComponentAttribute& attributes);

    /** Binds `ids` (slot-major, `fieldCount` fields a slot) through `generator`. */
    ModulationsCache(DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids,
                     std::int32_t fieldCount);
    ~ModulationsCache() override;

    std::int32_t GetNbSlots() const { return mNbSlots; }
    std::int32_t GetNbFields() const { return mNbFields; }
    void SetNotify(bool notify) { mNotify = notify; }
    bool IsNotifying() const { return mNotify; }

    /** The lowest slot whose source and destination are both none; -1 when all are used. */
    std::int32_t FindFirstFreeSlot();
    bool IsSlotUsed(std::int32_t slot);
    /** Item indexes of a slot's source and destination (0: none). */
    std::int32_t GetSlotSource(std::int32_t slot) { return ItemOf(slot, kFieldSource); }
    std::int32_t GetSlotDestination(std::int32_t slot) { return ItemOf(slot, kFieldDestination); }
    /** The destination list's item count; -1 without slots. */
    std::int32_t GetNbDestinations();
    void SetSlotSource(std::int32_t slot, std::int32_t index) { WriteItem(slot, kFieldSource, index); }
    void SetSlotDestination(std::int32_t slot, std::int32_t index) { WriteItem(slot, kFieldDestination, index); }
    /** Routes `source` to `destination` in `slot`; false, nothing written, outside the slots. */
    bool AssignSlot(std::int32_t slot, std::int32_t source, std::int32_t destination);
    bool ClearSlot(std::int32_t slot) { return AssignSlot(slot, 0, 0); }

    /** The parameter id of a slot's field. */
    std::uint32_t FieldId(std::int32_t slot, std::int32_t field) const
    {
        return static_cast<std::uint32_t>(GetParamIdFromIdx(slot * mNbFields + field));
    }

    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    IParameterController& Field(std::int32_t slot, std::int32_t field)
    {
        return *GetParameterController(FieldId(slot, field));
    }
    std::int32_t ItemOf(std::int32_t slot, std::int32_t field);
    void WriteItem(std::int32_t slot, std::int32_t field, std::int32_t index);

    bool mNotify = true;
    std::int32_t mNbFields;
    std::int32_t mNbSlots;
    DeclarativeUI::Signal<void(int)> mDestinationChanged;
    DeclarativeUI::Signal<void(int)> mSourceChanged;
};

} // namespace Velmora::JuceVelmoraLib
