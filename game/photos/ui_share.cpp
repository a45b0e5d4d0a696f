/*
 * Runs the screen on which a photo gets a frame and stickers and is then captured and shared. The
 * tab, frame and sticker buttons change the scene at once. Sharing takes a longer path: the
 * grown-ups' gate comes first, then a routine waits, forces a fresh draw, copies the decorated
 * rectangle at the end of that frame, has it written as a PNG and opens the share sheet only if
 * the file was written. The sharing_ flag links the button to the routine and allows one capture
 * at a time. Disabling the screen destroys it, so it is built for a single showing.
 */
#include "game/photos/ui_share.h"

#include <chrono>
#include <future>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/camera.h"
#include "engine/scene/catalogue.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ad_manager.h"
#include "game/audio/audio_manager.h"
#include "game/photos/photo_capture.h"
#include "game/photos/photo_files.h"

namespace tresselle {

namespace {
void Click() {
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::ClickEntryExit, 1.0f, AudioManager::AudioType::Sound);
}
// A missing table, an id outside it and an entry without a picture all come back as null, so
// callers need a single test. With 8 entries, id 7 is the last that can give a picture.
engine::SpritePtr Entry(const std::shared_ptr<GamesData>& table, int id) {
    if (!table || id < 0 || id >= static_cast<int>(table->gameData.size())) return nullptr;
    return table->gameData[static_cast<std::size_t>(id)].sprite;
}
}  // namespace

void UiShare::Awake() {
    _camera = engine::Camera::main();
    // The canvas draws as a screen overlay, which is what the main camera's view shows.
    if (!thisCanvas) thisCanvas = GetComponent<engine::Canvas>();
}

void UiShare::OnEnable() {
    if (AdManager::instance) AdManager::instance->Showinterstitial();
}

void UiShare::OnStrickerAndFrameButtonClick(std::string a_ScrollName) {
    Click();
    // At most one flag is true, so showing one list hides the other. An unknown name returns
    // before either list is touched.
    const bool sticker = a_ScrollName == "Sticker", frame = a_ScrollName == "Frame";
    if (!sticker && !frame) return;
    if (stickerScrollView) stickerScrollView->SetActive(sticker);
    if (frameScrollView) frameScrollView->SetActive(frame);
}

void UiShare::BorderChange(int a_Id) {
    Click();
    // Looked up before the image is touched, so a bad id leaves the present frame in place.
    engine::SpritePtr frame = Entry(FrameData, a_Id);
    if (!frame) {
        engine::Log::Warning("SHARE: no frame " + std::to_string(a_Id));
        return;
    }
    if (!characterBorderImage) return;
    characterBorderImage->sprite = std::move(frame);
    // Opaque white replaces whatever tint or transparency the image had before a frame was chosen.
    characterBorderImage->color = {1, 1, 1, 1};
}

void UiShare::OnStickerPlace(int a_Id) {
    Click();
    engine::SpritePtr sprite = Entry(stickerData, a_Id);
    if (!sprite || !stickerSpawnParent) {
        engine::Log::Warning("SHARE: no sticker " + std::to_string(a_Id));
        return;
    }
    engine::SceneObject* copy = engine::Instantiate(stickerTemplate, &stickerSpawnParent->transform());
    if (auto* image = copy->GetComponent<engine::Image>()) image->sprite = std::move(sprite);
    // Near the middle of the photo, a little apart from the last ones, ready to be dragged.
    if (auto* rect = copy->GetComponent<engine::RectTransform>()) {
        // Up to a quarter of the area to either side: in an area 800 wide, x falls between -200
        // and 200.
        const engine::UiRect area = stickerSpawnParent->rect();
        rect->SetAnchoredPosition({engine::Random::Range(-0.25f, 0.25f) * area.width,
                                   engine::Random::Range(-0.25f, 0.25f) * area.height});
    }
    // Inserting at the front keeps the newest sticker first, which is the one the remove button
    // takes.
    stickerList.insert(stickerList.begin(), copy);
}

void UiShare::OnRemoveStickerButtonClick() {
    Click();
    // Stickers already gone (their screen closing) are skipped.
    while (!stickerList.empty() && !stickerList.front()) stickerList.erase(stickerList.begin());
    if (stickerList.empty()) return;
    // The list does not own its stickers: the object has to be destroyed as well as its entry
    // erased.
    engine::Destroy(stickerList.front().get());
    stickerList.erase(stickerList.begin());
}

void UiShare::OnShareButtonClick() {
    Click();
    if (sharing_) return;  // one capture at a time; the sheet follows the first
    if (!askGrownUp) {
        engine::Log::Warning("SHARE: no grown-ups' gate, nothing shared");
        return;
    }
    // The gate may answer after this screen has closed, so the action holds a Ref and tests it
    // instead of using `this`. It looks at sharing_ again because two taps before the gate is
    // passed can leave two actions waiting.
    engine::Ref<UiShare> self(this);
    // The gate first; the capture waits until it has gone from the screen.
    askGrownUp([self] {
        if (self && self->isActiveAndEnabled() && !self->sharing_) self->StartRoutine(self->ShareRoutine());
    });
}

void UiShare::OnDisable() {
    // A screen already on its way out, for example through OnCloseButtonClick, is not destroyed a
    // second time.
    if (!gameObject().IsPendingDestroy()) engine::Destroy(&gameObject());
}

engine::Routine UiShare::ShareRoutine() {
    // Both ways out on failure, and the successful one, clear this flag again; a new exit must do
    // so too, or the share button stays dead.
    sharing_ = true;
    co_await engine::Wait(0.7);
    const std::string path = ShareablePicturePath();
    engine::Log::Info("Path: " + path);
    // Drawn whatever it looks like, so the picture is read from this very frame.
    engine::Renderer::Invalidate();
    co_await engine::EndOfFrame();
    std::optional<engine::RgbImage> image;
    // If the rectangle or the camera has gone during the waits, the image stays empty and is
    // handled as a failed capture.
    if (targetRect && _camera) image = CaptureRect(*targetRect, *_camera);
    if (!image) {
        engine::Log::Warning("SHARE: nothing to capture");
        sharing_ = false;
        co_return;
    }
    // A shared_future can be copied into the polling lambda and still be read here afterwards. The
    // lambda waits for zero seconds, so it only asks whether the file is done and never blocks the
    // frame.
    std::shared_future<PhotoWriteResult> job = WritePngAsync(std::move(*image), path).share();
    // Built outside the co_await: GCC 12 destroys some temporaries of a co_await operand twice.
    auto written = engine::WaitUntil(
        [job] { return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    co_await written;
    const PhotoWriteResult result = job.get();
    sharing_ = false;
    if (!result.written) {
        engine::Log::Warning("SHARE: the picture was not saved: " + result.error);
        co_return;
    }
    OpenShareSheet(path);
}

void UiShare::OpenShareSheet(const std::string& path) {
    engine::ShareRequest request;
    request.subject = engine::Catalogue::Get("share.subject");
    request.text = engine::Catalogue::Get("share.text");
    request.link = androidRateUsLink;
    request.filePath = path;
    // The callback captures nothing of this screen, so it can run after the screen has been
    // destroyed.
    engine::ShareSheet::Share(request, [](engine::ShareResult result, const std::string& target) {
        engine::Log::Info(std::string("Share result: ") + engine::ShareResultName(result) + ", selected app: " + target);
    });
}

void UiShare::OnCloseButtonClick() {
    Click();
    engine::Destroy(&gameObject());
}

}  // namespace tresselle
