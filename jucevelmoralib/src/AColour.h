#pragma once
// The editor's colours that come from no single element: the named colours that the look-and-feel,
// windows, dialogs and components ask for by name, and the skins, each a table of text colour
// styles. Beside it, the reader of every colour attribute of a GUI description: a JUCE colour name,
// or hexadecimal ARGB (alpha first) written directly or through a text constant.
//
// One instance per process, used on the message thread; only its creation is locked.

#include <map>
#include <string>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"
#include "log/Singleton.h"

namespace Velmora::JuceVelmoraLib {

class AColour : public CSingleton<AColour>
{
    friend class CSingleton<AColour>;

public:
    /** The named colour; an unknown name logs an error and gives opaque red. */
    juce::Colour GetColour(const std::string& name) const;

    /** Replaces the colour of a name the table holds; an unknown name throws
        Velmora::CException "Colour " + name + " not defined." (the table never grows). */
    void SetColour(const std::string& name, const juce::Colour& colour);

    /** Adds or replaces the text colour styles of the skin `element` names: its first "style"
        child and every element after it, each with "name" and "color" (required). */
    void LoadSkin(const rapidxml::xml_node<>* element, const DeclarativeUI::SmartComponentAttribute& record);

    /** The colour of `style` in `skin`; throws Velmora::CException "This skin doesn't exist" or
        "This font style doesn't exist". */
    juce::Colour GetStyleColour(const std::string& skin, const std::string& style) const;

private:
    AColour();
    ~AColour() override = default;

    std::map<std::string, juce::Colour> mColours;
    std::map<std::string, std::map<std::string, juce::Colour>> mSkins;
};

/** The colour an attribute describes: a JUCE colour name (any case, blanks around it ignored;
    white only as exactly "white"), otherwise hexadecimal ARGB after substitution of the record's
    text constants. A null attribute throws Velmora::CException "Attribute color empty - should be
    tested before calling function"; bad hexadecimal text throws as ColourFromHexString does. */
juce::Colour GetColourFromAttribute(const rapidxml::xml_attribute<>* attribute,
                                    const DeclarativeUI::SmartComponentAttribute& record);

/** Hexadecimal ARGB, alpha in the top byte: leading blanks and "0x" accepted, reading stops at the
    first non-digit, so six digits give a fully transparent colour. Throws std::invalid_argument
    "invalid stoul argument" without a leading digit and std::out_of_range "stoul argument out of
    range" above 0xFFFFFFFF. */
juce::Colour ColourFromHexString(const std::string& text);

/** ColourFromHexString, giving transparent white (the no-colour value) instead of throwing. */
juce::Colour TryColourFromHexString(const std::string& text);

/** Transparent white, ARGB 0x00FFFFFF: the value that stands for "no colour given". */
inline const juce::Colour kNoColour{0x00FFFFFFu};

} // namespace Velmora::JuceVelmoraLib
