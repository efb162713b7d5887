#include "wrapperlib/src/Params/Preferences.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>

#include <boost/filesystem.hpp>
#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include "basictools/KeepAside.h"
#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/SaveProblem.h"
#include "basictools/SharedNames.h"
#include "basictools/NumberText.h"
#include "basictools/TemporaryFile.h"
#include "basictools/XmlTools.h"
#include "log/LogLocation.h"

namespace Velmora::WrapperLib {

namespace {

/** The "%f" text of a value in C form: six decimals, the sixth rounded. */
std::string FormatValue(float value) { return NumberText::Fixed(static_cast<double>(value)); }

/** Writes the document into a fresh file beside `path` and renames it over `path`, unless `path`
    holds that content already. Empty when done; else why not, with `path` as it was. */
std::string WriteReplacing(const std::string& path, const rapidxml::xml_document<>& document)
{
    try
    {
        Velmora::TemporaryFile temporary(path);
        {
            errno = 0;
            std::ofstream file(temporary.Path().string(), std::ios::out | std::ios::binary | std::ios::trunc);
            if (file.is_open())
            {
                rapidxml::print(std::ostreambuf_iterator<char>(file), document);
                file.flush();
            }
            if (!file.is_open() || !file)
                return WhyNotSaved(temporary.Destination().string(), errno);
        }
        temporary.CommitIfChanged();
        return std::string();
    }
    catch (const boost::filesystem::filesystem_error& error)
    {
        return WhyNotSaved(path, error.code().value());
    }
}

/** True when something (a file, or anything else that cannot be read as one) is at `path`. */
bool PathExists(const std::string& path)
{
    boost::system::error_code error;
    const boost::filesystem::file_status status = boost::filesystem::symlink_status(path, error);
    return boost::filesystem::exists(status);
}

} // namespace

std::string Preferences::GetFilePath()
{
    return Resources::Instance()->GetUserFolder() + SharedNames::kPreferencesFile;
}

void Preferences::Clear()
{
    mParamValues.clear();
    mGuiValues.clear();
}

void Preferences::SetValue(const std::string& name, float value)
{
    for (PreferenceEntry& entry : mParamValues)
    {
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
    // Set until the read is whole: a file there that is not read is kept by the next save.
    mNotRead = true;
    try
    {
        rapidxml::xml_document<> document;
        std::string buffer;
        rapidxml::xml_node<>* root = XmlTools::LoadXmlFile(path, document, buffer);
        if (root == nullptr && !PathExists(path))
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
            if (element->type() != rapidxml::node_element)
                continue;
            rapidxml::xml_attribute<>* name = element->first_attribute(mNameAttribute.c_str());
            xml_tools::RequireAttribute(name, __FILE__, __LINE__, mNameAttribute);
            rapidxml::xml_attribute<>* value = element->first_attribute(mValueAttribute.c_str());
            xml_tools::RequireAttribute(value, __FILE__, __LINE__, mValueAttribute);
            // A value this version wrote under a decimal-comma locale ("0,250000") reads whole.
            double read = 0.0;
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
            XmlTools::AppendAttribute(&document, element, mValueAttribute, FormatValue(entry.mValue));
        }
        for (const auto& [name, value] : mGuiValues)
        {
            rapidxml::xml_node<>* element = XmlTools::AppendNode(&document, mGuiElementName, root);
            XmlTools::AppendAttribute(&document, element, mNameAttribute, name);
            XmlTools::AppendAttribute(&document, element, mValueAttribute, FormatValue(value));
        }
        std::string why;
        if (mNotRead)
        {
            const KeptAside kept = KeepAside(path);
            if (kept.mFree)
            {
                if (!kept.mPath.empty())
                    CLog::Instance()->Log("gui", CLog::kLevelWarning, "the unreadable preferences file is kept as ",
                                          kept.mPath);
                mNotRead = false;
            }
            else
                why = "the file there could not be read and cannot be kept: " + kept.mWhy;
        }
        if (why.empty())
            why = WriteReplacing(path, document);
        if (why.empty())
            return true;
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
