// The salon tools' loops. Each is built to repeat without a seam: noise comes from a table
// exactly one loop long, events are added with wrap-around so their tails land at the start,
// modulations run whole periods per loop, and filters run over the loop twice (ProcessCyclic)
// so their state at the end matches the start.
#include <algorithm>

#include "tools/sfxgen/synth.h"

namespace sfx {

namespace {

// Slow random wobble in [-1, 1], periodic over the buffer: noise low-passed around hz.
Buf Wobble(std::size_t n, double hz, uint64_t seed) {
  Buf w = WhiteNoise(n, seed);
  OnePoleLow a(hz), b(hz);
  ProcessCyclic(w, [&](std::size_t, float x) { return b.Process(a.Process(x)); });
  float peak = 1e-9f;
  for (float s : w) peak = std::max(peak, std::fabs(s));
  for (auto& s : w) s /= peak;
  return w;
}

// Whole cycles per loop: a frequency nudged so it fits the loop exactly.
double Fit(double hz, std::size_t n) {
  const double seconds = static_cast<double>(n) / kRate;
  return std::max(1.0, std::round(hz * seconds)) / seconds;
}

double Phase(std::size_t i, double hz) { return hz * static_cast<double>(i) / kRate; }

}  // namespace

Clip MakeHairDrier() {
  const std::size_t n = Samples(3.0);
  const uint64_t seed = SeedOf("HairDrier");
  // Air rushing out: broadband noise with a hollow resonance of the nozzle.
  Buf air = WhiteNoise(n, seed);
  {
    Biquad hp = Biquad::Highpass(160, 0.7), lp = Biquad::Lowpass(4200, 0.6), body = Biquad::Peak(850, 0.9, 6),
           nozzle = Biquad::Peak(2300, 3.0, 4);
    ProcessCyclic(air, [&](std::size_t, float x) { return nozzle.Process(body.Process(lp.Process(hp.Process(x)))); });
  }
  Buf hiss = WhiteNoise(n, seed + 1);
  {
    Biquad hp = Biquad::Highpass(5000, 0.7), lp = Biquad::Lowpass(11000, 0.7);
    ProcessCyclic(hiss, [&](std::size_t, float x) { return lp.Process(hp.Process(x)); });
  }
  const Buf wob = Wobble(n, 3.0, seed + 2);
  const double motor = Fit(188, n);   // motor hum fundamental
  const double blades = Fit(612, n);  // fan blade passing
  const double chopping = Fit(153, n);  // blades chopping the air stream
  const double drift = Fit(0.67, n);     // slow speed drift, whole cycles per loop
  Buf out(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Phase modulation with whole periods keeps each tone periodic over the loop.
    const double pm = 0.35 * Sine(Phase(i, drift));
    const double m = Phase(i, motor) + pm, bl = Phase(i, blades) + pm * 3.25;
    const double hum = 0.09 * Sine(m) + 0.07 * Sine(2 * m) + 0.04 * Sine(3 * m) + 0.02 * Sine(5 * m);
    const double whine = 0.06 * Sine(bl) + 0.025 * Sine(2 * bl);
    const double chop = 1.0 + 0.08 * Sine(Phase(i, chopping) + pm * 0.8);
    const double level = 1.0 + 0.06 * wob[i] + 0.04 * Sine(Phase(i, drift) + 0.25);
    out[i] = static_cast<float>((air[i] * 0.55 * chop + hiss[i] * 0.12) * level + hum + whine);
  }
  return Mono(std::move(out));
}

Clip MakeShampoo() {
  const std::size_t n = Samples(3.0);
  Rng r(SeedOf("Shampoo"));
  Buf out(n, 0.0f);
  const int strokes = 6;
  const double period = 3.0 / strokes;
  for (int s = 0; s < strokes; ++s) {
    const double at = s * period + r.Range(-0.03, 0.03);
    const double len = r.Range(0.38, 0.46);
    const long start = static_cast<long>(Samples(at));
    // A squeeze of foamy hair: wet noise whose band sweeps up and back as the hands close.
    Buf ev(Samples(len));
    Svf f;
    OnePoleLow grainA(45), grainB(45);
    const double lo = r.Range(380, 480), top = r.Range(1300, 1700);
    for (std::size_t i = 0; i < ev.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double h = Hump(t, len, 0.4);
      if (i % 16 == 0) f.Set(lo * std::pow(top / lo, Hump(t, len, 0.55)), 1.6);
      f.Process(r.Bipolar());
      const double grain = std::fabs(grainB.Process(grainA.Process(r.Bipolar()))) * 9.0;
      ev[i] = static_cast<float>(f.band * h * (0.45 + std::min(1.0, grain)) * 0.9);
    }
    AddCyclic(out, start, ev);
    // Bubbles bursting in the lather, thickest in the middle of the squeeze.
    const int pops = r.Int(55, 75);
    for (int k = 0; k < pops; ++k) {
      const double t = len * (0.1 + 0.8 * r.Uniform());
      const double dens = Hump(t, len, 0.45);
      AddBubble(out, start + static_cast<long>(Samples(t)), r.LogRange(1500, 6500), r.Range(0.0012, 0.0035),
                r.Range(0.2, 0.6), 0.14 * dens * r.Range(0.3, 1.0), true);
    }
    // A couple of bigger, lower squelches per squeeze.
    for (int k = 0; k < 2; ++k)
      AddBubble(out, start + static_cast<long>(Samples(len * r.Range(0.2, 0.7))), r.LogRange(450, 900),
                r.Range(0.006, 0.012), 0.7, 0.12, true);
  }
  // Fine fizz of the foam settling, all the time.
  for (int k = 0; k < 420; ++k)
    AddBubble(out, static_cast<long>(r.Range(0, static_cast<double>(n))), r.LogRange(3000, 9000),
              r.Range(0.0006, 0.0015), 0.3, 0.05 * r.Range(0.2, 1.0), true);
  Biquad lp = Biquad::Lowpass(9500, 0.7);
  ProcessCyclic(out, [&](std::size_t, float x) { return lp.Process(x); });
  return Mono(std::move(out));
}

Clip MakeTowel() {
  const std::size_t n = Samples(3.2);
  Rng r(SeedOf("Towel"));
  Buf out(n, 0.0f);
  const int strokes = 8;
  const double period = 3.2 / strokes;
  for (int s = 0; s < strokes; ++s) {
    const bool forth = (s % 2) == 0;
    const double at = s * period + r.Range(-0.015, 0.015);
    const double len = period * r.Range(0.92, 1.02);
    Buf ev(Samples(len));
    Svf f;
    Biquad hp = Biquad::Highpass(600, 0.7);
    OnePoleLow bodyLp(260);
    OnePoleLow texA(110), texB(110);
    const double centre = forth ? r.Range(2000, 2400) : r.Range(1350, 1650);
    for (std::size_t i = 0; i < ev.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double x = t / len;
      if (i % 16 == 0) f.Set(centre * (0.85 + 0.3 * x), 0.8);
      const double w = r.Bipolar();
      f.Process(hp.Process(w));
      // The weave of the cloth: a rough, fast-changing grain on the rustle.
      const double tex = std::min(1.0, std::fabs(texB.Process(texA.Process(r.Bipolar()))) * 7.0);
      const double env = std::pow(Hump(t, len, forth ? 0.45 : 0.35), 1.3);
      ev[i] = static_cast<float>(env * (f.band * (0.4 + 0.6 * tex) + 0.9 * bodyLp.Process(w)));
    }
    AddCyclic(out, static_cast<long>(Samples(at)), ev, forth ? 1.0 : 0.85);
  }
  return Mono(std::move(out));
}

Clip MakeScissor() {
  const std::size_t n = Samples(2.4);
  Rng r(SeedOf("Scissor"));
  Buf out(n, 0.0f);
  const int snips = 6;
  for (int s = 0; s < snips; ++s) {
    const double at = s * (2.4 / snips) + r.Range(-0.025, 0.025);
    AddCyclic(out, static_cast<long>(Samples(at)), Snip(r, r.Range(0.95, 1.06)), r.Range(0.85, 1.0));
  }
  return Mono(std::move(out));
}

Clip MakeHairGelAndColor() {
  const std::size_t n = Samples(3.0);
  Rng r(SeedOf("HairGelAndColor"));
  Buf out(n, 0.0f);
  const int squelches = 5;
  for (int s = 0; s < squelches; ++s) {
    const double at = s * (3.0 / squelches) + r.Range(-0.04, 0.04);
    const double len = r.Range(0.3, 0.42);
    const long start = static_cast<long>(Samples(at));
    // Thick gel pushed through fingers: a narrow resonance sweeping on gurgling noise.
    Buf ev(Samples(len));
    Svf f;
    OnePoleLow blobA(38), blobB(38);
    const double lo = r.Range(260, 320), top = r.Range(950, 1250);
    for (std::size_t i = 0; i < ev.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      if (i % 16 == 0) f.Set(lo * std::pow(top / lo, Hump(t, len, 0.35)), 5.0);
      f.Process(r.Bipolar());
      const double blob = std::max(0.0, blobB.Process(blobA.Process(r.Bipolar())) * 14.0);
      ev[i] = static_cast<float>(f.band * Hump(t, len, 0.3) * (0.25 + std::min(1.2, blob)));
    }
    AddCyclic(out, start, ev, 1.3);
    // Big sticky bubbles that pop out of it.
    const int big = r.Int(3, 5);
    for (int k = 0; k < big; ++k)
      AddBubble(out, start + static_cast<long>(Samples(len * r.Range(0.1, 0.8))), r.LogRange(180, 420),
                r.Range(0.025, 0.045), r.Range(0.6, 1.0), 0.22 * r.Range(0.6, 1.0), true);
    const int small = r.Int(15, 25);
    for (int k = 0; k < small; ++k)
      AddBubble(out, start + static_cast<long>(Samples(len * r.Uniform())), r.LogRange(800, 2400),
                r.Range(0.002, 0.005), 0.5, 0.07 * r.Range(0.3, 1.0), true);
  }
  // A soft smear of gel between the squelches.
  Buf smear = WhiteNoise(n, SeedOf("HairGelAndColor", 1));
  {
    Biquad lp = Biquad::Lowpass(420, 0.8), hp = Biquad::Highpass(90, 0.7);
    ProcessCyclic(smear, [&](std::size_t, float x) { return hp.Process(lp.Process(x)); });
  }
  const double slow = Fit(1.0, n);
  for (std::size_t i = 0; i < n; ++i) out[i] += static_cast<float>(smear[i] * 0.25 * (0.75 + 0.25 * Sine(Phase(i, slow))));
  return Mono(std::move(out));
}

Clip MakeHairStraightener() {
  const std::size_t n = Samples(3.0);
  const uint64_t seed = SeedOf("HairStraightener");
  Rng r(seed);
  // Steam hiss, breathing a little.
  Buf hiss = WhiteNoise(n, seed + 1);
  {
    Biquad hp = Biquad::Highpass(3200, 0.7), lp = Biquad::Lowpass(12000, 0.7), pk = Biquad::Peak(6500, 1.2, 3);
    ProcessCyclic(hiss, [&](std::size_t, float x) { return pk.Process(lp.Process(hp.Process(x))); });
  }
  const Buf wob = Wobble(n, 2.5, seed + 2);
  const double puffs = Fit(0.67, n);  // two steam puffs per loop
  // Crackles of water boiling off the hot plates, denser during the puffs.
  Buf crackle(n, 0.0f);
  const double rate = 700.0;  // per second on average
  for (double t = r.Exponential(1.0 / rate); t < 3.0; t += r.Exponential(1.0 / rate)) {
    const double puff = 0.5 + 0.5 * Sine(puffs * t);
    if (r.Uniform() > 0.45 + 0.55 * puff) continue;
    const double amp = std::min(1.0, r.Exponential(0.16)) * (r.Uniform() < 0.5 ? -1 : 1);
    const std::size_t len = static_cast<std::size_t>(r.Range(8, 50));
    Buf blip(len);
    for (std::size_t k = 0; k < len; ++k)
      blip[k] = static_cast<float>(amp * r.Bipolar() * Hump(static_cast<double>(k) + 0.5, static_cast<double>(len), 0.2));
    AddCyclic(crackle, static_cast<long>(Samples(t)), blip);
  }
  {
    Biquad hp = Biquad::Highpass(2200, 0.7), lp = Biquad::Lowpass(13000, 0.7);
    ProcessCyclic(crackle, [&](std::size_t, float x) { return lp.Process(hp.Process(x)); });
  }
  // The soft push of steam itself, a low breathy band under the sizzle.
  Buf steam = WhiteNoise(n, seed + 3);
  {
    Biquad bp = Biquad::Bandpass(1100, 0.9);
    ProcessCyclic(steam, [&](std::size_t, float x) { return bp.Process(x); });
  }
  Buf out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double puff = 0.5 + 0.5 * Sine(Phase(i, puffs));
    out[i] = static_cast<float>(hiss[i] * 0.2 * (0.75 + 0.15 * wob[i] + 0.2 * puff) + crackle[i] * 1.5 +
                                steam[i] * 0.25 * puff);
  }
  return Mono(std::move(out));
}

Clip MakeShower() {
  const std::size_t n = Samples(4.0);
  const uint64_t seed = SeedOf("Shower");
  Rng r(seed);
  // The spray's broad rush.
  Buf bed = WhiteNoise(n, seed + 1);
  {
    Biquad hp = Biquad::Highpass(320, 0.7), lp = Biquad::Lowpass(7500, 0.7), pk = Biquad::Peak(2600, 1.0, 4);
    ProcessCyclic(bed, [&](std::size_t, float x) { return pk.Process(lp.Process(hp.Process(x))); });
  }
  const Buf wob = Wobble(n, 7.0, seed + 2);
  // Drops landing on water and hair: many small bubbles, a few larger ones.
  Buf drops(n, 0.0f);
  const double rate = 1300.0;
  for (double t = r.Exponential(1.0 / rate); t < 4.0; t += r.Exponential(1.0 / rate)) {
    const double hz = r.LogRange(500, 4800);
    const double tau = std::clamp(0.0035 * std::pow(1000.0 / hz, 0.8), 0.0007, 0.009);
    const double u = r.Uniform();
    AddBubble(drops, static_cast<long>(Samples(t)), hz, tau, r.Range(0.1, 0.5), 0.25 * u * u * u + 0.02, true);
  }
  Buf out(n);
  Biquad lp = Biquad::Lowpass(10000, 0.7);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(bed[i] * 0.3 * (0.85 + 0.15 * wob[i]) + drops[i]);
  ProcessCyclic(out, [&](std::size_t, float x) { return lp.Process(x); });
  return Mono(std::move(out));
}

}  // namespace sfx
