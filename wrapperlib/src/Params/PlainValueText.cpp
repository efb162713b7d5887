#include "wrapperlib/src/Params/PlainValueText.h"

#include "basictools/math/mapping/IPotardMapping.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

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

/** `value` with `decimals` decimals in the C form, `decimalPoint` for its point. */
std::string FixedText(double value, int decimals, char decimalPoint)
{
    char text[400]; // room for any double's whole digits and the decimals
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string written = result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
    if (decimalPoint != '.')
        std::replace(written.begin(), written.end(), '.', decimalPoint);
    return written;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/** The length of the number `text` begins with by the form ReadWholeCNumber reads: sign, digits
    with at most one point or comma and at least one digit, then an exponent where digits follow
    its "e"; 0 where no digit begins it. */
std::size_t NumberLength(std::string_view text)
{
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    std::size_t digits = 0;
    while (at < text.size() && IsDigit(text[at]))
        ++at, ++digits;
    if (at < text.size() && (text[at] == '.' || text[at] == ','))
        for (++at; at < text.size() && IsDigit(text[at]); ++at)
            ++digits;
    if (digits == 0)
        return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+'))
            ++exponent;
        if (exponent < text.size() && IsDigit(text[exponent])) {
            while (exponent < text.size() && IsDigit(text[exponent]))
                ++exponent;
            at = exponent;
        }
    }
    return at;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

/** The factor from a number followed by `unit` to the plain value of the parameter, 0 for a unit
    the parameter is not shown with. No unit: the plain value itself. */
double UnitFactor(const ParamDescriptor& descriptor, std::string_view unit)
{
    if (unit.empty() || (!descriptor.mUnitText.empty() && SameLetters(unit, descriptor.mUnitText)))
        return 1.0;
    switch (descriptor.mUnit) {
    case kUnitSecondsMilliseconds:
        return SameLetters(unit, "s") ? 1.0 : (SameLetters(unit, "ms") ? 0.001 : 0.0);
    case kUnitSemitones:
        return SameLetters(unit, "st") ? 1.0 : 0.0;
    case kUnitCents:
        return SameLetters(unit, "ct") ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

/** The key a note name ("C4", "C#4", "Db4", "C-1") names, as NoteName writes it (flats also
    read); false for any other text. */
bool ReadNoteName(std::string_view text, std::int64_t& key)
{
    static constexpr int kPitches[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.size() < 2)
        return false;
    const char letter = text[0] >= 'a' && text[0] <= 'g' ? static_cast<char>(text[0] - 'a' + 'A') : text[0];
    if (letter < 'A' || letter > 'G')
        return false;
    std::int64_t pitch = kPitches[letter - 'A'];
    std::size_t at = 1;
    if (text[at] == '#')
        ++pitch, ++at;
    else if (text[at] == 'b' && at + 1 < text.size())
        --pitch, ++at;
    const std::string_view octaveText = text.substr(at);
    std::int32_t octave = 0;
    const char* const last = octaveText.data() + octaveText.size();
    const std::from_chars_result result = std::from_chars(octaveText.data(), last, octave);
    if (octaveText.empty() || result.ec != std::errc() || result.ptr != last || octave < -1000 || octave > 1000)
        return false;
    key = 12 * (static_cast<std::int64_t>(octave) + 1) + pitch;
    return true;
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

std::string PlainValueText(const ParamDescriptor& descriptor, float normalised, char decimalPoint)
{
    if (const std::int32_t word = ValueTextIndex(descriptor, normalised); word >= 0)
        return descriptor.mValueTexts[static_cast<std::size_t>(word)];
    const float plain = descriptor.mMapping.FromNormalized(normalised);
    const auto plainWide = static_cast<double>(plain);
    std::string text;
    switch (descriptor.mUnit) {
    case kUnitSecondsMilliseconds:
        if (plain >= 1.0f)
            return FixedText(plainWide, 3, decimalPoint) + " s";
        return FixedText(plainWide * 1000.0, 0, decimalPoint) + " ms";
    case ParamDescriptor::kUnitNone:
        // A mapping through whole numbers only (the engine's keys) reads as the name of the key the
        // engine takes, truncated; any other plain number with four decimals, as the engine writes it.
        if (ThroughWholeNumbers(descriptor.mMapping))
            return NoteName(TruncatedWhole(plain));
        return FixedText(plainWide == 0.0 ? 0.0 : plainWide, 4, decimalPoint);
    case kUnitSemitones:
        // Steps, truncated as the engine truncates them; "st" keeps the text within a knob's cell.
        return std::to_string(TruncatedWhole(plain)) + " st";
    case kUnitCents:
        return FixedText(plainWide, 4, decimalPoint) + " ct";
    case kUnitPercent:
        text = FixedText(plainWide, 4, decimalPoint);
        break;
    case kUnitDecibels:
        if (plain <= kSilenceDecibels)
            return SilenceText(descriptor);
        [[fallthrough]];
    default: {
        // Two decimals as the engine writes Hz, ms and dB; fewer for large values, so that
        // "20000 Hz" stays within a knob's cell.
        const float size = std::fabs(plain);
        text = FixedText(plainWide, size < 100.0f ? 2 : (size < 1000.0f ? 1 : 0), decimalPoint);
        break;
    }
    }
    return text + " " + descriptor.mUnitText;
}

char ShownDecimalPoint()
{
    const std::lconv* conventions = std::localeconv();
    return conventions != nullptr && conventions->decimal_point != nullptr &&
                   std::strcmp(conventions->decimal_point, ",") == 0
               ? ','
               : '.';
}

bool ReadWholeCNumber(std::string_view text, double& value)
{
    text = Trimmed(text);
    const std::size_t length = NumberLength(text);
    if (length == 0 || length != text.size())
        return false;
    std::string number(text.front() == '+' ? text.substr(1) : text);
    std::replace(number.begin(), number.end(), ',', '.');
    double read = 0.0;
    const char* const last = number.data() + number.size();
    const std::from_chars_result result = std::from_chars(number.data(), last, read);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

namespace {

/** A normalised value near `normalised` whose plain value truncates to `whole`, where the plain
    value of `normalised` itself falls just short of it (the mapping's single precision); else
    `normalised`. */
float ShowingWhole(const MappingTools::Mapping& mapping, float normalised, double whole)
{
    const auto shows = [&](float x) { return static_cast<double>(TruncatedWhole(mapping.FromNormalized(x))) == whole; };
    if (shows(normalised))
        return normalised;
    float up = normalised;
    float down = normalised;
    for (int step = 0; step < 64; ++step) {
        up = std::nextafter(up, 2.0f);
        if (up <= 1.0f && shows(up))
            return up;
        down = std::nextafter(down, -1.0f);
        if (down >= 0.0f && shows(down))
            return down;
    }
    return normalised;
}

/** The value word `word` of `descriptor` names, nudged up where the start of its stretch falls, in
    single precision, just short of it; -1 for no such word. */
float WordValue(const ParamDescriptor& descriptor, std::int32_t word)
{
    float value = ValueTextNormalised(descriptor, word);
    if (value < 0.0f)
        return -1.0f;
    for (int step = 0; step < 64 && ValueTextIndex(descriptor, value) < word && value < 1.0f; ++step)
        value = std::nextafter(value, 2.0f);
    return value;
}

/** The index of the word `text` is among `words`, as given or with the spaces around it left out;
    -1 for none. */
std::int32_t WordIndex(const std::vector<std::string>& words, std::string_view text)
{
    auto found = std::find(words.begin(), words.end(), text);
    if (found == words.end())
        found = std::find(words.begin(), words.end(), Trimmed(text));
    return found == words.end() ? -1 : static_cast<std::int32_t>(found - words.begin());
}

} // namespace

bool ReadValueText(const ParamDescriptor& descriptor, std::string_view text, double& normalised)
{
    const std::string_view given = text;
    text = Trimmed(text);
    if (text.empty())
        return false;

    if (descriptor.mIsDiscrete) {
        const std::vector<std::string>& items = descriptor.mItemTexts;
        std::int64_t index = WordIndex(items, given);
        if (index < 0) {
            // A whole index in digits alone: "1e8", "-0", "1.0" name no item.
            const char* const last = text.data() + text.size();
            const std::from_chars_result result = std::from_chars(text.data(), last, index);
            if (!IsDigit(text.front()) || result.ec != std::errc() || result.ptr != last ||
                index >= static_cast<std::int64_t>(items.size()))
                return false;
        }
        const float divisor = static_cast<float>(static_cast<std::int64_t>(items.size()) - 1);
        normalised = divisor == 0.0f ? 0.0 : static_cast<double>(static_cast<float>(index) / divisor);
        return true;
    }

    const MappingTools::Mapping& mapping = descriptor.mMapping;
    if (const float silence = SilenceTextNormalised(descriptor, std::string(text)); silence >= 0.0f) {
        normalised = silence;
        return true;
    }
    if (const std::int32_t word = WordIndex(descriptor.mValueTexts, given); word >= 0) {
        if (const float value = WordValue(descriptor, word); value >= 0.0f) {
            normalised = value;
            return true;
        }
    }
    if (descriptor.mWhenOn != nullptr) {
        // The words the value reads as while its other parameter is on ("1/4" of a synced speed).
        const ParamDescriptor& whenOn = *descriptor.mWhenOn;
        if (const std::int32_t word = WordIndex(whenOn.mValueTexts, given); word >= 0) {
            if (const float value = WordValue(whenOn, word); value >= 0.0f) {
                normalised = value;
                return true;
            }
        }
    }
    const bool shownTruncated = descriptor.mUnit == kUnitSemitones ||
                                (descriptor.mUnit == ParamDescriptor::kUnitNone && ThroughWholeNumbers(mapping));
    double plain = 0.0;
    if (std::int64_t key = 0; descriptor.mUnit == ParamDescriptor::kUnitNone && ThroughWholeNumbers(mapping) &&
                              ReadNoteName(text, key)) {
        plain = static_cast<double>(key);
    } else {
        const std::size_t length = NumberLength(text);
        const double factor = UnitFactor(descriptor, Trimmed(text.substr(length)));
        if (length == 0 || factor == 0.0 || !ReadWholeCNumber(text.substr(0, length), plain))
            return false;
        plain *= factor;
    }
    // Past what the parameter's single-precision plain value holds, a number names no value.
    if (std::fabs(plain) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    float value = mapping.ToNormalized(static_cast<float>(plain));
    if (shownTruncated && plain == std::trunc(plain))
        value = ShowingWhole(mapping, value, plain);
    if (!std::isfinite(value))
        return false;
    normalised = value;
    return true;
}

} // namespace Velmora::WrapperLib
