/*
 * Loads a bounds file into a tree of SavedBounds, one node per nested component element, and turns
 * stored positions into whole pixels within a fixed range.
 */
#include "jucevelmoralib/src/DeclarativeUI/BoundsFile.h"

#include <cmath>

#include <rapidxml/rapidxml.hpp>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

constexpr const char* kComponent = "component";

float ReadFloat(const rapidxml::xml_attribute<>* attribute)
{
    return StoredStof(std::string(attribute->value(), attribute->value_size()));
}

void ReadComponent(const rapidxml::xml_node<>* element, SavedBounds& out)
{
    const rapidxml::xml_attribute<>* title = element->first_attribute("title");
    if (title == nullptr)
        HARVEN_THROW("Attribute (title) required not defined");
    out.mTitle.assign(title->value(), title->value_size());
    const rapidxml::xml_attribute<>* x = element->first_attribute("x");
    const rapidxml::xml_attribute<>* y = element->first_attribute("y");
    // A position counts only when both coordinates are present; with just one, mX and mY keep
    // their zeros.
    out.mHasPosition = x != nullptr && y != nullptr;
    if (out.mHasPosition) {
        out.mX = ReadFloat(x);
        out.mY = ReadFloat(y);
    }
    for (const rapidxml::xml_node<>* child = element->first_node(kComponent); child != nullptr;
         child = child->next_sibling(kComponent)) {
        // The child is added first and filled in place. Its reference stays valid because the
        // recursion only grows the child's own list.
        out.mChildren.emplace_back();
        ReadComponent(child, out.mChildren.back());
    }
}

} // namespace

bool ReadBoundsFile(const std::string& path, SavedBounds& out)
{
    out = SavedBounds{};
    rapidxml::xml_document<> document;
    // rapidxml nodes point into the text they were parsed from, so buffer must live as long as
    // root is used.
    std::string buffer;
    const rapidxml::xml_node<>* root = XmlTools::LoadXmlFile(path, document, buffer);
    if (root == nullptr)
        return false;
    if (const rapidxml::xml_node<>* own = root->first_node(kComponent))
        ReadComponent(own, out);
    return true;
}

bool ToSavedPixels(float stored, double scale, int& outPixels)
{
    // For example, 101 at scale 2 gives 50.5 and is stored as 50. The range test comes before the
    // cast, because converting an infinite or too large double to int is undefined.
    const double pixels = static_cast<double>(stored) / scale;
    if (!std::isfinite(pixels) || std::fabs(pixels) > kMaxSavedPosition)
        return false;
    outPixels = static_cast<int>(pixels);
    return true;
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
