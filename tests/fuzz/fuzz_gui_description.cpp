// Fuzz target: the parts of the GUI description reader that need no JUCE. Any bytes as a
// description: the file is refused unless it is well-formed UTF-8 XML; then every number a
// component, drawable, line or resolution turns into an integer, every array expansion and every
// parameter range is read as the builder reads them. Each either succeeds within its limits or
// fails with the builder's error, never crashes, converts out of range or takes all memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include <unistd.h>

#include "basictools/ArithmeticExpression.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "log/Log.h"
#include "tests/fuzz/FuzzFiles.h"

namespace ui = Velmora::JuceVelmoraLib::DeclarativeUI;

namespace {

/** The attributes the builder turns into integers. */
bool IsIntegerAttribute(const std::string& name)
{
    static const char* const kNames[] = {"x", "y", "w", "h", "x1", "x2", "y1", "y2", "text-x", "text-y", "text-w",
                                         "text-h", "fitted-max-lines"};
    for (const char* known : kNames)
        if (name == known)
            return true;
    return false;
}

/** The constants section read as the builder reads it. */
void ReadConstants(const rapidxml::xml_node<>* root, ui::SmartComponentAttribute& record)
{
    const rapidxml::xml_node<>* constants = root->first_node("constants");
    for (const rapidxml::xml_node<>* child = constants != nullptr ? constants->first_node() : nullptr; child != nullptr;
         child = child->next_sibling()) {
        const rapidxml::xml_attribute<>* name = child->first_attribute("name");
        const rapidxml::xml_attribute<>* value = child->first_attribute("value");
        if (name == nullptr || value == nullptr)
            continue;
        if (std::string(child->name()) == "double")
            record.mNumericConstants[name->value()] = std::strtod(value->value(), nullptr);
        else
            record.mStringConstants[name->value()] = value->value();
    }
}

void Visit(const rapidxml::xml_node<>* element, const ui::SmartComponentAttribute& record)
{
    const std::string kind = element->name();
    for (const rapidxml::xml_attribute<>* a = element->first_attribute(); a != nullptr; a = a->next_attribute()) {
        if (!IsIntegerAttribute(a->name()))
            continue;
        try {
            ui::CheckedInt32(Velmora::ArithmeticExpression::evaluate(a->value(), record.mNumericConstants), a->name());
        } catch (const std::exception&) {
        }
    }
    try {
        if (kind == "array" && ui::ReplaceNodeGetListOfAliasMap(element, record).size() > ui::kMaxArrayCopies)
            std::abort();
        if (element->first_attribute("multi-param") != nullptr || element->first_node("multiple_params") != nullptr) {
            const ui::ParametersAttribute params = ui::GetParametersAttribute(element, kind, record);
            if (params.mIds.size() > 2 * ui::kMaxArrayCopies)
                std::abort();
        }
    } catch (const std::exception&) {
    }
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            Visit(child, record);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Only assertion-level lines: an array logs each copy it makes.
    const std::string conf = "/tmp/harven-fuzz-" + std::to_string(::getpid()) + "-gui.conf";
    std::ofstream(conf) << "description assert\ngui assert\ninternal assert\ntiming assert\n";
    CLog::Instance()->LoadConf(conf, "");
    ::unlink(conf.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = Velmora::Fuzz::WriteScratchFile(data, size, "gui.xml");
    rapidxml::xml_document<> document;
    std::string buffer;
    const rapidxml::xml_node<>* root = nullptr;
    try {
        root = ui::LoadDescriptionFile(path, document, buffer);
    } catch (const std::exception&) {
        return 0;
    }
    if (root == nullptr)
        return 0;
    ui::SmartComponentAttribute record;
    ReadConstants(root, record);
    Visit(root, record);
    return 0;
}
