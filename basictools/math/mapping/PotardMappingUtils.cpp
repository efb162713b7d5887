#include "basictools/math/mapping/PotardMappingUtils.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/BipolarExpPotardMapping.h"
#include "basictools/math/mapping/BipolarPolynomialPotardMapping.h"
#include "basictools/math/mapping/BipolarVariableCenterInvPowPotardMapping.h"
#include "basictools/math/mapping/ExponentialPotardMapping.h"
#include "basictools/math/mapping/InvPolynomialPotardMapping.h"
#include "basictools/math/mapping/MappingNames.h"
#include "basictools/math/mapping/PointsPotardMapping.h"
#include "basictools/math/mapping/PolynomialPotardMapping.h"
#include "basictools/math/mapping/PotAMapping.h"
#include "basictools/math/mapping/QuenlarPotardMapping.h"
#include "basictools/math/mapping/QuenlarTables.h"
#include "basictools/math/mapping/TimeTableMappings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

using namespace Velmora::MappingTools;

namespace {

constexpr char kLocation[] = "basictools/math/mapping/PotardMappingUtils";

// Curves are built while content and GUI descriptions are read; the lock only guards those
// creation-time lookups, curve objects themselves are immutable.
struct CurveCache
{
    std::mutex mMutex;
    std::map<std::string, std::unique_ptr<IPotardMapping>> mCurves;
};

CurveCache& Cache()
{
    static CurveCache cache;
    return cache;
}

// A float read as the standard string-to-float conversion reads it (leading blanks and an
// optional sign, the longest valid prefix, trailing text ignored), but independent of the
// process locale, which a host may have changed. False when there are no digits or the value
// lies outside the float range.
bool ReadFloat(const std::string& text, float& value)
{
    const char* first = text.data();
    const char* const last = text.data() + text.size();
    while (first != last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
        ++first;
    if (first != last && *first == '+' && (first + 1 == last || first[1] != '-'))
        ++first;
    const std::from_chars_result result = std::from_chars(first, last, value);
    return result.ec == std::errc();
}

std::string MalformedOrderMessage(const std::string& tag)
{
    return std::string("Not well formed mapping tag ") + tag +
           " - Expected: Type(Order,Center), where order is a float and type can be " + kMappingX + "," +
           kMappingInvX + "," + kMappingExp + "," + kMappingBipolarExp + "," + kMappingBipolarX;
}

// Orders and centres the curves are defined for: a power needs a finite order above 0; an
// exponential a finite steepness whose scale 1 / (e^k - 1) is finite and not 0; a variable
// centre lies strictly between 0 and 1. Anything else would give NaN or infinite values.
bool PowerOrderValid(float order)
{
    return std::isfinite(order) && order > 0.0f;
}

bool SteepnessValid(float steepness)
{
    const float scale = 1.0f / (std::exp(steepness) - 1.0f);
    return std::isfinite(steepness) && std::isfinite(scale) && scale != 0.0f;
}

bool CenterValid(float center)
{
    return center > 0.0f && center < 1.0f;
}

std::unique_ptr<IPotardMapping> MakeCurve(const std::string& tag)
{
    const std::string name = PotardMappingUtils::MappingTypeName(tag);
    if (name == kMappingQuenlarTable) {
        // Checked here as well as by the curve, so that every tag error is raised from this unit.
        const std::int32_t table = PotardMappingUtils::QuenlarTableIndex(tag);
        if (table >= Velmora::Quenlar::kQuenlarTableCount)
            HARVEN_THROW_AT(Velmora::Quenlar::MalformedQuenlarTagMessage(tag), kLocation);
        return std::make_unique<Velmora::Quenlar::QuenlarPotardMapping>(tag, table);
    }
    if (name == kMappingPotA)
        return std::make_unique<PotAMapping>(tag);
    if (name == kMappingEnveloppeTime)
        return std::make_unique<EnveloppeTimeMapping>(tag);
    if (name == kMappingMixerTime)
        return std::make_unique<MixerTimeMapping>(tag);
    if (name == kMappingPoints) {
        std::vector<float> points;
        if (!PointsPotardMapping::ParsePoints(tag, points))
            HARVEN_THROW_AT("Not well formed mapping tag " + tag + " - Expected: Points(value;value;...), two values or more",
                            kLocation);
        return std::make_unique<PointsPotardMapping>(tag, std::move(points));
    }

    // Parsed before the name is matched, so a bad argument list fails even for an unknown name.
    float order = 1.0f;
    float center = 0.5f;
    PotardMappingUtils::ParseOrderAndCenter(tag, order, center);
    const bool exponential = name == kMappingExp || name == kMappingBipolarExp;
    const bool power = name == kMappingX || name == kMappingInvX || name == kMappingBipolarX ||
                       name == kMappingBipolarVariableCenterInvPow;
    if ((exponential && !SteepnessValid(order)) || (power && !PowerOrderValid(order)) ||
        (name == kMappingBipolarVariableCenterInvPow && !CenterValid(center)))
        HARVEN_THROW_AT(MalformedOrderMessage(tag), kLocation);
    if (name == kMappingLinear)
        return std::make_unique<PolynomialPotardMapping>(tag, 1.0f);
    if (name == kMappingX)
        return std::make_unique<PolynomialPotardMapping>(tag, order);
    if (name == kMappingInvX)
        return std::make_unique<InvPolynomialPotardMapping>(tag, order);
    if (name == kMappingExp)
        return std::make_unique<ExponentialPotardMapping>(tag, order);
    if (name == kMappingBipolarExp)
        return std::make_unique<BipolarExpPotardMapping>(tag, order);
    if (name == kMappingBipolarX)
        return std::make_unique<BipolarPolynomialPotardMapping>(tag, order);
    if (name == kMappingBipolarVariableCenterInvPow)
        return std::make_unique<BipolarVariableCenterInvPowPotardMapping>(tag, order, center);
    HARVEN_THROW_AT("Potard Mapping not found " + tag, kLocation);
}

} // namespace

IPotardMapping* CreatePotardMapping(const std::string& tag)
{
    CurveCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mMutex);
    std::unique_ptr<IPotardMapping>& slot = cache.mCurves[tag];
    if (!slot) {
        try {
            slot = MakeCurve(tag);
        } catch (...) {
            cache.mCurves.erase(tag);
            throw;
        }
    }
    return slot.get();
}

namespace PotardMappingUtils {

std::string MappingTypeName(const std::string& tag)
{
    const std::size_t open = tag.rfind('(');
    return open == std::string::npos ? tag : tag.substr(0, open);
}

void ParseOrderAndCenter(const std::string& tag, float& order, float& center)
{
    const std::size_t open = tag.rfind('(');
    if (open == std::string::npos) {
        order = 1.0f;
        center = 0.5f;
        return;
    }
    // The text after "(" without the tag's last character (its closing parenthesis); empty when
    // the "(" is itself the last character.
    const std::size_t begin = open + 1;
    const std::string inner = begin < tag.size() ? tag.substr(begin, tag.size() - 1 - begin) : std::string();
    const std::size_t comma = inner.rfind(',');
    bool read = false;
    if (comma != std::string::npos) {
        read = ReadFloat(inner.substr(0, comma), order) && ReadFloat(inner.substr(comma + 1), center);
    } else {
        read = ReadFloat(inner, order);
        center = 0.5f;
    }
    if (!read)
        HARVEN_THROW_AT(MalformedOrderMessage(tag), kLocation);
}

std::int32_t QuenlarTableIndex(const std::string& tag)
{
    const std::size_t open = tag.rfind('(');
    const std::size_t close = tag.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        HARVEN_THROW_AT(Velmora::Quenlar::MalformedQuenlarTagMessage(tag), kLocation);
    const std::string table = close > open ? tag.substr(open + 1, close - open - 1) : std::string();
    std::int32_t index = 0;
    while (index < Velmora::Quenlar::kQuenlarTableCount && table != Velmora::Quenlar::kQuenlarTables[index].mName)
        ++index;
    return index;
}

} // namespace PotardMappingUtils

namespace PotardMappingUtils {

std::string FormatValue(const Mapping& mapping, float x, bool fine)
{
    int precision = fine ? mapping.mFinePrecision : mapping.mPrecision;
    if (precision == -1) {
        const float magnitude = std::fabs(x);
        if (x == 0.0f || std::isnan(x))
            precision = 2;
        else if (magnitude < 1.0f)
            precision = 3;
        else if (magnitude < 10.0f)
            precision = 2;
        else if (magnitude < 100.0f)
            precision = 1;
        else
            precision = 0;
    }
    precision = std::clamp(precision, 0, 20);
    const double scale = std::pow(10.0, precision);
    double rounded = std::round(static_cast<double>(x) * scale) / scale;
    if (std::fabs(rounded) < 2.220446049250313e-16)
        rounded = 0.0;
    char text[256];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, precision);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

float ReadFormattedValue(const std::string& text)
{
    float value = 0.0f;
    return ReadFloat(text, value) ? value : 0.0f;
}

float FineResidue(const Mapping& mapping, float x)
{
    return ReadFormattedValue(FormatValue(mapping, x, true)) - ReadFormattedValue(FormatValue(mapping, x, false));
}

} // namespace PotardMappingUtils
