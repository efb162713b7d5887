#pragma once
// The process-wide store of the pictures the editor draws: bitmap images by path, image strips,
// scalable drawables (SVG files) and a small table of predefined images of the library's own
// dialogs and toolbars. Image paths may hold the placeholders "__SKIN__" and "__SIZE__": they are
// stored as written and resolved against the current skin and size at every load, and a skin or
// size change reloads the images that depend on them in place.
//
// Files are found only through the resource-folder search and decoded by JUCE; each file found is
// searched for once, each image decoded once (strip frames included, kept with their strip).
// Message thread only; only creation and destruction are locked (the singleton's mutex). Nothing
// is ever written into the resource folders: strips kept as one stacked picture are cut in memory.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "log/Singleton.h"

namespace Velmora::JuceVelmoraLib {

class VelmoraImageManager : public CSingleton<VelmoraImageManager>
{
    friend class CSingleton<VelmoraImageManager>;

public:
    /** Checks that the image (for a strip: its first frame file, else the picture) exists and gives
        its template path: the folder it was found in (made absolute) followed by `path` as given,
        placeholders kept. False, output untouched, when it is not found. */
    bool ResolveImagePath(const std::string& path, std::string& outTemplatePath, bool isStrip, bool warnIfMissing);

    /** The absolute path of the file `path` names once the placeholders are substituted; empty
        when it is not found. */
    std::string GetFullPath(const std::string& path);

    /** The decoded picture (JUCE's image cache); the null image when not found or not decodable. */
    juce::Image LoadImage(const std::string& path);

    /** The image stored under exactly `path`, or null. The pointer stays valid until that path is
        reloaded or the manager is destroyed. */
    juce::Image* FindImage(const std::string& path);

    /** Loads `path` into its entry (replacing the image of an existing entry) or appends a new
        entry, whose first load counts towards the loading time. A missing file still gets an entry,
        holding a null image. An empty path does nothing. */
    void ReloadImage(const std::string& path);

    /** Registers the strip `path` (or re-resolves its placeholders). */
    void ReloadImageStrip(const std::string& path);

    /** Marks the registered strip `path` as one picture holding `frameCount` frames stacked
        vertically, for strips that have no frame files: its frames are then cut from the picture
        in memory. A count of 0 goes back to frame files. Unregistered paths are ignored. */
    void SetImageStripFrameCount(const std::string& path, std::uint32_t frameCount);

    /** Frame `frame` (from 1) of the registered strip `path`: its frame file (stem, number,
        extension), or the frame's rows of the stacked picture; the null image for an unregistered
        path or a missing frame. */
    juce::Image GetImageStripFrame(const std::string& path, std::uint32_t frame);

    /** The predefined image of `index`, loaded on first request; null (logged) for an index the
        table does not hold. */
    juce::Image* GetImage(std::int32_t index);

    /** The path of predefined image `index`, relative to the resource folders; an unknown index
        gets (and keeps) an empty path. */
    std::string GetPredefinedImagePath(std::int32_t index);

    /** The drawable of the file `path` names (SVG or bitmap), created once and owned here; null
        when the file is not found (tried again next time) or not readable (remembered). */
    juce::Drawable* GetDrawable(const std::string& path);

    /** Width and height from a PNG, GIF or JPEG file's header, without decoding; false for a
        missing, short or unknown file (outputs untouched). `fullPath` is not searched for. */
    bool ReadImageSize(const std::string& fullPath, std::int32_t& outWidth, std::int32_t& outHeight);

    /** ReadImageSize of the file `path` names (GetFullPath), each file's header read once. */
    bool GetImageSize(const std::string& path, std::int32_t& outWidth, std::int32_t& outHeight);

    void SetSkin(const std::string& skin);
    void SetSize(const std::string& size);
    std::string GetCurrentSkin() const { return mCurrentSkin; }
    std::string GetCurrentSize() const { return mCurrentSize; }

    /** Milliseconds spent in first loads of images. */
    std::int32_t GetTotalLoadingTime() const { return mTotalLoadingTime; }

private:
    struct ImageEntry
    {
        std::string path;                   ///< the key as given
        std::unique_ptr<juce::Image> image; ///< owned, so pointers handed out stay put
    };
    struct ImageStripEntry
    {
        std::string path;         ///< the key as given
        std::string resolvedPath; ///< placeholders substituted at the last registration or change
        std::uint32_t frameCount; ///< frames stacked in one picture; 0: frame files
        /** The frames decoded so far (index frame - 1), kept so that painting neither searches
            nor decodes again; emptied when resolvedPath or frameCount changes. */
        std::vector<juce::Image> frames;
    };

    VelmoraImageManager();
    ~VelmoraImageManager() override;

    /** `path` with "__SIZE__", then "__SKIN__", replaced by the current size and skin. */
    std::string Substitute(const std::string& path) const;
    void ReloadAllImages();
    ImageStripEntry* FindStrip(const std::string& path);
    /** Frame `frame` of the strip, from its frame file or its stacked picture. */
    juce::Image LoadStripFrame(const ImageStripEntry& strip, std::uint32_t frame);
    /** The resource-folder search for `name` (placeholders already substituted), its folder made
        absolute; a found file's folder is remembered, a missing one is searched (and reported)
        again at every call. */
    bool FindFolder(const std::string& name, std::string& outFolder, bool warnIfMissing);

    std::int32_t mTotalLoadingTime = 0;
    std::map<std::string, juce::Drawable*> mDrawables;
    std::vector<ImageEntry> mImages;
    std::vector<ImageStripEntry> mImageStrips;
    std::map<std::int32_t, std::string> mPredefinedImages;
    std::string mCurrentSkin;
    std::string mCurrentSize;
    /** Found files: resources folder + '\n' + name -> the absolute folder holding the file. The
        bundle's files do not change while it is loaded, so each is searched for once. */
    std::unordered_map<std::string, std::string> mFolders;
    /** Image sizes read from file headers, by full path. */
    std::unordered_map<std::string, std::pair<std::int32_t, std::int32_t>> mSizes;
};

/** The extension with its dot: the text from the last '.' when no '/' follows it; empty otherwise
    (no '.', or a '.' inside a folder name). */
std::string GetFileExtension(const std::string& path);

/** The path without the extension GetFileExtension finds; the whole path when it has none. */
std::string RemoveFileExtension(const std::string& path);

/** True when the extension is exactly ".svg" (an upper-case extension is not). */
bool IsSvgFile(const std::string& path);

/** True when every pixel has alpha 0; a null image counts as transparent. */
bool IsImageTransparent(const juce::Image& image);

/** A normalised 0..1 value as a 7-bit MIDI value: x * 127, halves rounded away from zero, not
    clamped (callers keep the low 8 bits). */
std::int32_t NormalizedToMidi(float x);

/** The low 8 bits of `v` times the float nearest to 1/127 (127 gives exactly 1.0), not clamped. */
float MidiToNormalized(std::uint32_t v);

} // namespace Velmora::JuceVelmoraLib
