/*
 * Shows a four-band equaliser and lets the mouse edit it: bands 1 and 4 are shelves, bands 2 and 3
 * are peaks with a width. Create reads and checks the element's attributes, then the constructor
 * loads the parameter values through UpdateBand, which also derives the filter coefficients.
 * ComputeCurve turns those coefficients into two pixel paths, so it has to run after UpdateBand,
 * and PaintSmartComponent draws them under the handles. A mouse edit goes the other way: the
 * pointer position becomes parameter values, these are written to the controllers, and the whole
 * view is then reloaded from them.
 */
#include "jucevelmoralib/src/widgets/ParamEQ.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kSource = "jucevelmoralib/src/widgets/ParamEQ";
// Knots of the piecewise linear map between a 0 to 1 parameter value and a frequency. They must
// stay in ascending order, because the scans in ValueToFrequency and XToBandValue keep the last
// entry that is not above a limit.
constexpr float kFrequencies[] = {20.0f, 130.105f, 319.81f, 661.677f, 1204.197f, 2018.0f,
                                  3242.058f, 5129.896f, 8095.8008f, 12761.026f, 20000.0f};
// Must equal the number of entries in kFrequencies, since it bounds every scan and index into that
// table.
constexpr int kNbFrequencies = 11;
// Six knots make five equal intervals, which is where the factor 5 in WidthQ comes from. Adding a
// knot means changing that factor and the value returned for 1.
constexpr float kWidths[] = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 20.0f};
constexpr double kTanScale = 7.123792734561627e-5;  ///< pi / 44100 for the coefficients
constexpr double kOmegaScale = 7.123792865282977e-5; ///< pi / 44100 for the response
constexpr float kFontHeight = 8.0f;

/** The gain table: 0.1 ... 0.9, then 1 ... 10. */
float GainTable(int i) { return i < 9 ? 0.1f * static_cast<float>(i + 1) : static_cast<float>(i - 8); }

/** The frequency, gain and width positions and the switch position of each band. */
constexpr int kFrequencyPosition[] = {0, 3, 7, 11};
// These tables index the list of parameter ids, and the bands have groups of unequal length:
// positions 0 to 2 for band 1, 3 to 6 for band 2, 7 to 10 for band 3 and 11 to 13 for band 4.
constexpr int kGainPosition[] = {1, 4, 8, 12};
// -1 marks a shelf, which has no width parameter, so an entry has to be tested before it is used
// as an index.
constexpr int kWidthPosition[] = {-1, 5, 9, -1};
constexpr int kSwitchPosition[] = {2, 6, 10, 13};

// atoi stops at the first character that is not a digit, so "12px" gives 12, and text without a
// leading number gives 0. The fallback applies only when the attribute is absent, not when its
// text is unreadable.
int LeadingInteger(const WidgetAttributeReader& reader, const std::string& name, int fallback)
{
    return reader.Has(name) ? std::atoi(reader.Text(name).c_str()) : fallback;
}

const std::string kElementParamEq = "param-eq";
const std::string kAttrPointSize = "point-size";
const std::string kAttrMinFreq = "min-freq";
const std::string kAttrMaxFreq = "max-freq";
const std::string kAttrDBLines = "dB-lines";
const std::string kAttrFreqLines = "freq-lines";
const std::string kAttrDrawGrid = "draw-grid";
const std::string kAttrDrawGlow = "draw-glow";
const std::string kAttrPinImage = "pin-image";
const std::string kAttrMinPrefix = "min";
const std::string kAttrMaxPrefix = "max";
constexpr std::size_t kBandCount = 4;
/** The handle image, kept under its attribute's name. */
const std::string& kPinImageKey = kAttrPinImage;

/** The name of band `band`'s (from 0) lower or upper bound: the prefix and the band's number from 1. */
std::string BandBound(const std::string& prefix, std::size_t band) { return prefix + std::to_string(band + 1); }

// Yields min1, max1 up to min4, max4. GetParamEQAttribute builds the names it reads with the same
// BandBound, which keeps both lists in step.
AttributeNames BandBoundAttributeNames()
{
    AttributeNames names;
    for (std::size_t b = 0; b < kBandCount; ++b)
        names.Add({BandBound(kAttrMinPrefix, b), BandBound(kAttrMaxPrefix, b)});
    return names;
}

} // namespace

// The name list covers what GetParamEQAttribute reads, so an attribute added there belongs here
// too.
void ParamEQ::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementParamEq,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add(BandBoundAttributeNames())
            .Add({kAttrPointSize, kAttrMinFreq, kAttrMaxFreq, kAttrDBLines, kAttrFreqLines, kAttrDrawGrid,
                  kAttrDrawGlow, kAttrPinImage, kAttrColor}));
}

ParamEQAttribute ParamEQ::GetParamEQAttribute(const rapidxml::xml_node<>* element, UIBuilder& builder)
{
    const WidgetAttributeReader reader(element, builder.GetRootAttribute());
    ParamEQAttribute a;
    a.colour = reader.Colour(kAttrColor, a.colour);
    a.pointSize = LeadingInteger(reader, kAttrPointSize, a.pointSize);
    // The two limits come as a pair: with only one given, the other would silently keep its
    // default and could form a range nobody asked for.
    if (reader.Has(kAttrMinFreq) != reader.Has(kAttrMaxFreq))
        HARVEN_THROW_AT("One of the attributes (freq-min or freq-max) is not defined", kSource);
    a.minFrequency = LeadingInteger(reader, kAttrMinFreq, a.minFrequency);
    a.maxFrequency = LeadingInteger(reader, kAttrMaxFreq, a.maxFrequency);
    a.levelLines = LeadingInteger(reader, kAttrDBLines, a.levelLines);
    a.frequencyLines = LeadingInteger(reader, kAttrFreqLines, a.frequencyLines);
    // Only the number 1 turns these flags on. A text such as "true" reads as 0 and therefore means
    // off.
    a.drawGrid = LeadingInteger(reader, kAttrDrawGrid, 1) == 1;
    a.drawGlow = LeadingInteger(reader, kAttrDrawGlow, 0) == 1;
    a.pinImage = reader.ConstantText(kAttrPinImage);
    for (std::size_t b = 0; b < kBandCount; ++b) {
        // -1 stands for a bound that was not given. BandFrequency and XToBandValue apply the
        // bounds only if the lower one is at least 0 and below the upper one.
        a.lower[b] = LeadingInteger(reader, BandBound(kAttrMinPrefix, b), -1);
        a.upper[b] = LeadingInteger(reader, BandBound(kAttrMaxPrefix, b), -1);
    }
    // The axis takes logarithms of the range and the grid divides by its line counts.
    if (a.minFrequency <= 0 || a.maxFrequency / a.minFrequency < 2)
        HARVEN_THROW_AT("param-eq needs 0 < min-freq and max-freq at least twice min-freq", kSource);
    // Without the grid the line counts are not used as divisors, so zero is accepted there.
    if (a.drawGrid && (a.levelLines <= 0 || a.frequencyLines <= 0))
        HARVEN_THROW_AT("param-eq needs positive dB-lines and freq-lines to draw its grid", kSource);
    if (!a.pinImage.empty()) {
        std::string resolved;
        // This call only proves that the image can be found. The attribute keeps its own text, and
        // the constructor hands that text to AddImage.
        if (!VelmoraImageManager::Instance()->ResolveImagePath(a.pinImage, resolved, false, true))
            HARVEN_THROW_AT("Can't find image " + a.pinImage + " for param-eq ", "Velmora::JuceVelmoraLib::ParamEQ::GetParamEQAttribute");
    }
    return a;
}

ParamEQ* ParamEQ::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    // The position tables reach index 13 and Read does no bounds check, so a shorter list must be
    // refused before the constructor runs. Surplus ids are accepted and ignored by those tables.
    if (params.mIds.size() < kNbParams)
        HARVEN_THROW_AT("param-eq " + name + " needs fourteen parameters", kSource);
    auto eq = std::make_unique<ParamEQ>(name, GetParamEQAttribute(element, builder), builder, params.mIds);
    if (record.mParamTooltipManager != nullptr && params.mParamTooltip)
        record.mParamTooltipManager->RecordComponent(eq.get(), static_cast<IViewControlled*>(eq.get()));
    // Until here the unique_ptr frees the widget if registering the tooltip throws. From here on
    // the caller holds the raw pointer and is responsible for it.
    return eq.release();
}

ParamEQ::ParamEQ(const std::string& name, const ParamEQAttribute& attribute, IParameterControllerGenerator& builder,
                 const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mAttribute(attribute),
      mGridColour(attribute.colour.withAlpha(0.5f)), mIds(ids)
{
    // The grid needs room for its labels: gain texts go to the left of the plot and frequency
    // texts below it. The right and top margins follow the handle size.
    if (mAttribute.drawGrid) {
        mLeft = 35;
        mBottom = 14;
        mRight = mAttribute.pointSize;
        mTop = mAttribute.pointSize / 2;
    }
    if (!mAttribute.pinImage.empty())
        AddImage(kPinImageKey, mAttribute.pinImage, true);
    SetClickOnMouseDown(true);
    // Each call recomputes the coefficients of all four bands, but they rest on loaded values
    // throughout only after the last call, so the curve is computed after the loop.
    for (int band = 1; band <= 4; ++band)
        UpdateBand(band);
    ComputeCurve();
    repaint();
}

float ParamEQ::Read(int position) { return GetParameterController(mIds[static_cast<std::size_t>(position)])->GetValue(); }

// Refreshes the frequency, gain and width of one band (1 to 4), but the switches of all of them. A
// shelf leaves its mWidth entry untouched.
void ParamEQ::UpdateBand(int band)
{
    const std::size_t b = static_cast<std::size_t>(band - 1);
    mFrequency[b] = Read(kFrequencyPosition[b]);
    mGain[b] = Read(kGainPosition[b]);
    if (kWidthPosition[b] >= 0)
        mWidth[b] = Read(kWidthPosition[b]);
    // Rounding up makes any value above 0 and up to 1 count as on; 0.01 becomes 1, and 0 stays 0.
    for (std::size_t s = 0; s < 4; ++s)
        mSwitch[s] = static_cast<int>(std::ceil(Read(kSwitchPosition[s])));
    ComputeCoefficients();
}

// Interpolates a linear gain factor in the table and only then converts it to decibels. The value
// 0.5 falls exactly on entry 9, a factor of 1, and so gives 0 dB. At 0.25, t is 4.5, the factor is
// halfway between 0.5 and 0.6, and 0.55 gives about -5.2 dB.
float ParamEQ::GainDb(float v)
{
    float a = 0.0f;
    if (v >= 1.0f)
        a = 10.0f;
    else if (v < 0.0f)
        a = 0.1f;
    else {
        // GainTable has 19 entries, 0 to 18, hence 18 intervals. Since v is below 1 here, i + 1 is
        // at most 18.
        const float t = 18.0f * v;
        const int i = static_cast<int>(t);
        const float r = t - static_cast<float>(i);
        a = (1.0f - r) * GainTable(i) + r * GainTable(i + 1);
    }
    return 20.0f * std::log10(a);
}

// Maps 0 to 1 onto 1 to 20, clamping outside that range. At 0.5, t is 2.5, and halfway between 4
// and 8 lies 6.
float ParamEQ::WidthQ(float v)
{
    if (v >= 1.0f)
        return 20.0f;
    if (v < 0.0f)
        return 1.0f;
    const float t = 5.0f * v;
    const int i = static_cast<int>(t);
    const float r = t - static_cast<float>(i);
    return (1.0f - r) * kWidths[i] + r * kWidths[i + 1];
}

float ParamEQ::ValueToFrequency(float v) const
{
    // lo and hi become the last knots at or below the two ends of the axis. lo stays -1 when the
    // axis starts below the first knot.
    int lo = -1, hi = -1;
    for (int i = 0; i < kNbFrequencies; ++i) {
        if (kFrequencies[i] <= static_cast<float>(mAttribute.minFrequency))
            lo = i;
        if (kFrequencies[i] <= static_cast<float>(mAttribute.maxFrequency))
            hi = i;
    }
    if (v >= 1.0f)
        return static_cast<float>(mAttribute.maxFrequency);
    if (lo + 1 >= kNbFrequencies)
        return kFrequencies[kNbFrequencies - 1];
    // Value 0 stands for the first knot above minFrequency. The same knot is returned when too few
    // knots lie on the axis to interpolate between, which also keeps the factor below positive.
    if (v < 0.0f || hi - lo - 1 <= 0)
        return kFrequencies[lo + 1];
    // For an axis from 20 to 20000, lo is 0 and hi is 10, so nine intervals are left. The value
    // 0.5 gives t = 4.5, halfway between 2018 and 3242.058, which is 2630.029.
    const float t = static_cast<float>(hi - lo - 1) * v;
    const int i = static_cast<int>(t);
    const float r = t - static_cast<float>(i);
    return (1.0f - r) * kFrequencies[lo + 1 + i] + r * kFrequencies[std::min(lo + 2 + i, kNbFrequencies - 1)];
}

float ParamEQ::BandFrequency(float v, int band) const
{
    float f = ValueToFrequency(v);
    const std::size_t b = static_cast<std::size_t>(band - 1);
    const int lower = mAttribute.lower[b];
    const int upper = mAttribute.upper[b];
    // Rescales the span 20 to 20000 linearly onto the band's own bounds. With bounds 100 and 1000,
    // 10010 has t = 0.5 and becomes 550. XToBandValue undoes this step and must change together
    // with it.
    if (lower >= 0 && lower < upper) {
        const float t = std::clamp((f - 20.0f) / (20000.0f - 20.0f), 0.0f, 1.0f);
        f = (1.0f - t) * static_cast<float>(lower) + t * static_cast<float>(upper);
    }
    return f;
}

// The coefficients describe the inverse of what is displayed: a positive gain selects the form
// that attenuates by V, and ComputeCurve flips the sign of the decibels. Changing the sign in one
// place alone would turn the curve upside down. All sets are divided so that the leading
// denominator coefficient is 1, as GetBandResponse expects.
void ParamEQ::ComputeCoefficients()
{
    const double ratio = static_cast<double>(Ratio());
    // Compares the axis with a span of 1000 to 1, for which rho is 1.
    const double rho = std::log10(ratio) / std::log10(1000.0);
    for (std::size_t b = 0; b < 4; ++b) {
        const double f = BandFrequency(mFrequency[b], static_cast<int>(b + 1));
        const double g = GainDb(mGain[b]);
        // The tangent grows without bound as f approaches 22050, half of the 44100 behind the
        // scale, so band frequencies have to stay below that.
        const double K = std::tan(kTanScale * f);
        // V is built from the magnitude of the gain and is never below 1; the sign only chooses
        // between the two forms. At 0 dB V is 1, numerator and denominator match, and the band has
        // no effect.
        const double V = std::pow(10.0, std::abs(g) / 20.0);
        const double K2 = K * K;
        const double s2 = std::sqrt(2.0);
        const double s2V = std::sqrt(2.0 * V);
        Coefficients& c = mCoefficients[b];
        if (b == 0) {
            if (g > 0) { // cut form
                const double D = 1 + s2V * K + V * K2;
                c = {(1 + s2 * K + K2) / D, 2 * (K2 - 1) / D, (1 - s2 * K + K2) / D, 2 * (V * K2 - 1) / D, (1 - s2V * K + V * K2) / D};
            } else {
                const double D = 1 + s2 * K + K2;
                c = {(1 + s2V * K + V * K2) / D, 2 * (V * K2 - 1) / D, (1 - s2V * K + V * K2) / D, 2 * (K2 - 1) / D, (1 - s2 * K + K2) / D};
            }
        } else if (b == 3) {
            if (g >= 0) { // cut form
                const double D = V + s2V * K + K2;
                // D equals V times D2, so the last two terms are the usual ones with numerator and
                // denominator both divided by V.
                const double D2 = 1 + std::sqrt(2.0 / V) * K + K2 / V;
                c = {(1 + s2 * K + K2) / D, 2 * (K2 - 1) / D, (1 - s2 * K + K2) / D, 2 * (K2 / V - 1) / D2,
                     (1 - std::sqrt(2.0 / V) * K + K2 / V) / D2};
            } else {
                const double D = 1 + s2 * K + K2;
                c = {(V + s2V * K + K2) / D, 2 * (K2 - V) / D, (V - s2V * K + K2) / D, 2 * (K2 - 1) / D, (1 - s2 * K + K2) / D};
            }
        } else {
            // A shorter axis raises Q: at a ratio of 1000 the factor is 1, at a ratio of 10 rho is
            // 1/3 and the factor about 1.59.
            const double Q = static_cast<double>(WidthQ(mWidth[b])) * std::pow(2.0, 1.0 - rho);
            if (g > 0) { // cut form
                const double D = 1 + V * K / Q + K2;
                c = {(1 + K / Q + K2) / D, 2 * (K2 - 1) / D, (1 - K / Q + K2) / D, 2 * (K2 - 1) / D, (1 - V * K / Q + K2) / D};
            } else {
                const double D = 1 + K / Q + K2;
                c = {(1 + V * K / Q + K2) / D, 2 * (K2 - 1) / D, (1 - V * K / Q + K2) / D, 2 * (K2 - 1) / D, (1 - K / Q + K2) / D};
            }
        }
    }
}

// Magnitude of the band's second-order filter at one frequency. Numerator and denominator are both
// multiplied by z squared, whose magnitude on the unit circle is 1, so the quotient is unchanged.
// The real and imaginary parts then need just one cosine and one sine, using the double-angle
// formulas.
double ParamEQ::GetBandResponse(int band, double frequency) const
{
    const Coefficients& c = mCoefficients[static_cast<std::size_t>(band - 1)];
    const double w = 2.0 * frequency * kOmegaScale;
    const double C = std::cos(w);
    const double S = std::sin(w);
    const double c2 = C * C - S * S;
    const double nr = c.b0 * c2 + c.b1 * C + c.b2;
    const double ni = (2.0 * c.b0 * C + c.b1) * S;
    const double dr = c2 + c.a1 * C + c.a2;
    const double di = (2.0 * C + c.a1) * S;
    return std::sqrt(nr * nr + ni * ni) / std::sqrt(dr * dr + di * di);
}

// Multiplying magnitudes adds the bands' decibels. With every band off the result is 1, a level of
// 0 dB.
double ParamEQ::GetResponse(double frequency) const
{
    double response = 1.0;
    for (int band = 1; band <= 4; ++band)
        if (IsBandOn(band))
            response *= GetBandResponse(band, frequency);
    return response;
}

// Logarithmic axis: equal frequency ratios take equal widths, and minFrequency lands on mLeft.
// With a ratio of 1000 and a plot 300 pixels wide, ten times minFrequency lies about 100 pixels
// further right. The floor keeps grid lines and handles on whole pixels.
float ParamEQ::FrequencyToX(float frequency) const
{
    return std::floor(static_cast<float>(mLeft) + static_cast<float>(PlotWidth()) *
                                                      std::log2(frequency / static_cast<float>(mAttribute.minFrequency)) /
                                                      std::log2(static_cast<float>(Ratio())));
}

// Inverse of FrequencyToX apart from its rounding. It divides by the plot width; the sampling loop
// in ComputeCurve makes no step when that is 0.
float ParamEQ::PixelToFrequency(float x) const
{
    return static_cast<float>(mAttribute.minFrequency) *
           std::pow(10.0f, (x - static_cast<float>(mLeft)) /
                               (static_cast<float>(PlotWidth()) / std::log10(static_cast<float>(Ratio()))));
}

float ParamEQ::BandValueToX(float value, int band) const { return FrequencyToX(BandFrequency(value, band)); }

// Inverse of BandValueToX, taking the steps in reverse: pixel to frequency, band bounds undone,
// then the knot table. The order matters because the table works on frequencies before the bounds
// are applied.
float ParamEQ::XToBandValue(float x, int band) const
{
    float f = static_cast<float>(mAttribute.minFrequency) *
              std::pow(static_cast<float>(Ratio()),
                       (std::trunc(x) - static_cast<float>(mLeft)) / static_cast<float>(std::max(PlotWidth(), 1)));
    const std::size_t b = static_cast<std::size_t>(band - 1);
    const int lower = mAttribute.lower[b];
    const int upper = mAttribute.upper[b];
    if (lower >= 0 && lower < upper) {
        const float t = std::clamp((f - static_cast<float>(lower)) / static_cast<float>(upper - lower), 0.0f, 1.0f);
        f = (1.0f - t) * 20.0f + t * 20000.0f;
    }
    int lo = -1, hi = -1;
    for (int i = 0; i < kNbFrequencies; ++i) {
        if (kFrequencies[i] <= static_cast<float>(mAttribute.minFrequency))
            lo = i;
        if (kFrequencies[i] <= static_cast<float>(mAttribute.maxFrequency))
            hi = i;
    }
    // Stays -1 for a frequency below the first usable knot, for instance with the pointer left of
    // the plot, and the value is then 0. Reaching the last knot gives 1.
    int found = -1;
    for (int i = lo + 1; i <= hi; ++i)
        if (f >= kFrequencies[i])
            found = i;
    if (found < 0)
        return 0.0f;
    if (found == hi || hi - lo - 1 <= 0)
        return 1.0f;
    // Continuing the example of ValueToFrequency, 2630.029 lies in the interval starting at knot 5
    // with a fraction of 0.5. Four whole intervals come before it, so the value is 4.5 / 9 = 0.5.
    return ((f - kFrequencies[found]) / (kFrequencies[found + 1] - kFrequencies[found]) + static_cast<float>(found - lo - 1)) /
           static_cast<float>(hi - lo - 1);
}

// -kRange falls on the bottom of the plot, +kRange on its top and 0 dB halfway between.
float ParamEQ::LevelToY(float level) const
{
    return static_cast<float>(getHeight() - mBottom) - (kRange + level) * static_cast<float>(PlotHeight()) / (2.0f * kRange);
}

void ParamEQ::SmoothCurve(std::vector<float>& ys)
{
    // The averages must come from the unsmoothed samples; reading ys while writing it would feed
    // each result into the next.
    const std::vector<float> raw = ys;
    const int n = static_cast<int>(raw.size());
    for (int i = 0; i < n; ++i) {
        // The window shrinks towards the ends to stay symmetric and inside the data: with five
        // samples the windows hold 1, 3, 5, 3 and 1 of them, so the first and last samples keep
        // their values.
        const int a = std::min({i, n - 1 - i, 2});
        float sum = 0.0f;
        for (int j = i - a; j <= i + a; ++j)
            sum += raw[static_cast<std::size_t>(j)];
        ys[static_cast<std::size_t>(i)] = sum / static_cast<float>(2 * a + 1);
    }
}

// Both paths hold pixel positions, so they are valid only for the size at which they were built as
// well as for the current coefficients.
void ParamEQ::ComputeCurve()
{
    mCurvePath.clear();
    mFillPath.clear();
    const float xr = FrequencyToX(static_cast<float>(mAttribute.maxFrequency)) - static_cast<float>(mLeft) - 0.5f;
    const float top = static_cast<float>(mTop);
    const float bottom = top + static_cast<float>(PlotHeight());
    const auto yAt = [&](float frequency) {
        // The minus sign turns the inverse response back into the displayed gain. Clamping keeps a
        // sum of several bands from leaving the plot.
        const float level = static_cast<float>(-20.0 * std::log10(GetResponse(frequency)));
        return std::clamp(LevelToY(level), top, bottom);
    };
    const float left = static_cast<float>(mLeft);
    const float halfPlot = static_cast<float>(PlotHeight() / 2);
    mCurvePath.startNewSubPath(left, yAt(static_cast<float>(mAttribute.minFrequency)));
    mFillPath.startNewSubPath(0.0f, halfPlot);
    // A gain value of 0.5 is exactly 0 dB. If the other bands are off or have that same gain, the
    // curve is a horizontal line, so one evaluation serves all pixels and smoothing can be left
    // out.
    bool flat = mGain[0] == 0.5f;
    for (std::size_t b = 1; b < 4 && flat; ++b)
        flat = mSwitch[b] == 0 || mGain[b] == mGain[0];
    std::vector<float> xs;
    std::vector<float> ys;
    for (float x = left + 1.0f; x < left + xr; x += 1.0f) {
        xs.push_back(x);
        ys.push_back(flat && !ys.empty() ? ys.front() : yAt(PixelToFrequency(x)));
    }
    if (!flat)
        SmoothCurve(ys);
    // The fill spans the full component width, beyond the plot, by repeating the first and last
    // sample at the edges. It is then closed along halfPlot, which leaves the area between the
    // curve and that line.
    if (!xs.empty())
        mFillPath.lineTo(0.0f, ys.front());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        mCurvePath.lineTo(xs[i], ys[i]);
        mFillPath.lineTo(xs[i], ys[i]);
    }
    const float width = static_cast<float>(getWidth());
    if (!xs.empty())
        mFillPath.lineTo(width, ys.back());
    mFillPath.lineTo(width, halfPlot);
    mFillPath.closeSubPath();
}

// The id is ignored and everything is reloaded, because one changed band alters the combined
// curve. EditFromPointer relies on this when it passes 0.
void ParamEQ::UpdateViewFromModel(std::uint32_t)
{
    for (int band = 1; band <= 4; ++band)
        UpdateBand(band);
    ComputeCurve();
    repaint();
}

void ParamEQ::UpdateAfterChildrenLoading()
{
    // Records the height at this moment as scale 1; painting and hit testing size the line and the
    // image handle relative to it.
    mReferenceHeight = getHeight();
    std::int32_t w = 0, h = 0;
    mReferenceHandleSize = GetImage(kPinImageKey) != nullptr && GetImageSize(kPinImageKey, w, h) ? h : 0;
}

// Cuts to one decimal and switches to thousands from 1000 on: 2000 becomes 2K and 12761 becomes
// 12.7K.
std::string ParamEQ::FormatGridValue(float f)
{
    float s = f >= 1000.0f ? f / 1000.0f : f;
    s = std::floor(10.0f * s) / 10.0f;
    const bool whole = s == std::floor(s);
    std::string text = whole ? std::to_string(static_cast<long long>(s)) : juce::String(s, 1).toStdString();
    if (f >= 1000.0f)
        text += "K";
    return text;
}

void ParamEQ::DrawFrequencyGrid(juce::Graphics& g)
{
    g.setFont(juce::Font(kFontHeight));
    const int w = mLeft - 2;
    const int h = w / 2;
    const int n = mAttribute.frequencyLines;
    const int height = getHeight();
    for (int i = 0; i <= n; ++i) {
        // Equal exponents give equal distances on the logarithmic axis. With 20 as the minimum, a
        // ratio of 1000 and n = 3, the frequencies are 20, 200, 2000 and 20000.
        const float f = static_cast<float>(mAttribute.minFrequency) *
                        std::pow(static_cast<float>(Ratio()), static_cast<float>(i) / static_cast<float>(n));
        const int x = static_cast<int>(FrequencyToX(f));
        // Lines are drawn only for inner steps, since the border painted later marks both ends.
        if (i > 0 && i < n) {
            g.setColour(mGridColour);
            g.drawLine(static_cast<float>(x), static_cast<float>(mTop), static_cast<float>(x), static_cast<float>(height - mBottom));
            g.setColour(mAttribute.colour);
            g.drawText(FormatGridValue(f), x - 3 - h, height - 8, w, 8, juce::Justification::centred, false);
        } else if (i == n) {
            g.setColour(mAttribute.colour);
            g.drawText(FormatGridValue(static_cast<float>(mAttribute.maxFrequency)), x - h - 12, height - 8, mRight + w, 8,
                       juce::Justification::centred, false);
        } else {
            g.setColour(mAttribute.colour);
            g.drawText(FormatGridValue(f) + "Hz", x - h, height - 8, w, 8, juce::Justification::centred, false);
        }
    }
}

void ParamEQ::DrawGainGrid(juce::Graphics& g)
{
    g.setFont(juce::Font(kFontHeight));
    const int n = mAttribute.levelLines;
    const int xe = static_cast<int>(FrequencyToX(static_cast<float>(mAttribute.maxFrequency)) - 0.5f);
    const int range = static_cast<int>(kRange);
    for (int i = -n; i <= n; ++i) {
        const float label = kRange / static_cast<float>(n) * static_cast<float>(i);
        const int y = static_cast<int>(std::floor(static_cast<float>(getHeight() - mBottom) -
                                                  static_cast<float>(range + (range / n) * i) * static_cast<float>(PlotHeight()) /
                                                      (2.0f * kRange)));
        // As with the frequencies, the outermost rows get a label but no line. The 0 dB row uses
        // the full colour to stand out from the rest.
        if (i > -n && i < n) {
            g.setColour(i == 0 ? mAttribute.colour : mGridColour);
            g.drawLine(static_cast<float>(mLeft), static_cast<float>(y), static_cast<float>(xe), static_cast<float>(y));
        }
        g.setColour(mAttribute.colour);
        g.drawText(FormatGridValue(label) + " db", 0, y - 4, mLeft - 4, 8, juce::Justification::centred, false);
    }
}

// The height is linear in the gain value, not in decibels. Handle and curve level agree at 0.5,
// but between there and the ends the handle does not follow the decibel scale.
juce::Point<int> ParamEQ::HandleCentre(int band) const
{
    const std::size_t b = static_cast<std::size_t>(band - 1);
    return {static_cast<int>(BandValueToX(mFrequency[b], band)),
            mTop + static_cast<int>((1.0f - mGain[b]) * static_cast<float>(PlotHeight()))};
}

void ParamEQ::PaintSmartComponent(juce::Graphics& g)
{
    if (mAttribute.drawGrid) {
        DrawFrequencyGrid(g);
        DrawGainGrid(g);
    }
    const float height = static_cast<float>(getHeight());
    // Falls back to 1 until UpdateAfterChildrenLoading has recorded a height, which also avoids a
    // division by zero.
    const float scale = mReferenceHeight > 0 ? height / static_cast<float>(mReferenceHeight) : 1.0f;
    g.setColour(mAttribute.colour);
    if (mAttribute.drawGrid) {
        const float xr = FrequencyToX(static_cast<float>(mAttribute.maxFrequency)) - static_cast<float>(mLeft) - 0.5f;
        g.drawRoundedRectangle(static_cast<float>(mLeft), static_cast<float>(mTop), xr - 1.0f,
                               static_cast<float>(PlotHeight() - 1), 4.0f, 2.0f);
    }
    if (mAttribute.drawGlow)
        ALookAndFeel::DrawGlowingPath(g, mCurvePath, 3.0f * scale, 30.0f * scale, mAttribute.colour);
    else
        g.strokePath(mCurvePath, juce::PathStrokeType(3.0f * scale));
    const juce::Colour fg = GetForegroundColour();
    // The colour has half its alpha at three quarters and one quarter of the height and none in
    // the middle, so the fill grows stronger as the curve moves away from the centre.
    juce::ColourGradient gradient(fg.withMultipliedAlpha(0.5f), 0.0f, 0.75f * height, fg.withMultipliedAlpha(0.5f), 0.0f,
                                  0.25f * height, false);
    gradient.addColour(0.5, fg.withMultipliedAlpha(0.0f));
    g.setGradientFill(gradient);
    g.fillPath(mFillPath);

    juce::Image* image = GetImage(kPinImageKey);
    // Multiplying before dividing matters in integer arithmetic: a handle of 40 at a reference
    // height of 200 becomes 40 * 300 / 200 = 60 at height 300. A drawn handle keeps its fixed
    // point size.
    const int s = image != nullptr && mReferenceHeight > 0 ? mReferenceHandleSize * getHeight() / mReferenceHeight
                                                           : mAttribute.pointSize;
    g.setColour(mAttribute.colour);
    for (int band = 1; band <= 4; ++band) {
        if (!IsBandOn(band))
            continue;
        const juce::Point<int> c = HandleCentre(band);
        if (image != nullptr) {
            g.drawImage(*image, juce::Rectangle<float>(static_cast<float>(c.x - s / 2), static_cast<float>(c.y - s / 2),
                                                       static_cast<float>(s), static_cast<float>(s)));
        } else {
            g.fillEllipse(static_cast<float>(c.x - s / 2), static_cast<float>(c.y - s / 2), static_cast<float>(s),
                          static_cast<float>(s));
            g.drawText(juce::String(band), c.x - s / 2, c.y + s / 2 + 2, s, 10, juce::Justification::centred, true);
        }
    }
}

// Lists the parameters that a drag on this band may write, so that HitTestBands can open the edit
// gesture for them before any value changes.
std::vector<int> ParamEQ::EditedPositions(int band)
{
    const std::size_t b = static_cast<std::size_t>(band - 1);
    std::vector<int> positions{kFrequencyPosition[b], kGainPosition[b]};
    if (kWidthPosition[b] >= 0)
        positions.push_back(kWidthPosition[b]);
    return positions;
}

// Selects the nearest band that is switched on; on equal distance the lower band wins. Success
// also opens the edit gesture and stores the starting width, so this must run before
// EditFromPointer.
bool ParamEQ::HitTestBands(int mx, int my)
{
    mSelectedBand = -1;
    float best = 100000.0f;
    for (int band = 1; band <= 4; ++band) {
        const std::size_t b = static_cast<std::size_t>(band - 1);
        const float hx = BandValueToX(mFrequency[b], band);
        const float hy = static_cast<float>(mTop) + (1.0f - mGain[b]) * static_cast<float>(PlotHeight());
        const float d = (hx - static_cast<float>(mx)) * (hx - static_cast<float>(mx)) +
                        (hy - static_cast<float>(my)) * (hy - static_cast<float>(my));
        if (d < best && IsBandOn(band)) {
            mSelectedBand = band;
            best = d;
        }
    }
    // Compared with a squared distance: a point size of 12 gives 36, a reach of 6 pixels. With an
    // image, the limit is the square of half its scaled height.
    float threshold = 3.0f * static_cast<float>(mAttribute.pointSize);
    if (mReferenceHandleSize > 0 && mReferenceHeight > 0) {
        const float r = static_cast<float>(mReferenceHandleSize) * 0.5f * static_cast<float>(getHeight()) /
                        static_cast<float>(mReferenceHeight);
        threshold = std::trunc(r * r);
    }
    if (mSelectedBand < 0 || best > threshold) {
        mSelectedBand = -1;
        return false;
    }
    std::vector<IParameterController*> edited;
    for (int position : EditedPositions(mSelectedBand))
        edited.push_back(GetParameterController(mIds[static_cast<std::size_t>(position)]));
    mGesture = BeginEditGesture(std::move(edited));
    if (kWidthPosition[mSelectedBand - 1] >= 0)
        mWidthAtPress = mWidth[static_cast<std::size_t>(mSelectedBand - 1)];
    return true;
}

// The meaning of value depends on the button: for the left one it is the new gain, for the right
// one the vertical travel as a fraction of the plot height. The right button changes nothing on a
// shelf.
void ParamEQ::ApplyBandEdit(int band, float frequencyValue, float value, bool rightButton)
{
    const std::size_t b = static_cast<std::size_t>(band - 1);
    if (!rightButton) {
        SetParamValueForId(mIds[static_cast<std::size_t>(kFrequencyPosition[b])], frequencyValue, true);
        SetParamValueForId(mIds[static_cast<std::size_t>(kGainPosition[b])], value, true);
    } else if (kWidthPosition[b] >= 0) {
        // Subtracting from the width at the press, not the current one, keeps successive drag
        // events from adding up. Starting at 0.6, a quarter of the height downwards gives 0.35,
        // and the same distance upwards 0.85.
        SetParamValueForId(mIds[static_cast<std::size_t>(kWidthPosition[b])], std::clamp(mWidthAtPress - value, 0.0f, 1.0f), true);
    }
}

// Needs a selected band, because mSelectedBand - 1 is used as an index; mouseDown and mouseDrag
// check this before calling.
void ParamEQ::EditFromPointer(juce::Point<int> at, bool rightButton)
{
    // The left button places the handle under the pointer; the right one moves a peak's width by
    // the vertical travel since the press (none at the press itself).
    const float fv = std::clamp(XToBandValue(static_cast<float>(at.x), mSelectedBand), 0.0f, 1.0f);
    const float ph = static_cast<float>(std::max(PlotHeight(), 1));
    const float v = rightButton ? std::clamp(static_cast<float>(at.y - mPress.y) / ph, -1.0f, 1.0f)
                                : std::clamp(1.0f - static_cast<float>(at.y - mTop) / ph, 0.0f, 1.0f);
    ApplyBandEdit(mSelectedBand, fv, v, rightButton);
    // Reloading from the controllers makes the handle and curve show the values they now return,
    // not the pointer position.
    UpdateViewFromModel(0);
}

void ParamEQ::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const juce::Point<int> at = event.getPosition();
    // Must be set before the edit below: a right press then has zero travel and leaves the width
    // as it was.
    mPress = at;
    if (HitTestBands(at.x, at.y))
        EditFromPointer(at, event.mods.isRightButtonDown());
    SmartComponent::mouseDown(event);
}

void ParamEQ::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // No band is selected when the press missed the handles, so such a drag edits nothing but is
    // still passed to the base class.
    if (mSelectedBand > 0)
        EditFromPointer(event.getPosition(), event.mods.isRightButtonDown());
    SmartComponent::mouseDrag(event);
}

void ParamEQ::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    if (mSelectedBand > 0) {
        // Closes the gesture opened in HitTestBands. Clearing the selection afterwards stops later
        // drag events from writing outside a gesture.
        mGesture.End();
        mSelectedBand = -1;
    }
    SmartComponent::mouseUp(event);
}

} // namespace Velmora::JuceVelmoraLib
