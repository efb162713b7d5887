// Both keyboards in a real window under Xvfb, played through XTest as a person plays them: a
// click and a glissando on each, the note values reaching the key parameters with the velocities
// of the click heights, and keys lit by notes that arrive through their parameters. Skipped
// without a display; screenshots in the build folder.

#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"

#include "jucevelmoralib/src/widgets/Keyboard.h"
#include "jucevelmoralib/src/widgets/SoftKeyboard.h"

using namespace OnDisplay;
using Velmora::JuceVelmoraLib::Keyboard;
using Velmora::JuceVelmoraLib::SoftKeyboard;

class KeyboardsOnDisplay : public DisplayWidgetTest
{
protected:
    void SetUp() override
    {
        DisplayWidgetTest::SetUp();
        if (IsSkipped())
            return;
        // Notes 48 to 72 of the bitmap keyboard on 100.., of the drawn one on 200...
        for (std::uint32_t i = 0; i < 25; ++i) {
            mParams.params[100 + i].name = "Bitmap key " + std::to_string(i);
            mParams.params[200 + i].name = "Drawn key " + std::to_string(i);
        }
        mRoot->SetBackgroundColor(juce::Colour(0xFF202428u));
        ASSERT_TRUE(Build(R"(<keyboard title="kbd" x="20" y="20" w="330" h="110" param="100" img-path="bitmap/keyboard"
                                      midi-first="48" nb-keys="25"/>
                            <soft-keyboard title="soft" x="20" y="150" w="360" h="120" param="200" nb-keys="25"
                                      first-midi-note="48" black-released="bitmap/softkeyboard/BlackReleased.png"
                                      black-pressed="bitmap/softkeyboard/BlackPressed.png"
                                      white-released="bitmap/softkeyboard/WhiteReleased.png"
                                      white-pressed="bitmap/softkeyboard/WhitePressed.png" white-margin="1"/>)"))
            << BuildError();
        Show();
        SettleWindow(*mRoot, {395, 295});
        mParams.TakeCalls();
    }
    /** The writes of parameters first .. first + count - 1 since the last call, as {key index,
        value}; the fake table keeps two decimals of each value. */
    std::vector<std::pair<int, float>> Writes(std::uint32_t first, std::uint32_t count)
    {
        std::vector<std::pair<int, float>> writes;
        for (const std::string& call : mParams.TakeCalls()) {
            std::uint32_t id = 0;
            float value = 0;
            if (std::sscanf(call.c_str(), "set %u %f", &id, &value) == 2 && id >= first && id < first + count)
                writes.emplace_back(static_cast<int>(id - first), value);
        }
        return writes;
    }
    /** The keys of `writes` that were played (a value above 0), in order. */
    static std::vector<int> Played(const std::vector<std::pair<int, float>>& writes)
    {
        std::vector<int> keys;
        for (const auto& [key, value] : writes)
            if (value > 0.0f)
                keys.push_back(key);
        return keys;
    }
};

TEST_F(KeyboardsOnDisplay, TheBitmapKeyboardPlaysClicksAndGlissandosAndLightsPlayedNotes)
{
    Keyboard* kbd = Get<Keyboard>("kbd");
    ASSERT_NE(kbd, nullptr);
    // A click low on C4 (note 60, key 12): velocity 115 of 127, then the release.
    Move(At(*kbd->GetKey(60), 11, 100));
    Press();
    EXPECT_TRUE(kbd->GetKey(60)->GetToggleState()) << "the key lights while held";
    Screenshot(*mRoot, "keyboard_held_on_display");
    Release();
    using Writes = std::vector<std::pair<int, float>>;
    EXPECT_EQ(this->Writes(100, 25), (Writes{{12, 0.91f}, {12, 0.0f}})) << "115 / 127, then 0";
    EXPECT_FALSE(kbd->GetKey(60)->GetToggleState());

    // From C4 over C sharp to D, high on the keys: each released before the next sounds.
    Drag(At(*kbd->GetKey(60), 5, 40), At(*kbd->GetKey(62), 12, 40), 6);
    const Writes glissando = this->Writes(100, 25);
    EXPECT_EQ(Played(glissando), (std::vector<int>{12, 13, 14})) << "C sharp on the way";
    ASSERT_FALSE(glissando.empty());
    EXPECT_EQ(glissando.back(), (std::pair<int, float>{14, 0.0f})) << "D released at the end";
    EXPECT_EQ(glissando.size(), 6u) << "each key released before the next";

    // A note arriving through its parameter lights the key.
    mParams.params[116].value = 0.8f;
    kbd->GetKey(64)->UpdateViewFromModel(116);
    PumpUntil([&] { return kbd->GetKey(64)->GetToggleState(); });
    EXPECT_TRUE(kbd->GetKey(64)->GetToggleState());
    Screenshot(*mRoot, "keyboard_lit_on_display");
    const juce::Image shown = kbd->createComponentSnapshot(kbd->getLocalBounds());
    const juce::Colour lit = shown.getPixelAt(kbd->GetKey(64)->getX() + 11, 95);
    EXPECT_GT(lit.getBlue(), lit.getRed() + 40);
}

TEST_F(KeyboardsOnDisplay, TheDrawnKeyboardPlaysClicksAndGlissandosAndDrawsPlayedNotes)
{
    SoftKeyboard* soft = Get<SoftKeyboard>("soft");
    ASSERT_NE(soft, nullptr);
    const SoftKeyboard::KeyRect e = soft->GetKeyRects()[4];
    // A click at the bottom of E: velocity 124.
    Click(At(*soft, (e.start + e.end) / 2, 118));
    using Writes = std::vector<std::pair<int, float>>;
    EXPECT_EQ(this->Writes(200, 25), (Writes{{4, 0.98f}, {4, 0.0f}})) << "124 / 127, then 0";

    // A glissando over the white keys C to G below the black keys.
    const SoftKeyboard::KeyRect c = soft->GetKeyRects()[0];
    const SoftKeyboard::KeyRect g = soft->GetKeyRects()[7];
    Drag(At(*soft, (c.start + c.end) / 2, 100), At(*soft, (g.start + g.end) / 2, 100), 12);
    EXPECT_EQ(Played(this->Writes(200, 25)), (std::vector<int>{0, 2, 4, 5, 7}));
    for (int i = 0; i < 25; ++i)
        EXPECT_FLOAT_EQ(mParams.params[200 + static_cast<std::uint32_t>(i)].value, 0.0f) << "all released, key " << i;

    // Notes arriving through their parameters are drawn pressed.
    for (const std::uint32_t id : {200u, 204u, 207u}) {
        mParams.params[id].value = 1.0f;
        soft->UpdateViewFromModel(id);
    }
    Settle();
    Screenshot(*mRoot, "soft_keyboard_on_display");
    const juce::Image shown = soft->createComponentSnapshot(soft->getLocalBounds());
    const juce::Colour lit = shown.getPixelAt((e.start + e.end) / 2, 110);
    const juce::Colour unlit = shown.getPixelAt((soft->GetKeyRects()[5].start + soft->GetKeyRects()[5].end) / 2, 110);
    EXPECT_GT(lit.getBlue(), lit.getRed() + 40);
    EXPECT_GT(unlit.getRed(), 200);
}
