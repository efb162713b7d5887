// The editor's development aids: the debug toolbar's four buttons and the log view's colouring of
// the logger's lines.
#include <gtest/gtest.h>

#include "jucevelmoralib/src/widgets/DebugToolbar.h"
#include "jucevelmoralib/src/widgets/LoggerOutputView.h"

namespace {

using Velmora::JuceVelmoraLib::DebugToolbar;
using Velmora::JuceVelmoraLib::LoggerOutputView;
namespace ui = Velmora::JuceVelmoraLib::DeclarativeUI;

// Checks two development aids without a window on screen: the toolbar's fixed button layout and
// the levels the log view gives to lines of text. The listener records the names of clicked
// components in order and serves as the one the toolbar's constructor takes. The log test drives
// the tokeniser directly over a document, one token a line, and then looks up a token's number in
// the colour scheme.
class ClickCounter : public ui::ISmartComponentListener
{
public:
    ClickCounter() : ISmartComponentListener("counter") {}
    void onSmartComponentClicked(ui::SmartComponent* component, const juce::MouseEvent&) override
    {
        mClicked.push_back(component->getName().toStdString());
    }
    std::vector<std::string> mClicked;
};

TEST(DebugToolbar, FourButtonsLaidOutOnceForItsHeight)
{
    // Declared first so that it is destroyed last: JUCE components need it for their whole life.
    // The listener likewise comes before the toolbar that holds on to it.
    juce::ScopedJuceInitialiser_GUI juce;
    ClickCounter listener;
    DebugToolbar toolbar(&listener);
    EXPECT_EQ(toolbar.getName(), "Debug Toolbar");
    EXPECT_EQ(toolbar.getBounds(), juce::Rectangle<int>(0, 0, 1000, 36));
    // The buttons stand 100 pixels apart and are 90 wide, which leaves gaps of 10.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Rebuild Button", 0}, {"Save Button", 100}, {"Load Button", 200}, {"Reset Button", 300}};
    ASSERT_EQ(toolbar.getNumChildComponents(), 4);
    // A taller toolbar must not stretch the buttons: the loop still expects their first height,
    // 36.
    toolbar.setSize(1000, 80);
    for (int i = 0; i < 4; ++i) {
        const juce::Component* button = toolbar.getChildComponent(i);
        EXPECT_EQ(button->getName().toStdString(), expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(expected[static_cast<std::size_t>(i)].second, 0, 90, 36));
    }
}

TEST(LoggerOutputView, LinesTakeTheHighestLevelTheyNameOrTheLineBefore)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::CodeDocument document;
    document.replaceAllContent("[LOG] 1 | gui | debug | an error in the message\n"
                               "a second line of it\n"
                               "[LOG] 2 | gui | information\n"
                               "[LOG] 3 | gui | Warning with a capital\n"
                               "[LOG] 4 | gui | warning | plain\n");
    // One tokeniser reads all lines in order, because it carries the last level over to lines that
    // name none.
    LoggerOutputView::CodeTok tokeniser;
    juce::CodeDocument::Iterator source(document);
    std::vector<int> types;
    // The first line names debug and error, and the higher, 4, wins; the second names none and
    // keeps 4. "information" gives 1. "Warning" with a capital does not match, so that line keeps
    // 1, and the lower-case one gives 3.
    while (!source.isEOF())
        types.push_back(tokeniser.readNextToken(source));
    // The document ends with a line feed: its last, empty line keeps the level before it.
    EXPECT_EQ(types, (std::vector<int>{4, 4, 1, 1, 3, 3}));
    const auto scheme = tokeniser.getDefaultColourScheme();
    // A token's number is its index in this list, so the order of the names has to match the
    // numbers above.
    ASSERT_EQ(scheme.types.size(), 7);
    EXPECT_EQ(scheme.types[4].name, "error");
    EXPECT_EQ(scheme.types[4].colour, juce::Colours::red);
}

} // namespace
