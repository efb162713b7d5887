/*
 * Builds one or several matrices and ties them together parameter by parameter. Create parses
 * them, the constructor checks that their shapes agree and makes one Link for each field of each
 * slot, and SetCacheActive then decides which matrix GetActiveCache hands out. Entry order is the
 * shared key: matrix i is binding i in every link. The copying itself happens in
 * Link::UpdateViewFromModel, driven by parameter changes and not by calls from the owning class.
 */
#include "jucevelmoralib/src/modulations/MultiModulationsCache.h"

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr const char* kSource = "jucevelmoralib/src/modulations/MultiModulationsCache";

} // namespace

/** The same field of one slot in every matrix: a change in an active matrix is copied to the
    other active ones whose value differs, unless a preset is loading. */
class MultiModulationsCache::Link : public DeclarativeUI::IViewControlled
{
public:
    Link(DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids,
         IPresetManager* presets)
        : IViewControlled(generator, ids, nullptr), mPresets(presets)
    {
        // Matches the entries, which also all begin active: until the first SetCacheActive, an
        // edit in one matrix reaches all the others.
        for (std::size_t i = 0; i < GetNbBindings(); ++i)
            NotifyIdx(static_cast<int>(i), 1);
    }

    void SetBindingActive(std::int32_t index, std::int32_t state)
    {
        if (index >= 0 && static_cast<std::size_t>(index) < GetNbBindings())
            mBindings[static_cast<std::size_t>(index)].notified = state > 0;
    }

    // With three notified bindings, a change of the first to 0.7 writes 0.7 to the other two,
    // skipping one that already holds it. A change on a binding that is not notified is copied
    // nowhere.
    void UpdateViewFromModel(std::uint32_t paramId) override
    {
        // mCopying stops the link from answering its own writes, which may call back here. During
        // a preset load each matrix must keep the values the preset gives it.
        if (mCopying || (mPresets != nullptr && mPresets->IsPresetLoading()))
            return;
        ParamBinding* changed = FindBinding(paramId);
        if (changed == nullptr || changed->paramId != paramId || !changed->notified)
            return;
        const float value = changed->controller->GetValue();
        mCopying = true;
        for (ParamBinding& binding : mBindings)
            if (&binding != changed && binding.notified && binding.controller->GetValue() != value)
                binding.controller->SetValue(value, false);
        mCopying = false;
    }

private:
    IPresetManager* mPresets;
    bool mCopying = false;
};

MultiModulationsCache* MultiModulationsCache::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                     IPresetManager* presets,
                                                     const DeclarativeUI::SmartComponentAttribute& attributes)
{
    // A working copy, because the constants are overridden for each entry while the caller's
    // attributes are const.
    DeclarativeUI::SmartComponentAttribute record = attributes;
    std::vector<DeclarativeUI::AliasCopy> entries;
    if (const rapidxml::xml_node<>* array = element->first_node("array"))
        entries = DeclarativeUI::ReplaceNodeGetListOfAliasMap(array, record);
    else
        entries.emplace_back(std::map<std::string, std::string>(), element);
    // Owning pointers, so that a throw on a later entry frees the matrices already made.
    std::vector<std::unique_ptr<ModulationsCache>> caches;
    for (const DeclarativeUI::AliasCopy& entry : entries) {
        DeclarativeUI::OverrideConstants(entry.first, record.mStringConstants);
        const rapidxml::xml_node<>* modulations = entry.second->first_node("modulations");
        if (modulations == nullptr)
            HARVEN_THROW_AT("Node (modulations) required not defined ", kSource);
        caches.emplace_back(ModulationsCache::Create(modulations, "Modulations", record));
    }
    return new MultiModulationsCache(name, presets, attributes.mParamControllerGenerator, std::move(caches));
}

void MultiModulationsCache::Register()
{
    DeclarativeUI::SharedComponentTable::Instance().Register(
        "multimodulations", [](const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder) {
            auto* cache = Create(element, "MultiModulations", builder.GetPresetManager(), builder.GetRootAttribute());
            // Publishes the matrices to elements built later; ModulationsDestPanel::Create takes
            // them from this attribute.
            builder.GetRootAttribute().mModulationCache = cache;
            return new DeclarativeUI::OwnedSharedSet<MultiModulationsCache>(cache);
        });
}

MultiModulationsCache::MultiModulationsCache(const std::string& name, IPresetManager* presets,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             std::vector<std::unique_ptr<ModulationsCache>> caches)
    : mName(name), mPresets(presets)
{
    // The shape checks run before any link is made, because the first matrix's slot and field
    // counts are used below to address every matrix.
    if (caches.empty())
        HARVEN_THROW_AT("One ModulationCache is mandatory", kSource);
    const std::int32_t fields = caches.front()->GetNbFields();
    if (fields <= 2)
        HARVEN_THROW_AT("Modulations parameters should be stored with src / dest / amount", kSource);
    const std::int32_t slots = caches.front()->GetNbSlots();
    for (const auto& cache : caches) {
        if (cache->GetNbSlots() != slots)
            HARVEN_THROW_AT("All ModulationCache should have the same size", kSource);
        // The links pair the same field of every matrix: matrices of other shapes cannot be paired.
        if (cache->GetNbFields() != fields)
            HARVEN_THROW_AT("All ModulationCache should have the same number of fields", kSource);
    }
    for (auto& cache : caches)
        mEntries.push_back({true, std::move(cache)});
    // Two matrices of 16 slots with 4 fields give 64 links of two ids each; slot 3, field 2 is
    // link 14. The ids are gathered in entry order, which SetBindingActive relies on.
    for (std::int32_t slot = 0; slot < slots; ++slot)
        for (std::int32_t field = 0; field < fields; ++field) {
            std::vector<std::uint32_t> ids;
            for (const Entry& entry : mEntries)
                ids.push_back(entry.cache->FieldId(slot, field));
            mLinks.push_back(std::make_unique<Link>(generator, ids, presets));
        }
}

MultiModulationsCache::~MultiModulationsCache()
{
    mLinks.clear();
    mEntries.clear();
}

// For the name given by Register, slot 3 and field 2 make "MultiModulations_Slot3_Param2".
std::string MultiModulationsCache::LinkName(std::int32_t slot, std::int32_t field) const
{
    return mName + "_Slot" + std::to_string(slot) + "_Param" + std::to_string(field);
}

// While several matrices are active, as after construction, the lowest index wins; callers have to
// handle null.
ModulationsCache* MultiModulationsCache::GetActiveCache() const
{
    for (const Entry& entry : mEntries)
        if (entry.active)
            return entry.cache.get();
    return nullptr;
}

std::vector<ModulationsCache*> MultiModulationsCache::GetCaches() const
{
    std::vector<ModulationsCache*> caches;
    for (const Entry& entry : mEntries)
        caches.push_back(entry.cache.get());
    return caches;
}

// A state of 0 touches only the given entry: with all active, withdrawing matrix 0 makes matrix 1
// the shown one. A nonzero state first withdraws every entry, so an index out of range then leaves
// none active.
void MultiModulationsCache::SetCacheActive(std::int32_t index, std::int32_t state)
{
    if (state != 0)
        for (Entry& entry : mEntries) {
            entry.active = false;
            entry.cache->SetNotify(false);
        }
    if (index >= 0 && static_cast<std::size_t>(index) < mEntries.size()) {
        Entry& entry = mEntries[static_cast<std::size_t>(index)];
        entry.active = state > 0;
        entry.cache->SetNotify(state > 0);
    }
    for (auto& link : mLinks)
        link->SetBindingActive(index, state);
}

} // namespace Velmora::JuceVelmoraLib
