// The installed editor description against the installed content: every host-visible sound
// parameter is bound to a control on some page, except the few listed with the reason they have
// none; every page is one the page tests show.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "vst3host/EditorLayout.h"

namespace {

/** Host-visible parameters the editor leaves out on purpose. */
const std::map<std::string, std::string> kWithoutControl = {
    {"VST3_PitchBend", "the pitch wheel: played through MIDI, not set in the editor"},
    {"VST3_CtrlModWheel", "the modulation wheel: played through MIDI"},
    {"VST3_AfterTouch", "channel pressure: played through MIDI"},
    {"VST3_CtrlSustainOnOff", "the sustain pedal: played through MIDI"},
    {"FOOT_WHEEL_CONTROL", "the foot controller: played through MIDI"},
    {"PATCH_PROGRAMMER_HIGH", "the hardware patch programmer's data entry, driven by its controllers"},
    {"PATCH_PROGRAMMER_LOW", "the hardware patch programmer's data entry, driven by its controllers"},
};

// Depth first through the node itself and all its descendants, so a control counts however deeply
// its view is nested. The set keeps a parameter bound to several controls once.
void CollectBound(const juce::XmlElement& node, std::set<std::string>& bound)
{
    if (node.hasAttribute("param"))
        bound.insert(node.getStringAttribute("param").toStdString());
    for (const juce::XmlElement* child : node.getChildIterator())
        CollectBound(*child, bound);
}

// Subtracts the bound names from the content's parameters, then requires the remainder to equal
// the keys of kWithoutControl, checked in both directions. Giving a listed parameter a control
// therefore means removing its entry too.
TEST(EditorDescription, EveryHostVisibleSoundParameterIsBoundToAControl)
{
    const juce::XmlElement* gui = EditorLayout::Description();
    const std::unique_ptr<juce::XmlElement> content = juce::XmlDocument::parse(
        juce::File(HARVEN_VST3_BUNDLE).getChildFile("Contents/resources/harven_vst3.xml"));
    // Both pointers are dereferenced below, so the test stops here; the parse yields null when the
    // file is absent or malformed.
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(content, nullptr);
    std::set<std::string> bound;
    // Without this element the bound set stays empty, and the parameters are reported one by one
    // as having no control.
    if (const juce::XmlElement* components = gui->getChildByName("components"))
        CollectBound(*components, bound);
    const juce::XmlElement* vst = content->getChildByName("vst");
    ASSERT_NE(vst, nullptr);
    std::set<std::string> unbound;
    int visible = 0;
    for (const juce::XmlElement* param : vst->getChildWithTagNameIterator("param")) {
        ++visible;
        const std::string name = param->getStringAttribute("name").toStdString();
        if (bound.count(name) == 0)
            unbound.insert(name);
    }
    // Guards the comparison below against a content file that was read but holds few parameters:
    // the unbound set would shrink with it and the list would take the blame.
    ASSERT_GT(visible, 1000);
    std::set<std::string> explained;
    for (const auto& [name, reason] : kWithoutControl)
        explained.insert(name);
    for (const std::string& name : unbound)
        EXPECT_EQ(explained.count(name), 1u) << name << " has no control on any page";
    // An entry also fails here when the content has no parameter of that name, for instance after
    // a renaming.
    for (const std::string& name : explained)
        EXPECT_EQ(unbound.count(name), 1u) << name << " is listed as without control, but has one";
    // Printed on success too, so the log shows the current exceptions. The count comes first
    // because at() throws for a missing key.
    for (const std::string& name : unbound)
        std::printf("without control: %s (%s)\n", name.c_str(), kWithoutControl.count(name) != 0
                                                                     ? kWithoutControl.at(name).c_str()
                                                                     : "unexplained");
}

// Matches on each controller's "control" attribute, the tab that shows the page; "component"
// serves the message only. A view in kPageViews without a controller goes unnoticed here.
TEST(EditorDescription, EveryPageIsOneThePageTestsShow)
{
    const juce::XmlElement* gui = EditorLayout::Description();
    ASSERT_NE(gui, nullptr);
    std::set<std::string> shown;
    for (const EditorLayout::PageView& view : EditorLayout::kPageViews)
        shown.insert(view.tab);
    const juce::XmlElement* actions = gui->getChildByName("actions");
    ASSERT_NE(actions, nullptr);
    int pages = 0;
    for (const juce::XmlElement* group : actions->getChildWithTagNameIterator("tabbed_group")) {
        // Tabbed groups with another title switch something other than pages, so their controllers
        // are not counted.
        if (group->getStringAttribute("title") != "Pages")
            continue;
        for (const juce::XmlElement* controller : group->getChildWithTagNameIterator("controller")) {
            ++pages;
            EXPECT_EQ(shown.count(controller->getStringAttribute("control").toStdString()), 1u)
                << controller->getStringAttribute("component")
                << " is shown by no page test (EditorLayout::kPageViews)";
        }
    }
    // If the group were missing or retitled, the loops would check nothing and the test would
    // pass.
    EXPECT_GT(pages, 0) << "the description has no page group";
}

} // namespace
