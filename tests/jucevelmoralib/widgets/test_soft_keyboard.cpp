// The drawn keyboard over the pictures tools/generators/make_keyboard_images.py makes (the black picture is
// 0.6 of the white one's width): key counts and rectangles, the margin that follows the width,
// hits, velocities, the mouse writing one parameter per key, the greyed inactive keys and the
// keys drawn from their parameters.

#include "jucevelmoralib/widgets/FreshBuildTest.h"

#include "jucevelmoralib/src/widgets/SoftKeyboard.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

using Velmora::JuceVelmoraLib::SoftKeyboard;
using Rect = SoftKeyboard::KeyRect;

// Builds one soft keyboard at a time from an XML description and reads its effects back through
// the fixture's fake parameters. Keys() registers the parameters and builds, the tests then send
// mouse events or parameter changes straight to the widget, and Writes() drains the recorded
// calls. Key i is tied to parameter 200 + i, so "set 204" in an expectation means the fifth key.
class SoftKeyboardTest : public FreshBuildTest
{
protected:
    /** A keyboard of `count` keys from `first` on parameters 200 and up, `width` x 130. */
    SoftKeyboard* Keys(int first, int count, int width = 560, const std::string& extra = {})
    {
        // The parameters must exist before the build, since the description names just the first
        // id and the keyboard counts on from it: 13 keys use 200 to 212.
        for (int i = 0; i < count; ++i)
            mParams.params[static_cast<std::uint32_t>(200 + i)].name = "Key " + std::to_string(i);
        // The result is checked with EXPECT because a gtest ASSERT cannot be used in a function
        // that returns a value. After a failed build the lookup may give null, so callers test the
        // pointer before using it.
        const std::string result = BuildAlone(Element(first, count, width, extra));
        EXPECT_EQ(result, "built");
        return Get<SoftKeyboard>("kb");
    }
    // The title "kb" has to match the name Keys() looks up. `extra` is pasted in as further
    // attributes, which is how a test adds first-active-midi-note without repeating the pictures.
    static std::string Element(int first, int count, int width, const std::string& extra)
    {
        return R"(<soft-keyboard title="kb" x="0" y="0" w=")" + std::to_string(width) +
               R"(" h="130" param="200" nb-keys=")" + std::to_string(count) + R"(" first-midi-note=")" +
               std::to_string(first) + R"(" black-released="bitmap/softkeyboard/BlackReleased.png"
               black-pressed="bitmap/softkeyboard/BlackPressed.png" white-released="bitmap/softkeyboard/WhiteReleased.png"
               white-pressed="bitmap/softkeyboard/WhitePressed.png" white-margin="2" )" +
               extra + "/>";
    }
    /** The parameter writes since the last call ("set 200 0.92"). */
    std::vector<std::string> Writes() { return mParams.TakeCalls(); }
};

TEST_F(SoftKeyboardTest, KeysAreLaidOutFromTheWidthAndThePictures)
{
    // Note 36 is a C, so 13 keys run from C to C: 8 white keys of 560 / 8 = 70 pixels, and black
    // keys of 0.6 * 70 = 42. A black key is placed from the left edge of the white key after it,
    // moved left by a share of its own width that is cut to whole pixels. For C sharp that is 0.6
    // * 42 = 25.2, so 70 - 25 = 45; for D sharp 0.4 * 42 = 16.8, so 140 - 16 = 124.
    SoftKeyboard* kb = Keys(36, 13);
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(kb->GetWhiteKeyCount(), 8);
    EXPECT_EQ(kb->GetBlackKeyCount(), 5);
    const std::vector<Rect>& keys = kb->GetKeyRects();
    EXPECT_EQ(keys[0].start, 0);
    EXPECT_EQ(keys[0].end, 68) << "70 wide less the margin of 2";
    EXPECT_EQ(keys[2].start, 70);
    EXPECT_EQ(keys[1].start, 45) << "C sharp: 60 % of 42 left of D";
    EXPECT_EQ(keys[1].end, 87);
    EXPECT_EQ(keys[3].start, 140 - 16) << "D sharp: 40 %";
    EXPECT_EQ(keys[8].start, 350 - 21) << "G sharp: 50 %";
    EXPECT_EQ(keys[12].start, 490);
    EXPECT_EQ(kb->GetBlackKeyHeight(), 80);

    // Twice as wide, twice the margin.
    kb->setSize(1120, 130);
    // A white key is now 1120 / 8 = 140 wide, and the margin has grown from 2 to 4 with the width,
    // which shows that setSize lays the keys out again.
    EXPECT_EQ(kb->GetKeyRects()[0].end, 140 - 4);
}

TEST_F(SoftKeyboardTest, AKeyboardStartingOrEndingOnABlackKey)
{
    // Notes 61 to 63 are C sharp, D and D sharp, so the single white key takes all 560 pixels and
    // a black key would be 0.6 * 560 = 336 wide. C sharp then starts at -201, left of the
    // component. D sharp has no white key after it to be placed from and keeps an empty rectangle.
    SoftKeyboard* kb = Keys(61, 3);
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(kb->GetWhiteKeyCount(), 1);
    const std::vector<Rect>& keys = kb->GetKeyRects();
    EXPECT_EQ(keys[1].start, 0);
    EXPECT_EQ(keys[0].start, static_cast<int>(336.0f * -0.6f)) << "C sharp takes its place from D";
    EXPECT_EQ(keys[2].start, 0);
    EXPECT_EQ(keys[2].end, 0) << "a last black key gets no rectangle";
}

TEST_F(SoftKeyboardTest, HitsAndVelocities)
{
    SoftKeyboard* kb = Keys(36, 13);
    ASSERT_NE(kb, nullptr);
    // The answers are those of a search in note order where the first rectangle containing the
    // point wins. C covers 0 to 68 and C sharp 45 to 87, so x = 60 gives C although the black key
    // is painted on top there. At x = 75 C no longer matches, and C sharp wins over D as long as y
    // is within the black height of 80.
    EXPECT_EQ(kb->HitTestKey(60, 40), 0) << "the left part of C sharp lies under C's rectangle";
    EXPECT_EQ(kb->HitTestKey(75, 40), 1);
    EXPECT_EQ(kb->HitTestKey(75, 100), 2) << "below the black keys";
    // Points outside the component give -1, which is also what GetCurrentKey() reports when no key
    // is held.
    EXPECT_EQ(kb->HitTestKey(-1, 40), -1);
    EXPECT_EQ(kb->HitTestKey(100, 131), -1);

    kb->setSize(560, 100);
    // The velocity runs from 1 at the top to 127 at the full height and is cut to a whole number
    // before it is scaled by 1/127. At height 100, y = 99 gives 1 + 126 * 0.99 = 125.74, hence
    // 125. The top edge gives 1 and not 0, so a hit there still counts as a press.
    for (const auto& [y, velocity] : {std::pair{0.0f, 1}, {50.0f, 64}, {99.0f, 125}, {100.0f, 127}})
        EXPECT_FLOAT_EQ(kb->ValueAt(y), static_cast<float>(velocity) * 0.007874016f) << y;
}

TEST_F(SoftKeyboardTest, TheMouseWritesOneValuePerKeyWithoutGestures)
{
    SoftKeyboard* kb = Keys(36, 13);
    ASSERT_NE(kb, nullptr);
    // Drops whatever was recorded during the build, so that the next call returns the mouse's
    // writes alone.
    Writes();
    kb->mouseDown(MouseEventOn(*kb, 10, 120));
    // At height 130, y = 120 gives 1 + 126 * 120 / 130 = 117.3, so velocity 117 and 117 / 127 =
    // 0.92. The exact comparison of the list also proves that no begin or end call surrounds the
    // write.
    EXPECT_EQ(Writes(), std::vector<std::string>{"set 200 0.92"});
    EXPECT_TRUE(kb->IsPressed(0)) << "drawn pressed from its parameter";
    // Off the left edge: released, nothing played; back on the key: played again.
    kb->mouseDrag(MouseEventOn(*kb, -5, 120));
    EXPECT_EQ(Writes(), std::vector<std::string>{"set 200 0.00"});
    kb->mouseDrag(MouseEventOn(*kb, 10, 60));
    EXPECT_EQ(Writes(), std::vector<std::string>{"set 200 0.46"});
    // Onto C sharp and on to D.
    kb->mouseDrag(MouseEventOn(*kb, 75, 40));
    // Still on C sharp one pixel lower: the velocity is taken when a key is entered, so a move
    // within the key writes nothing. On a change of key the old one is set to zero before the new
    // one is played.
    kb->mouseDrag(MouseEventOn(*kb, 75, 41));
    kb->mouseDrag(MouseEventOn(*kb, 100, 100));
    EXPECT_EQ(Writes(), (std::vector<std::string>{"set 200 0.00", "set 201 0.31", "set 201 0.00", "set 202 0.76"}));
    kb->mouseUp(MouseEventOn(*kb, 100, 100));
    EXPECT_EQ(Writes(), std::vector<std::string>{"set 202 0.00"});
    EXPECT_EQ(kb->GetCurrentKey(), -1);
    // A second release finds no current key and must not write another zero.
    kb->mouseUp(MouseEventOn(*kb, 100, 100));
    EXPECT_TRUE(Writes().empty());
}

TEST_F(SoftKeyboardTest, KeysBelowTheFirstActiveNoteAreSilentAndGreyed)
{
    SoftKeyboard* kb = Keys(36, 13, 560, R"(first-active-midi-note="40")");
    ASSERT_NE(kb, nullptr);
    Writes();
    // Going by the rectangles, these points hit C, C, C sharp, D and D, notes 36 to 38, all below
    // the first active note 40.
    for (const int x : {10, 60, 75, 100, 130})
        kb->mouseDown(MouseEventOn(*kb, x, 40));
    EXPECT_TRUE(Writes().empty());
    // x = 150 lies on E, which is note 36 + 4 = 40. The first active note itself is playable.
    kb->mouseDown(MouseEventOn(*kb, 150, 120));
    EXPECT_EQ(Writes(), std::vector<std::string>{"set 204 0.92"});
    kb->mouseUp(MouseEventOn(*kb, 150, 120));

    const juce::Image image = Paint(*kb);
    const float active = image.getPixelAt(180, 120).getBrightness();
    EXPECT_LT(image.getPixelAt(100, 120).getBrightness(), active * 0.6f) << "D greyed";
    EXPECT_GT(image.getPixelAt(144, 120).getBrightness(), active * 0.9f) << "the grey ends at D's right edge";
    // C sharp starts at 45 and F sharp at 255, so both samples lie 15 pixels into the same picture
    // and must match exactly. The grey therefore covers the white keys without touching the black
    // ones drawn over them.
    EXPECT_EQ(image.getPixelAt(60, 40), image.getPixelAt(255 + 15, 40)) << "C sharp drawn like F sharp, not greyed";

    // Below the first note: no grey at all.
    kb = Keys(36, 13, 560, R"(first-active-midi-note="30")");
    const juce::Image plain = Paint(*kb);
    EXPECT_EQ(plain.getPixelAt(100, 120), plain.getPixelAt(180, 120));
}

TEST_F(SoftKeyboardTest, KeysAreDrawnFromTheirParameters)
{
    SoftKeyboard* kb = Keys(36, 13);
    ASSERT_NE(kb, nullptr);
    const juce::Colour released = Paint(*kb).getPixelAt(180, 120);
    // Any value above zero counts as pressed, however small, while the negative value further down
    // counts as released.
    mParams.params[204].value = 0.0001f;
    kb->UpdateViewFromModel(204);
    EXPECT_TRUE(kb->IsPressed(4));
    const juce::Colour pressed = Paint(*kb).getPixelAt(180, 120);
    EXPECT_GT(pressed.getBlue(), pressed.getRed() + 40) << "the pressed picture's blue";
    EXPECT_NE(pressed, released);
    mParams.params[204].value = -0.5f;
    kb->UpdateViewFromModel(204);
    EXPECT_FALSE(kb->IsPressed(4));
    // The keys own ids 200 to 212. Ids on either side of that range have no key, and the calls
    // have to return without effect or exception.
    kb->UpdateViewFromModel(500);
    kb->UpdateViewFromModel(199);
}

TEST_F(SoftKeyboardTest, DescriptionErrors)
{
    mParams.params[200].name = "Key 0";
    const std::string images = R"(black-released="bitmap/softkeyboard/BlackReleased.png"
        black-pressed="bitmap/softkeyboard/BlackPressed.png" white-released="bitmap/softkeyboard/WhiteReleased.png"
        white-pressed="bitmap/softkeyboard/WhitePressed.png")";
    struct Case
    {
        std::string attributes;
        std::string error;
    };
    // Besides missing attributes, these cover key ranges without a white key (a lone C sharp, or
    // no keys at all) and counts that cannot be converted: 99999999999 does not fit a 32-bit int.
    // The last case names one picture and leaves out the others, so the lookup of that file has to
    // fail before the missing attributes are noticed.
    const std::vector<Case> cases = {
        {R"(param="200" nb-keys="1" first-midi-note="61" white-margin="2" )" + images,
         "No white key for soft-keyboard kb"},
        {R"(param="200" nb-keys="0" first-midi-note="60" white-margin="2" )" + images,
         "No white key for soft-keyboard kb"},
        {R"(param="200" nb-keys="abc" first-midi-note="60" white-margin="2" )" + images, "invalid stoi argument"},
        {R"(param="200" nb-keys="99999999999" first-midi-note="60" white-margin="2" )" + images,
         "stoi argument out of range"},
        {R"(param="200" nb-keys="2" first-midi-note="60" )" + images, "Attribute (white-margin) required not defined"},
        {R"(nb-keys="2" first-midi-note="60" white-margin="2" )" + images, "No parameter passed to component: kb"},
        {R"(param="200" nb-keys="2" first-midi-note="60" white-margin="2" black-released="bitmap/softkeyboard/No.png")",
         "Can't find image bitmap/softkeyboard/No.png for soft-keyboard kb"},
    };
    for (const Case& c : cases) {
        const std::string result =
            BuildAlone(R"(<soft-keyboard title="kb" x="0" y="0" w="100" h="50" )" + c.attributes + "/>");
        EXPECT_NE(result.find(c.error), std::string::npos) << c.error << ": " << result;
    }
}

TEST_F(SoftKeyboardTest, KeysGatheredIntoOneImageLookAsWhenDrawnOneByOne)
{
    // At 250 wide the white keys are 29 or 30 wide (the picture's own width is 30) and every
    // black key is 18 x 80, its picture's size: some keys are drawn stretched, others gathered.
    SoftKeyboard* kb = Keys(36, 13, 250);
    ASSERT_NE(kb, nullptr);
    // Paints the reference image key by key from the widget's own rectangles and pressed states.
    // White keys go first and black ones second, because the black pictures overlap their
    // neighbours. The states are read at the time of the call, so each comparison follows the
    // parameters as they stand.
    const auto expected = [&](float scale) {
        juce::Image image(juce::Image::ARGB, juce::roundToInt(kb->getWidth() * scale),
                          juce::roundToInt(kb->getHeight() * scale), true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        for (const bool black : {false, true}) {
            for (int i = 0; i < 13; ++i) {
                if (SoftKeyboard::IsBlackNote(36 + i) != black)
                    continue;
                using Names = Velmora::JuceVelmoraLib::SoftKeyboardNames;
                const std::string& key = black ? (kb->IsPressed(i) ? Names::kKeyBlackPressed : Names::kKeyBlackReleased)
                                               : (kb->IsPressed(i) ? Names::kKeyWhitePressed : Names::kKeyWhiteReleased);
                const juce::Image& picture = *kb->GetImage(key);
                const Rect& r = kb->GetKeyRects()[static_cast<std::size_t>(i)];
                g.drawImage(picture, r.start, 0, r.end - r.start, black ? kb->GetBlackKeyHeight() : kb->getHeight(), 0,
                            0, picture.getWidth(), picture.getHeight());
            }
        }
        return image;
    };
    const auto same = [](const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return testing::AssertionFailure() << "first difference at " << x << ", " << y;
        return testing::AssertionSuccess();
    };
    EXPECT_TRUE(same(Paint(*kb), expected(1.0f))) << "without OpenGL, key by key";
    // Drawn through OpenGL (the tree's record set), the keys at their picture's size are gathered.
    SoftKeyboard::OpenGLRecord record{kb, nullptr};
    // Setting this pointer is what switches the widget to gathered drawing. The record is a local
    // variable, so the pointer has to be cleared before the test returns, while the keyboard still
    // exists.
    kb->mOpenGLContext = &record;
    EXPECT_TRUE(same(Paint(*kb), expected(1.0f))) << "all released";

    // Pressed: a stretched white key, a gathered white key (F, 30 wide) and a black key; the
    // image of gathered keys follows, then a key released again.
    for (const std::uint32_t id : {200u, 201u, 205u}) {
        mParams.params[id].value = 0.5f;
        kb->UpdateViewFromModel(id);
    }
    EXPECT_TRUE(same(Paint(*kb), expected(1.0f))) << "three pressed";
    // Releasing F, a gathered key, must renew the image of gathered keys; a stale one would still
    // show it pressed.
    mParams.params[205].value = 0.0f;
    kb->UpdateViewFromModel(205);
    EXPECT_TRUE(same(Paint(*kb), expected(1.0f))) << "F released";

    // Wider: every white key at its picture's size; and painted at twice the size, where every
    // key is drawn on its own.
    kb->setSize(256, 130);
    EXPECT_TRUE(same(Paint(*kb), expected(1.0f))) << "256 wide";
    EXPECT_TRUE(same(kb->createComponentSnapshot(kb->getLocalBounds(), true, 2.0f), expected(2.0f))) << "scaled";
    kb->mOpenGLContext = nullptr;
}
