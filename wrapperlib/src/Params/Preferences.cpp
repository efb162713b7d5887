/*
 * Keeps parameter values in a list and GUI values in a map, and moves both to and from one XML
 * file. Load refills them and, until the read has run to its end, marks the file as not read
 * together with a stamp of it. Save builds a new document from the same two containers and hands
 * it to WriteReplacing, which uses that mark to decide whether the file already there must be kept
 * aside first. Load and Save catch their exceptions and answer with false and a log line, so a bad
 * file does not stop the caller.
 */
#include "wrapperlib/src/Params/Preferences.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <fstream>
#include <iterator>

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include "basictools/NumberText.h"
#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/ReplaceFile.h"
#include "basictools/SharedNames.h"
#include "basictools/XmlTools.h"
#include "log/LogLocation.h"

namespace Velmora::WrapperLib {

namespace {

/** The "%f" text of a value in C form: six decimals, the sixth rounded. */
std::string FormatValue(float value) { return NumberText::Fixed(static_cast<double>(value)); }

/** Writes the document over `path`, unless `path` holds that content already; `readsWhole`
    judges the file there first. Empty when done; else why not, with `path` as it was. */
std::string WriteReplacing(const std::string& path, const rapidxml::xml_document<>& document,
                           const std::function<bool(const std::string&)>& readsWhole)
{
    ReplaceOptions options;
    // This works because equal values give equal bytes: the list keeps its order, the map sorts by
    // name and numbers have a fixed form. 0.25 and 0.2500001 are both written "0.250000", so a
    // change that small causes no new file.
    options.mWhen = ReplaceWhen::IfChanged;
    options.mReadsWhole = readsWhole;
    const Replaced replaced = ReplaceFile(
        path,
        [&](const std::string& temporary) {
            std::ofstream file(temporary, std::ios::out | std::ios::binary | std::ios::trunc);
            if (file.is_open())
            {
                rapidxml::print(std::ostreambuf_iterator<char>(file), document);
                // Pushes out what is still buffered, so that a failure of this last write shows in
                // the stream state tested below.
                file.flush();
            }
            // False tells ReplaceFile that the temporary file is not usable; it covers a file that
            // did not open as well as a failed write.
            return file.is_open() && static_cast<bool>(file);
        },
        options);
    if (!replaced.mKeptAs.empty())
        CLog::Instance()->Log("gui", CLog::kLevelWarning, "the unreadable preferences file is kept as ",
                              replaced.mKeptAs);
    return replaced.mWhy;
}

} // namespace

std::string Preferences::GetFilePath()
{
    return Resources::Instance()->GetUserFolder() + SharedNames::kPreferencesFile;
}

void Preferences::Clear()
{
    // The mark and stamp of an unread file are left alone: a Clear between a failed Load and the
    // next Save does not make that file replaceable.
    mParamValues.clear();
    mGuiValues.clear();
}

void Preferences::SetValue(const std::string& name, float value)
{
    for (PreferenceEntry& entry : mParamValues)
    {
        // Load may have appended a name twice. With entries A=0.2 and A=0.5, setting A to 0.9
        // gives 0.9 and 0.5: the search stops at the first one.
        if (entry.mName == name)
        {
            entry.mValue = value;
            return;
        }
    }
    mParamValues.push_back({name, value});
}

void Preferences::SetGuiValue(const std::string& name, float value)
{
    // No range check here, unlike the 0..1 test Load makes for parameters: a GUI value may be any
    // float.
    mGuiValues[name] = value;
}

bool Preferences::GetGuiValue(const std::string& name, float& outValue) const
{
    const auto found = mGuiValues.find(name);
    if (found == mGuiValues.end())
        return false;
    outValue = found->second;
    return true;
}

bool Preferences::Load()
{
    Clear();
    const std::string path = GetFilePath();
    // Set until the read is whole: a file there that is not read is kept by the next save, as
    // long as it is still the file met here.
    mNotRead = true;
    // Taken before the file is opened, so that a file changed during the read no longer matches
    // the stamp and counts as another writer's.
    mNotReadStamp = PathTools::StampOf(path);
    try
    {
        rapidxml::xml_document<> document;
        // rapidxml parses in place, so the names and values used below may point into this text;
        // it has to stay alive and unchanged while the nodes are read.
        std::string buffer;
        rapidxml::xml_node<>* root = XmlTools::LoadXmlFile(path, document, buffer);
        // A null root alone does not tell a missing file from an unreadable one, hence the second
        // test; only the missing one clears the mark.
        if (root == nullptr && !SomethingAt(path))
        {
            // The first start: no preferences saved yet, the next save creates the file.
            CLog::Instance()->Log("gui", CLog::kLevelInfo, "No preferences file yet: ", path);
            mNotRead = false;
            return false;
        }
        if (root == nullptr)
        {
            CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION,
                                  " Error on opening preferences XML file : ", path);
            return false;
        }
        for (rapidxml::xml_node<>* element = root->first_node(); element != nullptr;
             element = element->next_sibling())
        {
            // Comments and other non-element nodes carry no attributes and would fail the checks
            // below.
            if (element->type() != rapidxml::node_element)
                continue;
            rapidxml::xml_attribute<>* name = element->first_attribute(mNameAttribute.c_str());
            // Has to come before the pointer is used: first_attribute gives null when the
            // attribute is missing.
            xml_tools::RequireAttribute(name, __FILE__, __LINE__, mNameAttribute);
            rapidxml::xml_attribute<>* value = element->first_attribute(mValueAttribute.c_str());
            xml_tools::RequireAttribute(value, __FILE__, __LINE__, mValueAttribute);
            // A value this version wrote under a decimal-comma locale ("0,250000") reads whole.
            double read = 0.0;
            // "0,250000" gives 0.25 by the first reading; the second one decides only when the
            // first does not accept the text.
            const float number = NumberText::ReadWholeOrCommaDecimal(value->value(), read)
                                     ? static_cast<float>(read)
                                     : static_cast<float>(NumberText::ReadLeading(value->value()));
            const std::string elementName(element->name(), element->name_size());
            if (elementName == mParamElementName)
            {
                // A parameter value is normalised: anything else (NaN, out of range) is left out,
                // so neither the parameters nor the host ever see it.
                if (std::isfinite(number) && number >= 0.0f && number <= 1.0f)
                    mParamValues.push_back({name->value(), number});
                else
                    CLog::Instance()->Log("gui", CLog::kLevelWarning, "preferences file ", path, ": param ",
                                          name->value(), " has the value \"", value->value(),
                                          "\", not a number in 0..1: left out");
            }
            else if (elementName == mGuiElementName)
                mGuiValues[name->value()] = number;
        }
        // Reached only when every child was read. An exception at the third element leaves the
        // first two values in place but the mark set, so a Save of this partial set first keeps
        // the file aside.
        mNotRead = false;
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Instance()->Log("gui", CLog::kLevelError, "[XML] Error on parse preferences file ", path, " : ",
                              error.what());
    }
    catch (...)
    {
        CLog::Instance()->Log("gui", CLog::kLevelError, "[XML] Error on parse preferences file ", path);
    }
    return false;
}

bool Preferences::Save()
{
    const std::string path = GetFilePath();
    try
    {
        rapidxml::xml_document<> document;
        rapidxml::xml_node<>* root = XmlTools::InitDocument(&document);
        if (root == nullptr)
        {
            CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, " Error on opening XML document.");
            return false;
        }
        for (const PreferenceEntry& entry : mParamValues)
        {
            rapidxml::xml_node<>* element = XmlTools::AppendNode(&document, mParamElementName, root);
            XmlTools::AppendAttribute(&document, element, mNameAttribute, entry.mName);
            // Six decimals are kept: 0.1234567 is written "0.123457", so a value may come back
            // from the next Load slightly changed.
            XmlTools::AppendAttribute(&document, element, mValueAttribute, FormatValue(entry.mValue));
        }
        for (const auto& [name, value] : mGuiValues)
        {
            rapidxml::xml_node<>* element = XmlTools::AppendNode(&document, mGuiElementName, root);
            XmlTools::AppendAttribute(&document, element, mNameAttribute, name);
            XmlTools::AppendAttribute(&document, element, mValueAttribute, FormatValue(value));
        }
        // Stays empty after a good Load, and the file is then replaced without being judged.
        std::function<bool(const std::string&)> readsWhole;
        // An unchanged stamp means this is still the file Load failed on, so it is reported as
        // unreadable and kept aside. A different stamp means somebody wrote it since, and it may
        // be replaced.
        if (mNotRead)
            readsWhole = [this](const std::string& file) { return PathTools::StampOf(file) != mNotReadStamp; };
        const std::string why = WriteReplacing(path, document, readsWhole);
        if (why.empty())
        {
            // The file at this name now holds our own content, so later saves need not keep it.
            mNotRead = false;
            return true;
        }
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, " Failed to save preferences on file ",
                              path, ": ", why);
    }
    catch (const std::exception& error)
    {
        CLog::Instance()->Log("gui", CLog::kLevelError, "[XML] Error on write preferences file ", path, " : ",
                              error.what());
    }
    catch (...)
    {
        CLog::Instance()->Log("gui", CLog::kLevelError, "[XML] Error on write preferences file ", path);
    }
    return false;
}

} // namespace Velmora::WrapperLib
