// Reading "controllers.prefmidi.xml" into the controller list of OutputMidiManager. The file also
// carries the factory MIDI assignment configurations, which the MIDI configuration reads itself;
// only "defaultcontroller" and "controller" elements are read here.
//
// The whole file is read into a list of its own first: a format error throws and leaves the
// manager's list and its current controller as they were, so no half-described controller is
// ever driven.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Velmora
{
namespace WrapperLib
{
namespace
{

using Node = rapidxml::xml_node<>;
using Attribute = rapidxml::xml_attribute<>;

// Callers use the result without a null check of their own. That holds only because
// RequireAttribute throws for a missing attribute; the dereference below depends on it.
const Attribute& Required(const Node* node, const char* name)
{
    const Attribute* attribute = node->first_attribute(name);
    xml_tools::RequireAttribute(attribute, __FILE__, __LINE__, name);
    return *attribute;
}

/** An unsigned decimal number that fits 32 bits: digits only, at least one. */
bool ParseUnsigned(const char* text, std::uint32_t& outValue)
{
    if (*text == '\0')
        return false;
    std::uint64_t value = 0;
    for (const char* at = text; *at != '\0'; ++at)
    {
        // Signs, blanks and a "0x" prefix are refused here, so "+5" and " 5" both fail.
        if (*at < '0' || *at > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(*at - '0');
        // Tested after each digit, so the value is at most 4294967295 when the next step
        // multiplies it and the 64-bit sum cannot overflow, however long the text. "4294967295"
        // passes and "4294967296" fails at its tenth digit, with outValue left untouched.
        if (value > UINT32_MAX)
            return false;
    }
    outValue = static_cast<std::uint32_t>(value);
    return true;
}

std::uint32_t ReadItemId(const Attribute& attribute, const std::string& controller)
{
    std::uint32_t value = 0;
    if (!ParseUnsigned(attribute.value(), value))
        HARVEN_THROW(controller + ": Bad itemid: " + attribute.value());
    return value;
}

// Unlike item ids and versions, this number goes through strtol with base 0: "64" and "0x40" both
// give 64, while "010" is octal and gives 8.
std::int32_t ReadOnValue(const Attribute& attribute, const std::string& controller)
{
    const char* text = attribute.value();
    char* end = nullptr;
    // strtol reports overflow through errno but does not reset it on success, so a leftover ERANGE
    // would make a good number look bad.
    errno = 0;
    const long value = std::strtol(text, &end, 0);
    // When no digits were read, end equals text; trailing characters, as in "12x", leave end short
    // of the terminator.
    if (end == text || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        HARVEN_THROW(controller + ": Bad onvalue: " + text);
    if (value < 0 || value > 127)
        HARVEN_THROW(controller + ": onvalue must be between 0 and 127.");
    return static_cast<std::int32_t>(value);
}

// An internal parameter's id has bit 31 set and so comes back negative. A negative result is
// therefore a valid id; an unknown name is reported only by the exception.
std::int32_t ReadParamId(const Attribute& attribute, const InstrumentParamDesc& descriptors,
                         const std::string& controller)
{
    std::uint32_t paramId = 0;
    if (!descriptors.FindParamIndexByName(attribute.value(), paramId))
        HARVEN_THROW(controller + ": Unknown param: " + attribute.value());
    return static_cast<std::int32_t>(paramId);
}

/** The action attributes of a "param", "init" or "lcd" element. */
void ReadActionAttributes(const Node& node, ControllerAction& action, std::uint64_t type, std::uint32_t version,
                          const std::string& controller, bool itemsRequired)
{
    action.mActionType = type;
    action.mProtocolVersion = version;
    // An absent optional attribute leaves the member at the value the new action was created with.
    if (const Attribute* onValue = node.first_attribute("onvalue"))
        action.mOnValue = ReadOnValue(*onValue, controller);
    if (const Attribute* transmit = node.first_attribute("transmitfromcc"))
        action.mTransmitFromCC = xml_tools::ReadAttribute(transmit, node.name());

    const Attribute* itemId = node.first_attribute("itemid");
    const Node* firstItem = node.first_node("item");
    const bool onParam = std::string(node.name()) == "param";
    const std::string where =
        onParam ? controller + ": action on param " + Required(&node, "param").value() : controller + ": action on init ";
    // The two ways of naming items exclude each other. "param" and "init" elements need exactly
    // one of them, while an lcd action, read with itemsRequired false, may have neither.
    if (itemId != nullptr && firstItem != nullptr)
        HARVEN_THROW(where + ": can't have an itemid attribute and a list of items'");
    if (itemId == nullptr && firstItem == nullptr && itemsRequired)
        HARVEN_THROW(where + ": must have either an itemid attribute or a list of items'");

    if (itemId != nullptr)
        action.mItemId = ReadItemId(*itemId, controller);
    for (const Node* item = firstItem; item != nullptr; item = item->next_sibling("item"))
        action.mItemIds.push_back(ReadItemId(Required(item, "itemid"), controller));
}

// Turns one "actions" element into entries of the controller. Its type and version are read once
// and given to every action made from it. Entries are appended, so several "actions" elements of
// one controller add up in file order.
void ReadActions(const Node& actions, ControllerDescription& controller, const InstrumentParamDesc& descriptors)
{
    const std::string& name = controller.mName;
    const std::string typeText = Required(&actions, "type").value();
    std::uint64_t type = 0;
    // The stored type is the position of the name in kControllerActionNames: a match on the third
    // name gives 2. Reordering that table changes the numbers, and reaching its size means that no
    // name matched.
    while (type < kControllerActionNames.size() && typeText != kControllerActionNames[type])
        ++type;
    if (type == kControllerActionNames.size())
        HARVEN_THROW(name + ": Unknown midi message type '" + typeText + "'");
    const Attribute& versionAttribute = Required(&actions, "version");
    std::uint32_t version = 0;
    if (!ParseUnsigned(versionAttribute.value(), version))
        HARVEN_THROW(name + ": Bad version for action node: '" + versionAttribute.value() + "'");

    const bool isLcd = typeText == "lcd";
    // An lcd element is itself the single action, with "param" and the other attributes placed
    // directly on it, so child actions would be ambiguous.
    if (isLcd && (actions.first_node("param") != nullptr || actions.first_node("init") != nullptr))
        HARVEN_THROW(name + ": LCD node can't have child nodes.");

    for (const Node* param = actions.first_node("param"); param != nullptr; param = param->next_sibling("param"))
    {
        // The reference stays valid while the entry is filled, since nothing else is appended to
        // mParamActions until the next round. If a read below throws, the unfinished entry
        // disappears with the caller's local list.
        ControllerAction& action = controller.mParamActions.emplace_back();
        action.mParamId = ReadParamId(Required(param, "param"), descriptors, name);
        ReadActionAttributes(*param, action, type, version, name, true);
    }
    for (const Node* init = actions.first_node("init"); init != nullptr; init = init->next_sibling("init"))
        ReadActionAttributes(*init, controller.mInitActions.emplace_back(), type, version, name, true);
    if (isLcd)
    {
        ControllerAction& action = controller.mParamActions.emplace_back();
        action.mParamId = ReadParamId(Required(&actions, "param"), descriptors, name);
        ReadActionAttributes(actions, action, type, version, name, false);
    }
}

} // namespace

// Callers must expect two kinds of failure: a null root is logged and answered with false, while
// bad content throws.
bool OutputMidiManager::LoadMIDIControllers(const std::string& path, const InstrumentParamDesc& descriptors)
{
    // rapidxml nodes point into the parsed text instead of owning copies, so document and buffer
    // must both live until the last node is read. What is kept goes into std::string members.
    rapidxml::xml_document<> document;
    std::string buffer;
    const Node* root = XmlTools::LoadXmlFile(path, document, buffer);
    if (root == nullptr)
    {
        CLog::Instance()->Log("midi", CLog::kLevelError, HARVEN_LOG_LOCATION, " Error on opening XML file : ", path);
        return false;
    }

    const Node* defaultNode = root->first_node("defaultcontroller");
    if (defaultNode == nullptr)
        HARVEN_THROW("Node (defaultcontroller) required not defined ");
    std::vector<ControllerDescription> read;
    // The default controller is the first entry and gets a name but no actions; read.front() below
    // relies on this position.
    read.emplace_back().mName = Required(defaultNode, "name").value();

    for (const Node* node = root->first_node("controller"); node != nullptr; node = node->next_sibling("controller"))
    {
        // This reference is good only until the next emplace_back on the list, so each controller
        // is completed within its own round.
        ControllerDescription& controller = read.emplace_back();
        controller.mName = Required(node, "name").value();
        controller.mMidiName = Required(node, "midiname").value();
        const Attribute* input = node->first_attribute("inputname");
        controller.mInputName = input != nullptr ? input->value() : controller.mMidiName;
        for (const Node* actions = node->first_node("actions"); actions != nullptr;
             actions = actions->next_sibling("actions"))
            ReadActions(*actions, controller, descriptors);
    }

    const std::string defaultName = read.front().mName;
    // The entries go in before the selection, so the default controller is already in the list
    // when it is selected by name.
    mControllers.insert(mControllers.end(), read.begin(), read.end());
    SelectControllerByName(defaultName);
    return true;
}

} // namespace WrapperLib
} // namespace Velmora
