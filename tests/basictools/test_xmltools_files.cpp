// Reading and writing XML files: a written document reads back the same, the reader's
// joining of lines, its answers for missing files and other roots, and its errors.

#include "basictools/XmlTools.h"

#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <rapidxml/rapidxml.hpp>

using namespace Velmora;

namespace
{

// Sends XML documents through files in a temporary folder and checks both directions: the exact
// text that saving writes, and the nodes, null results or exceptions that loading gives. The
// fixture owns the folder, the document and the text buffer, because rapidxml nodes point into the
// buffer they were parsed from. Tests that load repeatedly therefore clear the buffer between
// loads and do not touch earlier nodes again. Small helpers turn rapidxml's pointer and length
// pairs into strings that can be compared.
std::string Text(const char* text, std::size_t size)
{
    return std::string(text, size);
}
std::string ValueOf(const rapidxml::xml_node<>* node, const char* attribute)
{
    const rapidxml::xml_attribute<>* found = node->first_attribute(attribute);
    return found ? Text(found->value(), found->value_size()) : "<none>";
}

class XmlFiles : public ::testing::Test
{
protected:
    std::string PathOf(const std::string& name) const { return mFolder.Path() + "/" + name; }

    // Loads `content` written to a file; the document and the buffer live in the fixture.
    rapidxml::xml_node<>* LoadText(const std::string& content)
    {
        const std::string path = PathOf("in.xml");
        WriteTextFile(path, content);
        return XmlTools::LoadXmlFile(path, mDocument, mBuffer);
    }

    TempFolder mFolder;
    rapidxml::xml_document<> mDocument;
    // Must stay unchanged for as long as nodes of mDocument are read, since their names and values
    // lie in it.
    std::string mBuffer;
};

} // namespace

TEST_F(XmlFiles, SavedDocumentLoadsBack)
{
    const std::string path = PathOf("prefs.xml");
    {
        // The block ends this document's life before the file is loaded, so the checks below can
        // only see what was written to disk.
        rapidxml::xml_document<> document;
        rapidxml::xml_node<>* root = XmlTools::InitDocument(&document);
        ASSERT_NE(root, nullptr);
        for (int i = 0; i < 2; ++i)
        {
            // Temporaries: the document must keep its own copies.
            rapidxml::xml_node<>* param = XmlTools::AppendNode(&document, std::string("param"), root);
            XmlTools::AppendAttribute(&document, param, std::string("name"), "p" + std::to_string(i));
            // std::to_string prints a double with six decimals, so i = 1 gives "0.500000", the
            // exact text expected after loading.
            XmlTools::AppendAttribute(&document, param, std::string("value"), std::to_string(i * 0.5));
        }
        XmlTools::AddNodeWithAttributes("gui", root, {{"name", "a&b <c>"}, {"value", "\"q\""}, {"empty", ""}});
        ASSERT_TRUE(xml_tools::SaveDocument(path, &document));
    }

    const std::string written = ReadTextFile(path);
    // rfind with position 0 can match only at the very start, so this is a prefix test that leaves
    // the rest of the file open.
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<param name=\"p0\"", 0), 0u)
        << written;

    rapidxml::xml_document<> document;
    std::string buffer;
    rapidxml::xml_node<>* root = XmlTools::LoadXmlFile(path, document, buffer);
    ASSERT_NE(root, nullptr);

    rapidxml::xml_node<>* param = root->first_node();
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(Text(param->name(), param->name_size()), "param");
    EXPECT_EQ(ValueOf(param, "name"), "p0");
    EXPECT_EQ(ValueOf(param, "value"), "0.000000");
    param = param->next_sibling();
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(ValueOf(param, "name"), "p1");
    EXPECT_EQ(ValueOf(param, "value"), "0.500000");

    rapidxml::xml_node<>* gui = param->next_sibling();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(Text(gui->name(), gui->name_size()), "gui");
    // Attributes keep their order and special characters survive the round trip.
    const rapidxml::xml_attribute<>* attribute = gui->first_attribute();
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(Text(attribute->name(), attribute->name_size()), "name");
    EXPECT_EQ(Text(attribute->value(), attribute->value_size()), "a&b <c>");
    attribute = attribute->next_attribute();
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(Text(attribute->value(), attribute->value_size()), "\"q\"");
    attribute = attribute->next_attribute();
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(Text(attribute->name(), attribute->name_size()), "empty");
    // An empty value is written and read back as a present attribute of length zero, not left out.
    EXPECT_EQ(attribute->value_size(), 0u);
    EXPECT_EQ(gui->next_sibling(), nullptr);
}

TEST_F(XmlFiles, LinesAreJoinedWithoutBreaks)
{
    // The break between the attributes disappears; no blank is needed there.
    rapidxml::xml_node<>* root = LoadText("<rootnode a=\"1\"\nb=\"2\">\n<child\n/>\n</rootnode>\n");
    ASSERT_NE(root, nullptr);
    // After joining, the tag reads a="1"b="2", which rapidxml accepts without a blank between the
    // attributes.
    EXPECT_EQ(ValueOf(root, "a"), "1");
    EXPECT_EQ(ValueOf(root, "b"), "2");
    EXPECT_NE(root->first_node("child"), nullptr);

    // Inside a value the break goes too; a carriage return stays, and so does a last line
    // without a break.
    mBuffer.clear();
    // The same document is parsed again, which discards its earlier nodes; root is reassigned so
    // that no old pointer stays in use.
    root = LoadText("<rootnode v=\"x\ny\" w=\"p\r\nq\"/>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ValueOf(root, "v"), "xy");
    EXPECT_EQ(ValueOf(root, "w"), "p\rq");
}

TEST_F(XmlFiles, FindsTheFirstRootnodeAtTheTop)
{
    // Covers three rules at once: a leading UTF-8 byte order mark is skipped, a rootnode nested in
    // another element does not count, and the first of several at the top wins.
    rapidxml::xml_node<>* root =
        LoadText("\xEF\xBB\xBF<other><rootnode n=\"inner\"/></other><rootnode n=\"first\"/><rootnode n=\"second\"/>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ValueOf(root, "n"), "first");
}

TEST_F(XmlFiles, NoRootnodeGivesNull)
{
    EXPECT_EQ(LoadText("<RootNode/><other/>"), nullptr); // names compare exactly

    rapidxml::xml_document<> document;
    std::string buffer;
    // A file that cannot be found gives null, just like a file without a rootnode, so the caller
    // cannot tell the two apart by the result. The buffer stays empty in this case.
    EXPECT_EQ(XmlTools::LoadXmlFile(PathOf("missing.xml"), document, buffer), nullptr);
    EXPECT_EQ(XmlTools::LoadXmlFile("", document, buffer), nullptr);
    EXPECT_TRUE(buffer.empty());
}

TEST_F(XmlFiles, EmptyAndMalformedFilesThrow)
{
    // Since line breaks are dropped while reading, all three texts come down to an empty one and
    // must fail alike, with an exception and not with null.
    for (const char* empty : {"", "\n", "\n\n\n"})
    {
        mBuffer.clear();
        try
        {
            LoadText(empty);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ(e.what(), "invalid string position");
        }
    }

    mBuffer.clear();
    try
    {
        // One closing tag for two open elements: whichever of them it closes, the other is still
        // open when the text ends.
        LoadText("<rootnode><child></rootnode>");
        ADD_FAILURE() << "no exception";
    }
    catch (const rapidxml::parse_error& e) // a standard exception naming the error
    {
        const std::exception& standard = e;
        EXPECT_STRNE(standard.what(), "");
    }
}

TEST_F(XmlFiles, NestingDeeperThan256LevelsIsRefusedBeforeParsing)
{
    // rootnode itself is level 1 and the loops start at 1, so levels = 3 gives rootnode and two
    // nested <a> elements. The unclosed <a> tags in the leading comment must not be counted.
    const auto nested = [](int levels, const std::string& inside) {
        std::string text = "<?xml version=\"1.0\"?><!-- <a><a> --><rootnode>";
        for (int i = 1; i < levels; ++i)
            text += "<a b=\"x>y\" c='<d>' e='/'>" + inside; // a quoted '/' makes no empty element
        for (int i = 1; i < levels; ++i)
            text += "</a>";
        return text + "</rootnode>";
    };
    // Comments, CDATA, empty elements and quoted markup characters open no level.
    const std::string filler = "<![CDATA[<e><e>]]><f/><!-- <g> -->";
    mBuffer.clear();
    // 256 is the deepest nesting accepted and 257, below, the first refused, which pins the limit
    // from both sides.
    ASSERT_NE(LoadText(nested(256, filler)), nullptr);

    // rapidxml's parser calls itself for each nested element, so 50000 levels could use up the
    // stack if the depth were checked only during parsing.
    for (int levels : {257, 50000})
    {
        mBuffer.clear();
        // Removes the nodes of the previous load, which still point into the buffer cleared just
        // above.
        mDocument.clear();
        try
        {
            LoadText(nested(levels, filler));
            ADD_FAILURE() << levels << " levels loaded";
        }
        catch (const rapidxml::parse_error& e)
        {
            EXPECT_STREQ(e.what(), "element nesting deeper than 256 levels");
        }
    }
}

// Written with line breaks as references, attribute values keep them through LoadXmlFile, in
// either kind of quotes; the printer's own line breaks between elements stay as they are.
TEST_F(XmlFiles, LineBreaksInValuesCanBeWrittenAsReferences)
{
    // A value containing double quotes is printed in single quotes, so its own single quotes
    // become &apos; while the double ones stay. The references stand in for the line breaks in
    // both forms.
    const struct { const char* what; std::string value; std::string written; } cases[] = {
        {"a line feed", "a\nb", "value=\"a&#10;b\""},
        {"a return and a line feed", "\r\n", "value=\"&#13;&#10;\""},
        {"in single quotes", "\"q\"\n'x'", "value='\"q\"&#10;&apos;x&apos;'"},
        {"no line break", "plain", "value=\"plain\""},
    };
    for (const auto& c : cases)
    {
        const std::string path = PathOf("breaks.xml");
        rapidxml::xml_document<> document;
        rapidxml::xml_node<>* root = XmlTools::InitDocument(&document);
        XmlTools::AddNodeWithAttributes("item", root, {{"value", c.value}});
        // A second, identical item shows that the replacement goes on past the first element.
        XmlTools::AddNodeWithAttributes("item", root, {{"value", c.value}});
        // The last argument asks for line breaks as references. Written raw, "a\nb" would come
        // back as "ab", because loading joins lines.
        ASSERT_TRUE(xml_tools::SaveDocument(path, &document, true)) << c.what;
        const std::string line = "\t<item " + c.written + "/>\n";
        // rapidxml's printer ends each node with a line break and the document with one more,
        // hence the two at the end of the file.
        EXPECT_EQ(ReadTextFile(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n" + line + line +
                                          "</rootnode>\n\n")
            << c.what;

        rapidxml::xml_document<> read;
        std::string buffer;
        const rapidxml::xml_node<>* readRoot = XmlTools::LoadXmlFile(path, read, buffer);
        ASSERT_NE(readRoot, nullptr) << c.what;
        for (const rapidxml::xml_node<>* item = readRoot->first_node("item"); item != nullptr;
             item = item->next_sibling("item"))
            EXPECT_EQ(ValueOf(item, "value"), c.value) << c.what;
    }
}

TEST_F(XmlFiles, WritingFailuresAreReported)
{
    rapidxml::xml_document<> document;
    XmlTools::InitDocument(&document);
    EXPECT_FALSE(xml_tools::SaveDocument(PathOf("no/such/folder/out.xml"), &document));
    EXPECT_FALSE(xml_tools::SaveDocument(PathOf("out.xml"), nullptr));
    // The device exists only on some systems, so the check is skipped elsewhere. Opening it
    // succeeds and the error appears only when data is written out, so success must not be judged
    // by the opening alone.
    if (boost::filesystem::exists("/dev/full"))
    {
        EXPECT_FALSE(xml_tools::SaveDocument("/dev/full", &document)); // opens, but cannot be written
    }

    // Saving truncates an existing file.
    const std::string path = PathOf("out.xml");
    // The old content is far longer than the new document, so any remainder of it would break the
    // exact comparison below.
    WriteTextFile(path, std::string(4096, 'x'));
    ASSERT_TRUE(xml_tools::SaveDocument(path, &document));
    EXPECT_EQ(ReadTextFile(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode/>\n\n");

    EXPECT_EQ(XmlTools::InitDocument(nullptr), nullptr);
    EXPECT_EQ(XmlTools::AppendNode(nullptr, "x", nullptr), nullptr);
    EXPECT_EQ(XmlTools::AddNodeWithAttributes("x", nullptr, {{"a", "1"}}), nullptr);
    // A null parent is no error, unlike a null document: the node is created in the document's
    // memory but left unattached, for the caller to place.
    rapidxml::xml_node<>* free = XmlTools::AppendNode(&document, "free", nullptr);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->parent(), nullptr);
}
