// The MIDI configuration menu of the toolbar over the real edit controller's assignment manager:
// the menu's items follow the configurations, a choice makes one current, saving copies the
// current one under a new name, deleting removes it, and the file pattern follows the extension.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <boost/filesystem.hpp>

#include "gui/GuiTestSupport.h"
#include "jucevelmoralib/src/Midi/VelmoraToolbarMidiConfig.h"
#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "jucevelmoralib/widgets/XTestInput.h"
#include "wrapperlib/src/Params/PlugInSupport.h"

namespace {

using namespace GuiTest;
using Velmora::JuceVelmoraLib::ErrorMessageDialog;
using Velmora::JuceVelmoraLib::OkCancelDialog;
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

    /** The toolbar built into a root on the desktop (the dialogs centre on it); null when the
        build fails. */
    VelmoraToolbarMidiConfig* ShowToolbar()
    {
        if (!Build(kToolbar))
            return nullptr;
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        return Get<VelmoraToolbarMidiConfig>("midi");
    }

    /** Presses button `index` of the open dialog (0 "Cancel", 1 "Ok", 2 the one added). */
    static void Press(VelmoraToolbarMidiConfig& toolbar, std::size_t index)
    {
        OkCancelDialog* dialog = toolbar.GetOpenDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_LT(index, dialog->GetNbButtons());
        dialog->buttonClicked(dialog->GetButton(index));
        OnDisplay::Settle();
    }

    /** Types `name` into the open save dialog's name field. */
    static void Type(VelmoraToolbarMidiConfig& toolbar, const std::string& name)
    {
        ASSERT_NE(toolbar.GetOpenDialog(), nullptr);
        toolbar.GetOpenDialog()->GetTextEditor(0)->setText(name);
    }

    std::unique_ptr<XTestInput::DisplayLock> mLock;
    std::unique_ptr<XTestInput::QueuedEventDelivery> mDelivery;
};

TEST_F(MidiConfigMenuOnDisplay, SaveAsksForANameAndBeforeOverwritingDeleteAsksFirst)
{
    VelmoraToolbarMidiConfig* toolbar = ShowToolbar();
    ASSERT_NE(toolbar, nullptr) << mLog.Text();
    BaseController& controller = *mHosted.controller;

    // The save dialog: its window titled, the current name offered.
    toolbar->HandleMenuResult(VelmoraToolbarMidiConfig::kSave);
    OkCancelDialog* dialog = toolbar->GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsRunning());
    EXPECT_EQ(dialog->GetWindow()->getName(), "Save Current Config... ");
    EXPECT_EQ(dialog->GetTextEditor(0)->getText().toStdString(), controller.GetCurrentMidiConfigName());
    Type(*toolbar, "Fresh");
    Press(*toolbar, 1);
    EXPECT_TRUE(controller.HasMidiConfig("Fresh"));
    EXPECT_EQ(controller.GetCurrentMidiConfigName(), "Fresh");
    EXPECT_EQ(toolbar->GetOpenDialog(), nullptr) << "gone with its window";
    const int count = controller.GetMidiConfigNb();

    // The same name again: the dialog stays with the question and an "Overwrite" button, once
    // however often Ok is pressed; overwriting replaces the configuration.
    toolbar->HandleMenuResult(VelmoraToolbarMidiConfig::kSave);
    Type(*toolbar, "Fresh");
    Press(*toolbar, 1);
    Press(*toolbar, 1);
    ASSERT_NE(toolbar->GetOpenDialog(), nullptr) << "the overwrite question";
    EXPECT_EQ(toolbar->GetOpenDialog()->GetMessageLabel().getText(), "This config name is already in use. Overwrite ?");
    ASSERT_EQ(toolbar->GetOpenDialog()->GetNbButtons(), 3u) << "Cancel, Ok, Overwrite";
    EXPECT_EQ(toolbar->GetOpenDialog()->GetButton(2)->getButtonText(), "Overwrite");
    Press(*toolbar, 2);
    EXPECT_EQ(controller.GetMidiConfigNb(), count);
    EXPECT_EQ(toolbar->GetOpenDialog(), nullptr);

    // Delete asks first; cancel keeps the configuration, Ok removes it.
    toolbar->HandleMenuResult(VelmoraToolbarMidiConfig::kDelete);
    ASSERT_NE(toolbar->GetOpenDialog(), nullptr);
    EXPECT_EQ(toolbar->GetOpenDialog()->GetWindow()->getName(), "Delete Current Config");
    Press(*toolbar, 0);
    EXPECT_TRUE(controller.HasMidiConfig("Fresh"));
    EXPECT_EQ(toolbar->GetOpenDialog(), nullptr);
    toolbar->HandleMenuResult(VelmoraToolbarMidiConfig::kDelete);
    Press(*toolbar, 1);
    EXPECT_FALSE(controller.HasMidiConfig("Fresh"));
    mRoot->removeFromDesktop();
}

TEST_F(MidiConfigMenuOnDisplay, ANameOutsideTheRuleKeepsTheSaveDialogOpenWithTheReason)
{
    VelmoraToolbarMidiConfig* toolbar = ShowToolbar();
    ASSERT_NE(toolbar, nullptr) << mLog.Text();
    BaseController& controller = *mHosted.controller;
    const int count = controller.GetMidiConfigNb();
    struct Case
    {
        const char* name;
        const char* notice;
    };
    toolbar->HandleMenuResult(VelmoraToolbarMidiConfig::kSave);
    for (const Case& c : {Case{"", "Please enter a name for this config"},
                          Case{"a/b", "Please use alphanumeric characters or any of ' _-.&(){}[]'"}}) {
        Type(*toolbar, c.name);
        Press(*toolbar, 1);
        ASSERT_NE(toolbar->GetOpenDialog(), nullptr) << c.name;
        EXPECT_EQ(toolbar->GetOpenDialog()->GetMessageLabel().getText(), c.notice);
        EXPECT_EQ(controller.GetMidiConfigNb(), count) << c.name;
    }
    // Cancel leaves everything as it was.
    Press(*toolbar, 0);
    EXPECT_EQ(toolbar->GetOpenDialog(), nullptr);
    EXPECT_EQ(controller.GetMidiConfigNb(), count);
    mRoot->removeFromDesktop();
}

// A save or an export the file system refuses says why in the editor's message; the
// configurations stay in use, and the next save, once the file may be written, stores them.
TEST_F(MidiConfigMenuOnDisplay, ARefusedSaveOrExportSaysWhyInTheEditorsMessage)
{
    namespace fs = boost::filesystem;
    VelmoraToolbarMidiConfig* toolbar = ShowToolbar();
    ASSERT_NE(toolbar, nullptr) << mLog.Text();
    BaseController& controller = *mHosted.controller;
    const std::string user = Velmora::WrapperLib::UserMidiConfigFile();
    fs::create_directories(fs::path(user).parent_path());
    WriteTextFile(user, "<rootnode><defaultmidiconfig name=\"\"/></rootnode>");
    fs::permissions(user, fs::owner_read);
    const std::string exported = mFiles.Path() + "/export.xml";
    WriteTextFile(exported, "<rootnode/>");
    fs::permissions(exported, fs::owner_read);

    const struct {
        const char* mWhat;
        std::function<void()> mAct;
        std::string mMessage;
    } cases[] = {
        {"save", [&] { toolbar->SaveCurrentConfigAs("Kept"); },
         "The MIDI configurations could not be saved: the file is read-only. They stay in use; the next save "
         "tries again."},
        {"export", [&] { EXPECT_FALSE(toolbar->ExportTo(exported)); },
         "The MIDI configuration could not be exported to " + exported + ": the file is read-only."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        c.mAct();
        OnDisplay::Settle();
        ErrorMessageDialog* notice = toolbar->GetNotice();
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(notice->IsRunning());
        EXPECT_EQ(notice->GetMessageLabel().getText().toStdString(), c.mMessage);
        notice->buttonClicked(notice->GetButton(0));
        OnDisplay::Settle();
        EXPECT_FALSE(notice->IsRunning());
    }
    EXPECT_EQ(ReadTextFile(exported), "<rootnode/>");
    EXPECT_TRUE(controller.HasMidiConfig("Kept"));

    fs::permissions(user, fs::owner_read | fs::owner_write);
    toolbar->SaveCurrentConfigAs("Later");
    OnDisplay::Settle();
    EXPECT_FALSE(toolbar->GetNotice()->IsRunning());
    Velmora::JuceVelmoraLib::MidiConfigManager saved;
    ASSERT_TRUE(saved.LoadMIDIConfigs(user));
    EXPECT_TRUE(saved.HasMidiConfig("Kept"));
    EXPECT_TRUE(saved.HasMidiConfig("Later"));
    mRoot->removeFromDesktop();
}

} // namespace
