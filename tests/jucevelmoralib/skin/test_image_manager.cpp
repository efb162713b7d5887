// The image manager: predefined images, skin and size placeholders, strips, drawables, image sizes
// from file headers, path rules; and the MIDI value conversions of its source file.
#include <boost/filesystem.hpp>

#include "SkinTestSupport.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"

namespace {

using namespace Velmora::JuceVelmoraLib;

/** Writes a PNG of `width` x `height` filled with `colour`, or with one band per colour of
    `bands` stacked vertically. */
void WritePng(const std::string& path, int width, int height, std::vector<juce::Colour> bands)
{
    // The last argument clears the image to transparent, so rows that no band covers stay
    // transparent.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    // The division drops the remainder: 31 rows in 3 bands give 10 rows each and leave row 30
    // unpainted. `bands` must hold at least one colour, because its size is the divisor.
    const int band = height / static_cast<int>(bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        g.setColour(bands[i]);
        g.fillRect(0, static_cast<int>(i) * band, width, band);
    }
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
    juce::File file(path);
    // FileOutputStream appends to an existing file, so an older picture has to be deleted before
    // the new one is written.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    // ASSERT_TRUE needs a function returning void. When it fails it leaves this helper, and the
    // calling test goes on.
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

void WriteBytes(const std::string& path, std::vector<unsigned char> bytes)
{
    // Building the string from an iterator range keeps the zero bytes inside a header; a C string
    // would end at the first of them.
    WriteTextFile(path, std::string(bytes.begin(), bytes.end()));
}

// Gives each test a fresh temporary folder as its resources folder. Relative paths such as
// "bitmap/plain.png" are then resolved against it, while In() builds the absolute path for writing
// files and for comparing results.
class ImageManager : public SkinTest
{
protected:
    // mFolder is constructed before this body runs, so its path can be used here.
    ImageManager() { Velmora::Resources::Instance()->SetResourcesFolder(mFolder.Path()); }
    VelmoraImageManager& Images() { return *VelmoraImageManager::Instance(); }
    std::string In(const std::string& relative) const { return mFolder.Path() + "/" + relative; }

    TempFolder mFolder;
};

TEST_F(ImageManager, PredefinedImagesComeFromTheResourceFolders)
{
    // Replaces the temporary folder set by the fixture, which holds no predefined pictures.
    Velmora::Resources::Instance()->SetResourcesFolder(kResourcesFolder);
    EXPECT_EQ(Images().GetPredefinedImagePath(6), "bitmap/predefined/Save.svg");
    EXPECT_EQ(Images().GetPredefinedImagePath(7), "bitmap/predefined/Save.svg");
    // Indexes 0 to 2 are checked as bitmaps through GetImage, and 3 to 9 as drawables found
    // through their path. The same pointer on a second GetImage call shows that the picture was
    // kept.
    for (int index = 0; index < 3; ++index) {
        juce::Image* image = Images().GetImage(index);
        ASSERT_NE(image, nullptr) << index;
        EXPECT_EQ(image->getWidth(), 20);
        EXPECT_FALSE(IsImageTransparent(*image));
        EXPECT_EQ(Images().GetImage(index), image) << "loaded once";
    }
    for (int index = 3; index < 10; ++index)
        EXPECT_NE(Images().GetDrawable(Images().GetPredefinedImagePath(index)), nullptr) << index;
    EXPECT_GE(Images().GetTotalLoadingTime(), 0);

    // 9 is the last valid index. Beyond it GetImage returns null and logs the index, and
    // GetPredefinedImagePath returns an empty string, so callers must test for both.
    EXPECT_EQ(Images().GetImage(10), nullptr);
    EXPECT_NE(mLog.Find("Predefined image path not found : 10").find("VelmoraImageManager::GetImage ] "),
              std::string::npos);
    EXPECT_EQ(Images().GetPredefinedImagePath(42), "");
}

TEST_F(ImageManager, SkinAndSizeChangesReloadThePicturesThatDependOnThem)
{
    // The two skins have pictures of different widths, 10 and 12, so the width tells which skin's
    // file was loaded.
    WritePng(In("bitmap/dark/100/knob.png"), 10, 10, {juce::Colours::red});
    WritePng(In("bitmap/light/100/knob.png"), 12, 12, {juce::Colours::blue});
    WritePng(In("bitmap/plain.png"), 8, 8, {juce::Colours::green});
    const std::string templated = "bitmap/__SKIN__/__SIZE__/knob.png";

    EXPECT_EQ(Images().GetFullPath("bitmap/__SKIN__/plain.png"), In("bitmap//plain.png"))
        << "an empty skin removes its placeholder";
    Images().SetSkin("dark");
    Images().SetSize("100");
    std::string full;
    // The resolved path serves as the key of the image entry. Because it keeps its placeholders,
    // the same key stays valid under "dark" and "light", and a skin change can find out which
    // entries to load again.
    ASSERT_TRUE(Images().ResolveImagePath(templated, full, false, true));
    EXPECT_EQ(full, In(templated)) << "placeholders kept";
    Images().ReloadImage(full);
    Images().ReloadImage("bitmap/plain.png");
    juce::Image* knob = Images().FindImage(full);
    juce::Image* plain = Images().FindImage("bitmap/plain.png");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getWidth(), 10);

    // Setting the skin that is already active must keep the picture, so a pointer fetched earlier
    // still matches.
    Images().SetSkin("dark");
    EXPECT_EQ(Images().FindImage(full), knob) << "the same skin reloads nothing";
    Images().SetSkin("light");
    // The entry is looked up afresh instead of using `knob`, which was fetched before the skin
    // change. The key now leads to bitmap/light/100/knob.png, which is 12 wide.
    ASSERT_NE(Images().FindImage(full), nullptr);
    EXPECT_EQ(Images().FindImage(full)->getWidth(), 12);
    EXPECT_EQ(Images().FindImage("bitmap/plain.png"), plain) << "a path without placeholders stays";
    EXPECT_EQ(Images().GetCurrentSkin(), "light");

    // A failed lookup must leave the output string alone, so it starts with a recognisable value.
    std::string untouched = "unchanged";
    EXPECT_FALSE(Images().ResolveImagePath("bitmap/none.png", untouched, false, false));
    EXPECT_EQ(untouched, "unchanged");
    // A missing file gives an entry with an invalid image, whereas an empty path gives no entry at
    // all. A non-null result of FindImage is therefore no proof of a usable picture; isValid()
    // tells that.
    Images().ReloadImage("bitmap/none.png");
    ASSERT_NE(Images().FindImage("bitmap/none.png"), nullptr) << "a missing file still gets an entry";
    EXPECT_FALSE(Images().FindImage("bitmap/none.png")->isValid());
    Images().ReloadImage("");
    EXPECT_EQ(Images().FindImage(""), nullptr);

    // An absolute path is found as it stands.
    std::string absolute;
    ASSERT_TRUE(Images().ResolveImagePath(In("bitmap/plain.png"), absolute, false, true));
    EXPECT_EQ(absolute, In("bitmap/plain.png"));
}

TEST_F(ImageManager, StripsAsFrameFilesOrCutFromOnePictureInMemory)
{
    // Frames 1 and 3 exist, but neither frame 2 nor knob.png itself. The strip must still be
    // found, and the gap must not shift the number of frame 3.
    WritePng(In("bitmap/knob1.png"), 4, 4, {juce::Colours::red});
    WritePng(In("bitmap/knob3.png"), 6, 6, {juce::Colours::blue});
    std::string full;
    ASSERT_TRUE(Images().ResolveImagePath("bitmap/knob.png", full, true, true));
    EXPECT_EQ(full, In("bitmap/knob.png")) << "found by its first frame";
    Images().ReloadImageStrip(full);
    // Frame numbers start at 1 and are part of the file name: frame 3 of knob.png is knob3.png, 6
    // pixels wide. A missing frame or an unregistered strip gives an invalid image.
    EXPECT_EQ(Images().GetImageStripFrame(full, 3).getWidth(), 6);
    EXPECT_FALSE(Images().GetImageStripFrame(full, 2).isValid());
    EXPECT_FALSE(Images().GetImageStripFrame("bitmap/other.png", 1).isValid()) << "not registered";

    // One picture of three bands (and a row left over): frames are cut without writing anything.
    WritePng(In("bitmap/stack.png"), 10, 31, {juce::Colours::red, juce::Colours::lime, juce::Colours::blue});
    // Counts the folder's entries after the test has written its own files, so a frame file
    // written by the manager would change the number.
    const auto filesBefore = std::distance(boost::filesystem::directory_iterator(In("bitmap")), {});
    ASSERT_TRUE(Images().ResolveImagePath("bitmap/stack.png", full, true, true));
    Images().ReloadImageStrip(full);
    // The frame height is 31 / 3 = 10 in whole rows. Frame 2 is rows 10 to 19, frame 3 is rows 20
    // to 29, and row 30 belongs to no frame.
    Images().SetImageStripFrameCount(full, 3);
    const juce::Image second = Images().GetImageStripFrame(full, 2);
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(second.getBounds(), juce::Rectangle<int>(0, 0, 10, 10));
    // The first and last row of the frame are both checked, because a cut that is off by one row
    // would pick up red or blue there.
    EXPECT_EQ(second.getPixelAt(5, 0), juce::Colours::lime);
    EXPECT_EQ(second.getPixelAt(5, 9), juce::Colours::lime);
    EXPECT_EQ(Images().GetImageStripFrame(full, 3).getPixelAt(5, 9), juce::Colours::blue);
    // Valid numbers run from 1 to the frame count, so 4 and 0 are the nearest values outside at
    // either end.
    EXPECT_FALSE(Images().GetImageStripFrame(full, 4).isValid());
    EXPECT_FALSE(Images().GetImageStripFrame(full, 0).isValid());
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(In("bitmap")), {}), filesBefore)
        << "no frame file written into the resource folder";
}

TEST_F(ImageManager, DrawablesAreCreatedOnceOrRetriedWhenMissing)
{
    // This file exists but cannot be parsed, unlike none.svg below, which does not exist. The
    // manager treats the two failures differently.
    WriteTextFile(In("icons/bad.svg"), "not a picture");
    boost::filesystem::copy_file(kResourcesFolder + "bitmap/predefined/Zoom.svg", In("icons/zoom.svg"));
    juce::Drawable* zoom = Images().GetDrawable("icons/zoom.svg");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(Images().GetDrawable("icons/zoom.svg"), zoom);

    EXPECT_EQ(Images().GetDrawable("icons/bad.svg"), nullptr);
    // Drops the lines of the first request, so the count below covers the second request alone.
    // Zero search lines mean that the failure was answered from memory.
    mLog.Clear();
    EXPECT_EQ(Images().GetDrawable("icons/bad.svg"), nullptr);
    EXPECT_EQ(mLog.Count("[CONF] File"), 0) << "an unreadable file is remembered";

    // Each request searches the folders again, hence two log lines for two calls. A file that
    // appears later can thus still be found.
    EXPECT_EQ(Images().GetDrawable("icons/none.svg"), nullptr);
    EXPECT_EQ(Images().GetDrawable("icons/none.svg"), nullptr);
    EXPECT_EQ(mLog.Count("[CONF] File not found on"), 2) << "a missing file is tried again";
}

TEST_F(ImageManager, ImageSizesFromFileHeaders)
{
    WritePng(In("size/wide.png"), 300, 200, {juce::Colours::red});
    // Twelve bytes hold the PNG signature and a chunk length but end before the width, so no size
    // can be read.
    WriteBytes(In("size/short.png"), {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13});
    std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0xC8, 0x00};
    // GIF stores its sizes with the low byte first: 0x2C, 0x01 is 0x012C = 300 columns, and 0xC8,
    // 0x00 is 200 rows.
    gif.resize(24, 0);
    WriteBytes(In("size/picture.gif"), gif);
    // JFIF: an APP0 segment of 16 bytes, then a start-of-frame segment of 200 rows and 300 columns.
    std::vector<unsigned char> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 1, 1, 0, 0, 1,
                                       0, 1, 0, 0, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0xC8, 0x01, 0x2C, 0x03};
    // The APP0 length of 0x0010 = 16 counts its own two bytes, so the next marker, 0xFF 0xC0,
    // starts at offset 4 + 16 = 20. The frame segment stores the height before the width, high
    // byte first: 0x00C8 = 200 and 0x012C = 300.
    jpeg.resize(40, 0);
    WriteBytes(In("size/photo.jpg"), jpeg);
    // Thirty bytes are longer than the PNG case above, so this file is refused for its unknown
    // signature and not for its length.
    WriteBytes(In("size/text.txt"), std::vector<unsigned char>(30, 'x'));
    // PNG headers whose 32-bit sizes reach 2^31: no picture is that large, and no size is negative.
    const auto pngHeader = [](std::uint32_t width, std::uint32_t height) {
        std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        // Writes the width, then the height, each with the high byte first as PNG requires:
        // 0x80000000 becomes 80 00 00 00.
        for (std::uint32_t side : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<unsigned char>(side >> shift));
        // The signature, chunk start and two sizes take 16 + 8 = 24 bytes. The zeros fill the rest
        // of the header chunk up to byte 33.
        bytes.resize(33, 0);
        return bytes;
    };
    // 0x7FFFFFFF is the largest value that std::int32_t can hold and is accepted. One more,
    // 0x80000000, would turn negative in that type and is refused.
    WriteBytes(In("size/widest.png"), pngHeader(0x7FFFFFFFu, 1));
    WriteBytes(In("size/too-wide.png"), pngHeader(0x80000000u, 1));
    WriteBytes(In("size/too-high.png"), pngHeader(10, 0xFFFFFFFFu));

    struct Case { const char* file; bool known; int width; int height; };
    const Case cases[] = {
        {"size/wide.png", true, 300, 200},  {"size/picture.gif", true, 300, 200}, {"size/photo.jpg", true, 300, 200},
        {"size/short.png", false, -1, -1},  {"size/text.txt", false, -1, -1},     {"size/missing.png", false, -1, -1},
        {"size/widest.png", true, 0x7FFFFFFF, 1}, {"size/too-wide.png", false, -1, -1},
        {"size/too-high.png", false, -1, -1},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that an unreadable file leaves both outputs as they were.
        std::int32_t width = -1, height = -1;
        EXPECT_EQ(Images().ReadImageSize(In(c.file), width, height), c.known) << c.file;
        EXPECT_EQ(width, c.width) << c.file;
        EXPECT_EQ(height, c.height) << c.file;
    }
    EXPECT_EQ(mLog.Count("too-wide.png: its header gives the size 2147483648 x 1, which no picture has"), 1);
    EXPECT_EQ(mLog.Count("too-high.png: its header gives the size 10 x 4294967295, which no picture has"), 1);
}

TEST(ImagePaths, ExtensionsFollowTheSlashRules)
{
    // The extension starts at the last dot, provided that no '/' follows it. Stem and extension
    // joined together give the path again, for example "a" + ".b\\c".
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"bitmap/knob.png", ".png", "bitmap/knob"},
        {"bitmap/my.skin/knob", "", "bitmap/my.skin/knob"}, // a dot in a folder name is no extension
        {"a.b\\c", ".b\\c", "a"},                            // '\' is an ordinary character
        {"noext", "", "noext"},
        {"", "", ""},
    };
    for (const auto& [path, extension, stem] : cases) {
        EXPECT_EQ(GetFileExtension(path), extension) << path;
        EXPECT_EQ(RemoveFileExtension(path), stem) << path;
    }
    EXPECT_TRUE(IsSvgFile("bitmap/Save.svg"));
    // The comparison respects letter case, so an upper-case extension is not taken for SVG.
    EXPECT_FALSE(IsSvgFile("bitmap/Save.SVG"));
    EXPECT_FALSE(IsSvgFile(""));

    // An image without pixel data counts as transparent, so no separate validity test is needed
    // before the call.
    EXPECT_TRUE(IsImageTransparent(juce::Image()));
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    EXPECT_TRUE(IsImageTransparent(image));
    // Alpha 1 of 255 in a single pixel away from the corners is enough: the test is for alpha
    // above zero, not for visible colour.
    image.setPixelAt(3, 2, juce::Colour(0x01000000u));
    EXPECT_FALSE(IsImageTransparent(image));
}

TEST(MidiValues, ConversionsRoundAwayFromZeroAndDoNotClamp)
{
    // The factor is 127. 0.5 gives 63.5 and rounds to 64, -0.5 gives -63.5 and rounds to -64, and
    // 1.5 gives 190.5 and becomes 191, beyond the MIDI range.
    const std::pair<float, std::int32_t> toMidi[] = {
        {0.0f, 0}, {1.0f, 127}, {0.5f, 64}, {0.49f / 127.0f, 0}, {-0.5f, -64}, {1.5f, 191}};
    for (const auto& [x, midi] : toMidi)
        EXPECT_EQ(NormalizedToMidi(x), midi) << x;
    EXPECT_EQ(MidiToNormalized(0), 0.0f);
    EXPECT_EQ(MidiToNormalized(127), 1.0f);
    EXPECT_NEAR(MidiToNormalized(64), 0.503937f, 1e-6f);
    // 255 / 127 = 2.007874, so a value above 127 gives a result above 1.
    EXPECT_NEAR(MidiToNormalized(255), 2.007874f, 1e-6f);
    EXPECT_EQ(MidiToNormalized(256), 0.0f) << "only the low 8 bits count";
    // Going to float and back must return each of the 128 MIDI values unchanged.
    for (std::uint32_t n = 0; n <= 127; ++n)
        EXPECT_EQ(NormalizedToMidi(MidiToNormalized(n)), static_cast<std::int32_t>(n));
}

} // namespace
