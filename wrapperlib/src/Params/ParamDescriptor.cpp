/*
 * Supplies the descriptor's name tables and its log text. Each table is a function-local static,
 * built on the first call and then shared, and GetTypeFromName searches the type table backwards,
 * from name to number.
 */
#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Velmora::WrapperLib {

const std::map<std::string, std::int32_t>& ParamDescriptor::GetUnitTable()
{
    static const std::map<std::string, std::int32_t> units = {
        {"Hz", 0}, {"%", 1},       {"ms", 2}, {"dB", 3},   {"semitones", 4},
        {"cents", 5}, {"octaves", 6}, {"s", 7}, {"s-ms", 8}, {"noUnit", kUnitNone},
    };
    return units;
}

const std::map<std::int32_t, std::string>& ParamDescriptor::GetTypeTable()
{
    static const std::map<std::int32_t, std::string> types = {
        {ParamValue::kType_Float, "float"},
        {ParamValue::kType_Data, "data"},
    };
    return types;
}

std::int32_t ParamDescriptor::GetTypeFromName(const std::string& name)
{
    // The comparison is exact and case-sensitive: "Float" matches nothing and gives 2, which is no
    // key of the table.
    for (const auto& [type, typeName] : GetTypeTable())
        if (typeName == name)
            return type;
    return kUnknownType;
}

std::string ParamDescriptor::Dump() const
{
    return "Name " + mName + " , Bind {" + std::to_string(mProcessorIndex) + ", " + mProcessorParamName +
           ": " + std::to_string(mPlugInsBinding) + "}";
}

} // namespace Velmora::WrapperLib
