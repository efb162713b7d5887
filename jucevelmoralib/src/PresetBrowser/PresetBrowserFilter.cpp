// The filter and its result list, the filter lists' names and the read-only look-ups.

#include <algorithm>

#include "basictools/Timing.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/PresetBrowser/PresetCatalogue.h"

namespace Velmora::JuceVelmoraLib {

namespace {

/** The joins every filter query and names query starts from. */
const char* const kFilterJoins = kPresetFilterJoins;
// The eleven columns stand in the order in which ReadPresetIdRow indexes them, and both row
// callbacks compare the count with 11, so a column added here has to be added in those places too.
// The inner joins leave out a preset whose instrument, type, sound designer or pack key meets no
// row.
constexpr const char* kIdentityQuery =
    "SELECT pi.key_id, pi.name AS presetName, i.key_id AS instruID, i.version AS instruVers, sd.name AS sdName, "
    "t.name AS typeName, p.name AS pkName, pi.favorite AS pFav, p.factory as pkFactory, pi.comment, pi.mode "
    " FROM Preset_Id pi "
    " INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN Types t ON t.key_id = pi.type INNER JOIN "
    "Sound_Designers sd ON sd.key_id = pi.sound_designer INNER JOIN Packs p ON p.key_id = pi.pack ";

// A mode of 2 asks for presets of both kinds alike: ModeCondition then yields no text, so the
// query carries no mode test at all.
constexpr std::int32_t kAnyMode = 2;
// An instrument argument of 20 stands for no restriction, so it is not compared with any
// instrument key.
constexpr std::int32_t kAnyInstrument = 20;

/** Appends `clause` by the joining rule: " WHERE " on an empty text, " AND " after anything. */
void Join(SqlClause& text, const SqlClause& clause)
{
    if (clause.empty())
        return;
    // Emptiness of the text so far decides the word, which is why the callers put kFilterJoins in
    // front only after all the joining is done: starting from the joins would turn the first "
    // WHERE " into " AND ".
    text.text += (text.text.empty() ? " WHERE " : " AND ") + clause.text;
    // The placeholders are positional, so the values have to be appended in the same order as the
    // clause texts that hold them.
    text.parameters.insert(text.parameters.end(), clause.parameters.begin(), clause.parameters.end());
}

// This overload carries no values: a caller whose clause holds a "?" pushes the value itself, at
// the same point in the order.
void Join(std::string& text, const std::string& clause)
{
    if (!clause.empty())
        text += (text.empty() ? " WHERE " : " AND ") + clause;
}

std::string Text(const char* value)
{
    // SQLite's row callbacks report an SQL NULL as a null pointer, from which a std::string must
    // not be built; here it reads as empty text.
    return value != nullptr ? value : "";
}

// Expects the eleven columns of kIdentityQuery. The preset's own key, column 0, is selected but
// not carried into the id.
void ReadPresetIdRow(char** values, PresetDataId& id)
{
    id.mName = Text(values[1]);
    id.mInstrumentId = static_cast<std::int32_t>(LeadingInteger(values[2]));
    id.mInstrumentVersion = Text(values[3]);
    id.mSoundDesigner = Text(values[4]);
    id.mType = Text(values[5]);
    id.mPack = Text(values[6]);
    // Only the exact text "1" counts as true, so a NULL column gives false, as "0" does.
    id.mFavorite = Text(values[7]) == "1";
    id.mFactory = Text(values[8]) == "1";
    id.mComment = Text(values[9]);
    id.mMode = static_cast<EPresetMode>(LeadingInteger(values[10]));
    // This is the moment at which the row is read, not a time taken from the database, so two
    // reads of one preset can differ here.
    id.mTimeLastSave = static_cast<std::uint64_t>(GetCurrentTimeInSeconds());
}

// Fills one id in place: several rows would overwrite each other, so it belongs to queries by key.
// With no row the callback does not run and the id stays as the caller made it.
int readPresetIdRow(void* user, int count, char** values, char**)
{
    if (user != nullptr && count == 11)
        ReadPresetIdRow(values, *static_cast<PresetDataId*>(user));
    // Zero lets the query go on; in SQLite's callback convention any other value would abort it. A
    // row of another width is therefore skipped, not reported.
    return 0;
}

int appendPresetIdRow(void* user, int count, char** values, char**)
{
    if (user == nullptr || count != 11)
        return 0;
    // A fresh id for each row keeps fields that ReadPresetIdRow does not set from carrying over to
    // the next one.
    PresetDataId id;
    ReadPresetIdRow(values, id);
    static_cast<std::vector<PresetDataId>*>(user)->push_back(std::move(id));
    return 0;
}

std::string SortExpression(std::int32_t column)
{
    return PresetCatalogue::SortExpression(column);
}

// A column without a sort expression gives an empty term, which buildOrderBy takes as "no such
// key". An expression X gives "X DESC " or "X ASC ".
std::string SortTerm(bool descending, const std::string& expression)
{
    return expression.empty() ? "" : expression + (descending ? " DESC " : " ASC ");
}

// The caller's head supplies the column and the equals sign: " pi.mode =" with mode 1 becomes "
// pi.mode =1", while mode 2 becomes empty text, which Join then drops.
std::string ModeCondition(const char* head, std::int32_t mode)
{
    return mode == kAnyMode ? "" : head + std::to_string(mode);
}

std::string InstrumentCondition(std::int32_t instrument)
{
    return instrument == kAnyInstrument ? "" : " pi.instrument_key =" + std::to_string(instrument);
}

} // namespace

// The browse position is an index into the results, so it is reset together with them; kept, it
// would point at an unrelated row of the next list. Clearing a vector keeps its capacity, so the
// room reserved by loadInitialResults remains in use.
void PresetBrowserController::clearResults()
{
    mModel.mResults.clear();
    mModel.mBrowsePosition = -1;
}

int PresetBrowserController::readResultRow(void* user, int count, char** values, char**)
{
    // Fifteen is pi.key_id plus the columns of kPresetResultColumns. If that list changes and this
    // number does not, each row is dropped without an error and the result list comes out empty.
    if (user == nullptr || count != 15)
        return 0;
    PresetResult result;
    PresetCatalogue::ReadResult(values, result);
    static_cast<std::vector<PresetResult>*>(user)->push_back(std::move(result));
    return 0;
}

// With X descending and Y ascending the text is " ORDER BY X DESC , Y ASC ". A secondary key
// counts only below a first one: when the first column has no expression the whole text is empty,
// and filterInMemory follows the same rule.
std::string PresetBrowserController::buildOrderBy(std::int32_t sortColumn, bool sortDescending,
                                                  std::int32_t secondarySortColumn, bool secondarySortDescending)
{
    const std::string first = SortTerm(sortDescending, SortExpression(sortColumn));
    if (first.empty())
        return "";
    const std::string second = SortTerm(secondarySortDescending, SortExpression(secondarySortColumn));
    return " ORDER BY " + first + (second.empty() ? "" : ", " + second);
}

// The conditions are handed out list by list instead of as one text, because each names query has
// to leave out the clause of the list it serves. `base` is appended to, so it must come in empty,
// while the other four are overwritten.
void PresetBrowserController::buildFilterClauses(const std::string& searchText, bool favoritesOnly, SqlClause& base,
                                                 SqlClause& packs, SqlClause& types, SqlClause& instruments,
                                                 SqlClause& search, bool ignoreListSelections)
{
    packs = {};
    types = {};
    instruments = {};
    search = {};
    if (!ignoreListSelections) {
        if (mCharacteristicsList != nullptr) {
            // The characteristic clause goes into `base` without Join, since it continues the
            // joins and is not a plain condition. It has to come first: a later clause then sees a
            // non-empty text and is attached with " AND ".
            const SqlClause characteristics = mCharacteristicsList->GetSelectionClause(" OR ");
            base.text += characteristics.text;
            base.parameters.insert(base.parameters.end(), characteristics.parameters.begin(),
                                   characteristics.parameters.end());
        }
        const SqlClause factory = mFactoryPacksList != nullptr ? mFactoryPacksList->GetSelectionClause(" OR ") : SqlClause{};
        const SqlClause user = mUserPacksList != nullptr ? mUserPacksList->GetSelectionClause(" OR ") : SqlClause{};
        // The two pack lists split one table, so choices in both widen the result. The brackets
        // are needed because AND binds tighter than OR: without them "a OR b AND c" would apply c
        // to b alone.
        if (!factory.empty() && !user.empty()) {
            packs.text = "( " + factory.text + " OR " + user.text + " )";
            packs.parameters = factory.parameters;
            packs.parameters.insert(packs.parameters.end(), user.parameters.begin(), user.parameters.end());
        } else {
            // With a selection in just one pack list that clause is used as it is; with none in
            // either, the result is empty and Join skips it.
            packs = factory.empty() ? user : factory;
        }
        if (mTypesList != nullptr)
            types = mTypesList->GetSelectionClause(" OR ");
        if (mInstrumentsList != nullptr)
            instruments = mInstrumentsList->GetSelectionClause(" OR ");
    }
    // The controller's own instrument keys stand in only while the instrument list gives no
    // clause; an explicit choice replaces them. This also runs when list selections are ignored.
    // Keys "3,7" give "(pi.instrument_key IN (3,7))".
    const std::string keys = InstrumentKeysText();
    if (instruments.empty() && !keys.empty())
        instruments.text = "(pi.instrument_key IN (" + keys + "))";
    // Being part of `base`, the favorites condition narrows the names offered by the lists as well
    // as the presets found.
    if (favoritesOnly)
        Join(base, SqlClause{"(favorite='1')", {}});
    if (!searchText.empty())
        search = buildSearchClause(searchText);
}

SqlClause PresetBrowserController::buildSearchClause(const std::string& searchText)
{
    // The text's own "%", "_" and escape characters are escaped, so none acts as a wildcard. LIKE
    // folds the same (ASCII) letters as LOWER does, so this matches exactly what comparing the
    // lower-cased name with the lower-cased text would, without a lowered copy of every name. The
    // wildcards are added in SQL: a pattern bound bare would make SQLite prepare every statement
    // carrying it anew at each run.
    std::string escaped;
    for (const char c : searchText) {
        // The backslash has to be escaped along with the wildcards, or one typed by the user would
        // swallow the character after it. The text 50%_a becomes 50\%\_a, and a\b becomes a\\b.
        if (c == '%' || c == '_' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    // The doubled backslash is C++ spelling: SQLite receives a single one as its escape character.
    // The text travels as a bound value, so quotes in it need no treatment.
    return {"pi.name LIKE '%' || ? || '%' ESCAPE '\\'", {escaped}};
}

// With an empty search, no favorites and the selections ignored, what remains is the joins plus
// the controller's own instrument restriction: the base RefreshFilterLists uses to fill the lists.
SqlClause PresetBrowserController::buildFilterWhere(const std::string& searchText, bool favoritesOnly,
                                                    bool ignoreListSelections)
{
    SqlClause base;
    SqlClause packs, types, instruments, search;
    buildFilterClauses(searchText, favoritesOnly, base, packs, types, instruments, search, ignoreListSelections);
    for (const SqlClause* clause : {&packs, &types, &instruments, &search})
        Join(base, *clause);
    // The joins are added last, so that Join could still tell whether a condition had been written
    // before.
    return {kFilterJoins + base.text, base.parameters};
}

void PresetBrowserController::filterPresetList(const std::string& searchText, bool favoritesOnly,
                                               std::int32_t sortColumn, bool sortDescending,
                                               std::int32_t secondarySortColumn, bool secondarySortDescending)
{
    // The settings are stored before any work because both ways of filtering read them from
    // mFilter instead of from arguments, and reapplyFilter later repeats them from there.
    mFilter = {searchText, favoritesOnly, sortColumn, sortDescending, secondarySortColumn, secondarySortDescending, 0};
    CTiming timing("Time to filterPresetList", true);
    // A false return means the in-memory way has not touched the results, so the queries can start
    // afresh. They are asked to order ties by key so that the list has the same order whichever
    // way produced it.
    if (!filterInMemory())
        runFilterQueries(true);
}

// Goes straight to the queries without trying the catalogue. When `orderTiesByKey` is false, the
// order among rows with equal sort keys is left to SQLite.
void PresetBrowserController::filterPresetListInDatabase(const std::string& searchText, bool favoritesOnly,
                                                         std::int32_t sortColumn, bool sortDescending,
                                                         std::int32_t secondarySortColumn,
                                                         bool secondarySortDescending, bool orderTiesByKey)
{
    mFilter = {searchText, favoritesOnly, sortColumn, sortDescending, secondarySortColumn, secondarySortDescending, 0};
    CTiming timing("Time to filterPresetList", true);
    runFilterQueries(orderTiesByKey);
}

// Runs one query for the presets and then one per list for the names still worth offering.
// filterInMemory reproduces these rules over the catalogue, so a change to a condition here needs
// its counterpart there.
void PresetBrowserController::runFilterQueries(bool orderTiesByKey)
{
    const FilterSettings& filter = mFilter;
    SqlClause base, packs, types, instruments, search;
    // Unless all five lists are attached no clause is built at all: the search text and the
    // favorites switch are then ignored too, and only the sort still applies.
    const bool allLists = mCharacteristicsList != nullptr && mTypesList != nullptr && mFactoryPacksList != nullptr &&
                          mUserPacksList != nullptr && mInstrumentsList != nullptr;
    if (allLists)
        buildFilterClauses(filter.searchText, filter.favoritesOnly, base, packs, types, instruments, search, false);
    std::string order = buildOrderBy(filter.sortColumn, filter.sortDescending, filter.secondarySortColumn,
                                     filter.secondarySortDescending);
    // Rows equal in every sort key (or every row, without a sort) come in preset key order, the
    // order of the plain list: the in-memory filter gives them so too.
    if (orderTiesByKey)
        order += order.empty() ? " ORDER BY pi.key_id ASC " : ", pi.key_id ASC ";
    // `where` is a copy because `base` is needed again below, without the list clauses, as the
    // start of each names condition.
    SqlClause where = base;
    for (const SqlClause* clause : {&packs, &types, &instruments, &search})
        Join(where, *clause);
    clearResults();
    // The characteristic join yields one row per selected characteristic that a preset carries.
    // Requiring the count to equal the number selected turns that "any of" into "all of": with two
    // selected, a preset carrying one of them forms a group of 1 and is dropped.
    const std::size_t selectedCharacteristics =
        mCharacteristicsList != nullptr ? mCharacteristicsList->GetSelectedCount() : 0;
    // The grouping has to follow the conditions and precede the ORDER BY text, so it is appended
    // once all clauses are joined. It also stays in `where` for the characteristic names query at
    // the end.
    if (selectedCharacteristics >= 1)
        where.text += " GROUP BY pi.key_id  HAVING COUNT(pi.key_id) = " + std::to_string(selectedCharacteristics) + " ";
    // Every join but the characteristic one meets at most one row (primary keys), and that one
    // comes with the grouping by preset: the rows are distinct already, and asking SQLite to make
    // them so would cost a temporary tree of whole rows. Only a characteristic join without the
    // grouping keeps DISTINCT.
    const bool rowsDistinct = base.text.find(" JOIN ") == std::string::npos || selectedCharacteristics >= 1;
    mModel.mDatabase.execute(std::string(rowsDistinct ? "SELECT" : "SELECT DISTINCT") + " pi.key_id," +
                                 kPresetResultColumns + "FROM Preset_Id pi" + kFilterJoins + where.text + order,
                             where.parameters, readResultRow, &mModel.mResults);

    // The alias says which of the joined tables the names come from, such as "t" for the types or
    // "p" for the packs.
    const auto names = [this](IFilterList& list, const SqlClause& condition, const char* alias) {
        std::vector<std::string> found;
        const SqlClause query = list.GetNamesQuery(SqlClause{kFilterJoins + condition.text, condition.parameters}, alias);
        mModel.mDatabase.execute(query.text, query.parameters, CollectColumnTexts, &found);
        return found;
    };
    std::vector<std::string> instrumentNames;
    if (mInstrumentsList != nullptr) {
        // The instrument clause is left out so that choosing one instrument does not remove the
        // others from the list. The same holds for types and packs below: a list is narrowed by
        // the other lists' choices, not by its own.
        SqlClause condition = base;
        for (const SqlClause* clause : {&packs, &types, &search})
            Join(condition, *clause);
        instrumentNames = names(*mInstrumentsList, condition, "i");
    }
    // Names are handed out only with these four lists attached. The instrument list may be
    // missing, in which case its names are simply empty.
    if (mCharacteristicsList != nullptr && mTypesList != nullptr && mFactoryPacksList != nullptr &&
        mUserPacksList != nullptr) {
        SqlClause typeCondition = base;
        for (const SqlClause* clause : {&packs, &instruments, &search})
            Join(typeCondition, *clause);
        const std::vector<std::string> typeNames = names(*mTypesList, typeCondition, "t");
        // Both pack lists share this condition, without either one's clause, because together they
        // form a single choice.
        SqlClause packCondition = base;
        for (const SqlClause* clause : {&types, &instruments, &search})
            Join(packCondition, *clause);
        const std::vector<std::string> factoryNames = names(*mFactoryPacksList, packCondition, "p");
        const std::vector<std::string> userNames = names(*mUserPacksList, packCondition, "p");
        // Characteristics are the exception: the full condition is used, own selection and
        // grouping included, so the list offers just what occurs on the presets found. Since the
        // choices combine as "all of", each one can narrow what may be added.
        const std::vector<std::string> characteristicNames = names(*mCharacteristicsList, where, "c");
        handAvailableNames(factoryNames, userNames, typeNames, instrumentNames, characteristicNames);
    }
}

void PresetBrowserController::handAvailableNames(const std::vector<std::string>& factoryPacks,
                                                 const std::vector<std::string>& userPacks,
                                                 const std::vector<std::string>& types,
                                                 const std::vector<std::string>& instruments,
                                                 const std::vector<std::string>& characteristics)
{
    // A hidden list is passed over and keeps the names it was given before, so it may be out of
    // step with the filter until names are handed out again while it is visible.
    const auto hand = [](IFilterList* list, const std::vector<std::string>& available) {
        if (list != nullptr && list->IsVisible())
            list->SetAvailableNames(available);
    };
    hand(mFactoryPacksList, factoryPacks);
    hand(mUserPacksList, userPacks);
    hand(mTypesList, types);
    hand(mInstrumentsList, instruments);
    hand(mCharacteristicsList, characteristics);
}

namespace {

/** One list's selection over the rows of its name table. */
struct TableSelection
{
    // One flag per row of the name table, at the row's own position, so a preset's stored row
    // index can look it up directly.
    std::vector<char> selected;
    bool any = false; ///< false: the selection meets no row, so its clause is empty
};

/** Marks the rows whose name the selection holds and that pass the list's name restriction. */
TableSelection SelectRows(const std::vector<PresetCatalogue::Name>& rows, const FilterListShape& shape)
{
    TableSelection selection;
    // The flags get their full size even when nothing is selected, because filterInMemory indexes
    // them without testing the size.
    selection.selected.assign(rows.size(), 0);
    if (shape.selection.empty())
        return selection;
    const std::set<std::string> names(shape.selection.begin(), shape.selection.end());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PresetCatalogue::Name& row = rows[i];
        // Any value other than "1" reads as the user kind; Covered has already limited the values
        // that reach this point to "0", "1" or no restriction.
        const bool kindMatches =
            shape.filterColumn.empty() || (shape.filterValue == "1" ? row.factory : row.user);
        // The match is by name, so several rows bearing the same name are all marked.
        if (kindMatches && names.count(row.name) != 0) {
            selection.selected[i] = 1;
            // Stays false when none of the selected names exists in the table. The list then
            // counts as having no clause, instead of excluding every preset.
            selection.any = true;
        }
    }
    return selection;
}

/** Whether the controller's own reading of a list's queries covers `shape`: the list selects by
    the key of its table's rows through the given preset column, and restricts its names at most
    by the pack kind. */
bool Covered(const FilterListShape& shape, const char* table, const char* column, bool packKind)
{
    if (shape.characteristics || shape.table != table || shape.presetColumn != column)
        return false;
    // Column and value must both be absent to count as unrestricted; with only one of them set the
    // test below fails and the queries take over.
    if (shape.filterColumn.empty() && shape.filterValue.empty())
        return true;
    return packKind && shape.filterColumn == "factory" && (shape.filterValue == "0" || shape.filterValue == "1");
}

// Expects one mark per row. The set merges rows that share a name and returns the names in
// ascending byte order.
std::vector<std::string> NamesOf(const std::vector<PresetCatalogue::Name>& rows, const std::vector<char>& marked)
{
    std::set<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (marked[i] != 0)
            names.insert(rows[i].name);
    return {names.begin(), names.end()};
}

} // namespace

// Answers the filter from the catalogue in a single pass over the presets, which collects the
// result rows and the names for all lists together. It returns false before changing results or
// lists, so the caller can still run the queries.
bool PresetBrowserController::filterInMemory()
{
    // The lists' queries as the controller reads them; a list it cannot read runs its own.
    FilterListShape factory, user, typesShape, characteristicsShape, instrumentsShape;
    // A missing list passes this check: its shape stays as constructed and counts as no selection.
    // One attached list that cannot describe itself, or whose description is not covered, sends
    // the whole filter to the queries.
    if ((mFactoryPacksList != nullptr &&
         (!mFactoryPacksList->DescribeFilter(factory) || !Covered(factory, "Packs", "pi.pack", true))) ||
        (mUserPacksList != nullptr &&
         (!mUserPacksList->DescribeFilter(user) || !Covered(user, "Packs", "pi.pack", true))) ||
        (mTypesList != nullptr && (!mTypesList->DescribeFilter(typesShape) || !Covered(typesShape, "Types", "pi.type", false))) ||
        (mInstrumentsList != nullptr && (!mInstrumentsList->DescribeFilter(instrumentsShape) ||
                                         !Covered(instrumentsShape, "Instruments", "pi.instrument_key", false))) ||
        (mCharacteristicsList != nullptr &&
         (!mCharacteristicsList->DescribeFilter(characteristicsShape) || !characteristicsShape.characteristics)))
        return false;
    // The refresh comes before anything is taken from the catalogue, because the selections and
    // marks below are sized and indexed by its tables.
    if (!mCatalogue.Refresh(mModel.mDatabase))
        return false;
    const PresetCatalogue& catalogue = mCatalogue;
    const FilterSettings& filter = mFilter;

    const bool allLists = mCharacteristicsList != nullptr && mTypesList != nullptr && mFactoryPacksList != nullptr &&
                          mUserPacksList != nullptr && mInstrumentsList != nullptr;
    // Without every list the query has no condition: the selections below stay empty.
    if (!allLists)
        factory.selection = user.selection = typesShape.selection = instrumentsShape.selection =
            characteristicsShape.selection = {};
    const TableSelection factorySelection = SelectRows(catalogue.packs(), factory);
    const TableSelection userSelection = SelectRows(catalogue.packs(), user);
    const TableSelection typeSelection = SelectRows(catalogue.types(), typesShape);
    const TableSelection instrumentSelection = SelectRows(catalogue.instruments(), instrumentsShape);
    // Characteristics get their own marking, as their selection acts through the join. They have
    // no counterpart to the "meets no row" rule of the other lists.
    std::vector<char> characteristicSelected(catalogue.characteristics().size(), 0);
    {
        const std::set<std::string> names(characteristicsShape.selection.begin(), characteristicsShape.selection.end());
        for (std::size_t i = 0; i < catalogue.characteristics().size(); ++i)
            characteristicSelected[i] = names.count(catalogue.characteristics()[i].name) != 0 ? 1 : 0;
    }
    // Tests the selected names, not the rows they match: if none of them exists in the table, each
    // preset joins 0 times and the result is empty, just as an inner join would have it.
    const bool characteristicJoin = !characteristicsShape.selection.empty();
    const std::size_t groupCount = mCharacteristicsList != nullptr ? mCharacteristicsList->GetSelectedCount() : 0;
    // These are database keys, compared with `instrumentKey`, while the list's selection is looked
    // up by row position through `instrument`. Texts that do not parse as a number are left out,
    // and an empty set restricts nothing.
    std::set<std::int64_t> ownInstruments;
    if (allLists && !instrumentSelection.any)
        for (const std::string& key : mModel.mInstrumentKeys) {
            std::int64_t value = 0;
            if (ParseInt64(key, value))
                ownInstruments.insert(value);
        }
    const bool searching = allLists && !filter.searchText.empty();
    // Only ASCII letters are lowered, in line with SQLite's LIKE. No escaping is needed here,
    // since find takes "%" and "_" literally.
    const std::string needle = PresetCatalogue::AsciiLower(filter.searchText);
    const bool favorites = allLists && filter.favoritesOnly;

    const bool listNames = mCharacteristicsList != nullptr && mTypesList != nullptr && mFactoryPacksList != nullptr &&
                           mUserPacksList != nullptr;
    std::vector<char> instrumentsSeen(catalogue.instruments().size(), 0);
    std::vector<char> typesSeen(catalogue.types().size(), 0);
    // Both pack lists are marked alike during the pass; the kind of each pack is considered only
    // at the end, when the names are handed out.
    std::vector<char> factorySeen(catalogue.packs().size(), 0);
    std::vector<char> userSeen(catalogue.packs().size(), 0);
    std::vector<char> characteristicsSeen(catalogue.characteristics().size(), 0);
    // Holds positions in the catalogue's presets instead of copies, so sorting moves small
    // integers and the results are copied once, in their final order.
    std::vector<std::int32_t> rows;
    const auto& presets = catalogue.presets();
    for (std::size_t index = 0; index < presets.size(); ++index) {
        const PresetCatalogue::Preset& preset = presets[index];
        // The rows the characteristic join gives the preset: one per selected characteristic it carries.
        std::size_t joined = 1;
        if (characteristicJoin) {
            joined = 0;
            // Counts what the join would return as rows: with A and B selected, a preset carrying
            // A and C gets 1 and one carrying A and B gets 2.
            for (const std::int32_t characteristic : preset.characteristics)
                joined += static_cast<std::size_t>(characteristicSelected[static_cast<std::size_t>(characteristic)]);
        }
        // These two tests mirror `base`, so a preset failing them adds nothing to the names
        // either. A preset with some but not all selected characteristics passes here: it still
        // feeds the other lists and is held back only from the results.
        if (joined == 0 || (favorites && !preset.favorite))
            continue;
        const std::size_t pack = static_cast<std::size_t>(preset.pack);
        // A match in either pack list is enough. If only the factory list has a selection, the
        // user flags are all zero and simply add nothing.
        const bool packs = (!factorySelection.any && !userSelection.any) || factorySelection.selected[pack] != 0 ||
                           userSelection.selected[pack] != 0;
        const bool types = !typeSelection.any || typeSelection.selected[static_cast<std::size_t>(preset.type)] != 0;
        const bool instruments =
            instrumentSelection.any ? instrumentSelection.selected[static_cast<std::size_t>(preset.instrument)] != 0
                                    : ownInstruments.empty() || ownInstruments.count(preset.instrumentKey) != 0;
        const bool found = !searching || preset.searchName.find(needle) != std::string::npos;
        // Each of these three marks omits the test of its own list, as the separate names
        // conditions do in runFilterQueries.
        if (packs && types && found)
            instrumentsSeen[static_cast<std::size_t>(preset.instrument)] = 1;
        if (packs && instruments && found)
            typesSeen[static_cast<std::size_t>(preset.type)] = 1;
        if (types && instruments && found) {
            factorySeen[pack] = 1;
            userSeen[pack] = 1;
        }
        // This is the HAVING test: with two selected, a preset that joined once stops here. A
        // count of 0 means that there is no grouping.
        if (packs && types && instruments && found && (groupCount == 0 || joined == groupCount)) {
            rows.push_back(static_cast<std::int32_t>(index));
            // All characteristics of a found preset are marked, not just the selected ones, so the
            // list can offer those that may still be added.
            for (const std::int32_t characteristic : preset.characteristics)
                characteristicsSeen[static_cast<std::size_t>(characteristic)] = 1;
        }
    }

    // The sort: each key's rank as SQLite orders the expression; ties stay in key order.
    const bool firstKey = !PresetCatalogue::SortExpression(filter.sortColumn).empty();
    // The secondary key depends on the first, as in buildOrderBy, where an empty first term
    // discards both.
    const bool secondKey = firstKey && !PresetCatalogue::SortExpression(filter.secondarySortColumn).empty();
    if (firstKey) {
        // Sort columns count from 1 and ranks from 0, so column 1 reads ranks[0]. The guard
        // matters: a column of 0 would wrap round to the largest index.
        const std::size_t first = static_cast<std::size_t>(filter.sortColumn - 1);
        const std::size_t second = secondKey ? static_cast<std::size_t>(filter.secondarySortColumn - 1) : 0;
        // The rows were gathered in catalogue order, and a stable sort keeps that order among
        // equals. Descending keys use a reversed comparison instead of a reversed list, so ties
        // stay in ascending order there too.
        std::stable_sort(rows.begin(), rows.end(), [&](std::int32_t a, std::int32_t b) {
            const auto& left = presets[static_cast<std::size_t>(a)].ranks;
            const auto& right = presets[static_cast<std::size_t>(b)].ranks;
            if (left[first] != right[first])
                return filter.sortDescending ? left[first] > right[first] : left[first] < right[first];
            if (secondKey && left[second] != right[second])
                return filter.secondarySortDescending ? left[second] > right[second] : left[second] < right[second];
            // Equal rows must compare false both ways, as the sort needs a strict ordering.
            return false;
        });
    }
    // The old results go only now, after every early return, so a failed attempt leaves them in
    // place.
    clearResults();
    mModel.mResults.reserve(rows.size());
    for (const std::int32_t row : rows)
        mModel.mResults.push_back(presets[static_cast<std::size_t>(row)].result);

    if (listNames) {
        // A pack list names only the packs of its kind, when it restricts them.
        for (std::size_t i = 0; i < catalogue.packs().size(); ++i) {
            const PresetCatalogue::Name& pack = catalogue.packs()[i];
            // The same kind test as in SelectRows, applied to the offered names, so that the
            // factory list does not offer user packs or the reverse.
            if (!factory.filterColumn.empty() && !(factory.filterValue == "1" ? pack.factory : pack.user))
                factorySeen[i] = 0;
            if (!user.filterColumn.empty() && !(user.filterValue == "1" ? pack.factory : pack.user))
                userSeen[i] = 0;
        }
        handAvailableNames(NamesOf(catalogue.packs(), factorySeen), NamesOf(catalogue.packs(), userSeen),
                           NamesOf(catalogue.types(), typesSeen),
                           mInstrumentsList != nullptr ? NamesOf(catalogue.instruments(), instrumentsSeen)
                                                       : std::vector<std::string>{},
                           NamesOf(catalogue.characteristics(), characteristicsSeen));
    }
    return true;
}

void PresetBrowserController::reapplyFilter()
{
    // Works from a copy because filterPresetList takes the search text by reference and assigns
    // mFilter itself.
    const FilterSettings filter = mFilter;
    filterPresetList(filter.searchText, filter.favoritesOnly, filter.sortColumn, filter.sortDescending,
                     filter.secondarySortColumn, filter.secondarySortDescending);
}

// --- filter lists ------------------------------------------------------------------------------

void PresetBrowserController::RefreshFilterLists()
{
    ForgetMovedPlaylists(); // the lists are read again, or none is attached
    // All six lists are needed, the playlist one included; if one is missing, neither the lists
    // nor the results are refreshed.
    if (mFactoryPacksList == nullptr || mUserPacksList == nullptr || mTypesList == nullptr ||
        mCharacteristicsList == nullptr || mInstrumentsList == nullptr || mPlaylistsList == nullptr)
        return;
    // The selections are ignored so that the lists are filled with everything they can offer, not
    // with what the current choices leave over.
    const SqlClause base = buildFilterWhere("", false, true);
    const std::pair<IFilterList*, const char*> lists[] = {
        {mFactoryPacksList, "p"}, {mUserPacksList, "p"},    {mTypesList, "t"},
        {mCharacteristicsList, "c"}, {mPlaylistsList, "Playlists"}, {mInstrumentsList, "i"}};
    for (const auto& [list, alias] : lists)
        fillFilterList(*list, list->GetNamesQuery(base, alias));
    // Comes after the filling, since reapplying the filter hands the available names to lists that
    // must already hold their items. In playlist mode the playlist is shown again instead, so the
    // filter does not replace it.
    if (mPlaylistMode)
        showPlaylist(mFilter.playlistKey);
    else
        reapplyFilter();
}

// When the query finds nothing the list is still handed an empty set of names instead of being
// skipped.
void PresetBrowserController::fillFilterList(IFilterList& list, const SqlClause& namesQuery)
{
    std::vector<std::string> names;
    mModel.mDatabase.execute(namesQuery.text, namesQuery.parameters, CollectColumnTexts, &names);
    list.FitHeightToItems();
    list.SetItems(names);
}

void PresetBrowserController::loadInitialResults()
{
    // The five spare places let a few presets be added without moving the whole vector: 1000
    // presets reserve room for 1005.
    const std::uint64_t wanted = getPresetCount() + 5;
    if (mModel.mResults.capacity() < wanted)
        mModel.mResults.reserve(wanted);
    // The start state is no search, no favorites restriction and an ascending sort by column 1; it
    // also becomes the stored filter that reapplyFilter repeats.
    filterPresetList("", false, 1, false, 0, false);
}

// --- name lists for menus ----------------------------------------------------------------------

void PresetBrowserController::listNamesUsedByPresets(std::vector<std::string>& names, const std::string& table,
                                                     std::int32_t mode, std::int32_t instrument,
                                                     const std::string& presetColumn, const std::string& filterColumn,
                                                     const std::string& filterValue)
{
    // Table and column names are the program's own, checked against the schema's list.
    static const std::set<std::string> kTables{"Packs", "Types", "Sound_Designers", "Characteristics", "Instruments"};
    // Table and column names cannot be bound as parameters and are concatenated into the
    // statement, hence the fixed sets. The empty entry lets a caller leave out the filter column.
    static const std::set<std::string> kColumns{"pack", "type", "sound_designer", "instrument_key", "factory", ""};
    // An unknown name ends the call without a query, leaving `names` as it was.
    if (kTables.count(table) == 0 || kColumns.count(presetColumn) == 0 || kColumns.count(filterColumn) == 0)
        return;
    std::string conditions;
    Join(conditions, ModeCondition(" pi.mode =", mode));
    Join(conditions, InstrumentCondition(instrument));
    std::vector<std::string> values;
    // The restriction needs both column and value; the value is bound, only the column name goes
    // into the text.
    if (!filterColumn.empty() && !filterValue.empty()) {
        Join(conditions, "t." + filterColumn + " = ?");
        values.push_back(filterValue);
    }
    // The inner join limits the names to those used by at least one matching preset. For factory
    // packs in mode 1 with any instrument, the conditions read " WHERE  pi.mode =1 AND t.factory =
    // ?" with "1" bound.
    mModel.mDatabase.execute("SELECT DISTINCT(t.name) FROM " + table + " t  INNER JOIN Preset_Id pi ON pi." +
                                 presetColumn + " = t.key_id " +
                                 (instrument == kAnyInstrument ? "" : " INNER JOIN Instruments i ON i.key_id = pi.instrument_key ") +
                                 conditions + " ORDER BY LOWER(t.name) ASC",
                             values, CollectColumnTexts, &names);
}

void PresetBrowserController::getPacks(std::vector<std::string>& names, std::int32_t packKind, std::int32_t mode,
                                       std::int32_t instrument)
{
    // Kind 0 asks for factory packs and kind 1 for user packs; any other number leaves the value
    // empty, and the column is then left out as well.
    const std::string value = packKind == 0 ? "1" : packKind == 1 ? "0" : "";
    listNamesUsedByPresets(names, "Packs", mode, instrument, "pack", value.empty() ? "" : "factory", value);
}

void PresetBrowserController::getTypes(std::vector<std::string>& names, std::int32_t mode, std::int32_t instrument)
{
    listNamesUsedByPresets(names, "Types", mode, instrument, "type", "", "");
}

void PresetBrowserController::getTypesOfPack(std::vector<std::string>& names, std::int32_t mode,
                                             const std::string& packName, std::int32_t packKind,
                                             std::int32_t instrument)
{
    std::string conditions;
    std::vector<std::string> values;
    if (!packName.empty()) {
        Join(conditions, "p.name = ?");
        values.push_back(packName);
    }
    // Here 2 alone means both kinds, and every other number except 1 selects factory packs, unlike
    // getPacks, where any number beyond 0 and 1 lifts the restriction.
    if (packKind != 2)
        Join(conditions, packKind == 1 ? "p.factory = 0" : "p.factory = 1");
    Join(conditions, ModeCondition("  pi.mode =", mode));
    Join(conditions, InstrumentCondition(instrument));
    mModel.mDatabase.execute(
        std::string("SELECT DISTINCT t.name FROM Types t INNER JOIN Preset_Id pi ON pi.type = t.key_id INNER JOIN "
                    "Packs p ON pi.pack = p.key_id") +
            (instrument == kAnyInstrument ? "" : " INNER JOIN Instruments i ON i.key_id = pi.instrument_key") +
            conditions + " ORDER BY LOWER(t.name) ASC",
        values, CollectColumnTexts, &names);
}

void PresetBrowserController::getPackNames(std::vector<std::string>& names, std::int32_t packKind)
{
    // Reads the pack table by itself, so packs without presets are named too, and no order is
    // requested.
    const char* condition = packKind == 0 ? "WHERE factory = 1" : packKind == 1 ? "WHERE factory = 0" : "";
    mModel.mDatabase.execute(std::string("SELECT name FROM Packs ") + condition, {}, CollectColumnTexts, &names);
}

void PresetBrowserController::getCharacteristicNames(std::vector<std::string>& names)
{
    mModel.mDatabase.execute("SELECT name FROM Characteristics ORDER BY LOWER(name) ASC", {}, CollectColumnTexts,
                             &names);
}

// --- counts and single look-ups ----------------------------------------------------------------

std::uint64_t PresetBrowserController::getPresetCount()
{
    // When the controller is limited to certain instruments, only their presets are counted.
    const std::string keys = InstrumentKeysText();
    std::uint64_t count = 0;
    const std::int32_t result = mModel.mDatabase.execute(
        keys.empty() ? "SELECT COUNT(key_id) FROM Preset_Id"
                     : "SELECT COUNT(key_id) FROM Preset_Id WHERE instrument_key IN (" + keys + ")",
        {}, CollectCount, &count);
    // A failed query counts as 0, so a partly written count is not passed on.
    return result == 0 ? count : 0;
}

void PresetBrowserController::getPresetList(std::vector<PresetDataId>& ids, std::int32_t mode,
                                            std::int32_t instrument)
{
    std::string conditions;
    Join(conditions, ModeCondition("  pi.mode =", mode));
    Join(conditions, InstrumentCondition(instrument));
    // The count runs first so the vector can grow once. It repeats the joins of kIdentityQuery, as
    // counting Preset_Id alone would include presets the joins drop.
    std::uint64_t count = 0;
    mModel.mDatabase.execute(
        "SELECT COUNT(pi.key_id)  FROM Preset_Id pi  INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER "
        "JOIN Types t ON t.key_id = pi.type INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer INNER "
        "JOIN Packs p ON p.key_id = pi.pack " +
            conditions,
        {}, CollectCount, &count);
    if (ids.capacity() < count)
        ids.reserve(count);
    // No values are bound because the mode and instrument conditions consist of integers turned
    // into text.
    mModel.mDatabase.execute(kIdentityQuery + conditions + " ORDER BY LOWER(pi.name) ASC", {}, appendPresetIdRow,
                             &ids);
}

void PresetBrowserController::getFilteredPresetIds(std::vector<PresetDataId>& ids, std::int32_t mode,
                                                   const std::string& pack, std::int32_t packKind,
                                                   const std::string& type, std::int32_t instrument)
{
    SqlClause conditions;
    if (!pack.empty())
        Join(conditions, SqlClause{"p.name = ?", {pack}});
    if (packKind == 0 || packKind == 1)
        Join(conditions, SqlClause{packKind == 1 ? "p.factory = 0" : "p.factory = 1", {}});
    if (!type.empty())
        Join(conditions, SqlClause{"t.name = ?", {type}});
    // The plain-text overload works on the clause's text directly: these two conditions hold no
    // placeholder, so the parameters stay in step.
    Join(conditions.text, ModeCondition(" pi.mode =", mode));
    Join(conditions.text, InstrumentCondition(instrument));
    std::uint64_t count = 0;
    mModel.mDatabase.execute(
        "SELECT COUNT(pi.key_id)  FROM Preset_Id pi  INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER "
        "JOIN Types t ON t.key_id = pi.type INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer INNER "
        "JOIN Packs p ON p.key_id = pi.pack " +
            conditions.text,
        conditions.parameters, CollectCount, &count);
    // The rows are appended to what the caller already holds, so the room needed is the sum: 10
    // entries and 5 matches reserve 15.
    if (ids.capacity() < ids.size() + count)
        ids.reserve(ids.size() + count);
    // Ordered by type name, whereas getPresetList orders by preset name; the order within one type
    // is not fixed.
    mModel.mDatabase.execute(kIdentityQuery + conditions.text + " ORDER BY LOWER(t.name) ASC", conditions.parameters,
                             appendPresetIdRow, &ids);
}

// A preset is looked up by name, instrument key and pack name together, since one name may occur
// in several packs. The path stays empty when nothing matches.
std::string PresetBrowserController::getPresetPath(const PresetDataId& id)
{
    std::string path;
    mModel.mDatabase.execute("SELECT pi.file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE "
                             "pi.name = ? AND pi.instrument_key = " +
                                 std::to_string(id.mInstrumentId) + " AND p.name = ?",
                             {id.mName, id.mPack}, CollectFirstColumn, &path);
    return path;
}

bool PresetBrowserController::presetNameExists(const std::string& name)
{
    std::string path;
    mModel.mDatabase.execute("SELECT file_path FROM Preset_Id WHERE name = ?", {name}, CollectFirstColumn, &path);
    // The answer rests on a file path having been read, in whichever pack or instrument the name
    // occurs.
    return !path.empty();
}

bool PresetBrowserController::packExists(const std::string& name)
{
    std::vector<std::string> found;
    mModel.mDatabase.execute("SELECT name FROM Packs WHERE name = ?", {name}, CollectColumnTexts, &found);
    // Counts rows instead of looking at their text, so a row is enough whatever it contains.
    return !found.empty();
}

PresetDataId PresetBrowserController::getPresetById(std::int32_t key)
{
    // For an unknown key the id is returned as constructed, so a caller has to recognise that
    // state itself.
    PresetDataId id;
    mModel.mDatabase.execute(kIdentityQuery + std::string(" WHERE pi.key_id=") + std::to_string(key), {},
                             readPresetIdRow, &id);
    // Characteristics sit in a linking table with several rows per preset, so they need a query of
    // their own instead of a twelfth column.
    addPresetCharacteristics(std::to_string(key), id.mCharacteristics);
    return id;
}

void PresetBrowserController::addPresetCharacteristics(const std::string& keyText, std::vector<std::string>& names)
{
    // The key becomes part of the statement, so it goes through KeyText first; an empty outcome
    // ends the call, because "IN ()" would match nothing.
    const std::string key = KeyText(keyText);
    if (key.empty())
        return;
    mModel.mDatabase.execute("SELECT name FROM Characteristics WHERE key_id IN (SELECT Characteristic_key FROM "
                             "Preset_Characteristics WHERE preset_key IN (" +
                                 key + ") )",
                             {}, CollectColumnTexts, &names);
}

// Meant for statements giving a single number. The first column is read as text and then
// converted, so a query without rows and one returning empty text give the same result.
std::int32_t PresetBrowserController::queryInt(const std::string& statement, const std::vector<std::string>& parameters)
{
    std::string text;
    mModel.mDatabase.execute(statement, parameters, CollectFirstColumn, &text);
    return static_cast<std::int32_t>(LeadingInteger(text.c_str()));
}

} // namespace Velmora::JuceVelmoraLib
