/*
 * Decodes sound files and in-memory bytes into mixer chunks and wraps each in an AudioClip that
 * owns it. FromFile and FromMemory only open an SDL stream and hand it to Decode, while
 * LoadResource maps a resource path to a file and goes through FromFile. Decoding needs an open
 * mixer, so AudioEngine::Init has to come first.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>

#include "engine/audio/mixer_channels.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

// Takes over `rw`, which may be null when opening failed. The mixer is checked first, so a closed
// mixer is what gets reported even if the file is missing too, and the stream must be closed by
// hand on that path.
std::shared_ptr<AudioClip> Decode(SDL_RWops* rw, std::string name, const std::string& where) {
    int frequency = 0, bytesPerFrame = 0;
    if (!detail::MixerFormat(frequency, bytesPerFrame)) {
        if (rw) SDL_RWclose(rw);
        Log::Warning("AUDIO: cannot decode " + where + ": the audio engine is not running");
        return nullptr;
    }
    if (!rw) {
        Log::Warning("AUDIO: cannot read " + where + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    // The 1 makes SDL_mixer close `rw`, on failure as well, so it must not be used after this
    // call.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
        Log::Warning("AUDIO: cannot decode " + where + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    // The chunk is already converted to the mixer's format, so its byte count gives the frames
    // the listener hears.
    const std::int64_t frames = bytesPerFrame > 0 ? static_cast<std::int64_t>(chunk->alen) / bytesPerFrame : 0;
    // With 16-bit stereo a frame is 4 bytes, so a chunk of 176400 bytes holds 44100 frames, one
    // second at 44100 Hz.
    return std::make_shared<AudioClip>(std::move(name), chunk, frames, frequency);
}

}  // namespace

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk, std::int64_t sampleFrames, int frequency)
    : name_(std::move(name)), chunk_(chunk), samples_(sampleFrames), frequency_(frequency) {}

AudioClip::~AudioClip() {
    // Freeing a chunk halts any channel still playing it; sources hold their clips, so none is.
    if (chunk_) Mix_FreeChunk(chunk_);
}

double AudioClip::lengthAsDouble() const {
    return frequency_ > 0 ? static_cast<double>(samples_) / static_cast<double>(frequency_) : 0.0;
}

float AudioClip::length() const { return static_cast<float>(lengthAsDouble()); }

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& filePath, std::string name) {
    return Decode(SDL_RWFromFile(filePath.c_str(), "rb"), std::move(name), filePath);
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::span<const std::uint8_t> bytes, std::string name) {
    const std::string where = "clip " + name;
    // SDL takes the size as an int, so a larger buffer would not survive the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        Log::Warning("AUDIO: cannot decode " + where + " (no data or too large)");
        return nullptr;
    }
    // SDL reads from the caller's buffer without copying it. The bytes need to stay valid only
    // until this returns, since the chunk holds its own decoded samples.
    return Decode(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), std::move(name), where);
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& path) {
    static const std::string kPrefix = "Audio/";
    if (path.size() <= kPrefix.size() || path.compare(0, kPrefix.size(), kPrefix) != 0) return nullptr;
    const std::string name = path.substr(kPrefix.size());
    for (const char* ext : {".ogg", ".wav"}) {
        const std::string file = Resources::AssetPath(path + ext);
        // The first file that exists decides the result: if the .ogg is there but does not decode,
        // the .wav is not tried.
        if (FileExists(file)) return FromFile(file, name);
    }
    Log::Warning("AUDIO: clip not found: " + path);
    return nullptr;
}

}  // namespace engine
