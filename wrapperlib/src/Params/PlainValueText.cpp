#include "wrapperlib/src/Params/PlainValueText.h"

#include "basictools/math/mapping/IPotardMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace Velmora::WrapperLib {

namespace {

constexpr std::int32_t kUnitPercent = 1;
constexpr std::int32_t kUnitDecibels = 3;
constexpr std::int32_t kUnitSemitones = 4;
constexpr std::int32_t kUnitCents = 5;
constexpr std::int32_t kUnitSecondsMilliseconds = 8;

/** True for a "Points" mapping whose every point is a whole number. */
bool ThroughWholeNumbers(const MappingTools::Mapping& mapping)
{
    if (mapping.mCurve == nullptr)
        return false;
    const std::string& tag = mapping.mCurve->mTag;
    constexpr const char* kPoints = "Points(";
    if (tag.compare(0, std::char_traits<char>::length(kPoints), kPoints) != 0)
        return false;
    std::size_t at = std::char_traits<char>::length(kPoints);
    while (at < tag.size()) {
        const std::size_t end = tag.find_first_of(";)", at);
        if (end == std::string::npos)
            return false;
        if (tag.substr(at, end - at).find_first_not_of("-0123456789") != std::string::npos)
            return false;
        at = end + 1;
    }
    return true;
}

/** The engine's -200 dB is its gain 0: silence. */
constexpr float kSilenceDecibels = -200.0f;

/** The text of a level at the floor of silence. */
std::string SilenceText(const ParamDescriptor& descriptor)
{
    return "-inf " + descriptor.mUnitText;
}

} // namespace

std::string NoteName(std::int32_t key)
{
    static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const std::int64_t wide = key; // no overflow below the lowest key
    const std::int64_t octave = (wide >= 0 ? wide / 12 : (wide - 11) / 12) - 1;
    return kNames[wide - 12 * (octave + 1)] + std::to_string(octave);
}

std::int32_t ItemIndexOf(std::int32_t count, float normalised)
{
    const float product = static_cast<float>(count) * normalised;
    if (count <= 0 || !(product > 0.0f))
        return 0;
    return product >= static_cast<float>(count - 1) ? count - 1 : static_cast<std::int32_t>(product);
}

std::int32_t ValueTextIndex(const ParamDescriptor& descriptor, float normalised)
{
    const auto count = static_cast<std::int32_t>(descriptor.mValueTexts.size());
    if (count == 0)
        return -1;
    switch (descriptor.mValueTextRule) {
    case ParamDescriptor::ValueTextRule::kStretches:
        return ItemIndexOf(count, normalised);
    case ParamDescriptor::ValueTextRule::kExactValues: {
        // The plain value as the engine computes it from the normalised one, compared exactly.
        const float plain = descriptor.mMapping.FromNormalized(normalised);
        for (std::size_t i = 0; i < descriptor.mValueTextValues.size() && i < descriptor.mValueTexts.size(); ++i)
            if (plain == static_cast<float>(descriptor.mValueTextValues[i]))
                return static_cast<std::int32_t>(i);
        return count - 1;
    }
    case ParamDescriptor::ValueTextRule::kNone:
        break;
    }
    return -1;
}

float ValueTextNormalised(const ParamDescriptor& descriptor, std::int32_t index)
{
    const auto count = static_cast<std::int32_t>(descriptor.mValueTexts.size());
    if (index < 0 || index >= count)
        return -1.0f;
    switch (descriptor.mValueTextRule) {
    case ParamDescriptor::ValueTextRule::kStretches:
        return static_cast<float>(index) / static_cast<float>(count);
    case ParamDescriptor::ValueTextRule::kExactValues:
        if (static_cast<std::size_t>(index) < descriptor.mValueTextValues.size())
            return descriptor.mMapping.ToNormalized(static_cast<float>(descriptor.mValueTextValues[index]));
        break;
    case ParamDescriptor::ValueTextRule::kNone:
        break;
    }
    return -1.0f;
}

/** `plain` truncated to a whole number, held within int's range (a mapping may reach far beyond
    it); 0 for NaN. */
int TruncatedWhole(float plain)
{
    if (std::isnan(plain))
        return 0;
    const double limited = std::clamp(static_cast<double>(plain), static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}

float SilenceTextNormalised(const ParamDescriptor& descriptor, const std::string& text)
{
    if (descriptor.mIsDiscrete || descriptor.mUnit != kUnitDecibels || text != SilenceText(descriptor))
        return -1.0f;
    const float silence = descriptor.mMapping.ToNormalized(kSilenceDecibels);
    return descriptor.mMapping.FromNormalized(silence) <= kSilenceDecibels ? silence : -1.0f;
}

std::string PlainValueText(const ParamDescriptor& descriptor, float normalised)
{
    if (const std::int32_t word = ValueTextIndex(descriptor, normalised); word >= 0)
        return descriptor.mValueTexts[static_cast<std::size_t>(word)];
    const float plain = descriptor.mMapping.FromNormalized(normalised);
    char text[64];
    switch (descriptor.mUnit) {
    case kUnitSecondsMilliseconds:
        if (plain >= 1.0f)
            std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(plain));
        else
            std::snprintf(text, sizeof text, "%.0f ms", static_cast<double>(plain) * 1000.0);
        return text;
    case ParamDescriptor::kUnitNone:
        // A mapping through whole numbers only (the engine's keys) reads as the name of the key the
        // engine takes, truncated; any other plain number with four decimals, as the engine writes it.
        if (ThroughWholeNumbers(descriptor.mMapping))
            return NoteName(TruncatedWhole(plain));
        std::snprintf(text, sizeof text, "%.4f", static_cast<double>(plain) == 0.0 ? 0.0 : static_cast<double>(plain));
        return text;
    case kUnitSemitones:
        // Steps, truncated as the engine truncates them; "st" keeps the text within a knob's cell.
        std::snprintf(text, sizeof text, "%d st", TruncatedWhole(plain));
        return text;
    case kUnitCents:
        std::snprintf(text, sizeof text, "%.4f ct", static_cast<double>(plain));
        return text;
    case kUnitPercent:
        std::snprintf(text, sizeof text, "%.4f", static_cast<double>(plain));
        break;
    case kUnitDecibels:
        if (plain <= kSilenceDecibels)
            return SilenceText(descriptor);
        [[fallthrough]];
    default: {
        // Two decimals as the engine writes Hz, ms and dB; fewer for large values, so that
        // "20000 Hz" stays within a knob's cell.
        const float size = std::fabs(plain);
        std::snprintf(text, sizeof text, "%.*f", size < 100.0f ? 2 : (size < 1000.0f ? 1 : 0), static_cast<double>(plain));
        break;
    }
    }
    return std::string(text) + " " + descriptor.mUnitText;
}

} // namespace Velmora::WrapperLib
