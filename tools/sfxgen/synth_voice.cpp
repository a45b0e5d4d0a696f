// Voice-like sounds (delighted "ooh", "wow", "yay", giggles) from a small formant
// synthesiser, and the chime-like surprises.
#include <algorithm>

#include "tools/sfxgen/synth.h"

namespace sfx {

namespace {

// For x from 0 to 1 the curve leaves and arrives with zero slope, so glides have no corner at the
// keys; outside that range it overshoots, so callers clamp first.
double Smooth(double x) { return x * x * (3.0 - 2.0 * x); }
// Moves by equal ratios, so pitch glides sound even: halfway from 400 to 900 is 600, not 650. Both
// ends must be above zero.
double Geo(double a, double b, double x) { return a * std::pow(b / a, x); }

// Magnitude of one vocal-tract resonance at hz, 1 at zero frequency.
double Resonance(double hz, double f, double bw) {
  // At hz == f the first term vanishes and the gain is f / bw, so a 600 Hz formant 120 Hz wide
  // boosts by 5; far above f it falls with the square of hz.
  const double f2 = f * f, d = f2 - hz * hz;
  return f2 / std::sqrt(d * d + bw * bw * hz * hz);
}

}  // namespace

// Keys must be non-empty and in time order. Each sample interpolates between two neighbouring
// keys, then sums harmonics for the voiced part and filters noise for the breath. The output is
// fixed by keys, seed and vibrato depth, but changing the order of random draws changes every
// sound.
Buf SingVoice(const std::vector<VoiceKey>& keys, uint64_t seed, double vibratoDepth) {
  const double len = keys.back().t + 0.02;
  Buf out(Samples(len), 0.0f);
  Rng r(seed);
  OnePoleLow wanderA(6), wanderB(6);
  Svf n1, n2, n3;
  Biquad breathHp = Biquad::Highpass(500, 0.7), breathLp = Biquad::Lowpass(7000, 0.7);
  const double bw1 = 120, bw2 = 170, bw3 = 260, f4 = 4400, bw4 = 450;
  double phase = 0;
  // Index of the key that starts the current segment. It stops at the second-last key, so after
  // the last key's time that key's values are held.
  std::size_t k = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    while (k + 2 < keys.size() && t >= keys[k + 1].t) ++k;
    const VoiceKey& a = keys[k];
    const VoiceKey& b = keys[std::min(k + 1, keys.size() - 1)];
    // Two keys at the same time would divide by zero; x = 1 jumps straight to the later one. A
    // single key also takes this path.
    const double x = b.t > a.t ? Smooth(Clamp01((t - a.t) / (b.t - a.t))) : 1.0;
    const double f2 = Geo(a.f2, b.f2, x), f3 = Geo(a.f3, b.f3, x);
    const double voice = Lerp(a.voice, b.voice, x), breath = Lerp(a.breath, b.breath, x);
    // Pitch: the glide, a gentle vibrato that sets in after the onset, and a slow wander.
    const double wander = wanderB.Process(wanderA.Process(r.Bipolar())) * 60.0;
    const double f0 = Geo(a.f0, b.f0, x) * (1.0 + vibratoDepth * Ramp(t, 0.18) * Sine(5.6 * t)) *
                      (1.0 + 0.006 * std::clamp(wander, -1.0, 1.0));
    // A high voice lifts its first formant above the pitch, or the vowel would lose its body.
    const double f1 = std::max(Geo(a.f1, b.f1, x), f0 * 1.15);
    // Adding up the pitch sample by sample keeps the wave continuous while f0 moves; f0 * t would
    // jump. It also advances during unvoiced stretches.
    phase += f0 / kRate;
    double voiced = 0;
    if (voice > 1e-4) {
      // Sum of squared harmonic gains. Gains of 3 and 4 give 25, so the sum is divided by 5 and
      // its mean square is one half for any vowel.
      double power = 0;
      // A 400 Hz pitch gets 19 harmonics, since the 20th lands on 8000. The loop relies on f0
      // being above zero to end, and below 8000 to leave power non-zero.
      for (int h = 1; h * f0 < 8000.0; ++h) {
        const double hz = h * f0;
        const double g = Resonance(hz, f1, bw1) * Resonance(hz, f2, bw2) * Resonance(hz, f3, bw3) *
                         Resonance(hz, f4, bw4) / h;
        voiced += g * Sine(h * phase);
        power += g * g;
      }
      // Level set by `voice` alone, whatever the vowel and pitch do to the harmonics.
      voiced /= std::sqrt(power);
    }
    // Retuning every 16 samples saves work, and sample 0 is included so the filters are set before
    // first use. Dividing centre by 1.5 bandwidths makes the breath formants broader than the
    // voiced ones.
    if (i % 16 == 0) {
      n1.Set(f1, f1 / (bw1 * 1.5));
      n2.Set(f2, f2 / (bw2 * 1.5));
      n3.Set(f3, f3 / (bw3 * 1.5));
    }
    // Drawn even when breath is zero, so the filters keep running and the random sequence does not
    // depend on the keys.
    const double w = breathHp.Process(r.Bipolar());
    n1.Process(w);
    n2.Process(w);
    n3.Process(w);
    const double aspiration = breathLp.Process(0.5 * n1.band + 1.0 * n2.band + 0.8 * n3.band);
    out[i] = static_cast<float>(voice * voiced * 0.7 + breath * aspiration * 2.0);
  }
  return out;
}

// Numbers outside 1 to 7 take the default branch, though the seed still comes from the number as
// given. The sung cases start and end with voice at zero, so they fade rather than click.
Clip MakeSurprise(int which) {
  using namespace vowel;
  const uint64_t seed = SeedOf("Surprise", static_cast<uint64_t>(which));
  Rng r(seed);
  switch (which) {
    case 1: {  // "ooooh!" rising in delight, then settling
      return Mono(SingVoice({Key(0.0, 360, W, 0.0, 0.05), Key(0.05, 380, W, 1.0, 0.08), Key(0.16, 420, U, 1.0, 0.05),
                             Key(0.42, 540, UH, 1.0, 0.04), Key(0.8, 380, U, 0.8, 0.04), Key(0.95, 340, U, 0.0, 0.0)},
                            seed));
    }
    case 2: {  // "wow!"
      return Mono(SingVoice({Key(0.0, 400, W, 0.0, 0.0), Key(0.05, 410, W, 1.0, 0.03), Key(0.22, 540, A, 1.0, 0.03),
                             Key(0.45, 510, AH, 1.0, 0.03), Key(0.64, 400, W, 0.9, 0.02), Key(0.76, 380, W, 0.0, 0.0)},
                            seed));
    }
    case 3: {  // "yay!"
      return Mono(SingVoice({Key(0.0, 460, J, 0.0, 0.0), Key(0.04, 470, J, 1.0, 0.02), Key(0.16, 560, AE, 1.0, 0.03),
                             Key(0.42, 600, E, 1.0, 0.03), Key(0.62, 520, I, 0.85, 0.02), Key(0.74, 500, I, 0.0, 0.0)},
                            seed));
    }
    case 4: {  // "wheee!" sliding up
      return Mono(SingVoice({Key(0.0, 380, W, 0.0, 0.1), Key(0.06, 390, W, 1.0, 0.1), Key(0.18, 450, I, 1.0, 0.04),
                             Key(0.62, 780, I, 1.0, 0.03), Key(0.74, 800, I, 0.0, 0.0)},
                            seed, 0.008));
    }
    case 5: {  // "woo-hoo!"
      // The second "h" is the key at 0.33: voice drops to zero while breath swells to 0.45, then
      // voice returns by 0.39.
      return Mono(SingVoice({Key(0.0, 420, W, 0.0, 0.0), Key(0.05, 430, W, 1.0, 0.02), Key(0.14, 450, U, 1.0, 0.02),
                             Key(0.28, 430, U, 0.9, 0.02), Key(0.33, 440, U, 0.0, 0.45), Key(0.39, 520, U, 1.0, 0.08),
                             Key(0.6, 650, UH, 1.0, 0.03), Key(0.84, 560, U, 0.85, 0.02), Key(0.96, 540, U, 0.0, 0.0)},
                            seed));
    }
    case 6: {  // a twinkling run up a pentatonic scale
      Buf out(Samples(1.3), 0.0f);
      const int notes[] = {84, 86, 88, 91, 93, 96, 98, 100};
      for (int k = 0; k < 8; ++k)
        Add(out, static_cast<long>(Samples(0.005 + 0.055 * k)),
            StruckTone(MidiToHz(notes[k]), k == 7 ? 0.7 : 0.35, 0.15, BellPartials(), 0.002), 0.55 + 0.04 * k);
      AddSparkles(out, static_cast<long>(Samples(0.35)), 0.7, 10, 0.12, r);
      return Mono(std::move(out));
    }
    case 7: {  // "ta-da!": a short chord and a ringing answer
      Buf out(Samples(1.3), 0.0f);
      static const std::vector<Partial> bright{{1.0, 1.0, 0.5}, {2.0, 0.35, 0.3}, {3.0, 0.2, 0.2}, {4.0, 0.1, 0.12},
                                               {5.0, 0.06, 0.08}};
      // G, B, D answered by C, E, G, C: a dominant chord resolving to its tonic.
      for (int note : {79, 83, 86})
        Add(out, static_cast<long>(Samples(0.005)), StruckTone(MidiToHz(note), 0.1, 0.05, bright, 0.004), 0.35);
      for (int note : {84, 88, 91, 96})
        Add(out, static_cast<long>(Samples(0.17)), StruckTone(MidiToHz(note), 0.75, 0.3, bright, 0.004, 0.005), 0.3);
      AddSparkles(out, static_cast<long>(Samples(0.25)), 0.8, 8, 0.1, r);
      return Mono(std::move(out));
    }
    default: {  // 8: a slide whistle shooting up, a "pip" at the top, glitter
      Buf out(Samples(1.0), 0.0f);
      const double slide = 0.34;
      double phase = 0;
      Biquad breathBp = Biquad::Bandpass(2500, 1.0);
      // The extra 0.06 s is the fade-out, during which x stays at 1 and holds the top pitch.
      // Writes are not bounds-checked: they end near 0.405 s, inside the one-second buffer.
      for (std::size_t i = 0; i < Samples(slide + 0.06); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = Clamp01(t / slide);
        const double hz = Geo(620, 1850, Smooth(x)) * (1.0 + 0.01 * Sine(6.5 * t));
        phase += hz / kRate;
        const double env = Ramp(t, 0.03) * (1.0 - Ramp(t - slide, 0.06));
        out[i + Samples(0.005)] +=
            static_cast<float>(env * (0.8 * Sine(phase) + 0.1 * Sine(2 * phase) + 0.04 * breathBp.Process(r.Bipolar())));
      }
      Add(out, static_cast<long>(Samples(slide + 0.03)), StruckTone(MidiToHz(100), 0.3, 0.1, MalletPartials(), 0.002), 0.6);
      AddSparkles(out, static_cast<long>(Samples(0.4)), 0.5, 8, 0.12, r);
      return Mono(std::move(out));
    }
  }
}

Clip MakeSmile(int which) {
  using namespace vowel;
  // A giggle: quick breathy syllables, each an "h" then a short voiced vowel, the pitch
  // stepping down through the run.
  struct Style {
    int syllables;
    double period, voicedLen, startHz, endHz;
    Vowel v;
    double breath;
  };
  // Keys stay in order only if period exceeds 0.032 + voicedLen by more than the 0.008 s that
  // jitter can take. The first style leaves 0.125 - 0.107 = 0.018 s.
  static const Style styles[] = {
      {5, 0.125, 0.075, 640, 470, I, 0.5},    // "hee-hee-hee"
      {6, 0.105, 0.058, 560, 430, IH, 0.45},  // "he-he-he", quicker
      {4, 0.155, 0.095, 500, 380, AH, 0.4},   // "ha-ha-ha", warmer
  };
  // Out-of-range numbers use the nearest style, so 0 gives the first and 9 the third.
  const Style& s = styles[std::clamp(which, 1, 3) - 1];
  Rng r(SeedOf("Smile", static_cast<uint64_t>(which)));
  std::vector<VoiceKey> keys;
  double t = 0.0;
  keys.push_back(Key(t, s.startHz, s.v, 0.0, 0.0));
  for (int k = 0; k < s.syllables; ++k) {
    const double x = s.syllables > 1 ? static_cast<double>(k) / (s.syllables - 1) : 0.0;
    const double hz = Geo(s.startHz, s.endHz, x) * r.Range(0.97, 1.03);
    const double at = 0.01 + k * s.period + r.Range(-0.004, 0.004);
    // The closing syllable is held half as long again; no syllable follows for it to run into.
    const double voicedLen = s.voicedLen * (k == s.syllables - 1 ? 1.5 : 1.0);
    // A silent key lets the pitch move to the new syllable unheard, instead of sliding through its
    // "h".
    keys.push_back(Key(at, hz * 1.04, s.v, 0.0, 0.0));
    keys.push_back(Key(at + 0.018, hz * 1.04, s.v, 0.0, s.breath));          // the "h"
    keys.push_back(Key(at + 0.032, hz, s.v, 1.0, s.breath * 0.2));           // the vowel starts
    keys.push_back(Key(at + 0.032 + voicedLen * 0.6, hz * 0.97, s.v, 0.85, 0.08));
    keys.push_back(Key(at + 0.032 + voicedLen, hz * 0.9, s.v, 0.0, 0.03));   // and stops
  }
  // Gives the last trace of breath 50 ms to fade out, where it would otherwise be held and cut
  // off.
  keys.push_back(Key(keys.back().t + 0.05, s.endHz, s.v, 0.0, 0.0));
  return Mono(SingVoice(keys, SeedOf("SmileVoice", static_cast<uint64_t>(which)), 0.006));
}

}  // namespace sfx
