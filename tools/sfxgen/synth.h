// The game's sounds, each made from scratch by a function of its own, and the small
// instruments they share.
#pragma once

#include <string_view>
#include <vector>

#include "tools/sfxgen/catalogue.h"
#include "tools/sfxgen/dsp.h"

namespace sfx {

// Makes the finished clip for a catalogue entry: synthesised, cleaned and levelled.
// Loops come back exactly periodic; one-shots fade in and out.
Clip Synthesize(const CatalogueEntry& entry);

// Levels the finished clips aim at before encoding; the encoder's ripple needs the headroom
// between the peak ceiling here and the -1 dBFS limit on the decoded files.
constexpr double kOneShotRmsDb = -18.0;
constexpr double kLoopRmsDb = -20.0;
constexpr double kMusicRmsDb = -20.0;
constexpr double kPeakCeilingDb = -3.0;
// Transient sounds (claps, clicks) may lose this much off their peaks to reach the level.
constexpr double kMaxLimitingDb = 6.0;

// --- instruments shared by several sounds ---

// One sinusoidal partial of a struck or plucked tone.
struct Partial {
  double ratio;  // to the fundamental
  double amp;
  double tau;    // decay time constant, seconds
};

// A struck tone: partials decaying on their own, held for `hold` seconds and then released
// over `release` seconds. Vibrato depth is a fraction of the frequency.
Buf StruckTone(double hz, double hold, double release, const std::vector<Partial>& partials,
               double attack = 0.002, double vibratoDepth = 0.0, double vibratoHz = 5.5);

// Timbres.
const std::vector<Partial>& BellPartials();     // glockenspiel-like
const std::vector<Partial>& MalletPartials();   // marimba-like
const std::vector<Partial>& KalimbaPartials();  // soft plucked tine

// A bubble: a sine whose pitch rises while it decays (drops, foam, gel).
void AddBubble(Buf& b, long start, double hz, double tau, double rise, double amp, bool cyclic);

// A short burst of white noise shaped by attack and decay, through a band-pass.
Buf NoiseBurst(Rng& r, double seconds, double attack, double tau, double hz, double q);

// One scissor snip: blades sliding, then the metallic closing click. `bright` shifts it.
Buf Snip(Rng& r, double bright);

// Tiny high bell twinkles scattered over [0, seconds).
void AddSparkles(Buf& b, long start, double seconds, int count, double amp, Rng& r);

// A formant voice: additive harmonics of a glottal source through cascaded vowel
// resonances, with breath noise for the h sounds. Parameters glide between the keys.
struct VoiceKey {
  double t;       // seconds
  double f0;      // pitch, Hz
  double f1, f2, f3;
  double voice;   // voiced level
  double breath;  // aspiration level
};
struct Vowel {
  double f1, f2, f3;
};
namespace vowel {
// Formant centres of a child's voice.
constexpr Vowel U{430, 1170, 3260}, A{1030, 1370, 3170}, I{370, 3200, 3730}, E{690, 2610, 3570},
    AE{1020, 2320, 3320}, O{680, 1060, 3180}, UH{560, 1410, 3310}, AH{850, 1590, 3360}, W{330, 800, 3000},
    J{300, 2900, 3600}, IH{530, 2730, 3600};
}  // namespace vowel
inline VoiceKey Key(double t, double f0, Vowel v, double voice, double breath = 0.0) {
  return {t, f0, v.f1, v.f2, v.f3, voice, breath};
}
Buf SingVoice(const std::vector<VoiceKey>& keys, uint64_t seed, double vibratoDepth = 0.012);

// --- the sounds ---
Clip MakeBackground();
Clip MakeShampoo();
Clip MakeHairDrier();
Clip MakeTowel();
Clip MakeScissor();
Clip MakeHairGelAndColor();
Clip MakeHairStraightener();
Clip MakeShower();
Clip MakeClickEntryExit();
Clip MakeCharacterSelection();
Clip MakePageSwipe();
Clip MakeScissorAsset();
Clip MakeAssetsSelection();
Clip MakePerfume();
Clip MakeCamera();
Clip MakeSurprise(int which);  // 1..8
Clip MakeSmile(int which);     // 1..3
Clip MakeClapping(int which);  // 1..2

inline Clip Mono(Buf b) {
  Clip c;
  c.channels.push_back(std::move(b));
  return c;
}

}  // namespace sfx
