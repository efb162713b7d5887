// Where the installed editor description puts its elements, so the hosted editor tests click and
// look at a control by its title rather than by coordinates that change whenever the layout does.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <string>

#include "tests/resources/ExpandedDescription.h"

namespace EditorLayout {

/** The editor description inside the bundle the tests load. */
inline juce::File DescriptionFile()
{
    return juce::File(HARVEN_VST3_BUNDLE).getChildFile("Contents/resources/harven_vst3_gui.xml");
}

namespace Detail {

inline bool Find(const juce::XmlElement& node, const juce::String& title, juce::Point<int> origin,
                 juce::Rectangle<int>& found)
{
    for (const juce::XmlElement* child : node.getChildIterator()) {
        const juce::Point<int> at = origin + juce::Point<int>(child->getIntAttribute("x"), child->getIntAttribute("y"));
        if (child->getStringAttribute("title") == title) {
            found = {at.x, at.y, child->getIntAttribute("w"), child->getIntAttribute("h")};
            return true;
        }
        if (Find(*child, title, at, found))
            return true;
    }
    return false;
}

} // namespace Detail

/** The installed description with its arrays written out, as the builder makes its elements; null
    when it does not parse. */
inline const juce::XmlElement* Description()
{
    static const std::unique_ptr<juce::XmlElement> root = [] {
        const std::string text = ExpandedDescription::Read(DescriptionFile().getFullPathName().toStdString());
        return juce::XmlDocument::parse(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
    }();
    return root.get();
}

/** The rectangle, in editor pixels at the base resolution, of the element with this title (its
    parents' positions added); empty when no element has it. */
inline juce::Rectangle<int> Bounds(const std::string& title)
{
    const juce::XmlElement* root = Description();
    juce::Rectangle<int> found;
    if (root != nullptr)
        if (const juce::XmlElement* components = root->getChildByName("components"))
            Detail::Find(*components, juce::String(title), {}, found);
    return found;
}

/** A view of the editor the page tests show: its name, the tab that shows it and one of its
    panels. Every page of the editor's page group must be one of them. */
struct PageView
{
    const char* name;
    const char* tab;
    const char* panel;
};

inline const PageView kPageViews[] = {{"patch", "Patch Tab", "Patch1 Oscillator Panel"},
                                      {"patch_modulation", "Modulation Section Tab", "Patch1 Modulation1 Panel"},
                                      {"cards", "Cards Tab", "Cards Panel"},
                                      {"global", "Global Tab", "Vibrato Panel"},
                                      {"browser", "Browser Tab", "Smart_preset_browser"}};

/** The element's centre at the given scale of the base resolution (1.5 for "large"). */
inline juce::Point<int> Centre(const std::string& title, double scale = 1.0)
{
    const juce::Point<int> centre = Bounds(title).getCentre();
    return {juce::roundToInt(centre.x * scale), juce::roundToInt(centre.y * scale)};
}

} // namespace EditorLayout
