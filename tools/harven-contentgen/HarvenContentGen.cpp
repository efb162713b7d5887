// harven-contentgen: writes the plug-in's content XML from the sound engine module itself. It
// loads the engine, asks it for every parameter's name, range, item count and value kind and for
// the values of its default program, and describes each parameter bound by its exact engine name,
// with the default program as its default. So the content file cannot drift from the engine:
// a test regenerates it and compares it with the committed file.
//
// What hosts and the editor show of a value comes from the engine as well: the generator asks the
// engine for its display text of every parameter across its range. A parameter whose texts are
// numbers gets the unit they carry and a "Points" mapping through the numbers, so its plain value
// is the engine's reading ("350.00 Hz" at 0.5 reads 350); one whose texts are words becomes a
// list of those words, once the generator has checked that the item the plug-in picks for a
// value (n x value, truncated) is the engine's for every value tried, and that the value each
// item sends makes the engine play that item. Parameters the engine gives no text for are named
// here (switches, patch and zone numbers, modulation sources and destinations), each with the
// rule the engine reads it by.
//
// The hardware controllers the instrument drives come from the controller descriptions: the
// internal parameter "MIDI Controller" offers their names.
//
// A host saves each host-visible parameter by its index in the <vst> list, so that index never
// changes: the list of host ids (host-parameter-ids.txt beside this file) puts every parameter it
// names at its id, and a parameter it does not name yet goes after them, in engine order.
//
//   harven-contentgen [--engine harvenProcessor.so] [--controllers controllers.prefmidi.xml]
//                     [--host-ids host-parameter-ids.txt] [--list] [--out harven_vst3.xml]

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include "basictools/XmlTools.h"
#include "tools/enginehost/EngineHost.h"

namespace {

using Velmora::Processor::IProcessor;
using Velmora::Processor::ParamInfo;
using Velmora::XmlTools::AddNodeWithAttributes;

constexpr const char* kInstance = "harven";
constexpr const char* kContentVersion = "3.0.0";

/** Host controller parameters and the engine parameter each drives. */
struct ControllerBinding
{
    const char* mContentName;
    const char* mEngineName;
};
constexpr ControllerBinding kControllers[] = {
    {"VST3_PitchBend", "PITCH_WHEEL_CONTROL"},
    {"VST3_CtrlModWheel", "MODULATION_WHEEL_CONTROL"},
    {"VST3_AfterTouch", "AFTERTOUCH_CONTROL"},
    {"VST3_CtrlSustainOnOff", "HOLD_CONTROL"},
};

/** Engine parameters that are no part of the sound: values the engine reports to the editor
    (voice lights, key colours, tooltips) and one-shot commands. They are internal parameters,
    bound to the engine but kept out of the host's state and of presets. Matched by name prefix. */
constexpr const char* kEditorParams[] = {"LED_VOIE", "NoteColor", "TOOLTIP_", "PRESET_LOADING", "ALL_NOTES_OFF",
                                         "PANIC"};

bool IsEditorParam(const std::string& name)
{
    for (const char* prefix : kEditorParams) {
        if (name.compare(0, std::char_traits<char>::length(prefix), prefix) == 0)
            return true;
    }
    return false;
}

struct EngineParam
{
    std::uint32_t mId;
    ParamInfo mInfo;
    float mDefault; ///< normalised value of the default program
};

/** Shortest decimal text that reads back as the same float. */
std::string FloatText(float value)
{
    for (int digits = 1; digits <= 9; ++digits) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            return text;
    }
    return std::to_string(value);
}

/** The item a normalised value v stands for on the plug-in's side (and in the engine host's
    conversion): count x v in single precision, truncated, within 0 .. count - 1. */
std::int32_t ItemOf(float normalised, std::int32_t count)
{
    if (count <= 0)
        return 0;
    const float product = static_cast<float>(count) * normalised;
    if (!(product > 0.0f))
        return 0;
    return product >= static_cast<float>(count - 1) ? count - 1 : static_cast<std::int32_t>(product);
}

std::vector<EngineParam> ReadEngine(IProcessor& engine)
{
    std::vector<EngineParam> params;
    const std::int32_t count = engine.GetInfo()->mParameterNumber;
    for (std::int32_t index = 0; index < count; ++index) {
        EngineParam param{};
        if (!engine.GetParamInfo(static_cast<std::uint32_t>(index), param.mId, param.mInfo))
            continue;
        const std::string name = param.mInfo.mName;
        if (name.empty() || name == "UNUSED")
            continue;
        if (param.mInfo.mType == Velmora::Processor::kType_Float && !engine.GetParameter(param.mId, param.mDefault))
            param.mDefault = 0.0f;
        params.push_back(param);
    }
    return params;
}

/** How hosts and the editor show a parameter: a list of item texts, or a unit and a mapping
    (both may be empty: the value shows as it is). */
struct Presentation
{
    std::vector<std::string> mItems;
    std::string mUnit;    ///< a unit of the content file
    std::string mMapping; ///< a mapping tag
    /** Words the editor shows for the values of a parameter that stays continuous: by stretch
        of the normalised value, or for exact plain values (mWordValues) with the last word for
        every other value. */
    std::vector<std::string> mWords;
    std::vector<std::int32_t> mWordValues; ///< empty: the words go by stretch
    std::string mPlainMax; ///< the top of a linear mapping from 0, when not 1
    /** How the value reads while the parameter mOnParam is on; null when it always reads one way. */
    std::shared_ptr<Presentation> mWhenOn;
    std::string mOnParam;
};

/** Values whose engine text another parameter switches: a speed reads as a tempo division
    while its sync is on, the chorus speed ten times faster with its second type. The switching
    parameter's name from the speed's. */
struct SwitchedText
{
    const char* mPattern;
    const char* mSwitch; ///< a regular expression replacement
};
constexpr SwitchedText kSwitchedTexts[] = {
    {"Patch([1-8])_LFO([12])_SPEED", "Patch$1_LFO$2_SYNC"},
    {"SPEED_DELAI", "SYNC_DELAI"},
    {"ARP_SPEED", "ARP_SYNC"},
    {"SPEED_CHORUS", "TYPE_CHORUS"},
};

/** Item texts of parameters the engine has no text for, by name pattern. Each is read by the
    engine as trunc(count x value) over its count + 1 values, or as a switch at 0.5, so the item
    n x value picks is what it plays for every value a selector or a stored preset holds. */
struct NamedItems
{
    const char* mPattern;
    std::vector<std::string> mItems;
};

std::vector<std::string> Numbered(const std::string& prefix, int first, int last)
{
    std::vector<std::string> items;
    for (int i = first; i <= last; ++i)
        items.push_back(prefix + std::to_string(i));
    return items;
}

std::vector<std::string> Joined(std::vector<std::string> items, const std::vector<std::string>& more)
{
    items.insert(items.end(), more.begin(), more.end());
    return items;
}

/** The modulation slots' sources by input selector value, then "no source". */
const std::vector<std::string> kModulationSources = {
    "LFO 1",     "LFO 2",      "Vibrato",   "Filter env 1", "Amp env 1", "Filter env 2", "Amp env 2",
    "Velocity",  "Pressure",   "Pitch bend", "Mod wheel",   "Foot",      "Key",          "None"};

/** The modulation slots' destinations by output selector value, then "no destination". */
const std::vector<std::string> kModulationDestinations = {
    "Osc 1 pitch",       "Osc 1 width",       "Osc 1 noise",       "Osc 2 noise",        "Osc 2 pitch",
    "Osc 2 width",       "Line 1 high-pass",  "Line 1 HP reso",    "Line 1 low-pass",    "Line 1 LP reso",
    "Line 2 high-pass",  "Line 2 HP reso",    "Line 2 low-pass",   "Line 2 LP reso",     "Line 1 level",
    "Line 2 level",      "Line 1 sine mix",   "Line 2 sine mix",   "LFO 1 speed",        "LFO 1 depth",
    "LFO 2 speed",       "LFO 2 depth",       "Filter env 1 initial", "Filter env 1 peak", "Filter env 1 attack",
    "Filter env 1 decay", "Filter env 1 release", "Filter env 2 initial", "Filter env 2 peak",
    "Filter env 2 attack", "Filter env 2 decay", "Filter env 2 release", "Amp env 1 attack", "Amp env 1 decay",
    "Amp env 1 release", "Amp env 2 attack",  "Amp env 2 decay",   "Amp env 2 release",  "None"};

/** A zone's voice allocation by the stored value of its mode, 0 .. 6: the engine plays random
    card at exactly 0, modes 1 to 5 at exactly 1 to 5 and the unison of the last key at every
    other value, so the last word names all of those. */
const std::vector<std::string> kZoneModes = {"Random",  "Rotate",   "Key mem", "First",
                                             "Uni low", "Uni high", "Uni last"};

const std::vector<NamedItems>& NamedItemTable()
{
    static const std::vector<NamedItems> table = {
        {"Patch[1-8]_(OSC[12]_KEYB|OSC[12]_ON_SIN|ON_HIGHT[12]|ON_LOW[12])", {"Off", "On"}},
        {"(PORTAMENTO|RING_MOD|EFFETS)_VOIE[1-8]|ZONE[1-4]_ARP|ON_RINGMOD|TRAPPE_MODUL|TRAPPE_MULTI", {"Off", "On"}},
        {"NUM_PATCH_VOIE[1-8]", Numbered("", 1, 8)},
        // The patch the editor edits: the engine rounds 7 x value. Each item sends k / 7, which
        // the engine reads as patch k + 1, and the stored values k / 7 show that patch.
        {"CURRENT_EDITED_PATCH", Numbered("", 1, 8)},
        {"NBR_POLY_CARTE", Numbered("", 1, 4)},
        {"AFFECTE_VOIE[1-8]", Joined(Numbered("Zone ", 1, 4), {"None"})},
        {"ZONE[1-4]_INPUT", Joined(Numbered("Ch ", 1, 16), {"Any"})},
        {"Patch[1-8]_MODULATION[0-9]{2}_INPUT", kModulationSources},
        {"Patch[1-8]_MODULATION[0-9]{2}_OUTPUT", kModulationDestinations},
    };
    return table;
}

/** The engine's text without the blanks around it. */
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/** The content unit of the word an engine text ends with; false for a word that is none. */
bool UnitOfWord(const std::string& word, std::string& unit)
{
    static const std::map<std::string, std::string> units = {
        {"", ""},        {"Hz", "Hz"},          {"ms", "ms"},     {"dB", "dB"}, {"%", "%"},
        {"cent", "cents"}, {"semitone", "semitones"}, {"semitones", "semitones"}};
    const auto found = units.find(word);
    if (found == units.end())
        return false;
    unit = found->second;
    return true;
}

/** A number and the word after it ("350.00 Hz"); false for a text that does not start with one. */
bool SplitNumber(const std::string& text, float& number, std::string& word)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin)
        return false;
    number = static_cast<float>(value);
    word = Trimmed(end);
    return true;
}

constexpr int kTextPoints = 40; ///< the engine's texts are read at 41 evenly spaced values

/** True when the item the plug-in picks for a value is the engine's text of it, for values
    across the range and on both sides of every item boundary, and when the value each item sends
    (k / (n - 1)) makes the engine play that item; otherwise false with the first disagreement. */
bool ItemsAgree(Velmora::Tools::EngineHost& host, const EngineParam& param, const std::vector<std::string>& items,
                std::string& disagreement)
{
    const auto count = static_cast<std::int32_t>(items.size());
    std::vector<float> values;
    for (int j = 0; j <= 1024; ++j)
        values.push_back(static_cast<float>(j) / 1024.0f);
    for (std::int32_t k = 1; k < count; ++k) {
        const float threshold = static_cast<float>(k) / static_cast<float>(count);
        values.insert(values.end(), {threshold, std::nextafter(threshold, 0.0f), std::nextafter(threshold, 1.0f)});
    }
    bool agree = true;
    for (const float value : values) {
        const std::string text = Trimmed(host.ValueText(param.mId, value));
        const std::string& shown = items[static_cast<std::size_t>(ItemOf(value, count))];
        if (text != shown) {
            disagreement = std::string(param.mInfo.mName) + " reads \"" + text + "\" at " + FloatText(value) +
                           " where its item list shows \"" + shown + "\"";
            agree = false;
            break;
        }
    }
    for (std::int32_t k = 0; agree && k < count; ++k) {
        const float sent = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
        if (Trimmed(host.ValueText(param.mId, sent)) != items[static_cast<std::size_t>(k)]) {
            disagreement = std::string(param.mInfo.mName) + ": the value item " + std::to_string(k) +
                           " sends does not play it";
            agree = false;
        }
    }
    host.Engine().SetParameter(param.mId, param.mDefault);
    return agree;
}

/** A point of a mapping: the engine's number with at most four decimals, trailing zeros off. */
std::string PointText(float value)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%.4f", static_cast<double>(value));
    std::string point = text;
    point.erase(point.find_last_not_of('0') + 1);
    if (point.back() == '.')
        point.pop_back();
    return point == "-0" ? "0" : point;
}

/** An engine text in the form that fits a value cell, saying the same: the two gains of a pan
    ("0.50 L 0.50 R") in hundredths ("50L 50R"), a number of semitones ("02 semitone") as the
    editor's labels write steps ("2 st"), and "HV Linear Mode" as "Linear". */
std::string CellWord(const std::string& text)
{
    std::smatch match;
    if (std::regex_match(text, match, std::regex("([0-9]+\\.[0-9]{2}) L ([0-9]+\\.[0-9]{2}) R"))) {
        auto hundredths = [](const std::string& gain) {
            return std::to_string(std::lround(std::strtod(gain.c_str(), nullptr) * 100.0));
        };
        return hundredths(match[1].str()) + "L " + hundredths(match[2].str()) + "R";
    }
    if (std::regex_match(text, match, std::regex("([0-9]+) semitones?")))
        return std::to_string(std::stoi(match[1].str())) + " st";
    if (text == "HV Linear Mode")
        return "Linear";
    return text;
}

/** An item of the engine's in the form that fits a list box, saying the same: the oscillator's
    ranges in octaves and fifths ("+ 1 octave 1 fifth" is "+1 oct +5th"). Other items as they are. */
std::string ListWord(const std::string& text)
{
    static const std::map<std::string, std::string> shorter = {
        {"+ 2 octaves", "+2 oct"}, {"+ 1 octave 1 fifth", "+1 oct +5th"}, {"+ 1 octave", "+1 oct"},
        {"+ 1 fifth", "+5th"},     {"- 1 octave", "-1 oct"}};
    const auto found = shorter.find(text);
    return found != shorter.end() ? found->second : text;
}

/** The engine's texts of a parameter as words by stretch ([i / n, (i + 1) / n) reads word i),
    for the fewest stretches that agree with the engine at 4097 values across the range; values
    within a millionth of a stretch boundary are left out, the engine's own step there may lie a
    rounding away. False, with no words, when no count up to 256 agrees. */
bool StretchWords(Velmora::Tools::EngineHost& host, const EngineParam& param, std::vector<std::string>& words)
{
    constexpr int kGrid = 4096;
    constexpr std::int32_t kMostStretches = 256;
    std::vector<std::string> grid;
    for (int j = 0; j <= kGrid; ++j)
        grid.push_back(Trimmed(host.ValueText(param.mId, static_cast<float>(j) / kGrid)));
    host.Engine().SetParameter(param.mId, param.mDefault);
    for (std::int32_t count = 2; count <= kMostStretches; ++count) {
        std::vector<std::string> found(static_cast<std::size_t>(count));
        bool agree = true;
        for (int j = 0; agree && j <= kGrid; ++j) {
            const float value = static_cast<float>(j) / kGrid;
            const float position = value * static_cast<float>(count);
            if (j > 0 && j < kGrid && std::fabs(position - std::round(position)) < 1e-6f * static_cast<float>(count))
                continue;
            std::string& word = found[static_cast<std::size_t>(ItemOf(value, count))];
            if (word.empty())
                word = grid[static_cast<std::size_t>(j)];
            agree = word == grid[static_cast<std::size_t>(j)];
        }
        if (agree) {
            words.clear();
            for (const std::string& word : found)
                words.push_back(CellWord(word));
            return true;
        }
    }
    return false;
}

/** The presentation of one engine parameter, from its texts; false with a message when the
    engine's texts disagree with what the plug-in would show. */
bool Present(Velmora::Tools::EngineHost& host, const EngineParam& param, Presentation& out, std::string& error)
{
    const std::string name = param.mInfo.mName;
    for (const NamedItems& named : NamedItemTable())
        if (std::regex_match(name, std::regex(named.mPattern))) {
            out.mItems = named.mItems;
            return true;
        }
    // The zones' keys: trunc(96 x value + 24), the engine's keys 24..120.
    if (std::regex_match(name, std::regex("ZONE[1-4]_(INF|SUP)"))) {
        out.mMapping = "Points(24;120)";
        return true;
    }
    if (std::regex_match(name, std::regex("ZONE[1-4]_MODE"))) {
        out.mWords = kZoneModes;
        out.mPlainMax = std::to_string(kZoneModes.size() - 1); // the engine stores 6 x value
        for (std::int32_t mode = 0; mode < static_cast<std::int32_t>(kZoneModes.size()); ++mode)
            out.mWordValues.push_back(mode);
        return true;
    }
    std::vector<std::string> texts;
    for (int k = 0; k <= kTextPoints; ++k)
        texts.push_back(Trimmed(host.ValueText(param.mId, static_cast<float>(k) / kTextPoints)));
    host.Engine().SetParameter(param.mId, param.mDefault);
    if (texts.front().empty())
        return true; // no text: shown as it is

    // A few texts, each over a stretch of values ("Off", "Tri", "Saw"; "-12dB", "-24dB"): a list.
    std::vector<std::string> items;
    bool words = true;
    for (const std::string& text : texts) {
        float number = 0.0f;
        std::string word;
        words = words && !SplitNumber(text, number, word);
        if (items.empty() || items.back() != text)
            items.push_back(text);
    }
    constexpr std::size_t kMostItems = 12;
    if (items.size() > 1 && items.size() <= kMostItems) {
        std::string disagreement;
        if (ItemsAgree(host, param, items, disagreement)) {
            for (const std::string& item : items)
                out.mItems.push_back(ListWord(item));
            return true;
        }
        if (words) {
            error = disagreement;
            return false;
        }
    }

    // Numbers with one unit: the unit, and the numbers as the mapping's points.
    std::string tag = "Points(";
    std::string unit;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        float number = 0.0f;
        std::string word;
        std::string textUnit;
        if (!SplitNumber(texts[k], number, word) || !UnitOfWord(word, textUnit) || (k > 0 && textUnit != unit)) {
            // Words and numbers mixed, or no unit of the content: the engine's texts by stretch.
            StretchWords(host, param, out.mWords);
            return true;
        }
        unit = textUnit;
        tag += (k == 0 ? "" : ";") + PointText(number);
    }
    out.mUnit = unit;
    out.mMapping = tag + ")";
    return true;
}

/** The presentation of a value while the parameter that switches its engine text is on, read
    from the engine with that parameter on (then back at its default); true with nothing to do for
    a value no parameter switches, false with a message when the switch is missing. */
bool PresentSwitched(Velmora::Tools::EngineHost& host, const std::vector<EngineParam>& params,
                     const EngineParam& param, Presentation& out, std::string& error)
{
    const std::string name = param.mInfo.mName;
    for (const SwitchedText& switched : kSwitchedTexts) {
        const std::regex pattern(switched.mPattern);
        if (!std::regex_match(name, pattern))
            continue;
        const std::string switchName = std::regex_replace(name, pattern, switched.mSwitch);
        const auto found = std::find_if(params.begin(), params.end(),
                                        [&](const EngineParam& other) { return other.mInfo.mName == switchName; });
        if (found == params.end()) {
            error = name + ": the engine has no " + switchName;
            return false;
        }
        auto whenOn = std::make_shared<Presentation>();
        host.Engine().SetParameter(found->mId, 1.0f);
        std::string unused;
        if (!Present(host, param, *whenOn, unused) || !whenOn->mItems.empty()) {
            // A few words over stretches of the value (tempo divisions): words, the value stays as it is.
            *whenOn = Presentation();
            StretchWords(host, param, whenOn->mWords);
        }
        host.Engine().SetParameter(found->mId, found->mDefault);
        out.mOnParam = switchName;
        out.mWhenOn = whenOn;
    }
    return true;
}

void AddMandatoryInternals(rapidxml::xml_node<>* internal)
{
    AddNodeWithAttributes("param", internal,
                          {{"name", "PluginEnabled"}, {"processor_instance", kInstance},
                           {"processor_paramname", "DONT_TRANSMIT_TO_ENGINE"}, {"defaultvalnorm", "1"},
                           {"savedinstate", "0"}, {"savedinpreset", "0"}, {"paramid", "0"}});
    AddNodeWithAttributes("param", internal,
                          {{"name", "MIDI Assign"}, {"processor_instance", kInstance},
                           {"transmittedtoprocessor", "0"}, {"defaultvalnorm", "0"}, {"savedinstate", "0"},
                           {"savedinpreset", "0"}, {"paramid", "1"}});
    // The id of the parameter selected for learning: none (-1) until a control is clicked.
    AddNodeWithAttributes("param", internal,
                          {{"name", "CurrentParamIdSelectedForMidiCCAssignment"}, {"processor_instance", kInstance},
                           {"transmittedtoprocessor", "0"}, {"defaultvalnorm", "-1"}, {"savedinstate", "0"},
                           {"savedinpreset", "0"}, {"paramid", "2"}});
    rapidxml::xml_node<>* channel = AddNodeWithAttributes(
        "param", internal,
        {{"name", "MIDI Channel"}, {"processor_instance", kInstance}, {"processor_paramname", "DONT_TRANSMIT_TO_ENGINE"},
         {"default_item", "0"}, {"savedinpreset", "0"}, {"paramid", "3"}});
    AddNodeWithAttributes("item", channel, {{"text", "All"}});
    AddNodeWithAttributes("item", channel, {{"from", "1"}, {"to", "16"}});
    AddNodeWithAttributes("param", internal,
                          {{"name", "ParamIdMidiAssignmentChanged"}, {"processor_instance", kInstance},
                           {"processor_paramname", "DONT_TRANSMIT_TO_ENGINE"}, {"datasize", "16"},
                           {"notsetmodified", "1"}, {"paramid", "4"}});
    AddNodeWithAttributes("param", internal,
                          {{"name", "CPU"}, {"processor_instance", kInstance},
                           {"processor_paramname", "DONT_TRANSMIT_TO_ENGINE"}, {"defaultvalnorm", "0"},
                           {"savedinstate", "0"}, {"savedinpreset", "0"}, {"paramid", "5"}});
}

/** The names of the described hardware controllers, "no controller" first; false with a message
    when the file cannot be read. */
bool ReadControllerNames(const std::string& path, std::vector<std::string>& names, std::string& error)
{
    rapidxml::xml_document<> document;
    std::string buffer;
    const rapidxml::xml_node<>* root = nullptr;
    try {
        root = Velmora::XmlTools::LoadXmlFile(path, document, buffer);
    } catch (const std::exception& failure) {
        error = "cannot read " + path + ": " + failure.what();
        return false;
    }
    if (root == nullptr) {
        error = "cannot read " + path;
        return false;
    }
    for (const char* kind : {"defaultcontroller", "controller"})
        for (const rapidxml::xml_node<>* node = root->first_node(kind); node != nullptr; node = node->next_sibling(kind))
            if (const rapidxml::xml_attribute<>* name = node->first_attribute("name"))
                names.emplace_back(name->value(), name->value_size());
    return true;
}

/** The hardware controller the edit controller drives: an item per described controller. */
void AddMidiController(rapidxml::xml_node<>* internal, const std::vector<std::string>& controllers,
                       std::int32_t paramId)
{
    rapidxml::xml_node<>* node = AddNodeWithAttributes(
        "param", internal,
        {{"name", "MIDI Controller"}, {"processor_instance", kInstance},
         {"processor_paramname", "DONT_TRANSMIT_TO_ENGINE"}, {"transmittedtoprocessor", "0"}, {"default_item", "0"},
         {"savedinstate", "0"}, {"savedinpreset", "0"}, {"paramid", std::to_string(paramId)}});
    for (const std::string& name : controllers)
        AddNodeWithAttributes("item", node, {{"text", name}});
}

/** The editor's patch copy and paste: which patches "Copy" takes (on/off each) and the patch
    "Paste" writes into. Editor state only: never sent to the engine, saved in neither the host's
    state nor presets. */
void AddPatchCopyInternals(rapidxml::xml_node<>* internal, std::int32_t& nextInternal)
{
    constexpr int kPatches = 8;
    for (int patch = 1; patch <= kPatches; ++patch)
        AddNodeWithAttributes("param", internal,
                              {{"name", "CopyPatch" + std::to_string(patch)}, {"processor_instance", kInstance},
                               {"processor_paramname", "DONT_TRANSMIT_TO_ENGINE"}, {"transmittedtoprocessor", "0"},
                               {"defaultvalnorm", "0"}, {"savedinstate", "0"}, {"savedinpreset", "0"},
                               {"paramid", std::to_string(nextInternal++)}});
    rapidxml::xml_node<>* target = AddNodeWithAttributes(
        "param", internal,
        {{"name", "PastePatchTarget"}, {"processor_instance", kInstance},
         {"processor_paramname", "DONT_TRANSMIT_TO_ENGINE"}, {"transmittedtoprocessor", "0"}, {"default_item", "0"},
         {"savedinstate", "0"}, {"savedinpreset", "0"}, {"paramid", std::to_string(nextInternal++)}});
    AddNodeWithAttributes("item", target, {{"text", "None"}});
    for (int patch = 1; patch <= kPatches; ++patch)
        AddNodeWithAttributes("item", target, {{"text", "Patch " + std::to_string(patch)}});
}

/** The peak of the plug-in's output, which the processor reports for the editor's level meter:
    never sent to the engine nor back to the processor, saved in neither the host's state nor
    presets. */
void AddOutputLevel(rapidxml::xml_node<>* internal, std::int32_t paramId)
{
    AddNodeWithAttributes("param", internal,
                          {{"name", "OutputLevel"}, {"processor_instance", kInstance},
                           {"processor_paramname", "DONT_TRANSMIT_TO_ENGINE"}, {"transmittedtoprocessor", "0"},
                           {"defaultvalnorm", "0"}, {"savedinstate", "0"}, {"savedinpreset", "0"},
                           {"paramid", std::to_string(paramId)}});
}

/** The editor's own state: "Size", the resolution it shows (its item names are the GUI
    description's resolution names, and the host's state keeps the choice), and the 128 notes of
    the on-screen keyboard, sent to the processor as note on and off (never to the engine's
    parameters, saved nowhere). */
void AddEditorInternals(rapidxml::xml_node<>* internal, std::int32_t& nextInternal)
{
    rapidxml::xml_node<>* size = AddNodeWithAttributes(
        "param", internal,
        {{"name", "Size"}, {"processor_instance", kInstance}, {"processor_paramname", "DONT_TRANSMIT_TO_ENGINE"},
         {"transmittedtoprocessor", "0"}, {"default_item", "0"}, {"savedinpreset", "0"},
         {"notsetmodified", "1"}, {"paramid", std::to_string(nextInternal++)}});
    for (const char* resolution : {"normal", "large"})
        AddNodeWithAttributes("item", size, {{"text", resolution}});
    constexpr int kKeys = 128;
    for (int key = 1; key <= kKeys; ++key)
        AddNodeWithAttributes("param", internal,
                              {{"name", "KeyboardNote" + std::to_string(key)}, {"processor_instance", kInstance},
                               {"processor_paramname", "DONT_TRANSMIT_TO_ENGINE"}, {"defaultvalnorm", "0"},
                               {"savedinstate", "0"}, {"savedinpreset", "0"}, {"notsetmodified", "1"},
                               {"paramid", std::to_string(nextInternal++)}});
}

/** The longest name a host shows for a parameter: what an automation lane's header of a host
    shows whole at its usual width. */
constexpr std::size_t kMostDisplayNameLength = 32;

/** The name hosts show for a host-visible parameter (its "display_name"): in English, from the
    words of the editor's labels, the patch, line, card, zone or slot first ("Patch 1 Line 1
    Low-pass cutoff", "Card 3 Volume"). Empty for a name this table does not know. */
std::string DisplayNameOf(const std::string& name)
{
    struct Word
    {
        const char* mPattern; ///< a regular expression over the content name
        const char* mFormat;  ///< its replacement
    };
    static const Word words[] = {
        // One line of a patch: the oscillator, the filters, the LFO, key and touch response, the
        // filter and amplifier envelopes.
        {"Patch([1-8])_OSC([12])_ACCORD", "Patch $1 Line $2 Osc tune"},
        {"Patch([1-8])_OSC([12])_WIDTH", "Patch $1 Line $2 Osc width"},
        {"Patch([1-8])_OSC([12])_SINUS", "Patch $1 Line $2 Osc sine"},
        {"Patch([1-8])_OSC([12])_NOISE", "Patch $1 Line $2 Osc noise"},
        {"Patch([1-8])_OSC([12])_SAW_TRI", "Patch $1 Line $2 Osc saw/tri"},
        {"Patch([1-8])_OSC([12])_SQR", "Patch $1 Line $2 Osc square"},
        {"Patch([1-8])_OSC([12])_KEYB", "Patch $1 Line $2 Osc key track"},
        {"Patch([1-8])_OSC([12])_ON_SIN", "Patch $1 Line $2 Osc sine on"},
        {"Patch([1-8])_RANGE([12])", "Patch $1 Line $2 Osc range"},
        {"Patch([1-8])_OSC1_SYNCHRO", "Patch $1 Line 1 Osc link"},
        {"Patch([1-8])_OSC2_DERIVE", "Patch $1 Line 2 Osc link"},
        {"Patch([1-8])_CUTOFF_LOW([12])", "Patch $1 Line $2 Low-pass cutoff"},
        {"Patch([1-8])_RES_LOW([12])", "Patch $1 Line $2 Low-pass res"},
        {"Patch([1-8])_ON_LOW([12])", "Patch $1 Line $2 Low-pass on"},
        {"Patch([1-8])_CUTOFF_HIGHT([12])", "Patch $1 Line $2 High-pass cutoff"},
        {"Patch([1-8])_RES_HIGHT([12])", "Patch $1 Line $2 High-pass res"},
        {"Patch([1-8])_ON_HIGHT([12])", "Patch $1 Line $2 High-pass on"},
        {"Patch([1-8])_FILTRE([12])_TYPE", "Patch $1 Line $2 Filter type"},
        {"Patch([1-8])_LFO([12])_SPEED", "Patch $1 Line $2 LFO speed"},
        {"Patch([1-8])_LFO([12])_DEPTH_PWM", "Patch $1 Line $2 LFO depth"},
        {"Patch([1-8])_LFO([12])_WAVE", "Patch $1 Line $2 LFO wave"},
        {"Patch([1-8])_LFO([12])_TRIGG", "Patch $1 Line $2 LFO trigger"},
        {"Patch([1-8])_LFO([12])_SYNC", "Patch $1 Line $2 LFO sync"},
        {"Patch([1-8])_INITIAL_BRILLANCE([12])", "Patch $1 Line $2 Key brightness"},
        {"Patch([1-8])_INITIAL_LEVEL([12])", "Patch $1 Line $2 Key level"},
        {"Patch([1-8])_AFTER_BRILLANCE([12])", "Patch $1 Line $2 Touch brightness"},
        {"Patch([1-8])_AFTER_LEVEL([12])", "Patch $1 Line $2 Touch level"},
        {"Patch([1-8])_INIT_LEVEL_VCF([12])", "Patch $1 Line $2 Filter initial"},
        {"Patch([1-8])_ATTACK_TEMPS_VCF([12])", "Patch $1 Line $2 Filter attack"},
        {"Patch([1-8])_ATTACK_LEVEL_VCF([12])", "Patch $1 Line $2 Filter peak"},
        {"Patch([1-8])_DECAY_TEMPS_VCF([12])", "Patch $1 Line $2 Filter decay"},
        {"Patch([1-8])_LEVEL_VCF([12])", "Patch $1 Line $2 Filter level"},
        {"Patch([1-8])_RELEASE_TEMPS_VCF([12])", "Patch $1 Line $2 Filter release"},
        {"Patch([1-8])_ATTACK_TEMPS_VCA([12])", "Patch $1 Line $2 Amp attack"},
        {"Patch([1-8])_DECAY_TEMPS_VCA([12])", "Patch $1 Line $2 Amp decay"},
        {"Patch([1-8])_SUSTAIN_LEVEL_VCA([12])", "Patch $1 Line $2 Amp sustain"},
        {"Patch([1-8])_RELEASE_TEMPS_VCA([12])", "Patch $1 Line $2 Amp release"},
        {"Patch([1-8])_VOLUME_VCA([12])", "Patch $1 Line $2 Amp volume"},
        // The patch's line mix and its ten modulation slots.
        {"Patch([1-8])_DETUNE", "Patch $1 Detune"},
        {"Patch([1-8])_MIXE", "Patch $1 Line mix"},
        {"Patch([1-8])_MODULATION0?([0-9]+)_INPUT", "Patch $1 Slot $2 source"},
        {"Patch([1-8])_MODULATION0?([0-9]+)_OUTPUT", "Patch $1 Slot $2 destination"},
        {"Patch([1-8])_MODULATION0?([0-9]+)_AMOUNT", "Patch $1 Slot $2 amount"},
        // The cards, the keyboard zones and the arpeggiator.
        {"NUM_PATCH_VOIE([1-8])", "Card $1 Patch"},
        {"VOLUME_VOIE([1-8])", "Card $1 Volume"},
        {"PANORAMIQUE_VOIE([1-8])", "Card $1 Pan"},
        {"DETUNE_VOIE([1-8])", "Card $1 Detune"},
        {"HARVEN_DETUNE([1-8])", "Card $1 Fine tune"},
        {"TRANSPOSE_VOIE([1-8])", "Card $1 Transpose"},
        {"AFFECTE_VOIE([1-8])", "Card $1 Zone"},
        {"PORTAMENTO_VOIE([1-8])", "Card $1 Portamento"},
        {"RING_MOD_VOIE([1-8])", "Card $1 Ring mod"},
        {"EFFETS_VOIE([1-8])", "Card $1 Effects"},
        {"ZONE([1-4])_INPUT", "Zone $1 Input"},
        {"ZONE([1-4])_INF", "Zone $1 Low key"},
        {"ZONE([1-4])_SUP", "Zone $1 High key"},
        {"ZONE([1-4])_MODE", "Zone $1 Mode"},
        {"ZONE([1-4])_ARP", "Zone $1 Arp"},
        {"ARP_MODE", "Arp mode"},
        {"ARP_SPEED", "Arp speed"},
        {"ARP_SYNC", "Arp sync"},
        {"ARP_HOLD", "Arp hold"},
        {"ARP_OCTAVE", "Arp octave"},
        {"ARP_PLAY", "Arp play"},
        {"ARP_REPEAT", "Arp repeat"},
        // The global page: vibrato, ring modulator, touch, keyboard scaling, master, pedals,
        // performance, modes, chorus and delay.
        {"VIB_WAVE", "Vibrato wave"},
        {"VIB_RATE", "Vibrato rate"},
        {"VIB_AMOUNT_VCO", "Vibrato pitch"},
        {"VIB_AMOUNT_VCF", "Vibrato filter"},
        {"VIB_AMOUNT_VCA", "Vibrato level"},
        {"MODUL_TO_VIB", "Vibrato wheel"},
        {"ON_RINGMOD", "Ring mod on"},
        {"RING_MODULATION", "Ring mod mix"},
        {"RING_SPEED", "Ring mod speed"},
        {"RING_DEPTH", "Ring mod depth"},
        {"RING_ATTACK", "Ring mod attack"},
        {"RING_DECAY", "Ring mod decay"},
        {"TOUCH_INITIAL", "Touch initial"},
        {"TOUCH_SPEED", "Touch speed"},
        {"TOUCH_AMOUNT_VCO", "Touch pitch"},
        {"TOUCH_AMOUNT_VCF", "Touch filter"},
        {"KEYB_BRILLANCE_LOW", "Key scaling bright low"},
        {"KEYB_BRILLANCE_HIGHT", "Key scaling bright high"},
        {"KEYB_LEVEL_LOW", "Key scaling level low"},
        {"KEYB_LEVEL_HIGHT", "Key scaling level high"},
        {"BRILLANCE", "Master brightness"},
        {"RESONANCE", "Master resonance"},
        {"VOLUME", "Master volume"},
        {"PEDALE_SUSTAIN_ON", "Pedal sustain"},
        {"PEDALE_PORTAMENTO_ON", "Pedal portamento"},
        {"SUSTAIN_TIME", "Pedal sustain time"},
        {"SUSTAIN_MODE", "Pedal sustain mode"},
        {"PEDALE_EXPRESSION", "Pedal expression"},
        {"PEDALE_WHA", "Pedal wah"},
        {"PORTAMENTO", "Portamento"},
        {"GLISSENDO", "Glide"},
        {"PITCH_BEND_COARSE", "Pitch bend range"},
        {"PITCH_BEND_ACTIF", "Pitch bend on"},
        {"HARVEN_TUNE", "Master tune"},
        {"TRAPPE_MODUL", "Modulate mode"},
        {"TRAPPE_MULTI", "Multi mode"},
        {"NBR_POLY_CARTE", "Voices"},
        {"CURRENT_EDITED_PATCH", "Edited patch"},
        {"PATCH_PROGRAMMER_HIGH", "Patch programmer high"},
        {"PATCH_PROGRAMMER_LOW", "Patch programmer low"},
        {"ON_CHORUS", "Chorus on"},
        {"TYPE_CHORUS", "Chorus type"},
        {"SPEED_CHORUS", "Chorus speed"},
        {"DEPTH_CHORUS", "Chorus depth"},
        {"ON_DELAI", "Delay on"},
        {"SYNC_DELAI", "Delay sync"},
        {"SPEED_DELAI", "Delay speed"},
        {"DEPTH_DELAI", "Delay depth"},
        {"DRY_WET_DELAI", "Delay dry/wet"},
        // The controllers a host plays.
        {"VST3_PitchBend", "Pitch bend"},
        {"VST3_CtrlModWheel", "Mod wheel"},
        {"VST3_AfterTouch", "Aftertouch"},
        {"VST3_CtrlSustainOnOff", "Sustain pedal"},
        {"FOOT_WHEEL_CONTROL", "Foot controller"},
    };
    for (const Word& word : words) {
        const std::regex pattern(word.mPattern);
        if (std::regex_match(name, pattern))
            return std::regex_replace(name, pattern, word.mFormat);
    }
    return {};
}

/** A display name for every host-visible parameter, each its own and short enough; false with
    a message naming the first that is none of these. */
bool CheckDisplayNames(const rapidxml::xml_node<>* vst, std::string& error)
{
    std::map<std::string, std::string> owners; // display name -> parameter name
    for (const rapidxml::xml_node<>* param = vst->first_node("param"); param != nullptr;
         param = param->next_sibling("param")) {
        const std::string name = param->first_attribute("name")->value();
        const rapidxml::xml_attribute<>* display = param->first_attribute("display_name");
        const std::string shown = display != nullptr ? display->value() : "";
        if (shown.empty())
            error = name + " has no display name";
        else if (shown.size() > kMostDisplayNameLength)
            error = name + ": the display name \"" + shown + "\" is longer than " +
                    std::to_string(kMostDisplayNameLength) + " characters";
        else if (!owners.emplace(shown, name).second)
            error = name + " and " + owners[shown] + " have the same display name \"" + shown + "\"";
        if (!error.empty())
            return false;
    }
    return true;
}

/** The content document of the engine's parameters; false with a message when the engine lacks
    a parameter the content binds to. */
/** The host ids sessions saved, name by id: lines "ID NAME" with the ids 0, 1, 2, ... in order;
    lines starting with '#' and empty lines are comments. */
bool ReadHostIds(const std::string& path, std::vector<std::string>& names, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::size_t id = 0;
        std::string name;
        if (!(fields >> id >> name) || id != names.size()) {
            error = path + ": \"" + line + "\" is not \"" + std::to_string(names.size()) + " NAME\"";
            return false;
        }
        names.push_back(name);
    }
    return true;
}

/** Orders the host-visible parameters by their saved host ids and numbers them ("paramid"):
    each name of `hostIds` at its id, every other parameter after them in the order written. A
    saved id whose parameter is gone stops the generator: every later id would move. */
bool KeepHostIds(rapidxml::xml_document<>& document, rapidxml::xml_node<>* vst, const std::vector<std::string>& hostIds,
                 std::string& error)
{
    std::vector<rapidxml::xml_node<>*> written;
    std::map<std::string, rapidxml::xml_node<>*> byName;
    for (rapidxml::xml_node<>* node = vst->first_node("param"); node != nullptr; node = node->next_sibling("param")) {
        written.push_back(node);
        byName[node->first_attribute("name")->value()] = node;
    }
    std::vector<rapidxml::xml_node<>*> ordered;
    for (std::size_t id = 0; id < hostIds.size(); ++id) {
        const auto found = byName.find(hostIds[id]);
        if (found == byName.end()) {
            error = "host id " + std::to_string(id) + " (" + hostIds[id] +
                    ") names no host-visible parameter any more; saved sessions address it and every later id";
            return false;
        }
        ordered.push_back(found->second);
        byName.erase(found);
    }
    for (rapidxml::xml_node<>* node : written) {
        if (byName.count(node->first_attribute("name")->value()) != 0)
            ordered.push_back(node);
    }
    vst->remove_all_nodes();
    for (std::size_t id = 0; id < ordered.size(); ++id) {
        vst->append_node(ordered[id]);
        ordered[id]->first_attribute("paramid")->value(document.allocate_string(std::to_string(id).c_str()));
    }
    return true;
}

bool BuildDocument(const std::vector<EngineParam>& params, const std::map<std::uint32_t, Presentation>& shown,
                   const std::vector<std::string>& controllers, const std::vector<std::string>& hostIds,
                   const std::string& generatedBy, rapidxml::xml_document<>& document, std::string& error)
{
    rapidxml::xml_node<>* root = Velmora::XmlTools::InitDocument(&document);
    Velmora::XmlTools::AppendAttribute(&document, root, "version", kContentVersion);
    Velmora::XmlTools::AppendAttribute(&document, root, "instrument_version_generated", generatedBy);
    AddNodeWithAttributes("processor", root,
                          {{"instance", kInstance}, {"libname", "harvenProcessor"}, {"libpath", "."},
                           {"libpath64", "."}, {"is_main", "1"}});

    // The words of continuous parameters, each list once, by the first parameter that has it.
    std::map<std::pair<std::vector<std::string>, std::vector<std::int32_t>>, std::string> wordLists;
    auto addWordList = [&](const Presentation& show, const std::string& listName) {
        const auto key = std::make_pair(show.mWords, show.mWordValues);
        if (show.mWords.empty() || wordLists.count(key) != 0)
            return;
        wordLists[key] = listName;
        rapidxml::xml_node<>* list = AddNodeWithAttributes("item_list", root, {{"name", listName}});
        for (std::size_t k = 0; k < show.mWords.size(); ++k) {
            if (show.mWordValues.empty())
                AddNodeWithAttributes("item", list, {{"text", show.mWords[k]}});
            else
                AddNodeWithAttributes("item", list,
                                      {{"text", show.mWords[k]}, {"processorvalue", std::to_string(show.mWordValues[k])}});
        }
    };
    for (const EngineParam& param : params) {
        const auto presentation = shown.find(param.mId);
        if (presentation == shown.end())
            continue;
        addWordList(presentation->second, std::string(param.mInfo.mName) + " words");
        if (presentation->second.mWhenOn != nullptr)
            addWordList(*presentation->second.mWhenOn,
                        std::string(param.mInfo.mName) + " words with " + presentation->second.mOnParam);
    }

    std::map<std::string, std::string> controllerOf; // engine name -> content name
    for (const ControllerBinding& controller : kControllers)
        controllerOf[controller.mEngineName] = controller.mContentName;

    rapidxml::xml_node<>* vst = Velmora::XmlTools::AppendNode(&document, "vst", root);
    rapidxml::xml_node<>* internal = Velmora::XmlTools::AppendNode(&document, "internal", root);
    AddMandatoryInternals(internal);

    // The engine's words for the values of its discrete parameters, each list once, named by the
    // first parameter that has it and defined among the top-level lists: most such parameters
    // share one of a few lists, which the plug-in then reads once instead of item by item.
    std::map<std::vector<std::string>, std::string> itemLists;
    auto itemListOf = [&](const std::vector<std::string>& items, const std::string& listName) -> const std::string& {
        const auto [found, added] = itemLists.emplace(items, listName);
        if (added) {
            rapidxml::xml_node<>* list = AddNodeWithAttributes("item_list", root, {{"name", listName}});
            for (const std::string& item : items)
                AddNodeWithAttributes("item", list, {{"text", item}});
            root->remove_node(list);
            root->insert_node(vst, list);
        }
        return found->second;
    };

    std::int32_t nextVst = 0;
    std::int32_t nextInternal = 6;
    std::size_t controllersFound = 0;
    for (const EngineParam& param : params) {
        const std::string engineName = param.mInfo.mName;
        if (param.mInfo.mType != Velmora::Processor::kType_Float) {
            AddNodeWithAttributes("param", internal,
                                  {{"name", engineName}, {"processor_instance", kInstance},
                                   {"processor_paramname", engineName},
                                   {"datasize", std::to_string(param.mInfo.mDataSize)}, {"savedinstate", "0"},
                                   {"savedinpreset", "0"}, {"paramid", std::to_string(nextInternal++)}});
            continue;
        }
        if (IsEditorParam(engineName)) {
            AddNodeWithAttributes("param", internal,
                                  {{"name", engineName}, {"processor_instance", kInstance},
                                   {"processor_paramname", engineName}, {"defaultvalnorm", FloatText(param.mDefault)},
                                   {"savedinstate", "0"}, {"savedinpreset", "0"},
                                   {"paramid", std::to_string(nextInternal++)}});
            continue;
        }
        const auto controller = controllerOf.find(engineName);
        const std::string name = controller != controllerOf.end() ? controller->second : engineName;
        controllersFound += controller != controllerOf.end() ? 1 : 0;
        const std::int32_t items = param.mInfo.mValuesNb;
        if (items > 1) {
            rapidxml::xml_node<>* node = AddNodeWithAttributes(
                "param", vst,
                {{"name", name}, {"display_name", DisplayNameOf(name)}, {"processor_instance", kInstance},
                 {"processor_paramname", engineName}, {"default_item", std::to_string(ItemOf(param.mDefault, items))},
                 {"paramid", std::to_string(nextVst++)}});
            // The engine's own numbering of its values, from its range.
            const auto first = static_cast<std::int64_t>(std::lround(param.mInfo.mMin));
            AddNodeWithAttributes("item", node,
                                  {{"from", std::to_string(first)}, {"to", std::to_string(first + items - 1)}});
            continue;
        }
        const auto presentation = shown.find(param.mId);
        const Presentation plain;
        const Presentation& show = presentation != shown.end() ? presentation->second : plain;
        if (!show.mItems.empty()) {
            // The engine's own words for its values. The default stays the engine's own value
            // (which shows the item the engine plays for it), so a host sees the same default.
            const std::string& listName = itemListOf(show.mItems, engineName + " items");
            rapidxml::xml_node<>* node = AddNodeWithAttributes(
                "param", vst,
                {{"name", name}, {"display_name", DisplayNameOf(name)}, {"processor_instance", kInstance},
                 {"processor_paramname", engineName}, {"defaultvalnorm", FloatText(param.mDefault)},
                 {"paramid", std::to_string(nextVst++)}});
            AddNodeWithAttributes("item_list", node, {{"name", listName}});
            continue;
        }
        std::vector<std::pair<std::string, std::string>> attributes = {
            {"name", name},
            {"display_name", DisplayNameOf(name)},
            {"processor_instance", kInstance},
            {"processor_paramname", engineName},
            {"defaultvalnorm", FloatText(param.mDefault)},
        };
        if (!show.mMapping.empty()) {
            attributes.push_back({"mapping", show.mMapping});
        } else if (!show.mPlainMax.empty()) {
            attributes.push_back({"mapping-min", "0"});
            attributes.push_back({"mapping-max", show.mPlainMax});
        } else if (param.mInfo.mMin != 0.0f || param.mInfo.mMax != 1.0f) {
            attributes.push_back({"mapping-min", FloatText(param.mInfo.mMin)});
            attributes.push_back({"mapping-max", FloatText(param.mInfo.mMax)});
        }
        if (!show.mUnit.empty())
            attributes.push_back({"unit", show.mUnit});
        if (!show.mWords.empty())
            attributes.push_back({show.mWordValues.empty() ? "value_texts" : "exact_value_texts",
                                  wordLists.at(std::make_pair(show.mWords, show.mWordValues))});
        if (show.mWhenOn != nullptr) {
            const Presentation& on = *show.mWhenOn;
            attributes.push_back({"on_param", show.mOnParam});
            if (!on.mMapping.empty())
                attributes.push_back({"on_mapping", on.mMapping});
            if (!on.mUnit.empty())
                attributes.push_back({"on_unit", on.mUnit});
            if (!on.mWords.empty())
                attributes.push_back({"on_value_texts", wordLists.at(std::make_pair(on.mWords, on.mWordValues))});
        }
        attributes.push_back({"paramid", std::to_string(nextVst++)});
        rapidxml::xml_node<>* node = AddNodeWithAttributes("param", vst, {});
        for (const auto& [key, value] : attributes)
            Velmora::XmlTools::AppendAttribute(&document, node, key, value);
    }
    AddMidiController(internal, controllers, nextInternal++);
    AddPatchCopyInternals(internal, nextInternal);
    AddOutputLevel(internal, nextInternal++);
    AddEditorInternals(internal, nextInternal);
    if (!KeepHostIds(document, vst, hostIds, error) || !CheckDisplayNames(vst, error))
        return false;
    if (controllersFound != std::size(kControllers)) {
        error = "the engine lacks one of the controller parameters (PITCH_WHEEL, MODULATION_WHEEL, AFTERTOUCH, SUSTAIN)";
        return false;
    }
    return true;
}

int Usage()
{
    std::cerr << "usage: harven-contentgen [--engine PATH] [--controllers FILE] [--host-ids FILE] [--list] [--out FILE]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string enginePath = HARVEN_DEFAULT_ENGINE_PATH;
    std::string controllersPath = HARVEN_DEFAULT_CONTROLLERS_PATH;
    std::string hostIdsPath = HARVEN_DEFAULT_HOST_IDS_PATH;
    std::string outPath;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--engine" && i + 1 < argc)
            enginePath = argv[++i];
        else if (arg == "--controllers" && i + 1 < argc)
            controllersPath = argv[++i];
        else if (arg == "--host-ids" && i + 1 < argc)
            hostIdsPath = argv[++i];
        else if (arg == "--out" && i + 1 < argc)
            outPath = argv[++i];
        else if (arg == "--list")
            list = true;
        else
            return Usage();
    }

    Velmora::Tools::StderrProcessorHandler handler;
    Velmora::Tools::EngineHost host;
    if (!host.Load(enginePath, &handler)) {
        std::cerr << "harven-contentgen: " << host.Error() << "\n";
        return 1;
    }
    const std::vector<EngineParam> params = ReadEngine(host.Engine());
    if (list) {
        for (const EngineParam& p : params)
            std::cout << p.mId << " " << p.mInfo.mName << " [" << p.mInfo.mMin << ", " << p.mInfo.mMax << "] values "
                      << p.mInfo.mValuesNb << " type " << p.mInfo.mType << " size " << p.mInfo.mDataSize
                      << " default " << p.mDefault << "\n";
        return 0;
    }

    rapidxml::xml_document<> document;
    std::string error;
    std::vector<std::string> controllers;
    std::vector<std::string> hostIds;
    std::map<std::uint32_t, Presentation> shown;
    for (const EngineParam& param : params) {
        if (param.mInfo.mType != Velmora::Processor::kType_Float || IsEditorParam(param.mInfo.mName))
            continue;
        if (!Present(host, param, shown[param.mId], error)) {
            std::cerr << "harven-contentgen: " << error << "\n";
            return 1;
        }
        if (!PresentSwitched(host, params, param, shown[param.mId], error)) {
            std::cerr << "harven-contentgen: " << error << "\n";
            return 1;
        }
    }
    if (!ReadControllerNames(controllersPath, controllers, error) || !ReadHostIds(hostIdsPath, hostIds, error) ||
        !BuildDocument(params, shown, controllers, hostIds, host.Description(), document, error)) {
        std::cerr << "harven-contentgen: " << error << "\n";
        return 1;
    }
    if (outPath.empty()) {
        rapidxml::print(std::ostream_iterator<char>(std::cout), document);
        return 0;
    }
    if (!xml_tools::SaveDocument(outPath, &document)) {
        std::cerr << "harven-contentgen: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}
