// The MIDI configuration menu of the toolbar over the real edit controller's assignment manager:
// the menu's items follow the configurations, a choice makes one current, saving copies the
// current one under a new name, deleting removes it, and the file pattern follows the extension.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "gui/GuiTestSupport.h"
#include "jucevelmoralib/src/Midi/VelmoraToolbarMidiConfig.h"
#include "jucevelmoralib/widgets/XTestInput.h"

namespace {

using namespace GuiTest;
using Velmora::JuceVelmoraLib::VelmoraToolbarMidiConfig;

struct Item
{
    int id;
    std::string text;
    bool enabled;
    bool ticked;
};

std::vector<Item> ItemsOf(const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.itemID != 0)
            items.push_back({item.itemID, item.text.toStdString(), item.isEnabled, item.isTicked});
    }
    return items;
}

const char* const kToolbar = R"(
    <toolbar_midiconfig title="midi" x="0" y="0" w="200" h="40" extension="hmc">
      <button title="Toolbar_MidiConfig_MidiMenu" x="0" y="0" w="40" h="40"/>
    </toolbar_midiconfig>)";

TEST_F(EditorTest, TheMidiConfigurationMenuFollowsTheManager)
{
    ASSERT_TRUE(Build(kToolbar)) << mLog.Text();
    auto* toolbar = Get<VelmoraToolbarMidiConfig>("midi");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->FilePattern(), "*.hmc");
    BaseController& controller = *mHosted.controller;
    for (const std::string& name : controller.GetMidiConfigNames())
        controller.DeleteMidiConfig(name);

    // No configuration: delete and export are off, no list.
    std::vector<Item> items = ItemsOf(toolbar->BuildMenu());
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "Save Current Config... ");
    EXPECT_FALSE(items[1].enabled);
    EXPECT_TRUE(items[2].enabled);
    EXPECT_FALSE(items[3].enabled);

    toolbar->SaveCurrentConfigAs("A");
    toolbar->SaveCurrentConfigAs("B");
    EXPECT_EQ(controller.GetCurrentMidiConfigName(), "B");
    items = ItemsOf(toolbar->BuildMenu());
    ASSERT_EQ(items.size(), 6u);
    EXPECT_TRUE(items[1].enabled);
    EXPECT_EQ(items[4].id, VelmoraToolbarMidiConfig::kFirstConfig);
    EXPECT_EQ(items[4].text, "A");
    EXPECT_FALSE(items[4].ticked);
    EXPECT_EQ(items[5].text, "B");
    EXPECT_TRUE(items[5].ticked);

    // Choosing A makes it current and tells every binding that all assignments changed.
    mHosted.peer->mValues.clear();
    toolbar->HandleMenuResult(VelmoraToolbarMidiConfig::kFirstConfig);
    EXPECT_EQ(controller.GetCurrentMidiConfigName(), "A");
    const auto sent = mHosted.peer->ValuesOf(static_cast<std::int32_t>(BaseController::kParamIdMidiAssignmentChanged));
    ASSERT_FALSE(sent.empty());
    ASSERT_EQ(sent.back().bytes.size(), 16u);
    std::int32_t record[4] = {};
    std::memcpy(record, sent.back().bytes.data(), sizeof(record));
    EXPECT_EQ(record[0], -1);
    EXPECT_EQ(record[1], -1);
    EXPECT_EQ(record[2], -1);
    EXPECT_EQ(record[3], 0);

    toolbar->DeleteCurrentConfig();
    EXPECT_FALSE(controller.HasMidiConfig("A"));
    EXPECT_TRUE(controller.HasMidiConfig("B"));
    toolbar->HandleMenuResult(0);
    toolbar->HandleMenuResult(VelmoraToolbarMidiConfig::kFirstConfig + 7); // no such entry
    EXPECT_TRUE(controller.HasMidiConfig("B"));
}

} // namespace

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace {

/** The name prompt and the questions are real windows: they need a display. */
class MidiConfigMenuOnDisplay : public EditorTest
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (xvfb-run)";
        mLock = std::make_unique<XTestInput::DisplayLock>();
        EditorTest::SetUp();
        mDelivery = std::make_unique<XTestInput::QueuedEventDelivery>();
    }
    ~MidiConfigMenuOnDisplay() override { DropEditor(); }

    static void Pump(int ms)
    {
        const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
        while (juce::Time::getMillisecondCounter() < end) {
            while (juce::dispatchNextMessageOnSystemQueue(true)) {
            }
            juce::Thread::sleep(5);
        }
    }

    /** Answers the open dialog with the button of `result`. */
    static void Answer(VelmoraToolbarMidiConfig& toolbar, int result)
    {
        ASSERT_NE(toolbar.GetOpenDialog(), nullptr);
        toolbar.GetOpenDialog()->exitModalState(result);
        Pump(100);
    }

    std::unique_ptr<XTestInput::DisplayLock> mLock;
    std::unique_ptr<XTestInput::QueuedEventDelivery> mDelivery;
};

TEST_F(MidiConfigMenuOnDisplay, SaveAsksForANameAndBeforeOverwritingDeleteAsksFirst)
{
    ASSERT_TRUE(Build(kToolbar)) << mLog.Text();
    auto* toolbar = Get<VelmoraToolbarMidiConfig>("midi");
    ASSERT_NE(toolbar, nullptr);
    mRoot->addToDesktop(0);
    mRoot->setVisible(true);
    BaseController& controller = *mHosted.controller;

    toolbar->HandleMenuResult(VelmoraToolbarMidiConfig::kSave);
    ASSERT_NE(toolbar->GetOpenDialog(), nullptr);
    toolbar->GetOpenDialog()->getTextEditor("midiconfig")->setText("Fresh");
    Answer(*toolbar, 1);
    EXPECT_TRUE(controller.HasMidiConfig("Fresh"));
    EXPECT_EQ(controller.GetCurrentMidiConfigName(), "Fresh");
    const int count = controller.GetMidiConfigNb();

    // The same name again: the question comes; overwriting replaces the configuration.
    toolbar->HandleMenuResult(VelmoraToolbarMidiConfig::kSave);
    Answer(*toolbar, 1);
    ASSERT_NE(toolbar->GetOpenDialog(), nullptr) << "the overwrite question";
    EXPECT_EQ(toolbar->GetOpenDialog()->getNumButtons(), 3) << "Cancel, Rename, Overwrite";
    Answer(*toolbar, 1);
    EXPECT_EQ(controller.GetMidiConfigNb(), count);
    EXPECT_EQ(toolbar->GetOpenDialog(), nullptr);

    // Delete asks first; cancel keeps the configuration, Ok removes it.
    toolbar->HandleMenuResult(VelmoraToolbarMidiConfig::kDelete);
    Answer(*toolbar, 0);
    EXPECT_TRUE(controller.HasMidiConfig("Fresh"));
    toolbar->HandleMenuResult(VelmoraToolbarMidiConfig::kDelete);
    Answer(*toolbar, 1);
    EXPECT_FALSE(controller.HasMidiConfig("Fresh"));
    mRoot->removeFromDesktop();
}

} // namespace
