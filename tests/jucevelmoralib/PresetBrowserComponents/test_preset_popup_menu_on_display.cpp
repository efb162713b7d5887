// A preset loader in a real window under Xvfb, used through the X server's mouse and keyboard
// (XTest): a press opens the preset menu without blocking the message loop, the keyboard walks
// "ALL PACKS" > "ALL TYPES" to the first preset, and Return shows that preset in the loader and
// announces the change. Skipped without a display.
#include "jucevelmoralib/PresetBrowserComponents/BrowserComponentsTestSupport.h"

#include "jucevelmoralib/src/Preset/PresetLoaderComponents.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"

namespace {

using namespace BrowserOnDisplay;

class PresetPopupMenuOnDisplay : public DisplayWidgetTest
{
protected:
    PresetPopupMenuOnDisplay() : mLibrary(30)
    {
        mController = &mLibrary.Open(mPresets);
        mRoot->setSize(400, 200);
        mLoader.setBounds(20, 20, 200, 26);
        mRoot->addAndMakeVisible(mLoader);
    }
    ~PresetPopupMenuOnDisplay() override { juce::PopupMenu::dismissAllActiveMenus(); }

    /** The open menu windows: every visible desktop window but the test's own. */
    std::vector<juce::Component*> MenuWindows() const
    {
        std::vector<juce::Component*> windows;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i) {
            juce::Component* window = juce::Desktop::getInstance().getComponent(i);
            if (window != mRoot.get() && window->isVisible())
                windows.push_back(window);
        }
        return windows;
    }

    PresetLibrary mLibrary;
    IPresetManager mPresets;
    PresetBrowserController* mController = nullptr;
    PresetLoaderComponent mLoader{"Loader", &mPresets, 2};
};

TEST_F(PresetPopupMenuOnDisplay, APressOpensTheMenuAndTheKeyboardChoosesAPreset)
{
    std::vector<PresetDataId> all;
    mController->getPresetList(all, 2, PresetPopupMenu::kAnyInstrument);
    ASSERT_FALSE(all.empty());
    std::vector<std::string> changed;
    ui::SignalSlotEntry entry;
    ASSERT_TRUE(mLoader.GetSignal("ComponentChanged", entry));
    boost::any_cast<ui::Signal<void(const std::string&)>*>(entry.object)->connect([&](const std::string& name) {
        changed.push_back(name);
    });
    Show();
    PumpUntil([&] { return mRoot->isShowing(); });
    OnDisplay::Settle();

    OnDisplay::Click(OnScreen(mLoader, 40, 13));
    EXPECT_TRUE(PumpUntil([&] { return !MenuWindows().empty(); }))
        << "the menu opened at the press (its first submenu may open under the mouse)";
    OnDisplay::Settle();
    // The menu follows the pointer on its own timer (a submenu opens once the pointer has rested
    // on its item): the keys come when that has played out, which nothing marks.
    Pump(500);
    // Down to "ALL PACKS", Right into it ("ALL TYPES" comes first: no browser results to filter),
    // Right into "ALL TYPES", where the first preset is highlighted.
    for (const char* key : {"Down", "Right", "Right"})
        OnDisplay::Tap(key);
    EXPECT_TRUE(PumpUntil([&] { return MenuWindows().size() == 3u; })) << "the menu, ALL PACKS and ALL TYPES";
    const std::vector<juce::Component*> windows = MenuWindows();
    for (std::size_t i = 0; i < windows.size(); ++i)
        Screenshot(*windows[i], "preset_popup_menu_" + std::to_string(i));
    OnDisplay::Tap("Return");
    EXPECT_TRUE(PumpUntil([&] { return MenuWindows().empty() && !changed.empty(); })) << "closed by the choice";
    EXPECT_EQ(mLoader.GetText(), all.front().mName);
    EXPECT_EQ(mLoader.GetPresetDataId().mPack, all.front().mPack);
    EXPECT_EQ(changed, std::vector<std::string>{"Loader"});
}

TEST_F(PresetPopupMenuOnDisplay, ADisabledLoaderOpensNothing)
{
    std::vector<std::string> opened;
    ui::SignalSlotEntry entry;
    ASSERT_TRUE(mLoader.GetSignal("PresetLoader_OpenPopup", entry));
    boost::any_cast<ui::Signal<void(const std::string&)>*>(entry.object)->connect([&](const std::string& name) {
        opened.push_back(name);
    });
    mLoader.setEnabled(false);
    EXPECT_EQ(mLoader.GetForegroundColour(), mLoader.GetDisableColour());
    Show();
    PumpUntil([&] { return mRoot->isShowing(); });
    OnDisplay::Settle();
    OnDisplay::Click(OnScreen(mLoader, 40, 13));
    // A menu that must not open: nothing shows when it does not, so this wait is a time.
    Pump(500);
    EXPECT_EQ(MenuWindows().size(), 0u);
    EXPECT_TRUE(opened.empty());
}

} // namespace
