/*
 * Fills the gallery with one entry per photo and keeps small pictures only for entries near the
 * view. Awake builds the list once; each Update then hands finished pictures to their entries and,
 * from the frame after the build, measures every entry's distance from the screen to park it, drop
 * its picture or request one. An entry's ticket links it to its decode and stays set once the
 * picture has arrived, which prevents a second request. The worker inside loader_ only decodes;
 * entries and textures are handled here.
 */
#include "game/photos/ui_gallery.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/clock.h"
#include "engine/platform/input.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_manager.h"
#include "game/photos/gallery_image_details.h"
#include "game/photos/photo_files.h"
#include "game/photos/png_probe.h"

namespace tresselle {

namespace fs = std::filesystem;

namespace {
// How often the counts of the entries on screen move on while the gallery is open.
constexpr float kRefreshSeconds = 10.0f;
}  // namespace

std::string UiGallery::getLoveReactValue(std::string a_Path) {
    if (engine::Preferences::HasKey(a_Path)) {
        const auto taken = engine::ParseLocalDateTimeText(engine::Preferences::GetString(a_Path));
        if (!taken) return "0";  // written in another form (or by hand): count from nothing
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(engine::Clock::Now() - *taken).count();
        // The minutes left after whole hours, with the sign of the span (a clock set back
        // behind the photo gives a negative count).
        const long long minutes = (seconds / 60) % 60;
        // 7500 seconds after the photo there are 125 minutes, 125 % 60 leaves 5, and the count is
        // "15". It starts again from 0 at each full hour.
        return std::to_string(minutes * 3);
    }
    engine::Preferences::SetString(a_Path, engine::NowLocalDateTimeText());
    engine::Log::Error("GALLERY: no time stamp for " + a_Path + "; counting from now");
    return "0";
}

void UiGallery::OnHomeButtonClick() {
    gameObject().SetActive(false);
    if (characterSelectionCanvas) characterSelectionCanvas->SetActive(true);
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::ClickEntryExit, 1.0f, AudioManager::AudioType::Sound);
}

GalleryImageDetails* UiGallery::entry(int i) const {
    return i >= 0 && i < entryCount() ? entries_[static_cast<std::size_t>(i)].details.get() : nullptr;
}

int UiGallery::loadedThumbnails() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.loaded; }));
}

// Entries never requested, or whose photo failed to decode, have ticket 0 and do not hold this up;
// an empty gallery counts as settled.
bool UiGallery::thumbnailsSettled() const {
    return std::none_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.ticket != 0 && !e.loaded; });
}

void UiGallery::Awake() {
    loader_ = std::make_unique<ThumbnailLoader>(thumbnailWidth, thumbnailHeight);
    BuildList();
    builtFrame_ = engine::Time::frameCount();
}

// Joins the worker, so this can wait for one decode. Release and TakeThumbnails test loader_ for
// null afterwards.
void UiGallery::OnDestroy() { loader_.reset(); }

void UiGallery::OnDisable() {
    // Not while the scene is being taken down.
    if (gameObject().IsPendingDestroy() || !characterSelectionCanvas || characterSelectionCanvas->IsPendingDestroy())
        return;
    if (!characterSelectionCanvas->activeSelf()) characterSelectionCanvas->SetActive(true);
}

void UiGallery::BuildList() {
    const std::string folder = ScreenShotFolder();
    struct Found {
        fs::path path;
        fs::file_time_type written;
        int number;
    };
    std::vector<Found> found;
    // The calls that take an error code do not throw for a missing or unreadable folder; the list
    // then holds just what was found so far.
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const std::optional<int> number = PhotoNumberOfFileName(name);
            if (!number) continue;  // not a photo of ours (another extension, a temporary file)
            std::string why;
            if (!ProbePng(it->path().string(), &why)) {
                engine::Log::Warning("GALLERY: skipped " + name + ": " + why);
                continue;
            }
            // Kept apart from ec, which the loop tests: a file whose time cannot be read must not
            // end the listing. It sorts as the oldest instead.
            std::error_code tec;
            const fs::file_time_type written = fs::last_write_time(it->path(), tec);
            found.push_back({it->path(), tec ? fs::file_time_type::min() : written, *number});
        }
    }
    // Oldest first; photos written in the same instant in the order they were numbered.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.written != b.written ? a.written < b.written : a.number < b.number;
    });
    for (const Found& f : found) {
        engine::SceneObject* copy =
            engine::Instantiate(galleryImageTemplate, parentContent ? &parentContent->transform() : &transform());
        auto* details = copy->GetComponent<GalleryImageDetails>();
        if (!details) continue;
        details->InitializeData(placeholder, ScreenShotKey(f.path.filename().string()), f.path.string());
        entries_.push_back({details, 0, false});
    }
    if (emptyMessage) emptyMessage->SetActive(entries_.empty());
}

// Brings an entry back to the not requested state, so that RequestNearby can ask again when it
// comes near. Only a ticket still outstanding is cancelled, since the loader would keep a taken
// one in its list.
void UiGallery::Release(Entry& e) {
    if (e.ticket != 0 && !e.loaded && loader_) loader_->Cancel(e.ticket);
    e.ticket = 0;
    if (e.loaded && e.details && e.details->image) e.details->image->sprite = placeholder;
    e.loaded = false;
}

// The root object stays active and only its own image and its children are switched off.
// RequestNearby can then still measure it and bring it back, whereas an inactive root would be
// treated as hidden. The first test limits the work to entries that cross the boundary.
void UiGallery::SetParked(Entry& e, bool parked) {
    if (e.parked == parked || !e.details) return;
    e.parked = parked;
    engine::SceneObject& root = e.details->gameObject();
    if (auto* card = root.GetComponent<engine::Image>()) card->SetEnabled(!parked);
    for (engine::Transform* child : root.transform().children()) child->gameObject().SetActive(!parked);
    // The timed refresh in Update passes over entries without a picture, so the count may be old
    // by now.
    if (!parked) e.details->RefreshLoveCount();
}

void UiGallery::TakeThumbnails() {
    if (!loader_) return;
    for (ThumbnailLoader::Result& r : loader_->TakeFinished()) {
        // Tickets start at 1, so entries with ticket 0 never match a result.
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.ticket == r.ticket; });
        if (it == entries_.end() || !it->details) continue;
        if (!r.thumbnail) {
            engine::Log::Warning("GALLERY: skipped " + fs::path(it->details->imagePath).filename().string() + ": " +
                                 r.error);
            // Once inactive, the entry is only released by RequestNearby, so a broken file is not
            // decoded again and again.
            it->details->gameObject().SetActive(false);
            it->ticket = 0;
            continue;
        }
        const int w = r.thumbnail->width, h = r.thumbnail->height;
        auto texture = engine::Texture::FromPixels(w, h, std::move(r.thumbnail->rgba));
        if (it->details->image) it->details->image->sprite = engine::Sprite::Create(texture, {0, 0, w, h}, {0.5f, 0.5f}, 100);
        it->loaded = true;
    }
}

void UiGallery::RequestNearby() {
    const float screen = static_cast<float>(engine::Screen::height());
    // Decoded within a screen above and below the view; dropped beyond three.
    std::vector<std::pair<float, Entry*>> wanted;
    for (Entry& e : entries_) {
        if (!e.details || !e.details->gameObject().activeInHierarchy()) {
            Release(e);
            continue;
        }
        auto* rect = e.details->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        const auto corners = rect->GetScreenCorners();
        const float lo = corners[0].y, hi = corners[1].y;
        // Zero while any part is on screen, otherwise the gap to the nearer edge. With a screen
        // 2000 high, a lower edge at 2600 is 600 away and gets its picture; at 4500 it is 2500
        // away, parked but keeping a picture it has; at 9000 it is 7000 away, past the limit of
        // 6000, and is released. The band between the limits keeps small scrolls back and forth
        // from decoding the same photos again.
        const float distance = lo > screen ? lo - screen : (hi < 0 ? -hi : 0.0f);
        SetParked(e, distance > screen);
        if (distance > 3 * screen) Release(e);
        else if (distance <= screen && e.ticket == 0) wanted.push_back({distance, &e});
    }
    // What is on screen first.
    std::stable_sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The loader works first in, first out, so the sorted order decides which pictures appear
    // first. Entries on screen all have distance 0 and keep their list order. The pointers hold
    // because entries_ does not change size after BuildList.
    for (auto& [distance, e] : wanted) e->ticket = loader_->Request(e->details->imagePath);
}

void UiGallery::Update() {
    TakeThumbnails();
    // The new entries are laid out by the canvas before the next frame's update.
    if (engine::Time::frameCount() > builtFrame_) RequestNearby();
    if (emptyMessage) {
        // Counts active entries, not list entries: if every photo turns out not to decode, the
        // message appears later than BuildList.
        const bool any = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) {
            return e.details && e.details->gameObject().activeSelf();
        });
        // Equal means the message is in the wrong state, so SetActive is called only on a change.
        if (emptyMessage->activeSelf() == any) emptyMessage->SetActive(!any);
    }
    sinceRefresh_ += engine::Time::deltaTime();
    if (sinceRefresh_ >= kRefreshSeconds) {
        sinceRefresh_ = 0;
        for (Entry& e : entries_)
            if (e.loaded && e.details) e.details->RefreshLoveCount();
    }
}

}  // namespace tresselle
