// Descriptions against the attribute names their readers declare: a misspelt attribute, which the
// readers ignore at run time, is found.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jucevelmoralib/DescriptionAttributesCheck.h"

namespace {

using DescriptionAttributesCheck::Unknown;
namespace fs = std::filesystem;

// Both tests rest on Unknown, which takes a description's text, and optionally extra names to
// accept, and returns one message per problem. The first test collects the real files under this
// root, reads each one whole and expects no message. The second gives it short descriptions with
// one mistake each and expects the exact message, then a correctly spelt one that must pass, so
// the check is shown both to find and to stay silent.
const fs::path kSource = HARVEN_SOURCE_DIR;

// Returns the bytes unchanged, line ends included. A file that cannot be opened gives an empty
// string, not an error.
std::string Read(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/** Every description the tests read from a file: the shipped one, the fixtures (but the broken
    ones, which test failures) and the fuzzer's description corpus. */
std::vector<fs::path> Descriptions()
{
    std::vector<fs::path> files{kSource / "resources" / "harven_vst3_gui.xml"};
    // The iterator throws when the tests folder does not exist, so a wrong source root fails the
    // test instead of passing with nothing checked.
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "tests")) {
        const fs::path& path = entry.path();
        const std::string folder = path.parent_path().filename().string();
        // Only the folder directly above the file counts: fixtures/a.xml is taken,
        // fixtures/more/a.xml is not. "broken" may stand anywhere in the file name, so a new
        // fixture with that word in its name is left out of the check.
        if (path.extension() == ".xml" && (folder == "fixtures" || folder == "gui_description") &&
            path.stem().string().find("broken") == std::string::npos)
            files.push_back(path);
    }
    return files;
}

} // namespace

TEST(DescriptionAttributes, AreNamesTheirReadersTake)
{
    const std::vector<fs::path> files = Descriptions();
    // The shipped description is in the list without any search, so a second entry proves that the
    // walk found at least one more.
    ASSERT_GT(files.size(), 1u);
    for (const fs::path& file : files) {
        // The drawing fixtures carry the outcome their own test expects in "case".
        const std::set<std::string> alsoTaken = file.parent_path().parent_path().filename() == "skin"
                                                    ? std::set<std::string>{"case"}
                                                    : std::set<std::string>{};
        // The extra name goes only to files whose folder lies directly in "skin", such as
        // skin/fixtures/a.xml. Comparing with an empty vector, not just testing for emptiness,
        // makes a failure print the messages themselves.
        EXPECT_EQ(Unknown(Read(file), alsoTaken), std::vector<std::string>{}) << file;
    }
}

TEST(DescriptionAttributes, AMisspeltAttributeFails)
{
    struct Case
    {
        const char* what;
        const char* description;
        // The full expected answer: the element path from the root, the attribute in quotes, and
        // the line within the text, counted from 1.
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {"a hyphen too many",
         R"(<rootnode><components><label title="a" x="0" y="0" w="1" h="1" font-size="12"/>
</components></rootnode>)",
         {"rootnode/components/label: \"font-size\" (line 1)"}},
        {"a name another reader takes",
         R"(<rootnode><components>
<label title="k" x="0" y="0" w="1" h="1" param="1"/></components></rootnode>)",
         {"rootnode/components/label: \"param\" (line 2)"}},
        {"in a drawable",
         R"(<rootnode><components><label title="a" x="0" y="0" w="1" h="1">
<graphics><drawable title="d" x="0" y="0" w="1" h="1" text-justification="l"/></graphics></label>
</components></rootnode>)",
         {"rootnode/components/label/graphics/drawable: \"text-justification\" (line 2)"}},
        {"a style",
         R"(<rootnode><predefined-styles><predefined-style title="s" fontsizes="3"/></predefined-styles>
<components/></rootnode>)",
         {"rootnode/predefined-styles/predefined-style: \"fontsizes\" (line 1)"}},
        {"a style's name that none of its wearers takes",
         R"(<rootnode><predefined-styles><predefined-style title="List" first-key="24"/></predefined-styles>
<components><combobox title="c" x="0" y="0" w="1" h="1" param="1" predefined-style="List"/></components></rootnode>)",
         {"rootnode/predefined-styles/predefined-style: \"first-key\" (line 1)"}},
        {"an alias",
         R"(<rootnode><components><array title="a"><replace src="I" from="1" to="2" src2="J" srcs="K"/>
<components/></array></components></rootnode>)",
         {"rootnode/components/array/replace: \"srcs\" (line 1)"}},
        {"a connection",
         R"(<rootnode><components/><actions><connect title="c" src="a" signal="s" dest="b" slots="t"/>
</actions></rootnode>)",
         {"rootnode/actions/connect: \"slots\" (line 1)"}},
        {"a flashed component of an action",
         R"(<rootnode><components/><actions><component-flasher title="f" fade-out="300">
<smartcomponent title="t" flash-typ="bg-color"/></component-flasher></actions></rootnode>)",
         {"rootnode/actions/component-flasher/smartcomponent: \"flash-typ\" (line 2)"}},
        {"an element outside the language",
         R"(<rootnode><components>
<Label title="a" x="0" y="0" w="1" h="1"/></components></rootnode>)",
         {"rootnode/components/Label: declares no attribute list (line 2)"}},
    };
    // EXPECT lets the remaining cases run after a failure, and the label tells which one failed.
    // The whole vector is compared, so a surplus message fails a case just as a missing one does.
    for (const Case& c : cases)
        EXPECT_EQ(Unknown(c.description), c.unknown) << c.what;
    // The same names, spelt right, pass.
    EXPECT_EQ(Unknown(R"(<rootnode><predefined-styles><predefined-style title="s" fontsize="3"/></predefined-styles>
<components><label title="a" x="0" y="0" w="1" h="1" fontsize="12"><graphics>
<drawable title="d" x="0" y="0" w="1" h="1" text-justify="l"/></graphics></label>
<array title="a"><replace src="I" from="1" to="2" src2="J" from2="3"/><components/></array></components>
<actions><connect title="c" src="a" signal="s" dest="b" slot="t"/>
<component-flasher title="f" fade-out="300"><smartcomponent title="t" flash-type="bg-color"/></component-flasher>
<click_and_drag_selector title="s" parent-name="p"><children component="c"/></click_and_drag_selector>
</actions></rootnode>)"),
              std::vector<std::string>{});
}
