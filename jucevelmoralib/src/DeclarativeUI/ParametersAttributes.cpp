#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"

#include <cerrno>
#include <cstdlib>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

/** A decimal integer with leading blanks, trailing text ignored; 0 when there is no number. */
long ReadInteger(const char* text) { return std::strtol(text, nullptr, 10); }

bool ReadInt32(const std::string& text, std::int32_t& value)
{
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

} // namespace

ParametersAttribute ReadParameterAttribute(const rapidxml::xml_node<>* element, const std::string& componentTitle,
                                           const rapidxml::xml_attribute<>* idAttribute,
                                           const SmartComponentAttribute& record)
{
    ParametersAttribute result;
    if (idAttribute == nullptr)
        HARVEN_THROW("No parameter attribute for node " + componentTitle);
    result.mName = ReplaceConstants(idAttribute->value(), record.mStringConstants);
    if (const rapidxml::xml_attribute<>* internal = element->first_attribute("internal"))
        result.mInternal = ReadInteger(internal->value()) > 0;
    std::int32_t id = -1;
    if (record.mParamNameResolver)
        id = static_cast<std::int32_t>(record.mParamNameResolver(componentTitle, result.mName, result.mInternal));
    if (id == -1) {
        if (record.mStrictParamNames)
            HARVEN_THROW("Param id not found " + result.mName);
        if (!ReadInt32(result.mName, id))
            id = -1;
    }
    result.mParamId = id;
    const rapidxml::xml_node<>* style =
        GetPredefinedStyle(element->first_attribute("predefined-style"), record.mPredefinedStyles);
    if (const rapidxml::xml_attribute<>* tooltip = GetAttribute("param-tooltip", element, style))
        result.mParamTooltip = ReadInteger(tooltip->value()) > 0;
    return result;
}

ParametersAttribute GetParametersAttribute(const rapidxml::xml_node<>* element, const std::string& componentTitle,
                                           const SmartComponentAttribute& record)
{
    // An unknown style is reported before anything else is read.
    GetPredefinedStyle(element->first_attribute("predefined-style"), record.mPredefinedStyles);
    ParametersAttribute result;
    SmartComponentAttribute local = record;
    std::vector<std::uint32_t> ids;
    std::vector<std::string> names;

    if (const rapidxml::xml_attribute<>* multi = element->first_attribute("multi-param")) {
        if (const rapidxml::xml_attribute<>* a = element->first_attribute("param-idx-min"))
            local.mNumericConstants["PARAM_MIN"] = static_cast<double>(ReadInteger(a->value()));
        if (const rapidxml::xml_attribute<>* a = element->first_attribute("param-idx-max"))
            local.mNumericConstants["PARAM_MAX"] = static_cast<double>(ReadInteger(a->value()));
        if (local.mNumericConstants.count("PARAM_MIN") == 0)
            HARVEN_THROW("PARAM_MIN need to be defined as double when using multi-param");
        if (local.mNumericConstants.count("PARAM_MAX") == 0)
            HARVEN_THROW("PARAM_MAX need to be defined when using multi-param");
        if (local.mStringConstants.count("PARAM_IDX") == 0)
            HARVEN_THROW("PARAM_IDX need to be defined as string when using multi-param");
        const std::int32_t first = CheckedInt32(local.mNumericConstants["PARAM_MIN"], "param-idx-min of " + componentTitle);
        const std::int32_t last = CheckedInt32(local.mNumericConstants["PARAM_MAX"], "param-idx-max of " + componentTitle);
        if (std::int64_t{last} - first >= static_cast<std::int64_t>(kMaxArrayCopies))
            HARVEN_THROW("multi-param of " + componentTitle + " would make more than " +
                         std::to_string(kMaxArrayCopies) + " parameters");
        for (std::int64_t i = first; i <= last; ++i) {
            OverrideConstants({{"PARAM_IDX", std::to_string(i)}}, local.mStringConstants);
            result = ReadParameterAttribute(element, componentTitle, multi, local);
            ids.push_back(static_cast<std::uint32_t>(result.mParamId));
            names.push_back(result.mName);
        }
    }

    if (element->first_node("multiple_params") != nullptr) {
        for (const AliasCopy& copy : ReplaceNodeGetListOfAliasMap(element, local)) {
            OverrideConstants(copy.first, local.mStringConstants);
            for (const rapidxml::xml_node<>* child = copy.second->first_node("multiple_params"); child != nullptr;
                 child = child->next_sibling("multiple_params")) {
                const rapidxml::xml_attribute<>* param = child->first_attribute("param");
                xml_tools::RequireAttribute(param, __FILE__, __LINE__, "param");
                result = ReadParameterAttribute(child, componentTitle, param, local);
                ids.push_back(static_cast<std::uint32_t>(result.mParamId));
                if (const rapidxml::xml_attribute<>* title = child->first_attribute("title"))
                    names.push_back(title->value());
            }
        }
    }

    if (const rapidxml::xml_attribute<>* param = element->first_attribute("param")) {
        result = ReadParameterAttribute(element, componentTitle, param, record);
    } else if (ids.empty()) {
        HARVEN_THROW("No parameter passed to component: " + componentTitle);
    } else {
        result.mParamId = static_cast<std::int32_t>(ids.front());
    }
    result.mIds = std::move(ids);
    result.mNames = std::move(names);
    return result;
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
