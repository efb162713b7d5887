/*
 * Turns an instrument's XML contents file into parameter descriptors. Parse reads the version, the
 * engine libraries, the shared item lists and then the vst and internal lists. For each list
 * ReadParamsTags expands nested blocks into flat entries, ReadParam fills one descriptor,
 * FindOnParams links names to ids and StoreParamDescriptors moves the entries into the
 * instrument's set. The order matters: parameters refer by name to processors and item lists,
 * which must be known by then. Errors in the file travel as exceptions up to Parse, which logs
 * them and returns kParseError.
 */
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "basictools/Timing.h"
#include "basictools/XmlTools.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

namespace Velmora::WrapperLib {

namespace {

constexpr const char* kLocation = "wrapperlib/src/VelmoraProcessor/ContentLoader";
constexpr const char* kCategory = "description";

using Node = rapidxml::xml_node<>;
using Attribute = rapidxml::xml_attribute<>;

#define CONTENT_THROW(message) HARVEN_THROW_AT((message), kLocation)

// rapidxml gives a name as pointer and length, and its parse flags decide whether a terminator
// follows; hence the explicit size.
std::string NameOf(const Node* node)
{
    return std::string(node->name(), node->name_size());
}

std::string ValueOf(const Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

/** The attribute's value; throws "Attribute (name) required not defined" when it is absent. */
std::string Required(const Node* element, const char* name)
{
    // ValueOf dereferences the attribute, so the check that throws on null has to come before it.
    const Attribute* attribute = element->first_attribute(name);
    xml_tools::RequireAttribute(attribute, kLocation, __LINE__, name);
    return ValueOf(attribute);
}

/** The attributes of one element, asked for by name many times: most names asked for are
    absent, and a set of keys (length, first and last character) of the present ones answers
    those without walking the attributes. */
class AttributeIndex
{
public:
    // Sets one bit of a 64-bit mask for each attribute present. The mask is built once, so an
    // attribute added to the element later would not be found.
    explicit AttributeIndex(const Node* element) : mElement(element)
    {
        for (const Attribute* a = element->first_attribute(); a != nullptr; a = a->next_attribute())
            mKeys |= Key(a->name(), a->name_size());
    }

    /** The element's first attribute `name`, or null. */
    const Attribute* Find(const char* name) const
    {
        // A clear bit proves that the name is absent. A set bit may come from another name with
        // the same key, so the element is still searched.
        const std::size_t size = std::strlen(name);
        return (mKeys & Key(name, size)) == 0 ? nullptr : mElement->first_attribute(name, size);
    }

private:
    static std::uint64_t Key(const char* name, std::size_t size)
    {
        // Maps a name to a bit from 0 to 63. "unit" gives 4 * 7 + 117 * 3 + 116 = 495, and 495 &
        // 63 is 47. An empty name takes bit 0 because it has no first or last character to read.
        const std::size_t bit = size == 0 ? 0
                                          : (size * 7 + static_cast<unsigned char>(name[0]) * 3 +
                                             static_cast<unsigned char>(name[size - 1])) & 63;
        return std::uint64_t{1} << bit;
    }

    const Node* mElement;
    std::uint64_t mKeys = 0;
};

/** Lenient decimal integer: leading blanks and a sign, up to the first non-digit; no digit gives
    0; beyond 32 bits saturates. */
std::int32_t ReadInt(const std::string& text)
{
    // Read in 64 bits and then clamped: "12ab" gives 12 and "3000000000" gives 2147483647.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

/** Strict decimal integer, as std::stoi reads it; the exceptions name the attribute and the
    element, so that the parse's log line says where the number is wrong. */
std::int32_t ReadStrictInt(const std::string& text, const char* attribute, const std::string& element)
{
    try {
        // std::stoi stops at the first non-digit, so "12x" is still read as 12; only text without
        // a leading number or a value beyond int is refused.
        return std::stoi(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(std::string("Invalid number for attribute ") + attribute + " in node " + element +
                                    ": '" + text + "'");
    } catch (const std::out_of_range&) {
        throw std::out_of_range(std::string("Number out of range for attribute ") + attribute + " in node " +
                                element + ": '" + text + "'");
    }
}

/** Strict unsigned 32-bit integer: a leading minus negates modulo 2^32 ("-1" is 4294967295);
    only a magnitude beyond 32 bits is out of range. */
std::uint32_t ReadStrictUnsigned(const std::string& text, const char* attribute, const std::string& element)
{
    std::size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
        negative = text[position++] == '-';
    std::uint64_t magnitude = 0;
    std::size_t digits = 0;
    for (; position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])); ++position, ++digits) {
        // Testing the bound after each digit keeps the 64-bit sum from overflowing however long
        // the text is: before a step the magnitude is at most 4294967295.
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[position] - '0');
        if (magnitude > UINT32_MAX)
            throw std::out_of_range(std::string("Number out of range for attribute ") + attribute + " in node " +
                                    element + ": '" + text + "'");
    }
    if (digits == 0)
        throw std::invalid_argument(std::string("Invalid number for attribute ") + attribute + " in node " + element +
                                    ": '" + text + "'");
    const auto value = static_cast<std::uint32_t>(magnitude);
    // Unsigned subtraction wraps by definition, so the negation is valid for each 32-bit value, 0
    // included.
    return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

/** Decimal floating-point number in double precision, in C form whatever the process's locale;
    nothing readable gives 0. */
double ReadDouble(const std::string& text)
{
    return NumberText::ReadLeading(text.c_str());
}

float ReadFloat(const std::string& text)
{
    return static_cast<float>(ReadDouble(text));
}

bool ReadBool(const Attribute* attribute, const std::string& element)
{
    return xml_tools::ReadBoolAttribute(attribute, element);
}

/** prefix + separator + name, or the prefix alone for an empty name, or the name alone without
    prefix. */
std::string JoinName(const std::string& prefix, const std::string& separator, const std::string& name)
{
    if (prefix.empty())
        return name;
    return name.empty() ? prefix : prefix + separator + name;
}

/** Room for `count` more entries (no more than a list may hold). A reallocation copies every
    descriptor held (their values have no cheap move), so the room is made at once, still at least
    doubling the capacity. */
void MakeRoom(ContentLoader::Entries& entries, std::size_t count)
{
    // The cap keeps a huge repeat count in the file from reserving memory for entries that the
    // list limit would refuse anyway.
    const std::size_t needed = entries.size() + std::min<std::size_t>(count, ContentLoader::kMaxParamsPerList);
    // With 100 entries in a capacity of 100, asking for 10 more reserves 200 rather than 110, so
    // repeated small requests do not copy the list each time.
    if (needed > entries.capacity())
        entries.reserve(std::max(needed, 2 * entries.capacity()));
}

// The position in this table is the internal index a parameter must have in the contents file, so
// "PluginEnabled" must be 0 and "CPU" 5. The three index constants below point into the same order
// and must change with it.
constexpr const char* kMandatoryInternalNames[] = {
    "PluginEnabled",
    "MIDI Assign",
    "CurrentParamIdSelectedForMidiCCAssignment",
    "MIDI Channel",
    "ParamIdMidiAssignmentChanged",
    "CPU",
};
constexpr std::uint32_t kMidiChannelIndex = 3;
constexpr std::uint32_t kMidiAssignmentChangedIndex = 4;
constexpr std::uint32_t kCpuIndex = 5;
// The entry for all channels plus the 16 single channels.
constexpr std::size_t kMidiChannelItems = 17;
constexpr std::int64_t kMidiAssignmentSize = 16;
constexpr std::size_t kMaxItemTextBytes = 256;
constexpr int kKeyboardKeys = 128;
constexpr std::size_t kMaxItems = 65536; ///< items of one discrete parameter or item list
// Used for each of the two kinds of mapping parameter, so the internal list gains 40 entries.
constexpr int kMappingParamsPerKind = 20;

const std::string kTransmitHint =
    " shoud be transmitted to the processor : add attribute processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"";

} // namespace

ContentLoader::ContentLoader(std::uint32_t instrumentIndex) : mInstrumentIndex(instrumentIndex) {}

// Looks the set up at each call instead of keeping a reference, which a later resize of the shared
// array could leave dangling.
InstrumentParamDesc& ContentLoader::GetInstrumentParamDesc() const
{
    return InstrumentParamDescArray::Instance()->At(mInstrumentIndex);
}

// Returns kParseOk only when the file was read and the mandatory internal parameters were
// accepted. A failure does not take back what was stored before it: the version, the processors or
// a finished vst list stay in place.
std::int32_t ContentLoader::Parse()
{
    InstrumentParamDescArray* descriptors = InstrumentParamDescArray::Instance();
    // Makes the index valid before GetInstrumentParamDesc is first called; index 3 with two sets
    // present grows the array to 4.
    if (mInstrumentIndex >= descriptors->GetCount())
        descriptors->Resize(std::size_t(mInstrumentIndex) + 1);

    CLog* log = CLog::Instance();
    if (mPath.empty()) {
        log->Log(kCategory, CLog::kLevelNotice, "[XML] File not initialized, unlock and exit.");
        return kParseError;
    }
    log->Log(kCategory, CLog::kLevelNotice, "Parsing processor contents file ", mPath);

    try {
        // The nodes point into these two locals, so mRoot is valid only inside this block. Each
        // way out sets it back to null for that reason.
        rapidxml::xml_document<> document;
        std::string buffer;
        mRoot = XmlTools::LoadXmlFile(mPath, document, buffer);
        if (mRoot == nullptr)
            CONTENT_THROW("Node (rootnode) required not defined ");

        InstrumentParamDesc& set = GetInstrumentParamDesc();
        std::int32_t major = 0;
        std::int32_t minor = 0;
        std::int32_t patch = 0;
        xml_tools::ReadVersion(mRoot, major, minor, patch);
        set.SetVersion(static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor),
                       static_cast<std::uint8_t>(patch));
        const Attribute* generated = mRoot->first_attribute("instrument_version_generated");
        set.SetGeneratedVersion(generated != nullptr ? ValueOf(generated) : std::string());

        // Only the contents file of instrument 0 declares engine libraries; the parameters of
        // other instruments find them by name in the shared ProcessorDescriptors.
        if (mInstrumentIndex == 0) {
            const Node* first = mRoot->first_node("processor");
            // First and last being the same node means there is exactly one processor, which then
            // counts as the main one unless its is_main says otherwise.
            const bool onlyProcessor = first != nullptr && first == mRoot->last_node("processor");
            for (const Node* processor = first; processor != nullptr; processor = processor->next_sibling("processor"))
                ReadProcessor(processor, onlyProcessor);
        }

        mItemLists.clear();
        for (const Node* list = mRoot->first_node("item_list"); list != nullptr; list = list->next_sibling("item_list")) {
            const std::string name = Required(list, "name");
            if (mItemLists.count(name) != 0)
                CONTENT_THROW("Duplicated Item List name " + name);
            ParamDescriptor items;
            // The lists read so far are passed in, so an item list may refer to one that stands
            // above it in the file. A reference to itself or to a later list throws.
            ReadDiscreteParamsAttributes(list, mItemLists, items);
            // Only texts and values are kept; a default_item on a shared list has no effect on the
            // parameters that use it.
            mItemLists[name] = ItemList{std::move(items.mItemTexts), std::move(items.mItemValues)};
        }

        ReadParamLists();
        mRoot = nullptr;
    } catch (const std::exception& error) {
        mRoot = nullptr;
        log->Log(kCategory, CLog::kLevelError, "[XML] Error on parse file ", mPath, " : ", error.what());
        return kParseError;
    } catch (...) {
        mRoot = nullptr;
        log->Log(kCategory, CLog::kLevelError, "[XML] Error on parse file ", mPath);
        return kParseError;
    }

    // Runs for each instrument once both lists are stored, whereas the reserved parameters below
    // are added for instrument 0 alone.
    MapVst3MidiControllers();

    log->Log(kCategory, CLog::kLevelInfo, "[XML] Check Internal Params Mandatory.");
    if (!CheckInternalVelmoraMandatoryParameterDescriptors()) {
        log->Log(kCategory, CLog::kLevelNotice, "[XML] CheckInternalVelmoraMandatoryParameterDescriptors failed, exit.",
                 mPath);
        return kParseError;
    }
    log->Log(kCategory, CLog::kLevelInfo, "[XML] Init Vst Reserved parameters.");
    if (mInstrumentIndex == 0)
        InitVSTVelmoraReservedParameterDescriptors();
    log->Log(kCategory, CLog::kLevelInfo, "[XML] Init Vst Reserved parameters done.");
    return kParseOk;
}

// Registers one engine library. With libpath64 "engines" and libname "synth" the path becomes
// "engines/synth.so".
void ContentLoader::ReadProcessor(const rapidxml::xml_node<>* element, bool onlyProcessor)
{
    const std::string instance = Required(element, "instance");
    const std::string libName = Required(element, "libname");
    Required(element, "libpath"); // required by the format, not used
    const std::string libPath64 = Required(element, "libpath64");

    // The engine library beside its folder, with this platform's separator and extension.
    const std::string libraryPath = libPath64 + "/" + libName + ".so";
    // A sole processor is main by default; an explicit is_main overrides this in both directions.
    bool isMain = onlyProcessor;
    if (const Attribute* main = element->first_attribute("is_main"))
        isMain = ReadBool(main, instance);

    ProcessorDescriptors* processors = ProcessorDescriptors::Instance();
    // A repeated instance name ends the parse, because parameters select their processor by that
    // name. A refused Add below is only logged, and the parse goes on.
    if (processors->HasProcessor(instance))
        CONTENT_THROW("Duplicate processor name " + instance);
    if (!processors->Add(libraryPath, instance, isMain))
        CLog::Instance()->Log(kCategory, CLog::kLevelError, "processor descriptor could not be added",
                              HARVEN_LOG_NAMED_VALUE("instance_name", instance));
    CLog::Instance()->Log(kCategory, CLog::kLevelInfo, "Processor : id=", instance, ", name=", libraryPath);
}

// Handles the vst list completely, storing included, before it starts on the internal one. Each of
// the two nodes must appear exactly once under the root.
void ContentLoader::ReadParamLists()
{
    InstrumentParamDesc& set = GetInstrumentParamDesc();
    // Shared by both lists, so an internal parameter cannot reuse the name of a host-visible one.
    std::set<std::string> names;

    struct List
    {
        const char* mKind;
        const char* mDuplicateMessage;
        const char* mDuplicateIdMessage;
        const char* mTiming;
    };
    const List lists[] = {
        {"vst", "Only one vst node is allowed", "Duplicate vst param id ", "Params Vst : Read"},
        {"internal", "Only one internal node is allowed", "Duplicate internal param id ", "Params Internal : Read"},
    };
    for (const List& list : lists) {
        const bool vst = std::strcmp(list.mKind, "vst") == 0;
        const Node* element = mRoot->first_node(list.mKind);
        if (element == nullptr)
            CONTENT_THROW(std::string("Node (") + list.mKind + ") required not defined ");
        if (element->next_sibling(list.mKind) != nullptr)
            CONTENT_THROW(list.mDuplicateMessage);

        // Each list has an id space of its own starting at 0, so nothing of the previous list may
        // remain here.
        mParamMap.clear();
        mEntries.clear();
        {
            CTiming timing(list.mTiming, true);
            // Count what the loader adds to the list too.
            mListEntries = vst ? (mInstrumentIndex == 0 ? InstrumentParamDesc::kNbMidiCCHelpers + 1 : 0)
                               : 2 * kMappingParamsPerKind;
            mEntries = ReadParamsTags(element, mItemLists, list.mKind, "", "", true);
            // Must come before the ids are assigned below, so that the added parameters take part
            // in the duplicate and contiguity checks like the ones from the file.
            if (!vst)
                AddMappingParamDescriptors(mEntries);
            for (std::size_t index = 0; index < mEntries.size(); ++index) {
                const std::int32_t given = mEntries[index].first;
                // An entry marked -1 takes the number of ids assigned so far, which equals its
                // position, since each earlier entry added exactly one id. After entries with ids
                // 0 and 1 it becomes 2; a later entry that states 2 is then refused as a
                // duplicate.
                const std::int32_t id = given == -1 ? static_cast<std::int32_t>(mParamMap.size()) : given;
                if (!mParamMap.emplace(id, index).second)
                    CONTENT_THROW(list.mDuplicateIdMessage + std::to_string(id));
            }
            // Has to precede StoreParamDescriptors, which moves the descriptors out of mEntries
            // and clears the id map.
            FindOnParams(vst);
        }
        // For instrument 0 the room includes the MIDI helper parameters, which are added only
        // after the whole file is read.
        if (vst)
            set.ReserveVstDescriptors(mParamMap.size() + (mInstrumentIndex == 0 ? InstrumentParamDesc::kNbMidiCCHelpers + 1 : 0));
        else
            set.ReserveInternalDescriptors(mParamMap.size());
        StoreParamDescriptors(vst, names);
    }

    CLog* log = CLog::Instance();
    log->Log(kCategory, CLog::kLevelNotice, "[XML] Parse file OK");
    log->Log(kCategory, CLog::kLevelNotice, "[XML] Nb Vst      Params = ", set.GetNbVstParams());
    log->Log(kCategory, CLog::kLevelNotice, "[XML] Nb Internal Params = ", set.GetNbInternalParams());
}

// Flattens one level of the XML tree in document order and calls itself for each block instance.
// Ids in the result are relative to this level; the calling level shifts them by its block's base.
// `separator` says whether a "_" stands between prefix and name, and a " " between their display
// forms.
ContentLoader::Entries ContentLoader::ReadParamsTags(const rapidxml::xml_node<>* element,
                                                     const ItemListMap& itemLists, const std::string& kind,
                                                     const std::string& prefix, const std::string& displayPrefix,
                                                     bool separator)
{
    CLog::Instance()->Log(kCategory, CLog::kLevelInfo, "ReadParamsTags ", NameOf(element), ", inBlockNodeName:", prefix);
    Entries entries;
    // Counts blocks as one child each; their expanded size is reserved once the first instance is
    // known.
    std::size_t children = 0;
    for (const Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
        ++children;
    MakeRoom(entries, children);
    for (const Node* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        const std::string childName = NameOf(child);
        if (childName == "param") {
            // The identifiers of a list are those of one instrument slot: refuse a list that
            // cannot fit before its expansion runs away.
            if (++mListEntries > kMaxParamsPerList)
                CONTENT_THROW("Too many parameters in list " + kind + ": at most " +
                              std::to_string(kMaxParamsPerList) + " with those the loader adds");
            entries.push_back(ReadParam(child, itemLists, kind, prefix, displayPrefix, separator));
            continue;
        }
        if (childName != "block")
            CONTENT_THROW("Node not enabled " + childName + " under parent " + NameOf(element));

        const std::string name = Required(child, "name");
        const Attribute* displayAttribute = child->first_attribute("display_name");
        const std::string paramId = Required(child, "paramid");
        // The lenient reader turns text without digits into 0, and a count of 0 or less leaves the
        // loop below without any instance.
        const std::int32_t nbBlock = ReadInt(Required(child, "nbblock"));
        const Attribute* firstAttribute = child->first_attribute("firstblock");
        const std::uint32_t firstBlock =
            firstAttribute != nullptr ? ReadStrictUnsigned(ValueOf(firstAttribute), "firstblock", name) : 1;
        const Attribute* underscoreAttribute = child->first_attribute("underscore");
        const bool underscore = underscoreAttribute != nullptr ? ReadBool(underscoreAttribute, "block") : true;
        // "next" starts the block after the entries this level has collected so far; a number
        // places it explicitly.
        const std::int64_t base =
            paramId == "next" ? static_cast<std::int64_t>(entries.size()) : static_cast<std::int64_t>(ReadInt(paramId));

        for (std::int32_t k = 0; k < nbBlock; ++k) {
            // Override attributes are numbered from 1 whatever firstblock says. For "Osc" with
            // nbblock 2 and firstblock 3 the names are Osc3 and Osc4, while the overrides are
            // block1_name and block2_name.
            const std::string ordinal = std::to_string(k + 1);
            // A block with a single instance gets no number. The sum is unsigned, so a firstblock
            // of "-1" numbers the instances 4294967295, 0, 1 and so on.
            const std::string suffix = nbBlock == 1 ? std::string() : std::to_string(std::uint32_t(k) + firstBlock);
            const Attribute* nameAttribute = child->first_attribute(("block" + ordinal + "_name").c_str());
            // An override replaces the whole name, number included.
            const std::string instanceName = nameAttribute != nullptr ? ValueOf(nameAttribute) : name + suffix;
            const Attribute* displayNameAttribute =
                child->first_attribute(("block" + ordinal + "_displayname").c_str());
            std::string instanceDisplay;
            if (displayNameAttribute != nullptr)
                instanceDisplay = ValueOf(displayNameAttribute);
            else if (displayAttribute != nullptr)
                instanceDisplay = ValueOf(displayAttribute) + suffix;
            else
                instanceDisplay = instanceName;

            // `separator` joins this block to what encloses it, while the block's own `underscore`
            // is passed down for its children: "Osc1" and "Env" give "Osc1_Env" or "Osc1Env".
            const std::string innerPrefix =
                prefix.empty() ? instanceName : prefix + (separator ? "_" : "") + instanceName;
            const std::string innerDisplay =
                displayPrefix.empty() ? instanceDisplay : displayPrefix + (separator ? " " : "") + instanceDisplay;
            // The children are read again for each instance, because names and IDX_ references
            // depend on the instance's prefix.
            Entries inner = ReadParamsTags(child, itemLists, kind, innerPrefix, innerDisplay, underscore);
            if (inner.empty())
                break; // the same children every instance: the remaining ones are empty too
            const std::int64_t stride = static_cast<std::int64_t>(inner.size());
            // From the first instance on, the size of the whole block is known, so the room for
            // all of them is made in one step.
            if (k == 0)
                MakeRoom(entries, inner.size() * static_cast<std::size_t>(nbBlock));
            for (Entry& entry : inner) {
                // Shifts a relative id to its place: with base 10 and three children numbered 0 to
                // 2, the second instance (k = 1) gets 13 to 15. An entry marked -1 stays so and is
                // numbered by its position in ReadParamLists.
                if (entry.first != -1)
                    entry.first = static_cast<std::int32_t>(base + entry.first + k * stride);
                entries.push_back(std::move(entry));
            }
        }
    }
    return entries;
}

// Replaces each "IDX_<block>" in `value` with the number that follows that block's name in
// `fullName`, plus `offset`. For the parameter "Osc3_Level", "Env_IDX_Osc_Amount" becomes
// "Env_3_Amount" with offset 0. Text without the marker comes back unchanged.
std::string ContentLoader::ExpandBlockIndex(const std::string& value, const std::string& fullName,
                                            std::int32_t offset)
{
    static const std::string kIdx = "IDX_";
    std::string result = value;
    std::size_t position = result.find(kIdx);
    while (position != std::string::npos) {
        const std::size_t tokenStart = position + kIdx.size();
        // The block name ends at the next "_" or the next marker, whichever comes first. npos is
        // the largest value, so the minimum picks the one that exists.
        const std::size_t end = std::min(result.find('_', tokenStart), result.find(kIdx, tokenStart));
        const std::string token = result.substr(tokenStart, end == std::string::npos ? std::string::npos : end - tokenStart);
        if (token.empty())
            CONTENT_THROW("Empty block name in '" + value + "' for parameter " + fullName);

        // Looks for an occurrence of the block name that is followed by digits. In "OscMix_Osc2"
        // the first "Osc" is skipped and the second gives "2".
        std::size_t found = fullName.find(token);
        std::string digits;
        while (true) {
            if (found == std::string::npos)
                CONTENT_THROW("Couldn't find idx in block " + token + " for parameter " + fullName);
            std::size_t digitEnd = found + token.size();
            while (digitEnd < fullName.size() && std::isdigit(static_cast<unsigned char>(fullName[digitEnd])))
                ++digitEnd;
            digits = fullName.substr(found + token.size(), digitEnd - found - token.size());
            // An occurrence at the very end of the name also stops the search; its empty digits
            // make std::stoi throw, which is reported below as a bad index.
            if (!digits.empty() || found + token.size() == fullName.size())
                break;
            found = fullName.find(token, found + 1);
        }

        std::int64_t number = 0;
        try {
            // The offset is added in 64 bits, so it cannot overflow for the largest index
            // std::stoi returns.
            number = static_cast<std::int64_t>(std::stoi(digits)) + offset;
        } catch (const std::exception&) {
            CONTENT_THROW("Bad block index for parameter " + fullName + ": " + digits);
        }
        const std::string replacement = std::to_string(number);
        result.replace(position, kIdx.size() + token.size(), replacement);
        // Goes on after the inserted number, so replaced text is not scanned again.
        position = result.find(kIdx, position + replacement.size());
    }
    return result;
}

// Turns each on_param name into an id. The name must belong to the same list, because ids of the
// two lists are kept apart. The search runs through the whole list, but only for parameters that
// name another one.
void ContentLoader::FindOnParams(bool vstList)
{
    for (const auto& [id, index] : mParamMap) {
        ParamDescriptor& descriptor = mEntries[index].second;
        if (descriptor.mOnParamName.empty())
            continue;
        const std::string& onName = descriptor.mOnParamName;
        const auto on = std::find_if(mParamMap.begin(), mParamMap.end(),
                                     [&](const auto& other) { return mEntries[other.second].second.mName == onName; });
        if (on == mParamMap.end())
            CONTENT_THROW("Param " + descriptor.mName + ": on_param " + descriptor.mOnParamName + " not in its list");
        // The map holds plain indices; an internal parameter's public id also carries the internal
        // flag bit.
        descriptor.mOnParamId = vstList ? on->first : static_cast<std::int32_t>(InternalParamIds::kInternalParamFlag | on->first);
    }
}

// Moves the entries into the set in id order, so that the index a descriptor gets there equals its
// id in the file.
void ContentLoader::StoreParamDescriptors(bool vstList, std::set<std::string>& names)
{
    InstrumentParamDesc& set = GetInstrumentParamDesc();
    bool automatableRunEnded = false;
    std::uint32_t previous = 0; // the set's index of the VST descriptor stored last
    for (std::size_t i = 0; i < mParamMap.size(); ++i) {
        // The map holds as many distinct ids as the loop has steps, so one index not found means a
        // gap: with ids 0, 1 and 3 the lookup of 2 fails.
        const auto found = mParamMap.find(static_cast<std::int32_t>(i));
        if (found == mParamMap.end())
            CONTENT_THROW("internal ids are not starting at zero or contiguous");
        // Each entry is stored once, so it moves into the set rather than being copied.
        ParamDescriptor& descriptor = mEntries[found->second].second;
        // Has to run before the descriptor is moved into the set, since the name goes with it.
        if (!names.insert(descriptor.mName).second)
            CONTENT_THROW("Parameter " + descriptor.mName + " already existing.");
        if (!vstList) {
            set.AddInternalDescriptor(std::move(descriptor));
            continue;
        }
        // Automatable parameters must form one run at the start of the vst list. The first one
        // that cannot be automated ends the run, and an automatable one after it is refused.
        if ((descriptor.mVstFlags & ParamDescriptor::kVstCanAutomate) == 0) {
            automatableRunEnded = true;
        } else if (automatableRunEnded) {
            CONTENT_THROW("Parameter " + descriptor.mName + " can't be automatable because the previous parameter (" +
                          set.GetDescriptor(previous).mName + ") is non automatable.");
        }
        set.AddVstDescriptor(std::move(descriptor), false);
        previous = set.GetNbVstParams() - 1;
    }
    // The moved-from entries are released now: the loader lives on through its caller's start.
    Entries().swap(mEntries);
    mParamMap.clear();
}

// Appends "__Mapped__0" to "__Mapped__19" and "__HW_Mapped__0" to "__HW_Mapped__19" to the
// internal list. Each starts as four data bytes holding -1, the unmapped state, and is saved with
// states and presets.
bool ContentLoader::AddMappingParamDescriptors(Entries& entries)
{
    const char* const kinds[] = {"__Mapped__", "__HW_Mapped__"};
    const std::int32_t unmapped = -1;
    for (const char* kind : kinds) {
        for (int i = 0; i < kMappingParamsPerKind; ++i) {
            ParamDescriptor descriptor;
            descriptor.mName = kind + std::to_string(i);
            descriptor.mData.SetData(&unmapped, sizeof(unmapped));
            descriptor.mFlags = ParamDescriptor::kSavedInState | ParamDescriptor::kSavedInPreset;
            descriptor.mIsMappingParam = true;
            // The id is the current length of the list, which fits as long as the file's own ids
            // run from 0 without gaps: after 10 entries, the added ones take 10 to 49.
            entries.emplace_back(static_cast<std::int32_t>(entries.size()), std::move(descriptor));
        }
    }
    return true;
}

bool ContentLoader::InitVSTVelmoraReservedParameterDescriptors()
{
    GetInstrumentParamDesc().AddMidiHelperParams();
    return true;
}

void ContentLoader::MapVst3MidiControllers()
{
    GetInstrumentParamDesc().BindMidiControllerParams();
}

// Fills one descriptor from a param element. Several steps build on earlier ones: the data type
// must be set before the macro name check, the normal presentation before the copy made for
// on_param, and the preference flags before the single flag attributes that may override them.
ContentLoader::Entry ContentLoader::ReadParam(const rapidxml::xml_node<>* element, const ItemListMap& itemLists,
                                              const std::string& kind, const std::string& prefix,
                                              const std::string& displayPrefix, bool separator)
{
    const bool internal = kind == "internal";
    ParamDescriptor d;
    const AttributeIndex attributes(element);
    auto attribute = [&attributes](const char* name) { return attributes.Find(name); };

    const std::string plainName = Required(element, "name");
    // With prefix "Osc1" the name "Level" becomes "Osc1_Level", or "Osc1Level" when the enclosing
    // block turned the separator off.
    const std::string fullName = JoinName(prefix, separator ? "_" : "", plainName);
    d.mName = fullName;
    // Unlike the name, the display form is joined with a blank here whatever `separator` says.
    const Attribute* display = attribute("display_name");
    d.mDisplayName = JoinName(displayPrefix, " ", display != nullptr ? ValueOf(display) : plainName);

    const std::string instance = Required(element, "processor_instance");
    const auto& processor = ProcessorDescriptors::Instance()->FindByName(instance);
    // FindByName answers an unknown instance with a descriptor whose id is -1.
    if (processor.mProcessorId == -1)
        CONTENT_THROW("Processor name not defined " + instance);
    d.mProcessorIndex = processor.mProcessorId;

    // A parameter without this attribute counts as transmitted, and a transmitted one must say
    // under which name the engine knows it.
    const Attribute* transmitted = attribute("transmittedtoprocessor");
    if (transmitted == nullptr || ReadBool(transmitted, fullName)) {
        const Attribute* engineName = attribute("processor_paramname");
        if (engineName == nullptr)
            CONTENT_THROW("Param " + fullName +
                          "] A ProcessorParamName is mandatory, with one of the following choice: SAME_AS_VST_NAME, "
                          "DONT_TRANSMIT_TO_ENGINE, engine param name");
        const std::string value = ValueOf(engineName);
        // The reserved word takes the full name, block prefix included. Any other engine name gets
        // the prefix joined by "_" whatever `separator` says: "Gain" inside "Osc1" becomes
        // "Osc1_Gain". The don't-transmit word only keeps the value from the engine; the flag for
        // the processor is not touched.
        if (value == "SAME_AS_VST_NAME") {
            d.mProcessorParamName = fullName;
        } else if (value == ParamDescriptor::kDontTransmitToEngine) {
            d.mProcessorParamName = value;
            d.mTransmittedToEngine = false;
        } else {
            d.mProcessorParamName = JoinName(prefix, "_", value);
        }
    } else {
        // Here the processor does not receive the value either, so its flag is cleared as well as
        // the engine's.
        d.mFlags &= static_cast<std::uint8_t>(~ParamDescriptor::kTransmittedToProcessor);
        d.mProcessorParamName = ParamDescriptor::kDontTransmitToEngine;
        d.mTransmittedToEngine = false;
    }

    // datasize takes precedence: when it is present, item children are not read. Host-visible
    // parameters are refused because the host exchanges only numeric values for them.
    if (const Attribute* dataSize = attribute("datasize")) {
        if (!internal)
            CONTENT_THROW("Param Data not allowed in vst params " + fullName);
        const std::int32_t size = ReadInt(ValueOf(dataSize));
        if (size < 0)
            CONTENT_THROW("Invalid argument for attribute datasize in node " + fullName + ": required 0 or more");
        d.mData.SetData(nullptr, size);
    } else if (element->first_node("item") != nullptr || element->first_node("item_list") != nullptr) {
        ReadDiscreteParamsAttributes(element, itemLists, d);
    }

    // The offset of -1 turns block numbers counted from 1 into zero-based ids: "IDX_Osc" inside
    // "Osc1" gives 0.
    if (const Attribute* singleId = attribute("singleid"))
        d.mSingleId = ReadStrictInt(ExpandBlockIndex(ValueOf(singleId), fullName, -1), "singleid", fullName);

    if (const Attribute* midiAssignable = attribute("midiassignable")) {
        if (internal)
            CONTENT_THROW("An internal parameter cannot be midiassignable : " + fullName);
        d.mMidiAssignable = ReadBool(midiAssignable, fullName);
    }
    // Cleared explicitly, so that an internal parameter does not depend on the descriptor's
    // default.
    if (internal)
        d.mMidiAssignable = false;

    // The presence of the attribute, even with a false value, makes mapping_param mandatory. The
    // others fall back to one mapping, no particular slot (-1) and assignable.
    if (const Attribute* mappable = attribute("mappable")) {
        d.mMappable = ReadBool(mappable, fullName);
        d.mMappingParamName = ExpandBlockIndex(Required(element, "mapping_param"), fullName, 0);
        const Attribute* amount = attribute("amount_param");
        d.mAmountParamName = amount != nullptr ? ExpandBlockIndex(ValueOf(amount), fullName, 0) : std::string();
        const Attribute* nbMapping = attribute("nb_mapping");
        d.mNbMapping = nbMapping != nullptr ? ReadStrictInt(ValueOf(nbMapping), "nb_mapping", fullName) : 1;
        const Attribute* mappedSlot = attribute("mapped_slot");
        d.mMappedSlot = mappedSlot != nullptr
                            ? ReadStrictInt(ExpandBlockIndex(ValueOf(mappedSlot), fullName, 0), "mapped_slot", fullName)
                            : -1;
        const Attribute* mapAssignable = attribute("map_assignable");
        d.mMapAssignable = mapAssignable != nullptr ? ReadBool(mapAssignable, fullName) : true;
    }

    // Replaces whatever value was read above with the four-byte -1 that the loader's own mapping
    // parameters start with. The two saving flags set here can still be cleared by the flag
    // attributes further down.
    if (const Attribute* mappingParam = attribute("is_mapping_param")) {
        d.mIsMappingParam = ReadBool(mappingParam, fullName);
        if (d.mIsMappingParam) {
            d.mFlags |= ParamDescriptor::kSavedInState | ParamDescriptor::kSavedInPreset;
            const std::int32_t unmapped = -1;
            d.mData.SetData(&unmapped, sizeof(unmapped));
        }
    }
    if (const Attribute* amountParam = attribute("is_mapping_amount_param")) {
        d.mIsMappingAmountParam = ReadBool(amountParam, fullName);
        if (d.mIsMappingAmountParam && d.mIsMappingParam)
            CONTENT_THROW("Param " + fullName + " can't have is_mapping_param and is_mapping_amount_param at the same time.");
    }
    // The three roles exclude each other, so this test needs the two mapping attributes to have
    // been read already.
    if (const Attribute* macroName = attribute("is_macro_name_param")) {
        d.mIsMacroNameParam = ReadBool(macroName, fullName);
        if (d.mIsMacroNameParam && (d.mIsMappingParam || d.mIsMappingAmountParam))
            CONTENT_THROW("Param " + fullName +
                          " can't have is_macro_name_param and is_mapping_param or is_mapping_amount_param at the same time.");
        if (d.mData.GetType() != ParamValue::kType_Data)
            CONTENT_THROW("Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)");
    }

    // Overrides the default that an item list may have set above, and also becomes the reset value
    // until resetvalnorm, read later, replaces it.
    if (const Attribute* defaultValue = attribute("defaultvalnorm")) {
        const float value = ReadFloat(ValueOf(defaultValue));
        d.mData.SetFloat(value);
        d.mResetValue = value;
    }
    if (const Attribute* resetable = attribute("resetable"))
        d.mResetable = ReadBool(resetable, fullName);
    if (const Attribute* resetValue = attribute("resetvalnorm"))
        d.mResetValue = ReadFloat(ValueOf(resetValue));
    if (const Attribute* vstUnitId = attribute("vstunitid"))
        d.mVstUnitId = ReadInt(ValueOf(vstUnitId));

    // The value's presentation: its mapping, unit and words; `prefix` "on_" names the presentation
    // that holds while another parameter is on.
    auto readMapping = [&](const std::string& prefix, ParamDescriptor& shown) {
        const std::string minName = prefix + "mapping-min";
        const std::string maxName = prefix + "mapping-max";
        const Attribute* mapping = attribute((prefix + "mapping").c_str());
        // Giving only a minimum or a maximum is enough to ask for a mapping. It is then linear,
        // and Required below throws if the other bound is absent.
        if (mapping == nullptr && attribute(minName.c_str()) == nullptr && attribute(maxName.c_str()) == nullptr)
            return;
        MappingTools::IPotardMapping* curve = CreatePotardMapping(mapping != nullptr ? ValueOf(mapping) : "linear");
        MappingTools::Mapping result;
        result.mCurve = curve;
        // A curve that yields absolute values needs no range, so its bounds are set to 0 and min
        // and max are not asked for.
        if (curve->YieldsAbsolute()) {
            result.mMin = 0.0f;
            result.mMax = 0.0f;
        } else {
            result.mMin = ReadFloat(Required(element, minName.c_str()));
            result.mMax = ReadFloat(Required(element, maxName.c_str()));
        }
        shown.mMapping = result;
    };
    auto readUnit = [&](const std::string& prefix, ParamDescriptor& shown) {
        const Attribute* unit = attribute((prefix + "unit").c_str());
        if (unit == nullptr)
            return;
        const std::string value = ValueOf(unit);
        const auto& units = ParamDescriptor::GetUnitTable();
        const auto found = units.find(value);
        if (found == units.end())
            CONTENT_THROW("Unit not defined " + value + " for param " + fullName);
        shown.mUnit = found->second;
        // The neutral unit is a valid entry of the table but shows no text behind the value.
        shown.mUnitText = found->second == ParamDescriptor::kUnitNone ? std::string() : value;
    };
    // Words for a continuous parameter's values, from a list defined at the top of the document.
    auto readWords = [&](const std::string& prefix, ParamDescriptor& shown) {
        bool read = false;
        for (const auto& [name, rule] : {std::pair{"value_texts", ParamDescriptor::ValueTextRule::kStretches},
                                         std::pair{"exact_value_texts", ParamDescriptor::ValueTextRule::kExactValues}}) {
            const Attribute* texts = attribute((prefix + name).c_str());
            if (texts == nullptr)
                continue;
            // Refuses words on a discrete parameter, whose items already name its values, and
            // refuses both kinds of word list on one parameter.
            if (shown.mIsDiscrete || read)
                CONTENT_THROW("Param " + fullName + " can't have " + prefix + name +
                              ": only a continuous parameter has one list of words");
            const auto found = itemLists.find(ValueOf(texts));
            if (found == itemLists.end() || found->second.mItemTexts.empty())
                CONTENT_THROW("Item List " + ValueOf(texts) + " not existing");
            shown.mValueTextRule = rule;
            shown.mValueTexts = found->second.mItemTexts;
            shown.mValueTextValues = found->second.mItemValues;
            read = true;
        }
    };
    readMapping("", d);

    // Each of these attributes sets the host flags as a whole, so two of them would overwrite each
    // other; the count below allows one at most.
    const char* const vstFlagAttributes[] = {"vstnoflag", "bypass", "automatable", "midicc", "isprogramchange"};
    int vstFlagCount = 0;
    for (const char* name : vstFlagAttributes)
        vstFlagCount += attribute(name) != nullptr ? 1 : 0;
    if (vstFlagCount > 1)
        CONTENT_THROW("Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive.");
    if (internal) {
        if (vstFlagCount != 0)
            CONTENT_THROW("Internal parameter " + fullName + " can't have vst flags.");
        d.mVstFlags = ParamDescriptor::kVstNoFlags;
    }
    // Here and for the next three attributes only a value that changes something is accepted. With
    // none of them the descriptor keeps its default host flags.
    if (const Attribute* noFlag = attribute("vstnoflag")) {
        if (ValueOf(noFlag) != "1")
            CONTENT_THROW("Useless parameters vstnoflag");
        d.mVstFlags = ParamDescriptor::kVstNoFlags;
    }
    if (const Attribute* bypass = attribute("bypass")) {
        if (ValueOf(bypass) != "1")
            CONTENT_THROW("Useless parameters bypass");
        d.mVstFlags = ParamDescriptor::kVstCanAutomate | ParamDescriptor::kVstIsBypass;
    }
    // Only "0" is accepted. The parameter becomes read-only to the host, and StoreParamDescriptors
    // expects no automatable one after it.
    if (const Attribute* automatable = attribute("automatable")) {
        if (ValueOf(automatable) != "0")
            CONTENT_THROW("Useless parameters CanAutomate");
        d.mVstFlags = ParamDescriptor::kVstIsReadOnly;
    }
    if (const Attribute* midiCC = attribute("midicc")) {
        if (ValueOf(midiCC) == "0")
            CONTENT_THROW("Useless parameters IsMidiCCHelper");
        d.mVstFlags = ParamDescriptor::kVstMidiCCHelper;
    }
    // Read as a boolean, so unlike its neighbours it may be stated as false, which leaves the
    // flags as they are.
    if (const Attribute* programChange = attribute("isprogramchange")) {
        if (ReadBool(programChange, fullName))
            d.mVstFlags = ParamDescriptor::kVstIsProgramChange;
    }

    readUnit("", d);
    readWords("", d);
    // While another parameter of the list is on, the value reads by the "on_" attributes; what
    // they leave out reads as it always does.
    if (const Attribute* onParam = attribute("on_param")) {
        // Copies what has been read so far, so an absent "on_" attribute keeps the normal reading.
        // The copy is made before mOnParamName and mWhenOn are set, so it does not refer to a
        // further alternative.
        ParamDescriptor whenOn = d;
        // The words are emptied so that the test below can tell whether an "on_" list was given;
        // if not, the normal words are put back.
        whenOn.mValueTextRule = ParamDescriptor::ValueTextRule::kNone;
        whenOn.mValueTexts.clear();
        whenOn.mValueTextValues.clear();
        readMapping("on_", whenOn);
        readUnit("on_", whenOn);
        readWords("on_", whenOn);
        if (whenOn.mValueTexts.empty()) {
            whenOn.mValueTextRule = d.mValueTextRule;
            whenOn.mValueTexts = d.mValueTexts;
            whenOn.mValueTextValues = d.mValueTextValues;
        }
        d.mOnParamName = ValueOf(onParam);
        d.mWhenOn = std::make_shared<const ParamDescriptor>(std::move(whenOn));
    }

    // The bit operators promote to int, hence the casts back to the eight-bit flag type.
    auto setBit = [&d](std::uint8_t bits, bool on) {
        d.mFlags = on ? static_cast<std::uint8_t>(d.mFlags | bits) : static_cast<std::uint8_t>(d.mFlags & ~bits);
    };
    constexpr std::uint8_t kStateAndPreset = ParamDescriptor::kSavedInState | ParamDescriptor::kSavedInPreset;
    // A preference belongs to no state or preset and does not mark the preset as modified. A false
    // value clears only the preference flag and leaves the others alone.
    if (const Attribute* prefFile = attribute("savedinpreffile")) {
        if (ReadBool(prefFile, fullName)) {
            setBit(ParamDescriptor::kSavedInPrefFile | ParamDescriptor::kNotSetModified, true);
            setBit(kStateAndPreset, false);
        } else {
            setBit(ParamDescriptor::kSavedInPrefFile, false);
        }
    }
    // Read after savedinpreffile, so it can take back the not-modified flag which that attribute
    // set.
    if (const Attribute* notSetModified = attribute("notsetmodified")) {
        if (ReadBool(notSetModified, fullName)) {
            setBit(ParamDescriptor::kNotSetModified, true);
            setBit(kStateAndPreset, false);
        } else {
            setBit(ParamDescriptor::kNotSetModified, false);
        }
    }
    const std::pair<const char*, std::uint8_t> flagAttributes[] = {
        {"savedinstate", ParamDescriptor::kSavedInState},   {"savedinpreset", ParamDescriptor::kSavedInPreset},
        {"resetonload", ParamDescriptor::kResetOnLoad},     {"sendatendloading", ParamDescriptor::kSendAtEndLoading},
        {"ignoreonload", ParamDescriptor::kIgnoreOnLoad},
    };
    // Read last, so an explicit attribute wins: savedinpreffile="1" clears the state flag, and
    // savedinstate="1" on the same element sets it again.
    for (const auto& [name, bit] : flagAttributes) {
        if (const Attribute* flag = attribute(name))
            setBit(bit, ReadBool(flag, fullName));
    }
    if (const Attribute* engineListener = attribute("enginelistener"))
        d.mEngineListener = ReadBool(engineListener, fullName);

    const Attribute* paramId = attribute("paramid");
    if (paramId == nullptr)
        CONTENT_THROW("Error in param ids for node " + plainName);
    const std::string idText = ValueOf(paramId);
    // -1 stands for "next" and stays unresolved here, because the final id depends on the
    // parameter's position in the whole list.
    const std::int32_t id = idText == "next" ? -1 : ReadInt(idText);

    CLog* log = CLog::Instance();
    if (log->IsEnabled(kCategory, CLog::kLevelInfo)) // the dump is built only for a log that shows it
        log->Log(kCategory, CLog::kLevelInfo, NameOf(element), ": ", d.Dump());
    return {id, std::move(d)};
}

// Serves both the shared item lists and single parameters. It fills the texts with their processor
// values, index by index, and sets the default as a normalised position in the list. What the
// descriptor held in these lists before is dropped.
void ContentLoader::ReadDiscreteParamsAttributes(const rapidxml::xml_node<>* element, const ItemListMap& itemLists,
                                                 ParamDescriptor& descriptor)
{
    descriptor.mIsDiscrete = true;
    descriptor.mItemTexts.clear();
    descriptor.mItemValues.clear();
    CLog* log = CLog::Instance();

    // A reference copies the shared list, and the element's other children are not looked at.
    if (const Node* reference = element->first_node("item_list")) {
        const std::string name = Required(reference, "name");
        const auto found = itemLists.find(name);
        if (found == itemLists.end())
            CONTENT_THROW("Item List " + name + " not existing");
        descriptor.mItemTexts = found->second.mItemTexts;
        descriptor.mItemValues = found->second.mItemValues;
    } else {
        // One item per child, more for a range; the descriptor keeps the lists, so they end at
        // their size.
        std::size_t children = 0;
        for (const Node* item = element->first_node(); item != nullptr; item = item->next_sibling())
            ++children;
        descriptor.mItemTexts.reserve(std::min(children, kMaxItems));
        descriptor.mItemValues.reserve(std::min(children, kMaxItems));
        // The value given to the next item that states none. It grows by one per item, including
        // items with an explicit value.
        std::int32_t counter = 0;
        bool noProcessorValueYet = true;
        for (const Node* item = element->first_node(); item != nullptr; item = item->next_sibling()) {
            const std::string itemName = NameOf(item);
            if (itemName != "item")
                CONTENT_THROW("Node not enabled " + itemName);
            // One element stands for a run of items: from 1 to 16 with text "Ch " and
            // first-processor-value 0 gives "Ch 1" to "Ch 16" with the values 0 to 15. Without
            // first-processor-value the numbering goes on from the items above. A start beyond the
            // end adds nothing.
            if (const Attribute* from = item->first_attribute("from")) {
                const std::int32_t first = ReadInt(ValueOf(from));
                const std::int32_t last = ReadInt(Required(item, "to"));
                if (const Attribute* firstValue = item->first_attribute("first-processor-value"))
                    counter = ReadInt(ValueOf(firstValue));
                const Attribute* text = item->first_attribute("text");
                const std::string itemPrefix = text != nullptr ? ValueOf(text) : std::string();
                // The index has 64 bits, so a range ending at 2147483647 can step past its end
                // without signed overflow.
                for (std::int64_t i = first; i <= last; ++i) {
                    descriptor.mItemTexts.push_back(itemPrefix + std::to_string(i));
                    descriptor.mItemValues.push_back(counter);
                    // Adding in unsigned arithmetic makes the counter wrap at its limit, where a
                    // signed addition would be undefined.
                    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
                    // Tested inside the loop, so a range of billions stops at item 65537 instead
                    // of filling the memory first.
                    if (descriptor.mItemTexts.size() > kMaxItems)
                        CONTENT_THROW("Too many items in " + descriptor.mName + ": at most " +
                                      std::to_string(kMaxItems));
                }
                continue;
            }
            const std::string text = Required(item, "text");
            // The limit counts bytes, so text with multi-byte characters reaches it with fewer
            // characters.
            if (text.size() > kMaxItemTextBytes)
                CONTENT_THROW("Item too long " + text);
            descriptor.mItemTexts.push_back(text);
            std::int32_t value = counter;
            if (const Attribute* processorValue = item->first_attribute("processorvalue")) {
                const double number = ReadDouble(ValueOf(processorValue));
                // Converting a double outside the int range is undefined, so the range is tested
                // first. A value that is not a number fails both comparisons and is refused too.
                const bool inRange = number >= double(INT32_MIN) && number <= double(INT32_MAX);
                const auto truncated = inRange ? static_cast<std::int32_t>(number) : 0;
                // The value must survive as a float unchanged: 2.5 fails because it truncates to
                // 2, and 16777217 fails because the nearest float is 16777216.
                if (!inRange || static_cast<double>(static_cast<float>(truncated)) != number) {
                    static const std::string kNonInt =
                        " uses a non int discrete value, the items should be mapped to int values for the processor";
                    log->Log(kCategory, CLog::kLevelError, itemName, kNonInt);
                    HARVEN_THROW_AT(descriptor.mName + kNonInt,
                                    "Velmora::WrapperLib::ContentLoader::ReadDiscreteParamsAttributes");
                }
                value = truncated;
                noProcessorValueYet = false;
            } else if (!noProcessorValueYet) {
                // Reached when an earlier item stated a value and this one does not; items without
                // a value before the first stated one pass. If the parameter does not go to the
                // engine, the counter's value is used: after a first item with processorvalue 10,
                // the second gets 1.
                log->Log(kCategory, CLog::kLevelError, itemName,
                         " uses item without specifying the value for the processor\n", std::string(110, ' '),
                         "If you prefer to have automatic values use just never set the processor value for any of "
                         "the items and values will be starting at zero like an enumeration ");
                // Called with null on purpose, to raise the usual error for a required attribute.
                if (descriptor.mTransmittedToEngine)
                    xml_tools::RequireAttribute(nullptr, kLocation, __LINE__, "processorvalue");
            }
            descriptor.mItemValues.push_back(value);
            counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
        }
        descriptor.mItemTexts.shrink_to_fit();
        descriptor.mItemValues.shrink_to_fit();
    }

    const Attribute* defaultItem = element->first_attribute("default_item");
    const std::size_t count = descriptor.mItemTexts.size();
    if (defaultItem != nullptr && count > 0) {
        // Normalises the item's index: with 17 items, default_item 4 gives 4 / 16 = 0.25. A single
        // item gets 0, which avoids a division by zero.
        const float value =
            count == 1 ? 0.0f : static_cast<float>(ReadInt(ValueOf(defaultItem))) / static_cast<float>(count - 1);
        descriptor.mData.SetFloat(value);
        descriptor.mResetValue = value;
    } else {
        // Without a default the value is 0, the first item; the reset value is not touched.
        descriptor.mData.SetFloat(0.0f);
    }
}

// Verifies what the file must provide in the internal list: six parameters in fixed places with
// the properties tested below, and complete keyboard groups where it declares them. Most failures
// log their reason and end the check at once.
bool ContentLoader::CheckInternalVelmoraMandatoryParameterDescriptors()
{
    const InstrumentParamDesc& set = GetInstrumentParamDesc();
    CLog* log = CLog::Instance();
    // Must come first, since the checks below fetch the descriptors 0 to 5 without testing that
    // they exist.
    if (set.GetNbInternalParams() < 6) {
        log->Log(kCategory, CLog::kLevelError, "[XML] Missing Internal Params mandatory");
        return false;
    }
    // Stops at the first wrong name but does not return yet, so the checks that follow can still
    // log their own findings. The result is given at the very end.
    bool namesMatch = true;
    for (std::uint32_t i = 0; i < 6 && namesMatch; ++i)
        namesMatch = CheckMandatoryParamName(kMandatoryInternalNames[i], i | InternalParamIds::kInternalParamFlag);

    auto internal = [&set](std::uint32_t index) -> const ParamDescriptor& {
        return set.GetDescriptor(index | InternalParamIds::kInternalParamFlag);
    };
    auto transmitted = [](const ParamDescriptor& d) { return (d.mFlags & ParamDescriptor::kTransmittedToProcessor) != 0; };

    const ParamDescriptor& assignment = internal(kMidiAssignmentChangedIndex);
    if ((assignment.mFlags & ParamDescriptor::kNotSetModified) == 0) {
        log->Log(kCategory, CLog::kLevelError,
                 "[XML] Internal Params Mandatory kParamIdMidiAssignmentChanged shoud have the flag notsetmodified=1");
        return false;
    }
    if (!transmitted(assignment)) {
        log->Log(kCategory, CLog::kLevelError,
                 "[XML] Internal Params Mandatory kParamIdMidiAssignmentChanged should have attribute "
                 "transmittedtoprocessor=1");
        return false;
    }
    if (assignment.mData.GetType() != ParamValue::kType_Data || assignment.mData.GetDataSize() != kMidiAssignmentSize) {
        log->Log(kCategory, CLog::kLevelError,
                 "[XML] Internal Params Mandatory kParamIdMidiAssignmentChanged should have a datasize of ",
                 kMidiAssignmentSize);
        return false;
    }
    const ParamDescriptor& channel = internal(kMidiChannelIndex);
    if (!transmitted(channel)) {
        log->Log(kCategory, CLog::kLevelError, "[XML] Internal Params Mandatory kMidiChannel", kTransmitHint);
        return false;
    }
    if (channel.mItemTexts.size() != kMidiChannelItems) {
        log->Log(kCategory, CLog::kLevelError,
                 "[XML] Internal Params Mandatory kMidiChannel support only a list of 17 channel [All, 1, ..., 16]");
        return false;
    }
    if (!transmitted(internal(kCpuIndex))) {
        log->Log(kCategory, CLog::kLevelError, "[XML] Internal Params Mandatory kCPU", kTransmitHint);
        return false;
    }

    std::uint32_t first = 0;
    // The keyboard group is optional. Once "KeyboardNote1" exists, the 127 descriptors after it
    // must be "KeyboardNote2" to "KeyboardNote128" in order, because they are reached by adding to
    // the first index.
    if (set.FindParamIndexByName("KeyboardNote1", first)) {
        for (int j = 0; j < kKeyboardKeys; ++j) {
            const ParamDescriptor& key = set.GetDescriptor(first + static_cast<std::uint32_t>(j));
            if (key.mName != "KeyboardNote" + std::to_string(j + 1)) {
                log->Log(kCategory, CLog::kLevelError,
                         "[XML] One parameter KeyboardNote is defined - 128 need to be defined to handle the keyboard "
                         "gui automatically");
                return false;
            }
            if (!transmitted(key)) {
                log->Log(kCategory, CLog::kLevelError, "[XML] Internal Params ", key.mName, kTransmitHint);
                return false;
            }
        }
    }
    // Same rule of 128 consecutive names, except that the colours need not be transmitted to the
    // processor.
    if (set.FindParamIndexByName("NoteColor1", first)) {
        for (int j = 0; j < kKeyboardKeys; ++j) {
            if (set.GetDescriptor(first + static_cast<std::uint32_t>(j)).mName != "NoteColor" + std::to_string(j + 1)) {
                log->Log(kCategory, CLog::kLevelError,
                         "[XML] One parameter NoteColor is defined - 128 need to be defined to colour the keyboard "
                         "gui automatically");
                return false;
            }
        }
    }
    return namesMatch;
}

// Compares one name exactly, case included; a mismatch is logged with both names so that the file
// can be corrected.
bool ContentLoader::CheckMandatoryParamName(const std::string& expected, std::uint32_t paramId)
{
    const ParamDescriptor& descriptor = GetInstrumentParamDesc().GetDescriptor(paramId);
    if (descriptor.mName == expected)
        return true;
    CLog::Instance()->Log(kCategory, CLog::kLevelError, "[XML] Internal Params Mandatory (", paramId, ") shoud be ",
                          expected, " but is ", descriptor.mName);
    return false;
}

} // namespace Velmora::WrapperLib
