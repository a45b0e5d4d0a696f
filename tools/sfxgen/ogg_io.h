// Ogg Vorbis in and out, through the reference libraries.
#pragma once

#include <cstdint>
#include <string>

#include "tools/sfxgen/dsp.h"

namespace sfx {

// Encodes the clip at the given VBR quality (-0.1 .. 1.0) to path. The stream serial is
// fixed by the caller so that the file's bytes depend only on the clip. The file is written
// beside its final name and renamed into place, so an interrupted build leaves no torn file.
bool WriteOgg(const std::string& path, const Clip& clip, float quality, uint32_t serial,
              const std::string& title, std::string* error);

// Decodes a whole file. Fails (with a reason) when it is missing or not Ogg Vorbis.
struct Decoded {
  Clip clip;
  long rate = 0;
};
bool ReadOgg(const std::string& path, Decoded* out, std::string* error);

}  // namespace sfx
