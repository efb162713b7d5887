/*
 * Writes the display text of a parameter value, such as a frequency, a level or a switch state.
 * Format clears the buffer, finds the id's block through ParameterList::Locate and hands the value
 * to that block's formatter, which applies a ValueCurves mapping or thresholds and writes through
 * TextWriter. A few texts depend on a second parameter: GetCompanionId gives its id, and its value
 * is then passed to Format as the companion. Parameters whose stored range is not 0..1 get no
 * text, so the formatters treat their input as lying on the 0..1 scale.
 */
#include "processor/engine/program/ParameterTexts.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "processor/engine/program/ParameterList.h"
#include "processor/engine/program/ValueCurves.h"

namespace Velmora {
namespace Processor {

namespace {

using C = ValueCurves;
using A = PatchParamA;
using B = PatchParamB;
using G1 = GlobalParam1;
using G2 = GlobalParam2;

// Thresholds of the selectors with three or six positions (single-precision thirds and sixths).
constexpr float kOneSixth = 0.16666667f;
// The tests below use <, so a value exactly on a threshold belongs to the upper position.
constexpr float kOneThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
constexpr float kFiveSixths = 0.8333333f;

/** Appends to a text buffer in the fixed printf forms the texts use; never writes past the
    buffer and always keeps it NUL-terminated. */
class TextWriter
{
public:
    // Writes nothing itself: a buffer that receives no text stays as it was, which is why Format
    // clears it first.
    explicit TextWriter(char (&text)[ParameterTexts::kTextSize]) : mText(text) {}

    TextWriter& Text(const char* text)
    {
        // Text that does not fit is cut at kCapacity, which leaves one byte for the NUL.
        while (*text != '\0' && mLength < kCapacity)
            mText[mLength++] = *text++;
        mText[mLength] = '\0';
        return *this;
    }

    /** As "%.<decimals>f". */
    TextWriter& Fixed(double value, int decimals)
    {
        // to_chars ignores the locale, so the decimal separator is a point whatever the host's
        // settings, and it writes no NUL. A number too long for digits returns an error and is
        // left out whole.
        char digits[kCapacity];
        const std::to_chars_result result =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
        if (result.ec == std::errc())
            Append(digits, static_cast<std::size_t>(result.ptr - digits));
        return *this;
    }

    /** As "%d", "%+d" (withSign) or "%.<minDigits>d". */
    TextWriter& Integer(std::int32_t value, bool withSign = false, int minDigits = 1)
    {
        // Widened first, because negating the lowest int32 would overflow in 32 bits.
        const std::int64_t wide = value;
        const std::uint64_t magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
        char digits[24];
        const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, magnitude);
        const int count = static_cast<int>(result.ptr - digits);
        // The sign goes before the padding zeros, and minDigits counts digits only: with minDigits
        // 2, 5 gives "05" and -5 gives "-05".
        if (value < 0)
            Text("-");
        else if (withSign)
            Text("+");
        for (int i = count; i < minDigits; ++i)
            Text("0");
        Append(digits, static_cast<std::size_t>(count));
        return *this;
    }

private:
    static constexpr std::size_t kCapacity = ParameterTexts::kTextSize - 1;

    // Takes a count because the characters from to_chars have no terminator, which Text would
    // need.
    void Append(const char* chars, std::size_t count)
    {
        for (std::size_t i = 0; i < count && mLength < kCapacity; ++i)
            mText[mLength++] = chars[i];
        mText[mLength] = '\0';
    }

    // Not owned: the buffer must outlive the writer.
    char* mText;
    // Characters written so far, at most kCapacity, so mText[mLength] is a valid place for the
    // NUL.
    std::size_t mLength = 0;
};

/** Conversion toward zero that saturates instead of overflowing; NaN gives 0. */
std::int32_t TruncToInt(float x)
{
    // NaN is the one value unequal to itself. It must be caught first, because it would fail both
    // range tests and reach the cast, which is undefined for it.
    if (x != x)
        return 0;
    // The literal rounds to 2147483648.0f, the first float above the int32 range, so >= catches
    // every value too large for the cast.
    if (x >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

// --- common forms ----------------------------------------------------------------------------

void Switch(TextWriter& out, float v) { out.Text(v >= 0.5f ? "On" : "Off"); }

/** The pedal switches read the other way round: "On" below 0.5. */
void ReversedSwitch(TextWriter& out, float v) { out.Text(v < 0.5f ? "On" : "Off"); }

/** Level in dB of gain factor `gain`, the curve's value for stored value v. */
void LevelDb(TextWriter& out, float v, float gain)
{
    // Tested on the stored value, not on the gain. The negated form also takes NaN, so neither NaN
    // nor a v of zero or below gets as far as the logarithm.
    if (!(v > 0.0f)) {
        out.Text("-200 dB");
        return;
    }
    // Amplitude ratio to decibels: a gain of 0.5 gives 20 x log10(0.5), shown as "-6.02 dB".
    out.Fixed(20.0 * std::log10(static_cast<double>(gain)), 2).Text(" dB");
}

// The trailing blank is part of the text: 0.5 becomes "0.5000 ".
void Plain(TextWriter& out, float x) { out.Fixed(x, 4).Text(" "); }
void Hz(TextWriter& out, float x) { out.Fixed(x, 2).Text(" Hz"); }
void Ms(TextWriter& out, float x) { out.Fixed(x, 2).Text(" ms"); }

/** A tempo division: -n divides the tempo by n, +n multiplies it. */
void TempoDivision(TextWriter& out, float division)
{
    // The fraction is dropped toward zero: -4.9 gives "Tempo/4" and 3.0 gives "Tempo*3". A result
    // of 0 writes nothing, so Format then returns false.
    const std::int32_t n = TruncToInt(division);
    if (n < 0)
        out.Text("Tempo/").Integer(-n);
    else if (n > 0)
        out.Text("Tempo*").Integer(n);
}

void LfoWave(TextWriter& out, float v)
{
    // Six equal steps tested in rising order, each relying on the earlier ones: 0.4 is past a
    // third and below a half, so it reads "Square".
    if (v < kOneSixth)
        out.Text("Rand");
    else if (v < kOneThird)
        out.Text("Noise");
    else if (v < 0.5f)
        out.Text("Square");
    else if (v < kTwoThirds)
        out.Text("Saw up");
    else if (v < kFiveSixths)
        out.Text("Saw down");
    else
        out.Text("Sine");
}

// --- blocks ----------------------------------------------------------------------------------

void FormatPatchA(TextWriter& out, A param, float v, float lfoSync)
{
    // Names every enumerator and has no default, so a compiler that checks enum switches can
    // report a parameter added to the list but not handled here.
    switch (param) {
    case A::kLFO1_SPEED:
    case A::kLFO2_SPEED:
        // lfoSync is the value of the parameter GetCompanionId returns for this speed, the sync
        // switch of the same LFO and patch. Below 0.5 the speed is shown in Hz, from 0.5 on as a
        // tempo ratio. The other cases ignore it.
        if (lfoSync < 0.5f)
            Hz(out, C::MapLfoRate(v));
        else
            TempoDivision(out, C::MapTempoDivision(v));
        break;
    case A::kLFO1_DEPTH_PWM:
    case A::kLFO2_DEPTH_PWM:
        Plain(out, C::MapLfoDepth(v));
        break;
    case A::kOSC1_WIDTH:
    case A::kOSC2_WIDTH:
        Plain(out, C::MapPulseWidth(v));
        break;
    case A::kOSC1_NOISE:
    case A::kOSC2_NOISE:
        LevelDb(out, v, C::MapNoiseLevel(v));
        break;
    case A::kOSC1_SINUS:
    case A::kOSC2_SINUS:
        LevelDb(out, v, C::MapSineLevel(v));
        break;
    case A::kCUTOFF_HIGHT1:
    case A::kCUTOFF_LOW1:
    case A::kCUTOFF_HIGHT2:
    case A::kCUTOFF_LOW2:
        Hz(out, C::MapCutoffHz(v));
        break;
    case A::kRES_HIGHT1:
    case A::kRES_LOW1:
    case A::kRES_HIGHT2:
    case A::kRES_LOW2:
        Plain(out, C::MapFilterResonance(v));
        break;
    case A::kLEVEL_VCF1: // shown on the amplifier's curve, although the filter level plays its own
    case A::kLEVEL_VCF2:
    case A::kVOLUME_VCA1:
    case A::kVOLUME_VCA2:
        LevelDb(out, v, C::MapLevelCurve(v));
        break;
    case A::kINIT_LEVEL_VCF1:
    case A::kINIT_LEVEL_VCF2:
        Plain(out, C::MapFilterEnvInitLevel(v));
        break;
    case A::kATTACK_LEVEL_VCF1:
    case A::kATTACK_LEVEL_VCF2:
        Plain(out, C::MapFilterEnvAttackLevel(v));
        break;
    case A::kATTACK_TEMPS_VCF1:
    case A::kATTACK_TEMPS_VCF2:
    case A::kATTACK_TEMPS_VCA1:
    case A::kATTACK_TEMPS_VCA2:
        Ms(out, C::MapAttackTime(v));
        break;
    case A::kDECAY_TEMPS_VCF1:
    case A::kDECAY_TEMPS_VCF2:
    case A::kDECAY_TEMPS_VCA1:
    case A::kDECAY_TEMPS_VCA2:
        Ms(out, C::MapDecayTime(v));
        break;
    case A::kRELEASE_TEMPS_VCF1:
    case A::kRELEASE_TEMPS_VCF2:
    case A::kRELEASE_TEMPS_VCA1:
    case A::kRELEASE_TEMPS_VCA2:
        Ms(out, C::MapReleaseTime(v));
        break;
    case A::kSUSTAIN_LEVEL_VCA1:
    case A::kSUSTAIN_LEVEL_VCA2:
    case A::kINITIAL_BRILLANCE1:
    case A::kINITIAL_BRILLANCE2:
    case A::kAFTER_BRILLANCE1:
    case A::kAFTER_BRILLANCE2:
        Plain(out, v);
        break;
    case A::kINITIAL_LEVEL1:
    case A::kAFTER_LEVEL1:
    case A::kINITIAL_LEVEL2:
        // Linear up to 60 dB: 0.5 gives "30.00 dB ".
        out.Fixed(60.0f * v, 2).Text(" dB ");
        break;
    case A::kAFTER_LEVEL2:
        // Same scale without the trailing blank, so merging this with the case above would alter
        // the text.
        out.Fixed(60.0f * v, 2).Text(" dB");
        break;
    case A::kDETUNE:
        // The curve is read reversed, and subtracting 33.33 puts a ratio of 1 at zero: a ratio of
        // 1.03 shows about 1 cent.
        out.Fixed(33.33f * C::MapDetuneRatio(1.0f - v) - 33.33f, 4).Text(" cent");
        break;
    case A::kMIXE:
        // Moves 0..1 to -1..1 so that the centre reads 0: 0.25 gives "-0.5000 ".
        Plain(out, 2.0f * v - 1.0f);
        break;
    case A::kOSC1_ACCORD:
    case A::kOSC2_ACCORD:
        // Spans -12..12. Truncation goes toward zero, so 0.3 gives -4.8 and reads "-4 semitone".
        out.Integer(TruncToInt(24.0f * v - 12.0f)).Text(" semitone");
        break;
    case A::kMODULATION01_AMOUNT:
    case A::kMODULATION02_AMOUNT:
    case A::kMODULATION03_AMOUNT:
    case A::kMODULATION04_AMOUNT:
    case A::kMODULATION05_AMOUNT:
    case A::kMODULATION06_AMOUNT:
    case A::kMODULATION07_AMOUNT:
    case A::kMODULATION08_AMOUNT:
    case A::kMODULATION09_AMOUNT:
    case A::kMODULATION10_AMOUNT:
        Plain(out, C::MapModulationAmount(v));
        break;
    case A::kCount:
        break;
    }
}

void FormatGlobal1(TextWriter& out, G1 param, float v, float companion)
{
    switch (param) {
    case G1::kVIB_RATE:
        // Several controls of this block are read reversed, through 1 - v: stored 0 feeds the
        // curve its top input and stored 1 its bottom one.
        Hz(out, C::MapVibratoRate(1.0f - v));
        break;
    case G1::kVIB_AMOUNT_VCO:
    case G1::kVIB_AMOUNT_VCF:
        Plain(out, C::MapVibratoAmount(1.0f - v));
        break;
    case G1::kVIB_AMOUNT_VCA:
    case G1::kRING_DEPTH:
    case G1::kRING_MODULATION:
    case G1::kTOUCH_INITIAL:
    case G1::kTOUCH_SPEED:
    case G1::kTOUCH_AMOUNT_VCO:
    case G1::kTOUCH_AMOUNT_VCF:
        Plain(out, 1.0f - v);
        break;
    case G1::kRING_ATTACK:
        Ms(out, C::MapRingAttackTime(1.0f - v));
        break;
    case G1::kRING_DECAY:
        Ms(out, C::MapRingDecayTime(1.0f - v));
        break;
    case G1::kRING_SPEED:
        // The text shows half of what the curve returns, so it is not the plain MapRingSpeed
        // value.
        Hz(out, 0.5f * C::MapRingSpeed(1.0f - v));
        break;
    case G1::kBRILLANCE:
    case G1::kRESONANCE:
        Plain(out, C::MapBrillanceResonance(v));
        break;
    case G1::kKEYB_BRILLANCE_LOW:
    case G1::kKEYB_BRILLANCE_HIGHT:
    case G1::kKEYB_LEVEL_LOW:
    case G1::kKEYB_LEVEL_HIGHT:
    case G1::kPITCH_WHEEL_CONTROL:
        Plain(out, 2.0f * v - 1.0f);
        break;
    case G1::kVOLUME:
        LevelDb(out, v, C::MapMasterVolume(v));
        break;
    case G1::kPORTAMENTO:
        Ms(out, C::MapPortamentoTime(v));
        break;
    case G1::kSPEED_CHORUS: // companion: TYPE_CHORUS; the first chorus type runs ten times slower
        Hz(out, companion >= 0.5f ? C::MapChorusSpeed(v) : 0.1f * C::MapChorusSpeed(v));
        break;
    case G1::kDEPTH_CHORUS:
    case G1::kDEPTH_DELAI:
    case G1::kDRY_WET_DELAI:
    case G1::kMODULATION_WHEEL_CONTROL:
        Plain(out, v);
        break;
    case G1::kSPEED_DELAI: // companion: SYNC_DELAI
        if (companion >= 0.5f)
            TempoDivision(out, C::MapTempoDivision(v));
        else
            Ms(out, C::MapDelayTime(v));
        break;
    case G1::kPANORAMIQUE_VOIE1:
    case G1::kPANORAMIQUE_VOIE2:
    case G1::kPANORAMIQUE_VOIE3:
    case G1::kPANORAMIQUE_VOIE4:
    case G1::kPANORAMIQUE_VOIE5:
    case G1::kPANORAMIQUE_VOIE6:
    case G1::kPANORAMIQUE_VOIE7:
    case G1::kPANORAMIQUE_VOIE8:
        // The two shares add up to 1: 0.25 reads "0.75 L 0.25 R".
        out.Fixed(1.0f - v, 2).Text(" L ").Fixed(v, 2).Text(" R");
        break;
    case G1::kVOLUME_VOIE1:
    case G1::kVOLUME_VOIE2:
    case G1::kVOLUME_VOIE3:
    case G1::kVOLUME_VOIE4:
    case G1::kVOLUME_VOIE5:
    case G1::kVOLUME_VOIE6:
    case G1::kVOLUME_VOIE7:
    case G1::kVOLUME_VOIE8:
        // The top end gets a fixed text and bypasses both curve and logarithm: 1.0 takes this
        // branch, 0.9998 does not.
        if (static_cast<double>(v) > 0.9999)
            out.Text("0.0 dB");
        else
            LevelDb(out, v, C::MapCardVolume(v));
        break;
    case G1::kDETUNE_VOIE1:
    case G1::kDETUNE_VOIE2:
    case G1::kDETUNE_VOIE3:
    case G1::kDETUNE_VOIE4:
    case G1::kDETUNE_VOIE5:
    case G1::kDETUNE_VOIE6:
    case G1::kDETUNE_VOIE7:
    case G1::kDETUNE_VOIE8:
        Plain(out, C::MapDetuneRatio(v));
        break;
    // The foot wheel has no text: nothing is written, and Format returns false.
    case G1::kFOOT_WHEEL_CONTROL:
    case G1::kCount:
        break;
    }
}

void FormatPatchB(TextWriter& out, B param, float v)
{
    switch (param) {
    case B::kOSC1_SAW_TRI:
    case B::kOSC2_SAW_TRI:
        // Split in thirds: 0, 0.5 and 1 read "Off", "Tri" and "Saw".
        out.Text(v < kOneThird ? "Off" : v < kTwoThirds ? "Tri" : "Saw");
        break;
    case B::kOSC1_SQR:
    case B::kOSC2_SQR:
    case B::kLFO1_SYNC:
    case B::kLFO2_SYNC:
    case B::kOSC2_DERIVE:
    case B::kOSC1_SYNCHRO:
        Switch(out, v);
        break;
    case B::kFILTRE1_TYPE:
    case B::kFILTRE2_TYPE:
        out.Text(v < 0.5f ? "-12dB" : "-24dB");
        break;
    case B::kLFO1_WAVE:
    case B::kLFO2_WAVE:
        LfoWave(out, v);
        break;
    case B::kLFO1_TRIGG:
    case B::kLFO2_TRIGG:
        out.Text(v < kOneThird ? "mono" : v < kTwoThirds ? "trigg" : "free");
        break;
    case B::kRANGE1:
    case B::kRANGE2:
        // Split in sixths, from the highest pitch down to the lowest: 0, 0.2, 0.4, 0.6, 0.8 and 1
        // reach the six texts in this order.
        if (v < kOneSixth)
            out.Text("+ 2 octaves");
        else if (v < kOneThird)
            out.Text("+ 1 octave 1 fifth");
        else if (v < 0.5f)
            out.Text("+ 1 octave");
        else if (v < kTwoThirds)
            out.Text("+ 1 fifth");
        else if (v < kFiveSixths)
            out.Text("Default");
        else
            out.Text("- 1 octave");
        break;
    default: // the keyboard and stage switches and the modulation selectors have no text
        break;
    }
}

void FormatGlobal2(TextWriter& out, G2 param, float v, float companion)
{
    switch (param) {
    case G2::kVIB_WAVE:
        LfoWave(out, v);
        break;
    case G2::kON_CHORUS:
    case G2::kTYPE_CHORUS:
    case G2::kON_DELAI:
    case G2::kSYNC_DELAI:
    case G2::kPEDALE_EXPRESSION:
    case G2::kPEDALE_WHA:
    case G2::kARP_SYNC:
    case G2::kARP_HOLD:
    case G2::kARP_PLAY:
    case G2::kPITCH_BEND_ACTIF:
    case G2::kMODUL_TO_VIB:
        Switch(out, v);
        break;
    case G2::kPEDALE_SUSTAIN_ON:
    case G2::kPEDALE_PORTAMENTO_ON:
        ReversedSwitch(out, v);
        break;
    case G2::kSUSTAIN_TIME:
        Ms(out, C::MapSustainTime(v));
        break;
    case G2::kSUSTAIN_MODE:
        out.Text(v < 0.5f ? "Normal" : "Retrig");
        break;
    case G2::kGLISSENDO:
        out.Text(v < 0.5f ? "Porta" : "Gliss");
        break;
    case G2::kTRANSPOSE_VOIE1:
    case G2::kTRANSPOSE_VOIE2:
    case G2::kTRANSPOSE_VOIE3:
    case G2::kTRANSPOSE_VOIE4:
    case G2::kTRANSPOSE_VOIE5:
    case G2::kTRANSPOSE_VOIE6:
    case G2::kTRANSPOSE_VOIE7:
    case G2::kTRANSPOSE_VOIE8:
        // Spans -36..36, with a plus sign from zero up: 0.5 reads "+0 semitones " and 0.75 reads
        // "+18 semitones ".
        out.Integer(TruncToInt(72.0f * v - 36.0f), true).Text(" semitones ");
        break;
    case G2::kARP_MODE: {
        // Five positions of width 0.2, tested against double limits. A stored 0.2f widens to
        // slightly more than 0.2 and so reads "Random ".
        const double mode = v;
        if (mode < 0.2)
            out.Text("key match ");
        else if (mode < 0.4)
            out.Text("Random ");
        else if (mode < 0.6)
            out.Text("backward-forward ");
        else if (mode < 0.8)
            out.Text("decreasing ");
        else
            out.Text("increassing");
        break;
    }
    case G2::kARP_SPEED: // companion: ARP_SYNC
        // Both forms read their curve reversed. With sync on, the ratio comes from
        // MapArpTempoDivision, not from the MapTempoDivision used by the LFO and delay speeds.
        if (companion < 0.5f)
            out.Fixed(C::MapDelayTime(1.0f - v), 2).Text(" ms ");
        else
            TempoDivision(out, C::MapArpTempoDivision(1.0f - v));
        break;
    case G2::kARP_OCTAVE:
        // Split in quarters, with the trailing blanks belonging to the texts: exactly 0.25 already
        // reads "2 octaves ".
        out.Text(v < 0.25f ? "1 octave  " : v < 0.5f ? "2 octaves " : v < 0.75f ? "3 octaves " : "4 octaves ");
        break;
    case G2::kARP_REPEAT:
        out.Text(v < 0.25f ? "1 Repeat " : v < 0.5f ? "2 Repeat " : v < 0.75f ? "3 Repeat " : "4 Repeat ");
        break;
    case G2::kPITCH_BEND_COARSE: {
        const float semitones = 24.0f * v;
        // Below one semitone the control names a mode instead of a number. Otherwise adding 0.5
        // rounds to the nearest semitone, shown with two digits: 0.05 gives 1.2, hence "01
        // semitone", and 0.5 gives "12 semitone".
        if (semitones < 1.0f)
            out.Text("HV Linear Mode ");
        else
            out.Integer(TruncToInt(semitones + 0.5f), false, 2).Text(" semitone");
        break;
    }
    case G2::kHARVEN_DETUNE1:
    case G2::kHARVEN_DETUNE2:
    case G2::kHARVEN_DETUNE3:
    case G2::kHARVEN_DETUNE4:
    case G2::kHARVEN_DETUNE5:
    case G2::kHARVEN_DETUNE6:
    case G2::kHARVEN_DETUNE7:
    case G2::kHARVEN_DETUNE8:
        out.Fixed(v, 4).Text(" %");
        break;
    case G2::kHARVEN_TUNE:
        out.Fixed(C::MapDetuneRatio(v), 4);
        break;
    default: // card and zone settings, the switches of the programmer and the momentary controls
        break;
    }
}

} // namespace

// Pairs each speed whose unit or scale depends on another control with that control. The pairs
// must match the cases above that read lfoSync or companion; a new dependent text needs a change
// in both places.
std::uint32_t ParameterTexts::GetCompanionId(std::uint32_t id)
{
    const ParameterList::Location where = ParameterList::Locate(id);
    switch (where.mBlock) {
    case ParameterList::Block::kPatchA:
        // The switch lies in the other patch block but in the same patch: id 124 is LFO1_SPEED of
        // patch 2 and leads to 1000 + 44 x 2 + 9 = 1097.
        if (where.mIndex == static_cast<std::int32_t>(A::kLFO1_SPEED))
            return ParameterList::IdOf(B::kLFO1_SYNC, where.mPatch);
        if (where.mIndex == static_cast<std::int32_t>(A::kLFO2_SPEED))
            return ParameterList::IdOf(B::kLFO2_SYNC, where.mPatch);
        break;
    case ParameterList::Block::kGlobal1:
        if (where.mIndex == static_cast<std::int32_t>(G1::kSPEED_CHORUS))
            return ParameterList::IdOf(G2::kTYPE_CHORUS);
        if (where.mIndex == static_cast<std::int32_t>(G1::kSPEED_DELAI))
            return ParameterList::IdOf(G2::kSYNC_DELAI);
        break;
    case ParameterList::Block::kGlobal2:
        if (where.mIndex == static_cast<std::int32_t>(G2::kARP_SPEED))
            return ParameterList::IdOf(G2::kARP_SYNC);
        break;
    default:
        break;
    }
    // For these ids Format still takes a companion argument, but its value has no effect on the
    // text.
    return kNoCompanion;
}

bool ParameterTexts::Format(std::uint32_t id, float stored, float companion, char (&text)[kTextSize])
{
    // Needed before any formatter runs: ids without a text write nothing, and the return test
    // reads the first character.
    std::memset(text, 0, kTextSize);
    TextWriter out(text);
    const ParameterList::Location where = ParameterList::Locate(id);
    switch (where.mBlock) {
    case ParameterList::Block::kPatchA:
        // The cast holds because block indices and enumerators count the same list in the same
        // order.
        FormatPatchA(out, static_cast<A>(where.mIndex), stored, companion);
        break;
    case ParameterList::Block::kGlobal1:
        FormatGlobal1(out, static_cast<G1>(where.mIndex), stored, companion);
        break;
    case ParameterList::Block::kPatchB:
        FormatPatchB(out, static_cast<B>(where.mIndex), stored);
        break;
    case ParameterList::Block::kGlobal2:
        FormatGlobal2(out, static_cast<G2>(where.mIndex), stored, companion);
        break;
    default: // per-note values, unassigned ids and ids beyond the list have no text
        break;
    }
    // An empty buffer means "no text", which also covers a tempo division of 0.
    return text[0] != '\0';
}

std::uint32_t ParameterTexts::RequestedId(float value)
{
    // Negated comparisons so that NaN is refused too. Accepted values truncate, so -0.5 gives 0
    // and 12.9 gives 12. Anything else would make the cast undefined and becomes kCount, which
    // Locate reports as kOutside, so Format finds no text for it.
    if (!(value > -1.0f) || !(value < 4294967296.0f))
        return ParameterList::kCount;
    return static_cast<std::uint32_t>(value);
}

} // namespace Processor
} // namespace Velmora
