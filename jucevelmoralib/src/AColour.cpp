/*
 * Keeps two tables of colours, a fixed one of named colours filled by the constructor and one of
 * skins filled by LoadSkin, and turns the text of colour attributes into JUCE colours. LoadSkin
 * reads its colours through GetColourFromAttribute, which tries JUCE's colour names first and then
 * hands the text, with constants replaced, to ColourFromHexString. A skin has to be loaded before
 * GetStyleColour can find it. Unknown names are handled in two ways: GetColour logs and returns a
 * colour, while SetColour and GetStyleColour throw.
 */
#include "jucevelmoralib/src/AColour.h"

#include <cstdint>
#include <stdexcept>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/JuceText.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

// SetColour refuses names missing from this table, so a new named colour has to be added here. The
// value of "sc-hover" equals kNoColour, so code that compares with kNoColour takes it as no colour
// given.
AColour::AColour()
    : mColours{
          {"combobox-text", juce::Colour(0xFFFFFFFFu)},
          {"combobox-bg", juce::Colour(0xFF050505u)},
          {"popupmenu-bg", juce::Colour(0xFF2A2F39u)},
          {"popupmenu-active-bg", juce::Colour(0xFFD3D3D3u)},
          {"popupmenu-text", juce::Colour(0xFFD3D3D3u)},
          {"popupmenu-active-text", juce::Colour(0xFF2A2F39u)},
          {"label-passive", juce::Colour(0xFF7AACDEu)},
          {"label-active-blue", juce::Colour(0xFFBFDFFFu)},
          {"label-active-orange", juce::Colour(0xFFFF9900u)},
          {"bg-darkblue", juce::Colour(0xFF0F1D2Au)},
          {"fennic-darkgrey", juce::Colour(0xFF1A1A1Au)},
          {"fennic-grey", juce::Colour(0xFFD1D1D1u)},
          {"fennic-blue", juce::Colour(0xFF008FF7u)},
          {"sc-default-text", juce::Colour(0xFF000000u)},
          {"sc-hover", juce::Colour(0x00FFFFFFu)},
          {"window-bg", juce::Colour(0xFF2B2B2Bu)},
          {"window-title-text", juce::Colour(0xFFB3B3B3u)},
          {"window-title-text-inactive", juce::Colour(0xFFB3B3B3u)},
          {"window-title-bg", juce::Colour(0xFF2B2B2Bu)},
      }
{
}

juce::Colour AColour::GetColour(const std::string& name) const
{
    const auto found = mColours.find(name);
    if (found != mColours.end())
        return found->second;
    // Painting code can carry on after a wrong name, and the red makes the mistake visible on
    // screen.
    CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Colour ", name, " not found.");
    return juce::Colour(0xFFFF0000u);
}

void AColour::SetColour(const std::string& name, const juce::Colour& colour)
{
    const auto found = mColours.find(name);
    if (found == mColours.end())
        HARVEN_THROW_AT("Colour " + name + " not defined.", "Velmora::JuceVelmoraLib::AColour::SetColour");
    found->second = colour;
}

void AColour::LoadSkin(const rapidxml::xml_node<>* element, const DeclarativeUI::SmartComponentAttribute& record)
{
    const rapidxml::xml_attribute<>* skinName = element->first_attribute(DeclarativeUI::kAttrName.c_str());
    xml_tools::RequireAttribute(skinName, __FILE__, __LINE__, DeclarativeUI::kAttrName);
    const std::string skin = skinName->value();
    // Styles are stored one by one, so if a later element throws, those read before it stay in the
    // table.
    for (const rapidxml::xml_node<>* style = element->first_node(DeclarativeUI::kElementStyle.c_str()); style != nullptr;
         style = style->next_sibling()) {
        const rapidxml::xml_attribute<>* styleName = style->first_attribute(DeclarativeUI::kAttrName.c_str());
        xml_tools::RequireAttribute(styleName, __FILE__, __LINE__, DeclarativeUI::kAttrName);
        const rapidxml::xml_attribute<>* colour = style->first_attribute(DeclarativeUI::kAttrColor.c_str());
        xml_tools::RequireAttribute(colour, __FILE__, __LINE__, DeclarativeUI::kAttrColor);
        // The indexing creates the skin with its first style and overwrites a style of the same
        // name. A skin element without styles therefore leaves no entry, and GetStyleColour
        // reports that skin as missing.
        mSkins[skin][styleName->value()] = GetColourFromAttribute(colour, record);
    }
}

juce::Colour AColour::GetStyleColour(const std::string& skin, const std::string& style) const
{
    const auto foundSkin = mSkins.find(skin);
    if (foundSkin == mSkins.end() || foundSkin->second.empty())
        HARVEN_THROW_AT("This skin doesn't exist", "Velmora::JuceVelmoraLib::AColour::GetStyleColour");
    const auto foundStyle = foundSkin->second.find(style);
    if (foundStyle == foundSkin->second.end())
        HARVEN_THROW_AT("This font style doesn't exist", "Velmora::JuceVelmoraLib::AColour::GetStyleColour");
    return foundStyle->second;
}

juce::Colour GetColourFromAttribute(const rapidxml::xml_attribute<>* attribute,
                                    const DeclarativeUI::SmartComponentAttribute& record)
{
    if (attribute == nullptr)
        HARVEN_THROW_AT("Attribute color empty - should be tested before calling function",
                        "Velmora::JuceVelmoraLib::GetColourFromAttribute");
    const std::string text(attribute->value(), attribute->value_size());
    // White doubles as the "not found" answer, so a white result is accepted only when the text is
    // exactly "white". "White" goes on to the hexadecimal reader, which throws because W is not a
    // digit.
    const juce::Colour named = juce::Colours::findColourForName(DeclarativeUI::ToJuceString(text), juce::Colours::white);
    if (named != juce::Colours::white || text == "white")
        return named;
    // Constants are replaced only after the name lookup, so a constant has to hold hexadecimal
    // text; one that holds a colour name such as "red" is not looked up again.
    return ColourFromHexString(DeclarativeUI::ReplaceConstants(text, record.mStringConstants));
}

juce::Colour ColourFromHexString(const std::string& text)
{
    unsigned long value = 0;
    try {
        // Base 16 turns "FF202020" into 0xFF202020, an opaque dark grey.
        value = std::stoul(text, nullptr, 16);
    } catch (const std::invalid_argument&) {
        // The standard leaves the wording of stoul's messages to each library; throwing again with
        // a fixed text gives callers the same message everywhere.
        throw std::invalid_argument("invalid stoul argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stoul argument out of range");
    }
    // The value is a 32-bit ARGB word: more digits than that are out of range, as they are where
    // an unsigned long has 32 bits.
    if (value > 0xFFFFFFFFul)
        throw std::out_of_range("stoul argument out of range");
    return juce::Colour(static_cast<std::uint32_t>(value));
}

juce::Colour TryColourFromHexString(const std::string& text)
{
    try {
        return ColourFromHexString(text);
    } catch (...) {
        // The result cannot be told apart from a text that really says "00FFFFFF".
        return kNoColour;
    }
}

} // namespace Velmora::JuceVelmoraLib
