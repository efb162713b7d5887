// The UI builder: a small description becomes a tree of named components with their bounds and
// attributes, switches resolution, binds parameters and connects signals; broken descriptions end
// the build cleanly.

#include "jucevelmoralib/uibuilder/UIBuilderTestSupport.h"

namespace {

// The tests compare against numbers worked out from this text. Constants are replaced inside names
// and expressions, and an array repeats its components with new values for IDX or LETTER: for copy
// 3, "Cell IDX" becomes "Cell 3" and (IDX-1)*50 becomes 100. In the "knobs" array the item turns
// LETTER into knobIDX, so the copies are called knob1 and knob2. Both resolutions have the same
// shape, 1200/800 = 900/600 = 1.5, which keeps the scaled bounds whole.
const char* const kDescription = R"(<rootnode>
  <constants>
    <double name="MARGIN" value="10"/>
    <string name="IDX" value="0"/>
    <string name="LETTER" value="x"/>
    <string name="PREFIX" value="Osc"/>
  </constants>
  <resolutions>
    <resolution name="small" w="800" h="600"/>
    <resolution name="large" path="big" w="1200" h="900"/>
  </resolutions>
  <predefined-styles>
    <predefined-style title="cell" w="40" h="30" fg-color="80FF0000"/>
  </predefined-styles>
  <components x="0" y="0" w="800" h="600">
    <smartcomponent title="Panel" x="MARGIN" y="MARGIN" w="FILL-MARGIN" h="200">
      <array title="cells">
        <replace src="IDX" from="1" to="8"/>
        <components>
          <label title="Cell IDX" predefined-style="cell" x="(IDX-1)*50" y="0"/>
        </components>
      </array>
    </smartcomponent>
    <array title="rows">
      <components><label title="PREFIX Header" x="0" y="220" w="100" h="20"/></components>
      <group>
        <replace src="LETTER" from="a" to="b"/>
        <components><label title="Row LETTER" offset-y="5" h="20" check-bounds="1"/></components>
      </group>
    </array>
    <array title="knobs">
      <replace src="IDX" from="1" to="2">
        <item src="LETTER" dest="knobIDX"/>
      </replace>
      <components>
        <testknob title="LETTER" x="400+IDX*60" y="300" w="50" h="50" param="IDX"/>
      </components>
    </array>
  </components>
  <actions>
    <connect title="hide panel" src="knob1" signal="MouseDownVoid" dest="Panel" slot="CloseComponentVoid"/>
  </actions>
</rootnode>)";

// The position is relative to the component, which is both the target and the origin of the event.
// It is a single click without a drag, passed directly to the component's mouse method.
juce::MouseEvent ClickAt(juce::Component& component, float x, float y)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, {x, y}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, juce::Time::getCurrentTime(), {x, y}, juce::Time::getCurrentTime(), 1, false);
}

} // namespace

TEST_F(BuilderTest, SmallDescriptionBuildsNamedComponentsWithTheirBoundsAndAttributes)
{
    ASSERT_TRUE(Build(kDescription)) << mLog.Text();

    ui::SmartComponent* panel = Get("Panel");
    ASSERT_NE(panel, nullptr);
    // With MARGIN 10, x is 10 and FILL is 800 - 10 = 790, so the width is 790 - 10 = 780.
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(10, 10, 780, 200)); // FILL - MARGIN
    ASSERT_EQ(panel->GetNbSmartChildren(), 8u);
    for (int i = 1; i <= 8; ++i) {
        // Names are looked up through the builder for the whole tree, so a cell is found without
        // going through its panel. Copy 1 sits at x = 0 and copy 8 at 350.
        ui::SmartComponent* cell = Get("Cell " + std::to_string(i));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->getParentComponent(), panel);
        EXPECT_EQ(cell->getBounds(), juce::Rectangle<int>((i - 1) * 50, 0, 40, 30)); // size from the style
        EXPECT_EQ(cell->GetForegroundColour(), juce::Colour(0x80FF0000u));
    }
    // The group's letter copies sit under the header, one after the other.
    ASSERT_NE(Get("Osc Header"), nullptr);
    // The rows give no x or w and take 0 and 100 from the header. With offset-y 5, "Row a" starts
    // at 220 + 20 + 5 = 245, and "Row b" is placed after "Row a" at 245 + 20 + 5 = 270.
    EXPECT_EQ(Get("Row a")->getBounds(), juce::Rectangle<int>(0, 245, 100, 20));
    EXPECT_EQ(Get("Row b")->getBounds(), juce::Rectangle<int>(0, 270, 100, 20));
    // The item replacement names the knobs; the numeric alias places them.
    ASSERT_NE(Get("knob1"), nullptr);
    // 400 + 1*60 = 460 for the first knob and 400 + 2*60 = 520 for the second.
    EXPECT_EQ(Get("knob1")->getBounds(), juce::Rectangle<int>(460, 300, 50, 50));
    EXPECT_EQ(Get("knob2")->getBounds(), juce::Rectangle<int>(520, 300, 50, 50));
    // Root, 8 cells, panel, header, 2 rows, 2 knobs.
    EXPECT_EQ(mBuilder->GetNbComponents(), 15u);

    // The connection: a mouse-down on knob1 closes the panel.
    EXPECT_TRUE(panel->isVisible());
    // The signal passes through the connection synchronously, so the panel is already hidden when
    // mouseDown returns.
    Get("knob1")->mouseDown(ClickAt(*Get("knob1"), 0, 0));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(BuilderTest, SwitchingResolutionResizesTheRootAndLaysTheChildrenOutAgain)
{
    ASSERT_TRUE(Build(kDescription)) << mLog.Text();
    ASSERT_EQ(mBuilder->GetResolutions().size(), 2u);

    mBuilder->SetResolution("large");
    EXPECT_EQ(mRoot->getBounds(), juce::Rectangle<int>(0, 0, 1200, 900));
    // Every edge grows by 1.5: 10 becomes 15, 780 becomes 1170 and 200 becomes 300. The cells
    // follow their panel in the same way, so "Cell 2" goes from 50 to 75.
    EXPECT_EQ(Get("Panel")->getBounds(), juce::Rectangle<int>(15, 15, 1170, 300));
    EXPECT_EQ(Get("Cell 2")->getBounds(), juce::Rectangle<int>(75, 0, 60, 45));
    // The image folder comes from the path attribute, not from the name: the resolution called
    // "large" selects "big".
    EXPECT_EQ(Velmora::JuceVelmoraLib::VelmoraImageManager::Instance()->GetCurrentSize(), "big");
    EXPECT_EQ(mBuilder->GetCurrentResolution(), "large");

    using Velmora::JuceVelmoraLib::ALookAndFeel;
    // The look-and-feel is a singleton and its font outlives this builder, so the test compares
    // with the default font's height and not with a fixed number.
    const float defaultHeight = ALookAndFeel::Instance()->GetDefaultFont().getHeight();
    EXPECT_FLOAT_EQ(ALookAndFeel::Instance()->GetTextFont().getHeight(), defaultHeight * 2.0f);

    mBuilder->SetResolution("small");
    EXPECT_EQ(Get("Panel")->getBounds(), juce::Rectangle<int>(10, 10, 780, 200));
    // The text font follows the width ratio to the last resolution.
    EXPECT_FLOAT_EQ(ALookAndFeel::Instance()->GetTextFont().getHeight(), defaultHeight * 2.0f * 800.0f / 1200.0f);
    // An unknown name is logged and the builder then falls back to the last resolution in the
    // list, so the root changes size even though the request failed.
    mBuilder->SetResolution("unknown");
    EXPECT_TRUE(mLog.Contains("Resolution unknown not found in UIBuilder"));
    EXPECT_EQ(mRoot->getWidth(), 1200); // the last resolution's size
}

TEST_F(BuilderTest, ParameterChangesReachTheKnobAndItsGesturesReachTheController)
{
    // Set before Build, because the knobs show their parameter's value as soon as they are bound.
    // The first number is the current value, the second the default that ResetParam returns to.
    mParams[1] = {"Cutoff", 0.1f, 0.3f, {}};
    mParams[2] = {"Resonance", 0.2f, 0.0f, {}};
    ASSERT_TRUE(Build(kDescription)) << mLog.Text();
    // Get returns the base type, and the cast gives null if the builder made something other than
    // a TestKnob for the element.
    auto* knob1 = dynamic_cast<TestKnob*>(Get("knob1"));
    auto* knob2 = dynamic_cast<TestKnob*>(Get("knob2"));
    ASSERT_NE(knob1, nullptr);
    ASSERT_NE(knob2, nullptr);
    EXPECT_FLOAT_EQ(knob1->mShown, 0.1f);
    EXPECT_FLOAT_EQ(knob2->mShown, 0.2f);
    EXPECT_EQ(knob1->GetParamName(1), "Cutoff");

    // The host side changes parameter 2 through the binding's controller.
    knob2->GetParameterController(2)->SetValue(0.75f, true);
    EXPECT_FLOAT_EQ(knob2->mShown, 0.75f);
    EXPECT_FLOAT_EQ(knob1->mShown, 0.1f);

    // A gesture on knob1 at two fifths of its width sets parameter 1.
    knob1->mouseDown(ClickAt(*knob1, 20, 10));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.4f);
    EXPECT_FLOAT_EQ(knob1->mShown, 0.4f);
    EXPECT_FLOAT_EQ(mParams[2].value, 0.75f);

    // "ResetParam" gives the notified binding its default.
    ui::SignalSlotEntry slot;
    ASSERT_TRUE(knob1->GetSlot("ResetParam", slot));
    // The slot takes a string, so the cast has to name that exact signature even though the test
    // passes no text. The value then goes from the 0.4 set by the gesture to the default 0.3.
    boost::any_cast<ui::SlotFunction<void(const std::string&)>>(slot.object)("");
    EXPECT_FLOAT_EQ(mParams[1].value, 0.3f);
}

namespace {

// One row is one build that must fail. The fragment is pasted as it stands between the opening and
// closing "components" tags, so it can also close that element, add a section and open it again,
// as the "failed connection" row does.
struct Broken
{
    const char* what;
    const char* components; ///< the content of the "components" element of the main description
    const char* message;    ///< what the one error line holds
};

// Many rows put a valid label before the bad element, so there is already something to take down
// when the build fails. Range rows on components set check-bounds to 0 to get past the parent
// check. In "right edge out of range" x and w each fit an int, but their sum 4000000000 is above
// 2147483647. In "failed connection" the signal carries no argument while SetHeight needs an int.
const Broken kBroken[] = {
    {"unknown element", R"(<label title="A" x="0" y="0" w="10" h="10"/><knobby title="B"/>)",
     "(0) Node not existing knobby title = B"},
    {"name used twice", R"(<label title="A" x="0" y="0" w="10" h="10"/><label title="A" x="0" y="0" w="10" h="10"/>)",
     "Component A already found."},
    {"name used twice by array copies",
     R"(<array><replace src="IDX" from="1" to="2"/><components><label title="Same" x="0" y="0" w="10" h="10"/></components></array>)",
     "Component Same already found."},
    {"name of the root", R"(<label title="View Component" x="0" y="0" w="10" h="10"/>)",
     "Component View Component already found."},
    {"outside its parent", R"(<label title="A" x="0" y="0" w="10" h="10"/><label title="B" x="795" y="0" w="10" h="10"/>)",
     "Horizontal Bounds Failure: B (x:795.000000,w:10.000000) Parent : Root (w:800)"},
    {"missing y", R"(<label title="A" x="0" w="10" h="10"><label title="Inner" x="0" y="0" w="5" h="5"/></label>)",
     "Attribute (y) required not defined"},
    {"zero width", R"(<label title="A" x="0" y="0" w="0" h="10"/>)", "Width is negative or null for component A"},
    {"bad boolean", R"(<label title="A" x="0" y="0" w="10" h="10" disable="yes"/>)",
     "Invalid argument for attribute disable in node label: required 0 or 1"},
    {"unknown style", R"(<label title="A" predefined-style="none" x="0" y="0" w="10" h="10"/>)", "Style none not existing"},
    {"unknown drawable", R"(<label title="A" x="0" y="0" w="10" h="10"><graphics><circle title="c"/></graphics></label>)",
     "Unknown drawable type : circle for drawable c"},
    {"bad expression", R"(<label title="A" x="0" y="0" w="10+?" h="10"/>)", "Unknown character in expression"},
    {"includes itself", R"(<label title="A" x="0" y="0" w="10" h="10"/><xmlfile_component title="Self" filename="gui.xml"/>)",
     "includes itself"},
    {"includes a file that includes it", R"(<label title="A" x="0" y="0" w="10" h="10"/><xmlfile_component title="Other" filename="other.xml"/>)",
     "includes itself"},
    {"included name already used", R"(<label title="Shared" x="0" y="0" w="10" h="10"/><xmlfile_component title="Part" filename="part.xml"/>)",
     "Component Shared already found."},
    {"parameter text without digits", R"(<testknob title="K" x="0" y="0" w="10" h="10" param="abc"/>)",
     "invalid stoi argument"},
    // Texts reach JUCE only as well-formed UTF-8, and numbers become integers only inside their range.
    {"title not UTF-8", "<label title=\"A\xe0\xc3\x9e" "B\" x=\"5\" y=\"0\" w=\"10\" h=\"10\"/>",
     "/gui.xml is not valid UTF-8 (byte "},
    {"included file not UTF-8", R"(<xmlfile_component title="Bad" filename="notutf8.xml"/>)",
     "/notutf8.xml is not valid UTF-8 (byte "},
    {"y out of range", R"(<label title="A" check-bounds="0" x="0" y="6666666660" w="10" h="10"/>)",
     "y of component A is out of range: 6666666660"},
    {"infinite width", R"(<label title="A" check-bounds="0" x="0" y="0" w="1/0" h="10"/>)",
     "w of component A is out of range: inf"},
    {"right edge out of range", R"(<label title="A" check-bounds="0" x="2000000000" y="0" w="2000000000" h="10"/>)",
     "x + w of component A is out of range: 4000000000"},
    {"drawable x out of range",
     R"(<label title="A" x="0" y="0" w="10" h="10"><graphics><drawable title="d" x="1000000*1000000"/></graphics></label>)",
     "x of drawable d is out of range: 1000000000000"},
    {"line point out of range",
     R"(<label title="A" x="0" y="0" w="10" h="10"><graphics><line title="l" x1="0" x2="1000000*1000000" y1="0" y2="0"/></graphics></label>)",
     "x2 of line l is out of range: 1000000000000"},
    {"array too long",
     R"(<array><replace src="IDX" from="1" to="100000000"/><components><label title="AIDX" x="0" y="0" w="1" h="1"/></components></array>)",
     "Array array would make more than 10000 copies"},
    {"failed connection",
     R"(<label title="A" x="0" y="0" w="10" h="10"/><label title="B" x="0" y="0" w="10" h="10"/></components><actions><connect title="c" src="A" signal="MouseDownVoid" dest="B" slot="SetHeight"/></actions><components>)",
     "Cannot connect signal MouseDownVoid from component  (A) to slot SetHeight for component (B)"},
};

} // namespace

TEST_F(BuilderTest, BrokenDescriptionsEndTheBuildWithOneErrorAndLeaveNothingBehind)
{
    // Together with the row that includes it, this file closes a cycle: gui.xml includes
    // other.xml, which includes gui.xml again.
    Write("other.xml", R"(<rootnode><components><xmlfile_component title="Back" filename="gui.xml"/></components></rootnode>)");
    // Defines "Shared" a second time, which shows that names must be unique across included files
    // too.
    Write("part.xml", R"(<rootnode><components><label title="Shared" x="0" y="0" w="10" h="10"/></components></rootnode>)");
    // The byte FF cannot occur in UTF-8, so this file is refused as soon as its text is checked.
    Write("notutf8.xml", "<rootnode><components><label title=\"\xff\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></components></rootnode>");
    for (const Broken& broken : kBroken) {
        SCOPED_TRACE(broken.what);
        // A connection from the root into the half-built tree must end with it.
        const std::string text = std::string("<rootnode><constants><string name=\"IDX\" value=\"0\"/></constants>"
                                             "<components x=\"0\" y=\"0\" w=\"800\" h=\"600\">") +
                                 broken.components + "</components></rootnode>";
        // The builder goes first because it was given a pointer to the root that the next line
        // replaces. A new root also means that children or connections found after the build come
        // from this row.
        mBuilder.reset();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mBuilder = std::make_unique<TestBuilder>(mRoot.get(), mParams);
        // Emptied for each row, since the count below must cover this build alone.
        mLog.Clear();
        EXPECT_FALSE(Build(text));
        // Exactly one line, also for errors inside an included file: the failure is not reported
        // again by the file that includes it.
        EXPECT_EQ(mLog.Count("[XML] Error on parse file "), 1) << mLog.Text();
        EXPECT_TRUE(mLog.Contains(broken.message)) << mLog.Text();
        // The smart children and the JUCE children are separate lists, so both have to be checked.
        // A component left in one of them would be a dangling pointer after the tree is destroyed.
        EXPECT_EQ(mRoot->GetNbSmartChildren(), 0u);
        EXPECT_EQ(mRoot->getNumChildComponents(), 0);
        EXPECT_EQ(mBuilder->GetNbComponents(), 1u); // "View Component" only
        EXPECT_TRUE(mRoot->GetConnectionKeys().empty());
    }
}

TEST_F(BuilderTest, AFailedBuildEndsTheConnectionsFromTheRootIntoItsTree)
{
    // The two connections share the title "c". The first one is made, from the root to A, and the
    // second fails on the duplicate name, so the build breaks off with a live connection from a
    // component that survives it.
    const std::string text = R"(<rootnode><components x="0" y="0" w="800" h="600">
        <label title="A" x="0" y="0" w="10" h="10"/></components>
        <actions><connect title="c" src="View Component" signal="IsVisible" dest="A" slot="CloseComponentVoid"/>
        <connect title="c" src="View Component" signal="IsNotVisible" dest="A" slot="OpenComponentVoid"/></actions></rootnode>)";
    EXPECT_FALSE(Build(text));
    EXPECT_TRUE(mLog.Contains("ComponentListener c already found."));
    EXPECT_TRUE(mRoot->GetConnectionKeys().empty());
    mRoot->OpenComponent(""); // emits "IsVisible": nothing may reach the destroyed "A"
    EXPECT_EQ(mRoot->GetNbSmartChildren(), 0u);
}

TEST_F(BuilderTest, SectionErrorsAndMissingFilesAreReportedAsTheBuilderSays)
{
    // A missing file is found out before parsing, so it has a message of its own and not the parse
    // error counted below.
    EXPECT_FALSE(mBuilder->BuildUI(mFiles.Path() + "/none.xml", "", true));
    EXPECT_TRUE(mLog.Contains("[XML] File not existing "));

    // Constants are replaced as text, so no name may contain another: W lies inside WIDTH, and
    // PHASE begins with the layout key PH. The message names the constant that was being added,
    // not the one it collides with. In the last row 1000000*1000000 gives 1000000000000, far
    // beyond an int.
    const struct
    {
        const char* what;
        const char* text;
        const char* message;
    } cases[] = {
        {"no components", "<rootnode></rootnode>", "Node (components) required not defined "},
        {"overlapping constants",
         R"(<rootnode><constants><string name="W" value="1"/><string name="WIDTH" value="2"/></constants><components/></rootnode>)",
         "Constants already existing in map (substring or extrastring) : WIDTH"},
        {"constant over a layout key",
         R"(<rootnode><constants><double name="PHASE" value="1"/></constants><components/></rootnode>)",
         "Constants already existing in map (substring or extrastring) : PHASE"},
        {"constant beginning with a digit",
         R"(<rootnode><constants><string name="3D" value="1"/></constants><components/></rootnode>)",
         "Constants can't begin with a '-' or a number: 3D"},
        {"style twice",
         R"(<rootnode><predefined-styles><predefined-style title="s"/><predefined-style title="s"/></predefined-styles><components/></rootnode>)",
         "Style\ts already found\tin predefined styles"},
        {"resolution without w",
         R"(<rootnode><resolutions><r name="a" h="1"/></resolutions><components/></rootnode>)",
         "Attribute (w) required not defined"},
        {"empty file", "", "invalid string position"},
        {"resolution width out of range",
         R"(<rootnode><resolutions><r name="a" w="1000000*1000000" h="1"/></resolutions><components/></rootnode>)",
         "w of resolution a is out of range: 1000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the builder is new for each row; the root stays. The new builder is constructed on
        // that root before the assignment destroys the old one.
        mBuilder = std::make_unique<TestBuilder>(mRoot.get(), mParams);
        mLog.Clear();
        EXPECT_FALSE(Build(c.text));
        // One error line for each failed build, whichever section stopped it.
        EXPECT_EQ(mLog.Count("[XML] Error on parse file "), 1) << mLog.Text();
        EXPECT_TRUE(mLog.Contains(c.message)) << mLog.Text();
    }
}

TEST_F(BuilderTest, AnUnknownConstantKindFailsTheBuildButTheComponentsAreBuilt)
{
    // This error is not like the ones above: it is logged and makes BuildUI return false, but the
    // build goes on to the components. A false result therefore does not mean that the tree is
    // empty.
    EXPECT_FALSE(Build(R"(<rootnode><constants><colour name="C" value="1"/></constants>
        <components x="0" y="0" w="800" h="600"><label title="A" x="0" y="0" w="10" h="10"/></components></rootnode>)"));
    EXPECT_TRUE(mLog.Contains("[XML] Constants Node not existing colour title = C"));
    EXPECT_NE(Get("A"), nullptr);
}

TEST_F(BuilderTest, PlainElementsMakeASmartComponentNamedByTheTitleWithItsChildren)
{
    // The three element names must give the same result, so the body runs unchanged for each with
    // the tag put into the text.
    for (const char* element : {"label", "smartcomponent", "toolbar_preset"}) {
        SCOPED_TRACE(element);
        // Builder before root again, as the old builder still refers to the old root.
        mBuilder.reset();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(800, 600);
        mBuilder = std::make_unique<TestBuilder>(mRoot.get(), mParams);
        const std::string tag = element;
        ASSERT_TRUE(Build("<rootnode><components x=\"0\" y=\"0\" w=\"800\" h=\"600\"><" + tag +
                          " title=\"Bar\" x=\"10\" y=\"20\" w=\"300\" h=\"40\">"
                          "<label title=\"Bar name\" x=\"5\" y=\"5\" w=\"100\" h=\"20\"/></" + tag +
                          "></components></rootnode>"))
            << mLog.Text();
        ui::SmartComponent* bar = Get("Bar");
        ASSERT_NE(bar, nullptr);
        // Compares the exact type. A dynamic_cast would also accept a derived class, which is just
        // what these elements must not create.
        EXPECT_EQ(typeid(*bar), typeid(ui::SmartComponent));
        EXPECT_EQ(bar->getBounds(), juce::Rectangle<int>(10, 20, 300, 40));
        ASSERT_NE(Get("Bar name"), nullptr);
        EXPECT_EQ(Get("Bar name")->getParentComponent(), bar);
    }
}

TEST_F(BuilderTest, IncludedFilesAddTheirComponentsDirectlyOrInsideAWrapper)
{
    // No bounds on the "components" element: the label goes straight into the including parent,
    // and the title given at the include, "Ignored", creates nothing. The constant is defined in
    // the included file and turns "FLAT one" into "Flat one".
    Write("flat.xml", R"(<rootnode><constants><string name="FLAT" value="Flat"/></constants>
        <components><label title="FLAT one" x="0" y="0" w="10" h="10"/></components></rootnode>)");
    // Bounds on the "components" element ask for a wrapper, which takes its name from the
    // include's title and its place from these bounds. The file also carries its own actions
    // section.
    Write("boxed.xml", R"(<rootnode><components x="100" y="100" w="50" h="50">
        <label title="Inner" x="5" y="5" w="10" h="10"/></components>
        <actions><connect title="inner link" src="Inner" signal="MouseDownVoid" dest="Inner" slot="CloseComponentVoid"/></actions></rootnode>)");
    ASSERT_TRUE(Build(R"(<rootnode><components x="0" y="0" w="800" h="600">
        <xmlfile_component title="Ignored" filename="flat.xml"/>
        <xmlfile_component title="Box" filename="boxed.xml"/></components></rootnode>)")) << mLog.Text();
    EXPECT_EQ(Get("Ignored"), nullptr);
    ASSERT_NE(Get("Flat one"), nullptr);
    // The parent is the root itself, with no component in between.
    EXPECT_EQ(Get("Flat one")->getParentComponent(), mRoot.get());
    ASSERT_NE(Get("Box"), nullptr);
    EXPECT_EQ(Get("Box")->getBounds(), juce::Rectangle<int>(100, 100, 50, 50));
    EXPECT_EQ(Get("Inner")->getParentComponent(), Get("Box"));
    // The connection written in the included file was made, although the main file has no actions
    // section.
    EXPECT_EQ(Get("Inner")->GetConnectionKeys().size(), 1u);
}

TEST_F(BuilderTest, StarConnectionsReachEveryComponentAndMultiConnectEveryPair)
{
    // There are sources but no destination, so there is no pair to connect and the build must fail
    // with a message instead of doing nothing.
    EXPECT_FALSE(Build(R"(<rootnode><components x="0" y="0" w="800" h="600">
        <label title="A1" x="0" y="0" w="10" h="10"/></components>
        <actions><multi_connect title="pairs" signal="IsNotVisible" slot="SetWidth"><src name="A1"/></multi_connect></actions></rootnode>)"));
    EXPECT_TRUE(mLog.Contains("[multi_connect] Missing sources or destinations"));
    mLog.Clear();
    // The failed build is followed by a fresh root and builder, so the second description starts
    // from an empty tree.
    mBuilder.reset();
    mRoot = std::make_unique<ui::SmartComponent>("Root");
    mRoot->setSize(800, 600);
    mBuilder = std::make_unique<TestBuilder>(mRoot.get(), mParams);
    ASSERT_TRUE(Build(R"(<rootnode><components x="0" y="0" w="800" h="600">
        <label title="A1" x="0" y="0" w="10" h="10"/><label title="A2" x="0" y="0" w="10" h="10"/>
        <label title="B" x="0" y="0" w="10" h="10"/></components>
        <actions><connect title="some" src="B" signal="MouseDownVoid" dest="A" subname="1" slot="CloseComponentVoid"/>
        <multi_connect title="pairs" signal="IsNotVisible" slot="OpenComponentVoid"><src name="A1"/><src name="A2"/>
        <dest name="B"/><dest name="View Component"/></multi_connect></actions></rootnode>)")) << mLog.Text();
    // With subname set to 1, the destination "A" is not a component's full name but stands for A1
    // and A2, so one mouse-down closes both. Their IsNotVisible signals then call
    // OpenComponentVoid on B and on the root, and B remains visible.
    Get("B")->mouseDown(ClickAt(*Get("B"), 0, 0));
    EXPECT_FALSE(Get("A1")->isVisible());
    EXPECT_FALSE(Get("A2")->isVisible());
    EXPECT_TRUE(Get("B")->isVisible());
    EXPECT_EQ(Get("A1")->GetConnectionKeys().size(), 2u);
    EXPECT_EQ(Get("A2")->GetConnectionKeys().size(), 2u);
}

TEST_F(BuilderTest, ASlotBuildSearchesTheInstrumentsOwnResourcesFirstThenItsInstalledOnes)
{
    // The slot's description lies three folders below the folder of the instruments; an installed
    // product keeps its resources under "data", named by the instrument's code.
    const struct
    {
        const char* descriptionFolder;
        const char* productFolder;
        const char* instrumentFolder;
        const char* installedFolder;
    } rows[] = {
        {"Host/data/Instruments/Main/resources", "Host", "Host/data/Instruments/Harven 3/resources",
         "harven/data/resources"},
        {"Host/Instruments/Main/resources", "Host", "Host/Instruments/Harven 3/resources", "Harven 3/resources"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.descriptionFolder);
        const std::string top = mFiles.Path() + "/";
        // Just the description's folder is created on disk. The two resource folders expected
        // below are not made here, so the search paths must hold them whether or not they exist.
        boost::filesystem::create_directories(top + row.descriptionFolder);
        const std::string path = top + row.descriptionFolder + "/gui.xml";
        WriteTextFile(path, R"(<rootnode><components x="0" y="0" w="800" h="600"/></rootnode>)");
        mLog.Clear();
        // Each row uses its own root and builder instead of the fixture's. The builder is declared
        // second and so is destroyed before the root it points to.
        ui::SmartComponent root("Root");
        TestBuilder builder(&root, mParams);
        // Must come before BuildUI, which in this mode works out the folders from the path of the
        // description and from the instrument name passed to it.
        builder.SetSlotBuild(true);
        ASSERT_TRUE(builder.BuildUI(path, "Harven 3", true)) << mLog.Text();

        EXPECT_TRUE(mLog.Contains("[BuildUI Slot] Canterel Product Folder : " + top + row.productFolder))
            << mLog.Text();
        // The resources object is a singleton shared by the rows, so the second build has to put
        // its own folders in front of what the first one left.
        const auto& folders = Velmora::Resources::Instance()->GetSearchPaths();
        // Guards the two index reads below. Further folders may follow; the order of the first two
        // is what counts, because the instrument's own resources must win over the installed ones.
        ASSERT_GE(folders.size(), 2u);
        EXPECT_EQ(folders[0], top + row.instrumentFolder + "/");
        EXPECT_EQ(folders[1], top + row.installedFolder + "/");
        EXPECT_EQ(Velmora::Resources::Instance()->GetResourcesFolder(), top + row.instrumentFolder + "/");
    }
}
