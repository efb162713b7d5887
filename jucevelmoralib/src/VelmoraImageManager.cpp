/*
 * Turns image paths with skin and size placeholders into files, and keeps what was loaded from
 * them. A path is first substituted, then FindFolder looks it up in the resource folders, and JUCE
 * decodes the file found. Images, strips and drawables are stored under the path as written, so a
 * skin or size change can resolve the same keys again, while folders and header sizes are stored
 * under resolved names. Images are reloaded at once on such a change; strip frames are dropped and
 * decoded again when next asked for.
 */
#include "jucevelmoralib/src/VelmoraImageManager.h"

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/JuceText.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/ImageHeader.h"
#include "log/LogLocation.h"
#include "platform/Platform.h"

namespace Velmora::JuceVelmoraLib {

namespace {

bool IsAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

/** `path` made absolute against the current working directory when it is not. */
std::string Absolute(const std::string& path)
{
    if (IsAbsolutePath(path))
        return path;
    return juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString() + "/" + path;
}

// Tells ReloadAllImages which entries depend on the skin or size; paths without a placeholder keep
// what they have loaded.
bool HasPlaceholder(const std::string& path)
{
    return path.find(DeclarativeUI::kConstantSkin) != std::string::npos ||
           path.find(DeclarativeUI::kConstantSize) != std::string::npos;
}

} // namespace

// Indices 6 and 7 name the same file. Images are stored by path, so both share one entry and
// GetImage gives the same pointer for either.
VelmoraImageManager::VelmoraImageManager()
    : mPredefinedImages{
          {0, "bitmap/predefined/CrossBtn_Pressed.png"}, {1, "bitmap/predefined/CrossBtn_Hover.png"},
          {2, "bitmap/predefined/CrossBtn_Inactive.png"}, {3, "bitmap/predefined/Export.svg"},
          {4, "bitmap/predefined/Import.svg"},            {5, "bitmap/predefined/Infos.svg"},
          {6, "bitmap/predefined/Save.svg"},              {7, "bitmap/predefined/Save.svg"},
          {8, "bitmap/predefined/Settings.svg"},          {9, "bitmap/predefined/Zoom.svg"},
      }
{
}

VelmoraImageManager::~VelmoraImageManager()
{
    // The map holds raw pointers released from JUCE's unique_ptr, so they are deleted by hand.
    // Unreadable files left null values here, which delete accepts.
    for (auto& drawable : mDrawables)
        delete drawable.second;
    mDrawables.clear();
}

std::string VelmoraImageManager::Substitute(const std::string& path) const
{
    // Built at each call so that it picks up the skin and size in force at that moment.
    const std::map<std::string, std::string> placeholders = {{DeclarativeUI::kConstantSize, mCurrentSize},
                                                             {DeclarativeUI::kConstantSkin, mCurrentSkin}};
    return DeclarativeUI::ReplaceConstants(path, placeholders);
}

bool VelmoraImageManager::FindFolder(const std::string& name, std::string& outFolder, bool warnIfMissing)
{
    Resources* resources = Resources::Instance();
    // The line break keeps folder and name apart, so two different pairs cannot join into the same
    // key. The current resources folder is part of the key because the same name may be found
    // elsewhere once that folder changes.
    std::string key = resources->CurrentResourcesFolder() + '\n' + name;
    if (const auto known = mFolders.find(key); known != mFolders.end()) {
        outFolder = known->second;
        return true;
    }
    std::string folder;
    if (!resources->FindFile(name, folder, warnIfMissing))
        return false;
    // The test is on the joined path: when the name itself is absolute and the folder is empty,
    // the folder must stay empty.
    if (!IsAbsolutePath(folder + name))
        folder = Absolute(folder);
    outFolder = folder;
    mFolders.emplace(std::move(key), std::move(folder));
    return true;
}

bool VelmoraImageManager::ResolveImagePath(const std::string& path, std::string& outTemplatePath, bool isStrip,
                                           bool warnIfMissing)
{
    const std::string substituted = Substitute(path);
    std::string folder;
    bool found = false;
    // A strip is looked for by its first frame file: "knob.png" is searched as "knob1.png". If
    // that is missing, the search below tries "knob.png" itself, the stacked picture.
    if (isStrip)
        found = FindFolder(RemoveFileExtension(substituted) + "1" + GetFileExtension(substituted), folder, warnIfMissing);
    if (!found && !FindFolder(substituted, folder, warnIfMissing))
        return false;
    // The search used the substituted name, but the result keeps the placeholders: folder "/res/"
    // and path "__SKIN__/knob.png" give "/res/__SKIN__/knob.png".
    outTemplatePath = folder + path;
    return true;
}

std::string VelmoraImageManager::GetFullPath(const std::string& path)
{
    const std::string substituted = Substitute(path);
    std::string folder;
    if (!FindFolder(substituted, folder, true))
        return {};
    return folder + substituted;
}

juce::Image VelmoraImageManager::LoadImage(const std::string& path)
{
    const std::string full = GetFullPath(path);
    if (full.empty())
        return {};
    // The cache may hand out the same pixel data for repeated loads of a file, so drawing into a
    // returned image can show up in other holders of it.
    return juce::ImageCache::getFromFile(juce::File(DeclarativeUI::ToJuceString(full)));
}

juce::Image* VelmoraImageManager::FindImage(const std::string& path)
{
    for (ImageEntry& entry : mImages)
        if (entry.path == path)
            return entry.image.get();
    return nullptr;
}

void VelmoraImageManager::ReloadImage(const std::string& path)
{
    if (path.empty())
        return;
    for (ImageEntry& entry : mImages) {
        if (entry.path == path) {
            // Replacing the unique_ptr destroys the old image, so pointers FindImage gave out for
            // this path end here.
            entry.image = std::make_unique<juce::Image>(LoadImage(path));
            return;
        }
    }
    try {
        const std::int64_t before = Platform::SystemTime100ns();
        auto image = std::make_unique<juce::Image>(LoadImage(path));
        // Growing the vector moves the unique_ptrs but not the images they own, so pointers to
        // other entries stay valid.
        mImages.push_back({path, std::move(image)});
        // The clock counts in units of 100 ns, so 10000 of them make a millisecond. Each load is
        // cut to whole milliseconds: 25000 units add 2, and a load under 10000 units adds nothing.
        mTotalLoadingTime += static_cast<std::int32_t>((Platform::SystemTime100ns() - before) / 10000);
    } catch (const std::exception&) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "image was not found : ", Substitute(path), "(", path, ")");
    }
}

// The pointer leads into the vector itself, so unlike FindImage's result it must not be kept
// across the registration of another strip.
VelmoraImageManager::ImageStripEntry* VelmoraImageManager::FindStrip(const std::string& path)
{
    for (ImageStripEntry& entry : mImageStrips)
        if (entry.path == path)
            return &entry;
    return nullptr;
}

void VelmoraImageManager::ReloadImageStrip(const std::string& path)
{
    try {
        if (ImageStripEntry* entry = FindStrip(path)) {
            // The new resolved path may name other files, so the kept frames go with the old one.
            // The frame count stays as it was set.
            entry->resolvedPath = Substitute(path);
            entry->frames.clear();
        } else {
            // A new strip starts with count 0, which means frame files. SetImageStripFrameCount
            // has an effect only after this registration.
            mImageStrips.push_back({path, Substitute(path), 0, {}});
        }
    } catch (const std::exception&) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "image was not found : ", Substitute(path), "(", path, ")");
    }
}

void VelmoraImageManager::SetImageStripFrameCount(const std::string& path, std::uint32_t frameCount)
{
    if (ImageStripEntry* entry = FindStrip(path)) {
        entry->frameCount = frameCount;
        entry->frames.clear();
    }
}

juce::Image VelmoraImageManager::GetImageStripFrame(const std::string& path, std::uint32_t frame)
{
    ImageStripEntry* entry = FindStrip(path);
    if (entry == nullptr)
        return {};
    // At most a few hundred frames are kept per strip; a frame number beyond is loaded each time.
    constexpr std::uint32_t kMaxKeptFrames = 1024;
    // Testing for frame 1 or above comes first because frame - 1 would wrap around for 0. An
    // invalid image in the list marks a frame not loaded yet.
    if (frame >= 1 && frame <= entry->frames.size() && entry->frames[frame - 1].isValid())
        return entry->frames[frame - 1];
    const juce::Image image = LoadStripFrame(*entry, frame);
    if (image.isValid() && frame >= 1 && frame <= kMaxKeptFrames) {
        // Frames may be asked for in any order: if frame 5 comes first, the list grows to 5 and
        // the first four slots hold null images until they are loaded. A failed load is not kept,
        // so it is tried again at the next request.
        if (entry->frames.size() < frame)
            entry->frames.resize(frame);
        entry->frames[frame - 1] = image;
    }
    return image;
}

juce::Image VelmoraImageManager::LoadStripFrame(const ImageStripEntry& strip, std::uint32_t frame)
{
    // Frame 7 of "knob.png" is read from "knob7.png".
    if (strip.frameCount == 0)
        return LoadImage(RemoveFileExtension(strip.resolvedPath) + std::to_string(frame) +
                         GetFileExtension(strip.resolvedPath));
    if (frame < 1 || frame > strip.frameCount)
        return {};
    // One picture: frame n is the n-th band of height / count rows (rows left over belong to no
    // frame). The clip shares the cached picture's pixels.
    const juce::Image picture = LoadImage(strip.resolvedPath);
    if (!picture.isValid())
        return {};
    // A picture 100 rows high with 3 frames gives 33 rows each: frame 3 covers rows 66 to 98, and
    // row 99 is left over.
    const int height = picture.getHeight() / static_cast<int>(strip.frameCount);
    // More frames than rows makes the division give 0, and there is nothing to cut.
    if (height <= 0)
        return {};
    return picture.getClippedImage({0, static_cast<int>(frame - 1) * height, picture.getWidth(), height});
}

juce::Image* VelmoraImageManager::GetImage(std::int32_t index)
{
    const auto found = mPredefinedImages.find(index);
    if (found == mPredefinedImages.end()) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Predefined image path not found : ", index);
        return nullptr;
    }
    const std::string path = found->second;
    if (FindImage(path) == nullptr)
        ReloadImage(path);
    return FindImage(path);
}

std::string VelmoraImageManager::GetPredefinedImagePath(std::int32_t index)
{
    // The subscript adds an empty entry for an unknown index, which is why this method cannot be
    // const.
    return mPredefinedImages[index];
}

juce::Drawable* VelmoraImageManager::GetDrawable(const std::string& path)
{
    if (const auto found = mDrawables.find(path); found != mDrawables.end())
        return found->second;
    try {
        const std::string full = GetFullPath(path);
        // Returning before anything is stored lets a file that turns up later be found by the next
        // call.
        if (full.empty())
            return nullptr;
        juce::Drawable* drawable = juce::Drawable::createFromImageFile(juce::File(DeclarativeUI::ToJuceString(full))).release();
        // Stored even when null, so a file JUCE cannot read is not parsed again. The caller must
        // not delete the result.
        mDrawables[path] = drawable;
        return drawable;
    } catch (const std::exception&) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "drawable image was not found : ", path);
        return nullptr;
    }
}

bool VelmoraImageManager::ReadImageSize(const std::string& fullPath, std::int32_t& outWidth, std::int32_t& outHeight)
{
    return ReadImageHeaderSize(fullPath, outWidth, outHeight);
}

bool VelmoraImageManager::GetImageSize(const std::string& path, std::int32_t& outWidth, std::int32_t& outHeight)
{
    const std::string full = GetFullPath(path);
    if (full.empty())
        return false;
    // Sizes are kept by full path, so another skin or size leads to another key and the map needs
    // no clearing on a change.
    if (const auto known = mSizes.find(full); known != mSizes.end()) {
        outWidth = known->second.first;
        outHeight = known->second.second;
        return true;
    }
    // Read into locals so that the caller's values stay untouched on failure; a failure is not
    // remembered either.
    std::int32_t width = 0, height = 0;
    if (!ReadImageSize(full, width, height))
        return false;
    mSizes.emplace(full, std::make_pair(width, height));
    outWidth = width;
    outHeight = height;
    return true;
}

void VelmoraImageManager::SetSkin(const std::string& skin)
{
    if (skin == mCurrentSkin)
        return;
    // Must be set before the reload, since Substitute reads the member. An unchanged name has
    // already returned above, which spares loading everything again.
    mCurrentSkin = skin;
    ReloadAllImages();
}

void VelmoraImageManager::SetSize(const std::string& size)
{
    if (size == mCurrentSize)
        return;
    mCurrentSize = size;
    ReloadAllImages();
}

void VelmoraImageManager::ReloadAllImages()
{
    // Entries are changed in place and keep their keys, but each reloaded entry gets a new image
    // object, so pointers to the old one must be fetched again.
    for (ImageEntry& entry : mImages)
        if (HasPlaceholder(entry.path))
            entry.image = std::make_unique<juce::Image>(LoadImage(entry.path));
    for (ImageStripEntry& entry : mImageStrips) {
        if (HasPlaceholder(entry.path)) {
            entry.resolvedPath = Substitute(entry.path);
            entry.frames.clear();
        }
    }
}

std::string GetFileExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    // A dot before the last slash belongs to a folder: "skin.v2/knob" has no extension, while
    // "skin.v2/knob.png" has ".png".
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > dot)
        return {};
    return path.substr(dot);
}

std::string RemoveFileExtension(const std::string& path)
{
    return PathTools::RemoveExtension(path);
}

bool IsSvgFile(const std::string& path)
{
    return !path.empty() && GetFileExtension(path) == ".svg";
}

bool IsImageTransparent(const juce::Image& image)
{
    // Ends at the first pixel that is not fully transparent, so only a fully transparent image is
    // scanned to its end.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

std::int32_t NormalizedToMidi(float x)
{
    const float scaled = x * 127.0f;
    const double widened = scaled;
    // The cast cuts toward zero, so half is added away from zero first: 0.5 gives 63.5 and then
    // 64, and -0.5 gives -64. The sum is done in double because in float a value just below a half
    // could round up to the next whole number.
    return static_cast<std::int32_t>(widened >= 0.0 ? widened + 0.5 : widened - 0.5);
}

float MidiToNormalized(std::uint32_t v)
{
    static constexpr float kOneOver127 = 0.007874016f; // the float nearest to 1/127
    // The mask comes before the scaling: 383 (0x17F) becomes 127 and gives 1.0, while 255 stays
    // 255 and gives about 2.008.
    return static_cast<float>(v & 0xFFu) * kOneOver127;
}

} // namespace Velmora::JuceVelmoraLib
