// A GUI description and the bounds files under a decimal-comma locale, as a host may leave the
// process: the numbers of a description read as in C, and a bounds file is written in C form.

#include "CommaLocale.h"
#include "jucevelmoralib/src/DeclarativeUI/BoundsFile.h"
#include "jucevelmoralib/uibuilder/UIBuilderTestSupport.h"

#include <map>

namespace {

// Fractional numbers in a constant, in the aliases an array gives each copy and in expressions.
const char* const kDescription = R"(<rootnode>
  <constants>
    <double name="STEP" value="12.5"/>
    <double name="HALF" value="0.5e1"/>
    <string name="IDX" value="0"/>
    <string name="OFF" value="0"/>
  </constants>
  <components x="0" y="0" w="800" h="600">
    <smartcomponent title="Panel" x="STEP*2" y="STEP" w="STEP*40.2" h="HALF*20">
      <array title="cells">
        <replace src="IDX" from="1" to="3">
          <item src="OFF" dest="IDX.5"/>
        </replace>
        <components>
          <label title="Cell IDX" x="OFF*100" y="OFF*2.5" w="40.5" h="HALF*4"/>
        </components>
      </array>
    </smartcomponent>
  </components>
</rootnode>)";

class DescriptionLocale : public BuilderTest
{
protected:
    /** Every component's bounds by name after a build of `text` by a builder of its own. */
    std::map<std::string, juce::Rectangle<int>> BuiltBounds(const std::string& text, const std::string& fileName)
    {
        ui::SmartComponent root("Root");
        root.setSize(800, 600);
        TestParams params;
        TestBuilder builder(&root, params);
        std::map<std::string, juce::Rectangle<int>> bounds;
        EXPECT_TRUE(builder.BuildUI(Write(fileName, text), "", true)) << mLog.Text();
        for (const char* name : {"Panel", "Cell 1", "Cell 2", "Cell 3"})
            if (ui::SmartComponent* component = builder.GetSmartComponent(name))
                bounds[name] = component->getBounds();
        return bounds;
    }
};

} // namespace

TEST_F(DescriptionLocale, NumbersReadAsInCUnderACommaLocale)
{
    std::map<std::string, juce::Rectangle<int>> underComma;
    {
        ASSERT_COMMA_LOCALE(locale);
        underComma = BuiltBounds(kDescription, "comma.xml");
    }
    const std::map<std::string, juce::Rectangle<int>> inC = BuiltBounds(kDescription, "c.xml");
    ASSERT_EQ(inC.size(), 4u);
    EXPECT_EQ(inC.at("Panel"), juce::Rectangle<int>(25, 12, 502, 100));
    EXPECT_EQ(inC.at("Cell 2"), juce::Rectangle<int>(250, 6, 40, 20));
    EXPECT_EQ(underComma, inC);
}

// A bounds file saved under the comma locale holds C-form numbers and moves the components back
// in C and under that locale; one an earlier version wrote with decimal commas reads whole.
TEST_F(DescriptionLocale, BoundsFilesAreWrittenAndReadInCFormUnderACommaLocale)
{
    ASSERT_TRUE(Build(kDescription)) << mLog.Text();
    ui::SmartComponent* panel = Get("Panel");
    ASSERT_NE(panel, nullptr);
    panel->SetShouldSaveBounds(true);
    const std::string path = mFiles.Path() + "/bounds.xml";
    {
        ASSERT_COMMA_LOCALE(locale);
        panel->setTopLeftPosition(100, 50);
        ASSERT_TRUE(mBuilder->SaveComponentsTree(path));
        const std::string text = ReadTextFile(path);
        EXPECT_NE(text.find(R"(x="100.000000" y="50.000000")"), std::string::npos) << text;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        panel->setTopLeftPosition(0, 0);
        ASSERT_TRUE(mBuilder->LoadComponentsState(path)) << mLog.Text();
        EXPECT_EQ(panel->getPosition(), juce::Point<int>(100, 50));
    }
    panel->setTopLeftPosition(0, 0);
    ASSERT_TRUE(mBuilder->LoadComponentsState(path)) << mLog.Text();
    EXPECT_EQ(panel->getPosition(), juce::Point<int>(100, 50));

    WriteTextFile(path, R"(<rootnode><component title="Root"><component title="Panel" x="12,500000" y="-3,250000"/>)"
                        R"(</component></rootnode>)");
    for (const bool comma : {false, true}) {
        HarvenTests::ScopedCommaLocale locale;
        if (!comma)
            std::setlocale(LC_ALL, "C");
        ui::SavedBounds read;
        ASSERT_TRUE(ui::ReadBoundsFile(path, read));
        ASSERT_EQ(read.mChildren.size(), 1u);
        EXPECT_EQ(read.mChildren[0].mX, 12.5f) << comma;
        EXPECT_EQ(read.mChildren[0].mY, -3.25f) << comma;
    }
}
