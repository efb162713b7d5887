// The preset pop-up menu and the preset loaders over a real database, without a display: the
// menu's entries line up with its item results, the types menu counts its "ALL TYPES" part,
// stepping stops at the ends; the loaders read their attributes, and the multi-loader groups
// voices by preset name, loads a choice into the whole group and steps the active group past
// voices that are not switched to single.
#include "jucevelmoralib/PresetBrowserComponents/BrowserComponentsTestSupport.h"

#include "jucevelmoralib/src/Preset/PresetLoaderComponents.h"
#include "jucevelmoralib/src/Preset/PresetPopupMenu.h"
#include "jucevelmoralib/src/widgets/Button.h"

namespace {

using namespace BrowserOnDisplay;

/** Records child loads instead of reading preset files into a sound engine. */
class ChildPresets : public IPresetManager
{
public:
    // Reports success for each call, so the multi-loader under test takes the load as done and
    // goes on to its own bookkeeping.
    bool LoadPresetOnChild(const PresetDataId& id, std::int32_t child) override
    {
        // The child index is stored as received and counts from zero: a load for the loader titled
        // Single3 is recorded with 2.
        mChildLoads.emplace_back(id.mName, child);
        return true;
    }
    std::vector<std::pair<std::string, int>> mChildLoads;
};

// The digits at the end of the inner titles count voices from one, and "2+2" must add up to the
// four voices laid out here. Only voice 3 has a "next" button, which is enough to check its
// visibility. The three loaders outside differ only in their mode attribute: a known text, a text
// in another case, and none.
const char* kLoaders = R"(
  <presetloader title="Loader Single" x="0" y="0" w="100" h="20" mode="single"/>
  <presetloader title="Loader Other Case" x="0" y="20" w="100" h="20" mode="Multi"/>
  <presetloader title="Loader Plain" x="0" y="40" w="100" h="20"/>
  <presetmultiloader title="Multi Loader" x="0" y="60" w="600" h="100" nb-child="2+2">
    <presetloader title="PresetMultiLoader_Preset_Single1" x="0" y="0" w="100" h="20"/>
    <button title="PresetMultiLoader_Button_Single1" x="100" y="0" w="20" h="20" toggle="1"/>
    <smartcomponent title="PresetMultiLoader_SC_Group1" x="120" y="0" w="20" h="20"/>
    <presetloader title="PresetMultiLoader_Preset_Single2" x="0" y="20" w="100" h="20"/>
    <button title="PresetMultiLoader_Button_Single2" x="100" y="20" w="20" h="20" toggle="1"/>
    <smartcomponent title="PresetMultiLoader_SC_Group2" x="120" y="20" w="20" h="20"/>
    <presetloader title="PresetMultiLoader_Preset_Single3" x="0" y="40" w="100" h="20"/>
    <button title="PresetMultiLoader_Button_Single3" x="100" y="40" w="20" h="20" toggle="1"/>
    <button title="PresetMultiLoader_Button_next3" x="140" y="40" w="20" h="20"/>
    <smartcomponent title="PresetMultiLoader_SC_Group3" x="120" y="40" w="20" h="20"/>
    <presetloader title="PresetMultiLoader_Preset_Single4" x="0" y="60" w="100" h="20"/>
    <button title="PresetMultiLoader_Button_Single4" x="100" y="60" w="20" h="20" toggle="1"/>
    <smartcomponent title="PresetMultiLoader_SC_Group4" x="120" y="60" w="20" h="20"/>
  </presetmultiloader>
)";

// Fixture for both the menu tests, which need only the database and the manager, and the loader
// tests, which call Build() first to create the components from the layout.
class LoaderTest : public WidgetTest
{
protected:
    LoaderTest() : mLibrary(30)
    {
        // The component types are registered before a test can call Build(), because the builder
        // has to turn the tags of the layout into components.
        RegisterPresetBrowserComponents();
        mController = &mLibrary.Open(mPresets);
        mLoaderRoot.setSize(900, 640);
    }
    ~LoaderTest() override
    {
        // The builder goes first and the root drops its children next, while the manager and the
        // library are still alive. Members are destroyed only after this body has run, so the
        // order here does not depend on their declaration.
        mLoaderBuilder.reset();
        mLoaderRoot.ClearSmartChildren();
    }

    // A failed ASSERT leaves only this helper and not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a null mMulti.
    void Build()
    {
        // The constants come ahead of the components in one root node, and the save popup element
        // is placed beside the loaders in the same layout.
        const std::string text = std::string("<rootnode>") + kBrowserConstants +
                                 "<components x=\"0\" y=\"0\" w=\"900\" h=\"640\">" + kLoaders + kSavePopupElement +
                                 "</components></rootnode>";
        WriteTextFile(mFiles.Path() + "/loaders.xml", text);
        ASSERT_TRUE(mLoaderBuilder->BuildUI(mFiles.Path() + "/loaders.xml", "", false));
        mMulti = Find<PresetMultiLoaderComponent>("Multi Loader");
        ASSERT_NE(mMulti, nullptr);
    }
    // Yields null when the named component is not a T, since the cast is a dynamic one.
    template <class T>
    T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(mLoaderBuilder->GetSmartComponent(name));
    }
    /** Makes a multi of children named `names` current. */
    void MakeMultiCurrent(const std::vector<std::string>& names)
    {
        // The position of a name is its voice index, and a repeated name is what later forms a
        // group: {"A", "B", "A", "C"} gives voices 0 and 2 the same preset. All children share one
        // pack, so only the names tell them apart.
        PresetData multi;
        multi.mId.mName = "Stack";
        multi.mId.mMode = kMode_Multi;
        for (const std::string& name : names) {
            PresetDataId child;
            child.mName = name;
            child.mPack = "Night Pack";
            multi.mChildren.push_back(child);
        }
        mPresets.SetCurrentPreset(multi, 0); // tells the listeners
    }

    // Declaration order matters: the builder is given the addresses of mPresets and mLoaderRoot in
    // its initialiser, so both have to be declared before it and are destroyed after it.
    PresetLibrary mLibrary;
    ChildPresets mPresets;
    PresetBrowserController* mController = nullptr;
    DropRoot mLoaderRoot{"Loaders"};
    std::unique_ptr<BrowserBuilder> mLoaderBuilder = std::make_unique<BrowserBuilder>(&mPresets, &mLoaderRoot);
    // Null until Build() has run; points to a component created by the builder and is not owned
    // here.
    PresetMultiLoaderComponent* mMulti = nullptr;
};

TEST_F(LoaderTest, MenuResultsNameTheirEntriesAndTheTypesMenuCountsItsAllTypesPart)
{
    // The menu and the direct query below use the same mode, 2, and the same instrument filter, so
    // the two lists can be compared entry by entry.
    PresetPopupMenu menu(&mPresets, 2);
    // Without the filter entry nothing precedes "ALL TYPES", which is why its part is expected to
    // start at index 0.
    menu.SetFilterEntryShown(false);
    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::kTypesMenu, false), -1);
    EXPECT_EQ(menu.GetInstrumentFilter(), PresetPopupMenu::kAnyInstrument) << "no edited instrument: all";
    std::vector<PresetDataId> all;
    mController->getPresetList(all, 2, PresetPopupMenu::kAnyInstrument);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(menu.mAllTypesStart, 0);
    // The entries are one flat list. "ALL TYPES" takes the first all.size() places, and the
    // presets then appear again under their types, so a preset can occur more than once.
    ASSERT_EQ(menu.mAllTypesCount, static_cast<std::int32_t>(all.size()));
    EXPECT_GT(menu.mEntries.size(), all.size()) << "each type's presets follow";
    EXPECT_EQ(menu.GetSelectedPresetId(), PresetDataId()) << "building chooses nothing";

    // Every item's result names its own entry, whichever submenu it sits in.
    const int last = static_cast<int>(menu.mEntries.size());
    // Results count from one, because JUCE keeps 0 for a menu that was dismissed. Result n
    // therefore selects mEntries[n - 1], and the result equal to the size selects the last entry.
    EXPECT_EQ(menu.ApplyResult(last), last);
    EXPECT_EQ(menu.GetSelectedPresetId(), menu.mEntries.back());
    EXPECT_EQ(menu.ApplyResult(last + 1), 0) << "beyond the entries";
    EXPECT_EQ(menu.GetSelectedPresetId(), menu.mEntries.back()) << "the selection stays";
    EXPECT_EQ(menu.ApplyResult(0), 0);

    // The first equal entry is the preset's place: "ALL TYPES", so stepping walks that list.
    menu.SetSelectedPresetId(all.front());
    // The step functions return the zero-based index of the new entry, unlike the results above,
    // and the size of the list stands for "no step made".
    EXPECT_EQ(menu.SelectPrevious(), menu.mEntries.size()) << "no step before the first";
    EXPECT_EQ(menu.SelectNext(), 1u);
    EXPECT_EQ(menu.GetSelectedPresetId(), all[1]);
    menu.SetSelectedPresetId(all.back());
    // The last preset of "ALL TYPES" sits at all.size() - 1, so the step lands on all.size(). With
    // three presets that would be from index 2 to index 3, the first place after the part.
    EXPECT_EQ(menu.SelectNext(), all.size()) << "from the last of ALL TYPES into the first type's list";
    PresetDataId unknown;
    unknown.mName = "Nowhere";
    menu.SetSelectedPresetId(unknown);
    EXPECT_EQ(menu.SelectNext(), menu.mEntries.size()) << "a preset the menu does not list";
    EXPECT_EQ(menu.GetSelectedPresetId(), unknown);

    // A replaced manager state empties the entries; stepping rebuilds them as the pack menu.
    menu.OnPresetManagerChanged();
    EXPECT_TRUE(menu.mEntries.empty());
    menu.SetSelectedPresetId(all.front());
    // The index is 1 again because the rebuilt list also starts with the full preset list: the
    // selected preset is found at 0 and the step goes to its neighbour.
    EXPECT_EQ(menu.SelectNext(), 1u);
    EXPECT_EQ(menu.GetSelectedPresetId(), all[1]) << "\"ALL PACKS\" opens with every preset";
}

TEST_F(LoaderTest, TheFilterEntryListsTheBrowserResultsFirst)
{
    mController->filterPresetList("gen 100", false, 1, false, 2, false);
    // At least one result is the premise of this test, as the filter part of the menu is filled
    // from the browser's current results.
    const std::size_t results = mController->GetResultCount();
    ASSERT_GT(results, 0u);
    PresetPopupMenu menu(&mPresets, 2);
    menu.ShowPopupMenu(PresetPopupMenu::kTypesMenu, false);
    // The results take the first places, so "ALL TYPES" starts right behind them: with 3 results
    // they hold indices 0 to 2 and the part starts at 3.
    EXPECT_EQ(menu.mAllTypesStart, static_cast<std::int32_t>(results));
    for (std::size_t i = 0; i < results; ++i)
        EXPECT_EQ(menu.mEntries[i], mController->GetResults()[i].id);
    std::vector<std::string> types;
    mController->getTypesOfPack(types, 2, "", 2, PresetPopupMenu::kAnyInstrument);
    // Only the top level is counted, so the presets inside the submenus add nothing. Five types
    // would give 2 + 5 = 7 items.
    EXPECT_EQ(menu.GetBuiltMenu().getNumItems(), 2 + static_cast<int>(types.size()))
        << "FILTER, ALL TYPES and one submenu per type (separators aside)";
}

TEST_F(LoaderTest, LoadersReadTheirModeAndTheMultiLoaderItsVoiceCount)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    // Mode texts are matched by exact case: "single" gives 0 and "multi" gives 1, while "Multi" is
    // not recognised and ends up at 2, the same value as a loader with no mode attribute.
    EXPECT_EQ(Find<PresetLoaderComponent>("Loader Single")->GetPopupMenu().GetMode(), 0);
    EXPECT_EQ(Find<PresetLoaderComponent>("Loader Other Case")->GetPopupMenu().GetMode(), 2);
    EXPECT_EQ(Find<PresetLoaderComponent>("Loader Plain")->GetPopupMenu().GetMode(), 2);
    EXPECT_EQ(mMulti->GetVoices().size(), 4u) << "nb-child 2+2";
    EXPECT_EQ(PresetLoaderComponent::ModeFromText("multi"), 1);

    // The single current preset: voices disabled, all in group 0, only voice 0 single.
    std::vector<std::pair<int, int>> states;
    ui::SignalSlotEntry entry;
    ASSERT_TRUE(mMulti->GetSignal("Children_State_Changed", entry));
    // The entry carries a pointer to the signal inside a boost::any. The type named in the cast
    // must match the signal's signature exactly, or any_cast throws.
    boost::any_cast<ui::Signal<void(int, int)>*>(entry.object)->connect([&](int voice, int state) {
        states.emplace_back(voice, state);
    });
    // The listener method is called directly, with the manager still holding its initial preset,
    // so the recorded states come from this one refresh.
    mMulti->OnCurrentPresetChanged();
    for (const PresetMultiLoaderComponent::Voice& voice : mMulti->GetVoices()) {
        EXPECT_FALSE(voice.loader->isEnabled());
        EXPECT_EQ(voice.group, 0);
    }
    EXPECT_FALSE(Find<Button>("PresetMultiLoader_Button_next3")->isVisible());
    // Each pair is a voice and its state, sent in voice order. State 1 marks voice 0 as the only
    // one in use for a single preset.
    EXPECT_EQ(states, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {2, 0}, {3, 0}}));

    // A voice-count attribute is mandatory.
    rapidxml::xml_document<> doc;
    // rapidxml parses in place and writes into the text, so this has to be a modifiable array that
    // stays alive while the document is used.
    char text[] = "<presetmultiloader title=\"x\"/>";
    doc.parse<0>(text);
    try {
        // The element has a title but no voice count, so creation has to throw. Reaching the next
        // line is the failure, and the message is checked to make sure that it was this attribute
        // that was missed.
        PresetMultiLoaderComponent::Create(doc.first_node(), "x", *mLoaderBuilder);
        ADD_FAILURE() << "built without nb-child";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("Attribute (nb-child) required not defined"), std::string::npos);
    }
}

TEST_F(LoaderTest, VoicesSharingAPresetNameFormAGroupThatLoadsAndStepsTogether)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    std::vector<std::pair<int, int>> states;
    std::vector<std::string> groupIds;
    ui::SignalSlotEntry entry;
    ASSERT_TRUE(mMulti->GetSignal("Children_State_Changed", entry));
    boost::any_cast<ui::Signal<void(int, int)>*>(entry.object)->connect([&](int voice, int state) {
        states.emplace_back(voice, state);
    });
    ASSERT_TRUE(mMulti->GetSignal("CurrentGroupChanged_Id", entry));
    boost::any_cast<ui::Signal<void(const std::string&)>*>(entry.object)->connect([&](const std::string& id) {
        groupIds.push_back(id);
    });

    // Groups are numbered in the order in which names first appear: A becomes 0, B becomes 1, the
    // second A joins 0 and C becomes 2. A badge shows the group number plus one.
    MakeMultiCurrent({"A", "B", "A", "C"});
    std::vector<int> groups;
    std::vector<std::string> badges;
    for (const PresetMultiLoaderComponent::Voice& voice : mMulti->GetVoices()) {
        groups.push_back(voice.group);
        badges.push_back(voice.badge->GetText());
        EXPECT_TRUE(voice.loader->isEnabled());
    }
    EXPECT_EQ(groups, (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(badges, (std::vector<std::string>{"1", "2", "1", "3"}));
    EXPECT_EQ(mMulti->GetActiveGroup(), 0);
    // State 1 goes to the voices of the active group. That is group 0, hence voices 0 and 2.
    EXPECT_EQ(states, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {2, 1}, {3, 0}}));
    // The signal carries the number as shown on the badge, so group 0 is announced as "1".
    EXPECT_EQ(groupIds.back(), "1");

    // A choice in voice 3's loader goes to voices 1 and 3 and into the edited child list.
    PresetDataId chosen;
    chosen.mName = "Gen 1004";
    chosen.mPack = "Day Pack";
    // The title counts from one, so this is voice index 2. It shares group 0 with voice 0, and one
    // choice must therefore cause two child loads, while voice 1 keeps "B".
    Find<PresetLoaderComponent>("PresetMultiLoader_Preset_Single3")->SetPresetDataId(chosen, true);
    EXPECT_EQ(mPresets.mChildLoads, (std::vector<std::pair<std::string, int>>{{"Gen 1004", 0}, {"Gen 1004", 2}}));
    EXPECT_EQ(mPresets.GetCurrentEditedChildren()[0].mName, "Gen 1004");
    EXPECT_EQ(mPresets.GetCurrentEditedChildren()[1].mName, "B");
    EXPECT_EQ(mPresets.GetCurrentEditedChildren()[2].mName, "Gen 1004");
    EXPECT_TRUE(mPresets.GetCurrentState().mIsModified);
    EXPECT_EQ(mMulti->GetVoicePresetId(0).mName, "Gen 1004");
    // Voices run from 0 to 3 here; an index beyond them yields a default id and no failure.
    EXPECT_EQ(mMulti->GetVoicePresetId(9), PresetDataId());

    // Next group skips group 1, whose voice is not switched to single, and wraps round.
    MakeMultiCurrent({"A", "B", "A", "C"});
    // Button titles count from one, so voice 2 is index 1, the only member of group 1. With its
    // button off, no voice of that group is switched to single and stepping has to pass over it.
    for (int voice : {1, 2, 3, 4})
        Find<Button>("PresetMultiLoader_Button_Single" + std::to_string(voice))->SetToggleState(voice != 2);
    // Starting from group 0, a step up skips 1 and reaches 2, the next one wraps to 0, and a step
    // down from 0 wraps to 2 again.
    mMulti->ChangeActiveGroup(+1);
    EXPECT_EQ(mMulti->GetActiveGroup(), 2);
    mMulti->ChangeActiveGroup(+1);
    EXPECT_EQ(mMulti->GetActiveGroup(), 0);
    mMulti->ChangeActiveGroup(-1);
    EXPECT_EQ(mMulti->GetActiveGroup(), 2);

    // The badge menu lists the used groups, then "Create New group" with the first free number.
    const juce::PopupMenu menu = mMulti->BuildGroupMenu();
    std::vector<std::pair<int, std::string>> items;
    // Section headers are put in brackets, so the comparison tells a header from a normal item
    // with the same text. The separator shows up as id 0 with no text.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const std::string text = it.getItem().text.toStdString();
        items.emplace_back(it.getItem().itemID, it.getItem().isSectionHeader ? "[" + text + "]" : text);
    }
    // Item ids are the group number plus one. Groups 0 to 2 are in use, so the first free one is 3
    // and is offered as id 4.
    const std::vector<std::pair<int, std::string>> expected{{0, "[Assign To]"}, {1, "G1: A"}, {2, "G2: B"},
                                                            {3, "G3: C"},       {0, ""},      {4, "Create New group"}};
    EXPECT_EQ(items, expected);
    // A free group only moves the voice.
    mPresets.mChildLoads.clear();
    // The voice counts from zero but the group is given as a menu id: 4 puts voice 1 into group 3
    // with badge "4". It keeps its preset "B", since a group without members has no preset to hand
    // over.
    mMulti->AssignVoiceToGroup(1, 4);
    EXPECT_EQ(mMulti->GetVoices()[1].group, 3);
    EXPECT_EQ(mMulti->GetVoices()[1].badge->GetText(), "4");
    EXPECT_EQ(mMulti->GetVoices()[1].id.mName, "B");
    EXPECT_TRUE(mPresets.mChildLoads.empty());
}

} // namespace
