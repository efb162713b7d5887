// The preset browser of the plug-in's editor in a stock host under Xvfb, used as a person would
// through XTest: the browser page lists the factory pack, a click on a row loads that preset (the
// sound and the host-visible values change), the toolbar steps to the next and previous presets,
// and a change saved under a new name through the save form is a user preset that is listed and
// loads again in a new instance, and a user bank exported to an archive imports back. Controls are
// found by their titles in the editor description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include <boost/filesystem.hpp>

#include "vst3host/EditorLayout.h"
#include "vst3host/HostedEditorTestSupport.h"

namespace {

constexpr int kRowHeight = 22;
constexpr int kScreenW = 1024, kScreenH = 768;

/** The bounding box of the screen pixels that differ from `before` now. */
juce::Rectangle<int> ChangedArea(const ScreenGrab::Pixels& before)
{
    const ScreenGrab::Pixels now = ScreenGrab::Grab(0, 0, before.width, before.height);
    int left = now.width, top = now.height, right = -1, bottom = -1;
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x)
            if (now.At(x, y) != before.At(x, y)) {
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

class HostedBrowserOnDisplay : public HostedEditorTest
{
protected:
    /** Clicks the element of that title (at `dx`, `dy` from its top left, its centre by default). */
    void Click(const std::string& title, int dx = -1, int dy = -1, int wait = 500)
    {
        const juce::Rectangle<int> bounds = EditorLayout::Bounds(title);
        ASSERT_FALSE(bounds.isEmpty()) << title;
        const juce::Point<int> at = mEditor->getScreenPosition() + bounds.getPosition() +
                                    juce::Point<int>(dx < 0 ? bounds.getWidth() / 2 : dx,
                                                     dy < 0 ? bounds.getHeight() / 2 : dy);
        OnDisplay::Click(at);
        // The editor answers in the bundle's own toolkit, which the host cannot see; the steps
        // that follow wait for what shows (pixels, values, files), this only spaces the clicks.
        Pump(wait);
    }

    /** Clicks the element until `done` answers true: a second click when the first brought nothing
        within three seconds (a step the toolbar was not ready to take). */
    bool ClickUntil(const std::string& title, const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            Click(title, -1, -1, 100);
            if (PumpUntil(done, 3000))
                return true;
        }
        return false;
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
        ASSERT_TRUE(ChangesAfter({entry.x - 20, entry.y - 4, 40, 8}, [&] { Click(title, -1, -1, 100); }))
            << "the menu opens";
        Pump(300);
        OnDisplay::Click({entry.x, entry.y});
        Pump(600);
    }

    /** Runs `open`, which brings up a question in a window of its own, and answers it with its Ok
        button (at the bottom right of that window). The pointer should rest where `open` clicks, so
        that only the question changes the screen. */
    static bool ConfirmWithOk(const std::function<void()>& open)
    {
        const ScreenGrab::Pixels before = ScreenGrab::Grab(0, 0, kScreenW, kScreenH);
        open();
        juce::Rectangle<int> question;
        if (!PumpUntil([&] { return !(question = ChangedArea(before)).isEmpty(); }))
            return false;
        Pump(500);
        question = ChangedArea(before);
        OnDisplay::Click({question.getRight() - 61, question.getBottom() - 17});
        Pump(300);
        return true;
    }

    /** "Save As..." from the settings menu, the name typed into the save form, Ok; true once the
        preset's file is there. */
    bool SaveCurrentAs(const std::string& name)
    {
        // A menu click that a busy display drops leaves the menu open: it is closed and chosen again.
        bool shown = false;
        for (int attempt = 0; attempt < 2 && !shown; ++attempt) {
            if (attempt > 0) {
                OnDisplay::Tap("Escape");
                Pump(500);
            }
            shown = ChangesAfter(ScreenBounds("Save Title"), [&] { ChooseMenuItem("Toolbar_Settings_Button", 2); });
        }
        if (!shown)
            return false;
        Pump(500);
        Click("Save Preset Name Editor");
        SelectAll();
        Type(name);
        Pump(300);
        SaveScreenshot(GrabEditor(), "harven_browser_save_form.png");
        Click("Save Buttons Ok", -1, -1, 300);
        return PumpUntil([&] { return FilesNamed(mHome.Path(), name).size() == 1; });
    }

    /** Names `path` in the file chooser that covers `dialog` (found as the area the chooser
        changed; its left and bottom edges are the chooser's) and confirms it: the first return
        moves the chooser to the file's folder, the second takes the file. */
    void ChooseFile(const juce::Rectangle<int>& dialog, const std::string& path)
    {
        OnDisplay::Click({dialog.getX() + 300, dialog.getBottom() - 62});
        Pump(300);
        SelectAll();
        Type(path);
        for (int i = 0; i < 2; ++i) {
            OnDisplay::Tap("Return");
            Pump(600);
        }
    }

    /** The information panel's Delete, confirmed. */
    void DeleteSelection()
    {
        const juce::Point<int> del = ScreenBounds("delete cancel preset button").getCentre();
        OnDisplay::Move({del.x, del.y});
        Pump(500);
        ASSERT_TRUE(ConfirmWithOk([&] { Click("delete cancel preset button", -1, -1, 300); })) << "the question opens";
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
    Click("Browser Tab");
    SaveScreenshot(GrabEditor(), "harven_browser.png");

    const Values start = HostValues(*mInstance);
    const std::vector<float> startSound = Render(*mInstance);
    const std::vector<std::uint32_t> nameBefore = Pixels("Toolbar_Preset_Preset");
    ClickRow(3);
    EXPECT_TRUE(PumpUntil([&] { return Differences(start, HostValues(*mInstance)) > 0; }))
        << "the chosen preset's values reach the host";
    Pump(300);
    const Values picked = HostValues(*mInstance);
    EXPECT_GT(Distance(startSound, Render(*mInstance)), 0.01) << "and its sound";
    EXPECT_NE(Pixels("Toolbar_Preset_Preset"), nameBefore) << "the toolbar names it";
    SaveScreenshot(GrabEditor(), "harven_browser_picked.png");

    EXPECT_TRUE(ClickUntil("Toolbar_Preset_Next", [&] { return Differences(picked, HostValues(*mInstance)) > 0; }))
        << "next loads the following row";
    Pump(300);
    const Values next = HostValues(*mInstance);
    EXPECT_TRUE(ClickUntil("Toolbar_Preset_Previous", [&] { return Differences(next, HostValues(*mInstance)) > 0; }))
        << "previous loads another preset";
    EXPECT_TRUE(PumpUntil([&] { return Differences(picked, HostValues(*mInstance)) == 0; }))
        << "and it is the picked one";
    SaveScreenshot(GrabEditor(), "harven_browser_previous.png");
}

TEST_F(HostedBrowserOnDisplay, AChangeSavedUnderANewNameIsAUserPresetListedAfterARestart)
{
    ASSERT_NE(OpenEditor(), nullptr);
    Click("Browser Tab");
    ClickRow(3);
    Pump(600);
    juce::AudioProcessorParameter* width = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "Patch1_OSC1_WIDTH");
    ASSERT_NE(width, nullptr);
    width->setValue(0.77f);
    Pump(600);

    // "..." opens the settings menu below it; "Save As..." is its second item, and the form asks for
    // the new name with its name field focused.
    ASSERT_TRUE(SaveCurrentAs("wide split")) << "one user preset file";
    Pump(500);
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
    Pump(300);
    Click("Browser Tab");
    Click("searchbar");
    EXPECT_TRUE(ChangesAfter(ScreenBounds("PRL Body"), [&] { Type("wide spl"); })) << "the search narrows the list";
    Pump(500);
    ClickRow(0);
    PumpUntil([&] { return std::abs(width->getValue() - 0.77f) < 1e-3f; });
    SaveScreenshot(GrabEditor(), "harven_browser_found_after_restart.png");
    EXPECT_NEAR(width->getValue(), 0.77f, 1e-3f);

    // The information panel renames it: Edit, a new name, Save.
    Click("edit save preset view button");
    Click("Preset Name Editor");
    SelectAll();
    Type("wide renamed");
    Click("edit save preset view button", -1, -1, 300);
    ASSERT_TRUE(PumpUntil([&] { return FilesNamed(mHome.Path(), "wide renamed").size() == 1; })) << "renamed";
    SaveScreenshot(GrabEditor(), "harven_browser_renamed.png");
    EXPECT_TRUE(FilesNamed(mHome.Path(), "wide split").empty());

    // And deletes it once the question is answered with Ok.
    // (The pointer rests on the button first, so its hover look is no part of the change.)
    DeleteSelection();
    EXPECT_TRUE(PumpUntil([&] { return FilesNamed(mHome.Path(), "wide renamed").empty(); })) << "deleted";
    SaveScreenshot(GrabEditor(), "harven_browser_deleted.png");
}

TEST_F(HostedBrowserOnDisplay, ABankExportedToAnArchiveImportsBackAsUserPresets)
{
    ASSERT_NE(OpenEditor(), nullptr);
    Click("Browser Tab");
    ClickRow(3);
    Pump(600);
    // Only the user's own banks are offered for export: a change saved under a new name makes one.
    ASSERT_TRUE(SaveCurrentAs("night one"));
    Pump(500);

    // "Export Bank" (the fifth entry) opens the banks of the loaded preset's instrument beside it.
    const juce::Rectangle<int> button = ScreenBounds("Toolbar_Settings_Button");
    const juce::Point<int> exportBank(button.getX() + 40, button.getBottom() + 12 + 4 * kRowHeight);
    ASSERT_TRUE(ChangesAfter({exportBank.x - 20, exportBank.y - 4, 40, 8}, [&] { Click("Toolbar_Settings_Button", -1, -1, 100); }));
    Pump(300);
    const ScreenGrab::Pixels menuOpen = ScreenGrab::Grab(0, 0, kScreenW, kScreenH);
    OnDisplay::Move({exportBank.x, exportBank.y});
    Pump(800);
    OnDisplay::Move({exportBank.x + 10, exportBank.y});
    Pump(800);
    SaveScreenshot(ScreenGrab::Grab(0, 0, kScreenW, kScreenH), "harven_export_menu.png");
    const juce::Rectangle<int> banks = ChangedArea(menuOpen);
    ASSERT_FALSE(banks.isEmpty()) << "the banks open beside the entry";
    const ScreenGrab::Pixels beforeChooser = ScreenGrab::Grab(0, 0, kScreenW, kScreenH);
    OnDisplay::Click({banks.getRight() - 40, banks.getCentreY()});
    juce::Rectangle<int> chooser;
    ASSERT_TRUE(PumpUntil([&] { return !(chooser = ChangedArea(beforeChooser)).isEmpty(); })) << "the file chooser opens";
    Pump(800);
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
    Pump(800);
    ChooseFile(ChangedArea(beforeImport), archive);
    ASSERT_TRUE(PumpUntil([&] { return FilesNamed(mHome.Path() + "/.local", "night one").size() == 1; }))
        << "imported";
    EXPECT_NE(FilesNamed(mHome.Path() + "/.local", "night one").front().find("/User/"), std::string::npos);
    Pump(500);
    SaveScreenshot(GrabEditor(), "harven_browser_imported.png");
}

} // namespace
