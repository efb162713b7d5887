#include "wrapperlib/src/Params/VstParam.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "base/source/fstring.h"
#include "wrapperlib/src/Params/ChangeOrigin.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/PlainValueText.h"
#include "wrapperlib/src/Params/TextConversions.h"

namespace Velmora::WrapperLib {

namespace {

using Steinberg::Vst::String128;
using Steinberg::Vst::TChar;

constexpr std::size_t kMaxCodeUnits = 127; ///< a String128 less its terminator
constexpr int kContinuousDecimals = 4;

/** Copies at most 127 code units of `text` into `out` and terminates it. */
void CopyText(const char16_t* text, std::size_t length, String128 out)
{
    const std::size_t count = std::min(length, kMaxCodeUnits);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<TChar>(text[i]);
    out[count] = 0;
}

/** An 8-bit text in UTF-16 through the SDK string class's default conversion, cut to 127 code
    units. Plain ASCII, what almost every name and unit is, converts to the same code units by
    widening each byte, without the conversion's allocations. */
struct Text16
{
    explicit Text16(const std::string& text)
    {
        const char* bytes = text.c_str(); // the conversion, too, ends at the first NUL
        std::size_t length = 0;
        while (bytes[length] != 0 && static_cast<unsigned char>(bytes[length]) < 0x80)
            ++length;
        if (bytes[length] == 0) {
            const std::size_t count = std::min(length, kMaxCodeUnits);
            for (std::size_t i = 0; i < count; ++i)
                mText[i] = static_cast<TChar>(bytes[i]);
            mText[count] = 0;
            return;
        }
        Steinberg::String converted(bytes);
        converted.toWideString(Steinberg::kCP_Default);
        const TChar* wide = converted.text16();
        length = 0;
        while (wide != nullptr && wide[length] != 0)
            ++length;
        CopyText(reinterpret_cast<const char16_t*>(wide), length, mText);
    }
    String128 mText; ///< written up to its terminator on every path; the rest is never read
};

std::int32_t StepCount(const std::vector<std::string>& items)
{
    const auto steps = static_cast<std::int64_t>(items.size()) - 1;
    return steps > 0 ? static_cast<std::int32_t>(steps) : 0;
}

} // namespace

VstParam::VstParam(std::uint32_t paramId, bool discrete, const std::string& name, const std::string& unit,
                   float defaultNormalized, std::int32_t flags, const std::vector<std::string>& itemTexts,
                   std::int32_t unitId, const MappingTools::Mapping& mapping)
    : Steinberg::Vst::Parameter(Text16(name).mText, paramId, Text16(unit).mText, defaultNormalized, StepCount(itemTexts),
                                flags, unitId),
      BaseParameter(paramId, name, discrete, itemTexts, unit),
      mMapping(mapping)
{
    mValue.SetFloat(defaultNormalized);
    // The SDK value held within 0 .. 1 (as setNormalized keeps it); a new object has no
    // dependents to be told of the change.
    if (valueNormalized > 1.0)
        valueNormalized = 1.0;
    else if (valueNormalized < 0.0)
        valueNormalized = 0.0;
    std::memcpy(info.shortTitle, info.title, sizeof(String128)); // the same text, converted once
}

VstParam::~VstParam() = default;

void VstParam::SetName(const std::string& name)
{
    mName = name;
    const Text16 title(name);
    std::memcpy(info.title, title.mText, sizeof(String128));
    std::memcpy(info.shortTitle, title.mText, sizeof(String128));
}

Steinberg::Vst::ParamValue VstParam::toPlain(Steinberg::Vst::ParamValue valueNormalized) const
{
    // A continuous value's plain form stays its normalised value: hosts that store and automate
    // plain values (Ardour does) keep the sessions and automation lines they saved before the
    // parameter had a mapping. Its mapped value is what its text shows.
    if (!mDiscrete)
        return valueNormalized;
    const auto count = static_cast<std::int64_t>(mItemTexts.size());
    if (count <= 0)
        return 0.0;
    const float product = static_cast<float>(count) * static_cast<float>(valueNormalized);
    const float last = static_cast<float>(count - 1);
    if (!(product > 0.0f)) // negative, zero or not a number
        return 0.0;
    return product >= last ? static_cast<double>(count - 1) : static_cast<double>(static_cast<std::int64_t>(product));
}

Steinberg::Vst::ParamValue VstParam::toNormalized(Steinberg::Vst::ParamValue plainValue) const
{
    if (!mDiscrete)
        return plainValue;
    const float divisor = static_cast<float>(static_cast<std::int64_t>(mItemTexts.size()) - 1);
    if (divisor == 0.0f)
        return 0.0;
    return static_cast<float>(std::trunc(plainValue)) / divisor;
}

void VstParam::toString(Steinberg::Vst::ParamValue valueNormalized, String128 string) const
{
    if (string == nullptr)
        return;
    std::fill(string, string + 128, TChar(0));
    const double plain = toPlain(valueNormalized);
    if (mDiscrete) {
        const auto index = static_cast<std::size_t>(plain);
        if (index >= mItemTexts.size())
            return;
        const std::u16string text = Utf8ToUtf16String(mItemTexts[index]);
        CopyText(text.data(), text.size(), string);
        return;
    }
    // The C form whatever the process's locale: a host shows and stores the text as it is.
    char printed[kMaxCodeUnits + 1];
    const double mapped = mMapping.FromNormalized(static_cast<float>(valueNormalized));
    const std::to_chars_result written =
        std::to_chars(printed, printed + kMaxCodeUnits, mapped, std::chars_format::fixed, kContinuousDecimals);
    const std::size_t length = written.ec == std::errc() ? static_cast<std::size_t>(written.ptr - printed) : 0;
    for (std::size_t i = 0; i < length; ++i)
        string[i] = static_cast<TChar>(static_cast<unsigned char>(printed[i]));
}

bool VstParam::fromString(const TChar* string, Steinberg::Vst::ParamValue& valueNormalized) const
{
    std::string text;
    if (!HostValueTextToUtf8(reinterpret_cast<const char16_t*>(string), text))
        return false;
    // The same reading as the edit controller's over the parameter's descriptor, from what the
    // parameter object keeps of it: items, unit and mapping.
    ParamDescriptor shape;
    shape.mIsDiscrete = mDiscrete;
    shape.mItemTexts = mItemTexts;
    shape.mUnitText = mUnit;
    const auto unit = ParamDescriptor::GetUnitTable().find(mUnit);
    shape.mUnit = unit == ParamDescriptor::GetUnitTable().end() ? ParamDescriptor::kUnitNone : unit->second;
    shape.mMapping = mMapping;
    return ReadValueText(shape, text, valueNormalized);
}

const ParamValue& VstParam::GetValue()
{
    mValue.SetFloat(static_cast<float>(getNormalized()));
    return mValue;
}

void VstParam::OnValueSet(const ParamValue& value, std::int32_t changeType)
{
    const ChangeOrigin origin = OriginOf(changeType);
    if (origin == ChangeOrigin::kHost || origin == ChangeOrigin::kHostState)
        valueNormalized = static_cast<double>(value.GetFloat());
    else
        setNormalized(static_cast<double>(value.GetFloat()));
}

} // namespace Velmora::WrapperLib
