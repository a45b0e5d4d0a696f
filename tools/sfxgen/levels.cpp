/*
 * Turns clips into figures and judges the figures against limits. A clip that could be decoded
 * goes through Measure and a failed one through Unreadable; both give a Measurement, so one list
 * can hold good and bad files alike. CheckLimits and FormatTable read that list and look at the
 * decoded flag first, because the figures of an unreadable file are only defaults. Nothing is kept
 * between calls.
 */
#include "tools/sfxgen/levels.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace sfx {

// The samples 0, 1, 2, 3 have a typical step of 1 and a seam step of 3, so the ratio is 3. A
// channel under three samples gives infinity, which exceeds any finite limit. A clip without
// channels gives 0.
double SeamRatio(const Clip& clip) {
  double worst = 0;
  for (const auto& ch : clip.channels) {
    const std::size_t n = ch.size();
    if (n < 3) return std::numeric_limits<double>::infinity();
    double sum = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      double d = static_cast<double>(ch[i + 1]) - ch[i];
      sum += d * d;
    }
    const double typical = std::sqrt(sum / static_cast<double>(n - 1));
    const double seam = std::fabs(static_cast<double>(ch[0]) - ch[n - 1]);
    // A constant channel has neither steps nor a seam; this gives 0 instead of dividing 0 by 0.
    double ratio = typical > 0 ? seam / typical : (seam > 0 ? std::numeric_limits<double>::infinity() : 0.0);
    worst = std::max(worst, ratio);
  }
  return worst;
}

Measurement Measure(const CatalogueEntry& entry, const Clip& clip, long rate) {
  Measurement m;
  m.name = std::string(entry.name);
  m.kind = entry.kind;
  m.decoded = true;
  m.channels = static_cast<int>(clip.channels.size());
  m.rate = rate;
  // Uses the file's own rate, since Clip::Seconds assumes kRate: 22050 frames at 22050 Hz last 1
  // s, not 0.5 s. A rate of 0 gives 0 s, which CheckLimits reports as empty.
  m.seconds = rate > 0 ? static_cast<double>(clip.Frames()) / static_cast<double>(rate) : 0.0;
  m.peakDb = GainToDb(PeakOf(clip));
  m.rmsDb = GainToDb(GatedRms(clip));
  if (Loops(entry.kind)) m.seamRatio = SeamRatio(clip);
  // front() and back() need at least one sample. Without frames edgeDb stays at -200.
  if (clip.Frames() > 0) {
    double edge = 0;
    for (const auto& ch : clip.channels)
      edge = std::max({edge, static_cast<double>(std::fabs(ch.front())), static_cast<double>(std::fabs(ch.back()))});
    m.edgeDb = GainToDb(edge);
  }
  return m;
}

Measurement Unreadable(const CatalogueEntry& entry, const std::string& error) {
  Measurement m;
  m.name = std::string(entry.name);
  m.kind = entry.kind;
  m.error = error;
  return m;
}

namespace {
// Every argument becomes a double, so formats may hold only floating-point conversions; even the
// integer sample rate is printed with %.0f.
template <class... A>
std::string Fmt(const char* format, A... args) {
  char line[256];
  std::snprintf(line, sizeof line, format, static_cast<double>(args)...);
  return line;
}
}  // namespace

std::vector<std::string> CheckLimits(const std::vector<Measurement>& all, const Limits& limits) {
  std::vector<std::string> fails;
  for (const auto& entry : Catalogue()) {
    auto it = std::find_if(all.begin(), all.end(), [&](const Measurement& m) { return m.name == entry.name; });
    if (it == all.end()) fails.push_back(std::string(entry.name) + ": not measured");
  }
  // Starting from opposite infinities lets the first one-shot set both ends. With no one-shots the
  // difference is minus infinity, and the spread check passes.
  double quietest = std::numeric_limits<double>::infinity(), loudest = -quietest;
  std::string quietName, loudName;
  for (const auto& m : all) {
    const std::string who = m.name + ": ";
    // Leaving early gives an unreadable or empty clip a single line and keeps its -200 dB default
    // out of the loudness spread.
    if (!m.decoded) {
      fails.push_back(who + "cannot be read (" + m.error + ")");
      continue;
    }
    if (m.seconds <= 0) {
      fails.push_back(who + "is empty");
      continue;
    }
    if (m.rate != limits.rate) fails.push_back(who + Fmt("sample rate %.0f Hz, want %.0f", m.rate, limits.rate));
    if (m.peakDb > limits.maxPeakDb) fails.push_back(who + Fmt("peak %.2f dBFS above %.2f", m.peakDb, limits.maxPeakDb));
    switch (m.kind) {
      case ClipKind::OneShot:
        // Reaching this limit already fails, so exactly 1.5 s is too long, while a peak exactly at
        // its limit passes.
        if (m.seconds >= limits.maxOneShotSeconds)
          fails.push_back(who + Fmt("lasts %.3f s, one-shots stay under %.2f s", m.seconds, limits.maxOneShotSeconds));
        if (m.edgeDb > limits.maxEdgeDb)
          fails.push_back(who + Fmt("starts or ends at %.1f dBFS, above %.1f (a step)", m.edgeDb, limits.maxEdgeDb));
        if (m.rmsDb < quietest) quietest = m.rmsDb, quietName = m.name;
        if (m.rmsDb > loudest) loudest = m.rmsDb, loudName = m.name;
        break;
      case ClipKind::Loop:
        if (m.seconds < limits.minLoopSeconds || m.seconds > limits.maxLoopSeconds)
          fails.push_back(who + Fmt("loop of %.3f s, want %.1f to %.1f s", m.seconds, limits.minLoopSeconds,
                                    limits.maxLoopSeconds));
        [[fallthrough]];
      case ClipKind::Music:
        if (m.seamRatio > limits.maxSeamRatio)
          fails.push_back(who + Fmt("seam step %.2f times the typical step, limit %.2f", m.seamRatio, limits.maxSeamRatio));
        // Loops arrive here too through the fallthrough, so the kind is tested again.
        if (m.kind == ClipKind::Music && m.seconds < limits.minMusicSeconds)
          fails.push_back(who + Fmt("music lasts %.2f s, want at least %.1f", m.seconds, limits.minMusicSeconds));
        break;
    }
  }
  // Loudness is judged between one-shots, not against a fixed level: -12 and -18.5 dB are 6.5 dB
  // apart and break a 6 dB limit. The line names both ends because either could be the one to
  // change.
  if (loudest - quietest > limits.maxOneShotRmsSpreadDb)
    fails.push_back("one-shot loudness spread " + Fmt("%.2f dB (over %.2f): ", loudest - quietest, limits.maxOneShotRmsSpreadDb) +
                    loudName + " to " + quietName);
  return fails;
}

std::string FormatTable(const std::vector<Measurement>& all) {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "%-20s %-9s %3s %9s %10s %10s %8s\n", "name", "kind", "ch", "length s", "peak dBFS",
                "RMS dBFS", "seam");
  out += line;
  for (const auto& m : all) {
    if (!m.decoded) {
      std::snprintf(line, sizeof line, "%-20s %-9s  unreadable: %s\n", m.name.c_str(), std::string(KindName(m.kind)).c_str(),
                    m.error.c_str());
    } else if (Loops(m.kind)) {
      // The temporary string from KindName lives until the whole call ends, so its c_str() stays
      // valid while snprintf reads it.
      std::snprintf(line, sizeof line, "%-20s %-9s %3d %9.3f %10.2f %10.2f %8.2f\n", m.name.c_str(),
                    std::string(KindName(m.kind)).c_str(), m.channels, m.seconds, m.peakDb, m.rmsDb, m.seamRatio);
    } else {
      std::snprintf(line, sizeof line, "%-20s %-9s %3d %9.3f %10.2f %10.2f %8s\n", m.name.c_str(),
                    std::string(KindName(m.kind)).c_str(), m.channels, m.seconds, m.peakDb, m.rmsDb, "-");
    }
    out += line;
  }
  return out;
}

}  // namespace sfx
