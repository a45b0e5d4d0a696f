#include "game/photos/thumbnail_loader.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/core/threading.h"
#include "game/photos/png_probe.h"

namespace tresselle {

namespace {

// What one decode holds, kept out of the function that calls setjmp: libpng reports errors by
// a long jump back into it, which must not skip anything with a destructor.
struct PngRead {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    ~PngRead() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    read->error = message ? message : "damaged PNG";
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// Shrinks the picture while it is read: every source row is added into the one thumbnail row
// whose block holds it, and each thumbnail pixel is the average of its block. Only one source
// row (or, for an interlaced picture, which can only be read whole, the small picture itself)
// is ever held.
class Shrinker {
public:
    Shrinker(int w, int h, Thumbnail& t) : w_(w), h_(h), t_(t), sums_(static_cast<std::size_t>(t.width) * 3) {
        t_.rgba.resize(static_cast<std::size_t>(t_.width) * static_cast<std::size_t>(t_.height) * 4);
        for (int x = 0; x < t_.width; ++x) columnEnds_.push_back(ColumnEnd(x));
    }
    // `row` holds w RGB pixels of source row `y`; rows come in order.
    void AddRow(int y, const std::uint8_t* row) {
        int x0 = 0;
        for (int x = 0; x < t_.width; ++x) {
            const int x1 = columnEnds_[static_cast<std::size_t>(x)];
            std::uint64_t* sum = &sums_[static_cast<std::size_t>(x) * 3];
            for (int sx = x0; sx < x1; ++sx)
                for (int c = 0; c < 3; ++c) sum[c] += row[sx * 3 + c];
            x0 = x1;
        }
        if (y + 1 == RowEnd(ty_)) Finish();
    }

private:
    // The blocks split the picture evenly: thumbnail pixel x covers the source columns from
    // x * w / tw up to (x + 1) * w / tw (at least one), and the same for rows.
    int ColumnEnd(int x) const { return std::max(x * w_ / t_.width + 1, (x + 1) * w_ / t_.width); }
    int RowEnd(int y) const { return std::max(y * h_ / t_.height + 1, (y + 1) * h_ / t_.height); }
    void Finish() {
        const int rows = RowEnd(ty_) - ty_ * h_ / t_.height;
        int x0 = 0;
        for (int x = 0; x < t_.width; ++x) {
            const int x1 = columnEnds_[static_cast<std::size_t>(x)];
            const std::uint64_t n = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(x1 - x0);
            std::uint64_t* sum = &sums_[static_cast<std::size_t>(x) * 3];
            std::uint8_t* dst = t_.rgba.data() + (static_cast<std::size_t>(ty_) * static_cast<std::size_t>(t_.width) +
                                                  static_cast<std::size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            dst[3] = 255;
            sum[0] = sum[1] = sum[2] = 0;
            x0 = x1;
        }
        ++ty_;
    }
    const int w_, h_;
    Thumbnail& t_;
    std::vector<std::uint64_t> sums_;
    std::vector<int> columnEnds_;
    int ty_ = 0;
};

// Reads the whole picture into `shrink`, row by row. False with read.error set on any damage.
// Everything it uses is made by the caller: nothing here may own memory when an error jumps
// back to the setjmp.
bool ReadRows(PngRead& read, int w, int h, Shrinker& shrink, std::vector<std::uint8_t>& rows,
              std::vector<png_bytep>& pointers, bool interlaced) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_read_update_info(read.png, read.info);
    if (png_get_rowbytes(read.png, read.info) != static_cast<std::size_t>(w) * 3) {
        read.error = "unexpected row layout";
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(w) * 3;
    if (interlaced) {
        for (int y = 0; y < h; ++y) pointers[static_cast<std::size_t>(y)] = rows.data() + static_cast<std::size_t>(y) * stride;
        png_read_image(read.png, pointers.data());
        for (int y = 0; y < h; ++y) shrink.AddRow(y, pointers[static_cast<std::size_t>(y)]);
    } else {
        for (int y = 0; y < h; ++y) {
            png_read_row(read.png, rows.data(), nullptr);
            shrink.AddRow(y, rows.data());
        }
    }
    return true;
}

}  // namespace

std::optional<Thumbnail> DecodeThumbnail(const std::string& path, int maxWidth, int maxHeight, std::string* why) {
    auto fail = [why](std::string what) {
        if (why) *why = std::move(what);
        return std::nullopt;
    };
    std::string probeWhy;
    const std::optional<PngProbe> probe = ProbePng(path, &probeWhy);
    if (!probe) return fail(probeWhy);
    PngRead read;
    read.file = std::fopen(path.c_str(), "rbe");
    if (!read.file) return fail(std::string("cannot open: ") + std::strerror(errno));
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, OnPngError, OnPngWarning);
    if (read.png) read.info = png_create_info_struct(read.png);
    if (!read.png || !read.info) return fail("out of memory");
    // The header comes first, on its own: its sizes decide what may be held.
    if (setjmp(png_jmpbuf(read.png))) return fail("not a readable PNG: " + read.error);
    png_init_io(read.png, read.file);
    png_read_info(read.png, read.info);
    const int w = static_cast<int>(png_get_image_width(read.png, read.info));
    const int h = static_cast<int>(png_get_image_height(read.png, read.info));
    const bool interlaced = png_get_interlace_type(read.png, read.info) != PNG_INTERLACE_NONE;
    if (w != probe->width || h != probe->height) return fail("not a readable PNG: the header changed");
    // The game never writes interlaced photos, and such a picture can only be read whole.
    if (interlaced && static_cast<long long>(w) * h > kMaxInterlacedPhotoPixels)
        return fail("interlaced picture too large");
    // Every layout becomes 8-bit RGB: the photo is shown on an opaque card.
    png_set_strip_16(read.png);
    png_set_palette_to_rgb(read.png);
    png_set_expand_gray_1_2_4_to_8(read.png);
    png_set_gray_to_rgb(read.png);
    png_set_strip_alpha(read.png);
    if (interlaced) png_set_interlace_handling(read.png);

    const float k = std::min({1.0f, static_cast<float>(maxWidth) / static_cast<float>(w),
                              static_cast<float>(maxHeight) / static_cast<float>(h)});
    Thumbnail t;
    t.width = std::max(1, static_cast<int>(static_cast<float>(w) * k));
    t.height = std::max(1, static_cast<int>(static_cast<float>(h) * k));
    Shrinker shrink(w, h, t);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * 3 * static_cast<std::size_t>(interlaced ? h : 1));
    std::vector<png_bytep> pointers(static_cast<std::size_t>(interlaced ? h : 0));
    if (!ReadRows(read, w, h, shrink, rows, pointers, interlaced)) return fail("not a readable PNG: " + read.error);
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
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep.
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

// Meant for tickets whose result has not been taken yet; one already taken would stay in
// cancelled_.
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
            // Set under the same lock as the removal, so idle() cannot see an empty queue while a
            // job is in hand.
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
