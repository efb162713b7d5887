#pragma once
// The editor's font service: a font is asked for by the name of its font file
// ("HarvenSans-Book.ttf"). An installed family of exactly that name is used as it is; otherwise
// the file is loaded once from the "fonts/" folder of the resource folders into a typeface held in
// memory and served from the cache while the service lives.
//
// One instance per process, used on the message thread; only its creation is locked.

#include <map>
#include <set>
#include <string>

#include <juce_graphics/juce_graphics.h>

#include "log/Singleton.h"

namespace Velmora::JuceVelmoraLib {

class AFont : public CSingleton<AFont>
{
    friend class CSingleton<AFont>;

public:
    /** The installed family of that exact name, else the font loaded from "fonts/" + name (cached).
        A missing or unreadable file throws Velmora::CException; nothing is cached then, so a later
        call tries again. */
    juce::Font GetFont(const std::string& name);

    /** Reads "fonts/" + name from the resource folders into a typeface held in memory. Throws
        Velmora::CException "Font " + name + " not existing on folder fonts/" or
        "Failed to open file " + path. */
    juce::Font LoadFont(const std::string& name);

    /** For code that asks for a font while it paints: GetFont, or `fallback` when the font cannot
        be had. The failure is logged once per name (category `category`, level 4) and not tried
        again, so a missing font file neither stops painting nor fills the log at every paint. */
    juce::Font GetFontOrFallback(const std::string& name, const juce::Font& fallback, const char* category);

private:
    AFont();
    ~AFont() override = default;

    std::map<std::string, juce::Font> mFonts;
    juce::StringArray mSystemTypefaceNames;
    std::set<std::string> mFailedFonts; ///< names GetFontOrFallback gave up on
};

} // namespace Velmora::JuceVelmoraLib
