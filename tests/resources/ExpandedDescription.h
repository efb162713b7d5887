// A GUI description with its arrays written out as the UI builder builds them, for the tests that
// look its elements up in its text: the file read by the builder's loader, every "array" expanded
// by the builder's own ReplaceNodeGetListOfAliasMap (groups, number and letter ranges, items) over
// the description's constants, and each copy's content written in its place with the copy's
// aliases given their values, as the builder's constants give them while it builds the copy. Other
// constants are left as they are written. What the builder refuses in an array (an alias that is
// no text constant, a copy without its content) throws its Velmora::CException here too.
#pragma once

#include <cstdlib>
#include <iterator>
#include <map>
#include <string>

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

namespace ExpandedDescription {

namespace Detail {

namespace ui = Velmora::JuceVelmoraLib::DeclarativeUI;

/** What holds while one place of the description is written: the builder's constants there, and
    the aliases of the array copies around it with their values. */
struct Scope
{
    ui::SmartComponentAttribute mRecord;
    std::map<std::string, std::string> mAliases;
};

inline std::string Text(const rapidxml::xml_base<>* item)
{
    return std::string(item->value(), item->value_size());
}

/** The description's constants as the builder reads them: numbers from "double", texts from
    "string" entries that give a value. */
inline Scope Constants(const rapidxml::xml_node<>* root)
{
    Scope scope;
    const rapidxml::xml_node<>* constants = root->first_node(ui::kElementConstants.c_str());
    for (const rapidxml::xml_node<>* entry = constants != nullptr ? constants->first_node() : nullptr; entry != nullptr;
         entry = entry->next_sibling()) {
        const rapidxml::xml_attribute<>* name = entry->first_attribute(ui::kAttrName.c_str());
        const rapidxml::xml_attribute<>* value = entry->first_attribute(ui::kAttrValue.c_str());
        if (name == nullptr || value == nullptr)
            continue;
        if (entry->name() == ui::kElementDouble)
            scope.mRecord.mNumericConstants[Text(name)] = std::strtod(value->value(), nullptr);
        else if (entry->name() == ui::kElementString)
            scope.mRecord.mStringConstants[Text(name)] = Text(value);
    }
    return scope;
}

/** `text` in the memory of `out`, with its terminating NUL. */
inline char* Copied(rapidxml::xml_document<>& out, const std::string& text)
{
    return out.allocate_string(text.c_str(), text.size() + 1);
}

inline void WriteChildren(rapidxml::xml_document<>& out, rapidxml::xml_node<>& parent,
                          const rapidxml::xml_node<>& source, const Scope& scope);

/** The copies of `array` (a child of a components or, when `content` says so, an actions node)
    written into `parent`, each with its aliases in force as the builder sets them. */
inline void WriteArray(rapidxml::xml_document<>& out, rapidxml::xml_node<>& parent, const rapidxml::xml_node<>& array,
                       const std::string& content, const Scope& scope)
{
    for (const ui::AliasCopy& copy : ui::ReplaceNodeGetListOfAliasMap(&array, scope.mRecord)) {
        Scope inner = scope;
        ui::OverrideConstants(copy.first, inner.mRecord.mStringConstants);
        for (const auto& [alias, value] : copy.first) {
            inner.mAliases[alias] = inner.mRecord.mStringConstants[alias];
            // In a components copy an alias whose whole value is a number is a number of its
            // expressions too.
            char* end = nullptr;
            const double number = std::strtod(value.c_str(), &end);
            if (content == ui::kElementComponents && !value.empty() && end == value.c_str() + value.size())
                inner.mRecord.mNumericConstants[alias] = number;
        }
        const rapidxml::xml_node<>* unit = copy.second->first_node(content.c_str());
        ui::RequireNode(unit, __FILE__, __LINE__, content);
        WriteChildren(out, parent, *unit, inner);
    }
}

/** `source`'s children written into `parent`: its arrays as their copies, every other element
    with the aliases in force replaced in its attribute values. */
inline void WriteChildren(rapidxml::xml_document<>& out, rapidxml::xml_node<>& parent,
                          const rapidxml::xml_node<>& source, const Scope& scope)
{
    const std::string content = source.name() == ui::kElementActions ? ui::kElementActions : ui::kElementComponents;
    for (const rapidxml::xml_node<>* child = source.first_node(); child != nullptr; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata) {
            parent.append_node(
                out.allocate_node(child->type(), nullptr, Copied(out, Text(child)), 0, child->value_size()));
            continue;
        }
        if (child->type() != rapidxml::node_element)
            continue;
        if (child->name() == ui::kElementArray) {
            WriteArray(out, parent, *child, content, scope);
            continue;
        }
        rapidxml::xml_node<>* element =
            out.allocate_node(rapidxml::node_element, Copied(out, child->name()), nullptr, child->name_size());
        for (const rapidxml::xml_attribute<>* a = child->first_attribute(); a != nullptr; a = a->next_attribute()) {
            const std::string value = ui::ReplaceConstants(Text(a), scope.mAliases);
            element->append_attribute(out.allocate_attribute(Copied(out, a->name()), Copied(out, value),
                                                             a->name_size(), value.size()));
        }
        parent.append_node(element);
        WriteChildren(out, *element, *child, scope);
    }
}

} // namespace Detail

/** The description at `path` with its arrays written out; empty when the file has no
    "rootnode". */
inline std::string Read(const std::string& path)
{
    rapidxml::xml_document<> document;
    std::string buffer;
    const rapidxml::xml_node<>* root = Detail::ui::LoadDescriptionFile(path, document, buffer);
    if (root == nullptr)
        return std::string();
    rapidxml::xml_document<> out;
    Detail::WriteChildren(out, out, document, Detail::Constants(root));
    std::string text;
    rapidxml::print(std::back_inserter(text), out);
    return text;
}

} // namespace ExpandedDescription
