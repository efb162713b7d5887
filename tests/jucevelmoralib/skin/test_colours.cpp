// Skin colours: colour texts, the named colours and the skins.
#include <stdexcept>

#include "SkinTestSupport.h"
#include "basictools/CException.h"
#include "jucevelmoralib/src/AColour.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using Velmora::CException;
using Record = Velmora::JuceVelmoraLib::DeclarativeUI::SmartComponentAttribute;

/** The colour of `text` read as an attribute, with one text constant "MY_BLUE" = FF0000FF and one
    "MY_NAME" = red. */
juce::Colour ColourOf(const std::string& text)
{
    Record record;
    record.mStringConstants = {{"MY_BLUE", "FF0000FF"}, {"MY_NAME", "red"}};
    rapidxml::xml_document<> document;
    // The text is copied into the document's pool because a rapidxml attribute only points at its
    // name and value. The attribute stays valid until this function returns, which is long enough
    // as the colour comes back by value.
    rapidxml::xml_attribute<>* attribute = document.allocate_attribute("color", document.allocate_string(text.c_str()));
    return GetColourFromAttribute(attribute, record);
}

TEST(ColourText, NamesHexadecimalAndConstants)
{
    struct Case { const char* text; std::uint32_t argb; };
    const Case cases[] = {
        {"red", 0xFFFF0000u}, {"Red", 0xFFFF0000u}, {"  red ", 0xFFFF0000u}, // a JUCE name, any case
        {"white", 0xFFFFFFFFu},                                              // white only as exactly "white"
        {"FF2A2F39", 0xFF2A2F39u}, {"0xff2a2f39", 0xFF2A2F39u},                // alpha first
        {"2A2F39", 0x002A2F39u},                                             // six digits: transparent
        {"FF2A2F39zz", 0xFF2A2F39u},                                         // reading stops at a non-digit
        {"MY_BLUE", 0xFF0000FFu},                                            // a constant holding hexadecimal
    };
    // The digits form one 32-bit number with alpha in the top byte and no padding, so 2A2F39 reads
    // as 0x002A2F39 and its alpha is 0.
    for (const Case& c : cases)
        EXPECT_EQ(ColourOf(c.text).getARGB(), c.argb) << c.text;

    // MY_NAME is refused although "red" alone is accepted: what a constant holds must be
    // hexadecimal, it is not looked up as a name again.
    for (const char* notHex : {"White", "WHITE", "MY_NAME", "", "zz"})
        EXPECT_THROW(ColourOf(notHex), std::invalid_argument) << notHex;
    // Nine digits need 33 bits. Where unsigned long has 64 bits std::stoul would take the value,
    // so this range error needs a limit of its own.
    EXPECT_THROW(ColourOf("1FFFFFFFF"), std::out_of_range);
    // The loop above already demands the throw, so this block only compares the text.
    try {
        ColourOf("White");
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoul argument");
    }

    // This reader reports both failures, no digits and too large a number, by returning kNoColour
    // where the attribute reader throws.
    EXPECT_EQ(TryColourFromHexString("FF010203").getARGB(), 0xFF010203u);
    EXPECT_EQ(TryColourFromHexString("nonsense"), kNoColour);
    EXPECT_EQ(TryColourFromHexString("1FFFFFFFF"), kNoColour);
    try {
        GetColourFromAttribute(nullptr, Record{});
        ADD_FAILURE() << "a null attribute must throw";
    } catch (const CException& e) {
        EXPECT_EQ(e.Message(), "Attribute color empty - should be tested before calling function");
    }
}

TEST(NamedColours, KnownNamesChangeUnknownOnesAreRefused)
{
    // The capture has to exist before the lookups below, since the unknown name is expected to
    // leave an error line.
    GuiLogCapture log;
    AColour* colours = AColour::Instance();
    EXPECT_EQ(colours->GetColour("popupmenu-bg").getARGB(), 0xFF2A2F39u);
    // A known name may hold kNoColour. An unknown one gives opaque red instead, so the two cases
    // stay apart.
    EXPECT_EQ(colours->GetColour("sc-hover"), kNoColour);
    EXPECT_EQ(colours->GetColour("fennic-blue").getARGB(), 0xFF008FF7u);

    EXPECT_EQ(colours->GetColour("no-such-colour").getARGB(), 0xFFFF0000u);
    EXPECT_NE(log.Find("Colour no-such-colour not found.").find("| gui             | error  |"), std::string::npos);
    EXPECT_NE(log.Find("Colour no-such-colour not found.").find("AColour::GetColour ] "), std::string::npos);

    // The new value stays in the singleton and is not restored; other tests do not see it because
    // each test runs in its own process.
    colours->SetColour("popupmenu-bg", juce::Colour(0xFF123456u));
    EXPECT_EQ(colours->GetColour("popupmenu-bg").getARGB(), 0xFF123456u);
    try {
        colours->SetColour("no-such-colour", juce::Colours::red);
        ADD_FAILURE() << "an unknown name must throw";
    } catch (const CException& e) {
        EXPECT_EQ(e.Message(), "Colour no-such-colour not defined.");
    }
    EXPECT_EQ(colours->GetColour("no-such-colour").getARGB(), 0xFFFF0000u) << "the table never grows";
}

TEST(Skins, StylesLoadMergeAndAreLookedUpExactly)
{
    GuiLogCapture log;
    Fixture fixture("skins.xml");
    Record record;
    record.mStringConstants = {{"COLOUR_CAPTION", "FF808080"}};
    AColour* colours = AColour::Instance();
    // Document order matters here: when a style is defined twice for one skin, the one loaded last
    // is kept.
    for (rapidxml::xml_node<>* skin = fixture.Root()->first_node("skin"); skin != nullptr;
         skin = skin->next_sibling("skin")) {
        const std::string name = skin->first_attribute("name")->value();
        if (name == "nameless-style" || name == "colourless-style")
            EXPECT_THROW(colours->LoadSkin(skin, record), CException) << name;
        else
            colours->LoadSkin(skin, record);
    }
    EXPECT_EQ(colours->GetStyleColour("light", "title").getARGB(), 0xFF00FF00u);
    EXPECT_EQ(colours->GetStyleColour("light", "caption").getARGB(), 0xFF0000FFu) << "the later skin wins";

    const std::pair<const char*, const char*> refused[] = {
        {"empty", "title"},   // a skin without styles does not exist
        {"Light", "title"},   // names compare exactly
        {"light", "missing"},
    };
    for (const auto& [skin, style] : refused) {
        try {
            colours->GetStyleColour(skin, style);
            ADD_FAILURE() << skin << "/" << style << " must throw";
        } catch (const CException& e) {
            // The message tells which lookup failed: "light" exists, so only its style can be
            // missing, while the other two pairs already fail on the skin.
            EXPECT_EQ(e.Message(), std::string(style) == "missing" ? "This font style doesn't exist"
                                                                   : "This skin doesn't exist");
        }
    }
}

} // namespace
