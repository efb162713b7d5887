#pragma once
// The one way text of ours becomes a juce::String. JUCE takes its 8-bit strings as well-formed
// UTF-8 and writes past its buffer on some ill-formed ones, while descriptions, saved states and
// other files may hold any bytes.

#include <string>

#include <juce_core/juce_core.h>

#include "basictools/Utf8.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

/** `text` as a juce::String; each byte that does not start a well-formed UTF-8 character arrives
    as U+FFFD. */
inline juce::String ToJuceString(const std::string& text)
{
    if (Utf8::IsValid(text))
        return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    const std::string repaired = Utf8::Repaired(text);
    return juce::String::fromUTF8(repaired.data(), static_cast<int>(repaired.size()));
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
