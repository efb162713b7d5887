/*
 * Resolves the parameter references of an XML element into ids and names. ReadParameterAttribute
 * handles one reference, and GetParametersAttribute calls it for an index range, for nested
 * elements and for the element's own attribute, in that order. Constants are substituted into a
 * name before it is resolved, so one element can describe many parameters. Unresolved ids travel
 * as -1, and the lists hold them as the unsigned equivalent.
 */
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"

#include <cerrno>
#include <cstdlib>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

/** A decimal integer with leading blanks, trailing text ignored; 0 when there is no number. */
long ReadInteger(const char* text) { return std::strtol(text, nullptr, 10); }

// Accepts trailing text, so "12abc" gives 12, but refuses text without a leading number and values
// outside 32 bits such as 4294967296. On failure `value` is left untouched.
bool ReadInt32(const std::string& text, std::int32_t& value)
{
    // strtoll sets errno only on error, so a value left by an earlier call would look like an
    // overflow.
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
    if (const rapidxml::xml_attribute<>* internal = element->first_attribute(kAttrInternal.c_str()))
        result.mInternal = ReadInteger(internal->value()) > 0;
    // -1 stands for "not resolved", both as the start value when there is no resolver and as the
    // resolver's answer.
    std::int32_t id = -1;
    if (record.mParamNameResolver)
        id = static_cast<std::int32_t>(record.mParamNameResolver(componentTitle, result.mName, result.mInternal));
    if (id == -1) {
        if (record.mStrictParamNames)
            HARVEN_THROW("Param id not found " + result.mName);
        // Outside strict mode the name itself may be the id: "12" becomes 12, and a name with no
        // leading number stays at -1.
        if (!ReadInt32(result.mName, id))
            id = -1;
    }
    result.mParamId = id;
    const rapidxml::xml_node<>* style =
        GetPredefinedStyle(element->first_attribute(kAttrPredefinedStyle.c_str()), record.mPredefinedStyles);
    if (const rapidxml::xml_attribute<>* tooltip = GetAttribute(kAttrParamTooltip, element, style))
        result.mParamTooltip = ReadInteger(tooltip->value()) > 0;
    return result;
}

ParametersAttribute GetParametersAttribute(const rapidxml::xml_node<>* element, const std::string& componentTitle,
                                           const SmartComponentAttribute& record)
{
    // An unknown style is reported before anything else is read.
    GetPredefinedStyle(element->first_attribute(kAttrPredefinedStyle.c_str()), record.mPredefinedStyles);
    ParametersAttribute result;
    // Index and alias constants are changed in this copy only, so they reach neither the caller's
    // record nor the element's own parameter, which is read with `record` further down.
    SmartComponentAttribute local = record;
    std::vector<std::uint32_t> ids;
    std::vector<std::string> names;

    if (const rapidxml::xml_attribute<>* multi = element->first_attribute(kAttrMultiParam.c_str())) {
        // Limits given on the element replace constants of the same name; with neither present,
        // the checks below throw.
        if (const rapidxml::xml_attribute<>* a = element->first_attribute(kAttrParamIdxMin.c_str()))
            local.mNumericConstants[kConstantParamMin] = static_cast<double>(ReadInteger(a->value()));
        if (const rapidxml::xml_attribute<>* a = element->first_attribute(kAttrParamIdxMax.c_str()))
            local.mNumericConstants[kConstantParamMax] = static_cast<double>(ReadInteger(a->value()));
        if (local.mNumericConstants.count(kConstantParamMin) == 0)
            HARVEN_THROW("PARAM_MIN need to be defined as double when using multi-param");
        if (local.mNumericConstants.count(kConstantParamMax) == 0)
            HARVEN_THROW("PARAM_MAX need to be defined when using multi-param");
        if (local.mStringConstants.count(kConstantParamIdx) == 0)
            HARVEN_THROW("PARAM_IDX need to be defined as string when using multi-param");
        const std::int32_t first = CheckedInt32(local.mNumericConstants[kConstantParamMin], kAttrParamIdxMin + " of " + componentTitle);
        const std::int32_t last = CheckedInt32(local.mNumericConstants[kConstantParamMax], kAttrParamIdxMax + " of " + componentTitle);
        // The difference is taken in 64 bits because the full 32-bit range would overflow. Both
        // ends are included, so a difference equal to the limit is already one parameter too many.
        if (std::int64_t{last} - first >= static_cast<std::int64_t>(kMaxArrayCopies))
            HARVEN_THROW("multi-param of " + componentTitle + " would make more than " +
                         std::to_string(kMaxArrayCopies) + " parameters");
        // A range of 3 to 5 yields three entries. A last index below the first yields none, which
        // ends in the "No parameter" error unless another source supplies one. The 64-bit counter
        // can step past the largest 32-bit index.
        for (std::int64_t i = first; i <= last; ++i) {
            OverrideConstants({{kConstantParamIdx, std::to_string(i)}}, local.mStringConstants);
            result = ReadParameterAttribute(element, componentTitle, multi, local);
            ids.push_back(static_cast<std::uint32_t>(result.mParamId));
            names.push_back(result.mName);
        }
    }

    if (element->first_node(kElementMultipleParams.c_str()) != nullptr) {
        for (const AliasCopy& copy : ReplaceNodeGetListOfAliasMap(element, local)) {
            // Applied before the children are read, so that their names are resolved with the
            // values of this copy.
            OverrideConstants(copy.first, local.mStringConstants);
            for (const rapidxml::xml_node<>* child = copy.second->first_node(kElementMultipleParams.c_str()); child != nullptr;
                 child = child->next_sibling(kElementMultipleParams.c_str())) {
                const rapidxml::xml_attribute<>* param = child->first_attribute(kAttrParam.c_str());
                xml_tools::RequireAttribute(param, __FILE__, __LINE__, kAttrParam);
                result = ReadParameterAttribute(child, componentTitle, param, local);
                ids.push_back(static_cast<std::uint32_t>(result.mParamId));
                // An untitled child adds an id but no name.
                if (const rapidxml::xml_attribute<>* title = child->first_attribute(kAttrTitle.c_str()))
                    names.push_back(title->value());
            }
        }
    }

    // The element's own parameter takes precedence as the main one and isn't added to the lists;
    // used alone, it leaves them empty.
    if (const rapidxml::xml_attribute<>* param = element->first_attribute(kAttrParam.c_str())) {
        result = ReadParameterAttribute(element, componentTitle, param, record);
    } else if (ids.empty()) {
        HARVEN_THROW("No parameter passed to component: " + componentTitle);
    } else {
        // The first id becomes the main one, while the remaining fields are still those of the
        // last parameter read: after 10, 11 and 12, mParamId is 10 and mName belongs to 12.
        result.mParamId = static_cast<std::int32_t>(ids.front());
    }
    // The lists are stored last because each read above replaces the whole result.
    result.mIds = std::move(ids);
    result.mNames = std::move(names);
    return result;
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
