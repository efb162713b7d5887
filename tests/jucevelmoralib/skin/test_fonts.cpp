// The font service: installed families, fonts loaded from the resource folders, failures.
#include <boost/filesystem.hpp>

#include "SkinTestSupport.h"
#include "basictools/CException.h"
#include "jucevelmoralib/src/AFont.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using Velmora::CException;

using Fonts = SkinTest;

TEST_F(Fonts, AnInstalledFamilyIsUsedAsItIs)
{
    // Family names are matched with their letter case, so the exact spelling must be in this list.
    // Where the family is missing, ASSERT_TRUE ends the test here, before the later checks fail
    // for an unrelated reason.
    const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    ASSERT_TRUE(installed.contains("DejaVu Sans")) << "fonts-dejavu-core is installed by tools/setup.sh";
    const juce::Font font = AFont::Instance()->GetFont("DejaVu Sans");
    EXPECT_EQ(font.getTypefaceName(), "DejaVu Sans");
    // Both zero counts have to be taken before the failing lookup below, which writes the first of
    // these log lines itself.
    EXPECT_EQ(mLog.Count("not available on the system"), 0);
    EXPECT_EQ(mLog.Count("[CONF] File"), 0) << "the fonts folder is not searched";

    // Another letter case is no installed family: the file is looked for, and missing.
    EXPECT_THROW(AFont::Instance()->GetFont("dejavu sans"), CException);
    EXPECT_EQ(mLog.Count("Font dejavu sans not available on the system"), 1);
}

TEST_F(Fonts, AFontFileIsReadOnceAndRendersText)
{
    // A copy in a second resource folder only, so the test can take the file away.
    TempFolder first, second;
    // Gives this folder a fonts subfolder without Copy.ttf, so the lookup can succeed through the
    // other folder alone.
    WriteTextFile(first.Path() + "/fonts/other.txt", "");
    // copy_file does not create parent folders, so the target folder must exist before the copy.
    boost::filesystem::create_directories(second.Path() + "/fonts");
    boost::filesystem::copy_file(kResourcesFolder + "fonts/HarvenSans-Book.ttf", second.Path() + "/fonts/Copy.ttf");
    Velmora::Resources* resources = Velmora::Resources::Instance();
    resources->AddNewResourcesPath(second.Path());
    resources->AddNewResourcesPath(first.Path());

    const juce::Font font = AFont::Instance()->GetFont("Copy.ttf");
    EXPECT_NE(mLog.Find("[CONF] File found on").find(second.Path() + "/fonts/Copy.ttf"), std::string::npos);
    // With the file gone a second read from disk cannot succeed, so the next GetFont has to be
    // answered from memory.
    boost::filesystem::remove(second.Path() + "/fonts/Copy.ttf");
    const juce::Font cached = AFont::Instance()->GetFont("Copy.ttf");
    // Comparing typeface pointers shows that both fonts share one loaded typeface; equal names or
    // heights would not prove that.
    EXPECT_EQ(cached.getTypefacePtr(), font.getTypefacePtr()) << "served from the cache, not read again";
    EXPECT_EQ(mLog.Count("Font Copy.ttf not available on the system"), 2) << "logged on every call";

    // The area covers x 10 to 189 and y 10 to 49 of the 200 x 60 image. Rows 0 to 9 stay outside
    // it, and the last check expects them to be untouched.
    const juce::Rectangle<int> area(10, 10, 180, 40);
    const juce::Image image = Painted(200, 60, juce::Colours::black, [&](juce::Graphics& g) {
        g.setColour(juce::Colours::white);
        g.setFont(cached.withHeight(30.0f));
        g.drawText("Harven", area, juce::Justification::centred);
    });
    EXPECT_GT(PixelsOtherThan(image, area, juce::Colours::black), 100) << "the loaded typeface draws glyphs";
    EXPECT_EQ(PixelsOtherThan(image, {0, 0, 200, 10}, juce::Colours::black), 0);
}

TEST_F(Fonts, AMissingFileThrowsEveryTimeAndIsNotCached)
{
    // The second attempt shows that a failure leaves nothing behind: it must throw the same error
    // and search the folders again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            AFont::Instance()->GetFont("Missing.ttf");
            // ADD_FAILURE records the error without leaving the loop, so the second attempt still
            // runs.
            ADD_FAILURE() << "a missing font must throw";
        } catch (const CException& e) {
            EXPECT_EQ(e.Message(), "Font Missing.ttf not existing on folder fonts/");
            EXPECT_EQ(e.Location(), "Velmora::JuceVelmoraLib::AFont::LoadFont");
        }
    }
    EXPECT_EQ(mLog.Count("[CONF] File not found on"), 2) << "tried again";
}

TEST_F(Fonts, PaintingCallersFallBackAndTheFailureIsLoggedOnce)
{
    const juce::Font fallback(13.0f);
    // Three calls stand for three repaints. Unlike GetFont, which searches again after each
    // failure, GetFontOrFallback remembers the failed name, so the log holds one error and one
    // search afterwards.
    for (int paint = 0; paint < 3; ++paint) {
        const juce::Font font = AFont::Instance()->GetFontOrFallback("Missing.ttf", fallback, "description");
        EXPECT_EQ(font, fallback);
    }
    EXPECT_EQ(mLog.Count("Font Missing.ttf not existing on folder fonts/"), 1);
    EXPECT_EQ(mLog.Count("[CONF] File not found on"), 1) << "the folders are searched once";
    // When the file exists the fallback plays no part: the typeface is the very one that GetFont
    // hands out.
    EXPECT_EQ(AFont::Instance()->GetFontOrFallback("HarvenSans-Book.ttf", fallback, "description").getTypefacePtr(),
              AFont::Instance()->GetFont("HarvenSans-Book.ttf").getTypefacePtr());
}

} // namespace
