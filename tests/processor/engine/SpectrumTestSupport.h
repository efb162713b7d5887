#pragma once
// Spectrum measurements for the engine tests: a radix-2 FFT, the windowed power spectrum of a
// rendered signal, the power of a frequency band and the frequency of the strongest peak.
// Header-only; the signal length given to PowerSpectrum must be a power of two.

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace SpectrumTest {

/** In-place iterative radix-2 FFT (size a power of two). */
inline void Fft(std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    const double pi = 3.14159265358979323846;
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * pi / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> a = data[start + k];
                const std::complex<double> b = data[start + k + length / 2] * w;
                data[start + k] = a + b;
                data[start + k + length / 2] = a - b;
                w *= step;
            }
        }
    }
}

/** A signal's power spectrum with its sample rate: bins 0..n/2, bin k at k x rate / n Hz. */
struct Spectrum
{
    std::vector<double> power;
    double binWidth = 0.0;   ///< Hz

    double Frequency(double bin) const { return bin * binWidth; }
    size_t Bin(double hz) const { return static_cast<size_t>(std::lround(hz / binWidth)); }

    /** Summed power of the bins from `low` to `high` Hz (inclusive, limited to the spectrum). */
    double BandPower(double low, double high) const
    {
        double sum = 0.0;
        const size_t last = std::min(Bin(high), power.size() - 1);
        for (size_t k = Bin(low); k <= last; ++k)
            sum += power[k];
        return sum;
    }

    /** Frequency of the strongest bin between `low` and `high` Hz, refined by a parabola through
        the log power of it and its neighbours. */
    double PeakFrequency(double low, double high) const
    {
        size_t best = std::max<size_t>(Bin(low), 1);
        const size_t last = std::min(Bin(high), power.size() - 2);
        for (size_t k = best; k <= last; ++k) {
            if (power[k] > power[best])
                best = k;
        }
        const double a = std::log(power[best - 1] + 1e-300);
        const double b = std::log(power[best] + 1e-300);
        const double c = std::log(power[best + 1] + 1e-300);
        const double denominator = a - 2.0 * b + c;
        const double shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
        return Frequency(static_cast<double>(best) + shift);
    }
};

/** The power spectrum of `signal` (length a power of two) under a 4-term Blackman-Harris window,
    whose side lobes lie below -92 dB and whose main lobe spans 4 bins either side. */
inline Spectrum PowerSpectrum(const std::vector<float>& signal, double sampleRate)
{
    const size_t n = signal.size();
    const double pi = 3.14159265358979323846;
    std::vector<std::complex<double>> data(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = 2.0 * pi * static_cast<double>(i) / static_cast<double>(n);
        const double window = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) -
                              0.01168 * std::cos(3.0 * x);
        data[i] = window * static_cast<double>(signal[i]);
    }
    Fft(data);
    Spectrum spectrum;
    spectrum.binWidth = sampleRate / static_cast<double>(n);
    spectrum.power.resize(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k)
        spectrum.power[k] = std::norm(data[k]);
    return spectrum;
}

} // namespace SpectrumTest
