// The shipped GUI description's texts as the editor draws them, at both resolutions: built by the
// editor's UI builder over the edit controller of the shipped content file, every label's and
// button's text, every list's items and every value's text (at the ends and the middle of its
// range) measured with the font the built component draws them in, against its box; and every
// menu's items against the size of the labels beside them.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include "gui/GuiTestSupport.h"
#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/Midi/VelmoraToolbarMidiConfig.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/Combobox.h"
#include "tests/resources/ShippedResources.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

using namespace Velmora::WrapperLib;

namespace {

/** An element of the description: its tag, title and text as the builder reads it. */
struct Element
{
    std::string mTag;
    std::string mTitle;
    std::string mXml;
};

/** The elements of the shipped description (arrays written out, patch 1's copies only: the others
    are the same) that `wanted` takes, each printed whole and moved to (0, 0); and its predefined
    styles. */
template <class Wanted>
std::vector<Element> Elements(Wanted wanted, std::string* styles = nullptr)
{
    std::string text = ShippedDescription();
    text.push_back('\0');
    rapidxml::xml_document<> document;
    document.parse<0>(text.data());
    std::vector<Element> found;
    std::vector<rapidxml::xml_node<>*> pending = {&document};
    while (!pending.empty()) {
        rapidxml::xml_node<>* node = pending.back();
        pending.pop_back();
        for (rapidxml::xml_node<>* child = node->first_node(); child != nullptr; child = child->next_sibling())
            pending.push_back(child);
        if (node->type() != rapidxml::node_element)
            continue;
        const std::string tag = node->name();
        if (tag == "predefined-styles" && styles != nullptr)
            rapidxml::print(std::back_inserter(*styles), *node, rapidxml::print_no_indenting);
        const rapidxml::xml_attribute<>* title = node->first_attribute("title");
        if (title == nullptr || tag == "predefined-style")
            continue;
        const std::string name = title->value();
        if (name.rfind("Patch", 0) == 0 && name.size() > 5 && name[5] >= '2' && name[5] <= '8')
            continue;
        if (!wanted(*node))
            continue;
        // Each element stands alone at the root's corner, its size its own.
        for (const char* corner : {"x", "y"})
            if (rapidxml::xml_attribute<>* at = node->first_attribute(corner))
                at->value("0");
        Element element{tag, name, {}};
        rapidxml::print(std::back_inserter(element.mXml), *node, rapidxml::print_no_indenting);
        found.push_back(element);
    }
    return found;
}

bool HasText(const rapidxml::xml_node<>& node)
{
    const rapidxml::xml_attribute<>* text = node.first_attribute("text");
    return node.first_node() == nullptr && text != nullptr && text->value_size() > 0 &&
           node.first_attribute("multiline") == nullptr && node.first_attribute("hide") == nullptr;
}

constexpr int kWidth = 1000; // the editor's size at the normal resolution
constexpr int kHeight = 650;
const std::vector<std::pair<const char*, float>> kResolutions = {{"normal", 1.0f}, {"large", 1.5f}};

/** The edit controller over the shipped content file, elements of the shipped description built
    into a root of the editor's size at the normal resolution. */
class EditorTexts : public GuiTest::EditorTest
{
protected:
    EditorTexts()
    {
        mProduct.WriteResource(ControllerTest::ProductFolder::ContentFileName(), FileText(kResources + "harven_vst3.xml"));
        // The editor's own font, which every text is measured in.
        mProduct.WriteResource("fonts/HarvenSans-Book.ttf", FileText(kResources + "fonts/HarvenSans-Book.ttf"));
    }

    void BuildAll(const std::vector<Element>& elements, const std::string& styles)
    {
        std::string components;
        for (const Element& element : elements)
            components += element.mXml;
        ASSERT_TRUE(Build(components, "", styles, kWidth, kHeight)) << mLog.Text();
    }

    /** The root at the resolution of this scale: every component takes its scaled bounds. */
    void Scale(float scale)
    {
        mRoot->setSize(static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale));
    }

    /** The item texts of the list of this title, from the parameter it shows. */
    std::vector<std::string> ItemsOf(const std::string& title)
    {
        auto* list = Get<Velmora::JuceVelmoraLib::Combobox>(title);
        EXPECT_NE(list, nullptr) << title;
        if (list == nullptr)
            return {};
        std::vector<std::string> items;
        juce::PopupMenu menu = list->BuildMenu(mButtons);
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (!it.getItem().isSectionHeader)
                items.push_back(it.getItem().text.toStdString());
        return items;
    }

    /** The texts of the value label `element` at the ends and the middle of its parameter's range. */
    std::vector<std::string> ValueTextsOf(const Element& element)
    {
        std::smatch match;
        EXPECT_TRUE(std::regex_search(element.mXml, match, std::regex(" param=\"([^\"]+)\""))) << element.mTitle;
        std::uint32_t id = 0;
        EXPECT_TRUE(InstrumentParamDescArray::Instance()->At(0).FindParamIndexByName(match[1].str(), id));
        std::vector<std::string> texts;
        for (const float value : {0.0f, 0.5f, 1.0f}) {
            Set(static_cast<std::int32_t>(id), value, ChangeTypeOf(ChangeOrigin::kHost));
            texts.push_back(mBuilder->GetSmartComponent(element.mTitle)->GetText());
        }
        return texts;
    }

    /** The height in points of the text of a menu whose items are `itemHeight` high (0: JUCE's). */
    static float MenuTextPoints(int itemHeight)
    {
        auto* look = Velmora::JuceVelmoraLib::ALookAndFeel::Instance();
        int width = 0;
        int height = 0;
        look->getIdealPopupMenuItemSizeWithOptions("Item", false, itemHeight > 0 ? itemHeight : -1, width, height,
                                                   juce::PopupMenu::Options());
        juce::Font font = look->getPopupMenuFont();
        font.setHeight(Velmora::JuceVelmoraLib::ALookAndFeel::MenuItemTextHeight(height));
        return font.getHeightInPoints();
    }

    std::vector<std::unique_ptr<Velmora::JuceVelmoraLib::Button>> mButtons;
};

} // namespace

TEST_F(EditorTexts, NoLabelOrItemTextIsCutAtEitherSize)
{
    std::string styles;
    const std::vector<Element> elements = Elements(
        [](const rapidxml::xml_node<>& node) {
            const std::string tag = node.name();
            return HasText(node) || tag == "combobox" || tag == "paramtext";
        },
        &styles);
    ASSERT_GT(elements.size(), 100u);
    BuildAll(elements, styles);
    for (const auto& [resolution, scale] : kResolutions) {
        SCOPED_TRACE(resolution);
        Scale(scale);
        int cut = 0;
        for (const Element& element : elements) {
            GuiTest::ui::SmartComponent* built = mBuilder->GetSmartComponent(element.mTitle);
            ASSERT_NE(built, nullptr) << element.mTitle;
            std::vector<std::string> texts = {built->GetText()};
            if (element.mTag == "combobox")
                texts = ItemsOf(element.mTitle);
            if (element.mTag == "paramtext")
                texts = ValueTextsOf(element);
            const juce::Font font = built->GetScaledFont();
            const float room = static_cast<float>(built->GetTextWidth());
            for (const std::string& text : texts) {
                const float width = font.getStringWidthFloat(juce::String::fromUTF8(text.c_str()));
                if (width > room && cut++ < 20)
                    ADD_FAILURE() << element.mTitle << ": \"" << text << "\" is " << width << " px wide in a box of "
                                  << room << " px";
            }
            if (font.getHeight() > static_cast<float>(built->getHeight()) + 0.5f && cut++ < 20)
                ADD_FAILURE() << element.mTitle << ": its text is " << font.getHeight() << " px high in a box of "
                              << built->getHeight() << " px";
        }
        EXPECT_EQ(cut, 0);
    }
}

TEST_F(EditorTexts, EveryMenuAndListReadsAtLeastAtTheLabelsSize)
{
    std::string styles;
    const std::vector<Element> elements = Elements(
        [](const rapidxml::xml_node<>& node) {
            const std::string tag = node.name();
            const std::string title = node.first_attribute("title")->value();
            return tag == "combobox" || tag == "toolbar_midiconfig" || title == "Patch1 Filters Low-pass Name";
        },
        &styles);
    ASSERT_GT(elements.size(), 20u);
    BuildAll(elements, styles);
    auto* label = mBuilder->GetSmartComponent("Patch1 Filters Low-pass Name");
    auto* midi = Get<Velmora::JuceVelmoraLib::VelmoraToolbarMidiConfig>("Midi Config");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(midi, nullptr);
    for (const auto& [resolution, scale] : kResolutions) {
        SCOPED_TRACE(resolution);
        Scale(scale);
        const float labels = label->GetScaledFont().getHeightInPoints();
        EXPECT_NEAR(labels, 11.0f * scale, 0.1f) << "the labels grow with the editor";
        EXPECT_GE(MenuTextPoints(midi->MenuItemHeight()), labels) << "the MIDI configuration menu";
        for (const Element& element : elements) {
            if (element.mTag != "combobox")
                continue;
            auto* list = Get<Velmora::JuceVelmoraLib::Combobox>(element.mTitle);
            ASSERT_NE(list, nullptr) << element.mTitle;
            EXPECT_GE(MenuTextPoints(list->MenuItemHeight()), labels) << element.mTitle;
        }
    }
}
