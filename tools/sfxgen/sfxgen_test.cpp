/*
 * Tests the seam measure, the cyclic helpers, loudness and peak handling, the limit checks, the
 * Ogg round trip and the synthesised clips. Signals with known answers come from SineClip, so
 * expected values can be worked out by hand. The limit tests never touch audio: PassingSet builds
 * figures for the whole catalogue, and each case spoils one of them. File tests share a fixture
 * that gives each test its own temporary directory and removes it afterwards. The synthesis tests
 * run on clips straight from Synthesize, without encoding.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/sfxgen/catalogue.h"
#include "tools/sfxgen/levels.h"
#include "tools/sfxgen/ogg_io.h"
#include "tools/sfxgen/synth.h"

namespace sfx {
namespace {

// The phase starts at zero, so the first sample is 0 and the RMS over whole cycles is amp /
// sqrt(2); the tests below rely on both.
Clip SineClip(double hz, double seconds, double amp) {
  Buf b(Samples(seconds));
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(amp * std::sin(kTwoPi * hz * i / kRate));
  return Mono(std::move(b));
}

TEST(Seam, WholeCyclesAreSeamlessAndPartialCyclesClick) {
  // 441 Hz fits 100 samples exactly; 3 s holds whole cycles. Half a cycle more does not.
  EXPECT_LT(SeamRatio(SineClip(441.0, 3.0, 0.5)), 1.5);  // at most sqrt(2) for a sine
  Clip broken = SineClip(441.0, 3.0, 0.5);
  // The last sample left is number 132274, 0.74 of a cycle in and close to -0.5, while the first
  // is 0. That jump is some 22 times the typical step of about 0.022.
  broken.channels[0].resize(broken.channels[0].size() - 25);  // stop at a crest
  EXPECT_GT(SeamRatio(broken), 10.0);
}

// Both buffers start as the same noise, and each has its own filter so that no state leaks between
// them. A 300 Hz low-pass makes neighbouring samples nearly equal, so an unrelated value across
// the loop point stands out.
TEST(Seam, CyclicFilteringRemovesTheStepThatOnePassLeaves) {
  const std::size_t n = Samples(2.0);
  Buf once = WhiteNoise(n, 7), cyclic = once;
  Biquad a = Biquad::Lowpass(300, 0.7), b = Biquad::Lowpass(300, 0.7);
  for (auto& s : once) s = static_cast<float>(a.Process(s));
  ProcessCyclic(cyclic, [&](std::size_t, float x) { return b.Process(x); });
  EXPECT_GT(SeamRatio(Mono(once)), 4.0);
  EXPECT_LT(SeamRatio(Mono(cyclic)), 4.0);
}

TEST(Seam, CyclicAddWrapsTheTailToTheStart) {
  Buf loop(100, 0.0f);
  // Ten samples from position 95 fill 95 to 99 and then 0 to 4. Checking index 5 as well shows
  // that the wrap stops where it should.
  AddCyclic(loop, 95, Buf(10, 1.0f), 0.5);
  for (int i = 95; i < 100; ++i) EXPECT_FLOAT_EQ(loop[i], 0.5f);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(loop[i], 0.5f);
  EXPECT_FLOAT_EQ(loop[5], 0.0f);
}

TEST(Levels, GatedRmsIgnoresSilenceButNotQuietTails) {
  Clip tone = SineClip(1000.0, 0.5, 0.5);
  Clip padded = tone;
  // One second of silence on each side of a half-second tone would pull a plain RMS down by about
  // 7 dB, far outside the tolerance.
  padded.channels[0].insert(padded.channels[0].begin(), Samples(1.0), 0.0f);
  padded.channels[0].resize(padded.channels[0].size() + Samples(1.0), 0.0f);
  EXPECT_NEAR(GainToDb(GatedRms(padded)), GainToDb(0.5 / std::sqrt(2.0)), 0.05);
  // A part only 20 dB down is still sound and counts.
  Clip twoLevels = tone;
  Clip quiet = SineClip(1000.0, 0.5, 0.05);
  twoLevels.channels[0].insert(twoLevels.channels[0].end(), quiet.channels[0].begin(), quiet.channels[0].end());
  // Mean squares are averaged, not levels: 0.5 * 0.5 / 2 = 0.125 and 0.05 * 0.05 / 2 = 0.00125
  // over equal lengths give an RMS of about 0.251. Dropping the quiet half would give about 0.354.
  const double expected = std::sqrt((0.125 + 0.00125) / 2.0);
  EXPECT_NEAR(GatedRms(twoLevels), expected, expected * 0.01);
}

TEST(Levels, NormaliseStopsAtThePeakCeiling) {
  // A click train has a far higher peak than its RMS: the ceiling wins over the target.
  Buf b(Samples(0.5), 0.0f);
  for (std::size_t i = 0; i < b.size(); i += 2205) b[i] = 0.2f;
  Clip c = Mono(b);
  // Clicks of 0.2 peak at about -14 dBFS, so 11 dB of gain already reaches the ceiling, long
  // before the RMS target.
  Normalise(c, -6.0, -3.0);
  EXPECT_NEAR(GainToDb(PeakOf(c)), -3.0, 1e-4);
  Clip s = SineClip(500, 0.5, 0.01);
  // Here the target wins: the RMS rises from about -43 to -20 dB, which takes the peak only from
  // -40 to about -17 dBFS.
  Normalise(s, -20.0, -3.0);
  EXPECT_NEAR(GainToDb(GatedRms(s)), -20.0, 0.01);
}

// A set of figures that meets every limit; each case below breaks one.
std::vector<Measurement> PassingSet() {
  // All one-shots share one loudness, so the spread starts at 0 and moving a single clip by 6.5 dB
  // is enough to break the 6 dB limit.
  std::vector<Measurement> all;
  for (const auto& e : Catalogue()) {
    Measurement m;
    m.name = std::string(e.name);
    m.kind = e.kind;
    m.decoded = true;
    m.channels = 1;
    m.rate = kRate;
    m.seconds = e.kind == ClipKind::Music ? 38.4 : e.kind == ClipKind::Loop ? 3.0 : 0.8;
    m.peakDb = -2.0;
    m.rmsDb = -18.0;
    m.seamRatio = 1.0;
    m.edgeDb = -90;
    all.push_back(m);
  }
  return all;
}

// Throws on an unknown name, so a misspelt case fails the test instead of changing nothing. The
// reference points into the vector and holds until that vector is resized or destroyed.
Measurement& Find(std::vector<Measurement>& all, const char* name) {
  for (auto& m : all)
    if (m.name == name) return m;
  throw std::runtime_error(name);
}

TEST(Levels, LimitsPassACleanSetAndCatchEachBreach) {
  EXPECT_TRUE(CheckLimits(PassingSet(), Limits{}).empty());
  struct Case {
    const char* what;
    const char* name;
    void (*breach)(Measurement&);
  };
  // Each case must break exactly one limit, or the count below fails. The 1.5 s case sits right on
  // the limit, which CheckLimits treats as too long.
  const Case cases[] = {
      {"peak over -1 dBFS", "Camera", [](Measurement& m) { m.peakDb = -0.5; }},
      {"one-shot too long", "Clapping", [](Measurement& m) { m.seconds = 1.5; }},
      {"one-shot too loud", "Surprise3", [](Measurement& m) { m.rmsDb = -11.5; }},
      {"one-shot too quiet", "ClickEntryExit", [](Measurement& m) { m.rmsDb = -24.5; }},
      {"one-shot starts with a step", "Perfume", [](Measurement& m) { m.edgeDb = -20; }},
      {"loop clicks at the seam", "Shower", [](Measurement& m) { m.seamRatio = 9.0; }},
      {"music clicks at the seam", "Background", [](Measurement& m) { m.seamRatio = 5.0; }},
      {"music too short", "Background", [](Measurement& m) { m.seconds = 29.0; }},
      {"tool loop too short", "Towel", [](Measurement& m) { m.seconds = 1.0; }},
      {"wrong sample rate", "Smile2", [](Measurement& m) { m.rate = 22050; }},
      {"unreadable file", "Scissor", [](Measurement& m) { m.decoded = false, m.error = "missing"; }},
  };
  for (const auto& c : cases) {
    auto all = PassingSet();
    c.breach(Find(all, c.name));
    const auto fails = CheckLimits(all, Limits{});
    ASSERT_EQ(fails.size(), 1u) << c.what;
    // A spread failure names the loudest and the quietest clip, so the changed one is found in
    // that line as well.
    EXPECT_NE(fails[0].find(c.name), std::string::npos) << c.what << ": " << fails[0];
  }
  auto missing = PassingSet();
  // Needs a catalogue of at least six entries. The clip that was removed must be reported although
  // all remaining figures pass.
  missing.erase(missing.begin() + 5);
  EXPECT_EQ(CheckLimits(missing, Limits{}).size(), 1u);
}

class OggFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the directory, so tests of this fixture do not meet each other's
    // files.
    dir_ = std::filesystem::temp_directory_path() /
           ("sfxgen_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

// A file that cannot be opened reads as an empty string, and two of those would compare equal; the
// caller therefore asserts both writes first.
std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST_F(OggFiles, RoundTripKeepsLengthLayoutAndShapeAndRepeatsByteForByte) {
  Clip stereo = SineClip(441.0, 1.0, 0.4);
  // The channels differ in pitch and level, so swapped or merged channels would fail the shape
  // check.
  stereo.channels.push_back(SineClip(882.0, 1.0, 0.2).channels[0]);
  std::string error;
  ASSERT_TRUE(WriteOgg(Path("a.ogg"), stereo, 0.5f, 1234, "a", &error)) << error;
  ASSERT_TRUE(WriteOgg(Path("b.ogg"), stereo, 0.5f, 1234, "a", &error)) << error;
  EXPECT_EQ(Bytes(Path("a.ogg")), Bytes(Path("b.ogg")));
  EXPECT_FALSE(std::filesystem::exists(Path("a.ogg.part")));

  Decoded d;
  ASSERT_TRUE(ReadOgg(Path("a.ogg"), &d, &error)) << error;
  EXPECT_EQ(d.rate, kRate);
  ASSERT_EQ(d.clip.channels.size(), 2u);
  ASSERT_EQ(d.clip.Frames(), stereo.Frames());
  for (int c = 0; c < 2; ++c) {
    double err = 0, sig = 0;
    for (std::size_t i = 0; i < stereo.Frames(); ++i) {
      const double e = d.clip.channels[c][i] - stereo.channels[c][i];
      err += e * e;
      sig += static_cast<double>(stereo.channels[c][i]) * stereo.channels[c][i];
    }
    // Vorbis is lossy, so the shape is compared by energy: 25 dB means the error holds less than
    // about 1/316 of the signal's energy.
    EXPECT_GT(10 * std::log10(sig / err), 25.0) << "channel " << c;
  }
}

TEST_F(OggFiles, UnreadableFilesAreReportedNotDecoded) {
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // ReadOgg opens the file.
  std::ofstream(Path("junk.ogg")) << "this is not a vorbis stream";
  Decoded d;
  std::string error;
  EXPECT_FALSE(ReadOgg(Path("junk.ogg"), &d, &error));
  EXPECT_EQ(error, "not an Ogg Vorbis file");
  EXPECT_FALSE(ReadOgg(Path("none.ogg"), &d, &error));
  EXPECT_EQ(error, "missing");
}

// Every clip as synthesised, before the encoder: the shapes the limits rely on come from
// the synthesis itself, not from luck in the encoder.
TEST(Synthesis, EveryClipHasItsShapeBeforeEncoding) {
  for (const auto& e : Catalogue()) {
    SCOPED_TRACE(std::string(e.name));
    const Clip c = Synthesize(e);
    ASSERT_GT(c.Frames(), 0u);
    EXPECT_LE(GainToDb(PeakOf(c)), kPeakCeilingDb + 1e-6);
    if (Loops(e.kind)) {
      // Stricter than the default limit of 4, which leaves room for what encoding adds to the
      // seam.
      EXPECT_LT(SeamRatio(c), 2.0);
    } else {
      EXPECT_LT(c.Seconds(), 1.5);
      // Staying within 3 dB of one common target keeps any two one-shots at most 6 dB apart, the
      // spread that Limits allows by default.
      EXPECT_NEAR(GainToDb(GatedRms(c)), kOneShotRmsDb, 3.0);
      for (const auto& ch : c.channels) {
        // 1e-4 is -80 dBFS, 40 dB below the default edge limit.
        EXPECT_LT(std::fabs(ch.front()), 1e-4);
        EXPECT_LT(std::fabs(ch.back()), 1e-4);
      }
    }
  }
}

TEST(Synthesis, IsDeterministic) {
  for (const char* name : {"Shower", "Surprise5", "Clapping2"}) {
    const auto* e = FindEntry(name);
    ASSERT_NE(e, nullptr);
    // Compares every sample for exact equality, so even a rounding difference between two runs
    // fails.
    EXPECT_EQ(Synthesize(*e).channels, Synthesize(*e).channels) << name;
  }
}

}  // namespace
}  // namespace sfx
