/*
 * Builds nested preset menus and, while doing so, appends the listed presets to one flat entry
 * list, so a menu result leads back to its preset by position alone. The pack menu calls the types
 * menu, which calls the presets menu, and AddItems numbers the items in the order they are
 * appended. That build order therefore fixes both the result numbers and the order in which
 * SelectNext and SelectPrevious walk. The list is emptied before a new menu is built and whenever
 * the preset manager reports a change.
 */
#include "jucevelmoralib/src/Preset/PresetPopupMenu.h"

#include <memory>

#include "basictools/Timing.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr std::int32_t kFactoryOrigin = 0;
constexpr std::int32_t kUserOrigin = 1;
constexpr std::int32_t kAnyOrigin = 2;
constexpr int kMaxColumns = 5;

// Names are held as UTF-8; going through fromUTF8 keeps non-ASCII letters intact in the menu.
juce::String Text(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}

} // namespace

// Registers as a listener so that OnPresetManagerChanged can drop entries that no longer match the
// database; the destructor takes the registration back.
PresetPopupMenu::PresetPopupMenu(IPresetManager* presets, std::int32_t mode)
    : mPresetManager(presets), mMode(mode)
{
    if (mPresetManager != nullptr)
        mPresetManager->mListeners.insert(this);
}

PresetPopupMenu::~PresetPopupMenu()
{
    if (mPresetManager != nullptr)
        mPresetManager->mListeners.erase(this);
    *mAlive = false;
}

void PresetPopupMenu::RefreshInstrumentFilter()
{
    // Instrument id 0, or no manager, widens the filter to kAnyInstrument (20); an id of 7 stays
    // 7.
    const std::int32_t instrument =
        mPresetManager != nullptr ? mPresetManager->GetCurrentEditedPresetId().mInstrumentId : 0;
    mInstrumentFilter = instrument == 0 ? kAnyInstrument : instrument;
}

int PresetPopupMenu::ShowPopupMenu(std::int32_t kind, bool show, Completion done)
{
    // Must come before any build: a result is an entry's position plus one, so leftover entries
    // would shift the new numbers.
    mEntries.clear();
    RefreshInstrumentFilter();
    if (kind == kPackMenu)
        mBuiltMenu = BuildPackMenu();
    else if (kind == kTypesMenu)
        mBuiltMenu = BuildTypesMenu(std::string(), kAnyOrigin);
    else
        mBuiltMenu = juce::PopupMenu();
    if (!show)
        return -1;

    juce::PopupMenu::Options options;
    // Width, column limit and item height are applied only together with a target component;
    // without one the menu keeps the default options.
    if (mTargetComponent != nullptr) {
        options = options.withTargetComponent(mTargetComponent)
                      .withMinimumWidth(mMinimumWidth)
                      .withMaximumNumColumns(kMaxColumns)
                      .withStandardItemHeight(mItemHeight);
    }
    // The callback holds its own copy of the pointer, so the flag can still be read after this
    // object is gone. It has to be tested before any member is touched.
    std::shared_ptr<bool> alive = mAlive;
    ShowMenuAsync(mBuiltMenu, options, [this, alive, done = std::move(done)](int result) {
        if (!*alive)
            return;
        // The selection is taken first, so the completion can already read the new preset from
        // GetSelectedPresetId.
        const int chosen = ApplyResult(result);
        if (done)
            done(chosen);
    });
    return 0;
}

int PresetPopupMenu::ApplyResult(int result)
{
    if (result <= 0)
        return 0;
    // Valid results run from 1 to the entry count: with 10 entries, 10 picks index 9 and 11 is
    // refused. A manager change while the menu is open empties the list, so even a genuine click
    // can end here.
    if (static_cast<std::size_t>(result) > mEntries.size()) {
        CLog::Instance()->Log("gui", 4, "Preset/PresetPopupMenu:", __LINE__,
                              " [ Velmora::JuceVelmoraLib::PresetPopupMenu::ShowPopupMenu ] ",
                              "could not find the preset from index ", result);
        return 0;
    }
    mSelectedPresetId = mEntries[static_cast<std::size_t>(result) - 1];
    CLog::Instance()->Log("gui", 2, "presetselected on popupmenu : Name [ " + mSelectedPresetId.mName +
                                        " ] - Pack [ " + mSelectedPresetId.mPack + " ]");
    return result;
}

juce::PopupMenu PresetPopupMenu::BuildPackMenu()
{
    CTiming timing("Popup Menu : Pack", true);
    PresetBrowserController& controller = mPresetManager->GetPresetBrowserController();
    std::vector<std::string> factoryPacks;
    std::vector<std::string> userPacks;
    controller.getPacks(factoryPacks, kFactoryOrigin, mMode, mInstrumentFilter);
    controller.getPacks(userPacks, kUserOrigin, mMode, mInstrumentFilter);

    juce::PopupMenu menu;
    // Every BuildTypesMenu call overwrites mAllTypesStart and mAllTypesCount. After a pack menu
    // they describe the last call made, not the whole menu.
    juce::PopupMenu all = BuildTypesMenu(std::string(), kAnyOrigin);
    if (all.containsAnyActiveItems())
        menu.addSubMenu("ALL PACKS", all, true, nullptr, false);
    menu.addSeparator();
    // Packs without an active item get no submenu. The tick compares the factory flag as well as
    // the name, so a user pack and a factory pack of the same name are not both ticked.
    for (const std::string& pack : factoryPacks) {
        juce::PopupMenu types = BuildTypesMenu(pack, kFactoryOrigin);
        if (types.containsAnyActiveItems())
            menu.addSubMenu(Text(pack), types, true, nullptr,
                            pack == mSelectedPresetId.mPack && mSelectedPresetId.mFactory);
    }
    menu.addSeparator();
    for (const std::string& pack : userPacks) {
        juce::PopupMenu types = BuildTypesMenu(pack, kUserOrigin);
        if (types.containsAnyActiveItems())
            menu.addSubMenu(Text(pack), types, true, nullptr,
                            pack == mSelectedPresetId.mPack && !mSelectedPresetId.mFactory);
    }
    return menu;
}

juce::PopupMenu PresetPopupMenu::BuildTypesMenu(const std::string& pack, std::int32_t origin)
{
    CTiming timing("Popup Menu : Types", true);
    std::vector<std::string> types;
    mPresetManager->GetPresetBrowserController().getTypesOfPack(types, mMode, pack, origin, mInstrumentFilter);

    juce::PopupMenu menu;
    if (mShowFilterEntry) {
        juce::PopupMenu filter = BuildFilterMenu();
        if (filter.containsAnyActiveItems())
            menu.addSubMenu("FILTER", filter);
    }
    // Marks where the ALL TYPES entries begin, after those of FILTER. With 3 filter rows and 5
    // presets, FILTER has results 1 to 3, the start is 3, the count is 5, ALL TYPES has results 4
    // to 8, and the single types follow from 9.
    mAllTypesStart = static_cast<std::int32_t>(mEntries.size());
    juce::PopupMenu all = BuildPresetsMenu(pack, origin, std::string());
    if (all.containsAnyActiveItems())
        menu.addSubMenu("ALL TYPES", all);
    mAllTypesCount = static_cast<std::int32_t>(mEntries.size()) - mAllTypesStart;
    menu.addSeparator();
    for (const std::string& type : types) {
        juce::PopupMenu presets = BuildPresetsMenu(pack, origin, type);
        if (presets.containsAnyActiveItems())
            menu.addSubMenu(Text(type), presets, true, nullptr, type == mSelectedPresetId.mType);
    }
    return menu;
}

juce::PopupMenu PresetPopupMenu::BuildPresetsMenu(const std::string& pack, std::int32_t origin,
                                                  const std::string& type)
{
    PresetBrowserController& controller = mPresetManager->GetPresetBrowserController();
    std::vector<PresetDataId> ids;
    // With no pack, origin or type to narrow by, the plain preset list is asked for; one such
    // condition is enough to switch to the filtered query.
    if (pack.empty() && origin == kAnyOrigin && type.empty())
        controller.getPresetList(ids, mMode, mInstrumentFilter);
    else
        controller.getFilteredPresetIds(ids, mMode, pack, origin, type, mInstrumentFilter);
    juce::PopupMenu menu;
    AddItems(menu, ids, true);
    return menu;
}

juce::PopupMenu PresetPopupMenu::BuildFilterMenu()
{
    std::vector<PresetDataId> ids;
    for (const PresetResult& row : mPresetManager->GetPresetBrowserController().GetResults())
        ids.push_back(row.id);
    juce::PopupMenu menu;
    // No tick in this submenu, even when the selected preset is among the browser's rows.
    AddItems(menu, ids, false);
    return menu;
}

void PresetPopupMenu::AddItems(juce::PopupMenu& menu, const std::vector<PresetDataId>& ids, bool tickSelected)
{
    for (const PresetDataId& id : ids) {
        // Taken before the push, so it equals the new entry's position plus one. A nameless preset
        // gets no item but still takes an entry: after 2 entries it uses up result 3, and the next
        // preset gets 4.
        const int result = static_cast<int>(mEntries.size()) + 1;
        if (!id.mName.empty())
            menu.addItem(result, Text(id.mName), true, tickSelected && id == mSelectedPresetId);
        mEntries.push_back(id);
    }
}

void PresetPopupMenu::EnsureEntries()
{
    // Entries from an earlier build are kept, whichever menu they came from; stepping then follows
    // that menu's order. Only an empty list causes a pack menu build.
    if (!mEntries.empty())
        return;
    RefreshInstrumentFilter();
    mBuiltMenu = BuildPackMenu();
}

std::size_t PresetPopupMenu::SelectNext()
{
    EnsureEntries();
    // The search stops at the first entry equal to the selection, which matters because a preset
    // can have several. At the last entry, or when nothing matches, the selection stays and the
    // entry count is returned: with 4 entries, index 3 gives 4.
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        if (mEntries[i] == mSelectedPresetId) {
            if (i + 1 >= mEntries.size())
                break;
            mSelectedPresetId = mEntries[i + 1];
            return i + 1;
        }
    }
    return mEntries.size();
}

std::size_t PresetPopupMenu::SelectPrevious()
{
    EnsureEntries();
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        if (mEntries[i] == mSelectedPresetId) {
            // There is no wrap-around: at the first entry the selection is kept and the entry
            // count is returned, as for a preset that is not found.
            if (i == 0)
                break;
            mSelectedPresetId = mEntries[i - 1];
            return i - 1;
        }
    }
    return mEntries.size();
}

} // namespace Velmora::JuceVelmoraLib
