#include "wrapperlib/src/Params/PlainValueText.h"

#include <cmath>
#include <cstdio>

namespace Velmora::WrapperLib {

namespace {

constexpr std::int32_t kUnitPercent = 1;
constexpr std::int32_t kUnitSemitones = 4;
constexpr std::int32_t kUnitCents = 5;
constexpr std::int32_t kUnitSecondsMilliseconds = 8;

} // namespace

std::string PlainValueText(const ParamDescriptor& descriptor, float normalised)
{
    const float plain = descriptor.mMapping.FromNormalized(normalised);
    char text[64];
    switch (descriptor.mUnit) {
    case kUnitSecondsMilliseconds:
        if (plain >= 1.0f)
            std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(plain));
        else
            std::snprintf(text, sizeof text, "%.0f ms", static_cast<double>(plain) * 1000.0);
        return text;
    case ParamDescriptor::kUnitNone: {
        // Up to four decimals, as the engine's plain numbers; whole numbers (keys) without any.
        std::snprintf(text, sizeof text, "%.4f", static_cast<double>(plain));
        std::string number = text;
        number.erase(number.find_last_not_of('0') + 1);
        if (!number.empty() && number.back() == '.')
            number.pop_back();
        return number == "-0" ? "0" : number;
    }
    case kUnitSemitones:
        // Steps, truncated as the engine truncates them; "st" keeps the text within a knob's cell.
        std::snprintf(text, sizeof text, "%d st", static_cast<int>(plain));
        return text;
    case kUnitCents:
        std::snprintf(text, sizeof text, "%.4f ct", static_cast<double>(plain));
        return text;
    case kUnitPercent:
        std::snprintf(text, sizeof text, "%.4f", static_cast<double>(plain));
        break;
    default: {
        // Two decimals as the engine writes Hz, ms and dB; fewer for large values, so that
        // "20000 Hz" or "-200 dB" stays within a knob's cell.
        const float size = std::fabs(plain);
        std::snprintf(text, sizeof text, "%.*f", size < 100.0f ? 2 : (size < 1000.0f ? 1 : 0), static_cast<double>(plain));
        break;
    }
    }
    return std::string(text) + " " + descriptor.mUnitText;
}

} // namespace Velmora::WrapperLib
