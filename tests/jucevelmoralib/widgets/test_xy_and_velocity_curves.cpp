// The XY pins and pad, the basic and velocity curve editors and the velocity profiles, headless:
// where pins and dots stand for their parameters, what the curves and markers paint, how pins
// take a profile's points, and the profile files as written and read.

#include <boost/filesystem.hpp>
#include <gmock/gmock.h>

#include "jucevelmoralib/src/widgets/VocalFilterComponentXY.h"
#include "jucevelmoralib/widgets/CurvePinsTestSupport.h"

namespace {

using ::testing::HasSubstr;
using vj::BasicCurveEditor;
using vj::BrowsableVelocityEditor;
using vj::VelocityCurveEditor;
using vj::VocalFilterComponentXY;
using vj::XYParameterPin;

// Shared fixture for the pin and curve tests. AddCurveParams takes the values as x, y pairs in pin
// order, and the ids start at 1, so pin i reads its x from parameter 2i + 1 and its y from 2i + 2.
// Pin 2, for example, has ids 5 and 6, and the tests below rely on this when they index mParams.
class XYAndCurves : public BenchTest
{
protected:
    /** A fresh description each time: the root's earlier children go first. */
    XYParameterPin* BuildPin(float x, float y)
    {
        // One test may build several pads in a row, each with a pin titled "pin0", so the old ones
        // must be gone before Get looks the title up again.
        mRoot->ClearSmartChildren();
        NewBuilder();
        AddCurveParams(mParams, {x, y});
        EXPECT_TRUE(Build("<smartcomponent title=\"pad\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">" + PinsDescription(1) +
                          "</smartcomponent>"))
            << BuildError();
        // The pointer is good only until the next BuildPin, which clears the tree it belongs to.
        return Get<XYParameterPin>("pin0");
    }
    // Needs two values per pin, x then y. The root is not cleared here as it is in BuildPin, so
    // each test calls this once.
    VelocityCurveEditor* BuildVelocity(int pins, const std::vector<float>& values)
    {
        AddCurveParams(mParams, values);
        EXPECT_TRUE(Build(VelocityEditorDescription("vel", pins))) << BuildError();
        return Get<VelocityCurveEditor>("vel");
    }
};

TEST_F(XYAndCurves, APinStandsWhereItsTwoParametersSay)
{
    // The pin is 10 by 10 in a 200 by 100 pad, so its left edge has 190 pixels to travel and its
    // top 90. The vertical axis points up: value (0.5, 0.5) gives 0.5 * 190 = 95 and 0.5 * 90 =
    // 45, while y = 0 puts the top at 90 and y = 1 at 0.
    struct Case { float x, y; int left, top; };
    for (const Case& c : {Case{0.5f, 0.5f, 95, 45}, Case{0.0f, 0.0f, 0, 90}, Case{1.0f, 1.0f, 190, 0}}) {
        XYParameterPin* pin = BuildPin(c.x, c.y);
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(pin->getPosition(), juce::Point<int>(c.left, c.top)) << c.x << ", " << c.y;
    }
    XYParameterPin* pin = BuildPin(0.0f, 0.0f);
    // Drops the calls recorded so far, so that the comparison below sees only what SetValues
    // sends.
    mParams.TakeCalls();
    pin->SetValues(0.25f, 0.75f);
    EXPECT_EQ(mParams.TakeCalls(), (std::vector<std::string>{"set 1 0.25 silent", "set 2 0.75 silent"}));
    // 0.25 * 190 = 47.5 is expected at 47, and (1 - 0.75) * 90 = 22.5 at 23.
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(47, 23));
    // The parent grows and the pin with it: the pin keeps its values, not its pixels.
    Get("pad")->setSize(400, 200);
    // The pin is now 20 by 20, which leaves (400 - 20) * 0.25 = 95 and (200 - 20) * 0.25 = 45.
    // Doubling the old pixels would have given 94 and 46 instead.
    EXPECT_EQ(pin->getBounds(), juce::Rectangle<int>(95, 45, 20, 20));
}

TEST_F(XYAndCurves, ThePadDrawsItsDotAtTheReferenceSize)
{
    mParams[1] = MakeParam("cutoff", 0.5f);
    mParams[2] = MakeParam("resonance", 0.5f);
    ASSERT_TRUE(Build(R"(<vocalfilter title="xy" x="0" y="0" w="100" h="100" fg-color="FFFF8000">
                           <multiple_params param="1"/><multiple_params param="2"/></vocalfilter>)"))
        << BuildError();
    auto* pad = Get<VocalFilterComponentXY>("xy");
    ASSERT_NE(pad, nullptr);
    const juce::Image centred = SaveScreenshot(PaintOn(*pad), "vocalfilter_centred");
    EXPECT_EQ(pad->DotCentre(), juce::Point<float>(50.0f, 50.0f));
    // Loose bounds around FF8000, wide enough for some darkening where the dot blends into the
    // black background.
    const auto orange = [](juce::Colour c) { return c.getRed() > 0xC0 && c.getGreen() > 0x50 && c.getBlue() < 0x20; };
    EXPECT_TRUE(orange(centred.getPixelAt(50, 50))) << centred.getPixelAt(50, 50).toDisplayString(true);
    // With a radius of 12 around column 50, column 59 is inside the dot and column 64 is already
    // background.
    EXPECT_TRUE(orange(centred.getPixelAt(59, 50))) << "24 pixels across";
    EXPECT_TRUE(Near(centred.getPixelAt(64, 50), juce::Colours::black));
    // Twice the height: a dot twice the size.
    pad->setSize(200, 200);
    const juce::Image doubled = PaintOn(*pad);
    // The centre is now at 100 and the radius 24, so column 122 is still inside and column 127 is
    // outside.
    EXPECT_TRUE(orange(doubled.getPixelAt(122, 100)));
    EXPECT_TRUE(Near(doubled.getPixelAt(127, 100), juce::Colours::black));
}

TEST_F(XYAndCurves, ElementsMissingTheirParametersAreRefused)
{
    // The single param attribute stands where the pad needs two multiple_params elements, one for
    // each axis.
    EXPECT_FALSE(Build(R"(<vocalfilter title="xy" x="0" y="0" w="100" h="100" param="1"/>)"));
    NewBuilder();
    // Swaps only the run of velocity parameters for one made with 127, so the rest of the
    // description stays valid and the count alone causes the refusal. The offset comes from a
    // second, identical description. Should the default run no longer appear in it word for word,
    // find returns npos and replace throws std::out_of_range.
    EXPECT_FALSE(Build(VelocityEditorDescription("vel", 2).replace(
        VelocityEditorDescription("vel", 2).find(VelocityParams()), VelocityParams().size(), VelocityParams(127))));
    EXPECT_THAT(BuildError(), HasSubstr("Velocity curve editor - Wrong number of parameters"));
}

TEST_F(XYAndCurves, TheCurveRunsThroughThePinCentresAndFillsBelow)
{
    VelocityCurveEditor* editor = BuildVelocity(3, {0.0f, 0.0f, 0.5f, 1.0f, 1.0f, 0.5f});
    ASSERT_NE(editor, nullptr);
    // Centres (5, 145), (150, 5), (295, 75).
    const juce::Rectangle<float> curve = editor->GetCurvePath().getBounds();
    // The editor is 300 by 150 with pins of 10, so a centre lies at 5 + x * 290 and 5 + (1 - y) *
    // 140. The bounds therefore reach from the first centre to the last one, and up to the middle
    // pin at the top.
    EXPECT_EQ(curve, juce::Rectangle<float>(5.0f, 5.0f, 290.0f, 140.0f));
    EXPECT_TRUE(editor->GetFillPath().contains(150.0f, 100.0f));
    EXPECT_FALSE(editor->GetFillPath().contains(20.0f, 20.0f)) << "nothing above the line";
    const juce::Image image = SaveScreenshot(PaintOn(*editor), "velocity_curve");
    // The first segment runs from (5, 145) to (150, 5), and its midpoint is (77.5, 75). The wide
    // tolerance allows for a slanted line that does not fill the pixel evenly.
    EXPECT_TRUE(Near(image.getPixelAt(77, 75), juce::Colour(0xFF40C0FFu), 40))
        << "the line's core: " << image.getPixelAt(77, 75).toDisplayString(true);
    EXPECT_GT(image.getPixelAt(150, 40).getBlue(), image.getPixelAt(150, 140).getBlue()) << "the fill fades downwards";
}

TEST_F(XYAndCurves, AGapLeavesTheLineShortOfEachPinScaledWithTheHeight)
{
    AddCurveParams(mParams, {0.0f, 0.5f, 1.0f, 0.5f});
    ASSERT_TRUE(Build(R"(<basiccurveeditor title="curve" x="0" y="0" w="210" h="100" gap-size="5">)" + PinsDescription(2) +
                      "</basiccurveeditor>"))
        << BuildError();
    auto* editor = Get<BasicCurveEditor>("curve");
    // Centres (5, 50) and (205, 50): five pixels off at both ends.
    EXPECT_EQ(editor->GetCurvePath().getBounds(), juce::Rectangle<float>(10.0f, 50.0f, 190.0f, 0.0f));
    editor->setSize(210, 200);
    // The pin centre at 5 plus a gap of 10.
    EXPECT_EQ(editor->GetCurvePath().getBounds().getX(), 15.0f) << "twice the height, twice the gap";
}

TEST_F(XYAndCurves, OrderedPinsLimitTheirNeighboursAndHiddenOnesRideAlong)
{
    VelocityCurveEditor* editor = BuildVelocity(4, {0.0f, 0.0f, 0.3f, 0.2f, 0.6f, 0.4f, 1.0f, 1.0f});
    ASSERT_NE(editor, nullptr);
    XYParameterPin* pin1 = editor->GetPin(1);
    XYParameterPin* pin2 = editor->GetPin(2);
    // mMinX and mMaxX are pixel limits for the pin's left edge, not parameter values. Equal limits
    // pin it to one column; on the right that column is 300 - 10 = 290.
    EXPECT_EQ(editor->GetPin(0)->mMinX, 0) << "the first pin held on the left edge";
    EXPECT_EQ(editor->GetPin(0)->mMaxX, 0);
    EXPECT_EQ(editor->GetPin(3)->mMinX, 290) << "the last one on the right";
    editor->ConstrainNeighbours(pin1);
    // Neighbours stay at least one pixel apart, so two pins never share a column and the curve
    // keeps its order from left to right.
    EXPECT_EQ(pin2->mMinX, pin1->getX() + 1);
    EXPECT_EQ(editor->GetPin(0)->mMaxX, 0) << "a fixed end is not loosened";
    pin2->setVisible(false);
    // Parameter 3 is the x of pin 1. Its hidden neighbour, pin 2, started at 0.6 and must follow
    // to 0.1, or it would keep a stale place in the curve.
    Change(3, 0.1f, *pin1);
    EXPECT_FLOAT_EQ(pin2->GetXValue(), 0.1f) << "the hidden pin took the moved neighbour's values";
    EXPECT_EQ(editor->GetPin(3)->mMinX, 290) << "the held last pin keeps its place";
}

TEST_F(XYAndCurves, PinsTakeAProfilesPointsClampedAndSparePinsHide)
{
    VelocityCurveEditor* editor = BuildVelocity(5, std::vector<float>(10, 0.5f));
    ASSERT_TRUE(editor->ApplyPinPositions({{0.0f, 0.0f}, {-0.5f, 1.7f}, {1.0f, 0.8f}}));
    // Three points on five pins: the first two points go to pins 0 and 1, the last point always
    // goes to the last pin, and pins 2 and 3 are left over and hidden.
    const std::vector<bool> visible{true, true, false, false, true};
    for (std::size_t i = 0; i < visible.size(); ++i)
        EXPECT_EQ(editor->GetPin(i)->isVisible(), visible[i]) << i;
    EXPECT_FLOAT_EQ(mParams[3].value, 0.0f) << "x clamped";
    EXPECT_FLOAT_EQ(mParams[4].value, 1.0f) << "y clamped";
    for (std::uint32_t id : {5u, 7u, 9u})
        EXPECT_FLOAT_EQ(mParams[id].value, 1.0f) << "pins 2 to 4 on the last point";
    // Hidden pins are left out of the result, so the three points come back as three, in their
    // clamped form.
    EXPECT_EQ(editor->GetPinPositions(), (BasicCurveEditor::Points{{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.8f}}));
    EXPECT_FALSE(editor->ApplyPinPositions({})) << "no point";
    EXPECT_FALSE(editor->ApplyPinPositions(BasicCurveEditor::Points(6, {0.5f, 0.5f}))) << "more points than pins";
}

TEST_F(XYAndCurves, IncomingVelocitiesMarkTheCurveAndFadeOut)
{
    VelocityCurveEditor* editor = BuildVelocity(2, {0.0f, 0.0f, 1.0f, 1.0f});
    // A velocity counts only above 0 and up to 1. Zero and values outside the range must not start
    // the animation.
    for (float ignored : {0.0f, 1.2f, -0.1f}) {
        Change(kFirstVelocityParam + 5, ignored, *editor);
        EXPECT_FALSE(editor->IsAnimating()) << ignored;
    }
    Change(kFirstVelocityParam + 5, 1.0f, *editor);
    Change(kFirstVelocityParam + 64, 0.5f, *editor);
    // The counter's index is the parameter's offset from kFirstVelocityParam, and a hit sets it to
    // the full number of ticks.
    EXPECT_EQ(editor->GetCounter(5), VelocityCurveEditor::kMarkerTicks);
    const juce::Image image = SaveScreenshot(PaintOn(*editor), "velocity_markers");
    // Value 0.5 lands at column 150 on the line from (5, 145) to (295, 5): the marker runs from
    // the line (y 75) to the bottom in light grey.
    EXPECT_TRUE(Near(image.getPixelAt(150, 120), juce::Colour(0xFFD3D3D3u), 6));
    EXPECT_TRUE(Near(image.getPixelAt(150, 149), juce::Colour(0xFFD3D3D3u), 6));
    EXPECT_TRUE(Near(image.getPixelAt(295, 149), juce::Colour(0xFFD3D3D3u), 6)) << "value 1 at width - a + a / 2";
    EXPECT_LT(image.getPixelAt(151, 120).getRed(), 0x80) << "one pixel wide";
    // Both markers were hit before the first tick, so they run out together after exactly
    // kMarkerTicks steps. Ticking by hand keeps the test independent of a real timer.
    for (int tick = 0; tick < VelocityCurveEditor::kMarkerTicks; ++tick)
        editor->Tick();
    EXPECT_FALSE(editor->IsAnimating()) << "stopped 20 ticks after the last hit";
}

class VelocityProfiles : public XYAndCurves
{
protected:
    // create_directories accepts a folder that already exists, so profiles written there before
    // the browser is built are kept.
    std::string Folder(const std::string& name)
    {
        const std::string folder = mFiles.Path() + "/" + name;
        boost::filesystem::create_directories(folder);
        return folder;
    }
    BrowsableVelocityEditor* BuildBrowser(int pins)
    {
        // Every pin starts at 0.5 on both axes, so a value that differs later must come from a
        // profile or from ApplyPinPositions.
        AddCurveParams(mParams, std::vector<float>(static_cast<std::size_t>(2 * pins), 0.5f));
        EXPECT_TRUE(Build(BrowserDescription(pins))) << BuildError();
        auto* browser = Get<BrowsableVelocityEditor>("vel");
        browser->SetProfileFolders(Folder("shipped"), Folder("user"));
        return browser;
    }
};

TEST_F(VelocityProfiles, SavedPinsAreWrittenAsTextWithXBeforeY)
{
    BrowsableVelocityEditor* browser = BuildBrowser(4);
    ASSERT_NE(browser->GetEditor(), nullptr);
    ASSERT_NE(browser->GetListButton(), nullptr);
    browser->GetEditor()->ApplyPinPositions({{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 0.75f}, {1.0f, 1.0f}});
    ASSERT_TRUE(browser->SaveProfile("soft"));
    // Compared as a whole, so the order of the attributes, the six decimals, the tabs and the
    // blank line at the end are all part of the format.
    EXPECT_EQ(ReadTextFile(mFiles.Path() + "/user/soft.vel"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
              "\t<velocity-curve-point x=\"0.000000\" y=\"0.000000\"/>\n"
              "\t<velocity-curve-point x=\"0.250000\" y=\"0.500000\"/>\n"
              "\t<velocity-curve-point x=\"0.500000\" y=\"0.750000\"/>\n"
              "\t<velocity-curve-point x=\"1.000000\" y=\"1.000000\"/>\n</rootnode>\n\n");
    EXPECT_TRUE(browser->GetEditor()->IsModified()) << "saving loads nothing";
    EXPECT_EQ(browser->GetCurrentProfile(), "");
}

TEST_F(VelocityProfiles, HostileOrForbiddenNamesAreRefused)
{
    BrowsableVelocityEditor* browser = BuildBrowser(2);
    // Covers the empty name, path separators, a leading dot, characters file systems reserve, a
    // control character and a name one character above the limit of 32. Each goes through the name
    // check and through SaveProfile, which has to refuse it too.
    for (const std::string& name : std::vector<std::string>{"", "..", "../evil", "a/b", "a\\b", ".hidden", "x:y", "a*", "what?", "<a>",
                                   std::string(33, 'a'), std::string("a\nb")}) {
        EXPECT_FALSE(BrowsableVelocityEditor::IsAcceptableProfileName(name)) << name;
        EXPECT_FALSE(browser->SaveProfile(name)) << name;
    }
    for (const std::string& name : std::vector<std::string>{"soft", "Hard 2", "v1.0_(live)", std::string(32, 'a')})
        EXPECT_TRUE(BrowsableVelocityEditor::IsAcceptableProfileName(name)) << name;
    EXPECT_TRUE(boost::filesystem::is_empty(mFiles.Path() + "/user"));
    // This is where "../evil" would land if it were joined to the user folder unchecked.
    EXPECT_FALSE(boost::filesystem::exists(mFiles.Path() + "/evil.vel"));
}

TEST_F(VelocityProfiles, TheMenuListsGoodProfilesOnlyAndLoadingTicksOne)
{
    WriteTextFile(mFiles.Path() + "/shipped/hard.vel",
                  R"(<rootnode><velocity-curve-point x="0" y="0"/><velocity-curve-point x="1" y="0.5"/></rootnode>)");
    // std::stof throws on "zero", and the exception's text, "stof", ends the log line expected
    // below.
    WriteTextFile(mFiles.Path() + "/shipped/broken.vel",
                  R"(<rootnode><velocity-curve-point x="zero" y="0"/></rootnode>)");
    // "nan" and "inf" convert, but are no numbers a pin can take.
    WriteTextFile(mFiles.Path() + "/shipped/nan.vel",
                  R"(<rootnode><velocity-curve-point x="0" y="0"/><velocity-curve-point x="nan" y="1"/></rootnode>)");
    WriteTextFile(mFiles.Path() + "/shipped/infinite.vel",
                  R"(<rootnode><velocity-curve-point x="1" y="-inf"/></rootnode>)");
    WriteTextFile(mFiles.Path() + "/shipped/notes.txt", "not a profile");
    BrowsableVelocityEditor* browser = BuildBrowser(3);
    EXPECT_EQ(browser->GetProfileNames(), std::vector<std::string>{"hard"})
        << "not notes.txt, not broken.vel, nan.vel or infinite.vel";
    EXPECT_TRUE(mLog.Contains("[XML] Error on parse midi config file " + mFiles.Path() + "/shipped/broken.vel : stof"))
        << mLog.Text();
    EXPECT_TRUE(mLog.Contains("velocity profile " + mFiles.Path() +
                              "/shipped/nan.vel: point x=\"nan\" y=\"1\" is not a number, the profile is left out"))
        << mLog.Text();
    EXPECT_TRUE(mLog.Contains("/shipped/infinite.vel: point x=\"1\" y=\"-inf\" is not a number"));
    // Describes the menu afresh on each call, one string per entry: id, text and a star for a
    // ticked one. Separators do not appear in it.
    const auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& entry : browser->DescribeMenu())
            out.push_back(std::to_string(entry.id) + " " + entry.text + (entry.ticked ? " *" : ""));
        return out;
    };
    // Id 0 is the header, the profiles count from 1, and the commands take the ids after the last
    // profile. With one profile, "Save As" is 2; "Delete" follows as 3 once a profile is loaded.
    EXPECT_EQ(texts(), (std::vector<std::string>{"0 Velocity Curve Presets", "1 hard", "2 Save As"}));
    browser->ApplyMenuChoice(1, browser->GetProfileNames());
    EXPECT_EQ(browser->GetCurrentProfile(), "hard");
    // The profile has two points for three pins, so its last point (1, 0.5) goes to pin 2, whose
    // ids are 5 and 6.
    EXPECT_FLOAT_EQ(mParams[5].value, 1.0f);
    EXPECT_FLOAT_EQ(mParams[6].value, 0.5f);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0 Velocity Curve Presets", "1 hard *", "2 Save As", "3 Delete"}));
    // A press on the editor, handed straight to its handler, is enough to mark the curve as
    // changed.
    browser->GetEditor()->mouseDown(MouseEventOn(*browser->GetEditor(), 10, 10));
    EXPECT_EQ(texts()[1], "1 hard") << "a changed curve is no longer the profile";
}

TEST_F(VelocityProfiles, AProfileMissingAValueLeavesThePinsAndAUserProfileHidesTheShippedOne)
{
    WriteTextFile(mFiles.Path() + "/shipped/soft.vel",
                  R"(<rootnode><velocity-curve-point x="0" y="0.2"/><velocity-curve-point x="1" y="0.9"/></rootnode>)");
    WriteTextFile(mFiles.Path() + "/user/soft.vel",
                  R"(<rootnode><velocity-curve-point x="0" y="0.1"/><velocity-curve-point x="1" y="0.7"/></rootnode>)");
    WriteTextFile(mFiles.Path() + "/user/half.vel",
                  R"(<rootnode><velocity-curve-point x="0" y="0.1"/><velocity-curve-point x="1"/></rootnode>)");
    BrowsableVelocityEditor* browser = BuildBrowser(2);
    browser->LoadProfile("soft");
    // Parameter 4 is the y of pin 1: 0.7 comes from the user's file, where the shipped one has
    // 0.9.
    EXPECT_FLOAT_EQ(mParams[4].value, 0.7f) << "the user's profile";
    EXPECT_EQ(std::count(browser->GetProfileNames().begin(), browser->GetProfileNames().end(), "soft"), 1);
    // The second point of "half" has no y, so the load is refused as a whole: the earlier profile
    // stays current and no pin moves.
    browser->LoadProfile("half");
    EXPECT_EQ(browser->GetCurrentProfile(), "soft");
    EXPECT_FLOAT_EQ(mParams[4].value, 0.7f);
    // Deleting removes the user's file and falls back to the product's profile of that name.
    browser->DeleteCurrentProfile();
    EXPECT_FALSE(boost::filesystem::exists(mFiles.Path() + "/user/soft.vel"));
    EXPECT_TRUE(boost::filesystem::exists(mFiles.Path() + "/shipped/soft.vel"));
}

TEST_F(VelocityProfiles, TheShippedProfilesAreWellFormed)
{
    // Reads the real profiles from the source tree, whose path is compiled in through
    // HARVEN_SOURCE_DIR.
    const boost::filesystem::path folder = boost::filesystem::path(HARVEN_SOURCE_DIR) / "resources" / "vel_profiles";
    int count = 0;
    for (const auto& entry : boost::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".vel")
            continue;
        // Declared inside the loop so that the size checked below belongs to this file alone.
        BasicCurveEditor::Points points;
        EXPECT_EQ(BrowsableVelocityEditor::ReadProfile(entry.path().string(), points),
                  BrowsableVelocityEditor::ReadResult::kRead)
            << entry.path();
        EXPECT_GE(points.size(), 2u) << entry.path();
        ++count;
    }
    // Without this, a folder holding no .vel file would pass with nothing checked.
    EXPECT_GT(count, 0);
}

} // namespace
