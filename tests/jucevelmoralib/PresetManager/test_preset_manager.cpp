// The preset manager over a parameter bridge of named values and a temporary preset tree: saving,
// listing, loading and deleting singles and multis, slot conversions and notifications.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

#include "basictools/CException.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/Preset/PresetArchive.h"
#include "jucevelmoralib/src/Preset/PresetExport.h"
#include "tests/jucevelmoralib/Preset/PresetTestSupport.h"

namespace {

using namespace PresetTest;
using namespace Velmora::JuceVelmoraLib;
namespace fs = boost::filesystem;

// A child index of -1 marks a parameter that belongs to no child group, such as VOLUME.
struct Parameter
{
    std::string mName;
    std::int32_t mChild;
    float mValue;
};

/** Live parameters: slot 0 holds this product's values, slot 2 the same under "_Slot2_". */
class FakeBridge : public IPresetParamWrapper
{
public:
    explicit FakeBridge(IPresetManager* manager) : IPresetParamWrapper(manager) {}

    // A parameter that the preset does not mention keeps its live value. The call is counted
    // either way, so a test can show that a refused load never got as far as the parameters. An
    // unknown id throws from at().
    void SetParamFromPresetData(const PresetData& preset, std::uint32_t id) override
    {
        Parameter& parameter = mParameters.at(id);
        const auto found = preset.mValues.find(parameter.mName);
        if (found != preset.mValues.end())
            parameter.mValue = found->second;
        ++mSets;
    }
    // Writes only the entry with this parameter's name, including any slot prefix, and leaves the
    // preset's other values as they are.
    void StoreParamInPresetData(PresetData& preset, std::uint32_t id) override
    {
        preset.mValues[mParameters.at(id).mName] = mParameters.at(id).mValue;
    }
    std::string GetParamName(std::uint32_t id) override { return mParameters.at(id).mName; }
    std::int32_t GetParamChildIndex(std::uint32_t id) override { return mParameters.at(id).mChild; }
    // The hundreds of an id give its slot: 0, 1 and 2 belong to slot 0, and 200 and 201 to slot 2.
    // Slot 1 has no parameters, so it yields an empty list.
    void GetParamIds(std::vector<std::uint32_t>& ids, std::int32_t slot) override
    {
        ids.clear();
        for (const auto& [id, parameter] : mParameters)
            if (static_cast<std::int32_t>(id / 100) == slot)
                ids.push_back(id);
    }

    // Returns a reference, so tests both read live values and change them as an edit would,
    // without adding to mSets.
    float& Value(std::uint32_t id) { return mParameters.at(id).mValue; }

    std::map<std::uint32_t, Parameter> mParameters{
        {0, {"Patch1_CUTOFF", 0, 0.1f}}, {1, {"Patch2_CUTOFF", 1, 0.2f}}, {2, {"VOLUME", -1, 0.3f}},
        {200, {"_Slot2_Patch1_CUTOFF", 0, 0.4f}}, {201, {"_Slot2_VOLUME", -1, 0.5f}}};
    int mSets = 0;
};

class CountingListener : public IPresetManager::IListener
{
public:
    void OnPresetManagerChanged() override { ++mManagerChanged; }
    void OnCurrentPresetChanged() override { ++mCurrentChanged; }
    // Keeps the identity along with the flag, because the tests check which preset was reported as
    // well as how often.
    void OnPresetModifiedStateChanged(const PresetDataId& id, bool isChild) override
    {
        mModified.push_back({id, isChild});
    }
    int mManagerChanged = 0;
    int mCurrentChanged = 0;
    std::vector<std::pair<PresetDataId, bool>> mModified;
};

// Opens up the protected state of the manager, so tests can set the current preset or the modified
// flag directly, without the notifications that the public calls send.
class Manager : public IPresetManager
{
public:
    explicit Manager(const std::string& folder, bool withBridge = true)
    {
        mPresetsFolder = folder;
        // Without a bridge the wrapper stays null, which is the case that the throwing operations
        // are tested with.
        if (withBridge)
            mPresetParamWrapper = std::make_unique<FakeBridge>(this);
    }
    // The unchecked cast holds only for a manager that was created with a bridge.
    FakeBridge& Bridge() { return static_cast<FakeBridge&>(*mPresetParamWrapper); }
    PresetData& Current() { return mCurrentState.mPreset; }
    void SetModified() { mCurrentState.mIsModified = true; }
};

class PresetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogEverything();
        // The manager stores the listener's address, so TearDown takes it out again while both
        // objects still exist.
        mManager.mListeners.insert(&mListener);
    }
    void TearDown() override { mManager.mListeners.erase(&mListener); }

    // Declared first so that JUCE is running before the manager is created and shuts down only
    // after it is gone. It also makes the test's thread the message thread.
    juce::ScopedJuceInitialiser_GUI mJuce;
    PresetTree mTree;
    // Declared after mTree, so the temporary tree is constructed before GetPresetsFolder() is
    // called and outlives the manager.
    Manager mManager{GetPresetsFolder()};
    CountingListener mListener;
};

// Instrument 4 is the one whose presets the tests find under the folder "Harven 3".
PresetData Identity(const std::string& name, const std::string& pack)
{
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mPack = pack;
    preset.mId.mInstrumentId = 4;
    return preset;
}

TEST_F(PresetManagerTest, SaveListLoadAndDeleteASingle)
{
    PresetData request = Identity("Warm", "Mine");
    request.mId.mFactory = true; // not in sound-design mode: saved as a user preset
    mManager.Bridge().Value(0) = 0.75f;
    ASSERT_TRUE(mManager.Save(request, 0));
    EXPECT_EQ(mManager.GetModifiedMark(), "");
    // A save makes the preset the current one, which the listeners hear about once. The load
    // further down brings the count to 2.
    EXPECT_EQ(mListener.mCurrentChanged, 1);

    const std::string folder = GetPresetsFolder() + "/Harven 3";
    std::vector<PresetDataId> listed;
    // Walks the whole instrument folder and counts a file only if a preset id can be read from it,
    // so exactly one preset file may exist after the save, wherever it lies.
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        PresetDataId id;
        if (fs::is_regular_file(it->path()) && PresetData::ReadPresetDataId(it->path().string(), id))
            listed.push_back(id);
    }
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].mName, "Warm");
    EXPECT_FALSE(listed[0].mFactory);
    EXPECT_TRUE(fs::exists(folder + "/User/Mine/Warm"));

    PresetData stored;
    ASSERT_TRUE(PresetData::ReadPresetFile(folder + "/User/Mine/Warm", stored, true));
    EXPECT_EQ(stored.mValues.at("Patch1_CUTOFF"), 0.75f);
    // The live value and the modified flag are both changed first, so the checks after the load
    // can only pass if it wrote 0.75 back and cleared the flag.
    mManager.Bridge().Value(0) = 0.0f;
    mManager.SetModified();
    ASSERT_TRUE(mManager.Load(stored, 0));
    EXPECT_EQ(mManager.Bridge().Value(0), 0.75f);
    EXPECT_EQ(mManager.GetCurrentState().mPreset, stored);
    EXPECT_EQ(mManager.GetModifiedMark(), "");
    EXPECT_EQ(mListener.mCurrentChanged, 2);

    // The argument is the instrument folder; the rest of the path, User/Mine/Warm, follows from
    // the preset's own id.
    EXPECT_TRUE(stored.DeleteFileW(folder));
    EXPECT_FALSE(fs::exists(folder + "/User/Mine/Warm"));
}

TEST_F(PresetManagerTest, AMultiSlotIsMergedAndSavedAsTheSingleItHolds)
{
    PresetData single = Identity("Lead", "Mine");
    single.mValues = {{"Patch1_CUTOFF", 0.9f}};
    PresetData slotPreset = single;
    // The conversion gives the value names the slot prefix, so Patch1_CUTOFF becomes
    // _Slot2_Patch1_CUTOFF and does not collide with the values of slot 0.
    slotPreset.ConvertPresetToCanterelSlot(2, kMode_Multi);
    mManager.SetModified();
    // Slot 2 receives the preset while the current one is still empty. The result is a multi of
    // instrument 1 whose child list reaches just far enough: slot n is child n - 1, so slot 2
    // needs two children.
    ASSERT_TRUE(mManager.SetCurrentPreset(slotPreset, 2));
    const PresetData& current = mManager.GetCurrentState().mPreset;
    EXPECT_EQ(current.mId.mInstrumentId, 1);
    ASSERT_EQ(current.mChildren.size(), 2u);
    EXPECT_EQ(current.mChildren[1], single.mId);
    EXPECT_EQ(current.mValues.at("_Slot2_Patch1_CUTOFF"), 0.9f);
    EXPECT_EQ(mManager.GetModifiedMark(), "*"); // a merge keeps the modified state
    mManager.SetEditedSlot(2);
    // With slot 2 being edited, the edited preset is the child and not the multi around it.
    EXPECT_EQ(mManager.GetCurrentEditedPresetId(), single.mId);

    // The live value now differs from the 0.9 in the merged preset, so finding 0.6 in the file
    // shows that saving takes the values from the bridge.
    mManager.Bridge().Value(200) = 0.6f;
    PresetData request = current;
    ASSERT_TRUE(mManager.Save(request, 2));
    PresetData stored;
    // Saving slot 2 writes the child under its own name and instrument, not the multi, and the
    // values lose their slot prefix again. The file can therefore be loaded as an ordinary single.
    ASSERT_TRUE(PresetData::ReadPresetFile(GetPresetsFolder() + "/Harven 3/User/Mine/Lead", stored, true));
    EXPECT_EQ(stored.mId.mInstrumentId, 4);
    EXPECT_EQ(stored.mValues.at("Patch1_CUTOFF"), 0.6f);
    EXPECT_EQ(stored.mValues.count("_Slot2_Patch1_CUTOFF"), 0u);
}

TEST_F(PresetManagerTest, LoadRefusesAPresetWithoutPack)
{
    CoutCapture log;
    // The name is present and only the pack is missing, which is already enough for a refusal. The
    // refusal comes before any change: no parameter is set and the current preset stays the
    // initial one.
    EXPECT_FALSE(mManager.Load(Identity("Warm", ""), 0));
    EXPECT_EQ(mManager.Bridge().mSets, 0);
    EXPECT_EQ(mManager.GetCurrentState().mPreset, PresetData());
    EXPECT_NE(log.Text().find("can not load a preset that has no bank nor preset name : p : Warm"),
              std::string::npos);
}

TEST_F(PresetManagerTest, WithoutABridgeTheOperationsThatNeedOneThrow)
{
    Manager bare(GetPresetsFolder(), false);
    // Each operation is wrapped in a function, so one loop can apply the same check to all of
    // them: the exception type, the exact message, and a failure if the call returns.
    const std::function<void()> operations[] = {
        [&] { bare.Load(Identity("A", "B"), 0); }, [&] { bare.Save(Identity("A", "B"), 0); },
        [&] { bare.CopyChildParameters(0, 1); }, [&] { bare.GetChildPresetData(PresetDataId(), 0); },
        [&] { bare.LoadPresetOnChild(PresetDataId(), 0); },
        [&] { bare.ConvertCurrentEditedPresetFromSingleToMulti(); }};
    for (const auto& operation : operations) {
        try {
            operation();
            ADD_FAILURE();
        } catch (const Velmora::CException& error) {
            EXPECT_EQ(error.Message(), "You need to define a mPresetParamWrapper to use this function ");
        }
    }
    // After all six calls the current preset is untouched, so each operation has to check for the
    // bridge before it changes anything.
    EXPECT_EQ(bare.GetCurrentState().mPreset, PresetData());
    // A missing browser controller is a separate condition, reported with a standard exception.
    EXPECT_THROW(bare.GetPresetBrowserController(), std::runtime_error);
}

TEST_F(PresetManagerTest, ModifiedStateNotifications)
{
    mManager.Current() = Identity("Warm", "Mine");
    // The preset has a child but is still a single. The first notification must therefore name the
    // preset itself, even though a child is there to be named.
    mManager.Current().mChildren = {Identity("Child", "Mine").mId};
    mManager.SetPresetModified(0, 0);
    EXPECT_EQ(mManager.GetModifiedMark(), "*");
    ASSERT_EQ(mListener.mModified.size(), 1u);
    EXPECT_EQ(mListener.mModified[0].first.mName, "Warm"); // a single: its own identity
    EXPECT_FALSE(mListener.mModified[0].second);

    // Only the mode changes, and the same call now reports child 0 and sets the child flag.
    mManager.Current().mId.mMode = kMode_Multi;
    mManager.SetPresetModified(0, 0);
    EXPECT_EQ(mListener.mModified.back().first.mName, "Child");
    EXPECT_TRUE(mListener.mModified.back().second);

    const std::size_t before = mListener.mModified.size();
    // Neither call may notify: the first one changes nothing, and slot 0 stands for the preset
    // itself and has no entry in the child list.
    mManager.SetSlotPresetName("Child", 1); // same name
    mManager.SetSlotPresetName("Other", 0); // slot 0
    EXPECT_EQ(mListener.mModified.size(), before);
    // Slots count from one and children from zero, so slot 1 renames mChildren[0].
    mManager.SetSlotPresetName("Renamed", 1);
    EXPECT_EQ(mManager.GetCurrentState().mPreset.mChildren[0].mName, "Renamed");
    EXPECT_EQ(mListener.mModified.back().first.mName, "Renamed");

    // The set is emptied before TearDown erases the listener; erasing a key that is not there does
    // nothing.
    mManager.mListeners.clear();
    mManager.SetPresetModified(0, 0); // nobody listens: flag only
    // The one extra entry is the rename above. The call without listeners added none.
    EXPECT_EQ(mListener.mModified.size(), before + 1);
    mManager.SetCurrentPreset(Identity("Next", "Mine"), 0);
    EXPECT_EQ(mManager.GetModifiedMark(), "");
}

TEST_F(PresetManagerTest, ConversionsToMulti)
{
    mManager.Current() = Identity("Warm", "Mine");
    mManager.ConvertCurrentEditedPresetFromSingleToMulti();
    // A reference into the manager's state, so the checks after the second conversion see the new
    // name through it.
    const PresetDataId& id = mManager.GetCurrentState().mPreset.mId;
    EXPECT_EQ(id.mName, "M_Warm");
    EXPECT_EQ(id.mType, "_Multis_");
    EXPECT_EQ(id.mMode, kMode_Multi);
    EXPECT_TRUE(mManager.GetCurrentState().mPreset.mChildren.empty()); // this product has no slots
    EXPECT_EQ(mListener.mCurrentChanged, 1);

    mManager.ConvertSingleOnSlot1ToMulti();
    EXPECT_EQ(id.mName, "New Multi");
    EXPECT_EQ(mManager.GetModifiedMark(), "*");
    EXPECT_EQ(mListener.mCurrentChanged, 2);
    // Both conversions change only the preset's description. No live parameter is written, so the
    // sound stays as it was.
    EXPECT_EQ(mManager.Bridge().mSets, 0);
}

TEST_F(PresetManagerTest, ChildValuesAreCopiedBetweenGroups)
{
    mManager.Current() = Identity("Warm", "Mine");
    mManager.Bridge().Value(1) = 0.33f;
    // Copies from child 1 to child 0: the 0.33 of Patch2_CUTOFF arrives in Patch1_CUTOFF. VOLUME
    // has child index -1 and keeps its 0.3.
    EXPECT_TRUE(mManager.CopyChildParameters(1, 0));
    EXPECT_EQ(mManager.Bridge().Value(0), 0.33f);
    EXPECT_EQ(mManager.Bridge().Value(2), 0.3f); // outside both groups
}

TEST_F(PresetManagerTest, NamesAndVersions)
{
    // No database is attached, so nothing counts as taken and the first candidate is returned: the
    // name without its number, "Bank" for "Bank_3".
    EXPECT_EQ(mManager.MakeUniquePackName("Bank_3"), "Bank");
    EXPECT_EQ(mManager.MakeUniquePresetName("Pad"), "Pad");
    // Without a database the question is answered with false and does not throw.
    EXPECT_FALSE(mManager.PresetExists(Identity("Warm", "Mine").mId));
    EXPECT_EQ(mManager.GetInstrumentVersion(4), "3.0.4.1095");
    EXPECT_EQ(mManager.GetInstrumentVersion(2), "1");
    EXPECT_EQ(mManager.GetInstrumentVersion(25), "0");
}

TEST_F(PresetManagerTest, NotificationsFromAnotherThreadArriveLaterOnTheMessageThread)
{
    mManager.PostNotification(IPresetManager::kNotification_CurrentPresetChanged);
    EXPECT_EQ(mListener.mCurrentChanged, 1); // at once on the message thread

    std::thread worker([&] { mManager.PostNotification(IPresetManager::kNotification_PresetManagerChanged); });
    // Joining first makes sure that the notification has been posted. The count is still 0 because
    // a post from another thread waits in the message queue, which nobody has run yet.
    worker.join();
    EXPECT_EQ(mListener.mManagerChanged, 0);
    // The stop request is queued behind the notification, so the loop delivers the notification
    // before it ends.
    juce::MessageManager::callAsync([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    juce::MessageManager::getInstance()->runDispatchLoop();
    EXPECT_EQ(mListener.mManagerChanged, 1);
}

TEST_F(PresetManagerTest, StateArchiveReadsBack)
{
    mManager.Current() = SampleSingle();
    mManager.SetModified();
    std::stringstream stream;
    {
        // The archive gets a scope of its own, so it is finished with the stream before the
        // reading archive starts on it.
        PresetOArchive archive(stream);
        // The cast picks the archive code of the base class, since the test's subclass is not a
        // type of its own in the archive.
        archive << static_cast<const IPresetManager&>(mManager);
    }
    Manager restored(GetPresetsFolder());
    {
        PresetIArchive archive(stream);
        archive >> static_cast<IPresetManager&>(restored);
    }
    EXPECT_EQ(restored.GetCurrentState().mPreset, SampleSingle());
    EXPECT_EQ(restored.GetModifiedMark(), "*");
}

} // namespace

namespace {

// Reads the archive without storing its presets, which going through the manager's Import would
// do.
std::vector<PresetData> ReadExported(const std::string& path)
{
    return Velmora::JuceVelmoraLib::ImportImpl(path);
}

} // namespace

TEST_F(PresetManagerTest, ExportStoresTheCurrentPresetWithItsLiveValues)
{
    PresetData current = Identity("Warm", "Mine");
    current.mValues["Patch1_CUTOFF"] = 0.1f;
    ASSERT_TRUE(mManager.Load(current, 0));
    // The preset passed to Export still holds 0.1 and only the bridge knows 0.9. The exported 0.9
    // therefore proves that the entry matching the current preset is refreshed from the live
    // parameters.
    mManager.Bridge().Value(0) = 0.9f; // edited since it was loaded

    const std::string path = mTree.Root() + "/export.zip";
    ASSERT_TRUE(mManager.Export(path, {Identity("Other", "Mine"), current}));
    const std::vector<PresetData> exported = ReadExported(path);
    ASSERT_EQ(exported.size(), 2u);
    // The order of the list is kept, so the current preset is still the second one.
    EXPECT_EQ(exported[1].mId.mName, "Warm");
    EXPECT_EQ(exported[1].mValues.at("Patch1_CUTOFF"), 0.9f);
}

TEST_F(PresetManagerTest, ImportStoresUserPresetsUnderTheFirstPresetsPack)
{
    PresetData first = Identity("One", "Bank A");
    first.mId.mFactory = true;
    // Taken as a path, this pack would climb out of the user folder. Import has to leave the
    // preset out, so two of the three are stored.
    PresetData hostile = Identity("x", "../../outside");
    const std::string path = mTree.Root() + "/import.zip";
    ASSERT_TRUE(Velmora::JuceVelmoraLib::ExportImpl(path, {first, Identity("Two", "Bank B"), hostile}));

    const std::vector<PresetData> stored = mManager.Import(path);
    ASSERT_EQ(stored.size(), 2u);
    const std::string user = GetPresetsFolder() + "/Harven 3/User/Bank A/";
    for (const PresetData& preset : stored) {
        // "Two" came from "Bank B": the pack of the first preset is applied to the whole archive.
        // The factory mark of "One" is dropped as well, so both land in the user folder.
        EXPECT_EQ(preset.mId.mPack, "Bank A");
        EXPECT_FALSE(preset.mId.mFactory);
        EXPECT_TRUE(fs::exists(user + preset.mId.mName)) << preset.mId.mName;
    }
    // From Harven 3/User, two steps up lead to the presets folder and one step up leads to the
    // instrument folder. Both places are checked.
    EXPECT_FALSE(fs::exists(GetPresetsFolder() + "/outside"));
    EXPECT_FALSE(fs::exists(GetPresetsFolder() + "/Harven 3/outside"));
}

namespace {

/** The preset manager with a preset database beside its presets. */
class ImportWithDatabase : public PresetManagerTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and tear-down mirrors it: the controller is released before
        // the listener is removed.
        PresetManagerTest::SetUp();
        mManager.SetPresetBrowserController(IPresetManager::CreatePresetBrowserController(
            GetPresetsFolder() + "/db.db3", {GetInstrumentName(4)}, "", false));
    }
    void TearDown() override
    {
        mManager.ReleasePresetBrowserController();
        PresetManagerTest::TearDown();
    }
    std::string UserPath(const std::string& pack, const std::string& name) const
    {
        return GetPresetsFolder() + "/Harven 3/User/" + pack + "/" + name;
    }
};

} // namespace

TEST_F(ImportWithDatabase, ImportNeverOverwritesAndReturnsOnlyWhatItStored)
{
    PresetData mine = Identity("One", "Bank A");
    // The two presets called "One" differ only in this value: 0.25 marks the one already on disk
    // and 0.75 the one from the archive.
    mine.mValues["VOLUME"] = 0.25f;
    ASSERT_TRUE(mManager.SavePresetFileAndUpdatePresetList(mine, 0));
    ASSERT_TRUE(mManager.PresetExists(mine.mId));

    PresetData incoming = Identity("One", "Bank A");
    incoming.mValues["VOLUME"] = 0.75f;
    const std::string path = mTree.Root() + "/import.zip";
    // The four entries each test something else: a pack that is taken, two equal names from packs
    // that are merged into one, and a name of 300 characters, beyond the 255 bytes that common
    // Linux file systems allow.
    ASSERT_TRUE(ExportImpl(path, {incoming, Identity("Same", "Bank A"), Identity("Same", "Bank B"),
                                  Identity(std::string(300, 'n'), "Bank C")}));
    const std::vector<PresetData> stored = mManager.Import(path);

    // The pack is taken, so the archive goes to the first free one; the two "Same" of the archive
    // land on two paths; the name the file system refuses is not reported.
    ASSERT_EQ(stored.size(), 3u);
    // Collecting the paths in a set shows that they differ: two presets sharing a file would leave
    // fewer than three.
    std::set<std::string> paths;
    for (const PresetData& preset : stored) {
        EXPECT_EQ(preset.mId.mPack, "Bank A_1");
        EXPECT_TRUE(fs::is_regular_file(UserPath(preset.mId.mPack, preset.mId.mName))) << preset.mId.mName;
        paths.insert(UserPath(preset.mId.mPack, preset.mId.mName));
        EXPECT_TRUE(mManager.PresetExists(preset.mId)) << "recorded in the database";
    }
    EXPECT_EQ(paths.size(), 3u);
    PresetData kept;
    ASSERT_TRUE(PresetData::ReadPresetFile(UserPath("Bank A", "One"), kept, true));
    EXPECT_EQ(kept.mValues.at("VOLUME"), 0.25f);
    PresetData read;
    // Reading by the id that Import returned must find the new file, so the id already carries the
    // changed pack and not the one from the archive.
    EXPECT_TRUE(mManager.ReadPresetOfId(stored.front().mId, read));
    EXPECT_EQ(read.mValues.at("VOLUME"), 0.75f);
}

TEST_F(PresetManagerTest, WithoutADatabaseImportStillNeverOverwritesAFile)
{
    PresetData mine = Identity("One", "Bank A");
    mine.mValues["VOLUME"] = 0.25f;
    ASSERT_TRUE(mManager.SavePresetFileAndUpdatePresetList(mine, 0));
    const std::string path = mTree.Root() + "/import.zip";
    ASSERT_TRUE(ExportImpl(path, {Identity("One", "Bank A"), Identity("One", "Bank B")}));
    // Without a database the pack is not recognised as taken and stays "Bank A", so clashes are
    // settled file by file. "One" is there, the first import becomes "One_1", and the second,
    // moved over from "Bank B", finds that taken too and becomes "One_2".
    const std::vector<PresetData> stored = mManager.Import(path);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].mId.mName, "One_1");
    EXPECT_EQ(stored[1].mId.mName, "One_2");
    PresetData kept;
    ASSERT_TRUE(PresetData::ReadPresetFile(GetPresetsFolder() + "/Harven 3/User/Bank A/One", kept, true));
    EXPECT_EQ(kept.mValues.at("VOLUME"), 0.25f);
}

TEST_F(ImportWithDatabase, UniqueNamesCountFromTheNameAsGiven)
{
    for (const char* pack : {"Bank", "Bank_3"})
        ASSERT_TRUE(mManager.SavePresetFileAndUpdatePresetList(Identity("Lead", pack), 0));
    // "Bank_3" is itself taken, so the number is added to the full name. The result is "Bank_3_1",
    // neither "Bank_4" nor a name counted up from "Bank".
    EXPECT_EQ(mManager.MakeUniquePackName("Bank_3"), "Bank_3_1");
    EXPECT_EQ(mManager.MakeUniquePackName("Free"), "Free");
    EXPECT_EQ(mManager.MakeUniquePresetName("Lead"), "Lead_1");
    // From here on nothing can be looked up, so the same question gets the bare first candidate,
    // and asking for the controller throws.
    mManager.ReleasePresetBrowserController();
    EXPECT_EQ(mManager.MakeUniquePackName("Bank_3"), "Bank") << "without a database the first candidate";
    EXPECT_THROW(mManager.GetPresetBrowserController(), std::runtime_error);
}

// Two processes importing one archive into one data folder at the same moment: each preset file
// claims its name in one step, so the one that comes second takes the next free name; every
// preset either process reports stored is on the disk, each under a name of its own.
TEST_F(PresetManagerTest, TwoProcessesImportingAtOnceNeverOverwriteEachOther)
{
    constexpr int kRounds = 5;
    constexpr int kPresets = 20;
    const std::string folder = GetPresetsFolder() + "/Harven 3/User/";
    int reported = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string pack = "Round " + std::to_string(round);
        std::vector<PresetData> presets;
        for (int i = 0; i < kPresets; ++i)
            presets.push_back(Identity("Preset " + std::to_string(i), pack));
        const std::string archive = mTree.Root() + "/import.zip";
        ASSERT_TRUE(ExportImpl(archive, presets));
        // The pipe is the starting signal: both children block on reading one byte, and the parent
        // writes two only after both have been forked, so the imports begin as close together as
        // possible.
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> children;
        for (int child = 0; child < 2; ++child) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            // The child leaves through _exit on every path. Returning would run the test framework
            // and the destructors a second time, on a temporary tree that the parent still uses.
            if (pid == 0) {
                ::close(start[1]);
                char go = 0;
                // The child has closed its own copy of the write end, so if the parent goes away
                // without writing, the read can end with 0 bytes and the child exits with 2.
                if (::read(start[0], &go, 1) != 1)
                    ::_exit(2);
                // Each child reports through a file of its own, because what Import returns exists
                // only in the child's memory.
                std::ofstream list(mTree.Root() + "/stored-" + std::to_string(child));
                for (const PresetData& preset : mManager.Import(archive))
                    list << preset.mId.mPack << "/" << preset.mId.mName << "\n";
                // Closed by hand because _exit does not flush C++ streams. A failed write leaves
                // the stream in a bad state, which becomes exit code 3.
                list.close();
                ::_exit(list ? 0 : 3);
            }
            children.push_back(pid);
        }
        ::close(start[0]);
        ASSERT_EQ(::write(start[1], "gg", 2), 2);
        ::close(start[1]);
        // One set for both children, so a path reported by the two of them fails on its second
        // insertion.
        std::set<std::string> names;
        for (std::size_t child = 0; child < children.size(); ++child) {
            int status = 0;
            ASSERT_EQ(::waitpid(children[child], &status, 0), children[child]);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            std::ifstream list(mTree.Root() + "/stored-" + std::to_string(child));
            // The loop header also counts the lines, over both children and all rounds, for the
            // total at the end.
            for (std::string line; std::getline(list, line); ++reported) {
                EXPECT_TRUE(names.insert(line).second) << line << " reported stored by both, round " << round;
                EXPECT_TRUE(fs::is_regular_file(folder + line)) << line;
            }
        }
        // Comparing the files on disk with the reported names covers the other direction: a file
        // that neither process reported would make the counts differ.
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(folder + pack))
            files += fs::is_regular_file(entry.status()) ? 1 : 0;
        EXPECT_EQ(files, names.size()) << "round " << round;
    }
    // Nothing may be lost to a clash: 2 processes, 5 rounds and 20 presets make 200 reported
    // files.
    EXPECT_EQ(reported, 2 * kRounds * kPresets);
}
