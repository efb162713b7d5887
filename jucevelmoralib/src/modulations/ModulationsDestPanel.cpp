/*
 * Keeps a fixed set of widget rows in step with the matrix slots that route to one destination.
 * The constructor wires the panel to the signals of every matrix, UpdateAfterChildrenLoading
 * collects the rows, and InitAfterAllGUILoaded makes the first layout. After that a change signal
 * or a newly chosen destination ends in SetDestinationIdx, which scans the active matrix, drops
 * rows that no longer fit, compacts the rest and binds the newcomers. A click writes to the matrix
 * and not to a row; the row then appears through the reload that this write triggers.
 */
#include "jucevelmoralib/src/modulations/ModulationsDestPanel.h"

#include <algorithm>
#include <cstdlib>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/modulations/MultiModulationsCache.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/Combobox.h"
#include "jucevelmoralib/src/widgets/Slider.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr const char* kSource = "jucevelmoralib/src/modulations/ModulationsDestPanel";
// Each name is both a signal of the caches and a slot of the panel, so the constructor passes the
// same string twice to Connect.
const char* const kChangeSlots[] = {"OneDestinationChanged", "OneSourceChanged"};

const std::string kElementModulationsDestPanel = "modulations-dest-panel";
const std::string kAttrNbSrcMax = "nb-src-max";

// A child of another widget type gives null as well, so one null test at the caller covers a wrong
// type too.
template <class Widget>
Widget* FindChild(DeclarativeUI::SmartComponent& panel, const std::string& name)
{
    return dynamic_cast<Widget*>(panel.FindSmartChild(name, true));
}

} // namespace

ModulationsDestPanel* ModulationsDestPanel::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                   const DeclarativeUI::SmartComponentAttribute& attributes)
{
    const rapidxml::xml_attribute<>* max = element->first_attribute(kAttrNbSrcMax.c_str());
    if (max == nullptr)
        HARVEN_THROW_AT("Attribute (nb-src-max) required not defined", kSource);
    // mModulationCache is filled in when "multimodulations" is built, so that element has to come
    // before this one. A value that is not a number reads as 0 and gives a panel without rows.
    return new ModulationsDestPanel(name, attributes.mModulationCache,
                                    std::atoi(std::string(max->value(), max->value_size()).c_str()));
}

void ModulationsDestPanel::RegisterElements()
{
    DeclarativeUI::ElementTable::Instance().RegisterElement(
        kElementModulationsDestPanel,
        [](const rapidxml::xml_node<>* element, const std::string& title,
           DeclarativeUI::UIBuilder& builder) {
            return Create(element, title, builder.GetRootAttribute());
        },
        DeclarativeUI::AttributeNames{}.Add(DeclarativeUI::CommonComponentAttributeNames()).Add({kAttrNbSrcMax}));
}

ModulationsDestPanel::ModulationsDestPanel(const std::string& name, MultiModulationsCache* matrices,
                                           std::int32_t maxSources)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mMatrices(matrices), mMaxSources(maxSources)
{
    if (mMatrices == nullptr)
        HARVEN_THROW_AT("Cannot use a ModulationsDestPanel widget " + name +
                            " without defining a modulations on sharedcomponent",
                        kSource);
    // The functions are copied into the matrices' signals, which may outlive the panel.
    const std::weak_ptr<bool> alive = mAlive;
    // Wraps an action so that it runs only while the panel exists. The capture must stay a
    // weak_ptr: a shared_ptr copy would itself keep the flag alive, and expired() would never
    // become true.
    auto guarded = [this, alive](auto action) {
        return [this, alive, action](auto... arguments) {
            if (!alive.expired())
                action(this, arguments...);
        };
    };
    // DeleteSlotOnCache writes to the matrix in the middle of SetDestinationIdx's scan; without
    // the mBusy test its change signals would start a second layout inside the first.
    auto reload = [](ModulationsDestPanel* self, int) {
        if (!self->mBusy)
            self->Reload();
    };
    RegisterSlot<void(int)>("OneDestinationChanged", DeclarativeUI::e_void_int, guarded(reload));
    RegisterSlot<void(int)>("OneSourceChanged", DeclarativeUI::e_void_int, guarded(reload));
    RegisterSlot<void(int)>("ReloadFromDestIdx", DeclarativeUI::e_void_int,
                            guarded([](ModulationsDestPanel* self, int destination) {
                                self->SetDestinationIdx(destination);
                                self->RefreshDestinationIndicators();
                            }));
    RegisterSlot<void(int)>("MIDILearn_ModeChange", DeclarativeUI::e_void_int,
                            guarded([](ModulationsDestPanel* self, int on) { self->SetMidiLearnMode(on); }));
    // Only the indicators are refreshed here; the rows are laid out again by the next
    // SetDestinationIdx.
    RegisterSlot<void(int, int)>("Parameter_NotifyIdx", DeclarativeUI::e_void_int_int,
                                 guarded([](ModulationsDestPanel* self, int index, int state) {
                                     self->mMatrices->SetCacheActive(index, state);
                                     self->RefreshDestinationIndicators();
                                 }));
    // Connects to all the matrices, not just the active one, because the active one can change
    // later without any reconnection.
    for (ModulationsCache* cache : mMatrices->GetCaches())
        for (const char* signal : kChangeSlots)
            if (!DeclarativeUI::SignalConnector(cache, this).Connect(signal, signal))
                HARVEN_THROW_AT(std::string("Cannot connect signal ") + signal + " from ModulationsCache to slot " +
                                    signal + " from ModulationsDestPanel",
                                kSource);
    // The number of indicator signals is fixed here, from the matrix active at construction, with
    // item 0 (none) included.
    ModulationsCache* active = Active();
    const std::int32_t destinations = active != nullptr ? std::max(active->GetNbDestinations(), 0) : 0;
    for (std::int32_t d = 0; d < destinations; ++d) {
        // Held by pointer because RegisterSignal is given the address, which must not move when
        // the vector grows.
        mDestinationSignals.push_back(std::make_unique<DeclarativeUI::Signal<void(int)>>());
        RegisterSignal<void(int)>("IsModulationOnDestination_" + std::to_string(d), DeclarativeUI::e_void_int,
                                  mDestinationSignals.back().get());
    }
}

ModulationsDestPanel::~ModulationsDestPanel()
{
    // Goes first, so that a matrix signal arriving from here on finds the flag expired and does
    // not touch the panel.
    mAlive.reset();
    for (Row& row : mRows)
        row.source->RemoveListener(this);
    mMatrices = nullptr;
    for (auto& signal : mDestinationSignals)
        signal->disconnect_all_slots();
}

ModulationsCache* ModulationsDestPanel::Active() const { return mMatrices != nullptr ? mMatrices->GetActiveCache() : nullptr; }

void ModulationsDestPanel::UpdateAfterChildrenLoading()
{
    // Child names count from 1: for a panel called "Mod", the second row is made of "Mod_Src2",
    // "Mod_Amount2" and, if declared, "Mod_Amount2_Bis" and "Mod_Quantize2".
    const std::string name = getName().toStdString();
    for (std::int32_t i = 1; i <= mMaxSources; ++i) {
        const std::string number = std::to_string(i);
        Row row;
        row.source = FindChild<Combobox>(*this, name + "_Src" + number);
        if (row.source == nullptr)
            HARVEN_THROW_AT("The widget " + name + " should have a child called " + name + "_Src" + number, kSource);
        row.source->AddListener(this);
        // Has to be read now, while the selector still has the parameter it was declared with;
        // BindRow replaces it later.
        row.defaultSourceId = static_cast<std::uint32_t>(row.source->GetParamIdFromIdx(0));
        row.amount = FindChild<Slider>(*this, name + "_Amount" + number);
        if (row.amount == nullptr)
            HARVEN_THROW_AT("The widget " + name + " should have a child called " + name + "_Amount" + number,
                            kSource);
        row.amountBis = FindChild<Slider>(*this, name + "_Amount" + number + "_Bis");
        row.quantize = FindChild<ButtonControlled>(*this, name + "_Quantize" + number);
        mRows.push_back(row);
    }
}

// Starts on destination 1 because item 0 stands for none.
void ModulationsDestPanel::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent*)
{
    SetDestinationIdx(1);
    RefreshDestinationIndicators();
}

// The layout comes first since it may clear surplus slots, which the indicators must no longer
// count.
void ModulationsDestPanel::Reload()
{
    SetDestinationIdx(mDestination);
    RefreshDestinationIndicators();
}

// ---- Rows ---------------------------------------------------------------------------------------

void ModulationsDestPanel::ShowRow(Row& row, bool show)
{
    // The casts give the three pointers one common type for the list; a missing quantize button
    // stays null and is skipped.
    for (DeclarativeUI::SmartComponent* widget :
         {static_cast<DeclarativeUI::SmartComponent*>(row.source), static_cast<DeclarativeUI::SmartComponent*>(row.amount),
          static_cast<DeclarativeUI::SmartComponent*>(row.quantize)})
        if (widget != nullptr) {
            if (show)
                widget->OpenComponent("");
            else
                widget->CloseComponent("");
        }
    if (row.amountBis != nullptr)
        row.amountBis->setEnabled(show);
}

// Rebinds a row's widgets to its slot, unless the selector already has that slot's source
// parameter. With 4 fields a slot, slot 2 has its source at index 8, its amount at 10 and its
// quantize switch at 11.
void ModulationsDestPanel::BindRow(Row& row, ModulationsCache& cache)
{
    const std::uint32_t sourceId = cache.FieldId(row.slot, ModulationsCache::kFieldSource);
    if (static_cast<std::uint32_t>(row.source->GetParamIdFromIdx(0)) == sourceId)
        return;
    row.source->ChangeParams({sourceId});
    const std::uint32_t amountId = cache.FieldId(row.slot, ModulationsCache::kFieldAmount);
    row.amount->ChangeParams({amountId});
    if (row.amountBis != nullptr)
        row.amountBis->ChangeParams({amountId});
    // A quantize button over a matrix without quantize fields keeps its own binding.
    if (row.quantize != nullptr && cache.GetNbFields() > ModulationsCache::kFieldQuantize)
        row.quantize->ChangeParams({cache.FieldId(row.slot, ModulationsCache::kFieldQuantize)});
}

// Moves the occupied rows to the top in their present order and closes them all; SetDestinationIdx
// reopens those in use. Slots {3, -1, 7, -1} become {3, 7, -1, -1}, so the first empty row
// directly follows the last occupied one.
void ModulationsDestPanel::CompactRows()
{
    std::vector<std::int32_t> shown;
    for (const Row& row : mRows)
        if (row.slot != -1)
            shown.push_back(row.slot);
    for (std::size_t i = 0; i < mRows.size(); ++i) {
        mRows[i].slot = i < shown.size() ? shown[i] : -1;
        ShowRow(mRows[i], false);
    }
}

// Gives the slots not yet on show to the empty rows, in ascending slot order. Slots already in a
// row are struck out first, so none appears twice and existing rows keep their order. When no row
// is empty, the remaining slots stay unshown.
void ModulationsDestPanel::AssignNewSlots(std::vector<std::int32_t> slots)
{
    for (const Row& row : mRows)
        if (row.slot != -1) {
            const auto found = std::find(slots.begin(), slots.end(), row.slot);
            if (found != slots.end())
                slots.erase(found);
        }
    for (std::int32_t slot : slots) {
        const auto empty = std::find_if(mRows.begin(), mRows.end(), [](const Row& row) { return row.slot == -1; });
        if (empty == mRows.end())
            break;
        empty->slot = slot;
    }
}

// Empties the slot in the matrix and detaches any row showing it, with mBusy holding back the
// reload that the writes would cause.
void ModulationsDestPanel::DeleteSlotOnCache(std::int32_t slot)
{
    mBusy = true;
    if (ModulationsCache* cache = Active())
        cache->ClearSlot(slot);
    for (Row& row : mRows)
        if (row.slot == slot)
            row.slot = -1;
    mBusy = false;
}

void ModulationsDestPanel::SetDestinationIdx(std::int32_t destination)
{
    CLog::Instance()->Log("gui", 1, "ModulationsDestPanel - set destination idx = ", destination);
    mDestination = destination;
    ModulationsCache* cache = Active();
    if (destination != -1 && cache != nullptr) {
        std::vector<std::int32_t> slots;
        // Collects the slots routed to this destination. The pending slot is let in whatever
        // IsSlotUsed says of it, as its source is still none. With 4 rows and slots 0, 2, 5, 7 and
        // 9 matching, the first four are kept and slot 9 is cleared in the matrix.
        for (std::int32_t i = 0; i < cache->GetNbSlots(); ++i) {
            if (!((i == mPendingSlot || cache->IsSlotUsed(i)) && cache->GetSlotDestination(i) == destination))
                continue;
            if (slots.size() < mRows.size()) {
                slots.push_back(i);
            } else {
                CLog::Instance()->Log("gui", 3,
                                      "Cannot add another modulations sources on the panel which has reach is maximum "
                                      "of available slot - delete slot on cache");
                DeleteSlotOnCache(i);
            }
        }
        // Only the destination is compared, so a row over a reserved slot stays through later
        // reloads, even after mPendingSlot is reset and while its source is none.
        for (Row& row : mRows)
            if (row.slot != -1 && cache->GetSlotDestination(row.slot) != destination) {
                CLog::Instance()->Log("gui", 3, "Slot idx ", row.slot,
                                      " is no more affected to the current destination - clean it");
                row.slot = -1;
            }
        // Compacting must precede the assignment: newcomers then land below the rows already
        // shown.
        CompactRows();
        AssignNewSlots(slots);
        for (Row& row : mRows) {
            if (row.slot == -1) {
                // Without this an empty selector would stay bound to its former slot and could
                // still edit it.
                row.source->ChangeParams({row.defaultSourceId});
                continue;
            }
            ShowRow(row, true);
            BindRow(row, *cache);
        }
    }
    // Opens just the selector of the first empty row, as the place to add a source; its amount
    // stays closed. A full panel offers none.
    const auto empty = std::find_if(mRows.begin(), mRows.end(), [](const Row& row) { return row.slot == -1; });
    if (empty != mRows.end())
        empty->source->OpenComponent("");
    mPendingSlot = -1;
}

void ModulationsDestPanel::RefreshDestinationIndicators()
{
    ModulationsCache* cache = Active();
    if (cache == nullptr)
        return;
    // A slot counts only with a source, so one just reserved does not light its destination. If
    // sourced slots route to 2, 2 and 5, signals 2 and 5 emit 1 and the others 0.
    const std::int32_t destinations = std::max(cache->GetNbDestinations(), 0);
    std::vector<int> counts(static_cast<std::size_t>(destinations), 0);
    for (std::int32_t i = 0; i < cache->GetNbSlots(); ++i) {
        const std::int32_t destination = cache->GetSlotDestination(i);
        if (destination >= 0 && destination < destinations && cache->GetSlotSource(i) != 0)
            ++counts[static_cast<std::size_t>(destination)];
    }
    for (std::size_t d = 0; d < counts.size() && d < mDestinationSignals.size(); ++d)
        (*mDestinationSignals[d])(counts[d] > 0 ? 1 : 0);
}

// Switching on opens the rows without rebinding them; switching off needs a full layout, since
// CompactRows is what closes the unused ones.
void ModulationsDestPanel::SetMidiLearnMode(std::int32_t on)
{
    if (on == 0) {
        SetDestinationIdx(mDestination);
        return;
    }
    for (Row& row : mRows)
        ShowRow(row, true);
}

void ModulationsDestPanel::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    ModulationsCache* cache = Active();
    if (cache == nullptr)
        return;
    const Row* accepted = nullptr;
    // Rows over used slots are passed over, so clicking their selectors reserves nothing.
    for (const Row& row : mRows) {
        if (row.slot != -1 && cache->IsSlotUsed(row.slot))
            continue;
        if (row.source == component) {
            accepted = &row;
            break;
        }
        CLog::Instance()->Log("gui", 3,
                              "You should not be able to click on a slot which is not the first empty on modulations "
                              "dest panel");
    }
    if (accepted == nullptr)
        return;
    // With the matrix full this is -1: AssignSlot then writes nothing and mPendingSlot keeps its
    // idle value.
    const std::int32_t slot = cache->FindFirstFreeSlot();
    // Must be set before the write below, whose change signal leads to the scan that looks at it.
    mPendingSlot = slot;
    cache->AssignSlot(slot, 0, mDestination);
}

} // namespace Velmora::JuceVelmoraLib
