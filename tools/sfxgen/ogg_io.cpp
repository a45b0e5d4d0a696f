/*
 * Writes clips as Ogg Vorbis files and decodes such files back into clips. WriteOgg checks the
 * clip, opens a temporary file and calls Encode, which feeds samples to the library in chunks;
 * Drain then moves finished packets into the Ogg stream and full pages to disk through WritePage.
 * Only a file that was encoded, flushed and closed without error is renamed to its final path.
 * ReadOgg is independent of that path and uses vorbisfile. Both report failure by returning false
 * with a reason in the error string.
 */
#include "tools/sfxgen/ogg_io.h"

#include <vorbis/vorbisenc.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <filesystem>

namespace sfx {

namespace {

// Header and body lie in separate memory and must reach the file in this order; a short write of
// either counts as failure. The page points into the stream's storage, so it has to be written
// before the next page is requested.
bool WritePage(std::FILE* f, const ogg_page& page) {
  return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), f) ==
             static_cast<std::size_t>(page.header_len) &&
         std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), f) ==
             static_cast<std::size_t>(page.body_len);
}

// Owns the encoder's C structures so every early return releases them.
struct Encoder {
  vorbis_info vi{};
  vorbis_comment vc{};
  vorbis_dsp_state vd{};
  vorbis_block vb{};
  ogg_stream_state os{};
  // Each flag is set only once its structure has been initialised, so the destructor clears
  // exactly what exists, however early Encode returns.
  bool dsp = false, block = false, stream = false;
  Encoder() {
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
  }
  // Releases in reverse order of setup. The block and the encoder state refer to vi, so the info
  // goes last.
  ~Encoder() {
    if (stream) ogg_stream_clear(&os);
    if (block) vorbis_block_clear(&vb);
    if (dsp) vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

// Moves every finished packet into the stream and every full page to the file.
bool Drain(Encoder& e, std::FILE* f) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&e.vd, &e.vb) == 1) {
    // With no packet passed here, the result goes to the bitrate layer, which hands packets out in
    // the loop below.
    if (vorbis_analysis(&e.vb, nullptr) != 0) return false;
    if (vorbis_bitrate_addblock(&e.vb) != 0) return false;
    while (vorbis_bitrate_flushpacket(&e.vd, &packet) == 1) {
      ogg_stream_packetin(&e.os, &packet);
      // pageout normally yields a page only when enough data has gathered, so packets may stay in
      // the stream after this returns.
      while (ogg_stream_pageout(&e.os, &page) != 0)
        if (!WritePage(f, page)) return false;
    }
  }
  return true;
}

bool Encode(std::FILE* f, const Clip& clip, float quality, uint32_t serial, const std::string& title,
            std::string* error) {
  const int channels = static_cast<int>(clip.channels.size());
  Encoder e;
  if (vorbis_encode_init_vbr(&e.vi, channels, kRate, quality) != 0) {
    *error = "encoder refused the settings";
    return false;
  }
  vorbis_comment_add_tag(&e.vc, "TITLE", title.c_str());
  vorbis_comment_add_tag(&e.vc, "ENCODED_BY", "tresselle sfxgen");
  if (vorbis_analysis_init(&e.vd, &e.vi) != 0) {
    *error = "encoder init failed";
    return false;
  }
  e.dsp = true;
  vorbis_block_init(&e.vd, &e.vb);
  e.block = true;
  // The library takes the serial as an int; dropping the top bit keeps it non-negative.
  ogg_stream_init(&e.os, static_cast<int>(serial & 0x7fffffff));
  e.stream = true;

  ogg_packet header, comments, codebooks;
  // A Vorbis stream must open with these three packets in this order, before any audio.
  vorbis_analysis_headerout(&e.vd, &e.vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&e.os, &header);
  ogg_stream_packetin(&e.os, &comments);
  ogg_stream_packetin(&e.os, &codebooks);
  ogg_page page;
  // The headers get pages of their own so audio starts on a fresh page.
  while (ogg_stream_flush(&e.os, &page) != 0)
    if (!WritePage(f, page)) {
      *error = "write failed";
      return false;
    }

  const std::size_t frames = clip.Frames();
  constexpr std::size_t kChunk = 4096;
  for (std::size_t at = 0; at < frames; at += kChunk) {
    const std::size_t n = std::min(kChunk, frames - at);
    // A buffer is requested for each chunk, as the library may move its storage between calls. One
    // second, 44100 frames, makes ten chunks of 4096 and a last one of 3140.
    float** buffer = vorbis_analysis_buffer(&e.vd, static_cast<int>(n));
    for (int c = 0; c < channels; ++c)
      for (std::size_t i = 0; i < n; ++i) buffer[c][i] = clip.channels[c][at + i];
    vorbis_analysis_wrote(&e.vd, static_cast<int>(n));
    if (!Drain(e, f)) {
      *error = "encoding failed";
      return false;
    }
  }
  // A count of zero marks the end of the stream. The Drain after it collects the blocks the
  // encoder was still holding back.
  vorbis_analysis_wrote(&e.vd, 0);  // end of stream
  if (!Drain(e, f)) {
    *error = "encoding failed";
    return false;
  }
  // Flush also gives out pages that are not full, so nothing stays behind in the stream.
  while (ogg_stream_flush(&e.os, &page) != 0)
    if (!WritePage(f, page)) {
      *error = "write failed";
      return false;
    }
  return true;
}

}  // namespace

bool WriteOgg(const std::string& path, const Clip& clip, float quality, uint32_t serial,
              const std::string& title, std::string* error) {
  if (clip.channels.empty() || clip.channels.size() > 2 || clip.Frames() == 0) {
    *error = "clip has no audio";
    return false;
  }
  const std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    *error = "cannot create " + temp;
    return false;
  }
  bool ok = Encode(f, clip, quality, serial, title, error);
  // Buffered data may fail to reach the disk only now, so both results count. Both calls run even
  // after a failed Encode, so the handle is closed before the rename or removal.
  if (std::fflush(f) != 0) ok = false;
  if (std::fclose(f) != 0) ok = false;
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(temp, path, ec);
    if (ec) {
      *error = "cannot rename into " + path + ": " + ec.message();
      ok = false;
    }
  } else if (error->empty()) {
    *error = "write failed";
  }
  // Reusing ec makes this the non-throwing overload; its result is ignored, because the reason for
  // the failure is already in error.
  if (!ok) std::filesystem::remove(temp, ec);
  return ok;
}

// Fills out while decoding, so after a failure it may hold a rate and part of the audio. Callers
// should use it only when this returns true.
bool ReadOgg(const std::string& path, Decoded* out, std::string* error) {
  OggVorbis_File vf;
  // When opening fails the library has released everything itself, so ov_clear is needed only on
  // the later exits.
  if (ov_fopen(path.c_str(), &vf) != 0) {
    *error = std::filesystem::exists(path) ? "not an Ogg Vorbis file" : "missing";
    return false;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  const int channels = info ? info->channels : 0;
  if (channels < 1) {
    ov_clear(&vf);
    *error = "no channels";
    return false;
  }
  out->rate = info->rate;
  out->clip.channels.assign(static_cast<std::size_t>(channels), Buf{});
  // The total only serves to reserve memory; a negative result, meaning unknown, is skipped and
  // the loop still reads to the end.
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (total > 0)
    for (auto& ch : out->clip.channels) ch.reserve(static_cast<std::size_t>(total));
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    // n counts frames per channel and may be below 4096. The samples belong to the library and
    // last only until the next call, so they are copied at once.
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == 0) break;
    // Negative values include gaps in the data. The file is refused rather than joined across the
    // gap, which would shorten the clip.
    if (n < 0) {
      ov_clear(&vf);
      *error = "corrupt stream";
      return false;
    }
    const vorbis_info* now = ov_info(&vf, section);
    if (!now || now->channels != channels) {  // a chained stream that changes its layout
      ov_clear(&vf);
      *error = "channel count changes inside the file";
      return false;
    }
    for (int c = 0; c < channels; ++c) out->clip.channels[c].insert(out->clip.channels[c].end(), pcm[c], pcm[c] + n);
  }
  ov_clear(&vf);
  return true;
}

}  // namespace sfx
