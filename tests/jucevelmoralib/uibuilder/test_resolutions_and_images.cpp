// Resolutions tied to a size parameter, fitting to the screen (the test builder's own 1920 x 1080), the
// skin constant, and the background images and strips of components.

#include "jucevelmoralib/uibuilder/UIBuilderTestSupport.h"

namespace {

// Builds small GUI descriptions through the fixture's builder and checks the resulting sizes,
// images and log messages. Parameter 9 is the link in the resolution tests: the description names
// it as `__SIZE__`, the test table holds its items, and those items must equal the resolution
// names in number and order. It therefore has to be filled in before `Build`. The image tests look
// pictures up through the resource paths, so a picture made by a test needs its folder registered
// before it is loaded.
const char* const kSized = R"(<rootnode>
  <constants>
    <string name="__SKIN__" value="dark"/>
    <string name="__SIZE__" param="9"/>
  </constants>
  <resolutions>
    <resolution name="small" w="800" h="600"/>
    <resolution name="medium" w="1600" h="1000"/>
    <resolution name="large" w="2400" h="1500"/>
  </resolutions>
  <components x="0" y="0" w="800" h="600"/>
</rootnode>)";

} // namespace

TEST_F(BuilderTest, TheSizeParameterFollowsTheResolutionAndFittingPicksWhatTheScreenHolds)
{
    mParams[9] = {"Size", 0.0f, 0.0f, {"small", "medium", "large"}};
    ASSERT_TRUE(Build(kSized)) << mLog.Text();
    EXPECT_EQ(Velmora::JuceVelmoraLib::VelmoraImageManager::Instance()->GetCurrentSkin(), "dark");

    // The root keeps its aspect ratio (1600 x 1200), within the screen's 1080 pixels.
    mBuilder->SetResolution("medium");
    // The value is the item's index over the last index: "medium" is 1 of 0 to 2, so 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(mParams[9].value, 0.5f);
    EXPECT_EQ(mRoot->getBounds(), juce::Rectangle<int>(0, 0, 1600, 1080));

    // On the 1920 x 1080 screen "large" does not fit, "medium" does.
    mParams[9].value = 1.0f;
    mBuilder->FitResolutionToScreen();
    // The fit ends at the listed height of 1000, whereas `SetResolution` gave the same name 1080.
    EXPECT_EQ(mRoot->getBounds(), juce::Rectangle<int>(0, 0, 1600, 1000));
    // The fit also writes its choice back, replacing the 1.0 set above.
    EXPECT_FLOAT_EQ(mParams[9].value, 0.5f);
    EXPECT_TRUE(mLog.Contains("[XML] Set Current size to medium"));
    mBuilder->FitResolution(700, 500, 1.0f); // nothing fits: the first one
    EXPECT_EQ(mRoot->getWidth(), 800);

    // Inside a host the root's own limit (none here) replaces the screen's.
    mBuilder->SetHosted(true);
    mBuilder->SetResolution("large");
    // 2400 at the root's 4:3 ratio gives 1800; neither the listed 1500 nor the screen's 1080
    // applies.
    EXPECT_EQ(mRoot->getBounds(), juce::Rectangle<int>(0, 0, 2400, 1800));
}

TEST_F(BuilderTest, ResolutionsThatDoNotMatchTheSizeParameterFailTheBuild)
{
    // Each case breaks one rule only: the first has three matching names and one too many, the
    // second has the right count and a wrong name at index 1.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"small", "medium", "large", "huge"},
         "The resolutions node doesn't match the size parameter: The number of resolutions is not the same."},
        {{"small", "big", "large"},
         "The resolutions node doesn't match the size parameter: Got \"big\" in param, \"medium\" in resolution node."},
    };
    for (const auto& [items, message] : cases) {
        mParams[9] = {"Size", 0.0f, 0.0f, items};
        mBuilder = std::make_unique<TestBuilder>(mRoot.get(), mParams);
        // Emptied so that a message from the previous case cannot satisfy this one.
        mLog.Clear();
        EXPECT_FALSE(Build(kSized));
        EXPECT_TRUE(mLog.Contains(message)) << mLog.Text();
    }
}

TEST_F(BuilderTest, WithoutResolutionsTheOnlyOneIsTheRootsSize)
{
    ASSERT_TRUE(Build(R"(<rootnode><components x="0" y="0" w="640" h="480"/></rootnode>)"));
    const std::vector<ui::Resolution> resolutions = mBuilder->GetResolutions();
    ASSERT_EQ(resolutions.size(), 1u);
    // The implicit resolution has an empty name, and its size is that of the components node, not
    // the 800 x 600 the fixture gave the root.
    EXPECT_EQ(resolutions[0].name, "");
    EXPECT_EQ(resolutions[0].width, 640);
    EXPECT_EQ(resolutions[0].height, 480);
}

TEST_F(BuilderTest, ABackgroundImageSizesItsComponentAndShowsOnHover)
{
    // The images are found in the repository's resources, not beside the description.
    EXPECT_FALSE(mBuilder->BuildUI(Write("gui.xml", R"(<rootnode><components x="0" y="0" w="800" h="600">
        <label title="Cross" x="10" y="10" bg-image="bitmap/predefined/CrossBtn_Pressed.png"/>
        <label title="Missing" x="10" y="10" w="5" h="5" bg-image="bitmap/none.png"/>
        </components></rootnode>)"), "", false));
    EXPECT_TRUE(mLog.Contains("Can't find background image bitmap/none.png for component Missing"));

    // The builder goes first because it was given a raw pointer to the root, which the next line
    // destroys.
    mBuilder.reset();
    mRoot = std::make_unique<ui::SmartComponent>("Root");
    mRoot->setSize(800, 600);
    mBuilder = std::make_unique<TestBuilder>(mRoot.get(), mParams);
    ASSERT_TRUE(mBuilder->BuildUI(Write("gui.xml", R"(<rootnode><components x="0" y="0" w="800" h="600">
        <label title="Cross" x="10" y="10" bg-image="bitmap/predefined/CrossBtn_Pressed.png"/>
        </components></rootnode>)"), "", false)) << mLog.Text();
    ui::SmartComponent* cross = Get("Cross");
    // The description gives no w or h, so 20 x 20 comes from the picture.
    EXPECT_EQ(cross->getBounds(), juce::Rectangle<int>(10, 10, 20, 20));
    ASSERT_NE(cross->GetImage("bg-image"), nullptr);
    // With no hover image described, the hover entry has the path of the normal one.
    EXPECT_EQ(cross->GetImagePath("bg-image-hover"), cross->GetImagePath("bg-image"));
}

TEST_F(BuilderTest, AStackedStripIsCutInMemoryWithoutWritingFrameFiles)
{
    // A 4 x 12 picture of three stacked frames: red, green, blue.
    juce::Image strip(juce::Image::ARGB, 4, 12, true);
    {
        juce::Graphics g(strip);
        g.setColour(juce::Colours::red);
        g.fillRect(0, 0, 4, 4);
        g.setColour(juce::Colour(0xFF00FF00u));
        g.fillRect(0, 4, 4, 4);
        g.setColour(juce::Colours::blue);
        g.fillRect(0, 8, 4, 4);
    }
    const juce::File folder(mFiles.Path());
    juce::FileOutputStream out(folder.getChildFile("strip.png"));
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(strip, out));
    // The stream stays open until the test ends, so buffered bytes must reach the file before the
    // strip is read.
    out.flush();
    Velmora::Resources::Instance()->AddNewResourcesPath(mFiles.Path());

    ui::SmartComponent component("strip owner");
    ASSERT_TRUE(component.AddImageStrip("frames", "strip.png", 3));
    // Frames count from 1: frame 2 starts at row 4, so its pixel (1, 1) is the strip's (1, 5),
    // which is green.
    EXPECT_EQ(component.GetImageFrame("frames", 2).getPixelAt(1, 1), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(component.GetImageFrame("frames", 3).getPixelAt(1, 1), juce::Colours::blue);
    EXPECT_FALSE(component.GetImageFrame("other", 1).isValid());
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1); // nothing written beside it
    EXPECT_FALSE(component.AddImageStrip("frames", "", 3));
}
