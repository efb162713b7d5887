// The preset browser of the plug-in's editor in a stock host under Xvfb, used as a person would
// through XTest: the browser page lists the factory pack, a click on a row loads that preset (the
// sound and the host-visible values change), the toolbar steps to the next and previous presets,
// and a change saved under a new name through the save form is a user preset that is listed and
// loads again in a new instance, and a user bank exported to an archive imports back. Controls are
// found by their titles in the editor description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "vst3host/EditorLayout.h"
#include "vst3host/HostedEditorTestSupport.h"

namespace {

constexpr int kRowHeight = 22;
constexpr int kScreenW = 1024, kScreenH = 768;

/** The bounding box of the screen pixels that differ from `before` now, those in `ignored` left out. */
juce::Rectangle<int> ChangedArea(const ScreenGrab::Pixels& before, const std::vector<juce::Rectangle<int>>& ignored)
{
    const ScreenGrab::Pixels now = ScreenGrab::Grab(0, 0, before.width, before.height);
    int left = now.width, top = now.height, right = -1, bottom = -1;
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x)
            if (now.At(x, y) != before.At(x, y) &&
                std::none_of(ignored.begin(), ignored.end(), [&](const juce::Rectangle<int>& area) {
                    return area.contains(x, y);
                })) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>(left, top, right - left + 1, bottom - top + 1);
}

using Values = std::map<std::string, float>;

Values HostValues(juce::AudioPluginInstance& instance)
{
    Values values;
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        values[parameter->getName(1024).toStdString()] = parameter->getValue();
    return values;
}

int Differences(const Values& a, const Values& b)
{
    int count = 0;
    for (const auto& [name, value] : a)
        count += b.count(name) != 0 && std::abs(b.at(name) - value) > 1e-6f ? 1 : 0;
    return count;
}

/** A held middle C over a few blocks, as one mono signal. */
std::vector<float> Render(juce::AudioPluginInstance& instance)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, BundleTest::kBlock);
    for (int block = 0; block < 24; ++block) {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
        if (block == 20)
            midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
        buffer.clear();
        instance.processBlock(buffer, midi);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            out.push_back(buffer.getSample(0, i));
    }
    return out;
}

double Distance(const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

/** The files below `folder` whose name starts with `stem`. */
std::vector<std::string> FilesNamed(const std::string& folder, const std::string& stem)
{
    std::vector<std::string> found;
    for (const auto& entry : boost::filesystem::recursive_directory_iterator(folder))
        if (boost::filesystem::is_regular_file(entry.status()) && entry.path().filename().string().rfind(stem, 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

/** What the process writes to its standard output while this lives (the plug-in's log goes
    there), kept in a temporary file that Text() reads at any time; written on to the real standard
    output when this ends, so the test's own output is kept. */
class StandardOutputLog
{
public:
    StandardOutputLog() : mFile(std::tmpfile())
    {
        Flush();
        mSaved = dup(STDOUT_FILENO);
        if (mFile != nullptr && mSaved >= 0)
            dup2(fileno(mFile), STDOUT_FILENO);
    }
    ~StandardOutputLog()
    {
        const std::string text = Text();
        if (mSaved >= 0) {
            dup2(mSaved, STDOUT_FILENO);
            close(mSaved);
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        if (mFile != nullptr)
            std::fclose(mFile);
    }
    StandardOutputLog(const StandardOutputLog&) = delete;
    StandardOutputLog& operator=(const StandardOutputLog&) = delete;

    std::string Text() const
    {
        Flush();
        std::string text;
        struct stat status {};
        if (mFile == nullptr || fstat(fileno(mFile), &status) != 0)
            return text;
        text.resize(static_cast<std::size_t>(status.st_size));
        const ssize_t read = pread(fileno(mFile), text.data(), text.size(), 0);
        text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
        return text;
    }

    std::size_t Count(const std::string& line) const
    {
        const std::string text = Text();
        std::size_t count = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }

private:
    static void Flush()
    {
        std::cout.flush();
        std::fflush(stdout);
    }
    std::FILE* mFile;
    int mSaved = -1;
};

class HostedBrowserOnDisplay : public HostedEditorTest
{
protected:
    /** The plug-in's log, with its preset notices on (a log.conf in the user's data folder), is
        watched from before the plug-in loads. */
    void SetUp() override
    {
        const std::string folder = mHome.Path() + "/.local/share/Velmora/harven_vst3";
        boost::filesystem::create_directories(folder);
        std::ofstream(folder + "/log.conf") << "preset notice\n";
        mLog = std::make_unique<StandardOutputLog>();
        HostedEditorTest::SetUp();
    }

    void TearDown() override
    {
        HostedEditorTest::TearDown();
        mLog.reset();
    }

    /** Waits until the `instances`-th instance made in this test has collected its index update
        and refreshed its browser: from then on the list shows its final rows. */
    bool IndexComplete(std::size_t instances = 1) const
    {
        const bool complete = PumpUntil(
            [&] { return mLog->Count(Velmora::JuceVelmoraLib::PresetBrowserController::kIndexCompleteLine) >= instances; },
            30000);
        if (!complete)
            ADD_FAILURE() << "no index completed for instance " << instances;
        return complete;
    }

    /** Clicks the element of that title (at `dx`, `dy` from its top left, its centre by default),
        taken by the editor's toolkit when this returns; what it brings about shows later. */
    void Click(const std::string& title, int dx = -1, int dy = -1)
    {
        const juce::Point<int> at = ScreenPoint(title, dx, dy);
        ASSERT_FALSE(EditorLayout::Bounds(title).isEmpty()) << title;
        OnDisplay::Click(at);
    }

    juce::Point<int> ScreenPoint(const std::string& title, int dx = -1, int dy = -1) const
    {
        const juce::Rectangle<int> bounds = EditorLayout::Bounds(title);
        return mEditor->getScreenPosition() + bounds.getPosition() +
               juce::Point<int>(dx < 0 ? bounds.getWidth() / 2 : dx, dy < 0 ? bounds.getHeight() / 2 : dy);
    }

    /** Clicks the element until `done` answers true: a second click when the first brought nothing
        within three seconds (a step the toolbar was not ready to take). */
    bool ClickUntil(const std::string& title, const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            Click(title);
            if (PumpUntil(done, 3000))
                return true;
        }
        return false;
    }

    /** The host's values once a change (a preset's load) has reached them all: the same on two
        reads with the toolkits' messages handled between them. */
    Values StillValues()
    {
        Values last = HostValues(*mInstance);
        PumpUntil([&] {
            OnDisplay::Settle();
            Values now = HostValues(*mInstance);
            const bool same = now == last;
            last = std::move(now);
            return same;
        });
        return last;
    }

    /** Clicks result row `row` and waits until the preset it loads changes the host's values. The
        list is filled and refreshed on the browser's own timers (its database update is collected
        there), which may be after its page shows: the click waits until the instance's index is
        complete, so the list holds its final rows, and then until the row is painted and the list
        still (its last refresh painted). */
    bool LoadRow(int row)
    {
        if (!IndexComplete())
            return false;
        const juce::Rectangle<int> list = ScreenBounds("PRL Body");
        const juce::Rectangle<int> line = list.withTrimmedTop(row * kRowHeight).withHeight(kRowHeight);
        if (!PumpUntil([&] {
                const std::vector<std::uint32_t> shown = ScreenPixels(line);
                return std::any_of(shown.begin(), shown.end(), [&](std::uint32_t p) { return p != shown.front(); });
            }) ||
            !WaitUntilStill(list))
            return false;
        const Values before = HostValues(*mInstance);
        ClickRow(row);
        return PumpUntil([&] { return Differences(before, HostValues(*mInstance)) > 0; });
    }

    /** True while the result list shows one row: everything below its first row is one colour. */
    bool OnlyTheFirstRowShows() const
    {
        const juce::Rectangle<int> list = ScreenBounds("PRL Body");
        const std::vector<std::uint32_t> below =
            ScreenPixels(list.withTrimmedTop(kRowHeight + 2).reduced(2));
        return !below.empty() && std::all_of(below.begin(), below.end(), [&](std::uint32_t p) { return p == below.front(); });
    }

    /** The screen area that differs from `before` now, leaving out the header's meters, which
        move on their own (the processor load changes all the time). */
    juce::Rectangle<int> ChangedArea(const ScreenGrab::Pixels& before) const
    {
        return ::ChangedArea(before, {ScreenBounds("CPU Meter"), ScreenBounds("Output Meter")});
    }

    /** Clicks result row `row` of the browser's list. */
    void ClickRow(int row) { Click("PRL Body", 40, row * kRowHeight + kRowHeight / 2); }

    /** Waits until the screen area changes from what it shows now once `action` ran. */
    static bool ChangesAfter(juce::Rectangle<int> area, const std::function<void()>& action)
    {
        const std::vector<std::uint32_t> before =
            ScreenGrab::Grab(area.getX(), area.getY(), area.getWidth(), area.getHeight()).rgb;
        action();
        return PumpUntil([&] {
            return ScreenGrab::Grab(area.getX(), area.getY(), area.getWidth(), area.getHeight()).rgb != before;
        });
    }

    /** Opens the menu of the element of that title and clicks its `item`-th entry (from 1): the menu
        opens below the element, its entries 22 pixels high. */
    void ChooseMenuItem(const std::string& title, int item)
    {
        const juce::Rectangle<int> bounds = EditorLayout::Bounds(title) + mEditor->getScreenPosition();
        const juce::Point<int> entry(bounds.getX() + 40, bounds.getBottom() + 12 + (item - 1) * kRowHeight);
        ASSERT_TRUE(OpenMenu(ScreenPoint(title), {entry.x - 20, entry.y - 4, 40, 8})) << "the menu opens";
        OnDisplay::Click({entry.x, entry.y});
    }

    /** Runs `open`, which brings up a question in a window of its own, and answers it with its Ok
        button (at the bottom right of that window). The pointer should rest where `open` clicks, so
        that only the question changes the screen. */
    bool ConfirmWithOk(const std::function<void()>& open)
    {
        const ScreenGrab::Pixels before = ScreenGrab::Grab(0, 0, kScreenW, kScreenH);
        open();
        juce::Rectangle<int> question;
        if (!PumpUntil([&] { return !(question = ChangedArea(before)).isEmpty(); }))
            return false;
        WaitUntilStill({0, 0, kScreenW, kScreenH}, EditorMeters());
        question = ChangedArea(before);
        OnDisplay::Click({question.getRight() - 61, question.getBottom() - 17});
        return true;
    }

    /** "Save As..." from the settings menu, the name typed into the save form, Ok; true once the
        preset's file is there. */
    bool SaveCurrentAs(const std::string& name)
    {
        // A menu click that a busy display drops leaves the menu open: it is closed and chosen again.
        bool shown = false;
        for (int attempt = 0; attempt < 2 && !shown; ++attempt) {
            if (attempt > 0)
                OnDisplay::Tap("Escape");
            shown = ChangesAfter(ScreenBounds("Save Title"), [&] { ChooseMenuItem("Toolbar_Settings_Button", 2); });
        }
        if (!shown)
            return false;
        Click("Save Preset Name Editor");
        SelectAll();
        Type(name);
        WaitUntilEditorStill();
        SaveScreenshot(GrabEditor(), "harven_browser_save_form.png");
        Click("Save Buttons Ok");
        return PumpUntil([&] { return FilesNamed(mHome.Path(), name).size() == 1; });
    }

    /** Names `path` in the file chooser that covers `dialog` (found as the area the chooser
        changed; its left and bottom edges are the chooser's) and confirms it: the first return
        moves the chooser to the file's folder, the second takes the file. */
    void ChooseFile(const juce::Rectangle<int>& dialog, const std::string& path)
    {
        OnDisplay::Click({dialog.getX() + 300, dialog.getBottom() - 62});
        SelectAll();
        Type(path);
        OnDisplay::Tap("Return");
        OnDisplay::Tap("Return");
    }

    /** The information panel's Delete, confirmed. */
    void DeleteSelection()
    {
        const juce::Rectangle<int> button = ScreenBounds("delete cancel preset button");
        OnDisplay::Move(button.getCentre());
        WaitUntilStill(button);
        ASSERT_TRUE(ConfirmWithOk([&] { Click("delete cancel preset button"); })) << "the question opens";
    }

    /** The element's bounds on the screen. */
    juce::Rectangle<int> ScreenBounds(const std::string& title) const
    {
        return EditorLayout::Bounds(title) + mEditor->getScreenPosition();
    }

    static void SelectAll()
    {
        OnDisplay::Key("Control_L", true);
        OnDisplay::Tap("a");
        OnDisplay::Key("Control_L", false);
    }

    static void Type(const std::string& text) { OnDisplay::Type(text); }

    std::unique_ptr<StandardOutputLog> mLog;

    /** The pixels of the element of that title. */
    std::vector<std::uint32_t> Pixels(const std::string& title) const
    {
        const juce::Rectangle<int> bounds =
            EditorLayout::Bounds(title) + mEditor->getScreenPosition();
        return ScreenGrab::Grab(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight()).rgb;
    }
};

TEST_F(HostedBrowserOnDisplay, PickingAPresetLoadsItAndTheToolbarStepsThroughTheList)
{
    ASSERT_NE(OpenEditor(), nullptr);
    ASSERT_TRUE(ShowTab("Browser Tab"));
    WaitUntilEditorStill();
    SaveScreenshot(GrabEditor(), "harven_browser.png");

    const std::vector<float> startSound = Render(*mInstance);
    const std::vector<std::uint32_t> nameBefore = Pixels("Toolbar_Preset_Preset");
    EXPECT_TRUE(LoadRow(3)) << "the chosen preset's values reach the host";
    const Values picked = StillValues();
    EXPECT_GT(Distance(startSound, Render(*mInstance)), 0.01) << "and its sound";
    EXPECT_TRUE(PumpUntil([&] { return Pixels("Toolbar_Preset_Preset") != nameBefore; })) << "the toolbar names it";
    SaveScreenshot(GrabEditor(), "harven_browser_picked.png");

    EXPECT_TRUE(ClickUntil("Toolbar_Preset_Next", [&] { return Differences(picked, HostValues(*mInstance)) > 0; }))
        << "next loads the following row";
    const Values next = StillValues();
    EXPECT_TRUE(ClickUntil("Toolbar_Preset_Previous", [&] { return Differences(next, HostValues(*mInstance)) > 0; }))
        << "previous loads another preset";
    EXPECT_TRUE(PumpUntil([&] { return Differences(picked, HostValues(*mInstance)) == 0; }))
        << "and it is the picked one";
    SaveScreenshot(GrabEditor(), "harven_browser_previous.png");
}

TEST_F(HostedBrowserOnDisplay, AChangeSavedUnderANewNameIsAUserPresetListedAfterARestart)
{
    ASSERT_NE(OpenEditor(), nullptr);
    ASSERT_TRUE(ShowTab("Browser Tab"));
    ASSERT_TRUE(LoadRow(3));
    StillValues();
    juce::AudioProcessorParameter* width = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "Patch1_OSC1_WIDTH");
    ASSERT_NE(width, nullptr);
    // Set on the message thread, the value reaches the edit controller before this returns.
    width->setValue(0.77f);
    OnDisplay::Settle();

    // "..." opens the settings menu below it; "Save As..." is its second item, and the form asks for
    // the new name with its name field focused.
    ASSERT_TRUE(SaveCurrentAs("wide split")) << "one user preset file";
    WaitUntilEditorStill();
    SaveScreenshot(GrabEditor(), "harven_browser_saved.png");
    const std::vector<std::string> files = FilesNamed(mHome.Path(), "wide split");
    EXPECT_NE(files.front().find("/User/"), std::string::npos) << files.front();

    // A new instance lists it: searching its name leaves it as the first row, which loads the change.
    CloseEditor();
    mInstance.reset();
    mInstance = Create();
    ASSERT_NE(mInstance, nullptr);
    ASSERT_NE(OpenEditor(), nullptr);
    width = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "Patch1_OSC1_WIDTH");
    width->setValue(0.0f);
    OnDisplay::Settle();
    ASSERT_TRUE(ShowTab("Browser Tab"));
    ASSERT_TRUE(IndexComplete(2)) << "the new instance lists what its index found";
    Click("searchbar");
    EXPECT_TRUE(ChangesAfter(ScreenBounds("PRL Body"), [&] { Type("wide spl"); })) << "the search narrows the list";
    EXPECT_TRUE(PumpUntil([&] { return OnlyTheFirstRowShows(); })) << "to the one preset of that name";
    ClickRow(0);
    PumpUntil([&] { return std::abs(width->getValue() - 0.77f) < 1e-3f; });
    SaveScreenshot(GrabEditor(), "harven_browser_found_after_restart.png");
    EXPECT_NEAR(width->getValue(), 0.77f, 1e-3f);

    // The information panel renames it: Edit, a new name, Save.
    Click("edit save preset view button");
    Click("Preset Name Editor");
    SelectAll();
    Type("wide renamed");
    Click("edit save preset view button");
    ASSERT_TRUE(PumpUntil([&] { return FilesNamed(mHome.Path(), "wide renamed").size() == 1; })) << "renamed";
    SaveScreenshot(GrabEditor(), "harven_browser_renamed.png");
    EXPECT_TRUE(FilesNamed(mHome.Path(), "wide split").empty());

    // And deletes it once the question is answered with Ok.
    // (The pointer rests on the button first, so its hover look is no part of the change.)
    DeleteSelection();
    EXPECT_TRUE(PumpUntil([&] { return FilesNamed(mHome.Path(), "wide renamed").empty(); })) << "deleted";
    SaveScreenshot(GrabEditor(), "harven_browser_deleted.png");
}

// A button that acts keeps no state: after its click it shows as before, not lit in the accent
// colour (the save form's Cancel lit the next time the form opens, Clear Filters lit with no
// filter set).
TEST_F(HostedBrowserOnDisplay, ItsActionButtonsAreNotLeftLitByTheirClick)
{
    ASSERT_NE(OpenEditor(), nullptr);
    ASSERT_TRUE(ShowTab("Browser Tab"));
    // Off the button, the pointer leaves it its own look; the corner pixel is its background.
    const auto lit = [&](const std::string& title) {
        OnDisplay::Move(ScreenPoint("Product Name"));
        WaitUntilEditorStill();
        const juce::Rectangle<int> button = ScreenBounds(title);
        return ScreenPixels({button.getX() + 6, button.getY() + 4, 1, 1}).front() == kTabLit;
    };
    Click("clear_filter_button");
    EXPECT_FALSE(lit("clear_filter_button"));

    const auto openForm = [&] {
        return ChangesAfter(ScreenBounds("Save Title"), [&] { ChooseMenuItem("Toolbar_Settings_Button", 2); });
    };
    ASSERT_TRUE(openForm()) << "the save form opens";
    ASSERT_TRUE(ChangesAfter(ScreenBounds("Save Title"), [&] { Click("Save Buttons Cancel"); })) << "Cancel closes it";
    ASSERT_TRUE(openForm()) << "the save form opens again";
    EXPECT_FALSE(lit("Save Buttons Cancel"));
    const juce::Rectangle<int> type = ScreenBounds("Save Type Selector button");
    ASSERT_TRUE(OpenMenu(ScreenPoint("Save Type Selector button"), {type.getX() - 60, type.getBottom() + 8, 40, 8}))
        << "the types list opens";
    OnDisplay::Tap("Escape");
    EXPECT_FALSE(lit("Save Type Selector button"));
    SaveScreenshot(GrabEditor(), "harven_browser_save_form_again.png");
    Click("Save Buttons Cancel");
}

TEST_F(HostedBrowserOnDisplay, ABankExportedToAnArchiveImportsBackAsUserPresets)
{
    ASSERT_NE(OpenEditor(), nullptr);
    ASSERT_TRUE(ShowTab("Browser Tab"));
    ASSERT_TRUE(LoadRow(3));
    StillValues();
    // Only the user's own banks are offered for export: a change saved under a new name makes one.
    ASSERT_TRUE(SaveCurrentAs("night one"));
    WaitUntilEditorStill();

    // "Export Bank" (the fifth entry) opens the banks of the loaded preset's instrument beside it.
    const juce::Rectangle<int> button = ScreenBounds("Toolbar_Settings_Button");
    const juce::Point<int> exportBank(button.getX() + 40, button.getBottom() + 12 + 4 * kRowHeight);
    // The areas that change are found by comparing screens: no name bubble may come or go between
    // them (the one the settings button shows under the pointer goes once it is clicked).
    ASSERT_TRUE(BubbleGone());
    const ScreenGrab::Pixels menuClosed = ScreenGrab::Grab(0, 0, kScreenW, kScreenH);
    ASSERT_TRUE(OpenMenu(ScreenPoint("Toolbar_Settings_Button"), {exportBank.x - 20, exportBank.y - 4, 40, 8}));
    ASSERT_TRUE(BubbleGone(1)) << "the menu alone";
    WaitUntilStill({0, 0, kScreenW, kScreenH}, EditorMeters());
    const juce::Rectangle<int> menu = ChangedArea(menuClosed);
    const ScreenGrab::Pixels menuOpen = ScreenGrab::Grab(0, 0, kScreenW, kScreenH);
    OnDisplay::Move({exportBank.x, exportBank.y});
    OnDisplay::Move({exportBank.x + 10, exportBank.y});
    // The banks open beside the menu, past its right edge. The entry lights first and the toolkit
    // opens its banks only on a later look at the pointer (100 ms on at the least), so a still
    // screen with the entry lit is not yet the banks: the wait is for a change outside the menu.
    ASSERT_TRUE(PumpUntil([&] { return ChangedArea(menuOpen).getRight() > menu.getRight(); }))
        << "the banks open beside the entry";
    WaitUntilStill({0, 0, kScreenW, kScreenH}, EditorMeters());
    SaveScreenshot(ScreenGrab::Grab(0, 0, kScreenW, kScreenH), "harven_export_menu.png");
    const juce::Rectangle<int> banks = ChangedArea(menuOpen).withLeft(menu.getRight());
    ASSERT_FALSE(banks.isEmpty()) << "the banks open beside the entry";
    // A menu opened beside takes no release in its first 250 ms either, and nothing shows when
    // those are over: this wait is a time.
    Pump(300);
    // The pointer rests on the bank first, so its hover look is no part of the chooser's change.
    // The toolkit's menu triggers the entry it has lit from the pointer's motion, so the press
    // waits until the bank shows lit.
    ASSERT_TRUE(ChangesAfter(banks, [&] { OnDisplay::Move({banks.getRight() - 40, banks.getCentreY()}); }))
        << "the bank under the pointer lights";
    WaitUntilStill(banks);
    const ScreenGrab::Pixels beforeChooser = ScreenGrab::Grab(0, 0, kScreenW, kScreenH);
    OnDisplay::Press();
    OnDisplay::Release();
    juce::Rectangle<int> chooser;
    ASSERT_TRUE(PumpUntil([&] { return !(chooser = ChangedArea(beforeChooser)).isEmpty(); })) << "the file chooser opens";
    WaitUntilStill({0, 0, kScreenW, kScreenH}, EditorMeters());
    SaveScreenshot(ScreenGrab::Grab(0, 0, kScreenW, kScreenH), "harven_browser_export_chooser.png");
    const std::string archive = mHome.Path() + "/night.h3p";
    ChooseFile(ChangedArea(beforeChooser), archive);
    ASSERT_TRUE(PumpUntil([&] { return boost::filesystem::exists(archive); })) << "the bank is written";

    // With the user preset gone, importing the archive brings it back into the user folder.
    DeleteSelection();
    ASSERT_TRUE(PumpUntil([&] { return FilesNamed(mHome.Path() + "/.local", "night one").empty(); })) << "deleted";
    const ScreenGrab::Pixels beforeImport = ScreenGrab::Grab(0, 0, kScreenW, kScreenH);
    ChooseMenuItem("Toolbar_Settings_Button", 3);
    juce::Rectangle<int> importer;
    ASSERT_TRUE(PumpUntil([&] { return !(importer = ChangedArea(beforeImport)).isEmpty(); })) << "the file chooser opens";
    WaitUntilStill({0, 0, kScreenW, kScreenH}, EditorMeters());
    ChooseFile(ChangedArea(beforeImport), archive);
    ASSERT_TRUE(PumpUntil([&] { return FilesNamed(mHome.Path() + "/.local", "night one").size() == 1; }))
        << "imported";
    EXPECT_NE(FilesNamed(mHome.Path() + "/.local", "night one").front().find("/User/"), std::string::npos);
    WaitUntilEditorStill();
    SaveScreenshot(GrabEditor(), "harven_browser_imported.png");
}

} // namespace
