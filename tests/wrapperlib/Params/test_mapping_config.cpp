// The mapping configuration file: the product's own file, names composed through blocks, pages by
// kind, and damaged files, each reported with the families read before the fault kept.

#include <gtest/gtest.h>

#include <string>

#include "basictools/Resources.h"
#include "log/LogTestSupport.h"
#include "wrapperlib/Params/ParamsTestSupport.h"
#include "wrapperlib/src/Params/ParamMappingMgr.h"

using Velmora::WrapperLib::MappingFamily;
using Velmora::WrapperLib::ParamMappingMgr;

namespace {

/** Loads `content` as the resources folder's mapping file. */
struct Loaded
{
    // Does the whole load, so a test only has to look at the result. The resources folder is set
    // on a shared instance and stays set afterwards, which is why every test here points it at its
    // own folder before loading.
    explicit Loaded(const std::string& content)
    {
        WriteTextFile(mFolder.Path() + "/mapping.pref.xml", content);
        Velmora::Resources::Instance()->SetResourcesFolder(mFolder.Path());
        mResult = mManager.LoadConfig();
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const MappingFamily& family : mManager.GetFamilies())
            names.push_back(family.mName);
        return names;
    }

    // The members are all constructed before the constructor's body runs, so the folder exists
    // when the file is written and the capture is already listening when LoadConfig reports
    // something.
    TempFolder mFolder;
    LogCapture mLog;
    ParamMappingMgr mManager;
    // Kept instead of asserted, because the tests on damaged files expect the load to fail.
    bool mResult = false;
};

// Adds the root element the loader looks for. Cases about a broken or different root pass their
// text without it.
std::string Root(const std::string& body)
{
    return "<rootnode>" + body + "</rootnode>";
}

} // namespace

TEST(MappingConfig, TheProductsFileHoldsFourMacroTargets)
{
    // Reads the mapping file from the source tree's resources folder, so a change to its targets,
    // pages or first destination has to be followed in the numbers below.
    Velmora::Resources::Instance()->SetResourcesFolder(std::string(HARVEN_SOURCE_DIR) + "/resources");
    ParamMappingMgr manager;
    ASSERT_TRUE(manager.LoadConfig());
    ASSERT_EQ(manager.GetFamilies().size(), 4u);
    const MappingFamily& first = manager.GetFamilies()[0];
    EXPECT_EQ(first.mName, "Macro1_Target");
    EXPECT_EQ(manager.GetFamilies()[3].mName, "Macro4_Target");
    EXPECT_EQ(first.mKind, MappingFamily::kKindDest);
    EXPECT_EQ(first.mDestSlot, MappingFamily::kDestSlotCurrent);
    ASSERT_EQ(first.mPages.size(), 1u);
    EXPECT_EQ(first.mPages[0].size(), 8u);
    EXPECT_EQ(first.mPages[0][0].mName, "Patch1_CUTOFF_LOW1");
}

TEST(MappingConfig, BlocksNumberTheirRepetitionsAndNest)
{
    const Loaded file(Root(R"(<block name="Macro" nbblock="3"><param name="Target" dest_slot="2"><dest name="a"/></param>
        <block name="" nbblock="1"><param name="" dest_slot="any"><dest name="b"/></param></block></block>
        <block name="One" nbblock="1"><param name="X" dest_slot="current"><dest name="c"/></param></block>
        <block name="None" nbblock="0"><param dest_slot="current"/></block>
        <label name="ignored"/>)"));
    EXPECT_TRUE(file.mResult);
    // A block repeated more than once adds its number to its name, and a block with one repetition
    // does not, hence "One_X". Empty names add neither text nor underscore, so the nested
    // parameter is simply "Macro1". Each repetition is finished, nested blocks included, before
    // the next one starts. A block with 0 repetitions gives nothing, and its childless parameter,
    // an error anywhere else, is not reported.
    EXPECT_EQ(file.Names(), (std::vector<std::string>{"Macro1_Target", "Macro1", "Macro2_Target", "Macro2",
                                                       "Macro3_Target", "Macro3", "One_X"}));
    EXPECT_EQ(file.mManager.GetFamilies()[0].mDestSlot, 2);
    EXPECT_EQ(file.mManager.GetFamilies()[1].mDestSlot, MappingFamily::kDestSlotAny);
}

TEST(MappingConfig, PagesFollowTheFamilysKind)
{
    const Loaded file(Root(R"(
        <param name="BySlot" dest_slot="current" allow_empty="0" default_mapping="0" prefix_slot1="A: " prefix_slot2="B: ">
          <slot id="0"><dest name="s0"/></slot><slot id="2"><dest name="s2" selectable="0"/></slot></param>
        <param name="ByInstrument" dest_slot="0">
          <instrument name="Harven"><dest name="first"/></instrument>
          <instrument name="Harven"><dest name="second"/><dest name="third"/></instrument>
          <instrument name="Nobody"><dest name="unknown"/></instrument><other/></param>)"));
    ASSERT_TRUE(file.mResult) << file.mLog.Text();
    const MappingFamily& bySlot = file.mManager.GetFamilies()[0];
    EXPECT_EQ(bySlot.mKind, MappingFamily::kKindSlot);
    // The slot id is the page index. Ids 0 and 2 make three pages, and the one between them exists
    // but stays empty.
    ASSERT_EQ(bySlot.mPages.size(), 3u);
    EXPECT_TRUE(bySlot.mPages[1].empty());
    EXPECT_FALSE(bySlot.mPages[2][0].mSelectable);
    EXPECT_TRUE(bySlot.mPages[0][0].mSelectable);
    EXPECT_FALSE(bySlot.mAllowEmpty);
    EXPECT_FALSE(bySlot.mDefaultMapping);
    // Prefixes are stored under their slot number. None is given for slot 0, so that entry is an
    // empty string and "A: " sits at index 1.
    EXPECT_EQ(bySlot.mPrefixes, (std::vector<std::string>{"", "A: ", "B: "}));

    const MappingFamily& byInstrument = file.mManager.GetFamilies()[1];
    EXPECT_EQ(byInstrument.mKind, MappingFamily::kKindInstrument);
    // A family by instrument always gets the fixed number of pages, however many instruments the
    // file lists, so pages can be empty here too.
    ASSERT_EQ(byInstrument.mPages.size(), ParamMappingMgr::kNbInstrumentPages);
    ASSERT_EQ(byInstrument.mPages[4].size(), 2u); // the second list replaced the first
    EXPECT_EQ(byInstrument.mPages[4][0].mName, "second");
    // An unknown instrument name does not fail the load: the result above is true. The element of
    // another name at the end of the parameter is passed over as well.
    ASSERT_EQ(byInstrument.mPages[0].size(), 1u); // a name the table does not hold fills page 0
    EXPECT_EQ(byInstrument.mPages[0][0].mName, "unknown");
}

TEST(MappingConfig, DamagedFilesAreReportedAndKeepTheFamiliesReadBefore)
{
    // Put ahead of most faults, so the number of families tells how far the load got: 0 when the
    // file fails as a whole, 1 when only this family is kept, and 2 when the faulty parameter had
    // already been added before its children were read.
    const std::string good = R"(<param name="Good" dest_slot="current"><dest name="a"/></param>)";
    struct Case
    {
        std::string mContent;
        std::string mReport;
        std::size_t mFamilies;
    };
    // Numbers are refused in two ways, as not a number or as out of range. The value 4294967295
    // still fits in 32 bits and has to be refused all the same: slot id 2 needs 3 pages, and the
    // count for this id would wrap round to 0. A parameter with no children, or with two kinds of
    // them, is dropped entirely.
    const Case cases[] = {
        {"", "[XML] Error on parse mapping file ", 0},
        {"<rootnode><param", "[XML] Error on parse mapping file ", 0},
        {"<settings/>", " Error on opening mapping XML file : ", 0},
        {Root(good + "<label/>"), "Attribute (label) required not defined", 1},
        {Root(good + R"(<block name="B"/>)"), "Attribute (nbblock) required not defined", 1},
        {Root(good + R"(<block name="B" nbblock="many"/>)"), "invalid stoul argument", 1},
        {Root(good + R"(<block name="B" nbblock="4294967295"><param name="P" dest_slot="current"/></block>)"),
         "stoul argument out of range", 1},
        {Root(good + R"(<block name="B" nbblock="-1"/>)"), "stoul argument out of range", 1},
        {Root(good + R"(<param name="P" dest_slot="99999999999"><dest name="a"/></param>)"), "stoi argument out of range", 1},
        {Root(good + R"(<param name="P"><dest name="a"/></param>)"), "Attribute (dest_slot) required not defined", 1},
        {Root(good + R"(<param name="P" dest_slot="later"><dest name="a"/></param>)"), "invalid stoi argument", 1},
        {Root(good + R"(<param name="P" dest_slot="current" allow_empty="yes"><dest name="a"/></param>)"),
         "required 0 or 1", 1},
        {Root(good + R"(<param name="P" dest_slot="current"><dest/></param>)"), "Attribute (name) required not defined", 2},
        {Root(good + R"(<param name="P" dest_slot="current"><dest name="a"/><slot id="0"><dest name="b"/></slot></param>)"),
         "a param needs exactly one kind of children", 1},
        {Root(good + R"(<param name="P" dest_slot="current"/>)"), "a param needs exactly one kind of children", 1},
        {Root(good + R"(<param name="P" dest_slot="current"><instrument name="Harven"/></param>)"),
         "[XML] Mapping : instrument Harven not found.", 2},
        {Root(good + R"(<param name="P" dest_slot="current"><slot id="0"/></param>)"), "", 2},
        {Root(good + R"(<param name="P" dest_slot="current"><slot/></param>)"), "Attribute (id) required not defined", 2},
        {Root(good + R"(<param name="P" dest_slot="current"><slot id="4294967295"><dest name="a"/></slot></param>)"),
         "stoul argument out of range", 2},
    };
    for (const Case& c : cases)
    {
        // Each case has its own folder, log and manager, so neither families nor log lines carry
        // over from the previous one.
        const Loaded file(c.mContent);
        EXPECT_FALSE(file.mResult) << c.mContent;
        EXPECT_EQ(file.mManager.GetFamilies().size(), c.mFamilies) << c.mContent;
        // The slot without destinations is the one case with no report: the load fails, but
        // nothing is logged.
        if (!c.mReport.empty())
        {
            EXPECT_EQ(file.mLog.Count(c.mReport), 1) << c.mContent << "\n" << file.mLog.Text();
        }
        // Exactly one error line per fault shows that the load stops at the first one and that no
        // outer level reports it again.
        EXPECT_EQ(file.mLog.Count("| parameters      | error  |"), c.mReport.empty() ? 0 : 1) << file.mLog.Text();
    }
}

TEST(MappingConfig, AMissingFileIsReportedTwice)
{
    TempFolder folder;
    Velmora::Resources::Instance()->SetResourcesFolder(folder.Path());
    LogCapture log;
    // Set to info ahead of the load, so that messages below error level are captured too.
    ParamsTest::ConfigureLog("parameters info\n");
    ParamMappingMgr manager;
    EXPECT_FALSE(manager.LoadConfig());
    // The expected path has two slashes before the file name, so the check depends on exactly how
    // the folder and the name are joined.
    EXPECT_EQ(log.Count(" Cannot open file : " + folder.Path() + "//mapping.pref.xml"), 1) << log.Text();
    EXPECT_EQ(log.Count(" Error on opening mapping XML file : "), 1) << log.Text();
}
