#include "jucevelmoralib/src/PresetBrowser/PresetCatalogue.h"

#include "basictools/NumberText.h"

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

using Preset = PresetCatalogue::Preset;

/** The preset query's columns after the leading key and the result row: pi.type, pi.pack,
    pi.sound_designer, the favourites test, LOWER(pi.name) and the type of pi.favorite. */
const char* const kPresetColumns = ", pi.type, pi.pack, pi.sound_designer, (favorite='1'), LOWER(pi.name), "
                                   "typeof(pi.favorite) FROM Preset_Id pi";
/** The characteristic links the joins reach. */
const char* const kLinks = "SELECT pc.preset_key, c.key_id FROM Preset_Characteristics pc INNER JOIN Characteristics "
                           "c ON pc.characteristic_key = c.key_id";

/** The presets the joins reach, each as its key, result row and the columns above, followed by
    `tail` (an order or a condition). */
std::string PresetQuery(const char* tail)
{
    return std::string("SELECT pi.key_id,") + kPresetResultColumns + kPresetColumns + kPresetFilterJoins + tail;
}

/** Where the preset of `key` is or would be in `presets` (key order). */
std::vector<Preset>::iterator PlaceOf(std::vector<Preset>& presets, std::int64_t key)
{
    return std::lower_bound(presets.begin(), presets.end(), key,
                            [](const Preset& p, std::int64_t k) { return p.result.key < k; });
}

/** The sort columns whose rank is the preset's own (the others come from the name tables). */
constexpr std::size_t kNameColumn = 0;
constexpr std::size_t kFavoriteColumn = 3;

/** Dense ranks (from 1) of the `count` values `value(i)` in their ascending order. */
template <class Value>
std::vector<std::int32_t> DenseRanks(std::size_t count, Value value)
{
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&value](std::size_t a, std::size_t b) { return value(a) < value(b); });
    std::vector<std::int32_t> ranks(count, 0);
    std::int32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || value(order[i - 1]) < value(order[i]))
            ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

void RankNames(std::vector<PresetCatalogue::Name>& names, const std::vector<std::string>& lower)
{
    const std::vector<std::int32_t> ranks =
        DenseRanks(lower.size(), [&lower](std::size_t i) -> const std::string& { return lower[i]; });
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i].rank = ranks[i];
}

int CollectPreset(void* user, int count, char** values, char**)
{
    if (count != kPresetColumnCount)
        return 0;
    Preset preset;
    PresetCatalogue::ReadResult(values, preset.result);
    preset.searchName = PresetCatalogue::AsciiLower(preset.result.id.mName);
    preset.instrumentKey = LeadingInteger(values[11]);
    preset.typeKey = LeadingInteger(values[kResultColumnCount]);
    preset.packKey = LeadingInteger(values[kResultColumnCount + 1]);
    preset.designerKey = LeadingInteger(values[kResultColumnCount + 2]);
    preset.favorite = Text(values[kResultColumnCount + 3]) == "1";
    preset.sortName = Text(values[kResultColumnCount + 4]);
    PresetCatalogue::SortValue& favorite = preset.favoriteValue;
    const std::string kind = Text(values[kResultColumnCount + 5]);
    favorite.kind = kind == "null" ? 0 : kind == "integer" || kind == "real" ? 1 : 2;
    if (favorite.kind == 1)
        favorite.number = Velmora::NumberText::ReadLeading(values[12]);
    else if (favorite.kind == 2)
        favorite.text = Text(values[12]);
    static_cast<std::vector<Preset>*>(user)->push_back(std::move(preset));
    return 0;
}

const std::string& SortName(const Preset& preset)
{
    return preset.sortName;
}

const PresetCatalogue::SortValue& FavoriteValue(const Preset& preset)
{
    return preset.favoriteValue;
}

/** Gives preset `index` its rank under sort column `column` among the others: an equal value's
    rank, else one above the greatest smaller value's, every greater value's rank moving up by one.
    The ranks keep SQLite's order of the values, though no longer dense once a value went. */
template <class Value>
void Rank(std::vector<Preset>& presets, std::size_t index, std::size_t column, Value value)
{
    const auto& own = value(presets[index]);
    std::int32_t below = 0;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (i == index)
            continue;
        const auto& other = value(presets[i]);
        if (other < own) {
            below = std::max(below, presets[i].ranks[column]);
        } else if (!(own < other)) {
            presets[index].ranks[column] = presets[i].ranks[column];
            return;
        }
    }
    const std::int32_t rank = below + 1;
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (i != index && presets[i].ranks[column] >= rank)
            ++presets[i].ranks[column];
    presets[index].ranks[column] = rank;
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
    if (mLoaded && before == mStamp) {
        mRecorded.clear();
        return true;
    }
    const bool taken = mLoaded && TakeOwnChanges(database, before);
    mRecorded.clear();
    if (!taken)
        mLoaded = Load(database);
    // A change that came in while reading (another process's commit) makes the next run read again.
    const DatabaseChangeStamp after = database.GetChangeStamp();
    mStamp = after == before ? before : DatabaseChangeStamp{};
    return mLoaded;
}

bool PresetCatalogue::TakeOwnChanges(Database& database, const DatabaseChangeStamp& current)
{
    if (!mStamp.valid || mRecorded.empty())
        return false;
    // The recorded changes must follow one another from the catalogue's stamp to the current
    // one: a gap is a change nobody told of.
    Touched touched;
    DatabaseChangeStamp reached = mStamp;
    for (const Recorded& change : mRecorded) {
        if (change.before != reached)
            return false;
        reached = change.after;
        touched.presets.insert(touched.presets.end(), change.touched.presets.begin(), change.touched.presets.end());
        touched.names = touched.names || change.touched.names;
    }
    if (reached != current)
        return false;
    std::sort(touched.presets.begin(), touched.presets.end());
    touched.presets.erase(std::unique(touched.presets.begin(), touched.presets.end()), touched.presets.end());
    if (touched.presets.size() > kMaxTouchedPresets)
        return false;
    // A failure half way leaves the catalogue to the whole reading that follows.
    if (touched.names && !ReloadNames(database, touched.presets))
        return false;
    for (const std::int64_t key : touched.presets)
        if (!ReloadPreset(database, key))
            return false;
    return true;
}

bool PresetCatalogue::LoadNames(Database& database)
{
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
    return true;
}

PresetCatalogue::NameIndexes PresetCatalogue::IndexNames() const
{
    return {IndexOf(mTypes), IndexOf(mPacks), IndexOf(mInstruments), IndexOf(mDesigners), IndexOf(mCharacteristics)};
}

bool PresetCatalogue::Link(Preset& preset, const NameIndexes& indexes) const
{
    preset.type = Find(indexes.types, preset.typeKey);
    preset.pack = Find(indexes.packs, preset.packKey);
    preset.instrument = Find(indexes.instruments, preset.instrumentKey);
    preset.designer = Find(indexes.designers, preset.designerKey);
    if (preset.type < 0 || preset.pack < 0 || preset.instrument < 0 || preset.designer < 0)
        return false;
    // The sort columns' expressions in order: LOWER(pi.name), LOWER(t.name), LOWER(sd.name),
    // pi.favorite, LOWER(i.name), LOWER(p.name); the second, third, fifth and sixth are the
    // name rows' own ranks.
    preset.ranks[1] = mTypes[static_cast<std::size_t>(preset.type)].rank;
    preset.ranks[2] = mDesigners[static_cast<std::size_t>(preset.designer)].rank;
    preset.ranks[4] = mInstruments[static_cast<std::size_t>(preset.instrument)].rank;
    preset.ranks[5] = mPacks[static_cast<std::size_t>(preset.pack)].rank;
    return true;
}

bool PresetCatalogue::Load(Database& database)
{
    mPresets.clear();
    if (!LoadNames(database))
        return false;
    if (database.execute(PresetQuery(" ORDER BY pi.key_id"), {}, CollectPreset, &mPresets) != 0)
        return false;

    const NameIndexes indexes = IndexNames();
    const std::vector<std::int32_t> nameRanks =
        DenseRanks(mPresets.size(), [this](std::size_t i) -> const std::string& { return mPresets[i].sortName; });
    const std::vector<std::int32_t> favoriteRanks = DenseRanks(
        mPresets.size(), [this](std::size_t i) -> const SortValue& { return mPresets[i].favoriteValue; });
    for (std::size_t i = 0; i < mPresets.size(); ++i) {
        Preset& preset = mPresets[i];
        if (!Link(preset, indexes))
            return false; // a row the joins reached without its name row: read in the middle of a change
        preset.ranks[kNameColumn] = nameRanks[i];
        preset.ranks[kFavoriteColumn] = favoriteRanks[i];
    }

    std::vector<std::pair<std::int64_t, std::int64_t>> links;
    if (database.execute(kLinks, {}, CollectKeyPair, &links) != 0)
        return false;
    for (const auto& [presetKey, characteristicKey] : links) {
        const auto preset = PlaceOf(mPresets, presetKey);
        const std::int32_t characteristic = Find(indexes.characteristics, characteristicKey);
        if (preset != mPresets.end() && preset->result.key == presetKey && characteristic >= 0)
            preset->characteristics.push_back(characteristic);
    }
    return true;
}

bool PresetCatalogue::ReloadNames(Database& database, const std::vector<std::int64_t>& reread)
{
    std::vector<std::int64_t> oldCharacteristics;
    for (const Name& name : mCharacteristics)
        oldCharacteristics.push_back(name.key);
    if (!LoadNames(database))
        return false;
    const NameIndexes indexes = IndexNames();
    for (Preset& preset : mPresets) {
        // A preset read again next may point at a name row that went with the change.
        if (!Link(preset, indexes) && !std::binary_search(reread.begin(), reread.end(), preset.result.key))
            return false;
        // A link whose characteristic went is one the join no longer reaches.
        std::vector<std::int32_t> kept;
        for (const std::int32_t old : preset.characteristics) {
            const std::int32_t now = Find(indexes.characteristics, oldCharacteristics[static_cast<std::size_t>(old)]);
            if (now >= 0)
                kept.push_back(now);
        }
        preset.characteristics = std::move(kept);
    }
    return true;
}

bool PresetCatalogue::ReloadPreset(Database& database, std::int64_t key)
{
    const std::vector<std::string> bound{std::to_string(key)};
    std::vector<Preset> rows;
    std::vector<std::pair<std::int64_t, std::int64_t>> links;
    if (database.execute(PresetQuery(" WHERE pi.key_id = ?"), bound, CollectPreset, &rows) != 0 ||
        rows.size() > 1 ||
        database.execute(std::string(kLinks) + " WHERE pc.preset_key = ?", bound, CollectKeyPair, &links) != 0)
        return false;
    const auto place = PlaceOf(mPresets, key);
    const std::size_t index = static_cast<std::size_t>(place - mPresets.begin());
    const bool held = place != mPresets.end() && place->result.key == key;
    if (rows.empty()) { // deleted, or no longer reached by the joins
        if (held)
            mPresets.erase(place);
        return true;
    }
    Preset& read = rows.front();
    const NameIndexes indexes = IndexNames();
    if (read.result.key != key || !Link(read, indexes))
        return false;
    for (const auto& link : links) {
        const std::int32_t characteristic = Find(indexes.characteristics, link.second);
        if (characteristic >= 0)
            read.characteristics.push_back(characteristic);
    }
    // The preset's own sort values are ranked again only when they changed.
    const bool sameName = held && place->sortName == read.sortName;
    const bool sameFavorite =
        held && !(place->favoriteValue < read.favoriteValue) && !(read.favoriteValue < place->favoriteValue);
    if (held) {
        read.ranks[kNameColumn] = place->ranks[kNameColumn];
        read.ranks[kFavoriteColumn] = place->ranks[kFavoriteColumn];
        *place = std::move(read);
    } else {
        mPresets.insert(place, std::move(read));
    }
    if (!sameName)
        Rank(mPresets, index, kNameColumn, SortName);
    if (!sameFavorite)
        Rank(mPresets, index, kFavoriteColumn, FavoriteValue);
    return true;
}

// --- own changes -------------------------------------------------------------------------------

PresetCatalogue::OwnChange::OwnChange(PresetCatalogue& catalogue, Database& database)
    : mCatalogue(catalogue), mDatabase(database), mLock(database.GetMutex())
{
    mOutermost = mCatalogue.mChangeDepth++ == 0;
    if (mOutermost) {
        // A catalogue that is not up to date reads everything at its next Refresh anyway.
        if (mCatalogue.mLoaded && mCatalogue.mStamp.valid)
            mBefore = mDatabase.GetChangeStamp();
        mCatalogue.mRecording = mBefore.valid;
        mCatalogue.mPending = {};
    }
    mChangesAtStart = mDatabase.CountChanges();
}

PresetCatalogue::OwnChange::~OwnChange()
{
    // What a change touched counts only when it changed a row.
    Touched& pending = mCatalogue.mPending;
    if (mDatabase.CountChanges() != mChangesAtStart) {
        pending.presets.insert(pending.presets.end(), mPresets.begin(), mPresets.end());
        pending.names = pending.names || mNames;
    }
    --mCatalogue.mChangeDepth;
    if (mOutermost)
        mCatalogue.EndOwnChange(mBefore, mDatabase.GetChangeStamp());
}

void PresetCatalogue::OwnChange::TouchPreset(std::int64_t key)
{
    mPresets.push_back(key);
}

void PresetCatalogue::OwnChange::TouchNames()
{
    mNames = true;
}

bool PresetCatalogue::OwnChange::IsRecorded() const
{
    return mCatalogue.mRecording;
}

void PresetCatalogue::EndOwnChange(const DatabaseChangeStamp& before, const DatabaseChangeStamp& after)
{
    mRecording = false;
    Touched touched = std::move(mPending);
    mPending = {};
    if (!before.valid || !after.valid)
        return; // inside a transaction: the stamp moves unrecorded, so the next Refresh reads everything
    if (after.opens != before.opens || after.dataVersion != before.dataVersion ||
        after.schemaVersion != before.schemaVersion) {
        // Another connection's commit, a new schema or a reopened file came in meanwhile.
        mRecorded.clear();
        return;
    }
    if (after.ownChanges == before.ownChanges)
        return;
    if (mRecorded.size() >= kMaxRecordedChanges) {
        mRecorded.clear();
        mStamp = {};
        return;
    }
    mRecorded.push_back({before, after, std::move(touched)});
}

} // namespace Velmora::JuceVelmoraLib
