/*
 * Resolves a font name in three steps: the installed families, the cache of loaded files, then the
 * disk. GetFont runs these steps and lets LoadFont's exceptions through, while GetFontOrFallback
 * wraps it for painting code and remembers the names that failed. That memory belongs to
 * GetFontOrFallback alone, so a direct GetFont call still retries the disk.
 */
#include "jucevelmoralib/src/AFont.h"

#include <fstream>
#include <vector>

#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "jucevelmoralib/src/DeclarativeUI/JuceText.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

// The installed families are listed once, here; a family installed later is not noticed by this
// instance.
AFont::AFont() : mSystemTypefaceNames(juce::Font::findAllTypefaceNames()) {}

juce::Font AFont::GetFont(const std::string& name)
{
    const juce::String typeface = DeclarativeUI::ToJuceString(name);
    // The `false` makes the match case-sensitive.
    if (mSystemTypefaceNames.contains(typeface, false)) {
        juce::Font font;
        font.setTypefaceName(typeface);
        return font;
    }
    CLog::Instance()->Log("gui", 1, "Font ", name, " not available on the system");
    if (const auto cached = mFonts.find(name); cached != mFonts.end())
        return cached->second;
    // LoadFont throws before the emplace is reached, so a failure leaves no cache entry.
    juce::Font font = LoadFont(name);
    mFonts.emplace(name, font);
    return font;
}

juce::Font AFont::LoadFont(const std::string& name)
{
    static constexpr const char* kWhere = "Velmora::JuceVelmoraLib::AFont::LoadFont";
    const std::string relative = "fonts/" + name;
    std::string folder;
    if (!Resources::Instance()->FindFile(relative, folder, true))
        HARVEN_THROW_AT("Font " + name + " not existing on folder fonts/", kWhere);
    const std::string path = folder + relative;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        HARVEN_THROW_AT("Failed to open file " + path, kWhere);
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    // tellg gives -1 on failure; the clamp keeps that from becoming a huge unsigned size.
    std::vector<char> data(size > 0 ? static_cast<std::size_t>(size) : 0);
    file.read(data.data(), static_cast<std::streamsize>(data.size()));
    file.close();
    return juce::Font(juce::Typeface::createSystemTypefaceFor(data.data(), data.size()));
}

juce::Font AFont::GetFontOrFallback(const std::string& name, const juce::Font& fallback, const char* category)
{
    if (mFailedFonts.count(name) != 0)
        return fallback;
    try {
        return GetFont(name);
    } catch (const CException& e) {
        mFailedFonts.insert(name);
        CLog::Instance()->Log(category, 4, HARVEN_LOG_LOCATION, e.what());
        return fallback;
    }
}

} // namespace Velmora::JuceVelmoraLib
