/*
 * Turns a catalogue entry into a clip ready for encoding: the entry's name selects the maker that
 * builds the raw sound, and its kind selects how that sound is cleaned and levelled. The rest is
 * the set of shared instruments, which either return a buffer or mix straight into the caller's.
 * Those that need chance draw from the caller's Rng, so adding, removing or reordering a draw
 * changes what later draws from that generator give.
 */
#include "tools/sfxgen/synth.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sfx {

namespace {

// One-shots: no DC, a soft start so nothing steps, a soft end so nothing is cut.
void FinishOneShot(Clip& c) {
  for (auto& ch : c.channels) {
    // The filter goes first because its output need not begin or end at zero; the fades then shape
    // both ends, and levelling works on the result.
    Highpass(ch, 30.0);
    FadeIn(ch, 0.004);
    FadeOut(ch, 0.020);
  }
  Level(c, kOneShotRmsDb, kPeakCeilingDb, kMaxLimitingDb, false);
}

// Loops are periodic by construction; only the mean and the level are touched, both of
// which keep the last sample flowing into the first.
void FinishLoop(Clip& c, double rmsDb) {
  // A high-pass here would start from rest, so the first samples would no longer follow on from
  // the last.
  RemoveMean(c);
  Level(c, rmsDb, kPeakCeilingDb, kMaxLimitingDb, true);
}

}  // namespace

Clip Synthesize(const CatalogueEntry& entry) {
  const std::string_view n = entry.name;
  Clip c;
  // Whole names are compared, so "Scissor" does not catch "ScissorAsset". The numbered families
  // match by prefix and pass on only their last character: "Surprise3" calls MakeSurprise(3).
  if (n == "Background") c = MakeBackground();
  else if (n == "Shampoo") c = MakeShampoo();
  else if (n == "HairDrier") c = MakeHairDrier();
  else if (n == "Towel") c = MakeTowel();
  else if (n == "Scissor") c = MakeScissor();
  else if (n == "HairGelAndColor") c = MakeHairGelAndColor();
  else if (n == "HairStraightener") c = MakeHairStraightener();
  else if (n == "Shower") c = MakeShower();
  else if (n == "ClickEntryExit") c = MakeClickEntryExit();
  else if (n == "CharacterSelection") c = MakeCharacterSelection();
  else if (n == "PageSwipe") c = MakePageSwipe();
  else if (n == "ScissorAsset") c = MakeScissorAsset();
  else if (n == "AssetsSelection") c = MakeAssetsSelection();
  else if (n == "Perfume") c = MakePerfume();
  else if (n == "Camera") c = MakeCamera();
  else if (n.starts_with("Surprise")) c = MakeSurprise(n.back() - '0');
  else if (n.starts_with("Smile")) c = MakeSmile(n.back() - '0');
  else if (n == "Clapping") c = MakeClapping(1);
  else if (n == "Clapping2") c = MakeClapping(2);
  else throw std::invalid_argument("no synthesiser for " + std::string(n));

  switch (entry.kind) {
    case ClipKind::OneShot: FinishOneShot(c); break;
    case ClipKind::Loop: FinishLoop(c, kLoopRmsDb); break;
    case ClipKind::Music: FinishLoop(c, kMusicRmsDb); break;
  }
  return c;
}

// Sums the partials in double precision, then applies one attack and release envelope to the sum.
// Phases count whole cycles, not radians, except in the phasor branch.
Buf StruckTone(double hz, double hold, double release, const std::vector<Partial>& partials, double attack,
               double vibratoDepth, double vibratoHz) {
  const double len = hold + release;
  Buf out(Samples(len), 0.0f);
  std::vector<double> body(out.size(), 0.0);
  for (const Partial& p : partials) {
    const double f = hz * p.ratio;
    // Partials up where small speakers only hiss, and near the alias limit, are left out.
    if (f * (1.0 + vibratoDepth) >= 12000.0) continue;
    // Per-sample factor that leaves 1/e of the level after tau seconds, so tau must be above zero.
    // At the twelve-tau cut-off the level is about 0.000006.
    const double decay = std::exp(-1.0 / (p.tau * kRate));
    // Audible for about twelve time constants at most; nothing is added after that.
    const std::size_t n = std::min(out.size(), Samples(p.tau * 12.0) + 1);
    if (vibratoDepth > 0) {
      double phase = 0, level = p.amp;
      for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        body[i] += level * Sine(phase);
        // Vibrato changes the frequency at each sample, so the phase is accumulated; computing it
        // from t alone would bend the pitch wrongly. The depth itself grows in over the first
        // quarter second.
        phase += f * (1.0 + vibratoDepth * Ramp(t, 0.25) * Sine(vibratoHz * t)) / kRate;
        level *= decay;
      }
    } else {
      // A decaying rotating phasor: one complex multiply per sample instead of a sine.
      const double w = kTwoPi * f / kRate;
      // Rotation by w combined with the decay. Starting from (amp, 0), a quarter-turn step makes
      // im run 0, amp*decay, 0, -amp*decay^3: a decaying sine that starts at zero.
      const double cr = decay * std::cos(w), ci = decay * std::sin(w);
      double re = p.amp, im = 0;
      for (std::size_t i = 0; i < n; ++i) {
        body[i] += im;
        // Held apart because the next line still needs the old re.
        const double nr = re * cr - im * ci;
        im = re * ci + im * cr;
        re = nr;
      }
    }
  }
  const std::size_t holdN = Samples(hold), attackN = Samples(attack);
  // Counted from the real buffer length, so the release ends with the buffer however hold and
  // release were rounded. The min stops the unsigned subtraction from wrapping.
  const double releaseN = static_cast<double>(out.size() - std::min(holdN, out.size()));
  for (std::size_t i = 0; i < out.size(); ++i) {
    double env = i < attackN ? Ramp(static_cast<double>(i) / kRate, attack) : 1.0;
    if (i >= holdN) env *= 1.0 - Ramp(static_cast<double>(i - holdN), releaseN);
    out[i] = static_cast<float>(body[i] * env);
  }
  return out;
}

// Rows are ratio, amplitude and decay time. High partials die first, 0.025 s against 0.55 s for
// the fundamental, so a bright strike settles into a nearly pure tone.
const std::vector<Partial>& BellPartials() {
  static const std::vector<Partial> p{{1.0, 1.0, 0.55}, {2.0, 0.22, 0.30}, {3.01, 0.12, 0.12},
                                      {5.43, 0.07, 0.05}, {8.2, 0.03, 0.025}};
  return p;
}

const std::vector<Partial>& MalletPartials() {
  static const std::vector<Partial> p{{1.0, 1.0, 0.32}, {3.93, 0.22, 0.06}, {9.2, 0.06, 0.015}};
  return p;
}

const std::vector<Partial>& KalimbaPartials() {
  static const std::vector<Partial> p{{1.0, 1.0, 0.45}, {2.0, 0.12, 0.18}, {5.9, 0.10, 0.03}, {3.0, 0.05, 0.08}};
  return p;
}

// Pitch climbs linearly: with hz 500 and rise 0.2 it is 600 Hz after one tau and 1100 Hz at the
// six-tau end, where the level is down to about 0.0025. Loops pass cyclic so that a tail past the
// end wraps to the start.
void AddBubble(Buf& b, long start, double hz, double tau, double rise, double amp, bool cyclic) {
  const std::size_t len = Samples(tau * 6.0) + 1;
  Buf ev(len);
  double phase = 0;
  // Shortens the attack for tiny bubbles, which would otherwise decay before fully sounding: tau
  // 0.001 gives 0.0003 s.
  const double attack = std::min(0.0004, tau * 0.3);
  for (std::size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = hz * (1.0 + rise * t / tau);
    ev[i] = static_cast<float>(amp * Ramp(t, attack) * std::exp(-t / tau) * Sine(phase));
    // The cap keeps a steep rise below half the sample rate, where it would fold back as a false
    // tone.
    phase += std::min(f, 0.45 * kRate) / kRate;
  }
  if (cyclic) AddCyclic(b, start, ev);
  else Add(b, start, ev);
}

// Noise is filtered before the envelope, so the filter cannot smear the attack. Nothing fades the
// end, so `seconds` should span several tau.
Buf NoiseBurst(Rng& r, double seconds, double attack, double tau, double hz, double q) {
  Buf ev(Samples(seconds));
  Biquad bp = Biquad::Bandpass(hz, q);
  for (std::size_t i = 0; i < ev.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    ev[i] = static_cast<float>(bp.Process(r.Bipolar()) * Ramp(t, attack) * std::exp(-t / tau));
  }
  return ev;
}

Buf Snip(Rng& r, double bright) {
  const double slide = r.Range(0.055, 0.07);  // blades travel before they meet
  // The ring lasts 0.13 s from the close, so 0.14 s holds it whole.
  Buf out(Samples(slide + 0.14), 0.0f);
  const long close = static_cast<long>(Samples(slide));

  // Opening tick: the blades part.
  {
    std::vector<Partial> tick{{1.0, 0.25, 0.006}, {1.68, 0.15, 0.004}};
    Add(out, 0, StruckTone(3100 * bright, 0.02, 0.005, tick, 0.0003));
  }
  // Sliding: bright friction rising toward the close.
  {
    Svf f;
    Biquad hp = Biquad::Highpass(2500, 0.7);
    for (long i = 0; i < close; ++i) {
      const double x = static_cast<double>(i) / static_cast<double>(close);
      // Retuned every 16 samples, climbing from 4200 towards 7400 Hz before `bright` scales it.
      if (i % 16 == 0) f.Set(bright * (4200 + 3200 * x), 2.2);
      f.Process(hp.Process(r.Bipolar()));
      // Friction swells late, about 0.11 at half travel, and the last 90 samples fade it out just
      // before the click.
      const double env = 0.32 * std::pow(x, 1.6) * (1.0 - Ramp(static_cast<double>(i - close + 90), 90));
      out[i] += static_cast<float>(f.band * env);
    }
  }
  // Closing click: a broadband tick and the ring of the blades.
  {
    Buf click = NoiseBurst(r, 0.01, 0.0003, 0.0009, 5000 * bright, 0.6);
    Add(out, close, click, 1.6);
    std::vector<Partial> ring;
    const double ratios[] = {1.0, 1.567, 2.226, 3.178, 3.745};
    const double amps[] = {0.5, 0.42, 0.34, 0.24, 0.14};
    const double taus[] = {0.045, 0.032, 0.022, 0.015, 0.01};
    // Up to 3% of random detuning per partial keeps repeated snips from ringing identically.
    for (int k = 0; k < 5; ++k) ring.push_back({ratios[k] * r.Range(0.97, 1.03), amps[k], taus[k]});
    Add(out, close, StruckTone(2750 * bright, 0.12, 0.01, ring, 0.0003), 0.55);
    // The hair itself: a tiny dull crunch as it is cut.
    Add(out, close, NoiseBurst(r, 0.03, 0.0005, 0.006, 2600, 1.0), 0.9);
  }
  return out;
}

void AddSparkles(Buf& b, long start, double seconds, int count, double amp, Rng& r) {
  static const std::vector<Partial> tw{{1.0, 1.0, 0.09}, {2.0, 0.2, 0.04}};
  for (int k = 0; k < count; ++k) {
    const double at = r.Range(0, seconds);
    // High notes of a major pentatonic so the glitter is always in tune.
    static const int steps[] = {0, 2, 4, 7, 9};
    // The highest note is 96 + 12 + 9 = 117, or 7040 Hz; its second partial, at 14080 Hz, is
    // dropped by StruckTone.
    const int note = 96 + 12 * r.Int(0, 1) + steps[r.Int(0, 4)];
    // Later twinkles are quieter, falling from full level to 0.4 of it at the end of the span.
    const double fade = 1.0 - 0.6 * at / seconds;
    Add(b, start + static_cast<long>(Samples(at)), StruckTone(MidiToHz(note), 0.25, 0.05, tw, 0.001),
        amp * fade * r.Range(0.5, 1.0));
  }
}

}  // namespace sfx
