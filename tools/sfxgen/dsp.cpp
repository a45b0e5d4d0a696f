/*
 * Provides the parts for synthesising clips and setting their level: seeded random numbers,
 * filters, mixing, reverb and loudness control. Add and AddCyclic mix events into a buffer; Level
 * then finishes a clip by measuring it with GatedRms and PeakOf and correcting it with Scale and
 * Limit. Generators, filters and the reverb carry state from sample to sample, so samples must be
 * fed in order and separate signals need separate filters. Randomness comes only from the given
 * seeds, so equal seeds repeat the same sound.
 */
#include "tools/sfxgen/dsp.h"

#include <algorithm>
#include <array>

namespace sfx {

// SplitMix64: the state moves by a fixed odd step, so any seed works, zero included, and the
// mixing below scatters the bits of that plain counter.
uint64_t Rng::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, all that a double holds exactly, and divides by 2^53, so the result can
// be 0 but never 1.
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

double Rng::Gauss() {
  // Sum of four uniforms has variance 4/12; rescale to one.
  double s = Uniform() + Uniform() + Uniform() + Uniform() - 2.0;
  // The factor is the square root of 3. The sum lies between -2 and 2, so the result never passes
  // about 3.46 either way, unlike a true normal value.
  return s * 1.7320508075688772;
}

int Rng::Int(int lo, int hi) {
  // Both ends are included: Int(1, 6) has a span of 6. hi must not be below lo, as hi = lo - 1
  // would make the span 0 and the modulo divide by it.
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  return lo + static_cast<int>(Next() % span);
}

// Spreads values evenly by ratio, so both bounds must be positive: between 100 and 10000 the
// midpoint is 1000.
double Rng::LogRange(double lo, double hi) { return lo * std::pow(hi / lo, Uniform()); }

// Uniform never returns 1, so the logarithm never sees 0.
double Rng::Exponential(double mean) { return -mean * std::log(1.0 - Uniform()); }

uint64_t SeedOf(const char* text, uint64_t salt) {
  uint64_t h = 1469598103934665603ull ^ salt;  // FNV-1a
  for (const char* p = text; *p; ++p) {
    // The cast makes bytes above 127 hash alike whether or not char is signed.
    h ^= static_cast<unsigned char>(*p);
    h *= 1099511628211ull;
  }
  return h;
}

namespace {
// The extra last entry closes the period, so a reader taking two neighbouring entries needs no
// wrap. The table is static, which keeps the pointer in kSine valid.
const std::array<double, detail::kSineTable + 1>& SineTable() {
  static const std::array<double, detail::kSineTable + 1> table = [] {
    std::array<double, detail::kSineTable + 1> t{};
    for (int i = 0; i <= detail::kSineTable; ++i) t[i] = std::sin(kTwoPi * i / detail::kSineTable);
    return t;
  }();
  return table;
}
}  // namespace

// Filled during static initialisation; nothing synthesises before main starts.
const double* const detail::kSine = SineTable().data();

double Hump(double t, double len, double rise) {
  if (t <= 0.0 || t >= len) return 0.0;
  // The peak falls at rise * len: with len 2 and rise 0.25, at 0.5. A rise of 0 goes straight to
  // the falling part.
  double r = rise * len;
  if (t < r) return Ramp(t, r);
  return 1.0 - Ramp(t - r, len - r);
}

namespace {
// Dividing by a0 makes the leading feedback coefficient 1, so it need not be stored or applied per
// sample.
Biquad FromRaw(double b0, double b1, double b2, double a0, double a1, double a2) {
  Biquad q;
  q.b0 = b0 / a0;
  q.b1 = b1 / a0;
  q.b2 = b2 / a0;
  q.a1 = a1 / a0;
  q.a2 = a2 / a0;
  return q;
}
// Keeps filters below half the sample rate, where the tangent in Svf::Set would blow up.
double ClampHz(double hz) { return std::clamp(hz, 5.0, 0.49 * kRate); }
}  // namespace

Biquad Biquad::Lowpass(double hz, double q) {
  double w = kTwoPi * ClampHz(hz) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
  return FromRaw((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
}

Biquad Biquad::Highpass(double hz, double q) {
  double w = kTwoPi * ClampHz(hz) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
  return FromRaw((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
}

Biquad Biquad::Bandpass(double hz, double q) {
  double w = kTwoPi * ClampHz(hz) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
  return FromRaw(al, 0, -al, 1 + al, -2 * c, 1 - al);
}

Biquad Biquad::Peak(double hz, double q, double gainDb) {
  // Divides by 40, not 20, because a acts on both numerator and denominator and the gain at the
  // centre is a squared: 6 dB gives a of about 1.41 and a gain of about 2.
  double a = std::pow(10.0, gainDb / 40.0);
  double w = kTwoPi * ClampHz(hz) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
  return FromRaw(1 + al * a, -2 * c, 1 - al * a, 1 + al / a, -2 * c, 1 - al / a);
}

// Only coefficients change and the integrator state stays, so the cutoff can be swept while sound
// is running. q must not be 0.
void Svf::Set(double hz, double q) {
  g_ = std::tan(kPi * ClampHz(hz) / kRate);
  k_ = 1.0 / q;
  a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

void Svf::Process(double x) {
  double v3 = x - ic2_;
  double v1 = a1_ * ic1_ + a2_ * v3;
  double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // Both integrators step by the trapezoidal rule, from the outputs just solved, so v1 and v2 must
  // be computed before either state is overwritten.
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  low = v2;
  band = v1;
  high = x - k_ * v1 - v2;
}

// Parts of the event outside the buffer are dropped: a start of -10 skips its first ten samples.
void Add(Buf& b, long start, const Buf& ev, double gain) {
  for (std::size_t i = 0; i < ev.size(); ++i) {
    long j = start + static_cast<long>(i);
    if (j < 0) continue;
    if (j >= static_cast<long>(b.size())) break;
    b[j] += static_cast<float>(ev[i] * gain);
  }
}

void AddCyclic(Buf& b, long start, const Buf& ev, double gain) {
  const long n = static_cast<long>(b.size());
  if (n == 0) return;
  // The second modulo is needed because % keeps the sign: with n = 100, a start of -30 gives 70.
  // An event longer than the buffer wraps and overlaps itself.
  long j = ((start % n) + n) % n;
  for (std::size_t i = 0; i < ev.size(); ++i) {
    b[j] += static_cast<float>(ev[i] * gain);
    if (++j == n) j = 0;
  }
}

Buf WhiteNoise(std::size_t n, uint64_t seed) {
  Rng r(seed);
  Buf b(n);
  for (auto& s : b) s = static_cast<float>(r.Bipolar());
  return b;
}

Reverb::Reverb(double roomSize, double damping, double scale) : feedback_(roomSize), damp_(damping) {
  // Mutually prime-ish lengths in samples at 44.1 kHz; the right channel is offset for width.
  static constexpr int kCombs[] = {1201, 1291, 1373, 1439, 1511, 1583, 1627, 1709};
  static constexpr int kPasses[] = {547, 439, 347, 229};
  static constexpr int kSpread = 29;
  // roomSize is the combs' feedback, so it must stay below 1 for the tail to die away, and scale
  // must leave even the 229-sample line at least one sample long.
  for (int ch = 0; ch < 2; ++ch) {
    for (int len : kCombs) {
      Comb c;
      c.line.assign(static_cast<std::size_t>((len + ch * kSpread) * scale), 0.0f);
      combs_[ch].push_back(std::move(c));
    }
    for (int len : kPasses) {
      AllPass a;
      a.line.assign(static_cast<std::size_t>((len + ch * kSpread) * scale), 0.0f);
      passes_[ch].push_back(std::move(a));
    }
  }
}

void Reverb::Process(double inL, double inR, double& outL, double& outR) {
  const double in[2] = {inL, inR};
  double out[2] = {0, 0};
  for (int ch = 0; ch < 2; ++ch) {
    // Mixes a shared mono part with a little of the channel's own: an input of 1 on the left alone
    // feeds 0.027 to the left and 0.015 to the right.
    double x = (in[0] + in[1]) * 0.5 * 0.03 + in[ch] * 0.012;
    double acc = 0;
    for (auto& c : combs_[ch]) {
      double y = c.line[c.pos];
      // A one-pole lowpass inside the loop, so high frequencies fade faster on every round trip.
      c.store = y * (1 - damp_) + c.store * damp_;
      c.line[c.pos] = static_cast<float>(x + c.store * feedback_);
      if (++c.pos == c.line.size()) c.pos = 0;
      acc += y;
    }
    // The combs ran side by side and were summed; these run in series and blur the echoes. The
    // result holds no direct sound, so the caller mixes that in.
    for (auto& a : passes_[ch]) {
      double d = a.line[a.pos];
      a.line[a.pos] = static_cast<float>(acc + d * 0.5);
      acc = d - acc;
      if (++a.pos == a.line.size()) a.pos = 0;
    }
    out[ch] = acc;
  }
  outL = out[0];
  outR = out[1];
}

void RemoveMean(Clip& c) {
  for (auto& ch : c.channels) {
    if (ch.empty()) continue;
    double sum = 0;
    for (float s : ch) sum += s;
    float mean = static_cast<float>(sum / static_cast<double>(ch.size()));
    for (auto& s : ch) s -= mean;
  }
}

double PeakOf(const Clip& c) {
  double p = 0;
  for (const auto& ch : c.channels)
    for (float s : ch) p = std::max(p, static_cast<double>(std::fabs(s)));
  return p;
}

double GatedRms(const std::vector<const float*>& channels, std::size_t frames) {
  // Windows of 10 ms. Those far below the loudest are left out, so pauses in a clip do not lower
  // its measured level.
  const std::size_t win = kRate / 100;
  if (channels.empty() || frames == 0) return 0.0;
  std::vector<double> energy;  // sum of squares per window over all channels
  std::vector<std::size_t> counts;
  for (std::size_t s = 0; s < frames; s += win) {
    std::size_t e = std::min(frames, s + win);
    double sum = 0;
    for (const float* ch : channels)
      for (std::size_t i = s; i < e; ++i) sum += static_cast<double>(ch[i]) * ch[i];
    energy.push_back(sum);
    // The last window may be short, so each keeps its own sample count.
    counts.push_back((e - s) * channels.size());
  }
  double loudest = 0;
  for (std::size_t w = 0; w < energy.size(); ++w) loudest = std::max(loudest, energy[w] / counts[w]);
  if (loudest <= 0) return 0.0;
  const double gate = loudest * 1e-3;  // -30 dB in power
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t w = 0; w < energy.size(); ++w) {
    if (energy[w] / counts[w] >= gate) {
      sum += energy[w];
      n += counts[w];
    }
  }
  // n cannot be 0, as the loudest window always passes its own gate.
  return std::sqrt(sum / static_cast<double>(n));
}

double GatedRms(const Clip& c) {
  std::vector<const float*> p;
  for (const auto& ch : c.channels) p.push_back(ch.data());
  return GatedRms(p, c.Frames());
}

void Scale(Clip& c, double gain) {
  for (auto& ch : c.channels)
    for (auto& s : ch) s = static_cast<float>(s * gain);
}

void Normalise(Clip& c, double rmsDb, double peakDb) {
  double rms = GatedRms(c), peak = PeakOf(c);
  if (rms <= 0 || peak <= 0) return;
  // The smaller gain wins, so the peak limit outranks the loudness target: gains of 2 for loudness
  // and 1.125 for peak give 1.125. Silence has returned above, before the divisions.
  double gain = std::min(DbToGain(rmsDb) / rms, DbToGain(peakDb) / peak);
  Scale(c, gain);
}

void Limit(Clip& c, double ceiling, bool cyclic) {
  const std::size_t n = c.Frames();
  if (n == 0) return;
  const std::size_t look = std::min<std::size_t>(n, Samples(0.0015));
  // Recovery has a time constant of 40 ms.
  const double release = 1.0 - std::exp(-1.0 / (0.04 * kRate));
  auto at = [&](std::size_t i, std::size_t k) -> std::size_t {
    // A loop looks past its end into its start; a one-shot keeps seeing its last sample.
    std::size_t j = i + k;
    return cyclic ? j % n : std::min(j, n - 1);
  };
  // Gain each sample needs on its own, across all channels.
  std::vector<double> need(n, 1.0);
  for (const auto& ch : c.channels)
    for (std::size_t i = 0; i < n; ++i) {
      const double a = std::fabs(ch[i]);
      // With a ceiling of 0.5, a sample of 0.8 needs a gain of 0.625. All channels share one gain,
      // which keeps the stereo image still.
      if (a > ceiling) need[i] = std::min(need[i], ceiling / a);
    }
  // Smallest need over the look-ahead window, so the gain is already down when a peak comes.
  std::vector<double> ahead(n);
  for (std::size_t i = 0; i < n; ++i) {
    double m = 1.0;
    for (std::size_t k = 0; k < look; ++k) m = std::min(m, need[at(i, k)]);
    ahead[i] = m;
  }
  // Recover slowly towards unity; a loop runs twice so its end flows into its start.
  std::vector<double> held(n);
  double g = 1.0;
  for (int pass = cyclic ? 0 : 1; pass < 2; ++pass)
    for (std::size_t i = 0; i < n; ++i) {
      // The gain drops at once but climbs back gradually.
      g = std::min(ahead[i], g + (1.0 - g) * release);
      held[i] = g;
    }
  // A moving average over the look-ahead length: smooth, and still under every need, since
  // each averaged value already looked ahead over the sample it lands on.
  std::vector<double> gain(n);
  double sum = 0;
  // Before a one-shot's start the window holds the first look-ahead value, which is under
  // the need of every sample it can reach.
  auto before = [&](std::size_t k) { return cyclic ? held[(n - look + k) % n] : ahead[0]; };
  for (std::size_t k = 0; k < look; ++k) sum += before(k);
  for (std::size_t i = 0; i < n; ++i) {
    // Values leave the running sum in the order they entered: first the look ones from before the
    // start, then held itself.
    const double leaving = i >= look ? held[i - look] : before(i);
    sum += held[i] - leaving;
    gain[i] = sum / static_cast<double>(look);
  }
  for (auto& ch : c.channels)
    for (std::size_t i = 0; i < n; ++i) ch[i] = static_cast<float>(ch[i] * gain[i]);
}

void Level(Clip& c, double rmsDb, double peakDb, double maxReductionDb, bool cyclic) {
  for (int round = 0; round < 3; ++round) {
    const double rms = GatedRms(c), peak = PeakOf(c);
    if (rms <= 0 || peak <= 0) return;
    // The peak may overshoot by maxReductionDb, which Limit then takes off: with -1 and 6, peaks
    // may first reach +5 dB. Limiting also lowers the loudness, hence the repeated rounds.
    const double gain = std::min(DbToGain(rmsDb) / rms, DbToGain(peakDb + maxReductionDb) / peak);
    Scale(c, gain);
    if (peak * gain <= DbToGain(peakDb)) return;
    Limit(c, DbToGain(peakDb) * 0.999, cyclic);
  }
  // After three limited rounds the peak has the last word, even if loudness drops slightly.
  const double peak = PeakOf(c);
  if (peak > DbToGain(peakDb)) Scale(c, DbToGain(peakDb) / peak);
}

void FadeIn(Buf& b, double seconds) {
  std::size_t n = std::min(b.size(), Samples(seconds));
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<float>(b[i] * Ramp(static_cast<double>(i), n));
}

void FadeOut(Buf& b, double seconds) {
  std::size_t n = std::min(b.size(), Samples(seconds));
  for (std::size_t i = 0; i < n; ++i) {
    // Runs backwards from the end, so the final sample gets the ramp's starting value. A buffer
    // shorter than the fade is faded over its whole length.
    std::size_t j = b.size() - 1 - i;
    b[j] = static_cast<float>(b[j] * Ramp(static_cast<double>(i), n));
  }
}

void Highpass(Buf& b, double hz) {
  Biquad f = Biquad::Highpass(hz, 0.7071);
  for (auto& s : b) s = static_cast<float>(f.Process(s));
}

}  // namespace sfx
