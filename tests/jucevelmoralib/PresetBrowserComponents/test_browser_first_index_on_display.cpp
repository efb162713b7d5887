// A fresh user's first index seen through the browser panel in a real window under Xvfb: the index
// is held after this product's own presets and before those of a second instrument the browser
// lists too, so the list shown is about to be replaced; a row clicked through the X server's mouse
// (XTest) then loads the preset that row showed, and stays the chosen preset, selected in its new
// row, once the index has completed. Skipped without a display.
#include "jucevelmoralib/PresetBrowserComponents/BrowserComponentsTestSupport.h"

#include <condition_variable>
#include <mutex>

#include "jucevelmoralib/src/PresetBrowser/PresetBrowser.h"

namespace {

using namespace BrowserOnDisplay;

/** The user's playlist file, whose first read by the index update waits until Release(): the
    update stops there, after its pass over this product's own folder, until the test lets it go. */
class HeldPlaylistFile : public IPlaylistFile
{
public:
    bool ParseFromFile(std::vector<PlaylistRecord>& playlists, bool firstItemOnly) override
    {
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mReached = true;
            mChanged.notify_all();
            mChanged.wait(lock, [this] { return mReleased; });
        }
        return mFile.ParseFromFile(playlists, firstItemOnly);
    }
    bool SaveToFile(PresetBrowserController& controller) override { return mFile.SaveToFile(controller); }
    bool LoadFromFileIntoDB(PresetBrowserController& controller, const std::vector<PlaylistRecord>& playlists,
                            bool resolveAgainstPresetsRoot) override
    {
        return mFile.LoadFromFileIntoDB(controller, playlists, resolveAgainstPresetsRoot);
    }
    void CleaningPlaylistDB(PresetBrowserController& controller, const std::vector<PlaylistRecord>& playlists) override
    {
        mFile.CleaningPlaylistDB(controller, playlists);
    }
    bool CouldNotBeRead() const override { return mFile.CouldNotBeRead(); }

    bool Reached()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mReached;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleased = true;
        mChanged.notify_all();
    }

private:
    PlaylistFile mFile;
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mReached = false;
    bool mReleased = false;
};

class BrowserDuringTheFirstIndex : public DisplayWidgetTest
{
protected:
    static constexpr std::uint32_t kOtherInstrument = 2;
    static constexpr int kOtherPresets = 40;

    BrowserDuringTheFirstIndex() : mLibrary(0)
    {
        RegisterPresetBrowserComponents();
        // The second instrument's presets sort among this product's ("A ...", "B ...", ...), so
        // the rows they bring in push the shown rows down.
        const std::string folder =
            mLibrary.Presets() + "/" + GetInstrumentDisplayName(kOtherInstrument) + "/User/Other Pack";
        boost::filesystem::create_directories(folder);
        for (int i = 0; i < kOtherPresets; ++i) {
            PresetData preset;
            preset.mId.mName = std::string(1, static_cast<char>('A' + i % 26)) + " Other " + std::to_string(i);
            preset.mId.mPack = "Other Pack";
            preset.mId.mInstrumentId = static_cast<std::int32_t>(kOtherInstrument);
            preset.mId.mType = "Pad";
            preset.mId.mSoundDesigner = "Ada";
            preset.mValues = {{"VOLUME", 0.5f}};
            PresetData::WritePresetFile(folder + "/" + preset.mId.mName, preset);
        }
        // The index runs on its own thread, as in the plug-in; its poll is this test's to call.
        mPresets.SetPresetBrowserController(new PresetBrowserController(
            mLibrary.Presets() + "/db.db3",
            {GetInstrumentName(GetCurrentInstrumentId()), GetInstrumentName(kOtherInstrument)}, "", true, true,
            &mPlaylistFile));
        mController = &mPresets.GetPresetBrowserController();
    }
    ~BrowserDuringTheFirstIndex() override
    {
        mBrowserBuilder.reset();
        mRoot->ClearSmartChildren();
        mPlaylistFile.Release(); // the controller waits for its update when it goes
    }

    void Build()
    {
        const std::string text = std::string("<rootnode>") + kBrowserConstants +
                                 "<components x=\"0\" y=\"0\" w=\"900\" h=\"640\">" + kBrowserPanel +
                                 kSavePopupElement + "</components></rootnode>";
        WriteTextFile(mFiles.Path() + "/browser.xml", text);
        mBrowserBuilder = std::make_unique<BrowserBuilder>(&mPresets, mRoot.get());
        ASSERT_TRUE(mBrowserBuilder->BuildUI(mFiles.Path() + "/browser.xml", "", false)) << BuildError();
        mList = dynamic_cast<PresetBrowserResultList*>(mBrowserBuilder->GetSmartComponent("PRL Body"));
        ASSERT_NE(mList, nullptr);
        ASSERT_NE(mList->findParentComponentOfClass<juce::Viewport>(), nullptr);
    }

    /** Runs the message loop, the controller's update poll included, until `done`. */
    bool PollUntil(const std::function<bool()>& done, int timeoutMs = 20000)
    {
        return PumpUntil(
            [&] {
                mController->timerCallback(PresetBrowserController::kUpdateTimer);
                return done();
            },
            timeoutMs);
    }

    /** The first result row of the preset file `path`, or -1. */
    int RowOf(const std::string& path) const
    {
        const std::vector<PresetResult>& results = mController->GetResults();
        for (std::size_t i = 0; i < results.size(); ++i)
            if (results[i].path == path)
                return static_cast<int>(i);
        return -1;
    }

    PresetLibrary mLibrary;
    HeldPlaylistFile mPlaylistFile;
    IPresetManager mPresets;
    PresetBrowserController* mController = nullptr;
    std::unique_ptr<BrowserBuilder> mBrowserBuilder;
    /** The result list, in its scroll view. */
    PresetBrowserResultList* mList = nullptr;
};

using PresetBrowserFirstIndexOnDisplay = BrowserDuringTheFirstIndex;

TEST_F(PresetBrowserFirstIndexOnDisplay, ARowClickedWhileTheIndexRunsLoadsThePresetItShowed)
{
    std::size_t own = 0; // this product's presets: the factory pack
    for (const auto& entry : boost::filesystem::recursive_directory_iterator(
             mLibrary.Presets() + "/" + GetInstrumentDisplayName(GetCurrentInstrumentId())))
        own += boost::filesystem::is_regular_file(entry.status()) && entry.path().filename().string()[0] != '.' ? 1 : 0;
    ASSERT_TRUE(PumpUntil([&] { return mPlaylistFile.Reached(); })) << "the index holds after its own presets";
    ASSERT_NO_FATAL_FAILURE(Build());
    Show();
    OnDisplay::SettleWindow(*mRoot, {800, 620}); // an empty place below the playlists
    ASSERT_TRUE(PollUntil([&] { return mList->GetRows().size() == own; })) << mList->GetRows().size();
    ASSERT_TRUE(mController->IsUpdatePending()) << "the index still runs";

    // A row in the middle of the view, as the list shows it.
    const int rh = mList->RowHeight();
    const int row = mList->findParentComponentOfClass<juce::Viewport>()->getViewPositionY() / rh + 4;
    ASSERT_LT(row, static_cast<int>(own));
    const std::string shown = mList->GetRows()[static_cast<std::size_t>(row)].mName;
    const std::string path = mController->GetResults()[static_cast<std::size_t>(row)].path;
    Screenshot(*mRoot, "browser_first_index_held");
    OnDisplay::Click(OnScreen(*mList, 40, row * rh + rh / 2));
    ASSERT_TRUE(PumpUntil([&] { return !mController->GetModel().mCurrentPresetPath.empty(); })) << "the click loads";
    EXPECT_EQ(mController->GetModel().mCurrentPresetPath, path) << "the preset of the row clicked, " << shown;
    EXPECT_EQ(mController->GetModel().mCurrentPreset.mName, shown);

    // The index goes on: the other instrument's presets join the list, the chosen preset stays
    // chosen, selected in its new row.
    mPlaylistFile.Release();
    ASSERT_TRUE(PollUntil([&] {
        return !mController->IsUpdatePending() && mList->GetRows().size() == own + kOtherPresets;
    })) << mList->GetRows().size();
    const int now = RowOf(path);
    EXPECT_NE(now, row) << "the rows were replaced under the click";
    EXPECT_EQ(mController->GetModel().mCurrentPresetPath, path);
    EXPECT_EQ(mList->GetSelection(), std::vector<int>{now});
    Screenshot(*mRoot, "browser_first_index_complete");
}

} // namespace
