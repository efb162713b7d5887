#pragma once
// Number readers the widgets' attribute readers share.

#include <stdexcept>
#include <string>

namespace Velmora::JuceVelmoraLib {

/** The standard text-to-int conversion, failing with the standard texts ("invalid stoi argument",
    "stoi argument out of range"). */
inline int StoiStrict(const std::string& text)
{
    try {
        return std::stoi(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("invalid stoi argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stoi argument out of range");
    }
}

} // namespace Velmora::JuceVelmoraLib
