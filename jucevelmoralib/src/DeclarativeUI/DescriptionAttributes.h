#pragma once
// Holds a GUI description to the attribute names its readers declare (AttributeNames): the
// builder's sections, the element table's rows, the shared-component and action tables, and the
// nested elements each reader reads itself. Readers ignore unknown attributes at run time; this
// check is how a misspelt attribute is found.

#include <set>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/AttributeNames.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

/** One attribute a description writes that no reader of its element takes, or (attribute empty)
    an element whose reader declares no list. */
struct UnknownAttribute
{
    std::string element; ///< the element's path from the document's root ("rootnode/components/knob")
    std::string attribute;
    int line = 0; ///< 1-based, 0 when the text was not given
};

/** Declares a section of "rootnode" that a reader outside the builder reads itself. */
void DeclareRootSection(const std::string& element, AttributeNames names);

/** Every unknown attribute of the document under `root`: a description ("rootnode"), or a
    look-and-feel or skin file. `text` (the parsed buffer's start) gives line numbers; `alsoTaken`
    are names a caller reads itself (a test fixture's expected outcome). */
std::vector<UnknownAttribute> CheckDescriptionAttributes(const rapidxml::xml_node<>* root, const char* text = nullptr,
                                                         const std::set<std::string>& alsoTaken = {});

/** The names every declared list of the tables holds: what a predefined style may carry. */
std::set<std::string> AllDeclaredAttributeNames();

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
