// Short interface and salon effects: buttons, page turns, spray, camera, applause.
#include <algorithm>

#include "tools/sfxgen/synth.h"

namespace sfx {

Clip MakeClickEntryExit() {
  // A soft round pop: a sine dropping quickly in pitch, with a breath of air on top.
  Rng r(SeedOf("ClickEntryExit"));
  Buf out(Samples(0.16), 0.0f);
  double phase = 0;
  const long at = static_cast<long>(Samples(0.004));
  for (std::size_t i = 0; i + at < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 330 + 760 * std::exp(-t / 0.012);
    phase += hz / kRate;
    const double env = Ramp(t, 0.003) * std::exp(-t / 0.035);
    out[i + at] = static_cast<float>(env * (Sine(phase) + 0.15 * Sine(2 * phase + 0.1)));
  }
  Add(out, at, NoiseBurst(r, 0.03, 0.001, 0.006, 1800, 0.8), 0.35);
  return Mono(std::move(out));
}

Clip MakeCharacterSelection() {
  // A friendly rising arpeggio on a plucked tine, the last note ringing with an octave above.
  Rng r(SeedOf("CharacterSelection"));
  Buf out(Samples(1.2), 0.0f);
  const int notes[] = {77, 81, 84, 89};  // F5 A5 C6 F6
  for (int k = 0; k < 4; ++k) {
    const bool last = k == 3;
    const double at = 0.005 + 0.075 * k;
    Buf tone = StruckTone(MidiToHz(notes[k]), last ? 0.8 : 0.35, last ? 0.3 : 0.1, KalimbaPartials(), 0.003,
                          last ? 0.004 : 0.0);
    Add(out, static_cast<long>(Samples(at)), tone, last ? 0.9 : 0.6 + 0.05 * k);
  }
  Add(out, static_cast<long>(Samples(0.23)), StruckTone(MidiToHz(101), 0.6, 0.25, BellPartials(), 0.004), 0.18);
  AddSparkles(out, static_cast<long>(Samples(0.25)), 0.6, 6, 0.08, r);
  return Mono(std::move(out));
}

Clip MakePageSwipe() {
  // A whoosh: noise through a band that sweeps up and settles, swelling and fading.
  Rng r(SeedOf("PageSwipe"));
  const double len = 0.52;
  Buf out(Samples(len), 0.0f);
  Svf band;
  Biquad lp = Biquad::Lowpass(900, 0.6);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = t / len;
    const double sweep = x < 0.45 ? Ramp(x, 0.45) : 1.0 - 0.45 * Ramp(x - 0.45, 0.55);
    if (i % 16 == 0) band.Set(380 * std::pow(2600.0 / 380.0, sweep), 1.3);
    const double w = r.Bipolar();
    band.Process(w);
    const double env = std::pow(Hump(t, len, 0.4), 1.4);
    out[i] = static_cast<float>(env * (band.band + 0.35 * lp.Process(w)));
  }
  return Mono(std::move(out));
}

Clip MakeScissorAsset() {
  // Picking up the scissors: two quick snips.
  Rng r(SeedOf("ScissorAsset"));
  Buf out(Samples(0.5), 0.0f);
  Add(out, static_cast<long>(Samples(0.01)), Snip(r, 1.03), 0.8);
  Add(out, static_cast<long>(Samples(0.2)), Snip(r, 1.0), 1.0);
  return Mono(std::move(out));
}

Clip MakeAssetsSelection() {
  // A light two-note mallet "plink" up a fifth.
  Buf out(Samples(0.6), 0.0f);
  Add(out, static_cast<long>(Samples(0.004)), StruckTone(MidiToHz(86), 0.3, 0.08, MalletPartials(), 0.002), 0.75);
  Add(out, static_cast<long>(Samples(0.075)), StruckTone(MidiToHz(93), 0.4, 0.12, MalletPartials(), 0.002), 1.0);
  Add(out, static_cast<long>(Samples(0.075)), StruckTone(MidiToHz(105), 0.3, 0.1, BellPartials(), 0.002), 0.12);
  return Mono(std::move(out));
}

Clip MakePerfume() {
  // Two puffs of a spray bottle, each with the pump's little click, then a faint glitter.
  Rng r(SeedOf("Perfume"));
  Buf out(Samples(1.1), 0.0f);
  const double starts[] = {0.01, 0.36};
  const double lens[] = {0.24, 0.3};
  for (int p = 0; p < 2; ++p) {
    const double len = lens[p];
    Buf puff(Samples(len + 0.06), 0.0f);
    Biquad hp = Biquad::Highpass(2600, 0.7), bp = Biquad::Peak(7200, 0.9, 7), lp = Biquad::Lowpass(13500, 0.7);
    for (std::size_t i = 0; i < puff.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // Quick start, a short steady spray losing a little pressure, a quick end.
      const double env = Ramp(t, 0.012) * (1.0 - 0.35 * t / len) * (1.0 - Ramp(t - len, 0.05));
      puff[i] = static_cast<float>(env * lp.Process(bp.Process(hp.Process(r.Bipolar()))));
    }
    const long at = static_cast<long>(Samples(starts[p]));
    Add(out, at, NoiseBurst(r, 0.02, 0.0005, 0.003, 1400, 2.0), 0.9);  // the pump
    Add(out, at + static_cast<long>(Samples(0.006)), puff, 0.8);
  }
  AddSparkles(out, static_cast<long>(Samples(0.7)), 0.3, 5, 0.06, r);
  return Mono(std::move(out));
}

Clip MakeCamera() {
  // Shutter: two mechanical clacks close together, then the film winding on.
  Rng r(SeedOf("Camera"));
  Buf out(Samples(0.62), 0.0f);
  auto clack = [&](double at, double hz, double gain) {
    const long s = static_cast<long>(Samples(at));
    Add(out, s, NoiseBurst(r, 0.03, 0.0004, 0.004, hz, 2.5), gain);
    Add(out, s, NoiseBurst(r, 0.02, 0.0004, 0.0015, hz * 2.4, 1.2), gain * 0.6);
    static const std::vector<Partial> body{{1.0, 1.0, 0.018}, {2.3, 0.4, 0.008}};
    Add(out, s, StruckTone(hz * 0.28, 0.05, 0.01, body, 0.0005), gain * 0.2);
  };
  clack(0.008, 2100, 0.4);
  clack(0.085, 2600, 0.5);
  clack(0.11, 3800, 0.12);  // a small rattle as the curtain settles
  // Winder: a buzzy little motor with a ratchet, rising and stopping.
  const double wStart = 0.2, wLen = 0.36;
  Buf wind(Samples(wLen), 0.0f);
  Biquad bp = Biquad::Bandpass(1800, 1.2);
  double phase = 0;
  for (std::size_t i = 0; i < wind.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 150 + 60 * t / wLen;
    phase += hz / kRate;
    // A band-limited buzz: a few harmonics rather than a raw sawtooth, which rings spikily.
    double buzz = 0;
    for (int k = 1; k <= 14; ++k) buzz += Sine(k * phase + 0.13 * k * k) / k;
    const double ratchet = 0.6 + 0.4 * Sine(phase * 0.25);
    const double env = Ramp(t, 0.03) * (1.0 - Ramp(t - (wLen - 0.07), 0.07));
    wind[i] = static_cast<float>(env * ratchet * bp.Process(buzz + 0.3 * r.Bipolar()));
  }
  Add(out, static_cast<long>(Samples(wStart)), wind, 1.6);
  return Mono(std::move(out));
}

Clip MakeClapping(int which) {
  // Applause of many hands: each hand its own pitch and pace, each clap a short bright burst.
  const bool second = which == 2;
  Rng r(SeedOf(second ? "Clapping2" : "Clapping"));
  const double len = second ? 1.25 : 1.4;
  Buf out(Samples(len), 0.0f);
  const int hands = second ? 26 : 16;
  for (int h = 0; h < hands; ++h) {
    const double hz = second ? r.LogRange(1100, 2800) : r.LogRange(800, 2200);
    const double q = r.Range(1.4, 3.0);
    const double pace = second ? r.Range(5.5, 7.5) : r.Range(3.8, 6.0);
    const double level = r.Range(0.4, 1.0);
    const double spread = second ? 0.05 : 0.12;  // the second crowd starts together
    for (double t = r.Range(0.0, spread) + 0.005; t < len - 0.08; t += 1.0 / pace + r.Range(-0.012, 0.012)) {
      // The crowd swells in, holds, and dies away.
      const double crowd = second ? std::exp(-std::max(0.0, t - 0.35) / 0.35) : Ramp(t, 0.18) * std::exp(-std::max(0.0, t - 0.55) / 0.3);
      if (crowd < 0.04) break;
      Buf clap = NoiseBurst(r, 0.05, 0.0006, r.Range(0.004, 0.009), hz * r.Range(0.94, 1.06), q);
      Add(out, static_cast<long>(Samples(t)), clap, level * crowd * r.Range(0.7, 1.0));
    }
  }
  // A little room around the crowd.
  Reverb room(0.72, 0.35, second ? 0.55 : 0.7);
  for (auto& s : out) {
    double l, rr;
    room.Process(s, s, l, rr);
    s = static_cast<float>(s + 0.35 * (l + rr));
  }
  return Mono(std::move(out));
}

}  // namespace sfx
