/*
 * Writes small content documents to a folder, loads them through ContentLoader and checks the
 * descriptors, result codes and log lines that come out. LoadPath destroys the descriptor
 * singletons before it loads, so a reference taken from Instrument() is good only until the next
 * LoadPath. Failed loads share one result code, so the tables of broken documents tell the causes
 * apart by the text in a LogCapture. Document() already supplies internals 0 to 5, so internal
 * parameters added by a test start at 6. VST counts on the main instrument include 2081 parameters
 * that the loader adds itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "basictools/CException.h"
#include "wrapperlib/Params/ParamsTestSupport.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/PlainValueText.h"

using namespace Velmora::WrapperLib;
using ContentTest::Document;
using ContentTest::Folder;
using ContentTest::Instrument;
using ContentTest::LoadPath;
using ParamsTest::LogCapture;

namespace {

// Combined with an index by "or", it addresses the internal list: 6 | kInternal is the first
// internal after the six mandatory ones.
constexpr std::uint32_t kInternal = InternalParamIds::kInternalParamFlag;

/** A VST parameter bound to the engine parameter of the same name. */
std::string Param(const std::string& name, const std::string& id, const std::string& extra = "")
{
    // `id` is text so that "next" can be passed as well as a number. `extra` goes in as raw
    // attributes, which lets a test write invalid ones too.
    return "<param name=\"" + name + "\" processor_instance=\"engine\" processor_paramname=\"SAME_AS_VST_NAME\" paramid=\"" +
           id + "\" " + extra + "/>";
}

// A document that has to fail, with the words its log must hold. In the first test an empty
// mDocument means a file that does not exist.
struct BrokenCase
{
    const char* mWhat;
    std::string mDocument;
    const char* mReason; ///< expected in the "[XML] Error on parse file" line, or the check's line
};

// Joins the names of ids 0 to count - 1 with a space after each, so an expected string ends with a
// space too. Two swapped parameters give a different string.
std::string Names(const InstrumentParamDesc& set, std::uint32_t count, bool internal = false)
{
    std::string names;
    for (std::uint32_t i = 0; i < count; ++i)
        names += set.GetDescriptor(internal ? (i | kInternal) : i).mName + " ";
    return names;
}

} // namespace

// The result is kParseError for all rows, so the log has to show two things: the general error
// line with the path, and the reason that belongs to the row.
TEST(ContentLoader, BrokenDocumentsFailWithTheirReason)
{
    // A correct first parameter with id 0. Many rows put their error beside it, so that the checks
    // on ids, names and order have something to compare with.
    const std::string ok = Param("A", "0");
    // Internal ids in these rows begin at 6, after the six that Document adds; 60 therefore leaves
    // a gap, as VST id 2 does after 0. A name must be unique over both lists, which is why CPU
    // fails as a VST parameter. The 257-character text is one above the longest accepted. The two
    // runaway rows ask for about 2000000000 entries, so the loader has to stop with an error while
    // expanding; building them all would exhaust time and memory.
    const BrokenCase cases[] = {
        {"missing file", "", "Node (rootnode) required not defined "},
        {"other root", "<root version=\"1.0.0\"/>", "Node (rootnode) required not defined "},
        {"version without dots", "<rootnode version=\"3\"/>", "Version without . : 3"},
        {"version with one dot", "<rootnode version=\"3.0\"/>", "Version without 2 . : 3.0"},
        {"version part not a number", "<rootnode version=\"1.x.0\"/>", "Invalid number for attribute version"},
        {"no vst list", "<rootnode version=\"1.0.0\"><internal/></rootnode>", "Node (vst) required not defined "},
        {"two vst lists", "<rootnode version=\"1.0.0\"><vst/><vst/><internal/></rootnode>", "Only one vst node is allowed"},
        {"unknown child", Document(ok + "<knob/>"), "Node not enabled knob under parent vst"},
        {"text in a list", Document(ok + "stray"), "Node not enabled  under parent vst"},
        {"missing name", Document("<param processor_instance=\"engine\" processor_paramname=\"x\" paramid=\"0\"/>"),
         "Attribute (name) required not defined"},
        {"unknown processor", Document("<param name=\"A\" processor_instance=\"other\" processor_paramname=\"x\" paramid=\"0\"/>"),
         "Processor name not defined other"},
        {"no engine name", Document("<param name=\"A\" processor_instance=\"engine\" paramid=\"0\"/>"),
         "Param A] A ProcessorParamName is mandatory"},
        {"no paramid", Document("<param name=\"A\" processor_instance=\"engine\" processor_paramname=\"x\"/>"),
         "Error in param ids for node A"},
        {"duplicate id", Document(ok + Param("B", "0")), "Duplicate vst param id 0"},
        {"id gap", Document(ok + Param("B", "2")), "internal ids are not starting at zero or contiguous"},
        {"internal id gap", Document(ok, Param("X", "60")), "internal ids are not starting at zero or contiguous"},
        {"name in both lists", Document(Param("CPU", "0")), "Parameter CPU already existing."},
        {"automatable after read-only", Document(ok + Param("B", "1", "automatable=\"0\"") + Param("C", "2")),
         "Parameter C can't be automatable because the previous parameter (B) is non automatable."},
        {"unknown item list", Document("<param name=\"A\" processor_instance=\"engine\" processor_paramname=\"x\" paramid=\"0\"><item_list name=\"Waves\"/></param>"),
         "Item List Waves not existing"},
        {"duplicate item list", Document(ok, "", "<item_list name=\"L\"><item text=\"a\"/></item_list><item_list name=\"L\"/>"),
         "Duplicated Item List name L"},
        {"bool not 0 or 1", Document(Param("A", "0", "savedinstate=\"yes\"")),
         "Invalid argument for attribute savedinstate in node A: required 0 or 1"},
        {"singleid not a number", Document(Param("A", "0", "singleid=\"x\"")), "Invalid number for attribute singleid in node A"},
        {"data in the vst list", Document(Param("A", "0", "datasize=\"4\"")), "Param Data not allowed in vst params A"},
        {"negative data size", Document(ok, Param("D", "6", "datasize=\"-1\"")),
         "Invalid argument for attribute datasize in node D: required 0 or more"},
        {"two vst flags", Document(Param("A", "0", "bypass=\"1\" midicc=\"1\"")),
         "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive."},
        {"vst flag on internal", Document(ok, Param("I", "6", "vstnoflag=\"1\"")), "Internal parameter I can't have vst flags."},
        {"automatable 1", Document(Param("A", "0", "automatable=\"1\"")), "Useless parameters CanAutomate"},
        {"unit in lower case", Document(Param("A", "0", "unit=\"hz\"")), "Unit not defined hz for param A"},
        {"unknown curve", Document(Param("A", "0", "mapping=\"Wobbly\" mapping-min=\"0\" mapping-max=\"1\"")),
         "Potard Mapping not found Wobbly"},
        {"mapping-min without max", Document(Param("A", "0", "mapping-min=\"0\"")), "Attribute (mapping-max) required not defined"},
        {"mappable without mapping_param", Document(Param("A", "0", "mappable=\"0\"")),
         "Attribute (mapping_param) required not defined"},
        {"macro name on a float", Document(ok, Param("M", "6", "is_macro_name_param=\"0\"")),
         "Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)"},
        {"midiassignable internal", Document(ok, Param("M", "6", "midiassignable=\"1\"")),
         "An internal parameter cannot be midiassignable : M"},
        {"non-integral item value", Document("<param name=\"A\" processor_instance=\"engine\" processor_paramname=\"x\" paramid=\"0\"><item text=\"a\" processorvalue=\"2.5\"/></param>"),
         "A uses a non int discrete value"},
        {"bound item without value after one with", Document("<param name=\"A\" processor_instance=\"engine\" processor_paramname=\"x\" paramid=\"0\"><item text=\"a\" processorvalue=\"0\"/><item text=\"b\"/></param>"),
         "Attribute (processorvalue) required not defined"},
        {"item text too long", Document("<param name=\"A\" processor_instance=\"engine\" processor_paramname=\"x\" paramid=\"0\"><item text=\"" + std::string(257, 'x') + "\"/></param>"),
         "Item too long "},
        {"other child among items", Document("<param name=\"A\" processor_instance=\"engine\" processor_paramname=\"x\" paramid=\"0\"><item text=\"a\"/><note/></param>"),
         "Node not enabled note"},
        {"empty block name", Document(Param("A", "0", "singleid=\"IDX_\"")), "Empty block name in 'IDX_' for parameter A"},
        {"block index not found", Document(Param("A", "0", "singleid=\"IDX_Osc\"")), "Couldn't find idx in block Osc for parameter A"},
        {"duplicate processor", "<rootnode version=\"1.0.0\">" + ContentTest::kProcessor + ContentTest::kProcessor + "</rootnode>",
         "Duplicate processor name engine"},
        {"processor without libpath", "<rootnode version=\"1.0.0\"><processor instance=\"e\" libname=\"x\" libpath64=\".\"/></rootnode>",
         "Attribute (libpath) required not defined"},
        {"is_main not a bool", "<rootnode version=\"1.0.0\"><processor instance=\"e\" libname=\"x\" libpath=\"\" libpath64=\".\" is_main=\"2\"/></rootnode>",
         "Invalid argument for attribute is_main in node e"},
        {"block without nbblock", Document("<block name=\"B\" paramid=\"0\">" + ok + "</block>"), "Attribute (nbblock) required not defined"},
        {"runaway block", Document("<block name=\"B\" paramid=\"0\" nbblock=\"2000000000\">" + ok + "</block>"),
         "Too many parameters in list vst"},
        {"runaway item range", Document("<param name=\"A\" processor_instance=\"engine\" processor_paramname=\"x\" paramid=\"0\"><item from=\"0\" to=\"2000000000\"/></param>"),
         "Too many items in A"},
        {"malformed xml", "<rootnode version=\"1.0.0\"><vst>", "[XML] Error on parse file "},
    };
    // Each Write makes a new file name. That matters because a path already loaded in this process
    // is not parsed again.
    Folder folder;
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // A fresh capture per row, so that lines from an earlier row cannot satisfy this one.
        LogCapture log;
        // The row without a document names a file that is not there; its reason is the same as for
        // a wrong root element.
        const std::string path = c.mDocument.empty() ? folder.Path() + "/missing.xml" : folder.Write(c.mDocument);
        EXPECT_EQ(LoadPath(path), ContentLoader::kParseError);
        EXPECT_TRUE(log.Contains("[XML] Error on parse file " + path)) << log.Text();
        EXPECT_TRUE(log.Contains(c.mReason)) << log.Text();
    }
}

// The first six internals must have fixed names, a fixed order and certain properties. The rows
// damage a correct list and expect the message of the check that notices it.
TEST(ContentLoader, MandatoryInternalsAreChecked)
{
    using ContentTest::kMandatoryInternals;
    // Replaces the first match only. If the pattern is missing, the expectation fails and
    // std::string::replace then throws out_of_range, so a row cannot pass with an undamaged list.
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Document() would put the correct internals in by itself, so the damaged list gets its own
    // frame here.
    auto document = [](const std::string& internals) {
        return "<rootnode version=\"1.0.0\">" + ContentTest::kProcessor + "<vst/><internal>" + internals +
               "</internal></rootnode>";
    };
    // The number in a message is the id with the internal flag: 2147483648 + 5 for the sixth
    // entry, + 2 for the third. In the second row entry 2 becomes Swap and its old name moves to
    // entry 3; the mismatch at entry 2 is the one looked for. Ending the channel range at 15
    // leaves All plus 15 numbers, 16 items where 17 are required.
    const BrokenCase cases[] = {
        {"five internals", document(kMandatoryInternals.substr(0, kMandatoryInternals.rfind("<param"))),
         // the 40 mapping parameters follow the document's internals, so the sixth is one of them
         "[XML] Internal Params Mandatory (2147483653) shoud be CPU but is __Mapped__0"},
        {"wrong order", document(replace(replace(kMandatoryInternals, "\"CurrentParamIdSelectedForMidiCCAssignment\"", "\"Swap\""),
                                         "\"MIDI Channel\"", "\"CurrentParamIdSelectedForMidiCCAssignment\"")),
         "[XML] Internal Params Mandatory (2147483650) shoud be CurrentParamIdSelectedForMidiCCAssignment but is Swap"},
        {"assignment modifies", document(replace(kMandatoryInternals, "notsetmodified=\"1\"", "")),
         "kParamIdMidiAssignmentChanged shoud have the flag notsetmodified=1"},
        {"assignment data size", document(replace(kMandatoryInternals, "datasize=\"16\"", "datasize=\"12\"")),
         "kParamIdMidiAssignmentChanged should have a datasize of 16"},
        {"channel items", document(replace(kMandatoryInternals, "to=\"16\"", "to=\"15\"")),
         "kMidiChannel support only a list of 17 channel [All, 1, ..., 16]"},
        {"cpu not transmitted",
         document(replace(kMandatoryInternals, "name=\"CPU\" processor_instance=\"engine\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"",
                          "name=\"CPU\" processor_instance=\"engine\" transmittedtoprocessor=\"0\"")),
         "[XML] Internal Params Mandatory kCPU shoud be transmitted to the processor : add attribute "
         "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\""},
    };
    ParamsTest::ConfigureLog("description notice\n");
    Folder folder;
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.mWhat);
        LogCapture log;
        const std::string path = folder.Write(c.mDocument);
        EXPECT_EQ(LoadPath(path), ContentLoader::kParseError);
        EXPECT_TRUE(log.Contains(c.mReason)) << log.Text();
        // Shows that the load failed in this check and not earlier in the parsing. The path
        // follows the full stop without a space.
        EXPECT_TRUE(log.Contains("[XML] CheckInternalVelmoraMandatoryParameterDescriptors failed, exit." + path));
    }

    // An incomplete keyboard sequence fails too; the whole one loads.
    std::string keys;
    // "next" continues the numbering of the list, so the keys take ids 6 to 133 after the
    // mandatory internals.
    for (int key = 1; key <= 128; ++key)
        keys += "<param name=\"KeyboardNote" + std::to_string(key) +
                "\" processor_instance=\"engine\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" paramid=\"next\"/>";
    EXPECT_EQ(LoadPath(folder.Write(Document("", keys))), ContentLoader::kParseOk);
    LogCapture log;
    // rfind locates the last of the 128 entries and substr cuts it off, leaving 127. Documents
    // without keyboard parameters load in the other tests; once one is defined, the whole set is
    // required.
    EXPECT_EQ(LoadPath(folder.Write(Document("", keys.substr(0, keys.rfind("<param"))))), ContentLoader::kParseError);
    EXPECT_TRUE(log.Contains("[XML] One parameter KeyboardNote is defined - 128 need to be defined"));
}

// Takes one document through the whole load: version, processor, added VST parameters, added
// internals and finally a repeated load.
TEST(ContentLoader, ReadsDocumentProcessorsAndAddedParameters)
{
    ParamsTest::ConfigureLog("description notice\n");
    Folder folder;
    LogCapture log;
    const std::string vst = Param("Cutoff", "0") + Param("VST3_CtrlModWheel", "1");
    // Put together by hand because it starts with a UTF-8 byte order mark and has a comment
    // between its elements, and neither may disturb the reading. The major version does not fit
    // into 8 bits, so 300 - 256 = 44 is what remains.
    const std::string path = folder.Write("\xEF\xBB\xBF<rootnode version=\"300.2.1\" instrument_version_generated=\"gen 7\">" +
                                          ContentTest::kProcessor + "<!-- comment --><vst>" + vst + "</vst><internal>" +
                                          ContentTest::kMandatoryInternals + "</internal></rootnode>");
    ASSERT_EQ(LoadPath(path), ContentLoader::kParseOk) << log.Text();
    InstrumentParamDesc& set = Instrument();

    std::uint8_t major = 0, minor = 0, patch = 0;
    set.GetVersion(major, minor, patch);
    EXPECT_EQ(major, 44); // 300 kept in 8 bits
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(patch, 1);
    EXPECT_EQ(set.GetGeneratedVersion(), "gen 7");

    ProcessorDescriptors* processors = ProcessorDescriptors::Instance();
    ASSERT_EQ(processors->Size(), 1u);
    // Composed of the libpath ".", a slash, the libname and the suffix ".so".
    EXPECT_EQ(processors->GetDescriptor(0).mProcessorFullName, "./harvenProcessor.so");
    EXPECT_TRUE(processors->GetDescriptor(0).mIsMain); // the only processor

    // Two document parameters, then the program change and 2080 helpers.
    ASSERT_EQ(set.GetNbVstParams(), 2u + 2081u);
    // Added parameters come after those of the document: ids 0 and 1 are from the file, 2 is the
    // program change and the helpers start at 3.
    EXPECT_EQ(set.GetDescriptor(2).mName, "VST_ProgramChange");
    EXPECT_EQ(set.GetFirstMIDICCHelperVstIndex(), 3);
    // The last helper has id 2 + 2080 = 2082. The 2080 helpers are controllers 0 to 129 on 16
    // channels, 130 x 16.
    EXPECT_EQ(set.GetDescriptor(2 + 2080).mName, "MIDI CC helper 129 [16]");
    // The controller parameter keeps its place, loses its host flags and its MIDI assignability.
    EXPECT_EQ(set.GetDescriptor(1).mVstFlags, 0);
    EXPECT_FALSE(set.GetDescriptor(1).mMidiAssignable);
    std::uint32_t id = 0;
    // Controller 1 is the modulation wheel. It is answered with the document's own parameter 1 and
    // not with one of the helpers.
    EXPECT_EQ(set.GetMidiControllerParamId(1, id), InstrumentParamDesc::kResultOk);
    EXPECT_EQ(id, 1u);

    // Six document internals, then the 40 mapping parameters.
    ASSERT_EQ(set.GetNbInternalParams(), 46u);
    const ParamDescriptor& mapped = set.GetDescriptor(6 | kInternal);
    EXPECT_EQ(mapped.mName, "__Mapped__0");
    // The 40 mapping parameters fill ids 6 to 45. The last twenty are the __HW_Mapped__ ones, so
    // number 19 of them is 6 + 20 + 19 = 45.
    EXPECT_EQ(set.GetDescriptor(45 | kInternal).mName, "__HW_Mapped__19");
    EXPECT_TRUE(mapped.mIsMappingParam);
    // Compared for equality, so the flag for transmission to the processor must be clear as well.
    EXPECT_EQ(mapped.mFlags, ParamDescriptor::kSavedInState | ParamDescriptor::kSavedInPreset);
    ASSERT_EQ(mapped.mData.GetDataSize(), 4);
    const void* data = nullptr;
    std::int32_t size = 0;
    mapped.mData.GetData(data, size);
    // The value is a 4-byte data block rather than a float, so its bytes are copied into an
    // integer. It starts as -1, for nothing mapped.
    std::int32_t unmapped = 0;
    std::memcpy(&unmapped, data, sizeof(unmapped));
    EXPECT_EQ(unmapped, -1);
    // Entry 0 is PluginEnabled, which the document gives no such attributes: an internal parameter
    // ends up without host flags and without MIDI assignment.
    EXPECT_FALSE(set.GetDescriptor(0 | kInternal).mMidiAssignable);
    EXPECT_EQ(set.GetDescriptor(0 | kInternal).mVstFlags, 0);

    EXPECT_TRUE(log.Contains("[XML] Nb Internal Params = 46"));
    // A second load of the same path in the process parses nothing.
    ContentLoader again(0);
    // Load is called directly and not through LoadPath, which would first destroy the descriptors
    // that were just filled.
    EXPECT_EQ(again.Load(path), Velmora::MultiThreadLoader::kAlreadyLoaded);
}

// Loads two instruments side by side. Only instrument 0 contributes processors and receives the
// program change and the helpers.
TEST(ContentLoader, InstrumentOtherThanMainIgnoresProcessorsAndGetsNoHelpers)
{
    Folder folder;
    const std::string path = folder.Write(Document(Param("A", "0")));
    Velmora::WrapperLib::InstrumentParamDescArray::DestroyInstance();
    Velmora::WrapperLib::ProcessorDescriptors::DestroyInstance();
    // LoadPath would destroy the first instrument before loading the second, so the singletons are
    // reset once and both loaders run here.
    ContentLoader main(0);
    ASSERT_EQ(main.Load(path), ContentLoader::kParseOk);
    ContentLoader second(2);
    ASSERT_EQ(second.Load(folder.Write(Document(Param("B", "0")))), ContentLoader::kParseOk);
    // Loading index 2 makes the array three sets long; set 1 exists although nothing was loaded
    // into it.
    EXPECT_EQ(InstrumentParamDescArray::Instance()->GetCount(), 3u);
    // The second document declares the processor "engine" too. Reading it again would be a
    // duplicate name, yet the load succeeds and the list keeps its one entry.
    EXPECT_EQ(ProcessorDescriptors::Instance()->Size(), 1u);
    // Just B, where a main instrument would have 1 + 2081. The 6 + 40 internals are present here
    // as well.
    EXPECT_EQ(Instrument(2).GetNbVstParams(), 1u);
    EXPECT_EQ(Instrument(2).GetNbInternalParams(), 46u);
}

// A block repeats its members for each instance and derives their names and ids from the instance.
// Listing the names in id order checks both at once, and a gap in the ids would already fail the
// load.
TEST(ContentLoader, BlocksNameAndNumberTheirParameters)
{
    struct Case
    {
        const char* mWhat;
        std::string mVst;
        const char* mNames; ///< VST names in identifier order
    };
    // Ids inside a block count from the start of the instance. With two members, the second
    // instance begins 2 ids after the first.
    const std::string levelPan = Param("Level", "0") + Param("Pan", "1");
    // In the nested row, 2 outer times 3 inner instances of one parameter give ids 0 to 5, with
    // the inner number running fastest. In the row with "next", A takes 0, the block 1 to 4 and C
    // 5, so a block moves the counter on by all its instances. A block with a single instance puts
    // no number into the names, and one with no instances uses up no ids.
    const Case cases[] = {
        {"two instances", "<block name=\"Osc\" nbblock=\"2\" paramid=\"0\">" + levelPan + "</block>",
         "Osc1_Level Osc1_Pan Osc2_Level Osc2_Pan "},
        {"no underscore", "<block name=\"Osc\" nbblock=\"2\" paramid=\"0\" underscore=\"0\">" + levelPan + "</block>",
         "Osc1Level Osc1Pan Osc2Level Osc2Pan "},
        {"first block 0", "<block name=\"Osc\" nbblock=\"2\" paramid=\"0\" firstblock=\"0\">" + levelPan + "</block>",
         "Osc0_Level Osc0_Pan Osc1_Level Osc1_Pan "},
        {"one instance", "<block name=\"Osc\" nbblock=\"1\" paramid=\"0\">" + levelPan + "</block>", "Osc_Level Osc_Pan "},
        {"instance name", "<block name=\"Osc\" nbblock=\"2\" paramid=\"0\" block2_name=\"Sub\">" + levelPan + "</block>",
         "Osc1_Level Osc1_Pan Sub_Level Sub_Pan "},
        {"nested", "<block name=\"A\" nbblock=\"2\" paramid=\"0\"><block name=\"B\" nbblock=\"3\" paramid=\"0\">" +
                       Param("x", "0") + "</block></block>",
         "A1_B1_x A1_B2_x A1_B3_x A2_B1_x A2_B2_x A2_B3_x "},
        {"next around a block",
         Param("A", "next") + "<block name=\"B\" nbblock=\"2\" paramid=\"next\">" + Param("x", "0") + Param("y", "next") +
             "</block>" + Param("C", "next"),
         "A B1_x B1_y B2_x B2_y C "},
        {"block after ids", Param("P", "0") + "<block name=\"Osc\" nbblock=\"2\" paramid=\"1\">" + levelPan + "</block>",
         "P Osc1_Level Osc1_Pan Osc2_Level Osc2_Pan "},
        {"no instances", Param("P", "0") + "<block name=\"Osc\" nbblock=\"0\" paramid=\"1\">" + levelPan + "</block>", "P "},
    };
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        LogCapture log;
        ASSERT_EQ(LoadPath(folder.Write(Document(c.mVst))), ContentLoader::kParseOk) << log.Text();
        const InstrumentParamDesc& set = Instrument();
        // Leaves out the program change and the 2080 helpers, so that only the document's
        // parameters are listed.
        const std::uint32_t count = set.GetNbVstParams() - 2081;
        EXPECT_EQ(Names(set, count), c.mNames);
    }

    // Engine names and display names of block members.
    ASSERT_EQ(LoadPath(folder.Write(Document(
                  "<block name=\"Osc\" display_name=\"Oscillator\" nbblock=\"2\" paramid=\"0\" underscore=\"0\">"
                  "<param name=\"Cut\" display_name=\"Level\" processor_instance=\"engine\" processor_paramname=\"CUTOFF\" paramid=\"0\"/>"
                  "<param name=\"Same\" processor_instance=\"engine\" processor_paramname=\"SAME_AS_VST_NAME\" paramid=\"1\"/>"
                  "</block>"))),
              ContentLoader::kParseOk);
    // Two members per instance: ids 0 and 1 belong to the first instance, 2 and 3 to the second.
    const InstrumentParamDesc& set = Instrument();
    EXPECT_EQ(set.GetDescriptor(0).mName, "Osc1Cut");
    // An engine name given in the document is prefixed with the block and an underscore, although
    // underscore="0" removes it from the VST name Osc1Cut.
    EXPECT_EQ(set.GetDescriptor(0).mProcessorParamName, "Osc1_CUTOFF");
    // Made of the block's display name with the instance number, a space and the member's display
    // name.
    EXPECT_EQ(set.GetDescriptor(0).mDisplayName, "Oscillator1 Level");
    // SAME_AS_VST_NAME takes over the finished VST name, so this one has no underscore.
    EXPECT_EQ(set.GetDescriptor(3).mProcessorParamName, "Osc2Same");
    // A member without a display_name of its own is shown by its name.
    EXPECT_EQ(set.GetDescriptor(3).mDisplayName, "Oscillator2 Same");
}

// IDX_ and a block name are replaced by the number that follows this block name in the parameter's
// name, plus the offset in the last argument.
TEST(ContentLoader, ExpandBlockIndex)
{
    // Osc3 gives 3, and the offset makes it 3 - 1 = 2.
    EXPECT_EQ(ContentLoader::ExpandBlockIndex("IDX_Osc", "Osc3_Level", -1), "2");
    EXPECT_EQ(ContentLoader::ExpandBlockIndex("MacroIDX_Osc", "Osc3_Level", 0), "Macro3");
    // Two markers in one text are resolved separately, A to 2 and B to 7; the underscore between
    // them stays.
    EXPECT_EQ(ContentLoader::ExpandBlockIndex("IDX_A_IDX_B", "A2_B7_x", 0), "2_7");
    EXPECT_EQ(ContentLoader::ExpandBlockIndex("plain", "Osc3_Level", 0), "plain");
    // There is no Filter in the parameter's name, so no number can be found. In a document the
    // same mistake in singleid fails the load.
    EXPECT_THROW(ContentLoader::ExpandBlockIndex("IDX_Filter", "Osc3_Level", 0), Velmora::CException);
    // "Osc" first occurs without digits (in "Oscar"); the next occurrence carries the index.
    EXPECT_EQ(ContentLoader::ExpandBlockIndex("IDX_Osc", "Oscar_Osc4", 0), "4");
    EXPECT_THROW(ContentLoader::ExpandBlockIndex("IDX_Level", "Osc3_Level", 0), Velmora::CException); // no digits at the end
}

// The table loads one parameter P per row and compares flags, default and reset value. A second
// document then covers the attributes that fill other fields.
TEST(ContentLoader, ParamAttributesFillTheDescriptor)
{
    struct Case
    {
        const char* mWhat;
        std::string mExtra;     ///< attributes of a VST parameter "P"
        std::uint8_t mFlags;
        std::int32_t mVstFlags;
        float mDefault;
        float mReset;
    };
    constexpr std::uint8_t kDefault = ParamDescriptor::kDefaultFlags;
    // savedinpreffile alone gives 0x4C without the state bit 0x01; asking for the state as well
    // makes it 0x4D. In the storage row savedinpreset="0" removes 0x02 while 0x01 stays. The reset
    // value follows the default, 0.25 with 0.25, unless resetvalnorm is given. Among the VST
    // flags, bypass adds 0x10000 to the automatable 1, whereas read only, helper and program
    // change replace that 1. isprogramchange="0" leaves the usual 1.
    const Case cases[] = {
        {"defaults", "", kDefault, 1, 0.5f, 0.5f},
        {"default value", "defaultvalnorm=\"0.25\"", kDefault, 1, 0.25f, 0.25f},
        {"default and reset", "defaultvalnorm=\"0.25\" resetvalnorm=\"1\"", kDefault, 1, 0.25f, 1.0f},
        {"pref file", "savedinpreffile=\"1\"", 0x08 | 0x04 | 0x40, 1, 0.5f, 0.5f},
        {"pref file and state", "savedinpreffile=\"1\" savedinstate=\"1\"", 0x08 | 0x04 | 0x40 | 0x01, 1, 0.5f, 0.5f},
        {"storage bits", "resetonload=\"1\" sendatendloading=\"1\" ignoreonload=\"1\" savedinpreset=\"0\"",
         0x01 | 0x08 | 0x10 | 0x20 | 0x80, 1, 0.5f, 0.5f},
        {"not transmitted", "transmittedtoprocessor=\"0\"", 0x03, 1, 0.5f, 0.5f},
        {"no flags", "vstnoflag=\"1\"", kDefault, 0, 0.5f, 0.5f},
        {"bypass", "bypass=\"1\"", kDefault, 0x10001, 0.5f, 0.5f},
        {"read only", "automatable=\"0\"", kDefault, 2, 0.5f, 0.5f},
        {"midi cc helper", "midicc=\"yes\"", kDefault, 16, 0.5f, 0.5f},
        {"program change", "isprogramchange=\"1\"", kDefault, 0x8000, 0.5f, 0.5f},
        {"program change off", "isprogramchange=\"0\"", kDefault, 1, 0.5f, 0.5f},
    };
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        LogCapture log;
        // The row is recognised by its label, so renaming "not transmitted" would change its
        // document. It is loaded without an engine name, as "MIDI Assign" is in the mandatory
        // internals.
        const std::string attributes = std::string(c.mWhat) == "not transmitted" ? "" : "processor_paramname=\"SAME_AS_VST_NAME\" ";
        ASSERT_EQ(LoadPath(folder.Write(Document("<param name=\"P\" processor_instance=\"engine\" " + attributes +
                                                 c.mExtra + " paramid=\"0\"/>"))),
                  ContentLoader::kParseOk)
            << log.Text();
        const ParamDescriptor& d = Instrument().GetDescriptor(0);
        // Compared as int so that a failure prints plain numbers; an 8-bit value would be printed
        // as a character.
        EXPECT_EQ(int(d.mFlags), int(c.mFlags));
        EXPECT_EQ(d.mVstFlags, c.mVstFlags);
        EXPECT_FLOAT_EQ(d.mData.GetFloat(), c.mDefault);
        EXPECT_FLOAT_EQ(d.mResetValue, c.mReset);
        // No row sets midiassignable, so it stays on, even for the read-only parameter.
        EXPECT_TRUE(d.mMidiAssignable);
    }

    // Names, engine binding, units, mapping and the mapping-page attributes.
    LogCapture log;
    ASSERT_EQ(LoadPath(folder.Write(Document(
                  Param("Hz", "0", "unit=\"Hz\" mapping-min=\"20\" mapping-max=\"20000\"") +
                      Param("None", "1", "unit=\"noUnit\" display_name=\"Shown\" mapping=\"X(2)\" mapping-min=\"-1\" mapping-max=\"1\"") +
                      "<param name=\"Off\" processor_instance=\"engine\" transmittedtoprocessor=\"0\" paramid=\"2\" mappable=\"1\" "
                      "mapping_param=\"Map\" nb_mapping=\"3\" singleid=\"12\" vstunitid=\"5\" enginelistener=\"1\" midiassignable=\"0\"/>",
                  "<param name=\"Blob\" processor_instance=\"engine\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" datasize=\"16\" "
                  "is_macro_name_param=\"1\" paramid=\"6\"><item text=\"ignored\"/></param>"))),
              ContentLoader::kParseOk)
        << log.Text();
    const InstrumentParamDesc& set = Instrument();
    const ParamDescriptor& hz = set.GetDescriptor(0);
    EXPECT_EQ(hz.mUnit, 0);
    EXPECT_EQ(hz.mUnitText, "Hz");
    // The placeholder SAME_AS_VST_NAME has been resolved to the parameter's name.
    EXPECT_EQ(hz.mProcessorParamName, "Hz");
    EXPECT_TRUE(hz.mTransmittedToEngine);
    EXPECT_FLOAT_EQ(hz.mMapping.mMin, 20.0f);
    EXPECT_FLOAT_EQ(hz.mMapping.mMax, 20000.0f);
    // 20 + 0.5 x (20000 - 20) = 10010.
    EXPECT_FLOAT_EQ(hz.mMapping.FromNormalized(0.5f), 10010.0f); // "linear" when only the range is given
    const ParamDescriptor& none = set.GetDescriptor(1);
    // noUnit is a known unit with an index of its own and an empty text, unlike the lower-case
    // "hz", which fails the load.
    EXPECT_EQ(none.mUnit, 9);
    EXPECT_EQ(none.mUnitText, "");
    EXPECT_EQ(none.mDisplayName, "Shown");
    // The instance name "engine" has become an index into the processor list.
    EXPECT_EQ(none.mProcessorIndex, 0);
    const ParamDescriptor& off = set.GetDescriptor(2);
    // transmittedtoprocessor="0" ends in the same engine name as writing DONT_TRANSMIT_TO_ENGINE,
    // but it also clears the processor flag. Blob below shows the other form: kept from the
    // engine, yet still sent to the processor.
    EXPECT_EQ(off.mProcessorParamName, "DONT_TRANSMIT_TO_ENGINE");
    EXPECT_FALSE(off.mTransmittedToEngine);
    EXPECT_EQ(off.mFlags & ParamDescriptor::kTransmittedToProcessor, 0);
    EXPECT_TRUE(off.mMappable);
    EXPECT_EQ(off.mMappingParamName, "Map");
    EXPECT_EQ(off.mNbMapping, 3);
    // nb_mapping="3" maps nothing by itself: the slot stays at -1.
    EXPECT_EQ(off.mMappedSlot, -1);
    EXPECT_TRUE(off.mMapAssignable);
    // A plain number is used as it is; only the IDX_ form depends on a block.
    EXPECT_EQ(off.mSingleId, 12);
    EXPECT_EQ(off.mVstUnitId, 5);
    EXPECT_TRUE(off.mEngineListener);
    EXPECT_FALSE(off.mMidiAssignable);
    const ParamDescriptor& blob = set.GetDescriptor(6 | kInternal);
    EXPECT_FALSE(blob.mIsDiscrete); // the items of a data parameter are not read
    EXPECT_EQ(blob.mData.GetType(), ParamValue::kType_Data);
    EXPECT_EQ(blob.mData.GetDataSize(), 16);
    EXPECT_TRUE(blob.mIsMacroNameParam);
    EXPECT_TRUE(blob.mTransmittedToEngine == false);
    EXPECT_TRUE((blob.mFlags & ParamDescriptor::kTransmittedToProcessor) != 0); // still goes to the processor
}

// Checks the texts and engine values that items produce. Whole vectors are compared, so a surplus,
// missing or swapped item fails as well.
TEST(ContentLoader, DiscreteItems)
{
    struct Case
    {
        const char* mWhat;
        std::string mChildren;
        std::string mExtra;
        std::vector<std::string> mTexts;
        std::vector<std::int32_t> mValues;
        float mDefault;
    };
    // The default is default_item / (items - 1): with three items, 1 gives 0.5, 2 gives 1 and 5
    // gives 2.5, which is kept without limiting. A single item gives 0 where this formula would
    // divide by 0. Values count up from 0; the range with first value 10 yields 10 and 11, and the
    // item after it goes on with 12. A range from 3 to 1 adds nothing. Once a list is referenced,
    // the items beside it are ignored.
    const Case cases[] = {
        {"automatic", "<item text=\"a\"/><item text=\"b\"/><item text=\"c\"/>", "default_item=\"1\"", {"a", "b", "c"}, {0, 1, 2}, 0.5f},
        {"default past the end", "<item text=\"a\"/><item text=\"b\"/><item text=\"c\"/>", "default_item=\"5\"", {"a", "b", "c"}, {0, 1, 2}, 2.5f},
        {"one item", "<item text=\"a\"/>", "default_item=\"0\"", {"a"}, {0}, 0.0f},
        {"range then single", "<item text=\"Osc \" from=\"1\" to=\"3\"/><item text=\"x\"/>", "", {"Osc 1", "Osc 2", "Osc 3", "x"}, {0, 1, 2, 3}, 0.0f},
        {"range with first value", "<item text=\"a\"/><item text=\"b\"/><item from=\"1\" to=\"2\" first-processor-value=\"10\"/><item text=\"c\"/>", "",
         {"a", "b", "1", "2", "c"}, {0, 1, 10, 11, 12}, 0.0f},
        {"explicit values", "<item text=\"a\" processorvalue=\"0\"/><item text=\"b\" processorvalue=\"4\"/><item text=\"c\" processorvalue=\"7.0\"/>",
         "default_item=\"2\"", {"a", "b", "c"}, {0, 4, 7}, 1.0f},
        {"empty range", "<item from=\"3\" to=\"1\"/><item text=\"a\"/>", "", {"a"}, {0}, 0.0f},
        {"list reference wins", "<item_list name=\"L\"/><item text=\"ignored\"/>", "", {"x", "y"}, {5, 6}, 0.0f},
        {"longest text", "<item text=\"" + std::string(256, 'x') + "\"/>", "", {std::string(256, 'x')}, {0}, 0.0f},
    };
    // L has the values 5 and 6 so that they can be told from automatic ones, which would be 0 and
    // 1. Copy has no items of its own and takes over those of L.
    const std::string lists = "<item_list name=\"L\"><item text=\"x\" processorvalue=\"5\"/><item text=\"y\" processorvalue=\"6\"/></item_list>"
                              "<item_list name=\"Copy\"><item_list name=\"L\"/></item_list>";
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        LogCapture log;
        ASSERT_EQ(LoadPath(folder.Write(Document("<param name=\"D\" processor_instance=\"engine\" processor_paramname=\"x\" paramid=\"0\" " +
                                                     c.mExtra + ">" + c.mChildren + "</param>",
                                                 "", lists))),
                  ContentLoader::kParseOk)
            << log.Text();
        const ParamDescriptor& d = Instrument().GetDescriptor(0);
        EXPECT_TRUE(d.mIsDiscrete);
        EXPECT_EQ(d.mItemTexts, c.mTexts);
        EXPECT_EQ(d.mItemValues, c.mValues);
        EXPECT_FLOAT_EQ(d.mData.GetFloat(), c.mDefault);
    }

    // A list copied from another; an unbound parameter only logs a missing item value.
    LogCapture log;
    ASSERT_EQ(LoadPath(folder.Write(Document(
                  "<param name=\"D\" processor_instance=\"engine\" processor_paramname=\"x\" paramid=\"0\"><item_list name=\"Copy\"/></param>"
                  "<param name=\"U\" processor_instance=\"engine\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" paramid=\"1\">"
                  "<item text=\"a\" processorvalue=\"3\"/><item text=\"b\"/></param>",
                  "", lists))),
              ContentLoader::kParseOk);
    EXPECT_EQ(Instrument().GetDescriptor(0).mItemValues, (std::vector<std::int32_t>{5, 6}));
    // The item b has no value and gets its position 1, not 3 + 1. For a parameter bound to an
    // engine name the same omission fails the load.
    EXPECT_EQ(Instrument().GetDescriptor(1).mItemValues, (std::vector<std::int32_t>{3, 1}));
    // The message continues on a second line indented by 110 spaces, and the test holds this
    // layout too.
    EXPECT_TRUE(log.Contains("item uses item without specifying the value for the processor\n" + std::string(110, ' ')));
}

TEST(ContentLoader, WordsForAContinuousParametersValues)
{
    // Modes named by exact plain values 0..3 (the last word for every other value), and words by
    // stretch of the normalised value. Both parameters stay continuous.
    const std::string lists =
        "<item_list name=\"Modes\"><item text=\"Free\" processorvalue=\"0\"/><item text=\"One\" processorvalue=\"1\"/>"
        "<item text=\"Two\" processorvalue=\"2\"/><item text=\"Other\" processorvalue=\"3\"/></item_list>"
        "<item_list name=\"Halves\"><item text=\"Low\"/><item text=\"High\"/></item_list>";
    // The mapping from 0 to 3 makes Mode's plain value 3 times the normalised one, and that is
    // compared with each item's processorvalue. Halves gives no values, since its two words split
    // the normalised range evenly.
    const std::string params =
        Param("Mode", "0", "mapping-min=\"0\" mapping-max=\"3\" exact_value_texts=\"Modes\"") +
        Param("Side", "1", "value_texts=\"Halves\"");
    Folder folder;
    LogCapture log;
    ASSERT_EQ(LoadPath(folder.Write(Document(params, "", lists))), ContentLoader::kParseOk) << log.Text();
    const ParamDescriptor& mode = Instrument().GetDescriptor(0);
    const ParamDescriptor& side = Instrument().GetDescriptor(1);
    EXPECT_FALSE(mode.mIsDiscrete);
    EXPECT_FALSE(side.mIsDiscrete);
    // The words are kept apart from the items, which belong to discrete parameters.
    EXPECT_TRUE(mode.mItemTexts.empty());

    struct Case
    {
        // A reference into the loaded set, so the table has to be used up before the next
        // LoadPath.
        const ParamDescriptor& mParam;
        float mValue;
        const char* mShown;
    };
    // In float, 3 x (1/3) rounds to exactly 1, so One matches; the next float above 1/3 gives
    // slightly more than 1 and gets the last word. 1/6 gives 0.5, which no item lists. For Side
    // the border 0.5 belongs to the upper word and the float just below it to the lower one; 1
    // still gets the last word and does not run past the list.
    const Case cases[] = {
        {mode, 0.0f, "Free"},
        {mode, 1.0f / 3.0f, "One"},
        {mode, 2.0f / 3.0f, "Two"},
        {mode, 1.0f, "Other"},
        // Near an exact value is no exact value: the engine plays the other mode there.
        {mode, 1.0f / 6.0f, "Other"},
        {mode, std::nextafter(1.0f / 3.0f, 1.0f), "Other"},
        {mode, 1e-7f, "Other"},
        {side, 0.0f, "Low"},
        {side, std::nextafter(0.5f, 0.0f), "Low"},
        {side, 0.5f, "High"},
        {side, 1.0f, "High"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mParam.mName) + " at " + std::to_string(c.mValue));
        EXPECT_EQ(PlainValueText(c.mParam, c.mValue), c.mShown);
    }
    // Each mode word sends the value whose plain value (3 x value) is its own, exactly.
    for (std::int32_t word = 0; word < 4; ++word) {
        // Goes from word to value. The comparison is exact on purpose, because a value merely
        // close to that of Free, One or Two would read back as Other.
        const float sent = ValueTextNormalised(mode, word);
        EXPECT_EQ(3.0f * sent, static_cast<float>(word)) << word;
        EXPECT_EQ(ValueTextIndex(mode, sent), word);
    }
    // The words have indices 0 to 3. An index past them gives -1, which cannot be mistaken for a
    // normalised value.
    EXPECT_EQ(ValueTextNormalised(mode, 4), -1.0f);

    // The last two rows share a message: words need a continuous parameter, and only one of the
    // two attributes may be given.
    const BrokenCase broken[] = {
        {"an undefined list", Document(Param("P", "0", "value_texts=\"Nowhere\""), "", lists), "Item List Nowhere not existing"},
        {"a discrete parameter",
         Document("<param name=\"P\" processor_instance=\"engine\" processor_paramname=\"x\" paramid=\"0\" "
                  "value_texts=\"Halves\"><item text=\"a\"/></param>",
                  "", lists),
         "only a continuous parameter"},
        {"two lists", Document(Param("P", "0", "value_texts=\"Halves\" exact_value_texts=\"Modes\""), "", lists),
         "only a continuous parameter"},
    };
    // These loads destroy the descriptor sets, so mode and side must not be read from here on.
    for (const BrokenCase& c : broken) {
        SCOPED_TRACE(c.mWhat);
        LogCapture failure;
        EXPECT_EQ(LoadPath(folder.Write(c.mDocument)), ContentLoader::kParseError);
        EXPECT_NE(failure.Text().find(c.mReason), std::string::npos) << failure.Text();
    }
}

// A mapping reaching beyond int's range shows its whole numbers held at the range's ends.
TEST(ContentLoader, AWholeNumberBeyondIntsRangeIsShownHeldAtItsEnd)
{
    // At the ends the plain value is 1e30 or -1e30, far beyond a 32-bit int. Converting such a
    // float to int is undefined in C++, so the limit has to be applied before the conversion.
    const std::string params = Param("Far", "0", "mapping-min=\"-1e30\" mapping-max=\"1e30\" unit=\"semitones\"");
    Folder folder;
    LogCapture log;
    ASSERT_EQ(LoadPath(folder.Write(Document(params, "", ""))), ContentLoader::kParseOk) << log.Text();
    const ParamDescriptor& far = Instrument().GetDescriptor(0);
    EXPECT_EQ(PlainValueText(far, 1.0f), "2147483647 st");
    EXPECT_EQ(PlainValueText(far, 0.0f), "-2147483648 st");
    // -1e30 + 0.5 x 2e30 = 0, a value within the range that needs no limiting. The unit
    // "semitones" is shown as "st".
    EXPECT_EQ(PlainValueText(far, 0.5f), "0 st");
}

// The second reading is a descriptor in mWhenOn. PlainValueText is not told whether Sync is on;
// the caller chooses by passing either the parameter or its mWhenOn.
TEST(ContentLoader, AValueReadsAnotherWayWhileItsOnParamIsOn)
{
    // A speed in Hz that reads as tempo divisions while its sync is on; a rate whose numbers
    // change while its type is on, its unit kept.
    const std::string lists = "<item_list name=\"Divisions\"><item text=\"Tempo/2\"/><item text=\"Tempo*2\"/></item_list>";
    // Speed switches to words through on_value_texts, Rate to another range through the on_mapping
    // attributes. Sync has id 0, which both must end up pointing to.
    const std::string params =
        Param("Sync", "0") +
        Param("Speed", "1", "mapping-min=\"1\" mapping-max=\"3\" unit=\"Hz\" on_param=\"Sync\" on_value_texts=\"Divisions\"") +
        Param("Rate", "2", "mapping-min=\"0\" mapping-max=\"1\" unit=\"Hz\" on_param=\"Sync\" on_mapping=\"linear\" "
                           "on_mapping-min=\"0\" on_mapping-max=\"10\"");
    Folder folder;
    LogCapture log;
    ASSERT_EQ(LoadPath(folder.Write(Document(params, "", lists))), ContentLoader::kParseOk) << log.Text();
    const ParamDescriptor& speed = Instrument().GetDescriptor(1);
    const ParamDescriptor& rate = Instrument().GetDescriptor(2);
    for (const ParamDescriptor* d : {&speed, &rate}) {
        // ASSERT ends the test here on null, because the table below dereferences mWhenOn.
        ASSERT_NE(d->mWhenOn, nullptr) << d->mName;
        EXPECT_EQ(d->mOnParamId, 0) << d->mName;
    }
    struct Case
    {
        const ParamDescriptor& mShown;
        float mValue;
        const char* mText;
    };
    // Speed while off is 1 + 0.5 x (3 - 1) = 2; while on, 0.25 lies in the half of the first word
    // and 0.75 in that of the second. Rate while on is 0.5 x 10 = 5, and it still shows Hz
    // although its on attributes name no unit.
    const Case cases[] = {
        {speed, 0.5f, "2.00 Hz"},     {*speed.mWhenOn, 0.25f, "Tempo/2"}, {*speed.mWhenOn, 0.75f, "Tempo*2"},
        {rate, 0.5f, "0.50 Hz"},      {*rate.mWhenOn, 0.5f, "5.00 Hz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlainValueText(c.mShown, c.mValue), c.mText);

    LogCapture failure;
    // Speed is alone in this document, so the parameter named by on_param cannot be found. The
    // load also ends the life of the sets that speed and rate refer to.
    EXPECT_EQ(LoadPath(folder.Write(Document(Param("Speed", "0", "on_param=\"Nowhere\""), "", lists))),
              ContentLoader::kParseError);
    EXPECT_NE(failure.Text().find("on_param Nowhere not in its list"), std::string::npos) << failure.Text();
}
