#include "game/ads/load_image.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/background_work.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/web_request.h"
#include "engine/render/texture.h"
#include "game/ads/ad_in_house.h"
#include "game/ads/promotion_text.h"
#include "game/core/game_manager.h"

namespace tresselle {

using engine::Log;

namespace {

void SetReady(bool ready) {
    if (GameManager::instance) GameManager::instance->isInHouseAdReady = ready;
}

// A file:// address for a local path, with everything but plain path characters escaped.
std::string FileUrl(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // Unsigned bytes matter here: isalnum is undefined for negative values, and the shift below
    // must give an index from 0 to 15. A space (0x20) becomes %20.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The picture's size from its PNG header, so that an absurd one is refused before decoding.
bool PngSize(const std::vector<std::uint8_t>& b, std::uint32_t& w, std::uint32_t& h) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 24 bytes are the signature (8), the first chunk's length and type (4 + 4), and the width
    // and height (4 + 4), hence the offsets 16 and 20.
    if (b.size() < 24 || !std::equal(signature, signature + 8, b.begin())) return false;
    // PNG stores numbers with the high byte first: 00 00 04 38 is 4 * 256 + 56 = 1080. Widening
    // before the shift keeps a high byte of 0x80 or more out of the sign bit of an int.
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
               std::uint32_t(b[at + 3]);
    };
    w = be32(16);
    h = be32(20);
    return true;
}

}  // namespace

void LoadImage::LoadSpriteToObject(const std::string& newURL, AdInHouse* adinHouse) {
    // A loader left over from a network error is reused. A new one registers itself in Awake,
    // which is why the reference is tested again after the build.
    if (!loadImageObject) {
        engine::World::Get().BeginBuild();
        engine::SceneObject* o = engine::World::Get().Create("LoadImageManager");
        o->AddComponent<LoadImage>();
        engine::World::Get().EndBuild();
    }
    if (loadImageObject) loadImageObject->LoadSpriteImage(newURL, adinHouse);
}

void LoadImage::LoadSpriteImage(const std::string& newURL, AdInHouse* adinHouse) {
    if (newURL.empty() || !adinHouse) return;
    // Under the promotion's object, so the loader lives as long as the promotion does.
    transform().SetParent(&adinHouse->transform());
    adinHouseObj = adinHouse;
    StartRoutine(GetTexture(newURL));
}

engine::Routine LoadImage::GetTexture(std::string newURL) {
    const std::string name = FileNamePart(newURL);
    if (!IsPlainFileId(name)) {
        Log::Warning("CROSSPROMO: picture address refused");
        co_return;
    }
    const std::string localPath = engine::Application::persistentDataPath() + "/" + name;
    std::string address = newURL;
    const bool local = engine::FileExists(localPath);
    if (local) {
        address = FileUrl(localPath);
        Log::Info("Image found on local path :: " + address);
    }
    engine::WebLimits limits;
    limits.maxBytes = AdInHouse::kMaxPictureBytes;
    limits.allowFile = local;
    auto request = engine::WebRequest::Get(address, limits);
    co_await request->SendWebRequest();
    if (request->isNetworkError()) {
        Log::Info(request->error());
        SetReady(false);
        co_return;  // the loader stays for a later attempt
    }

    // The bytes outlive this routine if it is stopped while they are decoded.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(request->data());
    request.reset();
    std::shared_ptr<engine::Texture> texture;
    std::uint32_t w = 0, h = 0;
    if (!PngSize(*bytes, w, h)) {
        Log::Info("CROSSPROMO: the promotion picture is not a PNG picture");
    } else if (w == 0 || h == 0 || w > AdInHouse::kMaxPictureSide || h > AdInHouse::kMaxPictureSide) {
        Log::Info("CROSSPROMO: the promotion picture is refused: " + std::to_string(w) + " x " + std::to_string(h) +
                  " pixels");
    } else {
        // Decoded on another thread, at no more than the size the pop-up shows it: a large
        // picture would stall the menu for a moment and keep its full size for the whole run.
        struct Job {
            std::optional<engine::DecodedPicture> picture;
            std::atomic<bool> done{false};
        };
        auto job = std::make_shared<Job>();
        engine::BackgroundWork::Run([job, bytes] {
            job->picture = engine::DecodePngToFit(*bytes, AdInHouse::kShownPictureSide, AdInHouse::kShownPictureSide);
            job->done.store(true, std::memory_order_release);
        });
        // A plain pointer: this routine's own `job` keeps the job alive while the wait asks.
        const Job* waiting = job.get();
        co_await engine::WaitUntil([waiting] { return waiting->done.load(std::memory_order_acquire); });
        if (job->picture)
            texture = engine::Texture::FromPixels(job->picture->width, job->picture->height, std::move(job->picture->rgba));
        if (!texture) Log::Info("CROSSPROMO: the promotion picture could not be decoded");
    }
    // Only a picture that decoded is kept: the cache is never refreshed, so a broken download
    // kept here would stay broken for good.
    if (!local && texture) {
        std::string why;
        if (!engine::WriteFileAtomic(localPath, *bytes, &why)) Log::Warning("CROSSPROMO: picture not cached: " + why);
    }
    if (adinHouseObj) adinHouseObj->adImage = texture;
    SetReady(true);
    engine::Destroy(&gameObject());
}

}  // namespace tresselle
