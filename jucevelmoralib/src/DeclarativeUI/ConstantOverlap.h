#pragma once
// The test that keeps the names of a description's constants apart: a new constant is refused when
// its name contains, or is contained in, the name of a constant of the same kind already declared.
// Expressions and text substitution find constant names anywhere inside a text, so two overlapping
// names would be ambiguous.

#include <map>
#include <string>

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

/** True when `name` is a contiguous part of a name in `constants` or such a name is a contiguous
    part of `name` (bytes compared exactly). The empty name overlaps every name. */
template <class Value>
bool IsSubOrExtraString(const std::string& name, const std::map<std::string, Value>& constants)
{
    for (const auto& constant : constants) {
        const std::string& existing = constant.first;
        if (existing.find(name) != std::string::npos || name.find(existing) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
