// Text boxes headless: the data types' cleaning, the kept text and its signals, attribute errors,
// and the bound box's encoding of its parameter.

#include "jucevelmoralib/widgets/WidgetsTestBench.h"

using vj::TextBox;
using vj::TextBoxControlled;

// Keeps the box made last in mBox, so a test body can use it after the helper has returned.
class TextBoxTest : public BenchTest
{
protected:
    // Builds an editable box that replaces the previous one, so a reference from an earlier call
    // dangles after the next. A maxLength of 0 sets no limit: the table below expects ten digits
    // to survive it.
    TextBox& Box(TextBox::DataType type, std::int32_t maxLength = 0)
    {
        TextBox::TextBoxAttribute attributes;
        attributes.dataType = type;
        attributes.maxLength = maxLength;
        attributes.editable = true;
        mBox = std::make_unique<TextBox>("box", attributes);
        return *mBox;
    }
    std::unique_ptr<TextBox> mBox;
};

TEST_F(TextBoxTest, EachDataTypeCleansWhatItKeeps)
{
    struct Case
    {
        TextBox::DataType type;
        std::int32_t maxLength;
        const char* given;
        const char* kept;
    };
    // Numbers are held as unsigned 32-bit values: 99999999999 is clamped to 2^32 - 1 = 4294967295,
    // while -5 wraps to 2^32 - 5 = 4294967291. The filename row also fixes the order of work:
    // dropping / : * ? | leaves the eleven letters a to k, which are then cut to 8. Cutting first
    // would leave only "abcd".
    const Case cases[] = {
        {TextBox::kDec, 0, "12abc", "12"},
        {TextBox::kDec, 0, "99999999999", "4294967295"},
        {TextBox::kDec, 0, "-5", "4294967291"},
        {TextBox::kHex, 0, "ff", "0xff"},
        {TextBox::kHex, 0, "0xFF", "0xff"},
        {TextBox::kHex, 0, "FF", "0xff"},
        {TextBox::kFilename, 8, "a/b:c*d?e|fghijk", "abcdefgh"},
        {TextBox::kLimitedString, 0, "Name#1!", "Name1"},
        {TextBox::kString, 4, "abcdef", "abcd"},
    };
    for (const Case& c : cases) {
        TextBox& box = Box(c.type, c.maxLength);
        box.SetTextBoxText(c.given);
        // Both getters must agree, so the cleaning has to reach the kept text as well as the text
        // of the box.
        EXPECT_EQ(box.GetKeptText(), c.kept) << c.given;
        EXPECT_EQ(box.GetText(), c.kept) << c.given;
    }
    // The message quotes the text as it was given, not the clamped number that is kept.
    EXPECT_TRUE(mLog.Contains("the integer entered in textbox is too big : 99999999999."));
}

TEST_F(TextBoxTest, NumberThatDoesNotParseIsRefusedAndTheOldTextStays)
{
    TextBox& box = Box(TextBox::kHex);
    // Set before the slot is connected, so this first change is not counted.
    box.SetTextBoxText("0x1f");
    int changes = 0;
    // The box is both sender and receiver: the probe slot is registered on the box that emits the
    // signal, and Connect then finds it by name.
    ui::SignalConnector connector(&box, &box);
    std::string last;
    box.RegisterSlot<void(const std::string&)>("Probe", ui::e_void_string, [&](const std::string& text) {
        ++changes;
        last = text;
    });
    ASSERT_TRUE(connector.Connect("TextChanged", "Probe"));
    // The empty string is refused like any other text without a hexadecimal digit; it does not
    // clear the box or turn into 0x0.
    for (const char* bad : {"x", "", "zz"}) {
        box.SetTextBoxText(bad);
        EXPECT_EQ(box.GetKeptText(), "0x1f") << bad;
        EXPECT_EQ(box.GetText(), "0x1f") << bad;
    }
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(mLog.Contains("the text entered in textbox is non hexadecimal : x"));
    box.SetTextBoxText("0x20");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(last, "0x20");
    box.SetTextBoxText("0x20");
    EXPECT_EQ(changes, 1) << "the same text again changes nothing";
}

TEST_F(TextBoxTest, AttributeErrors)
{
    // The two password-char rows surround the valid length of one character, with none and with
    // two. The colour 00FFFFFF is well formed, but as the default value it cannot be told from an
    // attribute that was not given, so it is refused.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<textbox title="t" x="0" y="0" w="80" h="20" data-type="octal"/>)", "textbox: unknown data type 'octal'"},
        {R"(<textbox title="t" x="0" y="0" w="80" h="20" password-char=""/>)",
         "textbox: password-char: must be only one character."},
        {R"(<textbox title="t" x="0" y="0" w="80" h="20" password-char="**"/>)",
         "textbox: password-char: must be only one character."},
        {R"(<textbox title="t" x="0" y="0" w="80" h="20" highlight-color="00FFFFFF"/>)",
         "Cannot use transparentwhite colour for attribute highlight-color on component textbox as it is the default value"},
    };
    for (const auto& [element, error] : cases) {
        EXPECT_FALSE(Build(element)) << element;
        EXPECT_TRUE(mLog.Contains(error)) << error;
        // The next element gets a new builder instead of the one whose build has just failed.
        NewBuilder();
    }
}

TEST_F(TextBoxTest, ReadOnlyBoxShowsTheDisableColourAndMultilineReturnInsertsALine)
{
    // The first box leaves out the editable attribute, which makes it read-only; the second gives
    // no disable-color and must keep its bg-color.
    ASSERT_TRUE(Build(R"(<textbox title="ro" x="0" y="0" w="80" h="20" bg-color="FF102030" disable-color="FF404040"/>
                         <textbox title="ml" x="0" y="30" w="80" h="60" editable="1" multiline="1" bg-color="FF102030"/>)"));
    TextBox* readOnly = Get<TextBox>("ro");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(readOnly->IsEditable());
    EXPECT_EQ(readOnly->GetBackgroundColour(), juce::Colour(0xFF404040u));
    TextBox* multi = Get<TextBox>("ml");
    EXPECT_EQ(multi->GetBackgroundColour(), juce::Colour(0xFF102030u));
    EXPECT_TRUE(multi->GetEditor().isMultiLine());
    EXPECT_TRUE(multi->GetEditor().getReturnKeyStartsNewLine());
}

TEST_F(TextBoxTest, BoundBoxEncodesItsParameterAndShowsItsChanges)
{
    ASSERT_TRUE(Build(R"(<textbox title="d" x="0" y="0" w="80" h="20" param="1" data-type="dec" editable="1"/>
                         <textbox title="h" x="0" y="30" w="80" h="20" param="2" data-type="hex" editable="1"/>
                         <textbox title="s" x="0" y="60" w="80" h="20" param="3" editable="1"/>)"));
    auto* dec = Get<TextBoxControlled>("d");
    auto* hex = Get<TextBoxControlled>("h");
    auto* text = Get<TextBoxControlled>("s");
    ASSERT_NE(dec, nullptr);
    dec->SetTextBoxText("258");
    // 258 is 0x0102, stored as four bytes with the lowest first: 02 01 00 00. The explicit length
    // of 4 is needed because a std::string made from a bare literal ends at the first zero byte.
    EXPECT_EQ(mParams[1].data, std::string("\x02\x01\x00\x00", 4));
    hex->SetTextBoxText("0x1f");
    EXPECT_EQ(mParams[2].data, std::string("\x1f\x00\x00\x00", 4));
    // A number whose lowest byte is zero keeps all four bytes on the way back.
    dec->SetTextBoxText("256");
    // 256 is stored as 00 01 00 00. Were the block read up to its first zero byte, it would be
    // empty and the box would show 0.
    EXPECT_EQ(dec->GetKeptText(), "256");
    text->SetTextBoxText("Pad");
    // Plain text is stored as its characters alone, with no padding and no terminating zero.
    EXPECT_EQ(mParams[3].data, "Pad");

    // Blocks shorter than four bytes still decode: absent bytes count as zero, so one byte 05
    // gives 5 and an empty block gives 0.
    const std::pair<std::string, const char*> decoded[] = {{std::string("\x05", 1), "5"}, {"", "0"}};
    for (const auto& [block, shown] : decoded)
        EXPECT_EQ(TextBoxControlled::DecodeText(block, TextBox::kDec), shown);
    EXPECT_EQ(TextBoxControlled::DecodeText(std::string("\x05", 1), TextBox::kHex), "0x5");
    EXPECT_EQ(TextBoxControlled::DecodeText("", TextBox::kHex), "0x0");

    // A change from outside shows without being written back.
    const std::size_t writes = mParams[3].writes.size();
    // Assigning the data directly notifies nobody, so the update of the view is called by hand.
    // The count of writes taken before must not grow, or showing a value would echo it to the
    // parameter.
    mParams[3].data = "Lead";
    text->UpdateViewFromModel(3);
    EXPECT_EQ(text->GetKeptText(), "Lead");
    EXPECT_EQ(text->GetText(), "Lead");
    EXPECT_EQ(mParams[3].writes.size(), writes);
}

TEST_F(TextBoxTest, ReturnKeepsTheTypedTextAndEscapeRestoresTheKeptOne)
{
    TextBox::TextBoxAttribute attributes;
    attributes.editable = true;
    attributes.immediateTextUpdate = false;
    TextBox box("box", attributes);
    std::vector<std::string> heard;
    box.RegisterSlot<void()>("OnReturn", ui::e_void_void, [&] { heard.push_back("return"); });
    box.RegisterSlot<void()>("OnEscape", ui::e_void_void, [&] { heard.push_back("escape"); });
    box.RegisterSlot<void(const std::string&)>("OnText", ui::e_void_string,
                                               [&](const std::string& text) { heard.push_back("text " + text); });
    ui::SignalConnector connect(&box, &box);
    ASSERT_TRUE(connect.Connect("ReturnKeyPressed", "OnReturn"));
    ASSERT_TRUE(connect.Connect("EscapeKeyPressed", "OnEscape"));
    ASSERT_TRUE(connect.Connect("TextChanged", "OnText"));

    box.SetTextBoxText("Init");
    // With false the editor sends no change message, so the draft can reach the box only through
    // the key handlers called below.
    box.GetEditor().setText("Draft", false);
    EXPECT_EQ(box.GetKeptText(), "Init") << "typing alone keeps nothing without immediate update";
    box.textEditorEscapeKeyPressed(box.GetEditor());
    EXPECT_EQ(box.GetText(), "Init");
    box.GetEditor().setText("Lead", false);
    box.textEditorReturnKeyPressed(box.GetEditor());
    EXPECT_EQ(box.GetKeptText(), "Lead");
    // Escape adds no "text" entry, because the text it restores was the kept one already. On
    // Return the text comes first, so a slot on ReturnKeyPressed can already read the new kept
    // text.
    const std::vector<std::string> expected = {"text Init", "escape", "text Lead", "return"};
    EXPECT_EQ(heard, expected);
}
