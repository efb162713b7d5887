#pragma once
// What the envelope tests share: descriptions of the two envelope widgets over the fake table.

#include <functional>
#include <string>
#include <vector>

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "jucevelmoralib/src/widgets/ADSREnvelope.h"
#include "jucevelmoralib/src/widgets/EnvelopeEditor.h"
#include "jucevelmoralib/src/widgets/EnvelopeMixer.h"
#include "jucevelmoralib/src/widgets/MultiPointEnvelopEditor.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"

/** "multiple_params" children binding parameters `firstId`, `firstId` + 1, ... titled `titles`
    (an empty title leaves the child untitled). */
inline std::string MultipleParams(std::uint32_t firstId, const std::vector<std::string>& titles)
{
    std::string children;
    for (std::size_t i = 0; i < titles.size(); ++i)
        children += "<multiple_params param=\"" + std::to_string(firstId + i) + "\"" +
                    (titles[i].empty() ? "" : " title=\"" + titles[i] + "\"") + "/>";
    return children;
}

/** The eleven positions of an envelope editor bound to parameters 1 to 11. */
inline std::string EnvelopeEditorParams() { return MultipleParams(1, std::vector<std::string>(11)); }

class EnvelopeTest : public BenchTest
{
protected:

    /** Parameters `firstId`.. named after `names`, at `values`. */
    void AddParams(std::uint32_t firstId, const std::vector<std::string>& names, const std::vector<float>& values)
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            mParams[firstId + static_cast<std::uint32_t>(i)] = MakeParam(names[i], values[i]);
    }
};

/** The description of one patch's amplifier and filter envelopes over the engine's parameter
    names (the editor's own elements), with `patch` in place of "Patch1". */
inline std::string PatchEnvelopesDescription(const std::string& patch = "Patch1")
{
    const juce::String text =
        juce::File(juce::String(HARVEN_SOURCE_DIR) + "/tests/jucevelmoralib/widgets/fixtures/patch_envelopes.xml")
            .loadFileAsString();
    return text.replace("Patch1", juce::String(patch)).toStdString();
}

/** The names of the parameters of the plug-in's content file, in file order. */
inline std::vector<std::string> ProductParameters()
{
    std::vector<std::string> params;
    const auto root = juce::parseXML(juce::File(juce::String(HARVEN_SOURCE_DIR) + "/resources/harven_vst3.xml"));
    std::function<void(const juce::XmlElement&)> walk = [&](const juce::XmlElement& element) {
        for (const juce::XmlElement* child : element.getChildIterator()) {
            if (child->hasTagName("param"))
                params.push_back(child->getStringAttribute("name").toStdString());
            walk(*child);
        }
    };
    if (root != nullptr)
        walk(*root);
    return params;
}

/** Every parameter of the plug-in into `table` at `value`, numbered from 1000 in file order. */
inline void AddProductParams(FakeParameters& table, float value)
{
    std::uint32_t id = 1000;
    for (const std::string& name : ProductParameters())
        table[id++] = MakeParam(name, value);
}

/** The shipped description's element titled "Patch1 " + `title` (its patch alias made 1), at
    (x, y) on a plain background instead of its predefined style; empty when there is none. */
inline std::string ShippedElement(const std::string& title, int x, int y)
{
    const auto root = juce::parseXML(juce::File(juce::String(HARVEN_SOURCE_DIR) + "/resources/harven_vst3_gui.xml"));
    std::function<juce::XmlElement*(juce::XmlElement&)> find = [&](juce::XmlElement& element) -> juce::XmlElement* {
        for (juce::XmlElement* child : element.getChildIterator()) {
            if (child->getStringAttribute("title").replace("PATCH_NUMBER", "1") == juce::String("Patch1 " + title))
                return child;
            if (juce::XmlElement* found = find(*child))
                return found;
        }
        return nullptr;
    };
    juce::XmlElement* element = root != nullptr ? find(*root) : nullptr;
    if (element == nullptr)
        return {};
    element->removeAttribute("predefined-style");
    element->setAttribute("bg-color", "FF101418");
    element->setAttribute("x", x);
    element->setAttribute("y", y);
    const juce::String text = element->toString(juce::XmlElement::TextFormat().withoutHeader());
    return text.replace("PATCH_NUMBER", "1").toStdString();
}

/** The mapping of the content file's parameter `name` (its curve from the "mapping" tag). */
inline Velmora::MappingTools::Mapping ProductMapping(const std::string& name)
{
    Velmora::MappingTools::Mapping mapping;
    const auto root = juce::parseXML(juce::File(juce::String(HARVEN_SOURCE_DIR) + "/resources/harven_vst3.xml"));
    std::function<void(const juce::XmlElement&)> walk = [&](const juce::XmlElement& element) {
        for (const juce::XmlElement* child : element.getChildIterator()) {
            if (child->hasTagName("param") && child->getStringAttribute("name") == juce::String(name))
                mapping.mCurve = CreatePotardMapping(child->getStringAttribute("mapping").toStdString());
            walk(*child);
        }
    };
    if (root != nullptr)
        walk(*root);
    return mapping;
}

/** A multi-point envelope editor "mp" of 400 x 200 run by parameter 1, with four breakpoints (2 to
    5) at (0, 0.5), (0.25, 0.75), (0.5, 0.25) and (1, 0.5), three segments (6 to 8) and the
    breakpoint count (9, all in use), entered into `table`. */
inline std::string MultiPointDescription(FakeParameters& table)
{
    table[1] = MakeParam("running");
    const float xy[4][2] = {{0.0f, 0.5f}, {0.25f, 0.75f}, {0.5f, 0.25f}, {1.0f, 0.5f}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        table[2 + i] = MakeParam("point" + std::to_string(i));
        table[2 + i].data.assign(reinterpret_cast<const char*>(xy[i]), sizeof xy[i]);
    }
    for (std::uint32_t i = 6; i <= 8; ++i)
        table[i] = MakeParam("segment" + std::to_string(i));
    table[9] = MakeParam("count", 1.0f);
    return R"(<multipointenvelopeditor title="mp" x="0" y="0" w="400" h="200" param="1" max-points="4"
              segment-color="FFFFC040">)" +
           MultipleParams(2, {"p0", "p1", "p2", "p3", "s0", "s1", "s2", "EnvelopLastActivePointIndex"}) +
           "</multipointenvelopeditor>";
}

/** Reports every parameter of the multi-point description once, as the editor's bridge does when
    the editor opens; the editor. */
inline Velmora::JuceVelmoraLib::MultiPointEnvelopEditor* ReportMultiPointParams(
    Velmora::JuceVelmoraLib::MultiPointEnvelopEditor* editor)
{
    if (editor != nullptr)
        for (std::uint32_t id = 2; id <= 9; ++id)
            editor->UpdateViewFromModel(id);
    return editor;
}
