// harven-contentgen: writes the plug-in's content XML from the sound engine module itself. It
// loads the engine, asks it for every parameter's name, range, item count and value kind and for
// the values of its default program, and describes each parameter bound by its exact engine name,
// with the default program as its default. So the content file cannot drift from the engine:
// a test regenerates it and compares it with the committed file.
//
// The hardware controllers the instrument drives come from the controller descriptions: the
// internal parameter "MIDI Controller" offers their names.
//
//   harven-contentgen [--engine harvenProcessor.so] [--controllers controllers.prefmidi.xml] [--list]
//                     [--out harven_vst3.xml]

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <iterator>
#include <map>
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

/** The item whose engine value (index = count x v, truncated, at most count - 1) the normalised
    engine value v stands for. */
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
    AddNodeWithAttributes("param", internal,
                          {{"name", "CurrentParamIdSelectedForMidiCCAssignment"}, {"processor_instance", kInstance},
                           {"transmittedtoprocessor", "0"}, {"defaultvalnorm", "0"}, {"savedinstate", "0"},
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

/** The content document of the engine's parameters; false with a message when the engine lacks
    a parameter the content binds to. */
bool BuildDocument(const std::vector<EngineParam>& params, const std::vector<std::string>& controllers,
                   const std::string& generatedBy, rapidxml::xml_document<>& document, std::string& error)
{
    rapidxml::xml_node<>* root = Velmora::XmlTools::InitDocument(&document);
    Velmora::XmlTools::AppendAttribute(&document, root, "version", kContentVersion);
    Velmora::XmlTools::AppendAttribute(&document, root, "instrument_version_generated", generatedBy);
    AddNodeWithAttributes("processor", root,
                          {{"instance", kInstance}, {"libname", "harvenProcessor"}, {"libpath", "."},
                           {"libpath64", "."}, {"is_main", "1"}});

    std::map<std::string, std::string> controllerOf; // engine name -> content name
    for (const ControllerBinding& controller : kControllers)
        controllerOf[controller.mEngineName] = controller.mContentName;

    rapidxml::xml_node<>* vst = Velmora::XmlTools::AppendNode(&document, "vst", root);
    rapidxml::xml_node<>* internal = Velmora::XmlTools::AppendNode(&document, "internal", root);
    AddMandatoryInternals(internal);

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
                {{"name", name}, {"processor_instance", kInstance}, {"processor_paramname", engineName},
                 {"default_item", std::to_string(ItemOf(param.mDefault, items))},
                 {"paramid", std::to_string(nextVst++)}});
            // The engine's own numbering of its values, from its range.
            const auto first = static_cast<std::int64_t>(std::lround(param.mInfo.mMin));
            AddNodeWithAttributes("item", node,
                                  {{"from", std::to_string(first)}, {"to", std::to_string(first + items - 1)}});
            continue;
        }
        std::vector<std::pair<std::string, std::string>> attributes = {
            {"name", name},
            {"processor_instance", kInstance},
            {"processor_paramname", engineName},
            {"defaultvalnorm", FloatText(param.mDefault)},
        };
        if (param.mInfo.mMin != 0.0f || param.mInfo.mMax != 1.0f) {
            attributes.push_back({"mapping-min", FloatText(param.mInfo.mMin)});
            attributes.push_back({"mapping-max", FloatText(param.mInfo.mMax)});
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
    if (controllersFound != std::size(kControllers)) {
        error = "the engine lacks one of the controller parameters (PITCH_WHEEL, MODULATION_WHEEL, AFTERTOUCH, SUSTAIN)";
        return false;
    }
    return true;
}

int Usage()
{
    std::cerr << "usage: harven-contentgen [--engine PATH] [--controllers FILE] [--list] [--out FILE]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string enginePath = HARVEN_DEFAULT_ENGINE_PATH;
    std::string controllersPath = HARVEN_DEFAULT_CONTROLLERS_PATH;
    std::string outPath;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--engine" && i + 1 < argc)
            enginePath = argv[++i];
        else if (arg == "--controllers" && i + 1 < argc)
            controllersPath = argv[++i];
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
    if (!ReadControllerNames(controllersPath, controllers, error) ||
        !BuildDocument(params, controllers, host.Description(), document, error)) {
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
