// An XML file of any content read through the toolbox's helpers: LoadXmlFile, then every
// element's attributes through GetAttribute and SplitString. Malformed or too deeply nested files
// are refused with the helpers' exceptions; nothing crashes or overflows the stack.

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "tests/fuzz/FuzzFiles.h"

namespace {

void Walk(const rapidxml::xml_node<>* node, int depth)
{
    static const std::map<std::string, double> constants = {{"ON", 1.0}, {"OFF", 0.0}, {"HALF", 0.5}};
    for (; node != nullptr; node = node->next_sibling()) {
        for (const rapidxml::xml_attribute<>* attribute = node->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute()) {
            try {
                Velmora::XmlTools::GetAttribute(attribute, node->name(), constants);
            } catch (const Velmora::CException&) {
            }
            Velmora::XmlTools::SplitString(attribute->value(), ",; ", false);
            Velmora::XmlTools::SplitString(attribute->value(), "::", true);
        }
        if (depth < Velmora::XmlTools::kMaxXmlNesting)
            Walk(node->first_node(), depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = Velmora::Fuzz::WriteScratchFile(data, size, "input.xml");
    rapidxml::xml_document<> document;
    std::string buffer;
    try {
        if (const rapidxml::xml_node<>* root = Velmora::XmlTools::LoadXmlFile(path, document, buffer))
            Walk(root, 1);
    } catch (const rapidxml::parse_error&) {
    } catch (const std::out_of_range&) {
    }
    return 0;
}
