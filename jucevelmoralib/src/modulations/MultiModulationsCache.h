#pragma once
// MultiModulationsCache: the shared component "multimodulations", one or more modulation matrices
// of one shape (one per item of an "array" of the description, one per patch for instance). The
// same parameter of every matrix is linked: an edit in the active matrices is copied to the other
// active ones, except while a preset loads. One matrix is the shown, notifying one. Message
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"
#include "jucevelmoralib/src/modulations/ModulationsCache.h"

namespace Velmora::JuceVelmoraLib {

class IPresetManager;

class MultiModulationsCache
{
public:
    /** Reads the "multimodulations" element (a "modulations" child, or an "array" of them). */
    static MultiModulationsCache* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                         IPresetManager* presets, const DeclarativeUI::SmartComponentAttribute& attributes);
    /** Enters "multimodulations" in the shared-components table. */
    static void Register();

    /** Takes the caches; they must be at least one, of equal slot and field counts, with a
        source, a destination and an amount a slot (else throws). */
    MultiModulationsCache(const std::string& name, IPresetManager* presets,
                          DeclarativeUI::IParameterControllerGenerator* generator,
                          std::vector<std::unique_ptr<ModulationsCache>> caches);
    virtual ~MultiModulationsCache();

    /** The first active cache; null when none is. */
    ModulationsCache* GetActiveCache() const;
    std::vector<ModulationsCache*> GetCaches() const;
    /** A positive state makes cache `index` the only active and notifying one, 0 withdraws it,
        a negative state withdraws it and leaves none active; the links follow. */
    void SetCacheActive(std::int32_t index, std::int32_t state);

    /** The name of the link of a slot's field. */
    std::string LinkName(std::int32_t slot, std::int32_t field) const;
    std::size_t GetNbLinks() const { return mLinks.size(); }

private:
    class Link;
    struct Entry
    {
        bool active = true;
        std::unique_ptr<ModulationsCache> cache;
    };

    std::string mName;
    IPresetManager* mPresets;
    std::vector<Entry> mEntries;
    std::vector<std::unique_ptr<Link>> mLinks; ///< slot-major: slot i, field j at i x F + j
};

} // namespace Velmora::JuceVelmoraLib
