#pragma once
// ThumbnailLoader: decodes photo files into small pictures on a worker thread (in a
// single-threaded build, one photo each time the results are taken), so that a
// gallery of hundreds of photos opens at once and scrolls smoothly. Only the small picture is
// kept: each photo is decoded, shrunk to fit the requested box (an area average, so it does not
// shimmer) and the full image is dropped before the next one is read.
//
// Main thread API: Request a path, take the finished results each frame, Cancel what has
// scrolled far away before it is decoded. Results carry RGBA pixels; textures are made by the
// caller on the main thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tresselle {

struct Thumbnail {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// The photo at `path` shrunk to fit maxWidth x maxHeight (never enlarged); nothing, with the
// reason, when it cannot be decoded. Reads the file once, without holding its bytes or its
// full-size picture: it is shrunk row by row as it is decoded, so memory stays that of the
// small picture whatever the photo's size.
std::optional<Thumbnail> DecodeThumbnail(const std::string& path, int maxWidth, int maxHeight,
                                         std::string* why = nullptr);

class ThumbnailLoader {
public:
    using Ticket = std::uint64_t;
    struct Result {
        Ticket ticket = 0;
        std::optional<Thumbnail> thumbnail;
        std::string error;
    };

    ThumbnailLoader(int maxWidth, int maxHeight);
    // Waits for the photo being decoded, if any; drops the rest.
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    Ticket Request(std::string path);
    // A request not started yet is dropped; a finished one is dropped when taken.
    void Cancel(Ticket ticket);
    std::vector<Result> TakeFinished();
    // Nothing waiting, nothing being decoded, nothing left to take.
    bool idle();

private:
    void Run();
    struct Job {
        Ticket ticket;
        std::string path;
    };
    const int maxWidth_, maxHeight_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<Result> done_;
    std::vector<Ticket> cancelled_;
    bool busy_ = false;
    bool stop_ = false;
    Ticket next_ = 1;
    std::thread worker_;
    bool threaded_ = false;
};

}  // namespace tresselle
