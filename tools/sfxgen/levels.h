// Measures decoded clips and holds them against the limits every game sound must meet.
#pragma once

#include <string>
#include <vector>

#include "tools/sfxgen/catalogue.h"
#include "tools/sfxgen/dsp.h"

namespace sfx {

struct Measurement {
  std::string name;
  ClipKind kind = ClipKind::OneShot;
  bool decoded = false;
  std::string error;  // why it could not be decoded
  int channels = 0;
  long rate = 0;
  double seconds = 0;
  double peakDb = -200;
  double rmsDb = -200;     // gated RMS, see GatedRms
  double seamRatio = 0;    // loops: step across the loop point / RMS step inside the clip
  double edgeDb = -200;    // one-shots: louder of the first and last sample
};

struct Limits {
  long rate = kRate;
  double maxPeakDb = -1.0;
  double maxOneShotSeconds = 1.5;
  double maxOneShotRmsSpreadDb = 6.0;
  double maxSeamRatio = 4.0;
  double minLoopSeconds = 2.0;
  double maxLoopSeconds = 4.0;
  double minMusicSeconds = 30.0;
  double maxEdgeDb = -40.0;
};

// Across the loop point (last sample to first) compared with the RMS of every other step,
// worst channel. A seamless loop's seam step is one more draw from the same spread; a click
// stands far above it.
double SeamRatio(const Clip& clip);

Measurement Measure(const CatalogueEntry& entry, const Clip& clip, long rate);
Measurement Unreadable(const CatalogueEntry& entry, const std::string& error);

// Every broken limit as one line; empty when all clips pass. Expects one measurement per
// catalogue entry, in any order; a catalogue name without a measurement is a failure too.
std::vector<std::string> CheckLimits(const std::vector<Measurement>& all, const Limits& limits);

std::string FormatTable(const std::vector<Measurement>& all);

}  // namespace sfx
