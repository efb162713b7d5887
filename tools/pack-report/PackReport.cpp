/*
 * Measures how a preset sounds by rendering it in a hosted plug-in and analysing the audio
 * offline, then prints the results as Markdown tables. A playlist and its preset files become
 * PackPreset records. The PackReport methods render each one through a newly created plug-in
 * instance and fill measure structs with levels, spectra, pitch tracks and loudness. The signal
 * helpers at the top keep no state between calls and read exactly two channels. Failures come back
 * as false or an empty buffer, in many cases with a message in mError. The two table functions at
 * the end pair presets with measures by index.
 */
#include "tools/pack-report/PackReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>

#include <juce_dsp/juce_dsp.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/Preset/PresetData.h"

namespace Velmora::Tools {

namespace {

constexpr int kFftOrder = 16; // 65536 points: a second of audio, zero-padded, in 0.67 Hz bins
// These bounds frame the search for the strongest partial, the 0 dB reference of the levels in
// Spectrum. The lower one also starts the sums in Centroid and Share, which run on past the upper
// one to the top of the spectrum.
constexpr double kLowest = 20.0;
constexpr double kHighest = 12000.0;

// Equal temperament from key 69 at 440 Hz: key 57 gives 220 Hz, and key 36 is 33 semitones down,
// 440 * 2^-2.75 = 65.4 Hz.
double KeyHz(int key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

/** Both channels' mean, sample by sample. */
std::vector<float> Mono(const juce::AudioBuffer<float>& audio)
{
    // Needs two channels whenever there are samples. Averaging cancels whatever is in opposite
    // phase on the two sides, so a spectrum taken from this can miss sound that Frames and Level,
    // which sum the channels' energies, still count.
    std::vector<float> mono(static_cast<std::size_t>(audio.getNumSamples()));
    for (int i = 0; i < audio.getNumSamples(); ++i)
        mono[static_cast<std::size_t>(i)] = 0.5f * (audio.getSample(0, i) + audio.getSample(1, i));
    return mono;
}

/** The magnitude spectrum of a Hann-windowed segment. */
class Spectrum
{
public:
    // Analyses samples [begin, end) once; the methods then only read the stored magnitudes. Each
    // construction runs a full 65536-point transform, so one object should serve several questions
    // about the same segment.
    Spectrum(const std::vector<float>& signal, double sampleRate, std::size_t begin, std::size_t end)
        : mBinHz(sampleRate / (1 << kFftOrder))
    {
        constexpr int kSize = 1 << kFftOrder;
        // The end is held to the signal and to the transform's size. A begin at or past the end
        // leaves a count of zero and with it an all-zero spectrum, where the 1e-30 floor of
        // mStrongest keeps later divisions finite.
        end = std::min({end, signal.size(), begin + static_cast<std::size_t>(kSize)});
        const std::size_t count = end > begin ? end - begin : 0;
        mSegmentHz = count > 0 ? sampleRate / static_cast<double>(count) : 0.0;
        // The transform works in place and needs room for twice its size, though only the first
        // count values carry audio. The rest stay zero, which is the padding that gives finer bins
        // than the segment alone would.
        std::vector<float> data(2 * kSize, 0.0f);
        // The window spans the count samples of audio and not the padded length, so it fades the
        // segment out before the zeros begin. Without that fade the cut edges would spread energy
        // over the whole spectrum and bury weak partials.
        for (std::size_t i = 0; i < count; ++i)
            data[i] = signal[begin + i] *
                      static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / count));
        juce::dsp::FFT fft(kFftOrder);
        fft.performFrequencyOnlyForwardTransform(data.data(), true);
        // Keeps the 32768 bins from 0 Hz to just below half the sample rate. This has to come
        // before the loop below, because Bin limits its result by the size of mMagnitude.
        mMagnitude.assign(data.begin(), data.begin() + kSize / 2);
        mStrongest = 1e-30;
        for (std::size_t bin = Bin(kLowest); bin <= Bin(kHighest); ++bin)
            mStrongest = std::max(mStrongest, static_cast<double>(mMagnitude[bin]));
    }

    std::size_t Bin(double hz) const
    {
        // The result is held between 1 and the last bin but one, so a caller may read the bin on
        // either side of it. At 44.1 kHz a bin is 0.673 Hz wide, and 440 Hz falls in bin 654.
        return std::min(mMagnitude.size() - 2, static_cast<std::size_t>(std::max(1.0, std::round(hz / mBinHz))));
    }

    /** The strongest partial within `cents` of `hz`: its frequency (parabolic interpolation on
        the log magnitude) and its level in dB against the strongest partial of the spectrum. */
    double PartialNear(double hz, double cents, double& levelDb) const
    {
        // Cents become a frequency ratio that is applied both ways: 50 cents is 1.0293, so around
        // 440 Hz the search covers 427.5 to 452.9 Hz. Some bin is picked even when no partial is
        // there, so the caller has to judge the find by levelDb.
        const double ratio = std::pow(2.0, cents / 1200.0);
        std::size_t best = Bin(hz / ratio);
        for (std::size_t bin = best; bin <= Bin(hz * ratio); ++bin)
            if (mMagnitude[bin] > mMagnitude[best])
                best = bin;
        // A parabola through the logs of the top bin and its two neighbours puts the peak between
        // bins. With logs 1, 3 and 2 the denominator is -3 and the offset is 0.5 * (1 - 2) / -3 =
        // +0.17 bins, towards the louder neighbour. The tiny addend keeps the log finite on an
        // empty bin.
        const double a = std::log(mMagnitude[best - 1] + 1e-30);
        const double b = std::log(mMagnitude[best] + 1e-30);
        const double c = std::log(mMagnitude[best + 1] + 1e-30);
        const double denominator = a - 2.0 * b + c;
        // Only a curve that bends downwards has a top. On a flat or hollow one, as in silence, the
        // bin's own frequency is used, which also avoids a division by zero.
        const double offset = denominator < 0.0 ? 0.5 * (a - c) / denominator : 0.0;
        // The level is that of the bin itself, not of the interpolated top. It is relative to this
        // spectrum's strongest partial, so levels from two spectra can't be compared as loudness.
        levelDb = 20.0 * std::log10((mMagnitude[best] + 1e-30) / mStrongest);
        return (static_cast<double>(best) + offset) * mBinHz;
    }

    /** Energy-weighted mean frequency, Hz. */
    double Centroid() const
    {
        // Weights by power, the magnitude squared, so strong partials dominate and a faint noise
        // floor hardly moves the result. Silence gives 0, which callers that divide by it have to
        // test for.
        double weighted = 0.0;
        double total = 0.0;
        for (std::size_t bin = Bin(kLowest); bin < mMagnitude.size(); ++bin) {
            const double power = static_cast<double>(mMagnitude[bin]) * mMagnitude[bin];
            weighted += power * static_cast<double>(bin) * mBinHz;
            total += power;
        }
        return total > 0.0 ? weighted / total : 0.0;
    }

    /** Share of the energy between `low` and `high` Hz among all of it above 20 Hz. */
    double Share(double low, double high) const
    {
        double part = 0.0;
        double total = 0.0;
        for (std::size_t bin = Bin(kLowest); bin < mMagnitude.size(); ++bin) {
            const double power = static_cast<double>(mMagnitude[bin]) * mMagnitude[bin];
            const double hz = static_cast<double>(bin) * mBinHz;
            total += power;
            // The band includes its lower edge and leaves out its upper one, so two adjoining
            // bands don't count a bin twice. A low of 0 still starts at about 20 Hz, since the
            // loop does.
            part += hz >= low && hz < high ? power : 0.0;
        }
        return total > 0.0 ? part / total : 0.0;
    }

    /** Share of the energy up to 8 kHz that lies away from every multiple of `grid` Hz (the
        harmonics of the key an octave down, which hold its octaves and fifths too). */
    double InharmonicShare(double grid) const
    {
        double away = 0.0;
        double total = 0.0;
        for (std::size_t bin = Bin(40.0); bin <= Bin(8000.0); ++bin) {
            const double power = static_cast<double>(mMagnitude[bin]) * mMagnitude[bin];
            const double hz = static_cast<double>(bin) * mBinHz;
            // The nearest multiple may be zero: anything below half the grid is compared with 0
            // Hz, so a rumble well under the first harmonic counts as away from the grid.
            const double harmonic = std::round(hz / grid) * grid;
            // The margin grows with the harmonic, as slight detuning spreads further in Hz higher
            // up, but stops at a quarter of the grid so that half the space between harmonics can
            // still count as away. For a 220 Hz grid it is 6.6 Hz around 440 Hz, and around 4400
            // Hz the 66 Hz would be too wide and becomes 55.
            const double tolerance = std::min(0.25 * grid, std::max(4.0 * mBinHz, 0.015 * harmonic));
            total += power;
            away += std::fabs(hz - harmonic) > tolerance ? power : 0.0;
        }
        return total > 0.0 ? away / total : 0.0;
    }

    /** The strongest partial up to 8 kHz away from every multiple of `grid` Hz (as for
        InharmonicShare): its frequency, and its level in dB against the strongest partial. */
    double StrongestAway(double grid, double& levelDb) const
    {
        // Zero stands for nothing found yet. It can't be a real candidate, because Bin returns at
        // least 1.
        std::size_t best = 0;
        for (std::size_t bin = Bin(40.0); bin <= Bin(8000.0); ++bin) {
            const double hz = static_cast<double>(bin) * mBinHz;
            const double harmonic = std::round(hz / grid) * grid;
            // Beyond the window's main lobe around each harmonic.
            const double tolerance =
                std::min(0.25 * grid, std::max({4.0 * mBinHz, 0.015 * harmonic, 2.5 * mSegmentHz}));
            if (std::fabs(hz - harmonic) > tolerance && (best == 0 || mMagnitude[bin] > mMagnitude[best]))
                best = bin;
        }
        // With no bin outside the margins the level is -200 dB and the frequency returned is 0 Hz.
        // The frequency is a plain bin centre, without the interpolation that PartialNear does.
        levelDb = best > 0 ? 20.0 * std::log10((mMagnitude[best] + 1e-30) / mStrongest) : -200.0;
        return static_cast<double>(best) * mBinHz;
    }

    /** The magnitude in dB at every `step` cents from `low` Hz up to `high` Hz (the largest bin
        at each step), for comparing spectra by their shape in pitch. */
    std::vector<double> PitchBands(double low, double high, double step) const
    {
        // The number of bands depends on the three arguments alone, so two spectra asked for the
        // same range can be compared index by index. From 60 Hz to 10 kHz in steps of 5 cents
        // there are 1772 of them.
        std::vector<double> bands;
        for (double cents = 0.0; low * std::pow(2.0, cents / 1200.0) <= high; cents += step) {
            const double hz = low * std::pow(2.0, cents / 1200.0);
            // Half a step to either side, so neighbouring bands meet. Low down a step is narrower
            // than a bin, 0.17 Hz against 0.67 Hz at 60 Hz, and several bands in a row then repeat
            // the same bin.
            const double ratio = std::pow(2.0, step / 2400.0);
            float largest = 0.0f;
            for (std::size_t bin = Bin(hz / ratio); bin <= Bin(hz * ratio); ++bin)
                largest = std::max(largest, mMagnitude[bin]);
            // The addend sets a floor of -120 dB, so empty bands compare as equal instead of
            // giving minus infinity.
            bands.push_back(20.0 * std::log10(largest / mStrongest + 1e-6));
        }
        return bands;
    }

private:
    double mBinHz;
    double mSegmentHz = 0.0; ///< the segment's length as a frequency: its window's resolution
    // The largest magnitude between kLowest and kHighest, set in the constructor. Partials outside
    // that range can therefore come out above 0 dB.
    double mStrongest = 1e-30;
    // Indexed by bin, with bin * mBinHz as the frequency. Zero padding makes mBinHz finer than
    // what the segment can really separate, which is what mSegmentHz tells.
    std::vector<float> mMagnitude;
};

/** Root-mean-square levels of both channels in 10 ms frames. */
std::vector<double> Frames(const juce::AudioBuffer<float>& audio, double sampleRate, double& frameSeconds)
{
    // A frame is a whole number of samples, so it may be slightly shorter than 10 ms. The true
    // length goes back through frameSeconds, and callers have to divide times by that to find a
    // frame's index.
    const int frame = static_cast<int>(sampleRate * 0.01);
    frameSeconds = static_cast<double>(frame) / sampleRate;
    std::vector<double> levels;
    // Samples at the end that don't fill a frame are dropped, and audio shorter than one frame
    // gives an empty list.
    for (int start = 0; start + frame <= audio.getNumSamples(); start += frame) {
        double sum = 0.0;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = start; i < start + frame; ++i)
                sum += static_cast<double>(audio.getSample(channel, i)) * audio.getSample(channel, i);
        levels.push_back(std::sqrt(sum / (2.0 * frame)));
    }
    return levels;
}

/** Root-mean-square level of both channels over samples [begin, end). */
double Level(const juce::AudioBuffer<float>& audio, int begin, int end)
{
    // The range may reach past either end of the audio and is cut to fit. If nothing is left the
    // level is 0, which Dbfs turns into -200.
    begin = std::max(0, begin);
    end = std::min(audio.getNumSamples(), end);
    double sum = 0.0;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = begin; i < end; ++i)
            sum += static_cast<double>(audio.getSample(channel, i)) * audio.getSample(channel, i);
    return end > begin ? std::sqrt(sum / (2.0 * (end - begin))) : 0.0;
}

/** The repetition rate (20 Hz to 2 kHz) of `length` samples of `signal` from `begin`: the
    shortest lag whose normalised autocorrelation comes within 10 % of the strongest (so that a
    period and its double, which repeat almost as well, give the same answer). 0 when the
    segment is silent or too short. */
double PeriodicityHz(const std::vector<float>& signal, double sampleRate, std::size_t begin, std::size_t length)
{
    // The lags to try, in samples: at 44.1 kHz from 22, for 2 kHz, to 2205, for 20 Hz.
    const auto shortest = static_cast<std::size_t>(sampleRate / 2000.0);
    const auto longest = static_cast<std::size_t>(sampleRate / 20.0);
    // Each sample is compared with one up to the longest lag later, so the signal has to go on for
    // 50 ms after the segment. Windows close to the end of a render therefore yield 0.
    if (begin + length + longest > signal.size())
        return 0.0;
    std::vector<double> correlation(longest + 1, 0.0);
    double best = 0.0;
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
        double both = 0.0;
        double first = 0.0;
        double second = 0.0;
        // Sums the product of the segment with its delayed copy and the energy of each. Dividing
        // by both energies makes the result independent of level, so a note that dies away still
        // correlates close to 1 at its period.
        for (std::size_t i = begin; i < begin + length; ++i) {
            both += static_cast<double>(signal[i]) * signal[i + lag];
            first += static_cast<double>(signal[i]) * signal[i];
            second += static_cast<double>(signal[i + lag]) * signal[i + lag];
        }
        correlation[lag] = first > 0.0 && second > 0.0 ? both / std::sqrt(first * second) : 0.0;
        // A tone of 220.5 Hz at 44.1 kHz peaks at lags 200, 400, 600 and so on, all about equally
        // high. Scanning upwards and taking the first peak of at least 0.9 times the best gives
        // 200, and so the true rate and not a fraction of it.
        best = std::max(best, correlation[lag]);
    }
    // The first peak that comes near the strongest one.
    for (std::size_t lag = shortest + 1; best > 0.0 && lag < longest; ++lag)
        if (correlation[lag] >= 0.9 * best && correlation[lag] >= correlation[lag - 1] &&
            correlation[lag] >= correlation[lag + 1])
            return sampleRate / static_cast<double>(lag);
    // Reached when nothing correlates positively or no peak lies inside the lag range. Callers
    // read 0 as no clear pitch. Lags are whole samples, so a rate that is found is coarse at high
    // pitch: lags 100 and 101 are 441 and 436.6 Hz, 17 cents apart.
    return 0.0;
}

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // that a plain char can hold in non-ASCII text.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A file that can't be opened reads as an empty string, so the caller can't tell it from an empty
// file.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/** The loudest run of `window` frames among frames [first, end): its root-mean-square level. */
double Loudest(const std::vector<double>& frames, std::size_t first, std::size_t end, std::size_t window)
{
    // Frames are averaged as power and the root is taken last, which equals the root-mean-square
    // over the whole run. If the range holds fewer frames than the window the result is 0. The
    // caller has to keep end within the list.
    double loudest = 0.0;
    // The sum is on the left because end - window would wrap around for a short range of unsigned
    // indices.
    for (std::size_t i = first; i + window <= end; ++i) {
        double sum = 0.0;
        for (std::size_t j = i; j < i + window; ++j)
            sum += frames[j] * frames[j];
        loudest = std::max(loudest, std::sqrt(sum / static_cast<double>(window)));
    }
    return loudest;
}

double Peak(const juce::AudioBuffer<float>& audio)
{
    // The largest absolute sample over all channels.
    return audio.getNumSamples() > 0 ? audio.getMagnitude(0, audio.getNumSamples()) : 0.0;
}

// The mean of each channel, with its sign dropped only after summing, so that the waveform cancels
// itself and a constant offset remains. The worse channel is reported, in dBFS.
double DcLevel(const juce::AudioBuffer<float>& audio)
{
    double worst = 0.0;
    for (int channel = 0; channel < 2; ++channel) {
        double sum = 0.0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += audio.getSample(channel, i);
        worst = std::max(worst, std::fabs(sum / std::max(1, audio.getNumSamples())));
    }
    return Dbfs(worst);
}

// Rounds to the nearest sample, so that a time such as 0.3 s, which has no exact binary form,
// doesn't land one sample early. The time must not be negative, as the result is unsigned.
std::size_t Sample(double seconds, double sampleRate)
{
    return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

// A node without the attribute gives an empty string, since building a std::string from a null
// pointer isn't allowed.
std::string Text(const rapidxml::xml_node<>* node, const char* attribute)
{
    const rapidxml::xml_attribute<>* found = node->first_attribute(attribute);
    return found != nullptr ? found->value() : "";
}


/** The pitch of `signal` in 20 ms windows every 10 ms over samples [begin, end): Hz, the
    windows without a clear period left out. */
std::vector<double> PitchTrack(const std::vector<float>& signal, double sampleRate, std::size_t begin, std::size_t end)
{
    std::vector<double> track;
    // A window twice as long as the hop makes neighbouring readings overlap by half. Unclear
    // windows are skipped and leave no gap, so an index in the track isn't a time; only the spread
    // of the values can be used.
    const auto window = static_cast<std::size_t>(0.02 * sampleRate);
    const auto hop = static_cast<std::size_t>(0.01 * sampleRate);
    for (std::size_t at = begin; at + window <= end; at += hop) {
        const double hz = PeriodicityHz(signal, sampleRate, at, window);
        if (hz > 0.0)
            track.push_back(hz);
    }
    return track;
}

/** The value below which `share` of the values lie. */
double Quantile(std::vector<double> values, double share)
{
    // Works on its own copy, as sorting would otherwise reorder the caller's track. It picks the
    // nearest rank without interpolating: of 101 values, a share of 0.05 gives 0.05 * 100 + 0.5 =
    // 5.5, so index 5.
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

/** A pitch track's swing: its middle 90 %, in cents (the octave jumps of a period detector and
    the onset left out). */
double Swing(const std::vector<double>& track)
{
    const double low = Quantile(track, 0.05);
    const double high = Quantile(track, 0.95);
    // An empty track has quantiles of 0 and counts as no swing. A track between 430 and 450 Hz
    // swings 1200 * log2(450 / 430) = 79 cents.
    return low > 0.0 ? 1200.0 * std::log2(high / low) : 0.0;
}

/** The largest sample at which the output steps down into silence (below -140 dBFS for at
    least 64 samples on both channels): where voices end with nothing after them. */
double StepToSilence(const juce::AudioBuffer<float>& audio)
{
    constexpr float kSilent = 1e-7f;
    constexpr int kRun = 64;
    const int n = audio.getNumSamples();
    double largest = 0.0;
    int silent = 0;
    // Walking backwards means that the length of the silence after a sample is already known when
    // the sample is reached. The silence at the end of the render counts as such a run too.
    for (int i = n - 1; i >= 0; --i) {
        const float here = std::max(std::fabs(audio.getSample(0, i)), std::fabs(audio.getSample(1, i)));
        if (here < kSilent) {
            ++silent;
            continue;
        }
        // A shorter run is taken for a waveform passing through zero. The sample just before a
        // long enough run is the height of the step: a fade gives a value near 1e-7, a voice cut
        // off in mid-cycle a far larger one.
        if (silent >= kRun)
            largest = std::max(largest, static_cast<double>(here));
        // Any audible sample ends the run, whether or not it was long enough to count.
        silent = 0;
    }
    return largest;
}

/** How far in pitch (cents) the spectrum of `shifted` lies from that of `reference`: the shift
    of its pitch bands (5 cents apart) that matches the reference's best, within +-30 semitones. */
double SpectralShift(const std::vector<float>& reference, const std::vector<float>& shifted, double sampleRate,
                     std::size_t begin, std::size_t end)
{
    constexpr double kStep = 5.0;
    // The range in steps of 5 cents: 600 either way.
    constexpr int kRange = 3000 / 5;
    const std::vector<double> a = Spectrum(reference, sampleRate, begin, end).PitchBands(60.0, 10000.0, kStep);
    const std::vector<double> b = Spectrum(shifted, sampleRate, begin, end).PitchBands(60.0, 10000.0, kStep);
    // Both lists have the same length here, as they come from the same range and step.
    const int n = static_cast<int>(std::min(a.size(), b.size()));
    double best = -1e300;
    int bestShift = 0;
    for (int shift = -kRange; shift <= kRange; ++shift) {
        double sum = 0.0;
        int count = 0;
        // Compares only where both spectra have a band after the shift. At the widest shift 1172
        // of the 1772 bands still overlap.
        for (int i = std::max(0, -shift); i < n && i + shift < n; ++i) {
            // Only where either has a partial within 60 dB of its strongest.
            if (a[i] < -60.0 && b[i + shift] < -60.0)
                continue;
            // The score is minus the mean difference in dB, so 0 would be a perfect match.
            // Dividing by the count keeps a shift with little overlap from winning just because it
            // adds up fewer differences.
            sum -= std::fabs(a[i] - b[i + shift]);
            ++count;
        }
        const double score = count > 0 ? sum / count : -1e300;
        // If shifted lies two semitones higher, band i of the reference matches band i + 40, and
        // 40 * 5 gives +200 cents. When no shift has a band to compare, as with two silent
        // signals, no score beats the start value and the result is 0.
        if (score > best) {
            best = score;
            bestShift = shift;
        }
    }
    return bestShift * kStep;
}

/** A second-order section of the loudness weighting. */
struct Biquad
{
    // The coefficients are used with a0 already divided out, and the initialisers below fill them
    // by position, in this order.
    double b0, b1, b2, a1, a2;
    // The filter's memory between samples. A copy takes it along, so a new channel or stage needs
    // a copy of a section that hasn't run yet.
    double z1 = 0.0, z2 = 0.0;
    // Call once for each sample, in time order. z1 has to be updated before z2, because it takes
    // in the z2 left by the sample before.
    double Step(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/** A vibrato as a period-by-period pitch track shows it: its rate (Hz) and its depth (cents,
    peak to peak); 0 and 0 where the track swings through fewer than three cycles. */
struct Vibrato
{
    double mRateHz = 0.0;
    double mDepthCents = 0.0;
};

/** The vibrato of the partial near `hz` over samples [begin, end) of `signal`. The partial is
    isolated by two band-pass sections (Q 6: an octave away lies 38 dB down, the vibrato's own
    sidebands pass), then each period is the time between two upward zero crossings
    (interpolated), so the track follows the pitch cycle by cycle however fast it swings; it is
    smoothed over nine periods against the jitter another partial leaves. Its cycles are counted
    with a hysteresis of a quarter of its swing around its local mean. */
Vibrato MeasureVibrato(const std::vector<float>& signal, double sampleRate, std::size_t begin, std::size_t end, double hz)
{
    // The band-pass has unity gain at hz and Q 6 through alpha = sin(w0) / 12. Two sections with
    // separate memories run one after the other.
    const double w0 = 2.0 * M_PI * hz / sampleRate;
    const double alpha = std::sin(w0) / (2.0 * 6.0);
    const double a0 = 1.0 + alpha;
    const Biquad bandPass{alpha / a0, 0.0, -alpha / a0, -2.0 * std::cos(w0) / a0, (1.0 - alpha) / a0};
    Biquad first = bandPass;
    Biquad second = bandPass;
    end = std::min(end, signal.size());
    std::vector<double> times;   // seconds, at each upward crossing
    std::vector<double> periods; // seconds, ending at that crossing
    double previous = 0.0;
    double lastCrossing = -1.0;
    // Starts at sample 0 and not at begin, so that the filters have settled on the note by then.
    // Crossings count only after begin.
    for (std::size_t i = 0; i < end; ++i) {
        const double y = second.Step(first.Step(signal[i]));
        if (i > begin && previous < 0.0 && y >= 0.0) {
            // A straight line between the two samples places the crossing. With -0.1 before and
            // 0.3 at sample 1000, 0.3 / 0.4 is 0.75, so the crossing lies at 999.25. Whole samples
            // would add a jitter of many cents at high pitch.
            const double at = (static_cast<double>(i) - y / (y - previous)) / sampleRate;
            // The first crossing only starts the clock. From the second on, times and periods grow
            // together, so one index serves both.
            if (lastCrossing >= 0.0) {
                times.push_back(at);
                periods.push_back(at - lastCrossing);
            }
            lastCrossing = at;
        }
        previous = y;
    }
    // Four periods on either side of the middle one make up the nine of the smoothing. At least 16
    // periods are asked for, so that eight or more smoothed points remain; with fewer, both
    // results are 0.
    constexpr std::size_t kHalf = 4;
    if (periods.size() < 2 * kHalf + 8)
        return {};
    std::vector<double> cents;
    std::vector<double> at;
    for (std::size_t i = kHalf; i + kHalf < periods.size(); ++i) {
        double sum = 0.0;
        for (std::size_t j = i - kHalf; j <= i + kHalf; ++j)
            sum += periods[j];
        // The mean period times hz is 1 when the partial is exactly at hz. The minus sign turns a
        // shorter period into a higher pitch: a period of 1 / 466.16 s against 440 Hz gives +100
        // cents.
        cents.push_back(-1200.0 * std::log2(sum / static_cast<double>(2 * kHalf + 1) * hz));
        at.push_back(times[i]);
    }
    // Less its mean over the 250 ms around each point: what drifts slower than a vibrato (two
    // lines beating a few cents apart) leaves the thresholds alone.
    std::vector<double> swing(cents.size());
    // first and last mark the points within 125 ms on either side of point i. The times increase,
    // so both marks only move forwards. At the ends of the track the window is one-sided, and it
    // holds point i itself, so the divisor is at least 1.
    for (std::size_t i = 0, first = 0, last = 0; i < cents.size(); ++i) {
        while (at[first] < at[i] - 0.125)
            ++first;
        while (last + 1 < cents.size() && at[last + 1] <= at[i] + 0.125)
            ++last;
        double sum = 0.0;
        for (std::size_t j = first; j <= last; ++j)
            sum += cents[j];
        swing[i] = cents[i] - sum / static_cast<double>(last - first + 1);
    }
    // The depth comes from the track before the local mean is taken away, while the thresholds
    // below come from the track after it. Slow drift therefore shows in the depth but not in the
    // counting of cycles.
    const double low = Quantile(cents, 0.05);
    const double high = Quantile(cents, 0.95);
    const double middle = 0.0;
    // A local swing of 40 cents sets the thresholds at +10 and -10 cents.
    const double hysteresis = 0.25 * (Quantile(swing, 0.95) - Quantile(swing, 0.05));
    cents = swing;
    std::vector<double> rises; // the times the track rises through the upper threshold
    // A rise counts only after the track has been below the lower threshold, so jitter around the
    // middle or around one threshold adds no cycles. At 0, the start, the first move upwards isn't
    // counted, since its cycle may have begun before the segment.
    int side = 0;              // -1 below the lower threshold, 1 above the upper one
    for (std::size_t i = 0; i < cents.size(); ++i) {
        if (cents[i] < middle - hysteresis) {
            side = -1;
        } else if (cents[i] > middle + hysteresis && side != 1) {
            if (side == -1)
                rises.push_back(at[i]);
            side = 1;
        }
    }
    // Four rises enclose three full cycles, the least that gives a rate. Below that the rate is 0,
    // while the measured depth is still returned.
    if (rises.size() < 4)
        return {0.0, high - low};
    // There is one cycle fewer than there are rises: 11 rises over 1.6 s are 10 / 1.6 = 6.25 Hz.
    return {static_cast<double>(rises.size() - 1) / (rises.back() - rises.front()), high - low};
}
} // namespace

bool PackPreset::Has(const std::string& characteristic) const
{
    // Compares the whole string, upper and lower case included, unlike Says.
    return std::find(mCharacteristics.begin(), mCharacteristics.end(), characteristic) != mCharacteristics.end();
}

// The master switch and at least one of the four zones have to be on. A parameter the preset
// doesn't hold reads as -1 from Value and so counts as off.
bool PackPreset::Arpeggiates() const
{
    if (Value("ARP_PLAY") < 0.5f)
        return false;
    for (int zone = 1; zone <= 4; ++zone)
        if (Value("ZONE" + std::to_string(zone) + "_ARP") >= 0.5f)
            return true;
    return false;
}

// Looks for the word anywhere in the comment regardless of case, also inside a longer word.
bool PackPreset::Says(const std::string& word) const
{
    return Lower(mComment).find(Lower(word)) != std::string::npos;
}

// True by category or by characteristic, so a preset filed under another type still counts when it
// is marked as plucked or percussive.
bool PackPreset::IsStruck() const
{
    return mType == "Keys" || mType == "Bell" || mType == "Pluck" || Has("plucked") || Has("percussive");
}

bool PackPreset::IsWide() const
{
    return mType == "Pad" || mType == "Strings" || mType == "Layer" || mType == "Split";
}

// An absent parameter gives -1, outside the 0 to 1 range that the tests here expect, so checks
// such as >= 0.5 come out false. Code that calculates with the value has to consider that case
// itself.
float PackPreset::Value(const std::string& name) const
{
    const auto found = mValues.find(name);
    return found != mValues.end() ? found->second : -1.0f;
}

bool ReadFactoryPlaylist(const std::string& playlistFile, const std::string& presetsRoot,
                         std::vector<PackPreset>& presets, std::string& error)
{
    std::ifstream file(playlistFile, std::ios::binary);
    // The parser writes into this buffer and its nodes point into it, so the string has to stay
    // alive and unchanged for as long as the document is used.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An unreadable file and an empty one end up here alike.
    if (text.empty()) {
        error = "cannot read " + playlistFile;
        return false;
    }
    rapidxml::xml_document<> document;
    try {
        document.parse<0>(text.data());
    } catch (const rapidxml::parse_error& e) {
        error = playlistFile + ": " + e.what();
        return false;
    }
    const rapidxml::xml_node<>* root = document.first_node("rootnode");
    const rapidxml::xml_node<>* playlist = root != nullptr ? root->first_node("playlist") : nullptr;
    if (playlist == nullptr) {
        error = playlistFile + " holds no playlist";
        return false;
    }
    // Cleared only once the playlist is known to be there, so the errors above leave the caller's
    // list as it was. A preset that fails below ends the reading, with those before it still in
    // the list.
    presets.clear();
    for (const rapidxml::xml_node<>* item = playlist->first_node("item"); item != nullptr;
         item = item->next_sibling("item")) {
        PackPreset preset;
        if (!ReadPackPreset(presetsRoot, Text(item, "path"), preset, error))
            return false;
        presets.push_back(std::move(preset));
    }
    return true;
}

// The preset is filled in only after the file has been read, so a failure leaves it unchanged. The
// path is kept as given, relative to presetsRoot.
bool ReadPackPreset(const std::string& presetsRoot, const std::string& path, PackPreset& preset, std::string& error)
{
    JuceVelmoraLib::PresetData data;
    if (!JuceVelmoraLib::PresetData::ReadPresetFile(presetsRoot + "/" + path, data, true)) {
        error = "cannot read the preset " + path;
        return false;
    }
    preset.mPath = path;
    preset.mName = data.mId.mName;
    preset.mPack = data.mId.mPack;
    preset.mType = data.mId.mType;
    preset.mCharacteristics = data.mId.mCharacteristics;
    preset.mComment = data.mId.mComment;
    preset.mValues = data.mValues;
    return true;
}

std::string RunCommandPreset(const std::string& runScript)
{
    const std::string text = ReadText(runScript);
    std::smatch found;
    // Matches a quoted --preset argument and captures what follows resources/preset, with its
    // leading slash: an argument ending in resources/preset/A/B gives /A/B. The expression is
    // static because building a regex is slow. A script without such an argument, or one that
    // can't be read, gives an empty string.
    static const std::regex kPreset("--preset \"[^\"]*resources/preset(/[^\"]+)\"");
    return std::regex_search(text, found, kPreset) ? found[1].str() : std::string();
}

juce::MidiMessageSequence OneChannel(const juce::MidiMessageSequence& sequence, int channel)
{
    juce::MidiMessageSequence part;
    // Meta events such as tempo belong to no channel and would fail the channel test, so they are
    // let through separately and stay in every part.
    for (const juce::MidiMessageSequence::MidiEventHolder* event : sequence)
        if (event->message.getChannel() == channel || event->message.isMetaEvent())
            part.addEvent(event->message);
    // Only the messages were copied, so the links from note-ons to their note-offs have to be
    // built again for the new sequence.
    part.updateMatchedPairs();
    return part;
}

// Basses are measured at key 36, 65.4 Hz, and the rest at key 69, 440 Hz. The match is on part of
// the type's name, so a longer type that contains Bass counts too.
int MeasuredKey(const PackPreset& preset)
{
    return preset.mType.find("Bass") != std::string::npos ? 36 : 69;
}

juce::MidiMessageSequence CategoryPhrase(const PackPreset& preset)
{
    juce::MidiMessageSequence phrase;
    auto note = [&phrase](int channel, int key, double start, double length) {
        phrase.addEvent(juce::MidiMessage::noteOn(channel, key, static_cast<juce::uint8>(100)), start);
        phrase.addEvent(juce::MidiMessage::noteOff(channel, key), start + length);
    };
    // Four chords, C, A minor, F and G, each with its root doubled at the octave. The split table
    // holds the same harmonies as inversions, so that no key falls below 60.
    static const int kChords[4][4] = {{60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}};
    // On a split the right hand voices them from middle C up, over the split point, and the
    // bass line alone plays below it.
    static const int kSplitChords[4][4] = {{60, 64, 67, 72}, {60, 64, 69, 72}, {60, 65, 69, 72}, {62, 67, 71, 74}};
    static const int kBass[8] = {36, 40, 43, 45, 41, 43, 38, 36};
    static const int kMelody[8] = {72, 74, 76, 79, 77, 76, 74, 72};
    const bool split = preset.mType == "Split";
    // Each chord is held for less than its step. Neighbouring chords share keys, and without the
    // gap a key's release would fall together with its next strike.
    auto chords = [&](double step, double length) {
        for (int c = 0; c < 4; ++c)
            for (int key : split ? kSplitChords[c] : kChords[c])
                note(1, key, kNoteStart + step * c, length);
    };
    auto line = [&](const int (&keys)[8], int channel, double step, double length, double from = kNoteStart) {
        for (int i = 0; i < 8; ++i)
            note(channel, keys[i], from + step * i, length);
    };
    // The tests go from narrow to broad: Split and Arpeggio have to match exactly, Bass and Lead
    // anywhere in the name. What matches none of them gets the slow chords at the end.
    const std::string& type = preset.mType;
    if (type == "Split") {
        // Four chords a second apart and eight notes half a second apart both fill four seconds.
        // Bass and chords share channel 1, and the melody goes out on channel 2.
        chords(1.0, 0.95);
        line(kBass, 1, 0.5, 0.45);
        line(kMelody, 2, 0.5, 0.45);
    } else if (type.find("Bass") != std::string::npos) {
        line(kBass, 1, 0.4, 0.35);
    } else if (type.find("Lead") != std::string::npos) {
        line(kMelody, 1, 0.3, 0.28);
    } else if (type == "Arpeggio") {
        // One A minor triad held for 2.4 s and not a written-out line, so the movement is left to
        // the preset.
        for (int key : {57, 60, 64})
            note(1, key, kNoteStart, 2.4);
    } else if (type == "Keys" || type == "Pluck" || type == "Bell" || type == "Effect") {
        // The melody starts 0.2 s late, so its notes at 0.2, 0.6 and 1.0 s fall between the chords
        // at 0 and 0.8 s. Both run for 3.2 s.
        chords(0.8, 0.6);
        line(kMelody, 1, 0.4, 0.3, kNoteStart + 0.2);
    } else {
        chords(1.2, 1.1);
    }
    phrase.sort();
    phrase.updateMatchedPairs();
    return phrase;
}

// No two of these keys are an octave apart, and at 14 semitones the whole span is too small for a
// twelfth, so second and third harmonics don't land on another key's fundamental. MeasureChord
// depends on this to tell the voices apart, and Voicings uses the same chord first.
const std::vector<int>& ChordKeys()
{
    static const std::vector<int> keys{50, 51, 53, 54, 55, 56, 59, 64};
    return keys;
}

// The threshold of 1e-10 is itself -200 dB, so the scale meets its floor without a jump. Full
// scale is 0 and half of it -6.02.
double Dbfs(double level)
{
    return level > 1e-10 ? 20.0 * std::log10(level) : -200.0;
}

// Runs from -1, opposite phase, through 0, unrelated, to 1, the same on both sides. If either
// channel is silent it gives 1 and a balance of 0.
double Correlation(const juce::AudioBuffer<float>& audio, double* balanceDb)
{
    double left = 0.0;
    double right = 0.0;
    double both = 0.0;
    for (int i = 0; i < audio.getNumSamples(); ++i) {
        const double l = audio.getSample(0, i);
        const double r = audio.getSample(1, i);
        left += l * l;
        right += r * r;
        both += l * r;
    }
    // Ten times the log, because these are energies: a left side with twice the amplitude has four
    // times the energy and reads +6 dB.
    if (balanceDb != nullptr)
        *balanceDb = left > 0.0 && right > 0.0 ? 10.0 * std::log10(left / right) : 0.0;
    return left > 0.0 && right > 0.0 ? both / std::sqrt(left * right) : 1.0;
}

// Runs a whole transform for each call; several partials of one segment are cheaper to read from
// one Spectrum. levelDb may be null.
double PartialNear(const std::vector<float>& signal, double sampleRate, std::size_t begin, std::size_t end,
                   double frequency, double cents, double* levelDb)
{
    double level = 0.0;
    const double found = Spectrum(signal, sampleRate, begin, end).PartialNear(frequency, cents, level);
    if (levelDb != nullptr)
        *levelDb = level;
    return found;
}

PackReport::PackReport(const std::string& bundlePath, double sampleRate, int blockSize)
    : mRate(sampleRate), mBlock(blockSize)
{
    juce::String error;
    mDescriptions = mHost.Scan(bundlePath, error);
    // Takes the first instrument in the bundle. The pointer refers to an element of mDescriptions,
    // so that list must not change for as long as it is in use.
    for (const juce::PluginDescription& description : mDescriptions)
        if (mInstrument == nullptr && description.isInstrument)
            mInstrument = &description;
    if (mInstrument == nullptr)
        mError = "no instrument in " + bundlePath + " " + error.toStdString();
}

// Each render starts from a new instance, so no voice, controller or parameter carries over from
// the one before. The result is null on failure, and mError keeps the first message, including one
// left by the constructor.
std::unique_ptr<juce::AudioPluginInstance> PackReport::Create()
{
    juce::String error;
    auto instance = mInstrument != nullptr ? mHost.Create(*mInstrument, mRate, mBlock, error) : nullptr;
    if (instance == nullptr && mError.empty())
        mError = "cannot create the instrument: " + error.toStdString();
    return instance;
}

// Gives an empty buffer if there is no instance. Names that the plug-in doesn't know go into
// missing, and the audio is returned all the same, so the caller decides whether that matters.
juce::AudioBuffer<float> PackReport::RenderNote(const std::map<std::string, float>& values, int key,
                                                std::vector<std::string>* missing)
{
    auto instance = Create();
    if (instance == nullptr)
        return {};
    auto audio = Vst3TestHost::Render(*instance, {{key, kNoteStart, kNoteLength, 100}},
                                      Vst3TestHost::ValuesAtStart(values), 1.5, mBlock, missing);
    instance->releaseResources();
    return audio;
}

bool PackReport::MeasureNote(const PackPreset& preset, PresetMeasures& measures, int key)
{
    std::vector<std::string> missing;
    // Zero or a negative key means the preset's usual one.
    key = key > 0 ? key : MeasuredKey(preset);
    const juce::AudioBuffer<float> audio = RenderNote(preset.mValues, key, &missing);
    // An unknown parameter is an error even when there is sound, since the audio would then not be
    // that of the preset as written.
    if (audio.getNumSamples() == 0 || !missing.empty()) {
        mError = preset.mName + (missing.empty() ? ": no audio" : ": no parameter named " + missing.front());
        return false;
    }
    measures.mPeak = Dbfs(Peak(audio));
    // Takes the worse of this and what is already there, because MeasureChord writes to the same
    // field. The two can run in either order.
    measures.mDc = std::max(measures.mDc, DcLevel(audio));

    // Envelope: the peak, the rise to it and the fall 20 dB under it while the key is held.
    double frameSeconds = 0.0;
    const std::vector<double> frames = Frames(audio, mRate, frameSeconds);
    const auto first = static_cast<std::size_t>(kNoteStart / frameSeconds);
    const std::size_t held = std::min(frames.size(), static_cast<std::size_t>((kNoteStart + kNoteLength) / frameSeconds));
    // The loudest frame while the key is down, the earliest one if several are equal. The attack,
    // decay, strike and held-end figures all refer to it.
    std::size_t peak = first;
    for (std::size_t i = first; i < held; ++i)
        peak = frames[i] > frames[peak] ? i : peak;
    std::size_t attack = first;
    // The attack ends at the first frame within 3 dB of the peak, a factor of 0.708, so a slow
    // last bit of growth doesn't stretch it.
    while (attack < peak && frames[attack] < frames[peak] * 0.70795)
        ++attack;
    std::size_t decay = peak;
    // A factor of 0.1 is 20 dB down. The time is counted from the key and not from the peak. A
    // note that doesn't fall that far stops at held and so gets about the whole note length, which
    // ReportTable prints as held.
    while (decay < held && frames[decay] > frames[peak] * 0.1)
        ++decay;
    measures.mAttack = static_cast<double>(attack - first) * frameSeconds;
    measures.mDecay = static_cast<double>(decay - first) * frameSeconds;
    constexpr std::size_t kWindow = 30; // 300 ms
    measures.mRms = Dbfs(Loudest(frames, first, held, kWindow));
    measures.mLoudest = Dbfs(Loudest(frames, first, held, 40));
    const int keyDown = static_cast<int>(Sample(kNoteStart, mRate));
    // The level from 5 to 15 ms after the key, a span as long as one frame, relative to the
    // loudest frame. A struck sound comes out near 0 dB and a slow one far below.
    measures.mStrike = Dbfs(Level(audio, keyDown + static_cast<int>(Sample(0.005, mRate)),
                                  keyDown + static_cast<int>(Sample(0.015, mRate)))) -
                       Dbfs(frames[peak]);
    double end = 0.0;
    // The last 300 ms before the key goes up, averaged as power and given relative to the peak.
    // There have to be at least kWindow frames up to that point.
    for (std::size_t j = held - kWindow; j < held; ++j)
        end += frames[j] * frames[j];
    measures.mHeldEnd = Dbfs(std::sqrt(end / kWindow)) - Dbfs(frames[peak]);

    // Spectrum of the first second after the attack's first 100 ms.
    const std::vector<float> mono = Mono(audio);
    const Spectrum spectrum(mono, mRate, Sample(kNoteStart + 0.1, mRate), Sample(kNoteStart + 1.1, mRate));
    measures.mCentroid = spectrum.Centroid();
    measures.mLowShare = spectrum.Share(0.0, 250.0);
    const double keyHz = KeyHz(key);
    measures.mInharmonic = spectrum.InharmonicShare(keyHz / 2.0);
    // Pitch: the key's partial in whichever octave it is strongest.
    measures.mPitchLevel = -200.0;
    // For key 69 this tries 110, 220, 440, 880 and 1760 Hz, each within 50 cents, and keeps the
    // loudest. The cents are relative to the octave that won, so a sound an octave down isn't
    // reported as 1200 cents flat.
    for (int octave = -2; octave <= 2; ++octave) {
        const double expected = keyHz * std::pow(2.0, octave);
        double level = 0.0;
        const double found = spectrum.PartialNear(expected, 50.0, level);
        if (level > measures.mPitchLevel) {
            measures.mPitchLevel = level;
            measures.mPitchHz = found;
            measures.mPitchCents = 1200.0 * std::log2(found / expected);
        }
    }
    // The level goes straight into the array. Index 0 is the key itself, so index 1 is the second
    // harmonic.
    for (std::size_t n = 0; n < measures.mHarmonics.size(); ++n)
        spectrum.PartialNear(keyHz * static_cast<double>(n + 1), 30.0, measures.mHarmonics[n]);
    // The onset's pitch against the held note's, each by the same measure: a glide from
    // elsewhere leaves the first 40 ms far from where the note settles.
    const double onset = PeriodicityHz(mono, mRate, Sample(kNoteStart + 0.01, mRate), Sample(0.03, mRate));
    // Half a second in, the pitch counts as settled. If either reading has no clear period, the
    // result is infinity, which the table prints as none; a 0 would claim a perfect match.
    const double settled = PeriodicityHz(mono, mRate, Sample(kNoteStart + 0.5, mRate), Sample(0.03, mRate));
    measures.mOnsetCents = onset > 0.0 && settled > 0.0 ? 1200.0 * std::log2(onset / settled)
                                                        : std::numeric_limits<double>::infinity();
    // Wobble: the same partial in four successive quarter seconds of the held note (those still
    // sounding within 30 dB of the peak).
    double lowest = measures.mPitchHz;
    // Both ends start from the pitch found above, so the ratio is at least 1 and the wobble not
    // negative. If every quarter is skipped, it is 0.
    double highest = measures.mPitchHz;
    // The quarters start 0.35, 0.6, 0.85 and 1.1 s after the key, past the attack of most notes,
    // and the last one ends at 1.35 s.
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double from = kNoteStart + 0.35 + 0.25 * quarter;
        // The frame in the middle of the quarter speaks for all of it; 0.0316 is 30 dB down. In a
        // quarter that has faded, the strongest bin would be noise and would pass for a wobble.
        if (frames[static_cast<std::size_t>((from + 0.125) / frameSeconds)] < frames[peak] * 0.0316)
            continue;
        double level = 0.0;
        const double found = Spectrum(mono, mRate, Sample(from, mRate), Sample(from + 0.25, mRate))
                                 .PartialNear(measures.mPitchHz, 50.0, level);
        lowest = std::min(lowest, found);
        highest = std::max(highest, found);
    }
    measures.mWobble = 1200.0 * std::log2(highest / lowest);
    return true;
}

bool PackReport::MeasureChord(const PackPreset& preset, PresetMeasures& measures)
{
    auto instance = Create();
    if (instance == nullptr)
        return false;
    std::vector<HostNote> notes;
    // All eight keys start at full velocity at the same instant, so one render gives both the
    // highest peak and the number of voices.
    for (int key : ChordKeys())
        notes.push_back({key, kNoteStart, kChordLength, 127});
    std::vector<std::string> missing;
    const auto audio = Vst3TestHost::Render(*instance, notes, Vst3TestHost::ValuesAtStart(preset.mValues), 1.0,
                                            mBlock, &missing);
    instance->releaseResources();
    measures.mChordPeak = Dbfs(Peak(audio));
    measures.mDc = std::max(measures.mDc, DcLevel(audio));

    // A key is heard when its fundamental (or the octave below, where a line an octave down and
    // odd partials leave the key's own pitch out) stands within 40 dB of the loudest key's, in
    // the held chord after its first 300 ms. The chord's keys sit so that no other key's low
    // partials fall there.
    const std::vector<float> mono = Mono(audio);
    const Spectrum spectrum(mono, mRate, Sample(kNoteStart + 0.3, mRate), Sample(kNoteStart + kChordLength, mRate));
    std::vector<double> levels;
    for (int key : ChordKeys()) {
        double best = -200.0;
        for (int octave = -1; octave <= 0; ++octave) {
            double level = 0.0;
            spectrum.PartialNear(KeyHz(key) * std::pow(2.0, octave), 30.0, level);
            best = std::max(best, level);
        }
        levels.push_back(best);
    }
    const double loudest = *std::max_element(levels.begin(), levels.end());
    // With levels of -3, -10 and -50 dB the limit is -43, and two keys are heard. The loudest key
    // passes its own test, so the count is at least 1.
    measures.mVoices = static_cast<int>(
        std::count_if(levels.begin(), levels.end(), [loudest](double level) { return level >= loudest - 40.0; }));
    return missing.empty();
}

// The common core of MeasurePhrase and MeasureDemo. It fills a separate struct, so when it fails
// the caller's own measures stay as they were.
bool PackReport::MeasureSequence(const std::map<std::string, float>& values, const juce::MidiMessageSequence& sequence,
                                 StereoMeasures& measures)
{
    auto instance = Create();
    if (instance == nullptr)
        return false;
    std::vector<std::string> missing;
    const auto audio =
        Vst3TestHost::RenderSequence(*instance, sequence, Vst3TestHost::ValuesAtStart(values), 1.5, mBlock, &missing, 30.0);
    instance->releaseResources();
    if (!missing.empty()) {
        mError = "no parameter named " + missing.front();
        return false;
    }
    measures.mPeak = Dbfs(Peak(audio));
    measures.mSeconds = audio.getNumSamples() / mRate;
    // The peak of the last 100 ms, or of the whole render if that is shorter, shows whether the
    // sound had died away when the render stopped.
    const int last = std::min(audio.getNumSamples(), static_cast<int>(0.1 * mRate));
    measures.mEnd = Dbfs(audio.getMagnitude(audio.getNumSamples() - last, last));
    measures.mCorrelation = Correlation(audio, &measures.mBalance);
    double frameSeconds = 0.0;
    const std::vector<double> frames = Frames(audio, mRate, frameSeconds);
    std::size_t sounding = 0;
    // Ends up one past the last frame above 0.001, or -60 dBFS. Silence in the middle doesn't
    // matter, as later frames overwrite the value.
    for (std::size_t i = 0; i < frames.size(); ++i)
        sounding = frames[i] > 0.001 ? i + 1 : sounding;
    const double end = sequence.getNumEvents() > 0 ? sequence.getEndTime() : 0.0;
    // Counted from the last event: sound up to 5.2 s after a sequence that ends at 4.0 s rings for
    // 1.2 s. It is 0 if the sound ends first.
    measures.mRingOut = std::max(0.0, static_cast<double>(sounding) * frameSeconds - end);
    return true;
}

bool PackReport::MeasurePhrase(const PackPreset& preset, PresetMeasures& measures)
{
    StereoMeasures phrase;
    if (!MeasureSequence(preset.mValues, CategoryPhrase(preset), phrase))
        return false;
    measures.mPhrasePeak = phrase.mPeak;
    measures.mPhraseCorrelation = phrase.mCorrelation;
    measures.mPhraseBalance = phrase.mBalance;
    return true;
}

bool PackReport::MeasureDemo(const PackPreset& preset, const juce::MidiMessageSequence& demo,
                             PresetMeasures& measures)
{
    StereoMeasures played;
    if (!MeasureSequence(preset.mValues, demo, played))
        return false;
    measures.mDemoPeak = played.mPeak;
    measures.mDemoSeconds = played.mSeconds;
    measures.mDemoEnd = played.mEnd;
    measures.mDemoCorrelation = played.mCorrelation;
    measures.mDemoRingOut = played.mRingOut;
    return true;
}


// Five voicings of eight keys each. Their number and order are tied to mVoicingPeaks, which is
// indexed the same way and which PlayingTable prints as five values.
const std::vector<std::vector<int>>& Voicings()
{
    static const std::vector<std::vector<int>> voicings{
        ChordKeys(),
        {48, 52, 55, 60, 64, 67, 72, 76}, // C
        {45, 48, 52, 57, 60, 64, 69, 72}, // A minor
        {41, 45, 48, 53, 57, 60, 65, 69}, // F
        {43, 47, 50, 53, 55, 59, 62, 65}, // G7
    };
    return voicings;
}

bool Glides(const PackPreset& preset)
{
    for (int card = 1; card <= 8; ++card)
        if (preset.Value("PORTAMENTO_VOIE" + std::to_string(card)) >= 0.5f)
            return true;
    return false;
}

// Groups the cards 1 to 8 by the zone each one is assigned to. Other types than Split and Layer
// give an empty list, and so does a preset whose cards all share one zone, since there would be
// nothing to weigh against each other.
std::vector<std::vector<int>> Parts(const PackPreset& preset)
{
    if (preset.mType != "Split" && preset.mType != "Layer")
        return {};
    std::map<int, std::vector<int>> byZone;
    for (int card = 1; card <= 8; ++card) {
        const float zone = preset.Value("AFFECTE_VOIE" + std::to_string(card));
        // Values 0, 0.25, 0.5 and 0.75 round to zones 0 to 3. A value of 1, and the -1 of an
        // absent parameter, put the card in no part.
        if (zone >= 0.0f && zone < 1.0f)
            byZone[static_cast<int>(zone * 4.0f + 0.5f)].push_back(card);
    }
    // The map is ordered, so the parts come out by rising zone number, whatever the order of the
    // cards.
    std::vector<std::vector<int>> parts;
    for (const auto& [zone, cards] : byZone)
        parts.push_back(cards);
    return parts.size() > 1 ? parts : std::vector<std::vector<int>>{};
}

// Integrated loudness in LUFS in the manner of ITU-R BS.1770: weight each channel, add up the
// energies, cut them into overlapping blocks, then average the blocks that pass two gates.
// Silence, or audio shorter than one block, gives -200.
double Loudness(const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // The two weighting stages (a high shelf around 1.7 kHz, a high-pass around 38 Hz) for this
    // sample rate.
    const double pi = M_PI;
    // The tangent corrects the corner frequency for the bilinear transform, so the curve stays in
    // place at any sample rate. k and a0 are used again for the second stage, so the shelf has to
    // be built before they change.
    double k = std::tan(pi * 1681.974450955533 / sampleRate);
    const double q1 = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q1 + k * k;
    const Biquad shelf{(vh + vb * k / q1 + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q1 + k * k) / a0,
                       2.0 * (k * k - 1.0) / a0, (1.0 - k / q1 + k * k) / a0};
    k = std::tan(pi * 38.13547087602444 / sampleRate);
    const double q2 = 0.5003270373238773;
    a0 = 1.0 + k / q2 + k * k;
    // The numerator stays 1, -2, 1 without division by a0, as in the standard's own coefficients.
    // The -0.691 below belongs to that scaling.
    const Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q2 + k * k) / a0};

    const int n = audio.getNumSamples();
    std::vector<double> power(static_cast<std::size_t>(n), 0.0);
    for (int channel = 0; channel < 2; ++channel) {
        // New copies for each channel, so the right one doesn't start with the left one's filter
        // memory.
        Biquad a = shelf;
        Biquad b = highPass;
        for (int i = 0; i < n; ++i) {
            const double y = b.Step(a.Step(audio.getSample(channel, i)));
            // The channels' energies are added and not averaged, so the same signal on both sides
            // reads 3 dB louder than on one.
            power[static_cast<std::size_t>(i)] += y * y;
        }
    }
    // 400 ms blocks every 100 ms, gated absolutely at -70 LUFS and then 10 LU under their mean.
    const auto block = static_cast<std::size_t>(0.4 * sampleRate);
    const auto hop = static_cast<std::size_t>(0.1 * sampleRate);
    std::vector<double> blocks;
    for (std::size_t at = 0; at + block <= power.size(); at += hop) {
        double sum = 0.0;
        for (std::size_t i = at; i < at + block; ++i)
            sum += power[i];
        blocks.push_back(sum / static_cast<double>(block));
    }
    auto lufs = [](double meanSquare) { return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : -200.0; };
    // Averages energies, not decibels. With no block above the gate it returns 0, which lufs maps
    // to -200.
    auto gatedMean = [&](double gate) {
        double sum = 0.0;
        int count = 0;
        for (double z : blocks)
            if (lufs(z) > gate) {
                sum += z;
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };
    // Two passes. If half the blocks are at -20 LUFS and half at -40, the first mean is about -23,
    // the second gate lies at -33, the quiet half drops out and the result is -20. Pauses thus
    // don't pull a phrase's loudness down.
    const double absolute = gatedMean(-70.0);
    return absolute > 0.0 ? lufs(gatedMean(lufs(absolute) - 10.0)) : -200.0;
}

// The audio has to go on for 50 ms after the stretch, as PeriodicityHz looks that far ahead. The
// result is 0 when there is no clear pitch.
double PitchAt(const juce::AudioBuffer<float>& audio, double sampleRate, double from, double length)
{
    return PeriodicityHz(Mono(audio), sampleRate, Sample(from, sampleRate), Sample(length, sampleRate));
}

// The energy of the difference over that of the reference, sample by sample over their common
// length: a copy 1 % louder gives -40 dB. A shift in time counts as a difference too. Identical
// audio gives -200, and so does a silent reference.
double DifferenceDb(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& changed)
{
    const int n = std::min(reference.getNumSamples(), changed.getNumSamples());
    double difference = 0.0;
    double level = 0.0;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < n; ++i) {
            const double a = reference.getSample(channel, i);
            const double d = changed.getSample(channel, i) - a;
            difference += d * d;
            level += a * a;
        }
    return difference > 0.0 && level > 0.0 ? 10.0 * std::log10(difference / level) : -200.0;
}

double WidestBendCents(const juce::MidiMessageSequence& sequence, const PackPreset& preset)
{
    // The stored value covers 0 to 24 semitones, rounded to whole ones: 0.5 gives 12.
    const double semitones = std::trunc(preset.Value("PITCH_BEND_COARSE") * 24.0 + 0.5);
    double widest = 0.0;
    // The wheel rests at 8192, and both directions count. A wheel at 12288 is halfway up, so with
    // a range of 12 semitones it bends 600 cents.
    for (const juce::MidiMessageSequence::MidiEventHolder* event : sequence)
        if (event->message.isPitchWheel())
            widest = std::max(widest, std::fabs(event->message.getPitchWheelValue() - 8192) / 8192.0);
    return widest * semitones * 100.0;
}

// Removes the controller on every channel and keeps the other events with their times.
juce::MidiMessageSequence WithoutController(const juce::MidiMessageSequence& sequence, int controller)
{
    juce::MidiMessageSequence kept;
    for (const juce::MidiMessageSequence::MidiEventHolder* event : sequence)
        if (!(event->message.isController() && event->message.getControllerNumber() == controller))
            kept.addEvent(event->message);
    kept.updateMatchedPairs();
    return kept;
}

// An unknown parameter throws the audio away, so callers need only one test, for an empty buffer,
// to catch both failures. mError holds the reason.
juce::AudioBuffer<float> PackReport::RenderSequence(const std::map<std::string, float>& values,
                                                    const juce::MidiMessageSequence& sequence, double tail)
{
    auto instance = Create();
    if (instance == nullptr)
        return {};
    std::vector<std::string> missing;
    auto audio = Vst3TestHost::RenderSequence(*instance, sequence, Vst3TestHost::ValuesAtStart(values), tail, mBlock,
                                              &missing, 30.0);
    instance->releaseResources();
    if (!missing.empty()) {
        mError = "no parameter named " + missing.front();
        return {};
    }
    return audio;
}

// The bits in parts choose which measurements to render; fields of those left out aren't written,
// apart from the part lists and the end step, which are reset. The first render that fails ends
// the run, with what was measured before it left in place.
bool PackReport::MeasurePlaying(const PackPreset& preset, PlayingMeasures& measures, int parts)
{
    const int key = MeasuredKey(preset);
    const auto velocity = [](int v) { return static_cast<juce::uint8>(v); };
    // A held note on channel 1 after the controllers and bend set before it.
    auto note = [&](int vel, double length, std::vector<juce::MidiMessage> before = {}) {
        juce::MidiMessageSequence sequence;
        // Controllers and bend go out at time 0, ahead of the key at kNoteStart, so the note
        // starts with them already in effect.
        for (juce::MidiMessage& message : before)
            sequence.addEvent(message, 0.0);
        sequence.addEvent(juce::MidiMessage::noteOn(1, key, velocity(vel)), kNoteStart);
        sequence.addEvent(juce::MidiMessage::noteOff(1, key), kNoteStart + length);
        sequence.updateMatchedPairs();
        return sequence;
    };
    auto segment = [this](double from, double to) { return std::pair{Sample(from, mRate), Sample(to, mRate)}; };
    constexpr double kHeld = 2.0;
    // From half a second after the key to its release: past the onset, and the same span for the
    // bend, the wheel and the vibrato, so their figures compare.
    const auto [from, to] = segment(kNoteStart + 0.5, kNoteStart + kHeld);

    // Touch: the loudest 400 ms and the centroid, at each velocity.
    std::vector<float> plain;
    for (std::size_t i = 0; i < kTouchVelocities.size(); ++i) {
        // The bend measurement needs the plain note at velocity 100 as its reference, so that one
        // render is made even when touch isn't asked for. The velocity table therefore has to
        // contain 100.
        if ((parts & kTouch) == 0 && (kTouchVelocities[i] != 100 || (parts & kBend) == 0))
            continue;
        const auto audio = RenderSequence(preset.mValues, note(kTouchVelocities[i], kHeld), 0.5);
        if (audio.getNumSamples() == 0)
            return false;
        double frameSeconds = 0.0;
        const auto frames = Frames(audio, mRate, frameSeconds);
        measures.mTouchLevel[i] = Dbfs(Loudest(frames, static_cast<std::size_t>(kNoteStart / frameSeconds),
                                                std::min(frames.size(), static_cast<std::size_t>((kNoteStart + kHeld) / frameSeconds)), 40));
        const std::vector<float> mono = Mono(audio);
        measures.mTouchCentroid[i] = Spectrum(mono, mRate, Sample(kNoteStart + 0.1, mRate), Sample(kNoteStart + 1.1, mRate)).Centroid();
        // The same render also gives the strongest partial off the harmonic grid, early and late
        // in the note. Two different frequencies mean that it moves, or that another one took
        // over.
        if (kTouchVelocities[i] == 100) {
            plain = mono;
            const double grid = KeyHz(key) / 2.0;
            double late = 0.0;
            measures.mOddFrom = Spectrum(mono, mRate, Sample(kNoteStart + 0.15, mRate), Sample(kNoteStart + 0.35, mRate))
                                    .StrongestAway(grid, measures.mOddLevel);
            measures.mOddTo = Spectrum(mono, mRate, Sample(kNoteStart + kHeld - 0.2, mRate), Sample(kNoteStart + kHeld, mRate))
                                  .StrongestAway(grid, late);
            // The first call above wrote the early level here, and now the louder of the two
            // stays.
            measures.mOddLevel = std::max(measures.mOddLevel, late);
            measures.mNoiseShare = Spectrum(mono, mRate, Sample(kNoteStart + 0.1, mRate), Sample(kNoteStart + kHeld, mRate))
                                       .InharmonicShare(grid);
        }
    }

    // Pedal: the key let go after half a second, the pedal down from before it, or not at all;
    // and the key held on.
    constexpr double kPressed = 0.5;
    for (const int pedal : {1, 0, -1}) {
        if ((parts & kPedal) == 0)
            break;
        std::vector<juce::MidiMessage> before;
        if (pedal == 1)
            before.push_back(juce::MidiMessage::controllerEvent(1, 64, 127));
        // With the key held on, the note lasts 2 s, well past the moment measured below, which is
        // 1.5 s after the key went down.
        const auto audio = RenderSequence(preset.mValues, note(100, pedal < 0 ? kPressed + 1.5 : kPressed, before), 1.5);
        if (audio.getNumSamples() == 0)
            return false;
        double frameSeconds = 0.0;
        const auto frames = Frames(audio, mRate, frameSeconds);
        const double loudest = Loudest(frames, static_cast<std::size_t>(kNoteStart / frameSeconds),
                                       static_cast<std::size_t>((kNoteStart + kPressed) / frameSeconds), 10);
        // The 100 ms around one second after the key-up, relative to the loudest 100 ms while the
        // key was down. With the pedal working, the first pass comes close to the held key's
        // figure and the second falls far below.
        const int later = static_cast<int>(Sample(kNoteStart + kPressed + 1.0, mRate));
        const double level = Dbfs(Level(audio, later - static_cast<int>(Sample(0.05, mRate)),
                                        later + static_cast<int>(Sample(0.05, mRate)))) - Dbfs(loudest);
        (pedal == 1 ? measures.mPedalHeld : pedal == 0 ? measures.mPedalFree : measures.mPedalKeyHeld) =
            std::max(-200.0, level);
        // The last 100 ms before that key-up time. The key is down there in all three passes; each
        // overwrites the figure, and that of the held key remains.
        const int up = static_cast<int>(Sample(kNoteStart + kPressed, mRate));
        measures.mPedalKeyUp =
            std::max(-200.0, Dbfs(Level(audio, up - static_cast<int>(Sample(0.1, mRate)), up)) - Dbfs(loudest));
    }

    // Bend: the held note's pitch with the bend fully up against the plain note's.
    if ((parts & kBend) != 0) {
        const auto audio = RenderSequence(preset.mValues, note(100, kHeld, {juce::MidiMessage::pitchWheel(1, 16383)}), 0.5);
        if (audio.getNumSamples() == 0)
            return false;
        // Compares whole spectra and not a detected pitch, so it also works on sounds without a
        // clear period. plain is filled by the touch loop, which therefore has to come first.
        measures.mBendCents = SpectralShift(plain, Mono(audio), mRate, from, to);
    }

    // Wheel: fully up against fully down, set before the note.
    if ((parts & kWheel) != 0) {
        std::vector<float> monos[2];
        for (int up = 0; up < 2; ++up) {
            const auto audio = RenderSequence(preset.mValues, note(100, kHeld, {juce::MidiMessage::controllerEvent(1, 1, up * 127)}), 0.5);
            if (audio.getNumSamples() == 0)
                return false;
            monos[up] = Mono(audio);
        }
        // The swing at rest shows what the preset does by itself; only what goes beyond it is due
        // to the wheel.
        measures.mWheelSwingAtRest = Swing(PitchTrack(monos[0], mRate, from, to));
        measures.mWheelSwing = Swing(PitchTrack(monos[1], mRate, from, to));
        const double rest = Spectrum(monos[0], mRate, from, to).Centroid();
        const double up = Spectrum(monos[1], mRate, from, to).Centroid();
        // Above 1 the wheel brightens the sound. A silent rest render has a centroid of 0, and 1
        // stands in for the ratio.
        measures.mWheelBrightness = rest > 0.0 ? up / rest : 1.0;
    }

    // The wheel's vibrato at each position, set before the note, where the wheel brings it in.
    for (std::size_t p = 0; p < kWheelPositions.size() && (parts & kVibrato) != 0 && preset.Value("MODUL_TO_VIB") >= 0.5f;
         ++p) {
        const auto audio = RenderSequence(
            preset.mValues, note(100, kHeld, {juce::MidiMessage::controllerEvent(1, 1, kWheelPositions[p])}), 0.5);
        if (audio.getNumSamples() == 0)
            return false;
        // Follows the partial at the key's own frequency, so the sound needs some energy in that
        // octave.
        const Vibrato vibrato = MeasureVibrato(Mono(audio), mRate, from, to, KeyHz(key));
        measures.mVibratoRate[p] = vibrato.mRateHz;
        measures.mVibratoDepth[p] = vibrato.mDepthCents;
    }

    // The parts of a split or layer, each alone (the others' cards silent): in the category's
    // phrase, and holding its keys - a bass's C2 against a chord part's C4 triad.
    measures.mPartLoudness.clear();
    // Emptied even when the parts aren't measured, so that a second call doesn't add to the values
    // of the first.
    measures.mHeldPartLoudest.clear();
    measures.mHeldPartLoudness.clear();
    for (const std::vector<int>& part : (parts & kParts) != 0 ? Parts(preset) : std::vector<std::vector<int>>{}) {
        // Works on a copy of the values with the volume of each card outside the part at 0. The
        // remaining parameters stay as they are, so the part sounds as it does in the whole.
        std::map<std::string, float> alone = preset.mValues;
        for (int card = 1; card <= 8; ++card)
            if (std::find(part.begin(), part.end(), card) == part.end())
                alone["VOLUME_VOIE" + std::to_string(card)] = 0.0f;
        const auto phrase = RenderSequence(alone, CategoryPhrase(preset));
        if (phrase.getNumSamples() == 0)
            return false;
        measures.mPartLoudness.push_back(Loudness(phrase, mRate));

        // The cards of a part share a zone, so the first one tells which. The parameter names
        // count from 1: a value of 0.25 is zone 1 and gives ZONE2_.
        const std::string zone =
            "ZONE" + std::to_string(static_cast<int>(preset.Value("AFFECTE_VOIE" + std::to_string(part.front())) * 4.0f + 0.5f) + 1) + "_";
        const float input = preset.Value(zone + "INPUT");
        // Below 1.0 the value steps in sixteenths: 0 is channel 1 and 0.0625 channel 2. The keys
        // have to go out on the channel that the zone listens to, or the part stays silent.
        const int channel = input >= 1.0f ? 1 : static_cast<int>(input * 16.0f + 0.5f) + 1;
        // The value covers keys 24 to 120. At 0.3 it is key 52.8, under middle C, so the part gets
        // a single bass key; from 0.375, key 60, it gets the triad.
        const bool low = 24.0f + 96.0f * preset.Value(zone + "SUP") < 60.0f;
        juce::MidiMessageSequence held;
        for (const int k : low ? std::vector<int>{36} : std::vector<int>{60, 64, 67}) {
            held.addEvent(juce::MidiMessage::noteOn(channel, k, velocity(100)), kNoteStart);
            held.addEvent(juce::MidiMessage::noteOff(channel, k), kNoteStart + kNoteLength);
        }
        held.updateMatchedPairs();
        auto audio = RenderSequence(alone, held, 0.5);
        if (audio.getNumSamples() == 0)
            return false;
        double frameSeconds = 0.0;
        const auto frames = Frames(audio, mRate, frameSeconds);
        measures.mHeldPartLoudest.push_back(
            Dbfs(Loudest(frames, static_cast<std::size_t>(kNoteStart / frameSeconds),
                         std::min(frames.size(), static_cast<std::size_t>((kNoteStart + kNoteLength) / frameSeconds)), 40)));
        const int keyDown = static_cast<int>(Sample(kNoteStart, mRate));
        const int keyUp = std::min(audio.getNumSamples(), static_cast<int>(Sample(kNoteStart + kNoteLength, mRate)));
        // Refers to the memory of audio without copying, so audio has to outlive it and can't be
        // const. It covers just the time the keys are down, without the lead-in or the release.
        const juce::AudioBuffer<float> span(audio.getArrayOfWritePointers(), 2, keyDown, keyUp - keyDown);
        measures.mHeldPartLoudness.push_back(Loudness(span, mRate));
    }

    // The voices' ends: an eight-key chord and a 32-key cluster let go together.
    measures.mEndStep = -200.0;
    // Keys 48 to 79. So many notes at once load the voice allocation far more than the eight-key
    // chord does.
    std::vector<int> cluster;
    for (int k = 48; k < 80; ++k)
        cluster.push_back(k);
    for (const std::vector<int>* keys : std::initializer_list<const std::vector<int>*>{&ChordKeys(), &cluster}) {
        if ((parts & kEnds) == 0)
            break;
        juce::MidiMessageSequence chord;
        for (int k : *keys) {
            chord.addEvent(juce::MidiMessage::noteOn(1, k, velocity(127)), kNoteStart);
            chord.addEvent(juce::MidiMessage::noteOff(1, k), kNoteStart + 1.0);
        }
        chord.updateMatchedPairs();
        const auto audio = RenderSequence(preset.mValues, chord);
        if (audio.getNumSamples() == 0)
            return false;
        // Keeps the larger step of the two chords. A release that fades out fully leaves this near
        // the bottom of the scale.
        measures.mEndStep = std::max(measures.mEndStep, Dbfs(StepToSilence(audio)));
    }

    // Headroom on the voicings.
    for (std::size_t v = 0; v < Voicings().size() && (parts & kVoicings) != 0; ++v) {
        juce::MidiMessageSequence chord;
        for (int k : Voicings()[v]) {
            chord.addEvent(juce::MidiMessage::noteOn(1, k, velocity(127)), kNoteStart);
            chord.addEvent(juce::MidiMessage::noteOff(1, k), kNoteStart + 2.0);
        }
        chord.updateMatchedPairs();
        const auto audio = RenderSequence(preset.mValues, chord, 1.0);
        if (audio.getNumSamples() == 0)
            return false;
        // The index runs over Voicings, so the array needs an entry for each.
        measures.mVoicingPeaks[v] = Dbfs(Peak(audio));
    }
    return true;
}

std::string PlayingTable(const std::vector<PackPreset>& presets, const std::vector<PlayingMeasures>& measures)
{
    // The header, the alignment row and the format string below each describe the same 19 columns
    // in the same order. A new column has to go into all three, with its argument at the matching
    // place.
    std::string table =
        "| preset | level v40/v100/v127 dBFS | centroid v40/v100/v127 Hz | key-up dB | pedal held 1 s dB | no pedal 1 s dB | key held dB | "
        "full bend cents | wheel swing cents (at rest) | wheel brightness | vibrato Hz at wheel 32/64/96/127 | "
        "vibrato cents at wheel 32/64/96/127 | parts LUFS | held parts 400 ms dBFS (LUFS) | end step dBFS | "
        "voicing peaks dBFS | odd partial dB | its Hz early > late | inharmonic |\n"
        "|---|---|---|---:|---:|---:|---:|---:|---|---:|---|---|---|---|---:|---|---:|---|---:|\n";
    char line[768];
    // Stops at the shorter list. Row i takes its name and its figures from the same index, so both
    // lists have to be in the same order.
    for (std::size_t i = 0; i < presets.size() && i < measures.size(); ++i) {
        const PlayingMeasures& m = measures[i];
        std::string parts;
        for (double part : m.mPartLoudness) {
            char one[16];
            // The separator is written only once something precedes it, so a single part stands
            // alone. With no parts at all the row shows a dash.
            std::snprintf(one, sizeof one, "%s%.1f", parts.empty() ? "" : " / ", part);
            parts += one;
        }
        std::string held;
        for (std::size_t p = 0; p < m.mHeldPartLoudest.size() && p < m.mHeldPartLoudness.size(); ++p) {
            char one[40];
            std::snprintf(one, sizeof one, "%s%.1f (%.1f)", held.empty() ? "" : " / ", m.mHeldPartLoudest[p],
                          m.mHeldPartLoudness[p]);
            held += one;
        }
        std::string rates = "-";
        std::string depths = "-";
        // The last position, with the wheel fully up, decides for the row: without a depth there,
        // both vibrato cells stay dashes.
        if (m.mVibratoDepth.back() > 0.0) {
            char one[64];
            std::snprintf(one, sizeof one, "%.1f / %.1f / %.1f / %.1f", m.mVibratoRate[0], m.mVibratoRate[1],
                          m.mVibratoRate[2], m.mVibratoRate[3]);
            rates = one;
            std::snprintf(one, sizeof one, "%.0f / %.0f / %.0f / %.0f", m.mVibratoDepth[0], m.mVibratoDepth[1],
                          m.mVibratoDepth[2], m.mVibratoDepth[3]);
            depths = one;
        }
        std::snprintf(line, sizeof line,
                      "| %s | %.1f / %.1f / %.1f | %.0f / %.0f / %.0f | %.1f | %.1f | %.1f | %.1f | %+.0f | %.1f (%.1f) | %.2f | %s | %s | %s | %s | "
                      "%.1f | %.1f %.1f %.1f %.1f %.1f | %.1f | %.0f > %.0f | %.0f%% |\n",
                      presets[i].mName.c_str(), m.mTouchLevel[0], m.mTouchLevel[1], m.mTouchLevel[2],
                      m.mTouchCentroid[0], m.mTouchCentroid[1], m.mTouchCentroid[2], m.mPedalKeyUp, m.mPedalHeld, m.mPedalFree, m.mPedalKeyHeld,
                      m.mBendCents, m.mWheelSwing, m.mWheelSwingAtRest, m.mWheelBrightness, rates.c_str(), depths.c_str(),
                      parts.empty() ? "-" : parts.c_str(), held.empty() ? "-" : held.c_str(), m.mEndStep, m.mVoicingPeaks[0], m.mVoicingPeaks[1],
                      m.mVoicingPeaks[2], m.mVoicingPeaks[3], m.mVoicingPeaks[4], m.mOddLevel, m.mOddFrom, m.mOddTo,
                      100.0 * m.mNoiseShare);
        table += line;
    }
    return table;
}

std::string ReportTable(const std::vector<PackPreset>& presets, const std::vector<PresetMeasures>& measures)
{
    // As in PlayingTable, header, alignment row and format have to agree, here over 27 columns.
    std::string table =
        "| preset | category | peak dBFS | RMS dBFS | 400 ms dBFS | 10 ms in dB | DC dBFS | pitch cents | "
        "onset cents | wobble cents | voices | attack s | decay s | held end dB | centroid Hz | below 250 Hz | inharmonic | "
        "H2 dB | H3 dB | H4 dB | chord peak dBFS | phrase peak dBFS | phrase L/R corr | phrase L-R dB | "
        "demo peak dBFS | demo L/R corr | demo s |\n"
        "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
        "---:|---:|---:|---:|---:|---:|\n";
    char line[768];
    for (std::size_t i = 0; i < presets.size() && i < measures.size(); ++i) {
        const PresetMeasures& m = measures[i];
        char decay[16] = "held"; // no fall of 20 dB while the key is down
        // The 10 ms of slack is one frame. The decay is counted in whole frames, so a note that
        // holds to the end may come out slightly shorter than kNoteLength.
        if (m.mDecay < kNoteLength - 0.01)
            std::snprintf(decay, sizeof decay, "%.2f", m.mDecay);
        char heldEnd[16] = "gone"; // died away before the key was let go
        // The figure is relative to the note's own peak, so this tests how far it has fallen and
        // not how quiet it is.
        if (m.mHeldEnd > -120.0)
            std::snprintf(heldEnd, sizeof heldEnd, "%.1f", m.mHeldEnd);
        char onset[16] = "none"; // no clear pitch yet, as in a glide
        // MeasureNote stores infinity when either pitch was unclear, and that has to be caught
        // before it is printed as a number.
        if (std::isfinite(m.mOnsetCents))
            std::snprintf(onset, sizeof onset, "%+.0f", m.mOnsetCents);
        // Shares are stored as 0 to 1 and printed as percentages. The harmonics start at index 1,
        // because index 0 is the key's own partial.
        std::snprintf(line, sizeof line,
                      "| %s | %s | %.1f | %.1f | %.1f | %.1f | %.0f | %+.2f | %s | %.2f | %d | %.2f | %s | %s | %.0f | "
                      "%.0f%% | %.0f%% | %.0f | %.0f | %.0f | %.1f | %.1f | %.2f | %+.2f | %.1f | %.2f | %.1f |\n",
                      presets[i].mName.c_str(), presets[i].mPack.c_str(), m.mPeak, m.mRms, m.mLoudest, m.mStrike,
                      m.mDc, m.mPitchCents, onset, m.mWobble, m.mVoices, m.mAttack, decay, heldEnd, m.mCentroid,
                      100.0 * m.mLowShare, 100.0 * m.mInharmonic, m.mHarmonics[1], m.mHarmonics[2], m.mHarmonics[3],
                      m.mChordPeak, m.mPhrasePeak, m.mPhraseCorrelation, m.mPhraseBalance, m.mDemoPeak,
                      m.mDemoCorrelation, m.mDemoSeconds);
        table += line;
    }
    return table;
}

} // namespace Velmora::Tools
