#pragma once
// AudioClip: a sound decoded once, at load, into the mixer's own sample format, so playing it
// costs nothing but a channel. Its length comes from the decoded sample count and the mixer's
// rate, which is what the ear hears whatever rate the file was written at.
//
// Clips are built-in resources at "Audio/<name>", read from <asset root>/Audio/<name>.ogg (or
// .wav); AudioEngine::Init installs that loader. Decoding needs the mixer to be open (it is, on
// a silent stand-in device, even when muted or without a sound card).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    // Takes ownership of a chunk already in the mixer's format.
    AudioClip(std::string name, Mix_Chunk* chunk, std::int64_t sampleFrames, int frequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // Seconds of sound.
    float length() const;
    double lengthAsDouble() const;
    // Sample frames at the mixer's rate, and that rate.
    std::int64_t samples() const { return samples_; }
    int frequency() const { return frequency_; }

    Mix_Chunk* chunk() const { return chunk_; }

    // Decodes a WAV or OGG file; null, with an "AUDIO:" log line, when it cannot.
    static std::shared_ptr<AudioClip> FromFile(const std::string& filePath, std::string name);
    // The same from the bytes of a WAV or OGG file held in memory.
    static std::shared_ptr<AudioClip> FromMemory(std::span<const std::uint8_t> bytes, std::string name);
    // The resource loader: "Audio/<name>" -> <asset root>/Audio/<name>.ogg, else .wav; null when
    // the path is not an audio path or neither file exists.
    static std::shared_ptr<AudioClip> LoadResource(const std::string& path);

private:
    std::string name_;
    Mix_Chunk* chunk_ = nullptr;
    std::int64_t samples_ = 0;
    int frequency_ = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
