// Reading the mapping configuration file of ParamMappingMgr.

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <fstream>
#include <string>

#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "wrapperlib/src/Params/ParamMappingMgr.h"

namespace Velmora
{
namespace WrapperLib
{
namespace
{

// Walks the XML tree recursively and appends one MappingFamily for each param element, with the
// names of the enclosing blocks composed into its own. LoadConfig starts the walk and is where
// every failure ends: the loaders return false or throw, and either stops the whole read. A family
// is stored before its pages are filled, so a failure among its destinations leaves it in
// mFamilies incomplete. Page lists get their full size before any destination is read into them.
const char* const kCategory = "parameters";

/** Bound of a block's repetitions and of a slot page's id: a damaged number must neither run for
    hours nor allocate billions of pages. */
constexpr unsigned long kMaxCount = 1024;

/** std::stoul and std::stoi with the errors' texts the reports name. */
unsigned long ToUnsigned(const std::string& text)
{
    // The standard exceptions are replaced by ones with fixed texts, because what() of the
    // originals differs between standard libraries and ends up in LoadConfig's log.
    try
    {
        // stoul reads "-1" as the largest value; a sign is no count.
        if (text.find('-') != std::string::npos)
            throw std::out_of_range("negative");
        // Parsing stops at the first character that is no digit, so "12x" is read as 12.
        return std::stoul(text);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoul argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoul argument out of range");
    }
}

// Unlike ToUnsigned this accepts a sign, so a dest_slot of "-1" or "-2" means the same as
// "current" or "any".
int ToInt(const std::string& text)
{
    try
    {
        return std::stoi(text);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoi argument out of range");
    }
}

/** An unsigned decimal count below kMaxCount. */
unsigned long ReadCount(const rapidxml::xml_attribute<>& attribute)
{
    const unsigned long value = ToUnsigned(attribute.value());
    // 1023 is the largest accepted value. A larger one is reported with the same text as a number
    // that overflows.
    if (value >= kMaxCount)
        throw std::out_of_range("stoul argument out of range");
    return value;
}

const rapidxml::xml_attribute<>& Required(const rapidxml::xml_node<>* node, const char* name)
{
    const rapidxml::xml_attribute<>* attribute = node->first_attribute(name);
    // The dereference below is valid only because a missing attribute must not get past this call.
    // The returned reference points into the parsed document and lives no longer than it.
    xml_tools::RequireAttribute(attribute, __FILE__, __LINE__, name);
    return *attribute;
}

bool OptionalBool(const rapidxml::xml_node<>* node, const char* name)
{
    const rapidxml::xml_attribute<>* attribute = node->first_attribute(name);
    // An absent attribute counts as true, which matches the defaults of MappingFamily and
    // MappingDestination.
    return attribute == nullptr || xml_tools::ParseBool(attribute, node->name());
}

/** "name" composed under a prefix: the value alone, the prefix alone, or prefix + "_" + value. */
std::string ComposeName(const std::string& prefix, const std::string& value)
{
    if (prefix.empty())
        return value;
    return value.empty() ? prefix : prefix + "_" + value;
}

} // namespace

// Families are appended and mFamilies is not cleared first, so a second call would list them
// twice.
bool ParamMappingMgr::LoadConfig()
{
    const std::string path = Resources::Instance()->GetResourcesFolder() + "/mapping.pref.xml";
    // This only adds a log line; loading is attempted all the same, and its own failure decides
    // the result.
    if (!std::ifstream(path).is_open())
        CLog::Instance()->Log(kCategory, CLog::kLevelInfo, HARVEN_LOG_LOCATION,
                              " Cannot open file : ", path);
    try
    {
        rapidxml::xml_document<> document;
        // rapidxml nodes point into the text they were parsed from, so document and buffer must
        // both outlive the walk below.
        std::string buffer;
        const Node* root = XmlTools::LoadXmlFile(path, document, buffer);
        if (root == nullptr)
        {
            CLog::Instance()->Log(kCategory, CLog::kLevelError, HARVEN_LOG_LOCATION,
                                  " Error on opening mapping XML file : ", path);
            return false;
        }
        return LoadMappedParams(root, std::string());
    }
    catch (const std::exception& error)
    {
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "[XML] Error on parse mapping file ", path, " : ",
                              error.what());
    }
    catch (...)
    {
        // Takes whatever does not derive from std::exception, so that no parse failure leaves this
        // method.
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "[XML] Error on parse mapping file ", path);
    }
    return false;
}

// `prefix` is the composed name of the enclosing blocks, empty at the root. False and exceptions
// both end the read at once, so elements after a faulty one are not looked at.
bool ParamMappingMgr::LoadMappedParams(const Node* node, const std::string& prefix)
{
    for (const Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are nodes too and carry no name attribute.
        if (child->type() != rapidxml::node_element)
            continue;
        const rapidxml::xml_attribute<>* nameAttribute = child->first_attribute("name");
        // This applies to every element at this level, also to kinds that are otherwise ignored.
        // An empty name is accepted and adds nothing to the prefix.
        if (nameAttribute == nullptr)
            HARVEN_THROW(std::string("Attribute (") + child->name() + ") required not defined");
        const std::string name = ComposeName(prefix, nameAttribute->value());
        const std::string element = child->name();

        if (element == "block")
        {
            const unsigned long count = ReadCount(Required(child, "nbblock"));
            // The children are read once per repetition. A block "macro" with a count of 3 and a
            // param "dest" gives macro1_dest, macro2_dest and macro3_dest; with a count of 1 it
            // gives macro_dest, and with 0 nothing.
            for (unsigned long repetition = 1; repetition <= count; ++repetition)
                if (!LoadMappedParams(child, count >= 2 ? name + std::to_string(repetition) : name))
                    return false;
        }
        else if (element == "param")
        {
            const bool hasInstrument = child->first_node("instrument") != nullptr;
            const bool hasSlot = child->first_node("slot") != nullptr;
            const bool hasDest = child->first_node("dest") != nullptr;
            // The kind of children decides how the pages are laid out, so a mixture or none is
            // refused, before anything is stored.
            if (int(hasInstrument) + int(hasSlot) + int(hasDest) != 1)
            {
                CLog::Instance()->Log(kCategory, CLog::kLevelError,
                                      HARVEN_LOG_LOCATION, " Mapping ", name,
                                      ": a param needs exactly one kind of children: dest, instrument or slot");
                return false;
            }
            MappingFamily family;
            family.mName = name;
            family.mKind = hasInstrument ? MappingFamily::kKindInstrument
                                         : (hasSlot ? MappingFamily::kKindSlot : MappingFamily::kKindDest);
            family.mDefaultMapping = OptionalBool(child, "default_mapping");
            const std::string destSlot = Required(child, "dest_slot").value();
            // "current" becomes -1, "any" becomes -2 and "1" becomes 1; text that is no number
            // throws and ends the read.
            family.mDestSlot = destSlot == "current" ? MappingFamily::kDestSlotCurrent
                                                     : (destSlot == "any" ? MappingFamily::kDestSlotAny
                                                                          : ToInt(destSlot));
            family.mAllowEmpty = OptionalBool(child, "allow_empty");
            for (std::size_t slot = 0; slot < family.mPrefixes.size(); ++slot)
            {
                const std::string attribute = "prefix_slot" + std::to_string(slot);
                if (const auto* prefixAttribute = child->first_attribute(attribute.c_str()))
                    family.mPrefixes[slot] = prefixAttribute->value();
            }
            mFamilies.push_back(family);
            // The reference stays valid because the loaders below do not add to mFamilies; an
            // insertion could move its elements.
            MappingFamily& stored = mFamilies.back();
            bool read = false;
            if (stored.mKind == MappingFamily::kKindInstrument)
                read = LoadInstrumentMappings(child, stored);
            else if (stored.mKind == MappingFamily::kKindSlot)
                read = LoadSlotMappings(child, stored);
            else
            {
                stored.mPages.resize(1);
                read = LoadDestinations(child, stored, 0);
            }
            if (!read)
                return false;
        }
    }
    return true;
}

bool ParamMappingMgr::LoadDestinations(const Node* node, MappingFamily& family, std::size_t page)
{
    // An instrument identifier of 20 or more ends up here, and the exception stops the read
    // instead of writing past the pages.
    if (page >= family.mPages.size())
        throw std::out_of_range("invalid vector<T> subscript");
    std::vector<MappingDestination>& destinations = family.mPages[page];
    // If the same page is listed twice, the later list replaces the earlier one.
    destinations.clear();
    for (const Node* dest = node->first_node("dest"); dest != nullptr; dest = dest->next_sibling("dest"))
        destinations.push_back({Required(dest, "name").value(), OptionalBool(dest, "selectable")});
    // A page element without any dest counts as a fault, not as an empty page.
    return !destinations.empty();
}

bool ParamMappingMgr::LoadInstrumentMappings(const Node* param, MappingFamily& family)
{
    // Instruments that the param does not list keep an empty page.
    family.mPages.assign(kNbInstrumentPages, {});
    for (const Node* instrument = param->first_node("instrument"); instrument != nullptr;
         instrument = instrument->next_sibling("instrument"))
    {
        const std::uint32_t index = JuceVelmoraLib::GetInstrumentIdFromName(Required(instrument, "name").value());
        // False means that the instrument element holds no dest; an identifier outside the pages
        // throws instead.
        if (!LoadDestinations(instrument, family, index))
        {
            CLog::Instance()->Log(kCategory, CLog::kLevelError, "[XML] Mapping : instrument ",
                                  JuceVelmoraLib::GetInstrumentName(index), " not found.");
            return false;
        }
    }
    return true;
}

bool ParamMappingMgr::LoadSlotMappings(const Node* param, MappingFamily& family)
{
    // The first pass finds the highest id, so that the pages exist before the second pass fills
    // them. Ids 0 and 2 give three pages, with page 1 left empty. ReadCount limits the list to
    // 1024 pages.
    std::size_t pages = 0;
    for (const Node* slot = param->first_node("slot"); slot != nullptr; slot = slot->next_sibling("slot"))
        pages = std::max<std::size_t>(pages, ReadCount(Required(slot, "id")) + 1);
    family.mPages.assign(pages, {});
    for (const Node* slot = param->first_node("slot"); slot != nullptr; slot = slot->next_sibling("slot"))
        if (!LoadDestinations(slot, family, ReadCount(Required(slot, "id"))))
            return false;
    return true;
}

} // namespace WrapperLib
} // namespace Velmora
