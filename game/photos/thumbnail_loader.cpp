#include "game/photos/thumbnail_loader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <system_error>

#include "engine/core/threading.h"
#include "game/photos/png_probe.h"

namespace tresselle {

std::optional<Thumbnail> DecodeThumbnail(const std::string& path, int maxWidth, int maxHeight, std::string* why) {
    auto fail = [why](std::string what) {
        if (why) *why = std::move(what);
        return std::nullopt;
    };
    std::string probeWhy;
    if (!ProbePng(path, &probeWhy)) return fail(probeWhy);
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return fail("cannot open");
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!loaded) return fail("not a readable PNG");
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return fail("cannot convert");
    const int w = rgb->w, h = rgb->h;
    const float k = std::min({1.0f, static_cast<float>(maxWidth) / static_cast<float>(w),
                              static_cast<float>(maxHeight) / static_cast<float>(h)});
    Thumbnail t;
    t.width = std::max(1, static_cast<int>(static_cast<float>(w) * k));
    t.height = std::max(1, static_cast<int>(static_cast<float>(h) * k));
    t.rgba.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
    SDL_LockSurface(rgb);
    const auto* src = static_cast<const std::uint8_t*>(rgb->pixels);
    // Each small pixel is the average of the block of photo pixels it covers.
    for (int y = 0; y < t.height; ++y) {
        const int y0 = y * h / t.height, y1 = std::max(y0 + 1, (y + 1) * h / t.height);
        for (int x = 0; x < t.width; ++x) {
            const int x0 = x * w / t.width, x1 = std::max(x0 + 1, (x + 1) * w / t.width);
            unsigned sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* row = src + static_cast<std::size_t>(sy) * static_cast<std::size_t>(rgb->pitch);
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 3; ++c) sum[c] += row[sx * 3 + c];
            }
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* dst = t.rgba.data() + (static_cast<std::size_t>(y) * t.width + x) * 4;
            for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            dst[3] = 255;
        }
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return t;
}

ThumbnailLoader::ThumbnailLoader(int maxWidth, int maxHeight) : maxWidth_(maxWidth), maxHeight_(maxHeight) {
    // Without a worker (a single-threaded build, or no thread to be had) TakeFinished decodes
    // one photo per call instead.
    if constexpr (engine::kThreaded) {
        try {
            worker_ = std::thread([this] { Run(); });
            threaded_ = true;
        } catch (const std::system_error&) {
            threaded_ = false;
        }
    }
}

ThumbnailLoader::~ThumbnailLoader() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

ThumbnailLoader::Ticket ThumbnailLoader::Request(std::string path) {
    std::lock_guard lock(mutex_);
    const Ticket t = next_++;
    queue_.push_back({t, std::move(path)});
    wake_.notify_one();
    return t;
}

void ThumbnailLoader::Cancel(Ticket ticket) {
    std::lock_guard lock(mutex_);
    const auto before = queue_.size();
    std::erase_if(queue_, [ticket](const Job& j) { return j.ticket == ticket; });
    if (queue_.size() == before) cancelled_.push_back(ticket);  // started or done: drop it when it comes
}

std::vector<ThumbnailLoader::Result> ThumbnailLoader::TakeFinished() {
    if (!threaded_) {
        std::optional<Job> job;
        {
            std::lock_guard lock(mutex_);
            if (!queue_.empty()) {
                job = std::move(queue_.front());
                queue_.pop_front();
            }
        }
        if (job) {
            Result r{job->ticket, std::nullopt, {}};
            r.thumbnail = DecodeThumbnail(job->path, maxWidth_, maxHeight_, &r.error);
            std::lock_guard lock(mutex_);
            done_.push_back(std::move(r));
        }
    }
    std::lock_guard lock(mutex_);
    std::vector<Result> out;
    for (Result& r : done_) {
        auto c = std::find(cancelled_.begin(), cancelled_.end(), r.ticket);
        if (c != cancelled_.end()) {
            cancelled_.erase(c);
            continue;
        }
        out.push_back(std::move(r));
    }
    done_.clear();
    return out;
}

bool ThumbnailLoader::idle() {
    std::lock_guard lock(mutex_);
    return queue_.empty() && !busy_ && done_.empty();
}

void ThumbnailLoader::Run() {
    // SDL keeps per-thread data (its error text) for threads it did not create until told to
    // let go; without this every ended worker leaks it.
    struct ReleaseSdlThreadData {
        ~ReleaseSdlThreadData() { SDL_TLSCleanup(); }
    } releaseAtExit;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        Result r{job.ticket, std::nullopt, {}};
        r.thumbnail = DecodeThumbnail(job.path, maxWidth_, maxHeight_, &r.error);
        std::lock_guard lock(mutex_);
        busy_ = false;
        done_.push_back(std::move(r));
    }
}

}  // namespace tresselle
