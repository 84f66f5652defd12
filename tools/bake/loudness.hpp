// Programme loudness of a mono clip after EBU R128 / ITU-R BS.1770: K-weighting, 400 ms blocks
// with 75 % overlap, the absolute gate at -70 LUFS and the relative gate 10 LU below.
// Shared by the bake (which normalises every clip) and the content check (which measures it).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace bake {

// Loudness targets: spoken card names, the feedback phrases (a chime and a few words), and the
// sound effects, which sit below speech so that a tap never drowns a name.
inline constexpr double kNameLufs = -18, kPhraseLufs = -18, kSfxLufs = -22;
// How far a baked clip may be from its target (the content check holds the bake to it).
inline constexpr double kLoudnessToleranceLu = 1.5;

// The two K-weighting stages (a high shelf for the head, a high pass), designed for any rate
// from their analogue prototypes so that 22050 Hz clips are weighted like 48 kHz ones.
struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double operator()(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

inline std::vector<double> KWeighted(const std::vector<float>& in, int rate) {
    const double pi = 3.14159265358979323846;
    Biquad shelf, highPass;
    {
        double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        double k = std::tan(pi * f0 / rate), vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
        double a0 = 1 + k / q + k * k;
        shelf = {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    }
    {
        double f0 = 38.13547087602444, q = 0.5003270373238773;
        double k = std::tan(pi * f0 / rate), a0 = 1 + k / q + k * k;
        highPass = {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    }
    std::vector<double> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = highPass(shelf(in[i]));
    return out;
}

// Integrated loudness in LUFS; -inf for silence. A clip shorter than one 400 ms block (a single
// syllable) is measured in 100 ms blocks, so that its silent ends are gated out as in a longer
// clip; one shorter than 100 ms (a click) is one block of its own length.
inline double Loudness(const std::vector<float>& clip, int rate) {
    std::vector<double> k = KWeighted(clip, rate);
    if (k.empty()) return -INFINITY;
    size_t block = size_t(rate) * 4 / 10;
    if (k.size() < block) block = size_t(rate) / 10;
    size_t step = block / 4;
    std::vector<double> power;  // mean square per block
    auto mean = [&](size_t a, size_t n) {
        double s = 0;
        for (size_t i = a; i < a + n; ++i) s += k[i] * k[i];
        return s / double(n);
    };
    if (k.size() <= block) power.push_back(mean(0, k.size()));
    else
        for (size_t a = 0; a + block <= k.size(); a += step) power.push_back(mean(a, block));
    auto lufs = [](double p) { return -0.691 + 10 * std::log10(p); };
    auto gatedMean = [&](double gate) {
        double s = 0;
        int n = 0;
        for (double p : power)
            if (p > 0 && lufs(p) > gate) s += p, ++n;
        return n ? s / n : 0.0;
    };
    double abs = gatedMean(-70);
    if (abs <= 0) return -INFINITY;
    double rel = gatedMean(lufs(abs) - 10);
    return rel > 0 ? lufs(rel) : -INFINITY;
}

}  // namespace bake
