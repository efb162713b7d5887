#pragma once
// InternalParam: the edit controller's object of an internal parameter (one the host does not
// see). It holds its value as the base stores it; setting a value needs nothing further.

#include <cstdint>
#include <string>
#include <vector>

#include "wrapperlib/src/Params/BaseParameter.h"

namespace Velmora::WrapperLib {

class InternalParam : public BaseParameter
{
public:
    InternalParam(std::uint32_t paramId, const std::string& name, bool discrete,
                  const std::vector<std::string>& itemTexts, const std::string& unit)
        : BaseParameter(paramId, name, discrete, itemTexts, unit)
    {
    }

    /** The stored value. */
    const ParamValue& GetValue() override { return mValue; }

protected:
    void OnValueSet(const ParamValue& /*value*/, std::int32_t /*changeType*/) override {}
};

} // namespace Velmora::WrapperLib
