// Small deterministic signal-processing kit for the sound generator.
// Everything here depends only on its arguments and seeds, never on time or the machine,
// so the same build always writes the same clips.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buf = std::vector<float>;

// One clip: one buffer per channel, all the same length.
struct Clip {
  std::vector<Buf> channels;
  std::size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
  double Seconds() const { return static_cast<double>(Frames()) / kRate; }
};

inline std::size_t Samples(double seconds) {
  return static_cast<std::size_t>(std::llround(seconds * kRate));
}

inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double GainToDb(double g) { return g > 0.0 ? 20.0 * std::log10(g) : -200.0; }
inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double Clamp01(double t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t); }

// Seeded generator (splitmix64). Standard-library distributions are implementation-defined,
// so every mapping to numbers is written here.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  double Uniform();                     // [0, 1)
  double Range(double lo, double hi);   // [lo, hi)
  double Bipolar() { return Range(-1.0, 1.0); }
  double Gauss();                       // roughly normal, unit variance
  int Int(int lo, int hi);              // lo..hi, both included
  double LogRange(double lo, double hi);  // log-uniform in [lo, hi)
  double Exponential(double mean);

 private:
  uint64_t state_;
};

// Stable seed from a text, so every clip's randomness is named rather than counted.
uint64_t SeedOf(const char* text, uint64_t salt = 0);

// sin(2 pi * cycles) from a table; accurate to about 1e-7 and much cheaper than std::sin.
namespace detail {
constexpr int kSineTable = 8192;
extern const double* const kSine;  // kSineTable + 1 entries
}  // namespace detail
inline double Sine(double cycles) {
  const double x = cycles - std::floor(cycles);
  const double pos = x * detail::kSineTable;
  int i = static_cast<int>(pos);
  if (i >= detail::kSineTable) i = detail::kSineTable - 1;
  const double f = pos - i;
  return detail::kSine[i] + (detail::kSine[i + 1] - detail::kSine[i]) * f;
}



// Raised-cosine ramp from 0 (t <= 0) to 1 (t >= len); cos(pi x) is the table's sine a
// quarter cycle on.
inline double Ramp(double t, double len) {
  if (t <= 0.0) return 0.0;
  if (t >= len) return 1.0;
  return 0.5 - 0.5 * Sine(0.25 + 0.5 * t / len);
}

// Smooth hump over [0, len]: rises for rise*len, falls for the rest.
double Hump(double t, double len, double rise);

// Biquad sections from the usual analogue prototypes (bilinear transform).
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;

  static Biquad Lowpass(double hz, double q);
  static Biquad Highpass(double hz, double q);
  static Biquad Bandpass(double hz, double q);  // 0 dB at the centre
  static Biquad Peak(double hz, double q, double gainDb);
  void CopyCoefficients(const Biquad& o) { b0 = o.b0; b1 = o.b1; b2 = o.b2; a1 = o.a1; a2 = o.a2; }
  double Process(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// State-variable filter in trapezoidal form: stays well behaved while its frequency moves,
// which the sweeps (whoosh, squelch, formant noise) rely on.
class Svf {
 public:
  void Set(double hz, double q);
  void Process(double x);
  double low = 0, band = 0, high = 0;

 private:
  double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

struct OnePoleLow {
  double a = 1, y = 0;
  explicit OnePoleLow(double hz = 1000) { SetHz(hz); }
  void SetHz(double hz) { a = 1.0 - std::exp(-kTwoPi * hz / kRate); }
  double Process(double x) { return y += a * (x - y); }
};

// Adds ev * gain into b starting at frame start. Cyclic adds wrap around the end so that
// tails of events late in a loop land at its start.
void Add(Buf& b, long start, const Buf& ev, double gain = 1.0);
void AddCyclic(Buf& b, long start, const Buf& ev, double gain = 1.0);

// Runs a per-sample process over a periodic buffer twice and keeps the second pass, so the
// filter's state at the start equals its state at the end and the loop has no seam.
// f(index, input) -> output; the index is the position within the period.
template <class F>
void ProcessCyclic(Buf& b, F&& f) {
  for (std::size_t i = 0; i < b.size(); ++i) (void)f(i, b[i]);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(f(i, b[i]));
}

// White noise table of n samples in [-1, 1).
Buf WhiteNoise(std::size_t n, uint64_t seed);

// Stereo reverberator: parallel damped combs into series all-passes, per channel with
// different delay lengths for width.
class Reverb {
 public:
  explicit Reverb(double roomSize = 0.8, double damping = 0.3, double scale = 1.0);
  void Process(double inL, double inR, double& outL, double& outR);

 private:
  struct Comb {
    std::vector<float> line;
    std::size_t pos = 0;
    double store = 0;
  };
  struct AllPass {
    std::vector<float> line;
    std::size_t pos = 0;
  };
  double feedback_, damp_;
  std::vector<Comb> combs_[2];
  std::vector<AllPass> passes_[2];
};

// Mean removal, peak, gated RMS, fades and gain staging.
void RemoveMean(Clip& c);
double PeakOf(const Clip& c);
// RMS over the non-silent part: 10 ms windows whose own RMS is within 30 dB of the loudest
// window; all channels together.
double GatedRms(const std::vector<const float*>& channels, std::size_t frames);
double GatedRms(const Clip& c);
void Scale(Clip& c, double gain);
// Gain that brings the gated RMS to rmsDb unless the peak would pass peakDb.
void Normalise(Clip& c, double rmsDb, double peakDb);
// Look-ahead peak limiter: a smooth gain that keeps every sample within the ceiling. The
// gain curve is taken over the buffer as a loop when cyclic, so a loop stays seamless.
void Limit(Clip& c, double ceiling, bool cyclic);
// Brings the gated RMS to rmsDb, letting the limiter take at most maxReductionDb off the
// peaks to get there, and never passing peakDb.
void Level(Clip& c, double rmsDb, double peakDb, double maxReductionDb, bool cyclic);
void FadeIn(Buf& b, double seconds);
void FadeOut(Buf& b, double seconds);
void Highpass(Buf& b, double hz);  // one pass of a 2nd-order high-pass (one-shots only)

}  // namespace sfx
