#include "jucevelmoralib/src/PresetBrowser/PresetCatalogue.h"

#include <algorithm>
#include <map>
#include <cstdlib>
#include <mutex>

namespace Velmora::JuceVelmoraLib {

const char* const kPresetFilterJoins =
    " INNER JOIN Types t ON t.key_id = pi.type INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN "
    "Packs p ON p.key_id = pi.pack INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer";

const char* const kPresetResultColumns =
    " pi.name AS pName, t.name AS tName, p.name AS pkName, pi.key_id AS pKey, pi.file_path AS pPath, sd.name AS "
    "sdName, p.name AS packName, t.name AS typeName, i.name AS iName, pi.key_id AS pID, pi.instrument_key, "
    "pi.favorite, p.factory, pi.mode ";

namespace {

constexpr int kResultColumnCount = 15;
/** The result row, then pi.type, pi.pack, pi.sound_designer, the favourites test, LOWER(pi.name)
    and the type of pi.favorite. */
constexpr int kPresetColumnCount = kResultColumnCount + 6;

std::string Text(const char* value)
{
    return value != nullptr ? value : "";
}

struct NameRows
{
    std::vector<PresetCatalogue::Name>* names;
    bool packs;
    std::vector<std::string> lower; ///< LOWER(name) of each row
};

int CollectName(void* user, int count, char** values, char**)
{
    auto* rows = static_cast<NameRows*>(user);
    if (count != (rows->packs ? 5 : 3) || values[0] == nullptr)
        return 0;
    PresetCatalogue::Name name;
    name.key = LeadingInteger(values[0]);
    name.name = Text(values[1]);
    rows->lower.push_back(Text(values[2]));
    if (rows->packs) {
        name.factory = Text(values[3]) == "1";
        name.user = Text(values[4]) == "1";
    }
    rows->names->push_back(std::move(name));
    return 0;
}

/** A value as ORDER BY compares it: NULL first, then numbers by value, then texts by their bytes. */
struct SortValue
{
    int kind = 0; ///< 0 NULL, 1 number, 2 text or blob
    double number = 0.0;
    std::string text;
    bool operator<(const SortValue& other) const
    {
        if (kind != other.kind)
            return kind < other.kind;
        return kind == 1 ? number < other.number : kind == 2 && text < other.text;
    }
};

struct PresetRows
{
    std::vector<PresetCatalogue::Preset>* presets;
    std::vector<std::int64_t> typeKeys;
    std::vector<std::int64_t> packKeys;
    std::vector<std::int64_t> designerKeys;
    std::vector<std::string> lowerNames;
    std::vector<SortValue> favorites;
};

/** Dense ranks (from 1) of `values` in their ascending order. */
template <class Value>
std::vector<std::int32_t> DenseRanks(const std::vector<Value>& values)
{
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&values](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<std::int32_t> ranks(values.size(), 0);
    std::int32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || values[order[i - 1]] < values[order[i]])
            ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

void RankNames(std::vector<PresetCatalogue::Name>& names, const std::vector<std::string>& lower)
{
    const std::vector<std::int32_t> ranks = DenseRanks(lower);
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i].rank = ranks[i];
}

int CollectPreset(void* user, int count, char** values, char**)
{
    if (count != kPresetColumnCount)
        return 0;
    auto* rows = static_cast<PresetRows*>(user);
    PresetCatalogue::Preset preset;
    PresetCatalogue::ReadResult(values, preset.result);
    preset.searchName = PresetCatalogue::AsciiLower(preset.result.id.mName);
    preset.instrumentKey = LeadingInteger(values[11]);
    rows->typeKeys.push_back(LeadingInteger(values[kResultColumnCount]));
    rows->packKeys.push_back(LeadingInteger(values[kResultColumnCount + 1]));
    rows->designerKeys.push_back(LeadingInteger(values[kResultColumnCount + 2]));
    preset.favorite = Text(values[kResultColumnCount + 3]) == "1";
    rows->lowerNames.push_back(Text(values[kResultColumnCount + 4]));
    SortValue favorite;
    const std::string kind = Text(values[kResultColumnCount + 5]);
    favorite.kind = kind == "null" ? 0 : kind == "integer" || kind == "real" ? 1 : 2;
    if (favorite.kind == 1)
        favorite.number = std::strtod(values[12], nullptr);
    else if (favorite.kind == 2)
        favorite.text = Text(values[12]);
    rows->favorites.push_back(std::move(favorite));
    rows->presets->push_back(std::move(preset));
    return 0;
}

int CollectKeyPair(void* user, int count, char** values, char**)
{
    if (count == 2 && values[0] != nullptr && values[1] != nullptr)
        static_cast<std::vector<std::pair<std::int64_t, std::int64_t>>*>(user)->emplace_back(
            LeadingInteger(values[0]), LeadingInteger(values[1]));
    return 0;
}

/** Index of each key in `names`. */
std::map<std::int64_t, std::int32_t> IndexOf(const std::vector<PresetCatalogue::Name>& names)
{
    std::map<std::int64_t, std::int32_t> index;
    for (std::size_t i = 0; i < names.size(); ++i)
        index.emplace(names[i].key, static_cast<std::int32_t>(i));
    return index;
}

std::int32_t Find(const std::map<std::int64_t, std::int32_t>& index, std::int64_t key)
{
    const auto found = index.find(key);
    return found != index.end() ? found->second : -1;
}

} // namespace

std::string PresetCatalogue::SortExpression(std::int32_t column)
{
    switch (column) {
    case 1: return "LOWER(pi.name)";
    case 2: return "LOWER(t.name)";
    case 3: return "LOWER(sd.name)";
    case 4: return "pi.favorite";
    case 5: return "LOWER(i.name)";
    case 6: return "LOWER(p.name)";
    default: return "";
    }
}

std::string PresetCatalogue::AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void PresetCatalogue::ReadResult(char** values, PresetResult& result)
{
    result.id.mName = Text(values[1]);
    result.id.mType = Text(values[2]);
    result.id.mPack = Text(values[3]);
    result.key = static_cast<std::int32_t>(LeadingInteger(values[4]));
    result.path = Text(values[5]);
    result.id.mSoundDesigner = Text(values[6]);
    result.id.mInstrumentId = static_cast<std::int32_t>(LeadingInteger(values[11]));
    result.id.mFavorite = Text(values[12]) == "1";
    result.id.mFactory = Text(values[13]) == "1";
    result.id.mMode = static_cast<EPresetMode>(LeadingInteger(values[14]));
}

bool PresetCatalogue::Refresh(Database& database)
{
    std::lock_guard<std::recursive_mutex> lock(database.GetMutex());
    const DatabaseChangeStamp before = database.GetChangeStamp();
    if (!before.valid)
        return false;
    if (mLoaded && before == mStamp)
        return true;
    mLoaded = Load(database);
    // A change that came in while reading (another process's commit) makes the next run read again.
    const DatabaseChangeStamp after = database.GetChangeStamp();
    mStamp = after == before ? before : DatabaseChangeStamp{};
    return mLoaded;
}

bool PresetCatalogue::Load(Database& database)
{
    mPresets.clear();
    mPacks.clear();
    mTypes.clear();
    mInstruments.clear();
    mCharacteristics.clear();
    mDesigners.clear();
    std::pair<const char*, NameRows> tables[] = {
        {"SELECT key_id, name, LOWER(name), factory = 1, factory = 0 FROM Packs", {&mPacks, true, {}}},
        {"SELECT key_id, name, LOWER(name) FROM Types", {&mTypes, false, {}}},
        {"SELECT key_id, name, LOWER(name) FROM Instruments", {&mInstruments, false, {}}},
        {"SELECT key_id, name, LOWER(name) FROM Characteristics", {&mCharacteristics, false, {}}},
        {"SELECT key_id, name, LOWER(name) FROM Sound_Designers", {&mDesigners, false, {}}}};
    for (auto& [statement, rows] : tables) {
        if (database.execute(statement, {}, CollectName, &rows) != 0)
            return false;
        RankNames(*rows.names, rows.lower);
    }

    PresetRows rows{&mPresets, {}, {}, {}, {}, {}};
    if (database.execute(std::string("SELECT pi.key_id,") + kPresetResultColumns +
                             ", pi.type, pi.pack, pi.sound_designer, (favorite='1'), LOWER(pi.name), "
                             "typeof(pi.favorite) FROM Preset_Id pi" +
                             kPresetFilterJoins + " ORDER BY pi.key_id",
                         {}, CollectPreset, &rows) != 0)
        return false;

    const auto packIndex = IndexOf(mPacks);
    const auto typeIndex = IndexOf(mTypes);
    const auto instrumentIndex = IndexOf(mInstruments);
    const auto designerIndex = IndexOf(mDesigners);
    const auto characteristicIndex = IndexOf(mCharacteristics);
    const std::vector<std::int32_t> nameRanks = DenseRanks(rows.lowerNames);
    const std::vector<std::int32_t> favoriteRanks = DenseRanks(rows.favorites);
    for (std::size_t i = 0; i < mPresets.size(); ++i) {
        Preset& preset = mPresets[i];
        preset.type = Find(typeIndex, rows.typeKeys[i]);
        preset.pack = Find(packIndex, rows.packKeys[i]);
        preset.instrument = Find(instrumentIndex, preset.instrumentKey);
        preset.designer = Find(designerIndex, rows.designerKeys[i]);
        if (preset.type < 0 || preset.pack < 0 || preset.instrument < 0 || preset.designer < 0)
            return false; // a row the joins reached without its name row: read in the middle of a change
        // The sort columns' expressions in order: LOWER(pi.name), LOWER(t.name), LOWER(sd.name),
        // pi.favorite, LOWER(i.name), LOWER(p.name).
        preset.ranks = {nameRanks[i],
                        mTypes[static_cast<std::size_t>(preset.type)].rank,
                        mDesigners[static_cast<std::size_t>(preset.designer)].rank,
                        favoriteRanks[i],
                        mInstruments[static_cast<std::size_t>(preset.instrument)].rank,
                        mPacks[static_cast<std::size_t>(preset.pack)].rank};
    }

    std::vector<std::pair<std::int64_t, std::int64_t>> links;
    if (database.execute("SELECT pc.preset_key, c.key_id FROM Preset_Characteristics pc INNER JOIN Characteristics c "
                         "ON pc.characteristic_key = c.key_id",
                         {}, CollectKeyPair, &links) != 0)
        return false;
    for (const auto& [presetKey, characteristicKey] : links) {
        const auto preset = std::lower_bound(mPresets.begin(), mPresets.end(), presetKey,
                                             [](const Preset& p, std::int64_t key) { return p.result.key < key; });
        const std::int32_t characteristic = Find(characteristicIndex, characteristicKey);
        if (preset != mPresets.end() && preset->result.key == presetKey && characteristic >= 0)
            preset->characteristics.push_back(characteristic);
    }
    return true;
}

} // namespace Velmora::JuceVelmoraLib
