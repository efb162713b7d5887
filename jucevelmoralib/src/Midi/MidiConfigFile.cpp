// Reading and writing the MIDI assignment configuration files of MidiConfigManager.
//
// A file is validated completely before anything of it is stored: a fault anywhere (bad XML, a
// number that is not one, a channel or controller out of range or missing, the same controller
// assigned twice in one configuration, a missing default) leaves both lists as they were, so a
// damaged user copy falls back to the configuration read before it. Such a file, or one that is
// there but cannot be opened, is remembered as it was: the first save over it first keeps it aside
// (".unreadable", numbered where that is taken) while it is still that file, and is refused while
// it cannot be kept; a file another instance wrote there since is replaced.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "basictools/ReplaceFile.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/Midi/MidiConfigManager.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

/** A file fault, reported with the file's name and then refused. */
struct FormatError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

const rapidxml::xml_attribute<>* FirstAttribute(const rapidxml::xml_node<>* node, const char* name)
{
    return node->first_attribute(name);
}

std::string Trimmed(const char* text)
{
    std::string value(text);
    const std::size_t begin = value.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    const std::size_t end = value.find_last_not_of(" \t\r\n");
    return value.substr(begin, end - begin + 1);
}

std::int32_t ReadInteger(const rapidxml::xml_attribute<>* attribute)
{
    const std::string text = Trimmed(attribute->value());
    const char* begin = text.data();
    if (!text.empty() && text[0] == '+')
        ++begin;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw FormatError(std::string("attribute ") + attribute->name() + " is not an integer: \"" +
                          attribute->value() + "\"");
    return value;
}

float ReadReal(const rapidxml::xml_attribute<>* attribute)
{
    // A bound this version wrote under a decimal-comma locale ("0,000000") reads whole.
    float value = 0.0f;
    if (!NumberText::ReadWholeOrCommaDecimal(attribute->value(), value) || !std::isfinite(value))
        throw FormatError(std::string("attribute ") + attribute->name() + " is not a number: \"" +
                          attribute->value() + "\"");
    return value;
}

struct ReadConfig
{
    std::string mName;
    MidiAssignmentConfig mConfig;
};

/** One "assignment" element stored into `config`; throws FormatError or CException. */
void ReadAssignment(const rapidxml::xml_node<>* node, MidiAssignmentConfig& config,
                    const MidiConfigManager::ParamNameResolver& resolver, std::vector<bool>& used)
{
    const auto* controllerAttribute = FirstAttribute(node, "controller");
    const auto* channelAttribute = FirstAttribute(node, "channel");
    const auto* paramIdAttribute = FirstAttribute(node, "paramid");
    const auto* paramAttribute = FirstAttribute(node, "param");
    const auto* minAttribute = FirstAttribute(node, "min");
    const auto* maxAttribute = FirstAttribute(node, "max");
    const auto* relativeAttribute = FirstAttribute(node, "isrelative");
    const auto* takeoverAttribute = FirstAttribute(node, "takeover");

    if (paramIdAttribute != nullptr && paramAttribute != nullptr)
    {
        CLog::Instance()->Log("midi", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              " Can't have both 'param' and 'paramid' attributes.");
        throw FormatError("both 'param' and 'paramid'");
    }
    if (paramAttribute != nullptr && !resolver)
    {
        CLog::Instance()->Log("midi", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "Can't use a param name in that context. Please use paramid instead.");
        throw FormatError("a param name without a resolver");
    }
    if (controllerAttribute == nullptr || channelAttribute == nullptr)
        throw FormatError("an assignment without a controller or a channel");

    const std::int32_t controller = ReadInteger(controllerAttribute);
    const std::int32_t channel = ReadInteger(channelAttribute);
    if (controller < 0 || controller >= MidiAssignmentConfig::kNbControllersPerChannel)
        throw FormatError("controller out of range: " + std::to_string(controller));
    if (channel < 0 || channel >= MidiAssignmentConfig::kNbChannels)
        throw FormatError("channel out of range: " + std::to_string(channel));

    std::int32_t paramId = -1;
    if (paramAttribute != nullptr)
        paramId = static_cast<std::int32_t>(resolver(paramAttribute->value()));
    else if (paramIdAttribute != nullptr)
        paramId = ReadInteger(paramIdAttribute);

    // Both ends lie in 0..1 whatever the file says: the 7-bit form takes nothing outside it.
    const float min = std::clamp(minAttribute != nullptr ? ReadReal(minAttribute) : 0.0f, 0.0f, 1.0f);
    const float max = std::clamp(maxAttribute != nullptr ? ReadReal(maxAttribute) : 1.0f, 0.0f, 1.0f);
    const bool relative = relativeAttribute != nullptr && ReadInteger(relativeAttribute) == 1;

    std::int32_t takeover = kTakeoverNone;
    if (takeoverAttribute != nullptr && !TakeoverModeFromName(takeoverAttribute->value(), takeover))
    {
        CLog::Instance()->Log("midi", CLog::kLevelError, HARVEN_LOG_LOCATION, " Unknown takeover mode : ",
                              takeoverAttribute->value());
        throw FormatError(std::string("unknown takeover mode ") + takeoverAttribute->value());
    }

    const int index = MidiAssignmentConfig::GetAssignableControllerIndex(controller, channel);
    if (used[index])
        throw FormatError("controller " + std::to_string(controller) + " on channel " + std::to_string(channel) +
                          " assigned twice");
    used[index] = true;
    config.Assign(controller, channel, paramId);
    MidiCCAssignment& entry = config.Entry(index);
    entry.mMin = MidiFromNormalized(min);
    entry.mMax = MidiFromNormalized(max);
    entry.mIsRelative = relative ? 1 : 0;
    entry.mTakeover = takeover;
}

/** Gives each configuration read from a file the name it is stored under, and the default name
    the same treatment. A name longer than a configuration keeps is cut, an empty one becomes
    kFirstConfigName; a configuration whose resulting name an earlier one of the file has (the
    same name twice, or two that the cut or the empty name make one) gets a numbered name of its
    own, with a log line, so neither replaces the other now or when the list is saved and read
    back. The default name selects the first configuration of that name. */
void AssignStoredNames(std::vector<ReadConfig>& configs, std::string& defaultName)
{
    // A configuration saved without a name (as the first learned one once was) is read under
    // the name a first configuration gets now, so the menu shows it.
    auto storedNameOf = [](const std::string& name) {
        return name.empty() ? std::string(MidiConfigManager::kFirstConfigName) : MidiAssignmentConfig::StoredName(name);
    };
    std::set<std::string> taken;
    for (const ReadConfig& read : configs)
        taken.insert(storedNameOf(read.mName));
    std::map<std::string, std::string> storedFor; // full name -> stored name of its first configuration
    std::set<std::string> given;
    for (ReadConfig& read : configs)
    {
        std::string stored = storedNameOf(read.mName);
        if (given.count(stored) != 0)
        {
            stored = MidiAssignmentConfig::NumberedName(
                stored, [&taken](const std::string& name) { return taken.count(name) != 0; });
            taken.insert(stored);
            CLog::Instance()->Log("midi", CLog::kLevelWarning, HARVEN_LOG_LOCATION,
                                  "a configuration whose name another of the file takes is stored as ", stored);
        }
        given.insert(stored);
        storedFor.emplace(read.mName, stored);
        read.mName = stored;
        read.mConfig.SetName(stored);
    }
    const auto found = storedFor.find(defaultName);
    defaultName = found != storedFor.end() ? found->second : MidiAssignmentConfig::StoredName(defaultName);
}

std::string FormatReal(float value) { return NumberText::Fixed(static_cast<double>(value)); }

} // namespace

bool MidiConfigManager::LoadMIDIConfigs(const std::string& fileName, bool toControllerList,
                                        ParamNameResolver paramNameResolver)
{
    // The file as the load meets it: a save keeps it aside only while it is still this file.
    const PathTools::FileStamp met = PathTools::StampOf(fileName);
    try
    {
        rapidxml::xml_document<> document;
        std::string buffer;
        const rapidxml::xml_node<>* root = Velmora::XmlTools::LoadXmlFile(fileName, document, buffer);
        if (root == nullptr)
        {
            CLog::Instance()->Log("midi", CLog::kLevelError, HARVEN_LOG_LOCATION,
                                  " Error on opening XML file : filename_plug_prefmidi = ", fileName);
            // Something there that does not open (another user's file, a folder) is not read, so
            // it is no more to be written over than a damaged one.
            if (Velmora::SomethingAt(fileName))
                mUnreadableFiles[fileName] = met;
            return false;
        }

        std::vector<ReadConfig> configs;
        for (const auto* node = root->first_node("midiconfig"); node != nullptr;
             node = node->next_sibling("midiconfig"))
        {
            const auto* nameAttribute = node->first_attribute("name");
            if (nameAttribute == nullptr)
                throw FormatError("a midiconfig without a name");
            ReadConfig read;
            read.mName = nameAttribute->value();
            std::vector<bool> used(MidiAssignmentConfig::kNbAssignableControllers, false);
            for (const auto* assignment = node->first_node("assignment"); assignment != nullptr;
                 assignment = assignment->next_sibling("assignment"))
                ReadAssignment(assignment, read.mConfig, paramNameResolver, used);
            configs.push_back(std::move(read));
        }

        const auto* defaultNode = root->first_node("defaultmidiconfig");
        if (defaultNode == nullptr)
            throw Velmora::CException("Node (defaultmidiconfig) required not defined ", __FILE__, __LINE__);
        const auto* defaultName = defaultNode->first_attribute("name");
        if (defaultName == nullptr)
            throw Velmora::CException("Attribute (name) required not defined", __FILE__, __LINE__);
        std::string currentName = defaultName->value();
        AssignStoredNames(configs, currentName);

        ConfigList& list = toControllerList ? mControllerMidiConfigs : mMidiConfigs;
        {
            // The audio thread's table is made once, from the file's configurations as a whole.
            const HeldPublish held(mPublishHeld);
            for (const ReadConfig& read : configs)
                SetMidiConfig(read.mName, read.mConfig, list);
            if (toControllerList)
                SetCurrentControllerMidiConfig(currentName);
            else
                SetCurrentMidiConfig(currentName);
        }
        Publish();
        mUnreadableFiles.erase(fileName);
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Instance()->Log("description", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "[XML] Error on parse midi config file ", fileName, " : ", error.what());
    }
    catch (...)
    {
        CLog::Instance()->Log("description", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "[XML] Error on parse midi config file ", fileName);
    }
    mUnreadableFiles[fileName] = met;
    return false;
}

bool MidiConfigManager::SaveMIDIConfigs(const std::string& fileName, const std::string& onlyName)
{
    mLastSaveProblem.clear();
    try
    {
        rapidxml::xml_document<> document;
        rapidxml::xml_node<>* root = Velmora::XmlTools::InitDocument(&document);
        if (root == nullptr)
        {
            CLog::Instance()->Log("midi", CLog::kLevelError, HARVEN_LOG_LOCATION, " Error on opening XML document.");
            return false;
        }
        Velmora::XmlTools::AddNodeWithAttributes("defaultmidiconfig", root, {{"name", mCurrentMidiConfigName}});
        for (const MidiAssignmentConfig& config : mMidiConfigs)
        {
            if (!onlyName.empty() && !config.HasName(onlyName))
                continue;
            rapidxml::xml_node<>* configNode =
                Velmora::XmlTools::AddNodeWithAttributes("midiconfig", root, {{"name", config.GetName()}});
            for (int index = 0; index < MidiAssignmentConfig::kNbAssignableControllers; ++index)
            {
                const MidiCCAssignment& entry = config.Entry(index);
                if (!entry.mAssigned || entry.mParamId == -1)
                    continue;
                Velmora::XmlTools::AddNodeWithAttributes(
                    "assignment", configNode,
                    {{"controller", std::to_string(index % MidiAssignmentConfig::kNbControllersPerChannel)},
                     {"channel", std::to_string(index / MidiAssignmentConfig::kNbControllersPerChannel)},
                     {"paramid", std::to_string(entry.mParamId)},
                     {"min", FormatReal(NormalizedFromMidi(static_cast<std::uint32_t>(entry.mMin)))},
                     {"max", FormatReal(NormalizedFromMidi(static_cast<std::uint32_t>(entry.mMax)))},
                     {"isrelative", entry.mIsRelative == 1 ? "1" : "0"},
                     {"takeover", TakeoverModeName(entry.mTakeover)}});
            }
        }

        // A new file replaces the old one only once it is completely written; each save writes a
        // temporary file of its own, so saves from several processes at once cannot mix.
        Velmora::ReplaceOptions options;
        options.mWhen = Velmora::ReplaceWhen::IfChanged;
        const auto unreadable = mUnreadableFiles.find(fileName);
        if (unreadable != mUnreadableFiles.end())
        {
            const PathTools::FileStamp met = unreadable->second;
            options.mReadsWhole = [met](const std::string& file) { return PathTools::StampOf(file) != met; };
        }
        const Velmora::Replaced replaced = Velmora::ReplaceFile(
            fileName,
            [&](const std::string& temporary) {
                // Line breaks as references: raw ones in a name would not survive the next read.
                return xml_tools::SaveDocument(temporary, &document, true);
            },
            options);
        if (!replaced.mKeptAs.empty())
            CLog::Instance()->Log("midi", CLog::kLevelWarning, HARVEN_LOG_LOCATION,
                                  "the unreadable configuration file is kept as ", replaced.mKeptAs);
        if (!replaced.Saved())
            return RefuseSave(fileName, replaced.mWhy);
        mUnreadableFiles.erase(fileName);
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Instance()->Log("description", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "[XML] Error on write midi config file ", fileName, " : ", error.what());
        mLastSaveProblem = error.what();
    }
    catch (...)
    {
        CLog::Instance()->Log("description", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "[XML] Error on write midi config file ", fileName);
        mLastSaveProblem = "it could not be written";
    }
    return false;
}

bool MidiConfigManager::RefuseSave(const std::string& fileName, const std::string& why)
{
    CLog::Instance()->Log("midi", CLog::kLevelError, HARVEN_LOG_LOCATION, " Failed to save midi config pref on file ",
                          fileName, ": ", why);
    mLastSaveProblem = why;
    return false;
}

} // namespace Velmora::JuceVelmoraLib
