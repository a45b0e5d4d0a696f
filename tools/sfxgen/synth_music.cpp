// The background music: sixteen bars in F major at a relaxed 100 beats per minute, soft
// pad, bass, mallet arpeggios and a melody that passes from bell to flute, in a room.
// Every note is added with wrap-around and the room runs over the loop twice, so the
// tails of the last bar sound under the first and the track repeats without a seam.
#include <algorithm>
#include <array>

#include "tools/sfxgen/synth.h"

namespace sfx {

namespace {

constexpr double kBeat = 0.6;  // 100 bpm
constexpr double kEighth = kBeat / 2;
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 16;

struct Chord {
  int bass;                 // root, low register
  std::array<int, 3> pad;   // close voicing with smooth voice leading
};
constexpr Chord F{41, {57, 60, 65}}, Dm{38, {57, 62, 65}}, Bb{46, {58, 62, 65}}, C{48, {55, 60, 64}},
    Gm{43, {55, 58, 62}}, Am{45, {57, 60, 64}};
constexpr std::array<Chord, kBars> kChords{F, Dm, Bb, C, F, Dm, Gm, C, Bb, C, Am, Dm, Bb, F, Gm, C};

struct Note {
  int bar, eighth, length, pitch;
};
// The tune: a four-bar idea, its answer, a contrasting climb and a return that leads back
// into the start.
constexpr Note kMelody[] = {
    {0, 0, 2, 69}, {0, 2, 2, 72}, {0, 4, 3, 77}, {0, 7, 1, 76},
    {1, 0, 2, 74}, {1, 2, 1, 72}, {1, 3, 1, 69}, {1, 4, 4, 74},
    {2, 0, 2, 77}, {2, 2, 1, 74}, {2, 3, 1, 70}, {2, 4, 2, 74}, {2, 6, 2, 72},
    {3, 0, 3, 76}, {3, 3, 1, 74}, {3, 4, 4, 72},
    {4, 0, 2, 69}, {4, 2, 2, 72}, {4, 4, 3, 77}, {4, 7, 1, 79},
    {5, 0, 2, 81}, {5, 2, 1, 79}, {5, 3, 1, 77}, {5, 4, 4, 74},
    {6, 0, 2, 74}, {6, 2, 2, 70}, {6, 4, 2, 79}, {6, 6, 1, 77}, {6, 7, 1, 76},
    {7, 0, 6, 72},
    {8, 0, 3, 77}, {8, 3, 1, 74}, {8, 4, 2, 70}, {8, 6, 2, 74},
    {9, 0, 3, 76}, {9, 3, 1, 72}, {9, 4, 2, 67}, {9, 6, 2, 72},
    {10, 0, 3, 76}, {10, 3, 1, 74}, {10, 4, 2, 72}, {10, 6, 2, 76},
    {11, 0, 3, 77}, {11, 3, 1, 76}, {11, 4, 4, 74},
    {12, 0, 1, 70}, {12, 1, 1, 74}, {12, 2, 2, 77}, {12, 4, 2, 74}, {12, 6, 2, 77},
    {13, 0, 3, 81}, {13, 3, 1, 79}, {13, 4, 4, 77},
    {14, 0, 2, 79}, {14, 2, 1, 77}, {14, 3, 1, 74}, {14, 4, 2, 70}, {14, 6, 2, 74},
    {15, 0, 2, 76}, {15, 2, 2, 74}, {15, 4, 2, 72}, {15, 6, 2, 70},
};

const std::vector<Partial>& PadPartials() {
  static const std::vector<Partial> p{{1.0, 1.0, 9.0}, {2.0, 0.3, 6.0}, {3.0, 0.14, 4.0}, {4.0, 0.06, 3.0},
                                      {5.0, 0.03, 2.0}};
  return p;
}
const std::vector<Partial>& BassPartials() {
  static const std::vector<Partial> p{{1.0, 1.0, 0.9}, {2.0, 0.55, 0.5}, {3.0, 0.25, 0.3}, {4.0, 0.08, 0.2}};
  return p;
}
const std::vector<Partial>& FlutePartials() {
  static const std::vector<Partial> p{{1.0, 1.0, 4.0}, {2.0, 0.2, 3.0}, {3.0, 0.07, 2.0}, {4.0, 0.02, 1.5}};
  return p;
}

class Mixer {
 public:
  explicit Mixer(std::size_t n) : dry_{Buf(n, 0.0f), Buf(n, 0.0f)}, send_{Buf(n, 0.0f), Buf(n, 0.0f)} {}

  // Constant-power pan in [-1, 1]; `send` is how much of it goes to the room.
  void Place(const Buf& tone, double at, double gain, double pan, double send) {
    const double angle = (pan + 1.0) * kPi / 4.0;
    const double g[2] = {gain * std::cos(angle), gain * std::sin(angle)};
    const long start = static_cast<long>(Samples(at));
    for (int c = 0; c < 2; ++c) {
      AddCyclic(dry_[c], start, tone, g[c]);
      if (send > 0) AddCyclic(send_[c], start, tone, g[c] * send);
    }
  }

  Clip Finish(double wet) {
    Reverb room(0.86, 0.35, 1.15);
    const std::size_t n = dry_[0].size();
    double l = 0, r = 0;
    // First pass only fills the room with the loop's own tail.
    for (std::size_t i = 0; i < n; ++i) room.Process(send_[0][i], send_[1][i], l, r);
    Clip out;
    out.channels = {Buf(n), Buf(n)};
    for (std::size_t i = 0; i < n; ++i) {
      room.Process(send_[0][i], send_[1][i], l, r);
      out.channels[0][i] = static_cast<float>(dry_[0][i] + wet * l);
      out.channels[1][i] = static_cast<float>(dry_[1][i] + wet * r);
    }
    return out;
  }

 private:
  Buf dry_[2];
  Buf send_[2];
};

}  // namespace

Clip MakeBackground() {
  const std::size_t n = Samples(kBars * kBar);
  Rng r(SeedOf("Background"));
  Mixer mix(n);
  auto human = [&](double at) { return at + r.Range(-0.004, 0.004); };
  auto velocity = [&] { return r.Range(0.9, 1.05); };

  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& ch = kChords[bar];
    const double t0 = bar * kBar;
    // Pad: each chord tone as a slightly detuned pair, swelling in and out across the bar.
    for (int k = 0; k < 3; ++k) {
      const double hz = MidiToHz(ch.pad[k]);
      for (double detune : {0.9975, 1.0025}) {
        Buf tone = StruckTone(hz * detune, kBar * 0.95, 0.9, PadPartials(), 0.35);
        mix.Place(tone, t0, 0.05, detune < 1.0 ? -0.45 : 0.45, 0.7);
      }
    }
    // Bass: root, a pickup on the root, then the fifth.
    const int root = ch.bass;
    const int fifth = root + 7 <= 50 ? root + 7 : root - 5;
    const Note bass[] = {{bar, 0, 3, root}, {bar, 3, 1, root}, {bar, 4, 4, fifth}};
    for (const auto& b : bass) {
      Buf tone = StruckTone(MidiToHz(b.pitch), b.length * kEighth * 0.9, 0.08, BassPartials(), 0.006);
      mix.Place(tone, human(t0 + b.eighth * kEighth), 0.22 * velocity(), 0.0, 0.1);
    }
    // Mallet arpeggio: quarters to begin, rocking eighths later, a livelier figure in the
    // second half so the accompaniment moves on with the tune.
    static constexpr int rocking[] = {0, 1, 2, 1, 0, 1, 2, 1};
    static constexpr int rolling[] = {0, 2, 1, 2, 3, 2, 1, 2};
    const bool quarters = bar < 4;
    for (int e = 0; e < 8; e += quarters ? 2 : 1) {
      const int idx = bar < 8 ? rocking[e] : rolling[e];
      const int pitch = idx == 3 ? ch.pad[0] + 12 : ch.pad[idx];
      const double accent = (e % 2 == 0) ? 1.0 : 0.75;
      Buf tone = StruckTone(MidiToHz(pitch + 12), 0.35, 0.1, MalletPartials(), 0.003);
      mix.Place(tone, human(t0 + e * kEighth), 0.09 * accent * velocity(), e % 2 ? 0.35 : -0.25, 0.45);
    }
    // Shaker from the second phrase on, leaning on the off-beats.
    if (bar >= 4) {
      for (int e = 0; e < 8; ++e) {
        Buf shake = NoiseBurst(r, 0.08, 0.006, 0.022, 7800, 0.8);
        mix.Place(shake, human(t0 + e * kEighth), (e % 2 ? 0.05 : 0.028) * velocity(), 0.55, 0.25);
      }
    }
  }

  // Melody: bell for the first half, a soft flute for the second, with the bell an octave
  // up joining the flute in the last phrase.
  for (const Note& m : kMelody) {
    const double at = human(m.bar * kBar + m.eighth * kEighth);
    const double len = m.length * kEighth;
    const double hz = MidiToHz(m.pitch);
    const double v = velocity();
    if (m.bar < 8) {
      mix.Place(StruckTone(hz, len, 0.5, BellPartials(), 0.003), at, 0.3 * v, -0.1, 0.55);
    } else {
      mix.Place(StruckTone(hz, len * 0.92, 0.12, FlutePartials(), 0.045, 0.006, 5.2), at, 0.22 * v, 0.1, 0.6);
      if (m.bar >= 12) mix.Place(StruckTone(hz * 2, len, 0.4, BellPartials(), 0.003), at, 0.07 * v, -0.3, 0.6);
    }
  }
  return mix.Finish(2.2);
}

}  // namespace sfx
